#pragma once

// The window Form1 as data: its title, its client area, its seventeen controls
// with their captions, twip rectangles, point sizes and tab positions, and the
// faces its captions use. Every front end builds the window from this alone,
// so no layout number, size, face or caption of the window stands anywhere
// else. Standard library only; texts are UTF-8. What the window does is in
// form1.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora::ui {

// A control's outer rectangle in twips (1440 to the inch), in the client
// area's coordinates.
struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The same in pixels.
struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelRect &, const PixelRect &) = default;
};

// Twips to pixels at `dpi` dots per inch, to the nearest pixel (halves away
// from zero): 15 twips a pixel at 96 dpi, 12 at 120, 10 at 144.
//   twipsToPixels(8295, 96) -> 553    twipsToPixels(8295, 120) -> 691
int twipsToPixels(int twips, double dpi);

// A rectangle to pixels. Its edges are rounded, not its size, so that
// neighbours stay adjacent at every dpi:
//   {0, 120, 8295, 7935} at 96 dpi -> {0, 8, 553, 529}
//   {10200, 360, 735, 285} at 120 dpi -> {850, 30, 61, 24}
PixelRect twipsToPixels(const TwipRect &rect, double dpi);

// A caption's font size in points to its character height in pixels at
// `dpi`, to the nearest pixel (halves up), the one rule of every front end:
//   9.75 pt at 96 dpi -> 13    at 120 dpi -> 16    at 144 dpi -> 20 (19.5)
// For sizes in quarter points and a whole dpi, the height Windows' own rule,
// MulDiv(points × 4, dpi, 288), gives.
int pointsToPixels(double points, double dpi);

// The controls by name, in the order the window lists them: the push buttons,
// the text boxes, the labels, each kind from the highest number down, the
// picture last. A control's value is its place in `controls`.
enum class Control : std::uint8_t {
    Command2,
    Command1,
    Text3,
    Text2,
    Text1,
    Label11,
    Label10,
    Label9,
    Label8,
    Label7,
    Label6,
    Label5,
    Label4,
    Label3,
    Label2,
    Label1,
    Image1,
};

constexpr std::size_t indexOf(Control c)
{
    return static_cast<std::size_t>(c);
}

enum class ControlKind { commandButton, textBox, label, picture };

struct ControlDescription {
    Control id;
    std::string_view name; // "Command1", "Text1", "Label5", "Image1"
    ControlKind kind;
    std::string_view caption; // a button's or label's caption, a box's initial text
    TwipRect rect;
    double points; // the caption's size; 0 for the picture, which has no text
    int tabIndex;  // -1 for the picture
};

inline constexpr std::string_view formName = "Form1";
inline constexpr std::string_view formTitle = "Velmora V1.1";
inline constexpr TwipRect clientArea{0, 0, 11130, 8340};

inline constexpr std::array<ControlDescription, 17> controls{{
    {Control::Command2, "Command2", ControlKind::commandButton, "Выход", {8760, 6000, 1815, 330}, 12, 11},
    {Control::Command1, "Command1", ControlKind::commandButton, "Рассчитать", {8880, 1920, 1935, 375}, 12, 6},
    {Control::Text3, "Text3", ControlKind::textBox, "", {10200, 1320, 735, 285}, 9.75, 5},
    {Control::Text2, "Text2", ControlKind::textBox, "", {10200, 840, 735, 285}, 9.75, 3},
    {Control::Text1, "Text1", ControlKind::textBox, "", {10200, 360, 735, 285}, 9.75, 1},
    {Control::Label11, "Label11", ControlKind::label, "", {10080, 3720, 855, 255}, 9.75, 15},
    {Control::Label10, "Label10", ControlKind::label, "Pa (W)", {8640, 3720, 735, 255}, 9.75, 14},
    {Control::Label9, "Label9", ControlKind::label, "Push-Pull", {8880, 7320, 1935, 375}, 12, 13},
    {Control::Label8, "Label8", ControlKind::label, "Velmora", {9120, 6720, 1335, 375}, 12, 12},
    {Control::Label7, "Label7", ControlKind::label, "", {10080, 3120, 975, 255}, 9.75, 10},
    {Control::Label6, "Label6", ControlKind::label, "Pout (W)", {8640, 3120, 1215, 255}, 9.75, 9},
    {Control::Label5, "Label5", ControlKind::label, "", {10080, 2640, 975, 255}, 9.75, 8},
    {Control::Label4, "Label4", ControlKind::label, "Raa (Ohm)", {8640, 2640, 1215, 255}, 9.75, 7},
    {Control::Label3, "Label3", ControlKind::label, "Uamin (V)", {8640, 1320, 1335, 255}, 12, 4},
    {Control::Label2, "Label2", ControlKind::label, "Ua0 (V)", {8640, 840, 1215, 255}, 12, 2},
    {Control::Label1, "Label1", ControlKind::label, "Iam (mA)", {8640, 360, 1215, 255}, 12, 0},
    {Control::Image1, "Image1", ControlKind::picture, "", {0, 120, 8295, 7935}, 0, -1},
}};

