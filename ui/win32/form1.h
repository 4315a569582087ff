#pragma once

// The window Form1 over the Win32 API: the controls of the toolkit-free
// description as windows of the system classes, placed in pixels at the
// window's dpi, and bound to the form's handlers, whose answers it carries
// out.

#include "chart.h"
#include "gdi_handle.h"

#include "ui/form1.h"
#include "ui/form1_layout.h"

#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <utility>

namespace velmora::win32 {

// Each control's window has the ID 100 + its place in ui::controls.
inline constexpr int firstControlId = 100;

class Form1 {
public:
    // Builds the window and its controls, hidden, where Windows puts a new
    // window, with the client area and every control at the dpi there. Null
    // if the window cannot be created.
    static Form1 *create(HINSTANCE instance);

    HWND window() const { return m_window; }
    // Shows the window at normal size with the caret in Text1.
    void show();

    void Form_Load() { m_form.Form_Load(); }

private:
    explicit Form1(std::string decimalSeparator) : m_form(std::move(decimalSeparator)) {}
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    HWND control(ui::Control c) const { return m_controls[ui::indexOf(c)]; }
    // Sets the captions, shows the message, ends the program: what a handler
    // of the form asked for.
    void carryOut(const ui::Response &response);
    // The font of a control's caption at the window's dpi.
    HFONT fontOf(const ui::ControlDescription &spec) const;
    // The chart stretched to Image1 at the window's dpi, and shown there.
    void drawPicture();
    // The frame sized for the client area at the window's dpi.
    void sizeFrame();
    // Lays the window out again when it moves to a screen of another dpi:
    // places every control, remakes the fonts and rescales the chart.
    void layout(UINT dpi);

    ui::Form1 m_form;
    HINSTANCE m_instance = nullptr;
    HWND m_window = nullptr;
    std::array<HWND, ui::controls.size()> m_controls{};
    GdiHandle<HFONT> m_largeFont; // 12 pt
    GdiHandle<HFONT> m_smallFont; // 9.75 pt
    GdiHandle<HBITMAP> m_drawnChart;
    UINT m_dpi = 0;
    HWND m_lastFocus = nullptr;
};

} // namespace velmora::win32
