#include "accessibility.h"

#include "text.h"

#include <oleacc.h>
#include <versionhelpers.h>

namespace velmora::win32 {

namespace {

// Not in every SDK's headers (MinGW-w64 has neither).
constexpr CLSID accPropServicesClass = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr GUID liveSettingProperty = { // LiveSetting_Property_GUID, Windows 8 on
    0xc12bcd8e,
    0x2a8e,
    0x4950,
    {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG politeLiveSetting = 1;            // LiveSetting's Polite
constexpr DWORD liveRegionChangedEvent = 0x8019; // EVENT_OBJECT_LIVEREGIONCHANGED, Windows 8 on

VARIANT integer(LONG value)
{
    VARIANT v{}; // what VariantInit makes, without importing oleaut32 for it
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

} // namespace

void ScreenReaderNotes::attach(HWND form)
{
    detach();
    if (!IsWindows8OrGreater()) {
        return;
    }
    m_liveRegion =
        CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, form,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(liveRegionId)),
                        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(form, GWLP_HINSTANCE)), nullptr);
}

void ScreenReaderNotes::annotate()
{
    if (m_annotated) {
        return;
    }
    m_annotated = true;
    // S_FALSE too: COM was already started here, and each start has its end.
    // The controls' objects are handed out through it, live region or not.
    m_startedCom = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    if (m_liveRegion == nullptr ||
        FAILED(CoCreateInstance(accPropServicesClass, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                m_services.put()))) {
        m_services.reset();
        return;
    }
    m_services->SetHwndProp(m_liveRegion, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, liveSettingProperty,
                            integer(politeLiveSetting));
}

void ScreenReaderNotes::detach()
{
    if (m_services) {
        m_services->ClearHwndProps(m_liveRegion, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                   &liveSettingProperty, 1);
        m_services.reset();
    }
    if (m_startedCom) {
        CoUninitialize();
        m_startedCom = false;
    }
    m_annotated = false;
    m_liveRegion = nullptr;
}

void ScreenReaderNotes::announce(std::string_view text)
{
    if (m_liveRegion == nullptr) {
        return;
    }
    // Whoever hears the event asks the region how politely to say it.
    annotate();
    SetWindowTextW(m_liveRegion, widen(text).c_str());
    NotifyWinEvent(liveRegionChangedEvent, m_liveRegion, OBJID_CLIENT, CHILDID_SELF);
}

void ScreenReaderNotes::takeBack()
{
    if (m_liveRegion != nullptr) {
        SetWindowTextW(m_liveRegion, L"");
    }
}

} // namespace velmora::win32
