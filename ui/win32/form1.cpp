#include "form1.h"

#include "api.h"
#include "caption_face.h"
#include "control_object.h"
#include "dpi.h"
#include "form_window.h"
#include "picture.h"
#include "text.h"

#include "ui/result_fit.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

namespace velmora::win32 {

namespace {

constexpr const wchar_t *formClass = L"VelmoraForm1";
// The icon's resource (resources.rc).
constexpr int iconResource = 1;
// Sent by a control to the form when a screen reader asks it for its object.
constexpr UINT objectAsked = WM_APP + 1;

// A text's width and its font's ascent, as the label draws it in `font`.
ui::TextExtent extentIn(HWND label, HFONT font, const std::wstring &text)
{
    WindowDc dc(label);
    Selection measured(dc.get(), font);
    SIZE size{};
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    return {static_cast<double>(size.cx), static_cast<double>(metrics.tmAscent)};
}

// Puts a text on the clipboard, as Unicode text.
void copyToClipboard(HWND owner, const std::wstring &text)
{
    if (!OpenClipboard(owner)) {
        return;
    }
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (void *into = memory.get() != nullptr ? GlobalLock(memory.get()) : nullptr) {
        std::memcpy(into, text.c_str(), bytes);
        GlobalUnlock(memory.get());
        // The clipboard owns the memory once it has taken it.
        if (SetClipboardData(CF_UNICODETEXT, memory.get()) != nullptr) {
            memory.release();
        }
    }
    CloseClipboard();
}

// The user's regional decimal separator, where the form finds it usable.
std::string decimalSeparator()
{
    wchar_t separator[8] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) <= 1) {
        return ui::usableDecimalSeparator({});
    }
    return ui::usableDecimalSeparator(narrow(separator));
}

// The message box's style for the form's failure dialog: one button and its icon.
UINT messageStyle(const ui::MessageDialog &dialog)
{
    switch (dialog.icon) {
    case ui::MessageIcon::warning:
        return MB_OK | MB_ICONWARNING;
    }
    return MB_OK;
}

// The form breaks its messages where their sentences end, each line short
// enough to be shown whole; a message box whose text is narrower than its
// longest line (Wine's keeps the width of its template) would wrap a sentence
// and leave its end alone. The text is made as wide as that line, its height
// that of its lines, and the box and its buttons follow.
void fitLines(HWND box)
{
    HWND text = GetDlgItem(box, 0xFFFF);
    if (text == nullptr) {
        return;
    }
    std::wstring shown(static_cast<std::size_t>(GetWindowTextLengthW(text)) + 1, L'\0');
    shown.resize(
        static_cast<std::size_t>(GetWindowTextW(text, shown.data(), static_cast<int>(shown.size()))));
    HDC dc = GetDC(text);
    const HGDIOBJ before = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(text, WM_GETFONT, 0, 0)));
    RECT whole{};
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &whole,
              DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, before);
    ReleaseDC(text, dc);
    RECT place{};
    GetWindowRect(text, &place);
    MapWindowPoints(HWND_DESKTOP, box, reinterpret_cast<POINT *>(&place), 2);
    const int grow = (whole.right - whole.left) - (place.right - place.left);
    const MONITORINFO screen = [&] {
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &info);
        return info;
    }();
    RECT frame{};
    GetWindowRect(box, &frame);
    if (grow <= 0 || (frame.right - frame.left) + grow > screen.rcWork.right - screen.rcWork.left) {
        return;
    }
    const int rise = std::min(0L, (whole.bottom - whole.top) - (place.bottom - place.top));
    SetWindowPos(text, nullptr, 0, 0, whole.right - whole.left, place.bottom - place.top + rise,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t kind[8] = {};
        GetClassNameW(child, kind, 8);
        if (std::wcscmp(kind, L"Button") != 0) {
            continue;
        }
        RECT button{};
        GetWindowRect(child, &button);
        MapWindowPoints(HWND_DESKTOP, box, reinterpret_cast<POINT *>(&button), 2);
        SetWindowPos(child, nullptr, button.left + grow / 2, button.top + rise, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetWindowPos(box, nullptr, frame.left - grow / 2, frame.top, frame.right - frame.left + grow,
                 frame.bottom - frame.top + rise, SWP_NOZORDER | SWP_NOACTIVATE);
}

// While a failure dialog opens, its box is caught as it is made, and once its
// own WM_INITDIALOG has laid it out, its button is worded as the form says
// (MB_OK alone words it in the system's language, "ОК" in Russian) and its
// text fitted to its lines. Not earlier: Wine 10 activates the box while it is
// still laying it out, and places its buttons after that. Made for the one
// dialog and gone with it, so that no hook outlives it.
class DialogWording {
public:
    DialogWording() : m_outer(std::exchange(s_opening, this))
    {
        m_hook.reset(SetWindowsHookExW(WH_CBT, catchBox, nullptr, GetCurrentThreadId()));
    }
    DialogWording(const DialogWording &) = delete;
    DialogWording &operator=(const DialogWording &) = delete;
    ~DialogWording() { s_opening = m_outer; }

private:
    static constexpr UINT_PTR fitSubclass = 1;

    static LRESULT CALLBACK catchBox(int code, WPARAM wParam, LPARAM lParam)
    {
        DialogWording *opening = s_opening;
        const LRESULT next =
            CallNextHookEx(opening != nullptr ? opening->m_hook.get() : nullptr, code, wParam, lParam);
        if (code == HCBT_CREATEWND && opening != nullptr) {
            auto window = reinterpret_cast<HWND>(wParam);
            wchar_t className[8] = {};
            GetClassNameW(window, className, 8);
            if (std::wcscmp(className, L"#32770") == 0) {
                SetWindowSubclass(window, fitAfterLayout, fitSubclass, 0);
                opening->m_hook.reset();
            }
        }
        return next;
    }

    static LRESULT CALLBACK fitAfterLayout(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR)
    {
        if (message == WM_INITDIALOG) {
            const LRESULT result = DefSubclassProc(box, message, wParam, lParam);
            SetDlgItemTextW(box, IDOK, widen(ui::failureDialog.button).c_str());
            fitLines(box);
            RemoveWindowSubclass(box, fitAfterLayout, fitSubclass);
            return result;
        }
        if (message == WM_NCDESTROY) {
            RemoveWindowSubclass(box, fitAfterLayout, fitSubclass);
        }
        return DefSubclassProc(box, message, wParam, lParam);
    }

    // The hook's procedure reaches its owner only through this: the one
    // whose dialog is opening.
    static inline DialogWording *s_opening = nullptr;
    DialogWording *m_outer;
    Hook m_hook;
};

// The failure dialog over `owner`, showing `message`, until it is closed.
void showFailureDialog(HWND owner, const std::string &message)
{
    const DialogWording wording;
    MessageBoxW(owner, widen(message).c_str(), widen(ui::failureDialog.title).c_str(),
                messageStyle(ui::failureDialog));
}

} // namespace

