#pragma once

// The checks, each a group of check lines about one side of the window. They
// judge against stated expectations (tests/expected_layout.h,
// tests/expected_form.h and their own tables), never against the program's
// own rules.

#include "copy.h"
#include "pixels.h"

#include "ui/form1_layout.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace velmora::driver {

// The dpis the expected table has.
bool expectedAt(int dpi);
// The control's expected pixel rectangle at 96 or 120 dpi.
ui::PixelRect expectedPlace(std::string_view name, int dpi);

// layout_checks.cpp: the window, its controls, their order, a change of dpi.
void checkWindow(const Copy &copy, const Options &options);
void checkControls(const Copy &copy, const Options &options);
void checkDpiChange(const Options &options);

// caption_checks.cpp: the captions' font, drawn and measured. The face is
// the run's (--face): which one the program takes depends on the fonts of
// the Wine prefix, which the script that sets it up states.
extern std::wstring captionFace;
LOGFONTW expectedFont(const ui::ControlDescription &c, int dpi);
// Whether a text fits its control in the expected font; `detail` says by how much.
bool fits(const ui::ControlDescription &c, HWND w, const std::wstring &text, int dpi, std::string &detail);
// Whether the control shows `text` as this process draws it in the expected font.
void checkCaptionDrawn(const Copy &copy, const ui::ControlDescription &c, const std::wstring &text, int dpi,
                       const std::string &what);
void checkFonts(const Copy &copy, const Options &options);

// picture_checks.cpp: the chart's pixels.
void checkPicture(const Copy &copy, const Options &options);

// input_checks.cpp: Calculate, the focus, the keys, the messages.
struct Row {
    const wchar_t *iam, *ua0, *uamin;
    enum { mouse, space, enter } press;
    const wchar_t *raa, *pout, *pa;
};
const Row &firstRow();
// The text with the user's decimal separator for ".".
std::wstring localized(std::wstring text, const Options &options);
// "Text1", or what else has the focus.
std::wstring nameOf(HWND w);
void checkCalculate(const Copy &copy, const Options &options);
void checkFocus(const Copy &copy);
void checkEnterAndEsc(const Copy &copy);
void checkFailures(const Copy &copy, const Options &options);
// The failure's message box over the window: its text, its title, its one
// button and the warning icon, and the results `after` behind it; closed by a
// click on its OK button. `what` names the inputs on the check lines.
void checkMessage(const Copy &copy, const std::string &what, const std::wstring &message,
                  const std::vector<std::wstring> &after);
// What a typed point and a typed regional separator read as.
void checkTypedSeparator(const Copy &copy, const Options &options);

// result_checks.cpp: long results shown whole, normal ones as ever, and
// each result copied by its right-click menu.
void checkLongResults(const Copy &copy, const Options &options);
void checkCopyResults(const Copy &copy, const Options &options);
// The menu key and Shift+F10, in each control with the focus, open the
// form's copy menu of tests/expected_form.h; each item copies its text.
void checkKeyboardCopy(const Copy &copy, const Options &options);

// screen_reader_checks.cpp: COM on the driver's thread, for MSAA; what is
// said after Calculate, as the live region's event carries it.
void initializeCom();
void checkAnnouncements(const Copy &copy, const Options &options);

// form_checks.cpp: tests/expected_form.h through MSAA: the reading order,
// each control's role, name and description at start and after a
// Calculate, the first focus, and for the table's cases under the run's
// decimal separator, the results, the announcement, the message and the
// focus after it.
void checkFormAtStart(const Copy &copy, const Options &options);
void checkFormCases(const Copy &copy, const Options &options);
// The table's message for the case `what` ("Iam is 0").
std::wstring expectedMessage(std::string_view what);

// exit_checks.cpp: a second copy, and the ways out.
void checkTwoCopies(const Copy &first, const Options &options);
void checkExit(Copy &copy);
void checkClosing(const Options &options);

} // namespace velmora::driver
