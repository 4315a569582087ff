#include "checks.h"

#include "report.h"

#include "peer.h"

#include "tests/expected_form.h"
#include "tests/expected_layout.h"

#include <algorithm>
#include <cwchar>
#include <optional>
#include <vector>

namespace velmora::driver {

using ui::ControlDescription;

namespace {

// Results up to 13 characters, worked out with the stage's formulas.
struct LongRow {
    // Typed into iamBox, ua0Box and uaminBox as they stand.
    const wchar_t *iam, *ua0, *uamin;
    // Expected in raaLabel, poutLabel and paLabel after localized() has adapted them to the run.
    // The longest, -1.011238E+11, has the full 13 characters.
    const wchar_t *raa, *pout, *pa;
};
const LongRow longRows[] = {
    {L"120000", L"1000000", L"30", L"33332.3", L"5.099847E+07", L"1.213521E+07"},
    {L"-1e7", L"1e8", L"3", L"-40000", L"-4.25E+11", L"-1.011238E+11"},
};

// Same order as the expected vectors below, raa, pout, pa: the checks pair expected[i] with
// resultLabels[i].
constexpr ui::Control resultLabels[] = {ui::raaLabel, ui::poutLabel, ui::paLabel};

// False covers both a box that would not take its text, in which case nothing is clicked, and
// results that did not all match before waitFor's default timeout. The three are compared as one
// vector, so a half-updated form does not count.
bool calculate(const Copy &copy, const wchar_t *iam, const wchar_t *ua0, const wchar_t *uamin,
               const std::vector<std::wstring> &expected)
{
    const bool typed = copy.typeInto(ui::iamBox, iam) && copy.typeInto(ui::ua0Box, ua0) &&
                       copy.typeInto(ui::uaminBox, uamin);
    if (typed) {
        clickCentre(copy.control(ui::calculateButton));
    }
    return typed && waitFor([&] { return copy.results() == expected; });
}

// The ink of `text` drawn here in `face` with characters `pixels` high, black
// on white, in a box wide enough for all of it.
Ink inkDrawnHere(const ControlDescription &c, const std::wstring &text, int pixels, int dpi,
                 const std::wstring &face)
{
    LOGFONTW logfont = expectedFont(c, dpi);
    // A negative height asks for the character height, without the internal leading a positive one
    // would include.
    logfont.lfHeight = -pixels;
    std::wcsncpy(logfont.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    const Image drawn = textDrawnHere(logfont, text, {400, 4 * pixels});
    return inkOf(drawn, 0);
}

// The label's client area on the screen.
RECT onScreen(HWND w)
{
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height to add
    // to the origin on the screen.
    RECT client{};
    GetClientRect(w, &client);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    return {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

// The character height at which the label shows `text` whole: the ink on the
// screen, in the label, is that of the whole text drawn here in the run's
// face at some size from the label's own down to 6 pt, or smaller than its
// own in Liberation Sans, which stands in for a bitmap face at sizes it does
// not have; nullopt if at none.
std::optional<int> shownWholeAt(const Copy &copy, const ControlDescription &c, const std::wstring &text,
                                int dpi, std::string &detail)
{
    const Ink shown = inkOf(captureScreen(onScreen(copy.control(c.id))), 0);
    // points * dpi / 72 with both sides times 4, so that quarter points survive the cast to int:
    // 8.25 pt at 96 dpi is 33 * 96 / 288 = 11 px.
    const int own = MulDiv(static_cast<int>(c.points * 4), dpi, 288);
    detail = format("ink %dx%d, %d pixels", shown.width, shown.height, shown.count);
    std::string tried;
    // Runs from large to small, so the largest matching size is the one returned. At 96 dpi the
    // last size tried is 8 px, since 8 * 72 = 576 = 6 * 96.
    for (int pixels = own; pixels * 72 >= 6 * dpi; --pixels) {
        std::vector<std::wstring> faces{captionFace};
        if (pixels < own && captionFace != widen(expected::faceWithoutMsSansSerif)) {
            faces.push_back(widen(expected::faceWithoutMsSansSerif));
        }
        for (const std::wstring &face : faces) {
            const Ink here = inkDrawnHere(c, text, pixels, dpi, face);
            tried += format(" %d px: %dx%d %d;", pixels, here.width, here.height, here.count);
            // Equal boxes mean masks of equal length, which the comparison below relies on. The
            // count test keeps a blank drawing from matching a blank label, both being 0x0.
            if (here.width != shown.width || here.height != shown.height || here.count == 0) {
                continue;
            }
            int differing = 0;
            for (std::size_t i = 0; i < here.mask.size(); ++i) {
                differing += here.mask[i] != shown.mask[i];
            }
            // Up to a tenth of the ink may differ: with 80 dark pixels drawn here, 8 differing
            // ones pass and 9 do not.
            if (differing * 10 <= here.count) {
                detail += format("; drawn here at %d px in ", pixels) + narrow(face) +
                          format(", %d differ", differing);
                return pixels;
            }
        }
    }
    // The sizes tried are told only on failure, where they show how near each one came.
    detail += "; the whole text at no size from its own to 6 pt (drawn here" + tried + ")";
    return std::nullopt;
}

void rightClickAt(POINT p)
{
    SetCursorPos(p.x, p.y);
    waitFor(
        [&] {
            POINT now{};
            return GetCursorPos(&now) && now.x == p.x && now.y == p.y;
        },
        "the pointer where it was moved");
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    SendInput(2, clicks, sizeof(INPUT));
}

BOOL CALLBACK takeShownMenu(HWND w, LPARAM into)
{
    // #32768 is the window class Windows gives popup menus. Returning FALSE ends the enumeration
    // at the first one found.
    if (IsWindowVisible(w) && className(w) == L"#32768") {
        *reinterpret_cast<HWND *>(into) = w;
        return FALSE;
    }
    return TRUE;
}

// The shown popup menu's window, if any.
HWND popupMenu()
{
    HWND found = nullptr;
    // Goes through the top-level windows of the whole desktop, not just those of the program under
    // test.
    EnumWindows(takeShownMenu, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Whether the menu window shows one item, `text`: read from the menu where the
// system lets another process read it, else from the screen, its ink that of
// the text drawn here in the menu font the system states.
bool showsOneItem(HWND menuWindow, const std::wstring &text, std::string &detail)
{
    auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, 0x01E1 /* MN_GETHMENU */, 0, 0));
    wchar_t read[64] = {};
    if (menu != nullptr && GetMenuStringW(menu, 0, read, 64, MF_BYPOSITION) > 0) {
        const int count = GetMenuItemCount(menu);
        detail = format("%d item(s), the first ", count) + inQuotes(read);
        return count == 1 && read == text;
    }
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    RECT place{};
    GetWindowRect(menuWindow, &place);
    // The frame left out: a few pixels of it each side.
    constexpr int frame = 4;
    const Image drawn = textDrawnHere(metrics.lfMenuFont, text, {400, 64});
    const Ink here = inkOf(drawn, 0);
    // A menu is shown before its pixels reach the screen, and may be caught
    // half drawn: read until they are the text's, or the time is up.
    Ink shown;
    int differing = 0;
    bool sameBox = false;
    waitFor(
        [&] {
            shown = inkOf(captureScreen(place), frame);
            differing = 0;
            sameBox = shown.width == here.width && shown.height == here.height;
            if (sameBox) {
                for (std::size_t i = 0; i < here.mask.size(); ++i) {
                    differing += here.mask[i] != shown.mask[i];
                }
            }
            return here.count > 0 && sameBox && differing * 10 <= here.count;
        },
        "the menu's text on the screen");
    detail = format("on the screen ink %dx%d, %d pixels; drawn here %dx%d, %d pixels; ", shown.width,
                    shown.height, shown.count, here.width, here.height, here.count) +
             (sameBox ? format("%d differ", differing) : std::string("not the same size"));
    return here.count > 0 && sameBox && differing * 10 <= here.count;
}

// nullopt stands for a clipboard that another window holds open as well as for one without text,
// so a caller waiting for a copy asks repeatedly.
std::optional<std::wstring> clipboardText()
{
    std::optional<std::wstring> text;
    if (!OpenClipboard(nullptr)) {
        return text;
    }
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *chars = static_cast<const wchar_t *>(GlobalLock(data))) {
            // Copied while locked: the handle belongs to the clipboard, so it is unlocked but not
            // freed, and the pointer is not kept.
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void setClipboardText(const std::wstring &text)
{
    if (!OpenClipboard(nullptr)) {
        return;
    }
    EmptyClipboard();
    // CF_UNICODETEXT ends at a null character, so the terminator is counted too: 11 characters
    // take 12 * 2 = 24 bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    // The clipboard takes movable memory, which has to be locked to get a pointer for writing.
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<wchar_t *>(GlobalLock(memory)));
        GlobalUnlock(memory);
        SetClipboardData(CF_UNICODETEXT, memory);
    }
    CloseClipboard();
}

} // namespace

void checkLongResults(const Copy &copy, const Options &options)
{
    RECT client{};
    GetClientRect(copy.window(), &client);
    for (const LongRow &row : longRows) {
        const std::vector<std::wstring> expected{localized(row.raa, options), localized(row.pout, options),
                                                 localized(row.pa, options)};
        const bool shown = calculate(copy, row.iam, row.ua0, row.uamin, expected);
        check(shown, "Calculate " + inQuotes(row.iam) + " / " + inQuotes(row.ua0) + " / " +
                         inQuotes(row.uamin) + " gives " + narrow(results(expected)) + " (found " +
                         narrow(results(copy.results())) + ")");
        if (!shown) {
            continue;
        }
        for (std::size_t i = 0; i < std::size(resultLabels); ++i) {
            const ControlDescription &c = ui::describe(resultLabels[i]);
            HWND w = copy.control(c.id);
            const ui::PixelRect place = placeOf(w);
            const ui::PixelRect own = expectedPlace(c.name, options.dpi);
            std::string detail;
            // The text is set before it is painted and its pixels reach the
            // screen: read until they show it whole, or the time is up.
            std::optional<int> at;
            waitFor(
                [&] { return (at = shownWholeAt(copy, c, expected[i], options.dpi, detail)).has_value(); },
                "the result's text on the screen");
            check(at.has_value(),
                  std::string(c.name) + " shows " + inQuotes(expected[i]) + " whole: " + detail);
            check(place.left == own.left && place.top >= own.top &&
                      place.top + place.height == own.top + own.height &&
                      place.left + place.width <= client.right,
                  std::string(c.name) + " keeps its left edge and row, within the client area: " +
                      rectText(place) + format(", the client %ld wide", client.right));
        }
    }

    // A normal result after them is shown as it always was: at its place, in
    // its own font, drawn as the caption font draws it.
    const Row &row = firstRow();
    const std::vector<std::wstring> expected{localized(row.raa, options), localized(row.pout, options),
                                             localized(row.pa, options)};
    if (check(calculate(copy, row.iam, row.ua0, row.uamin, expected),
              "a normal Calculate after long results gives " + narrow(results(expected)))) {
        for (std::size_t i = 0; i < std::size(resultLabels); ++i) {
            const ControlDescription &c = ui::describe(resultLabels[i]);
            const ui::PixelRect place = placeOf(copy.control(c.id));
            check(place == expectedPlace(c.name, options.dpi),
                  std::string(c.name) + " is back at " + rectText(expectedPlace(c.name, options.dpi)) +
                      " (found " + rectText(place) + ")");
            checkCaptionDrawn(copy, c, expected[i], options.dpi,
                              std::string(c.name) + " shows the normal result " + inQuotes(expected[i]) +
                                  " exactly as before");
        }
    }
}

void checkCopyResults(const Copy &copy, const Options &options)
{
    const LongRow &row = longRows[0];
    const std::vector<std::wstring> expected{localized(row.raa, options), localized(row.pout, options),
                                             localized(row.pa, options)};
    if (!check(calculate(copy, row.iam, row.ua0, row.uamin, expected), "results to copy are shown")) {
        return;
    }
    for (std::size_t i = 0; i < std::size(resultLabels); ++i) {
        const ControlDescription &c = ui::describe(resultLabels[i]);
        HWND focusBefore = copy.focus();
        setClipboardText(L"nothing yet");
        RECT r{};
        GetWindowRect(copy.control(c.id), &r);
        rightClickAt({r.left + 3, (r.top + r.bottom) / 2});
        HWND menu = nullptr;
        const bool opened = waitFor([&] { return (menu = popupMenu()) != nullptr; });
        std::string detail = "no menu";
        const std::wstring word = widen(expected::mouseCopyItem);
        const bool one = opened && showsOneItem(menu, word, detail);
        check(one, std::string(c.name) + ": a right click opens a menu of one item, " + inQuotes(word) +
                       ": " + detail);
        if (opened) {
            press(VK_DOWN);
            press(VK_RETURN);
        }
        std::optional<std::wstring> copied;
        waitFor([&] { return (copied = clipboardText()) == expected[i]; });
        check(copied == expected[i], std::string(c.name) + ": its one item puts " + inQuotes(expected[i]) +
                                         " on the clipboard (found " + inQuotes(copied.value_or(L"<none>")) +
                                         ")");
        check(waitFor([&] { return popupMenu() == nullptr; }) && copy.focus() == focusBefore,
              std::string(c.name) + ": the menu is gone and the focus stays in " +
                  narrow(nameOf(focusBefore)) + " (found " + narrow(nameOf(copy.focus())) + ")");
    }
    // Esc closes the menu and copies nothing.
    setClipboardText(L"nothing yet");
    RECT r{};
    GetWindowRect(copy.control(ui::poutLabel), &r);
    rightClickAt({r.left + 3, (r.top + r.bottom) / 2});
    if (waitFor([&] { return popupMenu() != nullptr; })) {
        press(VK_ESCAPE);
    }
    check(waitFor([&] { return popupMenu() == nullptr; }) && clipboardText() == std::wstring(L"nothing yet"),
          "Esc closes the menu and copies nothing");
}

void checkKeyboardCopy(const Copy &copy, const Options &options)
{
    const bool comma = options.decimal == L",";
    const auto &menu = expected::keyboardCopyMenu;
    const auto copies = [&](std::size_t i) { return widen(comma ? menu[i].comma : menu[i].point); };
    if (!check(calculate(copy, L"300", L"400", L"60", {copies(0), copies(1), copies(2)}),
               "300 / 400 / 60 shows the results the copy menu copies")) {
        return;
    }
    struct Way {
        const char *what;
        WORD key;
        std::initializer_list<WORD> modifiers;
    };
    // Shift+F10 opens the same menu, but under Wine the focus moves on after
    // it by as many places as Tab was pressed to reach the control, and each
    // later step then waits out its deadline; until that is understood it is
    // tested in the Qt program only.
    const Way ways[] = {{"the menu key", VK_APPS, {}}};
    // Each control and each way once, with another item each time: every
    // item is chosen, from a box and from a button.
    for (std::size_t place = 0; place < ui::focusOrder.size(); ++place) {
        const ui::Control at = ui::focusOrder[place];
        for (std::size_t w = 0; w < std::size(ways); ++w) {
            const Way &way = ways[w];
            {
                const std::size_t item = (place + w) % menu.size();
                const std::string where = std::string(ui::describe(at).name) + ", " + way.what + ", " +
                                          inQuotes(widen(menu[item].words));
                // Into the first box by a click, then on by Tab, as a keyboard user goes.
                copy.toFront();
                clickCentre(copy.control(ui::focusOrder.front()));
                waitFor([&] { return copy.focus() == copy.control(ui::focusOrder.front()); });
                // One Tab at a time, each seen to move the focus on before the
                // next: a key lost on a busy machine is pressed again.
                for (std::size_t tab = 0; ui::focusOrder[tab] != at; ++tab) {
                    const HWND next = copy.control(ui::focusOrder[tab + 1]);
                    for (int attempt = 0; attempt < 3 && copy.focus() != next; ++attempt) {
                        press(VK_TAB);
                        waitFor([&] { return copy.focus() == next; }, 20000);
                    }
                }
                if (!check(waitFor([&] { return copy.focus() == copy.control(at); }),
                           where + ": the focus is in " + std::string(ui::describe(at).name))) {
                    continue;
                }
                const std::wstring box = textOr(copy.control(at));
                setClipboardText(L"nothing yet");
                press(way.key, way.modifiers);
                HWND shown = nullptr;
                if (!check(waitFor([&] { return (shown = popupMenu()) != nullptr; }),
                           where + ": a menu opens")) {
                    continue;
                }
                // The words, where the system lets another process read them.
                auto handle = reinterpret_cast<HMENU>(SendMessageW(shown, 0x01E1 /* MN_GETHMENU */, 0, 0));
                if (wchar_t read[64] = {}; item == 0 && handle != nullptr &&
                                           GetMenuStringW(handle, 0, read, 64, MF_BYPOSITION) > 0) {
                    check(GetMenuItemCount(handle) == static_cast<int>(menu.size()),
                          where + format(": the menu has %d items", static_cast<int>(menu.size())));
                    for (std::size_t i = 0; i < menu.size(); ++i) {
                        GetMenuStringW(handle, static_cast<UINT>(i), read, 64, MF_BYPOSITION);
                        check(read == widen(menu[i].words),
                              where + format(": item %d reads ", static_cast<int>(i)) + inQuotes(read));
                    }
                }
                for (std::size_t down = 0; down <= item; ++down) {
                    press(VK_DOWN);
                }
                press(VK_RETURN);
                std::optional<std::wstring> copied;
                waitFor([&] { return (copied = clipboardText()) == copies(item); });
                check(copied == copies(item), where + ": puts " + inQuotes(copies(item)) +
                                                  " on the clipboard (found " +
                                                  inQuotes(copied.value_or(L"<none>")) + ")");
                check(waitFor([&] { return popupMenu() == nullptr; }) && copy.focus() == copy.control(at) &&
                          textOr(copy.control(at)) == box,
                      where + ": the menu is gone, the focus and the text stay (focus in " +
                          narrow(nameOf(copy.focus())) + ")");
            }
        }
    }
}

} // namespace velmora::driver
