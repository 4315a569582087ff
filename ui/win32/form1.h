#pragma once

// The window Form1 over the Win32 API: the controls of the toolkit-free
// description as windows of the system classes, placed in pixels at the
// window's dpi, and the program's handlers.

#include "chart.h"
#include "gdi_handle.h"

#include "ui/form1_layout.h"

#include <windows.h>

#include <array>
#include <optional>
#include <string>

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

    // The handlers, in the order they are declared in the project.
    void Command1_Click(); // Calculate
    void Command2_Click(); // Exit
    void Form_Load();

private:
    Form1() = default;
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    HWND control(std::string_view name) const;
    // Places every control, remakes the fonts and rescales the chart for dpi.
    void layout(UINT dpi);

    HINSTANCE m_instance = nullptr;
    HWND m_window = nullptr;
    std::array<HWND, ui::controls.size()> m_controls{};
    GdiHandle<HFONT> m_largeFont; // 12 pt
    GdiHandle<HFONT> m_smallFont; // 9.75 pt
    std::optional<Chart> m_chart;
    GdiHandle<HBITMAP> m_drawnChart;
    UINT m_dpi = 0;
    HWND m_lastFocus = nullptr;
    std::string m_separator;
};

} // namespace velmora::win32