Form1 *Form1::create(HINSTANCE instance)
{
    static bool registered = registerFormClasses(instance, windowProc, formClass);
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

    // Created in the form's reading order, which puts the z-order, which
    // screen readers walk, in it; the dialog manager tabs in it, and it keeps
    // the tab order.
    // Each control is made at its place at the window's dpi, in its font, set
    // without a redraw since nothing is shown yet: nothing is laid out twice.
    const UINT dpi = dpiOf(form->m_window);
    form->m_dpi = dpi;
    form->showIcons();
    form->m_fonts = fontsFor(dpi);
    for (const ui::Control c : ui::readingOrder) {
        const std::size_t i = ui::indexOf(c);
        const ui::ControlDescription &spec = ui::controls[i];
        form->m_controls[i] = makeControl(spec, form->m_window, instance, dpi,
                                          fontOf(form->m_fonts, spec.points), controlId(spec.id));
        serveObject(form->m_controls[i], c, form->m_window, objectAsked);
    }
    form->drawPicture();
    form->sizeFrame();
    form->m_lastFocus = form->control(ui::focusOrder.front());
    form->m_notes.attach(form->m_window);
    return form;
}

std::vector<Form1::Font> Form1::fontsFor(UINT dpi)
{
    std::vector<Font> fonts;
    for (const ui::ControlDescription &spec : ui::controls) {
        if (spec.points > 0 && fontOf(fonts, spec.points) == nullptr) {
            fonts.push_back({spec.points, GdiHandle<HFONT>(captionFont(spec.points, dpi))});
        }
    }
    return fonts;
}

HFONT Form1::fontOf(const std::vector<Font> &fonts, double points)
{
    for (const Font &font : fonts) {
        if (font.points == points) {
            return font.handle.get();
        }
    }
    return nullptr;
}

void Form1::drawPicture()
{
    // Stretched as it is painted, to the size Image1 has then.
    showPicture(control(ui::Control::Image1), &m_chart);
}

void Form1::sizeFrame(const POINT *at)
{
    // The frame the window has now: on a dpi change, Windows has given it
    // the new dpi's before it tells the window.
    const ui::PixelRect client = ui::twipsToPixels(ui::clientArea, m_dpi);
    const RECT frame = frameFor(RECT{0, 0, client.width, client.height}, dpiOf(m_window));
    SetWindowPos(m_window, nullptr, at != nullptr ? at->x : 0, at != nullptr ? at->y : 0,
                 frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | (at != nullptr ? 0 : SWP_NOMOVE));
}