static_assert(
    [] {
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (indexOf(controls[i].id) != i) {
                return false;
            }
        }
        return true;
    }(),
    "each control stands at the place its name says");

constexpr const ControlDescription &describe(Control c)
{
    return controls[indexOf(c)];
}

// Whether the control takes the keyboard focus: boxes and buttons do, labels
// and the picture never.
constexpr bool takesFocus(const ControlDescription &c)
{
    return c.kind == ControlKind::textBox || c.kind == ControlKind::commandButton;
}

inline constexpr std::size_t focusCount = [] {
    std::size_t n = 0;
    for (const ControlDescription &c : controls) {
        n += takesFocus(c) ? 1 : 0;
    }
    return n;
}();

// The controls that take the focus, by tab position: Text1, Text2, Text3,
// Command1, Command2. Tab goes forward and round, Shift+Tab back.
inline constexpr std::array<Control, focusCount> focusOrder = [] {
    std::array<Control, focusCount> order{};
    std::size_t taken = 0;
    for (int tab = 0; tab <= static_cast<int>(controls.size()); ++tab) {
        for (const ControlDescription &c : controls) {
            if (takesFocus(c) && c.tabIndex == tab && taken < order.size()) {
                order[taken++] = c.id;
            }
        }
    }
    return order;
}();

static_assert(
    [] {
        for (std::size_t i = 0; i < focusOrder.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (focusOrder[i] == focusOrder[j] || !takesFocus(describe(focusOrder[i]))) {
                    return false;
                }
            }
        }
        return true;
    }(),
    "every control that takes the focus has a tab position of its own");

// The order a screen reader reads the window in: the column on the right,
// row by row from the top, left to right within a row, so that every caption
// comes just before the control it names; then the chart, which the rows
// explain. Qt makes its widgets in it, Win32 stacks its windows in it, the
// page writes its markup in it.
inline constexpr std::array<Control, controls.size()> readingOrder{
    Control::Label1,   Control::Text1,    Control::Label2, Control::Text2,  Control::Label3, Control::Text3,
    Control::Command1, Control::Label4,   Control::Label5, Control::Label6, Control::Label7, Control::Label10,
    Control::Label11,  Control::Command2, Control::Label8, Control::Label9, Control::Image1,
};

static_assert(
    [] {
        std::array<int, controls.size()> seen{};
        std::size_t next = 0;
        for (const Control c : readingOrder) {
            if (++seen[indexOf(c)] != 1) {
                return false;
            }
            if (next < focusOrder.size() && focusOrder[next] == c) {
                ++next;
            } else if (takesFocus(describe(c))) {
                return false;
            }
        }
        return next == focusOrder.size();
    }(),
    "the reading order holds every control once, and Tab visits them in the same order");

// The boxes the Calculate command reads and the labels it writes.
inline constexpr Control iamBox = Control::Text1;
inline constexpr Control ua0Box = Control::Text2;
inline constexpr Control uaminBox = Control::Text3;
inline constexpr Control raaLabel = Control::Label5;
inline constexpr Control poutLabel = Control::Label7;
inline constexpr Control paLabel = Control::Label11;
inline constexpr Control calculateButton = Control::Command1;
inline constexpr Control exitButton = Control::Command2;

// Each caption label and the control it names for a screen reader: a box
// takes the caption as its name, a result label as its description.
struct CaptionOf {
    Control caption;
    Control control;
};
inline constexpr std::array<CaptionOf, 6> captionsOf{{
    {Control::Label1, Control::Text1},
    {Control::Label2, Control::Text2},
    {Control::Label3, Control::Text3},
    {Control::Label4, Control::Label5},
    {Control::Label6, Control::Label7},
    {Control::Label10, Control::Label11},
}};

static_assert(
    [] {
        for (const CaptionOf &pair : captionsOf) {
            if (describe(pair.caption).kind != ControlKind::label) {
                return false;
            }
        }
        return true;
    }(),
    "a caption is a label");

