#include "checks.h"

#include "report.h"

#include "peer.h"

#include "tests/expected_form.h"

#include <oleacc.h>

#include <vector>

namespace velmora::driver {

namespace {

constexpr DWORD liveRegionChangedEvent = 0x8019; // EVENT_OBJECT_LIVEREGIONCHANGED

std::wstring taken(BSTR text)
{
    std::wstring out = text != nullptr ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return out;
}

// What an out-of-context hook heard of the program's live regions: the
// window, and the name MSAA gave the object the event named.
struct Heard {
    HWND window;
    LONG object;
    std::wstring name;
};
std::vector<Heard> heard;
DWORD heardFrom = 0; // the process listened to

void CALLBACK onLiveRegion(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != heardFrom) {
        return;
    }
    IAccessible *accessible = nullptr;
    VARIANT which{};
    std::wstring name = L"<no object>";
    if (SUCCEEDED(AccessibleObjectFromEvent(window, static_cast<DWORD>(object), static_cast<DWORD>(child),
                                            &accessible, &which)) &&
        accessible != nullptr) {
        BSTR text = nullptr;
        name = SUCCEEDED(accessible->get_accName(which, &text)) ? taken(text) : L"<no name>";
        accessible->Release();
    }
    heard.push_back({window, object, name});
}

// Delivers what the hook was sent, then asks.
bool heardWhen(const std::function<bool()> &condition)
{
    return waitFor([&] {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        return condition();
    });
}

} // namespace

void initializeCom()
{
    static const HRESULT initialized = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)initialized;
}

void checkAnnouncements(const Copy &copy, const Options &options)
{
    initializeCom();
    // The table's first success under the run's decimal separator.
    const expected::Case *success = nullptr;
    for (const expected::Case &c : expected::cases) {
        if (success == nullptr && c.message.empty() && widen(c.separator) == options.decimal) {
            success = &c;
        }
    }
    if (!check(success != nullptr,
               "the table has a success under the decimal separator " + inQuotes(options.decimal))) {
        return;
    }
    const std::wstring said = widen(success->announcement);
    heard.clear();
    heardFrom = copy.pid();
    // Every process's events, the program's picked out by their window: Wine
    // delivers none to a hook set on one process.
    HWINEVENTHOOK hook = SetWinEventHook(liveRegionChangedEvent, liveRegionChangedEvent, nullptr,
                                         onLiveRegion, 0, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    if (!check(hook != nullptr, "a hook on live-region changes is set")) {
        return;
    }
    HWND live = GetDlgItem(copy.window(), 99);
    const bool typed = copy.typeInto(ui::iamBox, widen(success->iam)) &&
                       copy.typeInto(ui::ua0Box, widen(success->ua0)) &&
                       copy.typeInto(ui::uaminBox, widen(success->uamin));
    if (typed) {
        clickCentre(copy.control(ui::calculateButton));
    }
    if (options.liveRegion) {
        const bool one = heardWhen([] { return !heard.empty(); });
        const std::wstring name = one ? heard.front().name : L"";
        check(typed && one && heard.size() == 1 && heard.front().window == live &&
                  heard.front().object == OBJID_CLIENT && name == said && textOr(live) == said,
              "after Calculate the live region (#99) changes once, and MSAA names it " + inQuotes(name) +
                  (name == said ? "" : ", expected " + inQuotes(said)) +
                  format(" (%u events)", unsigned(heard.size())));
        heard.clear();
    } else {
        const std::wstring raa = widen(success->raa);
        check(typed && waitFor([&] { return copy.results().front() == raa; }),
              "Calculate shows its results where there are no live regions");
    }

    // A failure says its message in a box, and nothing in the live region,
    // whose earlier results it takes back without an event: the program
    // does that before it shows the box, so any event is here by the time
    // the box is. Where there is no live region, neither made one.
    const bool typedZero = copy.typeInto(ui::iamBox, L"0");
    if (typedZero) {
        copy.toFront();
        clickCentre(copy.control(ui::calculateButton));
    }
    HWND box = nullptr;
    heardWhen([&] {
        const auto boxes = copy.messageBoxes();
        box = boxes.empty() ? nullptr : boxes.front();
        return box != nullptr;
    });
    heardWhen([] { return true; });
    const std::wstring left = textOr(live);
    const unsigned events = unsigned(heard.size());
    check(typedZero && box != nullptr && heard.empty() && (!options.liveRegion || left.empty()),
          options.liveRegion
              ? format("a failed Calculate shows its message, raises no live-region event (%u "
                       "events) and takes back what was announced (left %s)",
                       events, inQuotes(left).c_str())
              : format("neither Calculate nor its failure changes a live region (%u events)", events));
    if (box != nullptr) {
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        waitFor([&] { return copy.messageBoxes().empty(); });
    }

    copy.typeInto(ui::iamBox, widen(success->iam));
    copy.typeInto(ui::ua0Box, widen(success->ua0));
    copy.typeInto(ui::uaminBox, widen(success->uamin));
    UnhookWinEvent(hook);
}

} // namespace velmora::driver
