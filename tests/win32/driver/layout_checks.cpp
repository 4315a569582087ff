#include "checks.h"

#include "report.h"

#include "tests/expected_layout.h"

#include <cstdlib>

namespace velmora::driver {

using ui::ControlDescription;
using ui::ControlKind;

bool expectedAt(int dpi)
{
    return dpi == 96 || dpi == 120;
}

ui::PixelRect expectedPlace(std::string_view name, int dpi)
{
    for (const expected::Place &p : expected::places) {
        if (p.name == name && expectedAt(dpi)) {
            const expected::Rect r = dpi == 96 ? p.at96 : p.at120;
            return {r.left, r.top, r.width, r.height};
        }
    }
    std::fprintf(stderr, "driver: no expected place for %.*s at %d dpi\n", static_cast<int>(name.size()),
                 name.data(), dpi);
    std::exit(2);
}

void checkWindow(const Copy &copy, const Options &options)
{
    HWND form = copy.window();
    check(className(form) == L"VelmoraForm1" && textOr(form) == widen(ui::formTitle),
          "the window is of class VelmoraForm1, titled " + inQuotes(widen(ui::formTitle)));
    const LONG style = GetWindowLongW(form, GWL_STYLE);
    check((style & WS_THICKFRAME) && (style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU),
          format("the window has a caption, a system menu and a resizable frame (style %08lx)", style));

    RECT client{};
    GetClientRect(form, &client);
    const expected::Rect area = options.dpi == 120 ? expected::client120 : expected::client96;
    const int width = area.width;
    const int height = area.height;
    check(client.right == width && client.bottom == height,
          format("client area %ldx%ld, expected %dx%d", client.right, client.bottom, width, height));

    using GetDpiForWindowFn = UINT(WINAPI *)(HWND);
    const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow != nullptr) {
        const UINT windowDpi = getDpiForWindow(form);
        check(
            windowDpi == static_cast<UINT>(options.dpi),
            format(
                "the window knows the dpi: GetDpiForWindow says %u, expected %d (dpi-aware by its manifest)",
                windowDpi, options.dpi));
    }
}

void checkControls(const Copy &copy, const Options &options)
{
    for (std::size_t i = 0; i < ui::controls.size(); ++i) {
        const ControlDescription &c = ui::controls[i];
        const std::string name(c.name);
        HWND w = copy.control(c.id);
        if (!check(w != nullptr, name + format(" is the child with ID %d", 100 + int(i)))) {
            continue;
        }
        const LONG style = GetWindowLongW(w, GWL_STYLE);
        const LONG exStyle = GetWindowLongW(w, GWL_EXSTYLE);
        std::wstring expectedClass;
        std::string wrong;
        switch (c.kind) {
        case ControlKind::commandButton:
            expectedClass = L"Button";
            if ((style & BS_TYPEMASK) != BS_PUSHBUTTON) {
                wrong += format(" button type %lu, not BS_PUSHBUTTON;", style & BS_TYPEMASK);
            }
            break;
        case ControlKind::textBox: {
            expectedClass = L"Edit";
            if (!(exStyle & WS_EX_CLIENTEDGE)) {
                wrong += " no WS_EX_CLIENTEDGE;";
            }
            if (!(style & ES_AUTOHSCROLL) || (style & ES_MULTILINE)) {
                wrong += " not a single line with ES_AUTOHSCROLL;";
            }
            DWORD_PTR limit = 0;
            SendMessageTimeoutW(w, EM_GETLIMITTEXT, 0, 0, SMTO_ABORTIFHUNG, 5000, &limit);
            if (limit != 0x7FFFFFFE) {
                wrong += format(" text limit %lu, not 0x7FFFFFFE;", static_cast<unsigned long>(limit));
            }
            break;
        }
        case ControlKind::label:
            expectedClass = L"Static";
            // Never wrapped: what does not fit is cut off, as on Linux.
            if ((style & SS_TYPEMASK) != SS_LEFTNOWORDWRAP || !(style & SS_NOPREFIX)) {
                wrong += format(" style %08lx, not SS_LEFTNOWORDWRAP | SS_NOPREFIX;", style);
            }
            break;
        case ControlKind::picture: {
            expectedClass = L"VelmoraPicture";
            if (style & WS_TABSTOP) {
                wrong += " has WS_TABSTOP;";
            }
            RECT r{};
            GetWindowRect(w, &r);
            DWORD_PTR hit = 0;
            SendMessageTimeoutW(w, WM_NCHITTEST, 0,
                                MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2), SMTO_ABORTIFHUNG,
                                5000, &hit);
            if (static_cast<LRESULT>(hit) != HTTRANSPARENT) {
                wrong += format(" hit test answers %ld, not HTTRANSPARENT;", static_cast<long>(hit));
            }
            break;
        }
        }
        const std::wstring cls = className(w);
        if (cls != expectedClass) {
            wrong += " class " + inQuotes(cls) + ", not " + inQuotes(expectedClass) + ";";
        }
        const std::wstring text = textOr(w);
        const std::wstring caption = c.kind == ControlKind::picture ? std::wstring() : widen(c.caption);
        if (c.kind != ControlKind::picture && text != caption) {
            wrong += " text " + inQuotes(text) + ", not " + inQuotes(caption) + ";";
        }
        const ui::PixelRect expected = expectedPlace(c.name, options.dpi);
        const ui::PixelRect place = placeOf(w);
        if (!(place == expected)) {
            wrong += " at " + rectText(place) + ", not " + rectText(expected) + ";";
        }
        if (GetParent(w) != copy.window() || !IsWindowVisible(w)) {
            wrong += " not a visible child of the window;";
        }
        check(wrong.empty(), name + ": " + narrow(expectedClass) + " " + inQuotes(caption) + " at " +
                                 rectText(expected) + (wrong.empty() ? "" : " --" + wrong));
    }

    // The z-order: what screen readers and the dialog manager walk. Each
    // caption comes just before the control it names.
    const std::string expected = "Label1 Text1 Label2 Text2 Label3 Text3 Command1 Label4 Label5 Label6 Label7 "
                                 "Command2 Label8 Label9 Label10 Label11 Image1";
    std::string found;
    for (HWND w = GetWindow(copy.window(), GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(w);
        const std::string name = id >= 100 && id < 100 + int(ui::controls.size())
                                     ? std::string(ui::controls[std::size_t(id - 100)].name)
                                     : format("#%d", id);
        if (!found.empty()) {
            found += ' ';
        }
        found += name;
    }
    check(found == expected, "children in tab-position order, each caption before its box: " + found +
                                 (found == expected ? "" : " -- expected " + expected));
}

} // namespace velmora::driver
