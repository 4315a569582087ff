#pragma once

// The window Form1 over the Win32 API: the controls of the toolkit-free
// description as windows of the system classes, placed in pixels at the
// window's dpi, and bound to the form's handlers, whose answers it carries
// out.

#include "accessibility.h"
#include "chart.h"
#include "gdi_handle.h"

#include "ui/chart.h"
#include "ui/form1.h"
#include "ui/form1_layout.h"

#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace velmora::win32 {

// Each control's window has the ID 100 + its place in ui::controls.
inline constexpr int firstControlId = 100;

constexpr int controlId(ui::Control c)
{
    return firstControlId + static_cast<int>(ui::indexOf(c));
}

// The control whose window has that ID, if any.
constexpr std::optional<ui::Control> controlOfId(int id)
{
    if (id < firstControlId || id >= firstControlId + static_cast<int>(ui::controls.size())) {
        return std::nullopt;
    }
    return ui::controls[static_cast<std::size_t>(id - firstControlId)].id;
}

class Form1 {
public:
    // Builds the window and its controls, hidden, where Windows puts a new
    // window, with the client area and every control at the dpi there. Null
    // if the window cannot be created.
    static Form1 *create(HINSTANCE instance);

    HWND window() const { return m_window; }
    // Shows the window at normal size with the caret in Text1.
    void show();

private:
    explicit Form1(std::string decimalSeparator) : m_form(std::move(decimalSeparator)) {}
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    HWND control(ui::Control c) const { return m_controls[ui::indexOf(c)]; }
    // Runs the handler of a click on `button`, if it has one.
    void clicked(ui::Control button);
    // Sets the captions, has the announcement said, shows the message, ends
    // the program: what a handler of the form asked for.
    void carryOut(const ui::Response &response);
    // One font for each caption size of the description.
    struct Font {
        double points = 0;
        GdiHandle<HFONT> handle;
    };
    static std::vector<Font> fontsFor(UINT dpi);
    // The font of that size among `fonts`, or null.
    static HFONT fontOf(const std::vector<Font> &fonts, double points);
    // Shows `text` in a result label, whole: the label as it stands while the
    // text fits, else wider and then in a smaller font (ui/result_fit.h).
    void showResult(ui::Control label, const std::wstring &text);
    // The menu of the result label at `at` (screen coordinates), with
    // ui::copyItem, which puts the label's text on the clipboard; whether a
    // result label was there.
    bool offerCopy(POINT at);
    // The keyboard's copy menu (ui::keyboardCopyMenu), below the control
    // with the focus.
    void openCopyMenu();
    // The chart shown in Image1, stretched to its size at the window's dpi.
    void drawPicture();
    // The frame sized for the client area at the window's dpi, its top-left
    // corner at `at` if given.
    void sizeFrame(const POINT *at = nullptr);
    // The title bar's and the taskbar's icons drawn for the window's dpi
    // (the class's are the system dpi's), given to the window.
    void showIcons();
    // Lays the window out again when it moves to a screen of another dpi:
    // places every control, remakes the fonts and the icons, rescales the
    // chart and sizes the frame.
    void layout(UINT dpi, const POINT *at = nullptr);

    ui::Form1 m_form;
    HINSTANCE m_instance = nullptr;
    HWND m_window = nullptr;
    std::array<HWND, ui::controls.size()> m_controls{};
    std::vector<Font> m_fonts;
    // The smaller fonts long results are shown in, one for each result label.
    struct ResultFont {
        ui::Control label;
        GdiHandle<HFONT> handle;
    };
    std::vector<ResultFont> m_resultFonts;
    ChartPicture m_chart{ui::builtInChart()};
    Icon m_bigIcon;
    Icon m_smallIcon;
    ScreenReaderNotes m_notes;
    UINT m_dpi = 0;
    HWND m_lastFocus = nullptr;
};

} // namespace velmora::win32