// The caption label that names `c`, or nullptr.
//   captionLabelOf(Control::Text3) -> Label3 ("Uamin (V)")
//   captionLabelOf(Control::Command1) -> nullptr
constexpr const ControlDescription *captionLabelOf(Control c)
{
    for (const CaptionOf &pair : captionsOf) {
        if (pair.control == c) {
            return &describe(pair.caption);
        }
    }
    return nullptr;
}

// What a screen reader says of the picture, which has no caption: a short
// name, and a description of what it shows. In Russian, as the window's
// buttons and messages are.
inline constexpr Control chartPicture = Control::Image1;
inline constexpr std::string_view chartName = "График нагрузочной прямой";
inline constexpr std::string_view chartDescription =
    "Анодные характеристики лампы 6П14П-ЕВ при Uэ = 250 В и напряжениях сетки 0, -5, -10 и -15 В, "
    "кривая предельной мощности Pamax = 14 W и нагрузочная прямая от точки Iam при Uamin до Ua0. "
    "Это иллюстрация: прямая проведена для Iam = 120 mA, Uamin = 50 В и Ua0 = 400 В и за введёнными "
    "числами не следует.";

// What a screen reader calls a control, given the text it shows now: a box
// by its caption label's text, the picture by chartName, every other control
// (a button, a caption, a result, the attribution) by its own text, so that
// an empty result is named by nothing.
//   accessibleName(Control::Text1, "300") -> "Iam (mA)"
//   accessibleName(Control::Label5, "4533.3") -> "4533.3"
constexpr std::string_view accessibleName(Control c, std::string_view shown)
{
    if (c == chartPicture) {
        return chartName;
    }
    if (const ControlDescription *caption = captionLabelOf(c);
        caption != nullptr && describe(c).kind == ControlKind::textBox) {
        return caption->caption;
    }
    return shown;
}

// How a screen reader describes a control: a result by its caption label's
// text, the picture by chartDescription, nothing else at all.
//   accessibleDescription(Control::Label5) -> "Raa (Ohm)"
//   accessibleDescription(Control::Text1) -> ""
constexpr std::string_view accessibleDescription(Control c)
{
    if (c == chartPicture) {
        return chartDescription;
    }
    if (const ControlDescription *caption = captionLabelOf(c);
        caption != nullptr && describe(c).kind == ControlKind::label) {
        return caption->caption;
    }
    return {};
}

// The keys a control may answer. Enter or Space on a focused button presses
// it; in a box neither Enter nor Esc presses anything: neither button is the
// window's default or cancel button.
enum class Key { enter, space, escape };
inline constexpr std::array<Key, 2> buttonPressKeys{Key::enter, Key::space};

// Whether `key` presses a focused button.
constexpr bool pressesButton(Key key)
{
    for (const Key presses : buttonPressKeys) {
        if (presses == key) {
            return true;
        }
    }
    return false;
}

// Where the form runs: a window of the desktop, or a page of the web, whose
// conventions differ in what Enter in a box and Exit do.
enum class Host { desktop, page };

// The button `key` presses while `focused` has the focus, if any. On a page
// Enter in a box also presses Calculate, as in any form of the web.
//   pressedBy(Control::Command1, Key::enter) -> Command1
//   pressedBy(Control::Text1, Key::enter) -> none
//   pressedBy(Control::Text1, Key::enter, Host::page) -> Command1
constexpr std::optional<Control> pressedBy(Control focused, Key key, Host host = Host::desktop)
{
    if (host == Host::page && key == Key::enter && describe(focused).kind == ControlKind::textBox) {
        return calculateButton;
    }
    if (describe(focused).kind != ControlKind::commandButton || !pressesButton(key)) {
        return std::nullopt;
    }
    return focused;
}

// What Exit does: the desktop program ends; a page, which cannot reliably
// close itself, starts over, its boxes and results as the window starts and
// the focus where it starts.
enum class ExitMeans { end, startOver };
constexpr ExitMeans exitMeans(Host host)
{
    return host == Host::page ? ExitMeans::startOver : ExitMeans::end;
}

// Whether the mouse selects `c`'s text, to copy it: a result's (besides a
// box's, which every toolkit's box selects), never a caption's, a button's or
// the attribution's.
constexpr bool selectableResult(Control c)
{
    return c == raaLabel || c == poutLabel || c == paLabel;
}

// Whether a selection begun in `selecting` (by the mouse in a result, or in
// a box) takes `other`'s away: one result is selected at a time, so that
// Ctrl+C copies what was chosen last.
constexpr bool takesSelectionFrom(Control selecting, Control other)
{
    return other != selecting && selectableResult(other);
}

