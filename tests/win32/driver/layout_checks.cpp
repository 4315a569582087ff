/*
 * Compares the program's window, as seen from outside its process, with the sizes and places in
 * tests/expected_layout.h. checkWindow and checkControls read a copy that the caller has started,
 * while checkDpiChange starts one of its own, because it moves and resizes the window. Sizes are
 * compared as text, so the report prints exactly what was compared. Expected places for every
 * control are looked up for 96 and 120 dpi alone; client sizes are also known for 144 and 192.
 * Messages that carry a pointer go through a buffer allocated in the program's own memory.
 */
#include "checks.h"

#include "report.h"

#include "tests/expected_layout.h"
#include "ui/win32/api.h"

#include <cstdlib>
#include <optional>

namespace velmora::driver {

using ui::ControlDescription;
using ui::ControlKind;

namespace {

// The client area's expected size at the dpis the tests run at.
std::optional<expected::Rect> expectedClient(int dpi)
{
    // An unlisted dpi gives no size instead of a guess: checkWindow turns that into a failed
    // check, checkDpiChange into an early return.
    switch (dpi) {
    case 96:
        return expected::client96;
    case 120:
        return expected::client120;
    case 144:
        return expected::client144;
    case 192:
        return expected::client192;
    default:
        return std::nullopt;
    }
}

// The window's client size, as "742x556".
std::string clientText(HWND window)
{
    // A client rectangle starts at 0, 0, so its right and bottom are already the width and height.
    RECT client{};
    GetClientRect(window, &client);
    return format("%ldx%ld", client.right, client.bottom);
}

// Must keep the format of clientText, since the checks compare the two strings for equality.
std::string sizeText(const expected::Rect &r)
{
    return format("%dx%d", r.width, r.height);
}

using AdjustForDpiFn = BOOL(WINAPI *)(LPRECT, DWORD, BOOL, DWORD, UINT);

// The frame around `client` for the window's styles at `dpi`, as the system computes it.
SIZE frameAround(HWND window, const expected::Rect &client, UINT dpi)
{
    // Looked up at run time because older systems do not export it, and linking to it directly
    // would keep the driver from starting there.
    const auto adjust = reinterpret_cast<AdjustForDpiFn>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    RECT r{0, 0, client.width, client.height};
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
    // The fallback knows nothing of `dpi` and gives the frame for the system's own metrics. FALSE
    // says the window has no menu bar, whose height would otherwise be added.
    if (adjust == nullptr || !adjust(&r, style, FALSE, exStyle, dpi)) {
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
    }
    // Adjusting moves left and top below zero, so right and bottom alone would miss the left and
    // top borders.
    return {r.right - r.left, r.bottom - r.top};
}

// A few bytes in the other process, for messages that carry a pointer: the
// system does not copy these across processes.
class RemoteBytes {
public:
    // The process handle must allow memory operations, reads and writes in the other process. If
    // the allocation fails the address stays null, and write and read then answer false, so
    // callers need no separate test.
    RemoteBytes(HANDLE process, SIZE_T size)
        : m_process(process),
          m_address(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE))
    {
    }
    // A copy would hold the same address and free it a second time.
    RemoteBytes(const RemoteBytes &) = delete;
    RemoteBytes &operator=(const RemoteBytes &) = delete;
    ~RemoteBytes()
    {
        if (m_address != nullptr) {
            // MEM_RELEASE requires a size of 0 and frees the whole allocation.
            VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
        }
    }
    // Meaningful only inside the other process: pass it in a message, never dereference it here.
    LPARAM address() const { return reinterpret_cast<LPARAM>(m_address); }
    // `value` is copied byte for byte, so T must be a plain structure without pointers of this
    // process, and no larger than the size given to the constructor.
    template <class T> bool write(const T &value)
    {
        return m_address != nullptr &&
               WriteProcessMemory(m_process, m_address, &value, sizeof value, nullptr);
    }
    template <class T> bool read(T &value) const
    {
        return m_address != nullptr && ReadProcessMemory(m_process, m_address, &value, sizeof value, nullptr);
    }

private:
    // Borrowed, not closed here: the handle must stay open until the destructor has freed the
    // memory.
    HANDLE m_process;
    void *m_address;
};

} // namespace

// The dpis for which expectedPlace has an answer. It is narrower than expectedClient, which also
// knows 144 and 192.
bool expectedAt(int dpi)
{
    return dpi == 96 || dpi == 120;
}

