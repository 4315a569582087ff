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

bool registerFormClasses(HINSTANCE instance, WNDPROC proc, const wchar_t *name, int icon)
{
    WNDCLASSEXW form{};
    form.cbSize = sizeof(form);
    form.lpfnWndProc = proc;
    form.hInstance = instance;
    if (icon != 0) {
        form.hIcon =
            static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(icon), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
        form.hIconSm =
            static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(icon), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    }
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
    return {L"STATIC", 0, 0};
}

} // namespace

HWND makeControl(const ui::ControlDescription &spec, HWND parent, HINSTANCE instance, UINT dpi, HFONT font,
                 int id)
{
    const Kind kind = kindOf(spec.kind);
    const ui::PixelRect r = ui::twipsToPixels(spec.rect, dpi);
    HWND control =
        CreateWindowExW(kind.exStyle, kind.className, widen(spec.caption).c_str(),
                        WS_CHILD | WS_VISIBLE | kind.style, r.left, r.top, r.width, r.height, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (font != nullptr) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    if (spec.kind == ui::ControlKind::textBox) {
        SendMessageW(control, EM_SETLIMITTEXT, largestTextLimit, 0);
    }
    return control;
}

LRESULT captionColours(HDC dc)
{
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

} // namespace velmora::win32