void Form1::layout(UINT dpi, const POINT *at)
{
    m_dpi = dpi;
    // The new fonts are in the controls before the old ones are freed.
    std::vector<Font> fonts = fontsFor(dpi);
    for (std::size_t i = 0; i < ui::controls.size(); ++i) {
        const ui::ControlDescription &spec = ui::controls[i];
        const ui::PixelRect r = ui::twipsToPixels(spec.rect, dpi);
        SetWindowPos(m_controls[i], nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
        if (spec.points > 0) {
            SendMessageW(m_controls[i], WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(fonts, spec.points)),
                         TRUE);
        }
    }
    m_fonts = std::move(fonts);
    // A long result is fitted anew in the fonts of this dpi.
    for (const ui::Control result : ui::resultLabels) {
        showResult(result, windowText(control(result)));
    }
    drawPicture();
    showIcons();
    sizeFrame(at);
}

void Form1::showIcons()
{
    Icon bigIcon(loadIconAt(m_instance, iconResource, false, m_dpi));
    Icon smallIcon(loadIconAt(m_instance, iconResource, true, m_dpi));
    SendMessageW(m_window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon.get()));
    SendMessageW(m_window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon.get()));
    // The old ones go once the window has let go of them.
    m_bigIcon = std::move(bigIcon);
    m_smallIcon = std::move(smallIcon);
}

void Form1::show()
{
    ShowWindow(m_window, SW_SHOWNORMAL);
    UpdateWindow(m_window);
    SetFocus(m_lastFocus);
}

void Form1::clicked(ui::Control button)
{
    switch (button) {
    case ui::calculateButton: {
        const std::string iam = narrow(windowText(control(ui::iamBox)));
        const std::string ua0 = narrow(windowText(control(ui::ua0Box)));
        const std::string uamin = narrow(windowText(control(ui::uaminBox)));
        carryOut(m_form.Command1_Click({iam, ua0, uamin}));
        break;
    }
    case ui::exitButton:
        carryOut(m_form.Command2_Click());
        break;
    default:
        break;
    }
}

void Form1::showResult(ui::Control result, const std::wstring &text)
{
    HWND label = control(result);
    const ui::ControlDescription &spec = ui::describe(result);
    HFONT own = fontOf(m_fonts, spec.points);
    const ui::ResultFit resting = ui::restingFit(result, m_dpi);
    // Each smaller size is made once while it is measured; the one taken is kept.
    std::vector<std::pair<int, GdiHandle<HFONT>>> tried;
    std::wstring smallerFace;
    const ui::ResultFit fit = ui::fitResult(result, m_dpi, [&](int pixels) {
        if (pixels == resting.pixels) {
            return extentIn(label, own, text);
        }
        if (smallerFace.empty()) {
            smallerFace = smallerResultFace(m_dpi);
        }
        tried.emplace_back(pixels, GdiHandle<HFONT>(fontOfFace(smallerFace, pixels)));
        return extentIn(label, tried.back().second.get(), text);
    });
    HFONT font = own;
    for (auto &[pixels, handle] : tried) {
        if (pixels == fit.pixels && fit.pixels != resting.pixels) {
            font = handle.get();
            auto kept = std::find_if(m_resultFonts.begin(), m_resultFonts.end(),
                                     [&](const ResultFont &f) { return f.label == result; });
            // Set in the label before the font it had is freed.
            SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            if (kept == m_resultFonts.end()) {
                m_resultFonts.push_back({result, std::move(handle)});
            } else {
                kept->handle = std::move(handle);
            }
            break;
        }
    }
    if (font == own) {
        SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(own), FALSE);
        std::erase_if(m_resultFonts, [&](const ResultFont &f) { return f.label == result; });
    }
    // The text stands lower by the offset: the label's top moves down by it.
    SetWindowPos(label, nullptr, fit.rect.left, fit.rect.top + fit.textOffset, fit.rect.width,
                 fit.rect.height - fit.textOffset, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTextW(label, text.c_str());
    InvalidateRect(label, nullptr, TRUE);
}

bool Form1::offerCopy(POINT at)
{
    for (const ui::Control result : ui::resultLabels) {
        HWND label = control(result);
        RECT place;
        GetWindowRect(label, &place);
        if (!PtInRect(&place, at)) {
            continue;
        }
        const std::wstring text = windowText(label);
        if (text.empty()) {
            return true;
        }
        const Menu owned(CreatePopupMenu());
        HMENU menu = owned.get();
        constexpr UINT copyCommand = 1;
        AppendMenuW(menu, MF_STRING, copyCommand, widen(ui::copyItem).c_str());
        const UINT chosen = static_cast<UINT>(TrackPopupMenu(
            menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, m_window, nullptr));
        if (chosen == copyCommand) {
            copyToClipboard(m_window, text);
        }
        return true;
    }
    return false;
}

