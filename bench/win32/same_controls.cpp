// The yardstick for Velmora.exe with this very window: Velmora's window, under
// the same manifest (Common Controls 6, themed, per-monitor dpi aware), with
// the same seventeen controls made by the window's own code in its order, each
// at its rectangle with its caption and its font, and the caret in Text1; but
// no chart in Image1, no icon, no COM, no objects for screen readers and
// nothing behind the buttons. What any program showing this window pays;
// Velmora.exe's cost over it is what Velmora itself adds.

#include "ui/form1_layout.h"
#include "ui/win32/caption_face.h"
#include "ui/win32/dpi.h"
#include "ui/win32/form_window.h"
#include "ui/win32/text.h"

#include <windows.h>

#include <commctrl.h>

#include <array>

namespace {

namespace ui = velmora::ui;
namespace win32 = velmora::win32;

constexpr const wchar_t *formClass = L"VelmoraSameControls";

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CTLCOLORSTATIC:
        return win32::captionColours(reinterpret_cast<HDC>(wParam));
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    INITCOMMONCONTROLSEX common{sizeof(common), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&common);
    if (!win32::registerFormClasses(instance, windowProc, formClass)) {
        return 1;
    }
    HWND window = CreateWindowExW(win32::formExStyle, formClass, win32::widen(ui::formTitle).c_str(),
                                  win32::formStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    const UINT dpi = win32::dpiOf(window);
    HFONT largeFont = win32::captionFont(12, dpi);
    HFONT smallFont = win32::captionFont(9.75, dpi);

    std::array<HWND, ui::controls.size()> made{};
    for (const ui::Control c : ui::readingOrder) {
        const ui::ControlDescription &spec = ui::describe(c);
        HFONT font = spec.points <= 0 ? nullptr : spec.points >= 12 ? largeFont : smallFont;
        made[ui::indexOf(c)] =
            win32::makeControl(spec, window, instance, dpi, font, 100 + static_cast<int>(ui::indexOf(c)));
    }

    const ui::PixelRect client = ui::twipsToPixels(ui::clientArea, dpi);
    const RECT frame = win32::frameFor(RECT{0, 0, client.width, client.height}, dpi);
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    SetFocus(made[ui::indexOf(ui::focusOrder.front())]);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    DeleteObject(largeFont);
    DeleteObject(smallFont);
    return static_cast<int>(message.wParam);
}
