#include "checks.h"

#include "report.h"

#include "peer.h"

#include "tests/expected_form.h"
#include "tests/expected_layout.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace velmora::driver {

using ui::ControlDescription;

namespace {

// Where a click on `ok` went, for a message that a click did not close: the
// box's and the button's places on the screen, and the window under the
// button's centre.
std::string whereClicked(HWND box, HWND ok)
{
    const auto place = [](HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        return std::to_string(r.left) + "," + std::to_string(r.top) + " to " + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    };
    if (ok == nullptr || !IsWindow(ok)) {
        return "no OK button";
    }
    RECT r{};
    GetWindowRect(ok, &r);
    HWND under = WindowFromPoint({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    return "box " + place(box) + ", OK " + place(ok) + (IsWindowVisible(ok) ? "" : " hidden") +
           (IsWindowEnabled(ok) ? "" : " disabled") + "; under its centre: " +
           (under == ok    ? "OK"
            : under == box ? "the box"
                           : narrow(className(under)) + " " + place(under));
}

// Worked out by hand from the stage's formulas and the rounding rule.
const Row table[] = {
    {L"300", L"400", L"60", Row::mouse, L"4533.3", L"43.3", L"14.3"},
    {L"200", L"300", L"120", Row::space, L"3600", L"15.3", L"10.1"},
    {L"100", L"1000", L"363", Row::mouse, L"25480", L"27.1", L"15.9"},
    {L"100", L"200", L"250", Row::enter, L"-2000", L"-2.1", L"7.6"},
    {L"3", L"1000", L"0", Row::mouse, L"1333333", L"1.3", L"0.3"},
};

// Clicks Calculate, or tabs to it from the last box and presses Space or Enter.
void pressCalculate(const Copy &copy, decltype(Row::press) how)
{
    HWND button = copy.control(ui::calculateButton);
    if (how == Row::mouse) {
        clickCentre(button);
        return;
    }
    press(VK_TAB);
    waitFor([&] { return copy.focus() == button; });
    press(how == Row::space ? VK_SPACE : VK_RETURN);
}

// Whether the icon a message box shows at `place` on the screen is the
// system's icon `wanted` (an IDI_ number): the nearest, by mean difference over
// the icon's control, of the icons a message box can show and of none, each
// drawn here as the control draws it (stretched to its client, on the backdrop
// its corner shows), and clearly so: under a tenth, and under a third of the
// next nearest. A message box is visible before its pixels reach the screen
// (under Wine 10 its place reads black for a while), so the screen is read
// again until it shows `wanted` or the wait ends; a box with another icon or
// none never does.
bool showsIcon(const RECT &place, WORD wanted, std::string &detail)
{
    struct Candidate {
        WORD id; // 0: no icon
        const char *name;
    };
    static constexpr Candidate candidates[] = {
        {0, "no icon"}, {32513, "error"}, {32514, "question"}, {32515, "warning"}, {32516, "information"}};
    const SIZE size{place.right - place.left, place.bottom - place.top};
    const auto nearestIsWanted = [&] {
        const Image shown = captureScreen(place);
        const std::uint8_t *corner = shown.at(0, 0);
        std::vector<std::pair<double, const Candidate *>> ranked;
        for (const Candidate &candidate : candidates) {
            const Image drawn = drawnHere(size, [&](HDC dc) {
                RECT r{0, 0, size.cx, size.cy};
                HBRUSH backdrop = CreateSolidBrush(RGB(corner[0], corner[1], corner[2]));
                FillRect(dc, &r, backdrop);
                DeleteObject(backdrop);
                if (candidate.id != 0) {
                    DrawIconEx(dc, 0, 0, LoadIconW(nullptr, MAKEINTRESOURCEW(candidate.id)), size.cx, size.cy,
                               0, nullptr, DI_NORMAL);
                }
            });
            ranked.emplace_back(difference(shown, drawn).mean, &candidate);
        }
        std::sort(ranked.begin(), ranked.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        detail = format("%ldx%ld, mean difference from", size.cx, size.cy);
        for (const auto &[mean, candidate] : ranked) {
            detail +=
                format("%s %s %.1f%%", candidate == ranked[0].second ? "" : ",", candidate->name, mean * 100);
        }
        return ranked[0].second->id == wanted && ranked[0].first < 0.1 &&
               ranked[0].first * 3 < ranked[1].first;
    };
    return waitFor(nearestIsWanted);
}

// Calculate with these inputs, expecting the failure's message over the
// window and the results `after` behind it; the message closed by a click on
// its OK button.
void checkFailure(const Copy &copy, const wchar_t *iam, const wchar_t *ua0, const wchar_t *uamin,
                  const std::wstring &message, const std::vector<std::wstring> &after)
{
    const std::string inputs = narrow(std::wstring(iam) + L", " + ua0 + L", " + uamin);
    const bool typed = copy.typeInto(ui::iamBox, iam) && copy.typeInto(ui::ua0Box, ua0) &&
                       copy.typeInto(ui::uaminBox, uamin);
    if (typed) {
        // A click that reaches no window (taken from the front as it came, on
        // a busy machine) is made again until the message is up; once it is,
        // the window under it takes no click.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitTimeoutMs);
        do {
            copy.toFront();
            clickCentre(copy.control(ui::calculateButton));
        } while (!waitFor([&] { return !copy.messageBoxes().empty(); }, 5000) &&
                 std::chrono::steady_clock::now() < deadline);
    }
    checkMessage(copy, inputs, message, after);
}

} // namespace

void checkMessage(const Copy &copy, const std::string &inputs, const std::wstring &message,
                  const std::vector<std::wstring> &after)
{
    HWND box = nullptr;
    waitFor([&] {
        const auto boxes = copy.messageBoxes();
        box = boxes.empty() ? nullptr : boxes.front();
        return box != nullptr;
    });
    if (!check(box != nullptr, inputs + ": a message box over the window")) {
        return;
    }
    HWND textControl = GetDlgItem(box, 0xFFFF);
    const std::wstring shown = textOr(textControl);
    check(shown == message, inputs + ": the message reads " + inQuotes(shown) +
                                (shown == message ? "" : ", expected " + inQuotes(message)));
    // Each of its lines whole on a line of the box: one the box wrapped would
    // leave the end of a sentence alone.
    RECT room{};
    GetClientRect(textControl, &room);
    // Measured in the font of message boxes, the system's message font: the
    // box's own font is a handle of the other process.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    HFONT messageFont = CreateFontIndirectW(&metrics.lfMessageFont);
    HDC dc = GetDC(textControl);
    const HGDIOBJ before = SelectObject(dc, messageFont);
    long widest = 0;
    for (std::size_t from = 0; from <= shown.size();) {
        const std::size_t end = std::min(shown.find(L'\n', from), shown.size());
        RECT line{};
        DrawTextW(dc, shown.c_str() + from, static_cast<int>(end - from), &line,
                  DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        widest = std::max(widest, line.right - line.left);
        from = end + 1;
    }
    SelectObject(dc, before);
    ReleaseDC(textControl, dc);
    DeleteObject(messageFont);
    check(widest <= room.right - room.left, inputs + ": each line of the message whole (its widest " +
                                                std::to_string(widest) + " px, the text's room " +
                                                std::to_string(room.right - room.left) + " px)");
    const std::wstring caption = textOr(box);
    HWND ok = GetDlgItem(box, IDOK);
    std::wstring buttons;
    for (HWND w = GetWindow(box, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        if (className(w) == L"Button" && IsWindowVisible(w)) {
            buttons += (buttons.empty() ? L"" : L", ") + textOr(w);
        }
    }
    // The icon of a message box is the one static control that is not its text.
    RECT iconPlace{};
    for (HWND w = GetWindow(box, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        if (className(w) == L"Static" && (GetWindowLongW(w, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            GetClientRect(w, &iconPlace);
            MapWindowPoints(w, HWND_DESKTOP, reinterpret_cast<POINT *>(&iconPlace), 2);
        }
    }
    std::string iconDetail = "no icon control";
    const bool warning =
        !IsRectEmpty(&iconPlace) && showsIcon(iconPlace, 32515 /* IDI_WARNING */, iconDetail);
    check(caption == widen(ui::failureDialog.title) && ok != nullptr &&
              buttons == widen(ui::failureDialog.button) && warning,
          inputs + ": titled " + inQuotes(caption) + ", buttons " + inQuotes(buttons) + ", " +
              (warning ? "the warning icon (" : "NOT the warning icon (") + iconDetail + ")");
    check(copy.results() == after, inputs + ": the results read " + narrow(results(copy.results())) +
                                       ", expected " + narrow(results(after)));
    // A click lost on a busy machine, or one that came as the box was still
    // being moved into place, is made again until the box is gone.
    bool closed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitTimeoutMs);
    do {
        if (ok != nullptr && IsWindow(ok)) {
            clickCentre(ok);
        }
        closed = waitFor([&] { return copy.messageBoxes().empty(); }, 5000);
    } while (!closed && std::chrono::steady_clock::now() < deadline);
    check(closed && !copy.exited(), inputs + ": OK closes the message, the program goes on");
    if (!closed) {
        std::printf("  (%s)\n", whereClicked(box, ok).c_str());
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        waitFor([&] { return copy.messageBoxes().empty(); });
    }
}

const Row &firstRow()
{
    return table[0];
}

std::wstring localized(std::wstring text, const Options &options)
{
    for (std::size_t at = 0; (at = text.find(L'.', at)) != std::wstring::npos; at += options.decimal.size()) {
        text.replace(at, 1, options.decimal);
    }
    return text;
}

void checkCalculate(const Copy &copy, const Options &options)
{
    for (const Row &row : table) {
        const std::vector<std::wstring> expected{localized(row.raa, options), localized(row.pout, options),
                                                 localized(row.pa, options)};
        const bool typed = copy.typeInto(ui::iamBox, row.iam) && copy.typeInto(ui::ua0Box, row.ua0) &&
                           copy.typeInto(ui::uaminBox, row.uamin);
        if (typed) {
            pressCalculate(copy, row.press);
        }
        waitFor([&] { return copy.results() == expected; });
        const char *how = row.press == Row::mouse ? "a click" : row.press == Row::space ? "Space" : "Enter";
        check(typed && copy.results() == expected,
              narrow(std::wstring(row.iam) + L", " + row.ua0 + L", " + row.uamin) + " by " + how + " gives " +
                  narrow(results(expected)) +
                  (typed ? " (read " + narrow(results(copy.results())) + ")" : " (typing failed)"));

        std::string detail, all;
        bool allFit = true;
        for (const ui::Control name : {ui::raaLabel, ui::poutLabel, ui::paLabel}) {
            allFit &= fits(ui::describe(name), copy.control(name), copy.text(name), options.dpi, detail);
            all += (all.empty() ? "" : ", ") + detail;
        }
        check(allFit, "its results fit their labels: " + all);
    }
    // The longest result of the table and a typed number, drawn as the
    // description's font draws them (the focus is on the button now, no caret
    // in the box).
    for (const ui::Control name : {ui::raaLabel, ui::ua0Box}) {
        const ControlDescription &c = ui::describe(name);
        checkCaptionDrawn(copy, c, copy.text(name), options.dpi,
                          std::string(c.name) + " shows " + inQuotes(copy.text(name)) +
                              format(" in bold %.2f pt", c.points));
    }
}

std::wstring nameOf(HWND w)
{
    const int id = GetDlgCtrlID(w);
    if (w != nullptr && id >= 100 && id < 100 + int(ui::controls.size())) {
        return widen(ui::controls[std::size_t(id - 100)].name);
    }
    return w == nullptr ? L"nothing" : L"#" + std::to_wstring(id) + L" " + className(w);
}

void checkFocus(const Copy &copy)
{
    std::vector<ui::Control> order;
    for (const std::string_view name : expected::tabOrder) {
        order.push_back(controlNamed(name));
    }
    copy.toFront();
    clickCentre(copy.control(order.front()));
    waitFor([&] { return copy.focus() == copy.control(order.front()); });
    for (bool back : {false, true}) {
        std::wstring walked = nameOf(copy.focus());
        bool ok = copy.focus() == copy.control(order.front());
        for (std::size_t step = 1; step <= order.size(); ++step) {
            const std::size_t next = back ? (order.size() - step) % order.size() : step % order.size();
            HWND expected = copy.control(order[next]);
            if (back) {
                press(VK_TAB, {VK_SHIFT});
            } else {
                press(VK_TAB);
            }
            ok &= waitFor([&] { return copy.focus() == expected; });
            walked += L" " + nameOf(copy.focus());
        }
        check(ok, std::string(back ? "Shift+Tab goes back round: " : "Tab goes round: ") + narrow(walked));
    }
}

// Enter and Esc in each box; a letter typed after them shows they were read
// before the check looks. Enter presses what the table's desktop rule says it
// does there: nothing.
void checkEnterAndEsc(const Copy &copy)
{
    const expected::HostRule &desktop = expected::hostRules[0];
    const auto before = copy.results();
    bool typed = copy.typeInto(ui::iamBox, L"999");
    for (const ui::Control box : {ui::iamBox, ui::ua0Box, ui::uaminBox}) {
        HWND edit = copy.control(box);
        const std::wstring text = textOr(edit);
        clickCentre(edit);
        typed &= waitFor([&] { return copy.focus() == edit; });
        press(VK_END);
        press(VK_RETURN);
        press(VK_ESCAPE);
        typeText(L"7");
        typed &= waitFor([&] { return copy.exited() || textOf(edit) == text + L"7"; });
        press(VK_BACK);
        typed &= waitFor([&] { return copy.exited() || textOf(edit) == text; });
    }
    check(desktop.host == "desktop" && desktop.enterInBox.empty() && typed && !copy.exited() &&
              IsWindowVisible(copy.window()) && copy.messageBoxes().empty() && copy.results() == before,
          "Enter and Esc in the boxes compute nothing and close nothing: results " +
              narrow(results(copy.results())) + ", before " + narrow(results(before)));
}

void checkFailures(const Copy &copy, const Options &options)
{
    // Start from a known state: the first row of the table.
    const std::vector<std::wstring> first{localized(L"4533.3", options), localized(L"43.3", options),
                                          localized(L"14.3", options)};
    copy.typeInto(ui::iamBox, L"300");
    copy.typeInto(ui::ua0Box, L"400");
    copy.typeInto(ui::uaminBox, L"60");
    clickCentre(copy.control(ui::calculateButton));
    waitFor([&] { return copy.results() == first; });

    // Beside the table's cases (form_checks.cpp), its messages for more
    // texts: a box with no number at all is told as such, what the failure
    // did not reach emptied; a typed zero is no "no number", with the
    // region's separator too.
    const std::vector<std::wstring> none(3);
    for (const wchar_t *typed : {L"", L"-", L"."}) {
        checkFailure(copy, typed, L"300", L"30", expectedMessage("Iam holds no number"), none);
    }
    checkFailure(copy, options.decimal == L"," ? L"0,0" : L"0.0", L"300", L"30", expectedMessage("Iam is 0"),
                 none);

    copy.typeInto(ui::iamBox, L"300");
    copy.typeInto(ui::ua0Box, L"400");
    copy.typeInto(ui::uaminBox, L"60");
    clickCentre(copy.control(ui::calculateButton));
    const bool again = waitFor([&] { return copy.results() == first; });
    check(again, "after the messages Calculate works again: " + narrow(results(copy.results())));
}

void checkTypedSeparator(const Copy &copy, const Options &options)
{
    // Typed as a Russian user types: a comma is the point where the region
    // has one, and ends the number where it has a point; a point is one
    // everywhere. Worked out by hand.
    const bool comma = options.decimal == L",";
    struct Typed {
        const wchar_t *iam, *ua0, *uamin;
        std::vector<std::wstring> underAComma, underAPoint;
    };
    const Typed rows[] = {
        {L"12,5", L"400", L"60", {L"108800", L"1,8", L"0,6"}, {L"113333.3", L"1.7", L"0.6"}},
        {L"12.5", L"400", L"60", {L"108800", L"1,8", L"0,6"}, {L"108800", L"1.8", L"0.6"}},
        {L"300,5", L"400,7", L"60,1", {L"4533,8", L"43,5", L"14,3"}, {L"4533.3", L"43.3", L"14.3"}},
        {L" 4533,3 mA", L"400", L"60", {L"300", L"655,1", L"215,7"}, {L"300", L"655", L"215.7"}},
    };
    for (const Typed &row : rows) {
        const std::vector<std::wstring> &expected = comma ? row.underAComma : row.underAPoint;
        const bool typed = copy.typeInto(ui::iamBox, row.iam) && copy.typeInto(ui::ua0Box, row.ua0) &&
                           copy.typeInto(ui::uaminBox, row.uamin);
        if (typed) {
            clickCentre(copy.control(ui::calculateButton));
        }
        waitFor([&] { return copy.results() == expected; });
        check(typed && copy.results() == expected && copy.messageBoxes().empty(),
              "under the decimal separator " + inQuotes(options.decimal) + ", " +
                  inQuotes(std::wstring(row.iam) + L" / " + row.ua0 + L" / " + row.uamin) + " gives " +
                  narrow(results(expected)) + " (read " + narrow(results(copy.results())) + ")");
    }
}

} // namespace velmora::driver