void Form1::openCopyMenu()
{
    const std::string raa = narrow(windowText(control(ui::raaLabel)));
    const std::string pout = narrow(windowText(control(ui::poutLabel)));
    const std::string pa = narrow(windowText(control(ui::paLabel)));
    const std::vector<ui::CopyMenuItem> items = ui::keyboardCopyMenu({raa, pout, pa});
    const Menu owned(CreatePopupMenu());
    HMENU menu = owned.get();
    for (std::size_t i = 0; i < items.size(); ++i) {
        AppendMenuW(menu, MF_STRING | (items[i].enabled ? 0 : MF_GRAYED), i + 1,
                    widen(items[i].words).c_str());
    }
    // Where Windows opens a keyboard's menu: at the focused control.
    HWND focus = GetFocus();
    RECT place{};
    GetWindowRect(focus != nullptr && IsChild(m_window, focus) ? focus : m_window, &place);
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN,
                                                         place.left, place.bottom, 0, m_window, nullptr));
    if (chosen >= 1 && chosen <= items.size()) {
        copyToClipboard(m_window, widen(items[chosen - 1].copied));
    }
}

void Form1::carryOut(const ui::Response &response)
{
    for (const ui::Caption &caption : response.captions) {
        showResult(caption.label, widen(caption.text));
    }
    if (response.message.empty() && !response.announcement.empty()) {
        m_notes.announce(response.announcement);
    } else {
        // The message is read alone: what was said before is taken back.
        m_notes.takeBack();
    }
    if (!response.message.empty()) {
        showFailureDialog(m_window, response.message);
    }
    if (response.focus) {
        HWND focus = control(*response.focus);
        SetFocus(focus);
        if (response.selectFocused) {
            SendMessageW(focus, EM_SETSEL, 0, -1);
        }
        m_lastFocus = focus;
    }
    if (!response.message.empty() && !response.announcement.empty()) {
        // The results the calculation did set, once the message is closed.
        m_notes.announce(response.announcement);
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
    // No exception may cross into the system's code that called us. Nothing
    // here throws but a failed allocation, and then the event is dropped.
    try {
        return form->handle(message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}

LRESULT Form1::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // Enter and Esc in a box arrive as IDOK and IDCANCEL, which are no
        // control's: neither button is the default or the cancel button.
        if (HIWORD(wParam) == BN_CLICKED) {
            if (const auto from = controlOfId(LOWORD(wParam))) {
                clicked(*from);
            }
        }
        return 0;
    case DM_GETDEFID: {
        // Asked on Enter: the button Enter presses where the focus is, as the
        // form says; elsewhere there is no default. Space on a button is the
        // button's own.
        HWND focus = GetFocus();
        const auto focused =
            focus != nullptr && IsChild(m_window, focus) ? controlOfId(GetDlgCtrlID(focus)) : std::nullopt;
        if (const auto pressed = focused ? ui::pressedBy(*focused, ui::Key::enter) : std::nullopt) {
            return MAKELRESULT(controlId(*pressed), DC_HASDEFID);
        }
        return 0;
    }
    case WM_CTLCOLORSTATIC:
        return captionColours(reinterpret_cast<HDC>(wParam));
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
    case getDpiScaledSizeMessage: { // the window's size at the new dpi, frame and all
        const ui::PixelRect client = ui::twipsToPixels(ui::clientArea, static_cast<UINT>(wParam));
        const RECT frame = frameFor(RECT{0, 0, client.width, client.height}, static_cast<UINT>(wParam));
        auto *size = reinterpret_cast<SIZE *>(lParam);
        size->cx = frame.right - frame.left;
        size->cy = frame.bottom - frame.top;
        return TRUE;
    }
    case dpiChangedMessage: { // the window moved to a screen of another dpi
        // Where Windows suggests, in one move, at exactly the client area's
        // size: a suggestion scaled from the old frame can be a few pixels off.
        const auto *suggested = reinterpret_cast<const RECT *>(lParam);
        const POINT at{suggested->left, suggested->top};
        layout(HIWORD(wParam), &at);
        return 0;
    }
    case WM_CONTEXTMENU:
        // A right click on a result label reaches the form: the label lets
        // the mouse through. The keyboard's request (-1, -1) names no place,
        // and opens the copy menu, as the menu key does.
        if (lParam == -1) {
            openCopyMenu();
            return 0;
        }
        if (offerCopy(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
            return 0;
        }
        return DefWindowProcW(m_window, message, wParam, lParam);
    case WM_GETOBJECT:
        m_notes.annotate();
        return DefWindowProcW(m_window, message, wParam, lParam);
    case objectAsked:
        m_notes.annotate();
        return 0;
    case WM_DESTROY:
        m_notes.detach();
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

} // namespace velmora::win32