// The names a shared link gives the boxes: ?Iam=120&Ua0=300&Uamin=30. They
// are the link's own and never follow the captions: a link made before a
// caption is reworded still fills the same boxes.
struct LinkName {
    Control box;
    std::string_view name;
};
inline constexpr std::array<LinkName, 3> linkNames{{{iamBox, "Iam"}, {ua0Box, "Ua0"}, {uaminBox, "Uamin"}}};

// A box's name in a shared link, or nothing for a control that is no box.
//   linkName(Control::Text2) -> "Ua0"    linkName(Control::Label1) -> ""
constexpr std::string_view linkName(Control c)
{
    for (const LinkName &link : linkNames) {
        if (link.box == c) {
            return link.name;
        }
    }
    return {};
}

// How long a page's live region stays empty before an announcement is put in
// it, in milliseconds: emptied first, so that the same results are announced
// again, and long enough that a screen reader sees it empty.
inline constexpr int liveRegionRestMilliseconds = 50;

// The menus that copy the results, worded as the window's buttons are. The
// right button on a shown result opens one of a single item, copyItem, which
// copies that result (the part the mouse selected, if any). The keyboard's
// menu key or Shift+F10, wherever the focus is, opens the other: an item for
// each result, copyItem and its caption ("Копировать Raa (Ohm)"), and then
// copyAllItem, which copies every shown result as one line, each after its
// caption, parted by copyAllParting. Neither changes the tab order: a result
// still takes no focus.
inline constexpr std::string_view copyItem = "Копировать";
inline constexpr std::string_view copyAllItem = "Копировать все результаты";
inline constexpr std::string_view copyAllParting = "; ";

// The box a failure's message is shown in: a modal dialog titled as the
// window, with the warning icon and one button, "OK", which closes it.
enum class MessageIcon { warning };
struct MessageDialog {
    std::string_view title;
    MessageIcon icon;
    std::string_view button;
};
inline constexpr MessageDialog failureDialog{formTitle, MessageIcon::warning, "OK"};

// What the desktop program says, in a box of the system's titled by its
// name, where it cannot make its window at all.
inline constexpr std::string_view programName = "Velmora";
inline constexpr std::string_view noWindowMessage = "Velmora could not create its window.";

// The faces of every caption, in order of preference, each taken only where
// it is installed with Cyrillic letters: the bitmap "MS Sans Serif" has them
// only on Windows set up for Cyrillic; Liberation Sans stands in on Linux and
// under Wine, and "Microsoft Sans Serif", the outline successor of the first,
// on every other Windows. Each front end takes the first of them it has; where
// it has none, its toolkit's own plain sans-serif face (Qt's "Sans Serif",
// the Win32 font mapper's choice for FF_SWISS, CSS sans-serif). All bold
// (weight 700), neither italic, underlined nor struck out, with the Cyrillic
// character set.
//
// A bitmap face is taken at a dpi only where it has every caption size of the
// window there as a bitmap of its own, bold or made bold by the system:
// scaled, a bitmap stops growing, turns blocky or loses its bold. Where it
// would be scaled, its outline successor, of the same metrics, takes its
// place if installed, else the faces after it, so that one face serves the
// whole window at every dpi. Wine's "MS Sans Serif" (sserifer.fon: 13, 16
// and 20 px cells, characters of 11, 13 and 16 px):
//   96 dpi: 9.75 pt -> 13 px, 12 pt -> 16 px: "MS Sans Serif"
//   120 dpi: 16 px and 20 px; 144 dpi: 20 and 24 px: "Microsoft Sans Serif",
//            else the next face, Liberation Sans
inline constexpr std::array<std::string_view, 3> captionFaces{"MS Sans Serif", "Liberation Sans",
                                                              "Microsoft Sans Serif"};
struct OutlineSuccessor {
    std::string_view bitmapFace;
    std::string_view outlineFace;
};
inline constexpr OutlineSuccessor captionOutlineSuccessor{"MS Sans Serif", "Microsoft Sans Serif"};
// Where a toolkit has none of captionFaces: its own plain sans-serif face,
// which a front end asks its toolkit for by that kind, not by a name.
enum class FaceFallback { toolkitSansSerif };
inline constexpr FaceFallback captionFaceFallback = FaceFallback::toolkitSansSerif;
inline constexpr int captionWeight = 700;
inline constexpr int cyrillicCharset = 204;

} // namespace velmora::ui
