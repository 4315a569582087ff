// The yardstick for Velmora.exe's start-up and memory: a Win32 window with
// Velmora's title, frame and client size at the system dpi and the same
// background, under the same manifest, with nothing in it. No COM, no common
// controls, no fonts of its own: whatever Velmora.exe costs beyond this is
// what its controls, its chart and its fonts cost.

#include "ui/form1_layout.h"
#include "ui/win32/api.h"
#include "ui/win32/text.h"

#include <windows.h>

#include <string>

namespace {

constexpr const wchar_t *windowClass = L"VelmoraBareWindow";
constexpr DWORD style = WS_OVERLAPPEDWINDOW;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    WNDCLASSEXW form{};
    form.cbSize = sizeof(form);
    form.lpfnWndProc = windowProc;
    form.hInstance = instance;
    form.hCursor = LoadCursorW(nullptr, velmora::win32::arrowCursor());
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = windowClass;
    if (RegisterClassExW(&form) == 0) {
        return 1;
    }

    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    const velmora::ui::PixelRect client =
        velmora::ui::twipsToPixels(velmora::ui::clientArea, dpi > 0 ? dpi : 96);
    RECT frame{0, 0, client.width, client.height};
    AdjustWindowRectEx(&frame, style, FALSE, 0);

    const std::wstring title = velmora::win32::widen(velmora::ui::formTitle);
    HWND window = CreateWindowExW(0, windowClass, title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                  instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
