#include "checks.h"

#include "report.h"

#include "peer.h"

#include <oleacc.h>

#include <vector>

namespace velmora::driver {

namespace {

// Not in MinGW-w64's headers.
constexpr CLSID accPropServicesClass = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr DWORD liveRegionChangedEvent = 0x8019; // EVENT_OBJECT_LIVEREGIONCHANGED

// What a screen reader is to say after the first row of the input table, as
// each decimal separator has it.
struct Announcement {
    const wchar_t *decimal;
    const wchar_t *said;
};
constexpr Announcement announcements[] = {
    {L".", L"Raa (Ohm) 4533.3, Pout (W) 43.3, Pa (W) 14.3."},
    {L",", L"Raa (Ohm) 4533,3; Pout (W) 43,3; Pa (W) 14,3."},
};

void initializeCom()
{
    static const HRESULT initialized = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    (void)initialized;
}

std::wstring taken(BSTR text)
{
    std::wstring out = text != nullptr ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return out;
}

VARIANT self()
{
    VARIANT v{};
    v.vt = VT_I4;
    v.lVal = CHILDID_SELF;
    return v;
}

// Whether this system keeps Dynamic Annotations (IAccPropServices), tried on
// a window of the driver's own: Windows does; Wine has the object, whose
// every method answers E_NOTIMPL.
HRESULT annotationsWork()
{
    IAccPropServices *services = nullptr;
    HRESULT hr = CoCreateInstance(accPropServicesClass, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                  reinterpret_cast<void **>(&services));
    if (FAILED(hr)) {
        return hr;
    }
    HWND probe = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    wchar_t name[] = L"probe";
    hr = services->SetHwndPropStr(probe, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME,
                                  name);
    if (SUCCEEDED(hr)) {
        services->ClearHwndProps(probe, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &PROPID_ACC_NAME, 1);
    }
    DestroyWindow(probe);
    services->Release();
    return hr;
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

// The name MSAA gives a window's client object; "<no object>" where it has none.
std::wstring msaaName(HWND w)
{
    IAccessible *accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(w, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void **>(&accessible))) ||
        accessible == nullptr) {
        return L"<no object>";
    }
    BSTR text = nullptr;
    std::wstring name = SUCCEEDED(accessible->get_accName(self(), &text)) ? taken(text) : L"";
    accessible->Release();
    return name;
}

} // namespace

void checkChartForScreenReaders(const Copy &copy)
{
    initializeCom();
    HWND picture = copy.control(ui::chartPicture);
    IAccessible *accessible = nullptr;
    const HRESULT hr = AccessibleObjectFromWindow(picture, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                                  reinterpret_cast<void **>(&accessible));
    if (!check(SUCCEEDED(hr) && accessible != nullptr,
               format("MSAA has an object for Image1 (AccessibleObjectFromWindow: %08lx)", hr))) {
        return;
    }
    BSTR text = nullptr;
    const std::wstring name = SUCCEEDED(accessible->get_accName(self(), &text)) ? taken(text) : L"<none>";
    check(name == widen(ui::chartName), "MSAA names Image1 " + inQuotes(name));

    // The description and the role are annotations, which only Windows keeps.
    if (const HRESULT works = annotationsWork(); FAILED(works)) {
        std::printf("SKIP: [%s] Image1's description and role under MSAA: this system keeps no annotations "
                    "(IAccPropServices::SetHwndPropStr answers %08lx)\n",
                    label.c_str(), static_cast<unsigned long>(works));
    } else {
        text = nullptr;
        const std::wstring description =
            SUCCEEDED(accessible->get_accDescription(self(), &text)) ? taken(text) : L"<none>";
        check(description == widen(ui::chartDescription),
              "MSAA describes Image1 as " + inQuotes(description));
        VARIANT role{};
        accessible->get_accRole(self(), &role);
        check(role.vt == VT_I4 && role.lVal == ROLE_SYSTEM_GRAPHIC,
              format("MSAA gives Image1 the role of a graphic (%ld)", role.vt == VT_I4 ? role.lVal : -1L));
    }
    accessible->Release();
}

void checkAnnouncements(const Copy &copy, const Options &options)
{
    initializeCom();
    const wchar_t *said = nullptr;
    for (const Announcement &a : announcements) {
        if (options.decimal == a.decimal) {
            said = a.said;
        }
    }
    if (!check(said != nullptr,
               "the announcement with the decimal separator " + inQuotes(options.decimal) + " is stated")) {
        return;
    }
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
    const Row &row = firstRow();
    const bool typed = copy.typeInto(ui::iamBox, row.iam) && copy.typeInto(ui::ua0Box, row.ua0) &&
                       copy.typeInto(ui::uaminBox, row.uamin);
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
        const std::wstring raa = localized(row.raa, options);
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

    // The results a failure did not reach are named by nothing under MSAA,
    // the ones it reached by their new values.
    const bool typedUa0Zero = copy.typeInto(ui::iamBox, L"120") && copy.typeInto(ui::ua0Box, L"0") &&
                              copy.typeInto(ui::uaminBox, L"50");
    if (typedUa0Zero) {
        clickCentre(copy.control(ui::calculateButton));
    }
    box = nullptr;
    waitFor([&] {
        const auto boxes = copy.messageBoxes();
        box = boxes.empty() ? nullptr : boxes.front();
        return box != nullptr;
    });
    const std::vector<std::wstring> expected{localized(L"-1666.7", options), localized(L"-2.6", options),
                                             L""};
    std::vector<std::wstring> names;
    for (const ui::Control result : {ui::raaLabel, ui::poutLabel, ui::paLabel}) {
        names.push_back(msaaName(copy.control(result)));
    }
    check(typedUa0Zero && box != nullptr && names == expected, "after 120 / 0 / 50 MSAA names the results " +
                                                                   narrow(results(names)) + ", expected " +
                                                                   narrow(results(expected)));
    if (box != nullptr) {
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        waitFor([&] { return copy.messageBoxes().empty(); });
    }
    copy.typeInto(ui::iamBox, row.iam);
    copy.typeInto(ui::ua0Box, row.ua0);
    copy.typeInto(ui::uaminBox, row.uamin);
    UnhookWinEvent(hook);
}

} // namespace velmora::driver