// Ends the whole driver with exit code 2 when the name is unknown or expectedAt refuses the dpi,
// so a caller that wants to go on must ask expectedAt first.
ui::PixelRect expectedPlace(std::string_view name, int dpi)
{
    for (const expected::Place &p : expected::places) {
        if (p.name == name && expectedAt(dpi)) {
            const expected::Rect r = dpi == 96 ? p.at96 : p.at120;
            return {r.left, r.top, r.width, r.height};
        }
    }
    // A string_view need not end in a zero, hence the explicit length.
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
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so a plain non-zero test would
    // accept a window that has just a border.
    check((style & WS_THICKFRAME) && (style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU),
          format("the window has a caption, a system menu and a resizable frame (style %08lx)", style));
    // A full repaint of the form leaves its children out: nothing erased under the chart first.
    check(style & WS_CLIPCHILDREN, format("the window clips its children (style %08lx)", style));

    const std::optional<expected::Rect> area = expectedClient(options.dpi);
    if (area) {
        check(clientText(form) == sizeText(*area),
              "client area " + clientText(form) + ", expected " + sizeText(*area));
    } else {
        check(false, format("no client area is expected at %d dpi", options.dpi));
    }

    using GetDpiForWindowFn = UINT(WINAPI *)(HWND);
    // Systems before Windows 10 lack this function; there the check is left out, not failed.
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
        // A control's ID is its position in ui::controls plus 100, so the first has 100 and
        // reordering the array changes the IDs. Without the window the remaining tests have
        // nothing to read, so the loop moves on.
        if (!check(w != nullptr, name + format(" is the child with ID %d", 100 + int(i)))) {
            continue;
        }
        const LONG style = GetWindowLongW(w, GWL_STYLE);
        const LONG exStyle = GetWindowLongW(w, GWL_EXSTYLE);
        std::wstring expectedClass;
        // Collects every mismatch of this control, so that one check reports them all; empty means
        // it passed.
        std::string wrong;
        switch (c.kind) {
        case ControlKind::commandButton:
            expectedClass = L"Button";
            // The button types are numbers within a mask, not separate flags, and BS_PUSHBUTTON is
            // 0, so it can only be found by comparing the masked value.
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
            // If the window does not answer in time, `limit` stays 0 and is reported as a
            // mismatch.
            SendMessageTimeoutW(w, EM_GETLIMITTEXT, 0, 0, SMTO_ABORTIFHUNG, waitTimeoutMs, &limit);
            if (limit != velmora::win32::largestTextLimit) {
                wrong +=
                    format(" text limit %lu, not the most, 0x7FFFFFFE;", static_cast<unsigned long>(limit));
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
            // The centre is given in screen coordinates, as WM_NCHITTEST expects. HTTRANSPARENT
            // passes the mouse on to the window beneath; no answer leaves `hit` at 0, which fails
            // too.
            SendMessageTimeoutW(w, WM_NCHITTEST, 0,
                                MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2), SMTO_ABORTIFHUNG,
                                5000, &hit);
            // HTTRANSPARENT is -1, so the unsigned result has to be made signed before the
            // comparison.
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
        // A picture's text is not compared; the empty caption only serves the report line below.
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

    // The live region that says the results (ID 99), where the system has
    // live regions: an empty static without size, which takes no focus.
    // The order of the children, which screen readers walk, is checked
    // through MSAA against tests/expected_form.h (form_checks.cpp).
    HWND live = GetDlgItem(copy.window(), 99);
    const LONG liveStyle = live != nullptr ? GetWindowLongW(live, GWL_STYLE) : 0;
    if (options.liveRegion) {
        // The null test comes first, so that nothing after it runs on a missing window; the
        // message, built in either case, makes the same test itself.
        check(live != nullptr && className(live) == L"Static" && textOr(live).empty() &&
                  IsWindowVisible(live) && !(liveStyle & WS_TABSTOP) &&
                  placeOf(live) == ui::PixelRect{0, 0, 0, 0},
              "the live region is an empty static at {0, 0, 0, 0} that takes no focus: " +
                  (live != nullptr ? narrow(className(live)) + " " + inQuotes(textOr(live)) + " at " +
                                         rectText(placeOf(live)) + format(", style %08lx", liveStyle)
                                   : std::string("none")));
    } else {
        check(live == nullptr, "no live region where the system has none");
    }
}

// A move to a screen of 144 dpi and back, as Windows tells it: the size
// asked for first (WM_GETDPISCALEDSIZE), then the change with a suggested
// rectangle (WM_DPICHANGED), here one scaled from the old frame, a few
// pixels off. The window must land on the client area's exact size at the
// suggested place, its controls laid out anew. Wine moves no window between
// dpis and sends neither message itself, so the driver sends them, with the
// rectangle in the program's memory; the window keeps its real dpi, and
// with it its frame.
void checkDpiChange(const Options &options)
{
    // Both are needed for the way back: the client size for the window, and a place for every
    // control. At 144 or 192 dpi the second is missing and nothing is checked.
    const std::optional<expected::Rect> home = expectedClient(options.dpi);
    if (!home || !expectedAt(options.dpi)) {
        return;
    }
    Copy copy(options.program);
    if (!check(copy.started(), "a copy for the change of dpi starts")) {
        return;
    }
    HWND form = copy.window();
    // Room for a RECT also holds the SIZE of the first message, so one buffer serves both.
    RemoteBytes bytes(copy.process(), sizeof(RECT));

    const SIZE frame144 = frameAround(form, expected::client144, 144);
    // 1x1 can't be mistaken for a real answer: if the window leaves the buffer alone, this is what
    // is read back and the check fails.
    SIZE answer{1, 1};
    DWORD_PTR result = 0;
    // The order matters: the send returns once the window has handled the message, and only then
    // does the buffer hold its answer. A failed step skips those after it.
    const bool asked = bytes.write(answer) &&
                       SendMessageTimeoutW(form, velmora::win32::getDpiScaledSizeMessage, 144,
                                           bytes.address(), SMTO_ABORTIFHUNG, waitTimeoutMs, &result) &&
                       bytes.read(answer);
    check(asked && result != 0 && answer.cx == frame144.cx && answer.cy == frame144.cy,
          format("asked its size at 144 dpi, the window answers %s %ldx%ld, the frame at 144 dpi around "
                 "1113x834 being %ldx%ld",
                 result != 0 ? "TRUE" : "FALSE", answer.cx, answer.cy, frame144.cx, frame144.cy));

    // The suggestion: the frame's size scaled, its corner moved by 10 px.
    const auto change = [&](int from, int to) {
        RECT now{};
        GetWindowRect(form, &now);
        // Scales the whole frame, borders included: going from 96 to 144, a width of 600 becomes
        // 900. The borders do not really grow this way here, so a window that merely took this
        // size would miss the exact client area.
        const RECT suggested{now.left + 10, now.top + 10,
                             now.left + 10 + MulDiv(now.right - now.left, to, from),
                             now.top + 10 + MulDiv(now.bottom - now.top, to, from)};
        DWORD_PTR ignored = 0;
        // The low and high words carry the horizontal and vertical dpi, which Windows keeps equal.
        const bool sent = bytes.write(suggested) &&
                          SendMessageTimeoutW(form, velmora::win32::dpiChangedMessage, MAKEWPARAM(to, to),
                                              bytes.address(), SMTO_ABORTIFHUNG, waitTimeoutMs, &ignored);
        RECT after{};
        GetWindowRect(form, &after);
        // Only the corner is compared with the suggestion; the size is judged by the callers
        // through the client area.
        return std::pair{sent, after.left == suggested.left && after.top == suggested.top};
    };

    const auto [sentThere, placedThere] = change(options.dpi, 144);
    std::string wrong;
    // This table names just some of the controls; the rest are not compared at 144 dpi.
    for (const expected::PlaceAt &p : expected::placesAt144) {
        const ui::PixelRect expectedRect{p.rect.left, p.rect.top, p.rect.width, p.rect.height};
        const ui::PixelRect place = placeOf(copy.control(controlNamed(p.name)));
        if (!(place == expectedRect)) {
            wrong += format(" %.*s at ", static_cast<int>(p.name.size()), p.name.data()) + rectText(place) +
                     ", not " + rectText(expectedRect) + ";";
        }
    }
    check(sentThere && placedThere && clientText(form) == sizeText(expected::client144) && wrong.empty(),
          "told of 144 dpi, the window has a client area of " + clientText(form) + " (expected " +
              sizeText(expected::client144) + ")" +
              (placedThere ? ", at the suggested place" : ", NOT at the suggested place") +
              (wrong.empty() ? ", Text1, Command2 and Image1 in their places there" : " --" + wrong));

    // Starts from where the first change left the window, so the suggested corner is now 20 px
    // from the original one on both axes.
    const auto [sentBack, placedBack] = change(144, options.dpi);
    wrong.clear();
    for (const ControlDescription &c : ui::controls) {
        // Here every control is compared. The test of expectedAt at the top keeps expectedPlace
        // from ending the driver over the dpi.
        const ui::PixelRect place = placeOf(copy.control(c.id));
        if (!(place == expectedPlace(c.name, options.dpi))) {
            wrong += std::string(" ").append(c.name).append(" at ").append(rectText(place)).append(";");
        }
    }
    check(sentBack && placedBack && clientText(form) == sizeText(*home) && wrong.empty(),
          format("told of %d dpi again, ", options.dpi) + "the window has a client area of " +
              clientText(form) + " (expected " + sizeText(*home) + ")" +
              (placedBack ? ", at the suggested place" : ", NOT at the suggested place") +
              (wrong.empty() ? ", every control in its place" : " --" + wrong));
}

} // namespace velmora::driver
