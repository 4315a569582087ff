#pragma once

// The window's frame, class and controls as Velmora.exe makes them, shared
// with the floor of the same controls in bench/win32, so that the floor
// measures exactly the window Velmora shows, less what Velmora adds.

#include "ui/form1_layout.h"

#include <windows.h>

namespace velmora::win32 {

// The children are left out of the form's painting: a full repaint never
// erases under the chart before the chart is drawn.
inline constexpr DWORD formStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
inline constexpr DWORD formExStyle = 0;

// The frame around a client area of `client` at `dpi`.
RECT frameFor(const RECT &client, UINT dpi);

// Registers the form's class `name`, run by `proc`, with the arrow cursor and
// the button face behind it, and the picture's class beside it; whether both
// could be. The class has no icon: each window is given its own at its dpi
// (loadIconAt, WM_SETICON), and Wine would otherwise load and convert a
// second pair at every start.
bool registerFormClasses(HINSTANCE instance, WNDPROC proc, const wchar_t *name);

// The icon of resource `icon` at the size Windows draws a window's big icon
// (the taskbar's, Alt+Tab's) or its small one (the title bar's, `smallIcon`) at `dpi`:
// the image of that size, else the next larger one scaled down. Null if
// there is none. The caller destroys it.
HICON loadIconAt(HINSTANCE instance, int icon, bool smallIcon, UINT dpi);

// The control `spec` describes, as a child `id` of `parent`: a window of its
// kind, with its caption, at its rectangle at `dpi`, in `font` (set without a
// redraw; null: none), a box with no length limit. The picture is made empty.
HWND makeControl(const ui::ControlDescription &spec, HWND parent, HINSTANCE instance, UINT dpi, HFONT font,
                 int id);

// The answer to WM_CTLCOLORSTATIC: captions in the button text colour on the
// button face.
LRESULT captionColours(HDC dc);

} // namespace velmora::win32
