#pragma once

// The types of what every front end must show, say and look like, which
// tests/expected.json writes out once by hand and the build makes into
// tests/expected_form.h and tests/expected_layout.h (tests/expected_headers.py):
// the Qt, Windows and page tests each check it through their own
// accessibility interface and geometry, and none keeps a copy of it. The
// Python tests read the same file with tests/lib/harness.py.
//
// Of "form":
//   readingOrder      each control in reading order (what a screen reader
//                     walks, from "Iam (mA)" to the chart), Reading
//   firstFocus        where the keyboard focus is once the window is shown
//   cases             for a few cases of each kind, one Calculate, Case
//   mouseCopyItem,    the menus that copy the results, CopyItem
//   keyboardCopyMenu
//   hostRules         what a window of the desktop and a page of the web do
//                     differently, HostRule
//   mouseSelectable   the controls whose text the mouse selects, to copy it,
//                     besides the boxes: the results, one at a time (a
//                     selection begun in one, or in a box, takes another
//                     result's away); no caption, button or the attribution
//   sharedLink        a link shared by an earlier build, SharedLink
// Of "layout", written from the layout's twips (15 to a pixel at 96 dpi, 12
// at 120, 10 at 144; each edge to the nearest pixel, halves up), so that a
// wrong rule in the program is not copied into the judge:
//   places            each control at 96 and 120 dpi, Place
//   client96 ...      the client area, 11130 x 8340 twips, at 96, 120, 144
//     client192       and 192 dpi, Rect
//   placesAt144       a few places at 144 dpi, where a dpi change leads
//   tabOrder          Tab from Text1 on; Shift+Tab the other way round
//   twelvePoint       the captions of 12 pt: the buttons, the input captions
//                     and the attribution (9.75 pt for the boxes and the
//                     result rows)
//   faceWithoutMsSansSerif  the face the captions are drawn in on Debian and
//                     under Wine, where no "MS Sans Serif" with Cyrillic
//                     letters is installed (under Wine with it, fonts-wine's
//                     sserifer.fon, the Windows tests state the face per run)

#include <string_view>

namespace velmora::expected {

// One role per kind of control; each test maps it to its toolkit's (AT-SPI,
// MSAA, Chromium's accessibility tree, Firefox's).
enum class Role { button, textBox, label, picture };

// What a screen reader has of a control: its accessible name and description.
struct Said {
    std::string_view name;
    std::string_view description;
};

// A control of the column on the right, row by row from the top, left to
// right within a row; then the chart. A box is named by its caption, a result
// by its value (nothing while empty) and described by its caption, the chart
// by its own name and description.
struct Reading {
    std::string_view control; // "Label1", as the window names it
    Role role;
    Said atStart;
    Said afterPoint; // after Calculate of 300 / 400 / 60, the decimal separator a point
    Said afterComma; // the same where it is a comma
};

// One Calculate: the decimal separator it runs under, the three texts typed,
// the three results (Label5, Label7, Label11; empty where the calculation did
// not reach or a failure emptied them), what a screen reader is told, the
// message shown (nothing on success), one sentence to a line, and the control
// that has the focus once the message is closed: the box the message names,
// its text then selected, or Calculate where it names none. After a success
// the focus stays where it was. After a failure the announcement is heard
// only once the message is closed, and names only the results the
// calculation set before it failed (nothing where it set none); while the
// message is up, an earlier announcement is taken back.
struct Case {
    std::string_view what;
    std::string_view separator;
    std::string_view iam, ua0, uamin;
    std::string_view raa, pout, pa;
    std::string_view announcement;
    std::string_view message;
    std::string_view focusAfter;
};

// The menus that copy the results, after Calculate of 300 / 400 / 60. The
// right button on a result opens one item (mouseCopyItem), which copies that
// result. The menu key or Shift+F10, wherever the focus is, opens the items
// of keyboardCopyMenu in their order, each copying what stands beside it, the
// decimal separator a point, then a comma; the focus stays where it was, and
// Esc copies nothing.
struct CopyItem {
    std::string_view words;
    std::string_view point;
    std::string_view comma;
};

// The button Enter presses in a box (none on the desktop, where neither
// button is the window's default; Calculate on the page, as in any form of
// the web), and what Exit does (the desktop program ends; the page starts
// over, its boxes and results as at start, the focus where it starts).
struct HostRule {
    std::string_view host;
    std::string_view enterInBox;
    std::string_view exit;
};

// The names such a link gives the boxes are the form's own and stay whatever
// the captions say, so it still fills the boxes (Text1, Text2, Text3) and
// calculates (Label5, Label7, Label11).
struct SharedLink {
    std::string_view query;
    std::string_view iam, ua0, uamin;
    std::string_view raa, pout, pa;
};

// In pixels; written in the file as [left, top, width, height].
struct Rect {
    int left;
    int top;
    int width;
    int height;
};

struct Place {
    std::string_view name;
    Rect at96;
    Rect at120;
};

struct PlaceAt {
    std::string_view name;
    Rect rect;
};

} // namespace velmora::expected
