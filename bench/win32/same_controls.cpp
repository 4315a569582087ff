// The yardstick for Velmora.exe with this very window: Velmora's window, under
// the same manifest (Common Controls 6, themed, per-monitor dpi aware), with
// the same seventeen controls made from the description, each created at its
// rectangle with its caption and its font, and the caret in Text1; but no
// chart in Image1, no icon, no COM and nothing behind the buttons. What any
// program showing this window pays; Velmora.exe's cost over it is what
// Velmora itself adds.

#include "ui/form1_layout.h"
#include "ui/win32/api.h"
#include "ui/win32/dpi.h"
#include "ui/win32/text.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cwchar>
#include <string>
#include <string_view>

namespace {

using velmora::ui::ControlKind;
using velmora::win32::dpiOf;
using velmora::win32::widen;

constexpr const wchar_t *formClass = L"VelmoraSameControls";
constexpr const wchar_t *emptyClass = L"VelmoraEmptyPicture";
constexpr DWORD formStyle = WS_OVERLAPPEDWINDOW;

int CALLBACK noteFound(const LOGFONTW *, const TEXTMETRICW *, DWORD, LPARAM found)
{
    *reinterpret_cast<bool *>(found) = true;
    return 0;
}

// The first caption face installed with Cyrillic letters.
std::wstring captionFace()
{
    HDC screen = GetDC(nullptr);
    std::wstring chosen = widen(velmora::ui::captionFaces.front());
    for (const std::string_view candidate : velmora::ui::captionFaces) {
        LOGFONTW wanted{};
        wanted.lfCharSet = RUSSIAN_CHARSET;
        wcsncpy(wanted.lfFaceName, widen(candidate).c_str(), LF_FACESIZE - 1);
        bool found = false;
        EnumFontFamiliesExW(screen, &wanted, noteFound, reinterpret_cast<LPARAM>(&found), 0);
        if (found) {
            chosen = widen(candidate);
            break;
        }
    }
    ReleaseDC(nullptr, screen);
    return chosen;
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CTLCOLORSTATIC: {
        auto dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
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

    WNDCLASSEXW form{};
    form.cbSize = sizeof(form);
    form.lpfnWndProc = windowProc;
    form.hInstance = instance;
    form.hCursor = LoadCursorW(nullptr, velmora::win32::arrowCursor());
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = formClass;
    WNDCLASSEXW empty{};
    empty.cbSize = sizeof(empty);
    empty.lpfnWndProc = DefWindowProcW;
    empty.hInstance = instance;
    empty.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    empty.lpszClassName = emptyClass;
    if (RegisterClassExW(&form) == 0 || RegisterClassExW(&empty) == 0) {
        return 1;
    }

    HWND window =
        CreateWindowExW(0, formClass, widen(velmora::ui::formTitle).c_str(), formStyle, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    const UINT dpi = dpiOf(window);
    const std::wstring face = captionFace();
    const auto fontOf = [&](double points) {
        return CreateFontW(-MulDiv(static_cast<int>(points * 4), static_cast<int>(dpi), 288), 0, 0, 0,
                           velmora::ui::captionWeight, FALSE, FALSE, FALSE,
                           static_cast<DWORD>(velmora::ui::cyrillicCharset), OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face.c_str());
    };
    HFONT largeFont = fontOf(12);
    HFONT smallFont = fontOf(9.75);

    // By tab position, as the dialog manager tabs; each at its place in its font.
    std::array<std::size_t, velmora::ui::controls.size()> order{};
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [](std::size_t a, std::size_t b) {
        const int ta = velmora::ui::controls[a].tabIndex < 0 ? INT_MAX : velmora::ui::controls[a].tabIndex;
        const int tb = velmora::ui::controls[b].tabIndex < 0 ? INT_MAX : velmora::ui::controls[b].tabIndex;
        return ta < tb;
    });
    HWND first = nullptr;
    for (const std::size_t i : order) {
        const velmora::ui::ControlDescription &spec = velmora::ui::controls[i];
        const wchar_t *className = emptyClass;
        DWORD style = 0;
        DWORD exStyle = 0;
        switch (spec.kind) {
        case ControlKind::commandButton:
            className = L"BUTTON";
            style = BS_PUSHBUTTON | WS_TABSTOP;
            break;
        case ControlKind::textBox:
            className = L"EDIT";
            style = ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP;
            exStyle = WS_EX_CLIENTEDGE;
            break;
        case ControlKind::label:
            className = L"STATIC";
            style = SS_LEFTNOWORDWRAP | SS_NOPREFIX;
            break;
        case ControlKind::picture:
            break;
        }
        const velmora::ui::PixelRect r = velmora::ui::twipsToPixels(spec.rect, dpi);
        HWND control =
            CreateWindowExW(exStyle, className, widen(spec.caption).c_str(), WS_CHILD | WS_VISIBLE | style,
                            r.left, r.top, r.width, r.height, window,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + i)), instance, nullptr);
        if (spec.points > 0) {
            SendMessageW(control, WM_SETFONT,
                         reinterpret_cast<WPARAM>(spec.points >= 12 ? largeFont : smallFont), FALSE);
        }
        if (spec.kind == ControlKind::textBox) {
            SendMessageW(control, EM_SETLIMITTEXT, velmora::win32::largestTextLimit, 0);
        }
        if (spec.id == velmora::ui::focusOrder.front()) {
            first = control;
        }
    }

    const velmora::ui::PixelRect client = velmora::ui::twipsToPixels(velmora::ui::clientArea, dpi);
    RECT frame{0, 0, client.width, client.height};
    AdjustWindowRectEx(&frame, formStyle, FALSE, 0);
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    SetFocus(first);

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
