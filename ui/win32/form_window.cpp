#include "form_window.h"

#include "api.h"
#include "dpi.h"
#include "picture.h"
#include "system_function.h"
#include "text.h"

namespace velmora::win32 {

RECT frameFor(const RECT &client, UINT dpi)
{
    static const auto adjustForDpi = systemFunction<BOOL(WINAPI *)(LPRECT, DWORD, BOOL, DWORD, UINT)>(
        L"user32.dll", "AdjustWindowRectExForDpi");
    RECT frame = client;
    if (adjustForDpi == nullptr || !adjustForDpi(&frame, formStyle, FALSE, formExStyle, dpi)) {
        AdjustWindowRectEx(&frame, formStyle, FALSE, formExStyle);
    }
    return frame;
}

namespace {

// A system metric at `dpi`. Before Windows 10 1607 the metrics are the
// system dpi's, and so scaled from there.
int metricAt(int metric, UINT dpi)
{
    static const auto forDpi =
        systemFunction<int(WINAPI *)(int, UINT)>(L"user32.dll", "GetSystemMetricsForDpi");
    if (forDpi != nullptr) {
        if (const int value = forDpi(metric, dpi); value > 0) {
            return value;
        }
    }
    const WindowDc screen(nullptr);
    const int system = GetDeviceCaps(screen.get(), LOGPIXELSX);
    return MulDiv(GetSystemMetrics(metric), static_cast<int>(dpi), system > 0 ? system : 96);
}

} // namespace

HICON loadIconAt(HINSTANCE instance, int icon, bool smallIcon, UINT dpi)
{
    const int width = metricAt(smallIcon ? SM_CXSMICON : SM_CXICON, dpi);
    const int height = metricAt(smallIcon ? SM_CYSMICON : SM_CYICON, dpi);
    // Where the .ico has no image of the size (175%: 28 and 56 pixels),
    // LoadIconWithScaleDown scales the next larger one down, where LoadImage
    // may scale a smaller one up, jagged. It is in Common Controls 6 (Windows
    // Vista on), which the manifest asks for; LoadImage where it is missing.
    static const auto scaleDown = systemFunction<HRESULT(WINAPI *)(HINSTANCE, PCWSTR, int, int, HICON *)>(
        L"comctl32.dll", "LoadIconWithScaleDown");
    HICON loaded = nullptr;
    if (scaleDown != nullptr &&
        SUCCEEDED(scaleDown(instance, MAKEINTRESOURCEW(icon), width, height, &loaded))) {
        return loaded;
    }
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(icon), IMAGE_ICON, width, height, 0));
}

bool registerFormClasses(HINSTANCE instance, WNDPROC proc, const wchar_t *name)
{
    WNDCLASSEXW form{};
    form.cbSize = sizeof(form);
    form.lpfnWndProc = proc;
    form.hInstance = instance;
    form.hCursor = LoadCursorW(nullptr, arrowCursor());
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = name;
    return RegisterClassExW(&form) != 0 && registerPictureClass(instance);
}

namespace {

struct Kind {
    const wchar_t *className;
    DWORD style;
    DWORD exStyle;
};

Kind kindOf(ui::ControlKind kind)
{
    switch (kind) {
    case ui::ControlKind::commandButton:
        return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};
    case ui::ControlKind::textBox:
        return {L"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case ui::ControlKind::label:
        // Never wrapped: what does not fit is cut off. "&" is a letter like any other.
        return {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0};
    case ui::ControlKind::picture:
        return {pictureClass, 0, 0};
    }
    // Reached by a kind without a case above: a plain STATIC, so that a class name is always
    // returned.
    return {L"STATIC", 0, 0};
}

} // namespace

HWND makeControl(const ui::ControlDescription &spec, HWND parent, HINSTANCE instance, UINT dpi, HFONT font,
                 int id)
{
    const Kind kind = kindOf(spec.kind);
    const ui::PixelRect r = ui::twipsToPixels(spec.rect, dpi);
    // For a child window the menu argument carries its id, hence the cast.
    HWND control =
        CreateWindowExW(kind.exStyle, kind.className, widen(spec.caption).c_str(),
                        WS_CHILD | WS_VISIBLE | kind.style, r.left, r.top, r.width, r.height, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (font != nullptr) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    if (spec.kind == ui::ControlKind::textBox) {
        // Replaces the edit control's own default limit on typed text.
        SendMessageW(control, EM_SETLIMITTEXT, largestTextLimit, 0);
    }
    return control;
}

LRESULT captionColours(HDC dc)
{
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    // The brush fills the control's background, while SetBkColor covers only what lies behind the
    // letters. It belongs to the system and must not be deleted.
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

} // namespace velmora::win32
