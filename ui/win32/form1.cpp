#include "form1.h"

#include "text.h"

#include "ui/chart.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <vector>

namespace velmora::win32 {

namespace {

constexpr const wchar_t *formClass = L"VelmoraForm1";
constexpr const wchar_t *pictureClass = L"VelmoraPicture";
constexpr DWORD formStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD formExStyle = 0;

// Functions that only newer Windows has, looked up once; older Windows gets
// the system dpi, which is all it knows.
template <class Function> Function user32(const char *name)
{
    const FARPROC proc = GetProcAddress(GetModuleHandleW(L"user32.dll"), name);
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

UINT dpiOf(HWND window)
{
    static const auto getDpiForWindow = user32<UINT(WINAPI *)(HWND)>("GetDpiForWindow");
    if (getDpiForWindow != nullptr) {
        if (const UINT dpi = getDpiForWindow(window); dpi != 0) {
            return dpi;
        }
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

RECT frameFor(const RECT &client, UINT dpi)
{
    static const auto adjustForDpi =
        user32<BOOL(WINAPI *)(LPRECT, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    RECT frame = client;
    if (adjustForDpi == nullptr || !adjustForDpi(&frame, formStyle, FALSE, formExStyle, dpi)) {
        AdjustWindowRectEx(&frame, formStyle, FALSE, formExStyle);
    }
    return frame;
}

int CALLBACK noteFound(const LOGFONTW *, const TEXTMETRICW *, DWORD, LPARAM found)
{
    *reinterpret_cast<bool *>(found) = true;
    return 0;
}

int CALLBACK takeSansSerif(const LOGFONTW *font, const TEXTMETRICW *, DWORD, LPARAM chosen)
{
    const BYTE family = font->lfPitchAndFamily & 0xF0;
    const BYTE pitch = font->lfPitchAndFamily & 0x03;
    if (family == FF_SWISS && pitch != FIXED_PITCH && font->lfFaceName[0] != L'@') {
        *reinterpret_cast<std::wstring *>(chosen) = font->lfFaceName;
        return 0;
    }
    return 1;
}

bool faceHasCyrillic(HDC dc, const std::wstring &face)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = RUSSIAN_CHARSET;
    wcsncpy(wanted.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    bool found = false;
    EnumFontFamiliesExW(dc, &wanted, noteFound, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

// The first of the window's caption faces installed with Cyrillic letters,
// else the first proportional sans-serif face that has them.
std::wstring captionFace()
{
    static const std::wstring face = [] {
        HDC screen = GetDC(nullptr);
        std::wstring chosen;
        for (const std::string_view candidate : ui::captionFaces) {
            if (faceHasCyrillic(screen, widen(candidate))) {
                chosen = widen(candidate);
                break;
            }
        }
        if (chosen.empty()) {
            LOGFONTW any{};
            any.lfCharSet = RUSSIAN_CHARSET;
            EnumFontFamiliesExW(screen, &any, takeSansSerif, reinterpret_cast<LPARAM>(&chosen), 0);
        }
        ReleaseDC(nullptr, screen);
        return chosen.empty() ? widen(ui::captionFaces.front()) : chosen;
    }();
    return face;
}

HFONT captionFont(double points, UINT dpi)
{
    // Quarter points, so that 9.75 pt stays exact: 13 px at 96 dpi, 16 at 120.
    const int quarters = static_cast<int>(points * 4);
    return CreateFontW(-MulDiv(quarters, static_cast<int>(dpi), 288), 0, 0, 0, ui::captionWeight, FALSE,
                       FALSE, FALSE, static_cast<DWORD>(ui::cyrillicCharset), OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, captionFace().c_str());
}

std::string decimalSeparator()
{
    wchar_t separator[8] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) <= 1) {
        return ".";
    }
    return narrow(separator);
}

// Read text: the box's text as far as the numeric-prefix conversion can read.
std::string readText(HWND box)
{
    const int length = GetWindowTextLengthW(box);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int read = GetWindowTextW(box, text.data(), length + 1);
    return ui::numberRun(std::wstring_view(text.data(), static_cast<std::size_t>(std::max(read, 0))));
}

// Image1: draws the chart bitmap it is given (in GWLP_USERDATA) at its
// top-left corner; takes no clicks and never the focus.
LRESULT CALLBACK pictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        auto bitmap = reinterpret_cast<HBITMAP>(GetWindowLongPtrW(window, GWLP_USERDATA));
        RECT client;
        GetClientRect(window, &client);
        if (bitmap != nullptr) {
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, bitmap);
            BitBlt(dc, 0, 0, client.right, client.bottom, source, 0, 0, SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
        } else {
            FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        }
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

bool registerClasses(HINSTANCE instance, WNDPROC formProc)
{
    WNDCLASSEXW form{};
    form.cbSize = sizeof(form);
    form.lpfnWndProc = formProc;
    form.hInstance = instance;
    form.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
    form.hIconSm =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    form.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.lpszClassName = formClass;

    WNDCLASSEXW picture{};
    picture.cbSize = sizeof(picture);
    picture.lpfnWndProc = pictureProc;
    picture.hInstance = instance;
    picture.lpszClassName = pictureClass;
    return RegisterClassExW(&form) != 0 && RegisterClassExW(&picture) != 0;
}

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

Form1 *Form1::create(HINSTANCE instance)
{
    static bool registered = registerClasses(instance, windowProc);
    if (!registered) {
        return nullptr;
    }
    auto *form = new Form1(decimalSeparator());
    form->m_instance = instance;

    const std::wstring title = widen(ui::formTitle);
    // Where and how large Windows likes; sized below for the dpi there.
    form->m_window =
        CreateWindowExW(formExStyle, formClass, title.c_str(), formStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, form);
    if (form->m_window == nullptr) {
        delete form;
        return nullptr;
    }

    // Each control is made at its place at the window's dpi, in its font, set
    // without a redraw since nothing is shown yet: nothing is laid out twice.
    const UINT dpi = dpiOf(form->m_window);
    form->m_dpi = dpi;
    form->m_largeFont.reset(captionFont(12, dpi));
    form->m_smallFont.reset(captionFont(9.75, dpi));
    // Created by tab position: the dialog manager tabs in this order, and each
    // caption comes just before the control it names, which is how screen
    // readers find a box's name.
    std::vector<std::size_t> order(ui::controls.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [](std::size_t a, std::size_t b) {
        const int ta = ui::controls[a].tabIndex < 0 ? INT_MAX : ui::controls[a].tabIndex;
        const int tb = ui::controls[b].tabIndex < 0 ? INT_MAX : ui::controls[b].tabIndex;
        return ta < tb;
    });
    for (const std::size_t i : order) {
        const ui::ControlDescription &spec = ui::controls[i];
        const Kind kind = kindOf(spec.kind);
        const ui::PixelRect r = ui::twipsToPixels(spec.rect, dpi);
        form->m_controls[i] = CreateWindowExW(
            kind.exStyle, kind.className, widen(spec.caption).c_str(), WS_CHILD | WS_VISIBLE | kind.style,
            r.left, r.top, r.width, r.height, form->m_window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(firstControlId + i)), instance, nullptr);
        if (spec.points > 0) {
            SendMessageW(form->m_controls[i], WM_SETFONT, reinterpret_cast<WPARAM>(form->fontOf(spec)),
                         FALSE);
        }
        if (spec.kind == ui::ControlKind::textBox) {
            SendMessageW(form->m_controls[i], EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
        }
    }
    form->drawPicture();
    form->sizeFrame();
    form->m_lastFocus = form->control(ui::focusOrder.front());
    return form;
}

HFONT Form1::fontOf(const ui::ControlDescription &spec) const
{
    return spec.points >= 12 ? m_largeFont.get() : m_smallFont.get();
}

void Form1::drawPicture()
{
    HWND picture = control(ui::Control::Image1);
    const ui::PixelRect r = ui::twipsToPixels(ui::describe(ui::Control::Image1).rect, m_dpi);
    // Scaled once for this size, drawn as it is on every paint.
    m_drawnChart.reset(drawChart(ui::builtInChart(), r.width, r.height));
    SetWindowLongPtrW(picture, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(m_drawnChart.get()));
    InvalidateRect(picture, nullptr, FALSE);
}

void Form1::sizeFrame()
{
    const ui::PixelRect client = ui::twipsToPixels(ui::clientArea, m_dpi);
    const RECT frame = frameFor(RECT{0, 0, client.width, client.height}, m_dpi);
    SetWindowPos(m_window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form1::layout(UINT dpi)
{
    m_dpi = dpi;
    // The controls take the new fonts before the old ones are freed.
    GdiHandle<HFONT> largeFont(captionFont(12, dpi));
    GdiHandle<HFONT> smallFont(captionFont(9.75, dpi));
    for (std::size_t i = 0; i < ui::controls.size(); ++i) {
        const ui::ControlDescription &spec = ui::controls[i];
        const ui::PixelRect r = ui::twipsToPixels(spec.rect, dpi);
        SetWindowPos(m_controls[i], nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
        if (spec.points > 0) {
            HFONT font = spec.points >= 12 ? largeFont.get() : smallFont.get();
            SendMessageW(m_controls[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        }
    }
    m_largeFont = std::move(largeFont);
    m_smallFont = std::move(smallFont);
    drawPicture();
    sizeFrame();
}

void Form1::show()
{
    ShowWindow(m_window, SW_SHOWNORMAL);
    UpdateWindow(m_window);
    SetFocus(m_lastFocus);
}

void Form1::carryOut(const ui::Response &response)
{
    for (const ui::Caption &caption : response.captions) {
        SetWindowTextW(control(caption.label), widen(caption.text).c_str());
    }
    if (!response.message.empty()) {
        MessageBoxW(m_window, widen(response.message).c_str(), widen(ui::formTitle).c_str(),
                    MB_OK | MB_ICONWARNING);
    }
    if (response.end) {
        DestroyWindow(m_window);
    }
}

LRESULT CALLBACK Form1::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto *form = reinterpret_cast<Form1 *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr || form->m_window == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return form->handle(message, wParam, lParam);
}

LRESULT Form1::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // Enter and Esc in a box arrive as IDOK and IDCANCEL: neither button
        // is the default or the cancel button, so they do nothing.
        if (HIWORD(wParam) == BN_CLICKED) {
            const auto from = reinterpret_cast<HWND>(lParam);
            if (from != nullptr && from == control(ui::calculateButton)) {
                const std::string iam = readText(control(ui::iamBox));
                const std::string ua0 = readText(control(ui::ua0Box));
                const std::string uamin = readText(control(ui::uaminBox));
                carryOut(m_form.Command1_Click({iam, ua0, uamin}));
            } else if (from != nullptr && from == control(ui::exitButton)) {
                carryOut(m_form.Command2_Click());
            }
        }
        return 0;
    case DM_GETDEFID: {
        // Enter on a focused button clicks it; elsewhere there is no default.
        HWND focus = GetFocus();
        for (const ui::Control button : {ui::calculateButton, ui::exitButton}) {
            if (focus != nullptr && focus == control(button)) {
                return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
            }
        }
        return 0;
    }
    case WM_CTLCOLORSTATIC: {
        auto dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_ACTIVATE:
        // The focus comes back where it was when the window is activated again.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (HWND focus = GetFocus(); focus != nullptr && IsChild(m_window, focus)) {
                m_lastFocus = focus;
            }
        } else if (m_lastFocus != nullptr) {
            SetFocus(m_lastFocus);
        }
        return 0;
    case 0x02E0: { // WM_DPICHANGED: the window moved to a screen of another dpi
        layout(HIWORD(wParam));
        const auto *suggested = reinterpret_cast<const RECT *>(lParam);
        SetWindowPos(m_window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DESTROY:
        m_drawnChart.reset();
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

} // namespace velmora::win32
