#include "control_object.h"

#include "com_ptr.h"
#include "system_function.h"
#include "text.h"

#include <oleacc.h>

#include <algorithm>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace velmora::win32 {

namespace {

// oleacc's two functions the objects need, loaded when a screen reader first
// asks, not at every start.
struct Oleacc {
    HRESULT(WINAPI *createStdObject)(HWND, LONG, REFIID, void **) = nullptr;
    LRESULT(WINAPI *lresultFromObject)(REFIID, WPARAM, LPUNKNOWN) = nullptr;
};

// Loaded by the first call and kept for the life of the process. A failed load is kept too and is
// not tried again.
const Oleacc &oleacc()
{
    static const Oleacc loaded = [] {
        Oleacc functions{
            systemFunction<decltype(Oleacc::createStdObject)>(L"oleacc.dll", "CreateStdAccessibleObject"),
            systemFunction<decltype(Oleacc::lresultFromObject)>(L"oleacc.dll", "LresultFromObject")};
        // Both functions or neither: a caller that finds createStdObject set may call
        // lresultFromObject without testing it.
        if (functions.createStdObject == nullptr || functions.lresultFromObject == nullptr) {
            functions = {};
        }
        return functions;
    }();
    return loaded;
}

// MSAA passes a child ID with each query; CHILDID_SELF means the control itself, and other values
// are left to the standard object.
bool isSelf(const VARIANT &child)
{
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// A text as MSAA hands it out: S_FALSE and no string for an empty one.
HRESULT handedOut(std::string_view text, BSTR *out)
{
    // The out pointer is checked and cleared first, so every later return leaves either null or a
    // whole string in it.
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    if (text.empty()) {
        return S_FALSE;
    }
    // oleaut32 is in the process by then, for oleacc's objects.
    static const auto allocString =
        systemFunction<BSTR(WINAPI *)(const OLECHAR *, UINT)>(L"oleaut32.dll", "SysAllocStringLen");
    if (allocString == nullptr) {
        return E_OUTOFMEMORY;
    }
    // The length is passed explicitly, and the new BSTR belongs to the caller, who frees it.
    const std::wstring wide = widen(text);
    *out = allocString(wide.data(), static_cast<UINT>(wide.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The system's object for the window, answering for everything but the
// name, the description and the role of the control itself.
class ControlObject final : public IAccessible, public IOleWindow {
public:
    ControlObject(HWND window, ui::Control control, ComPtr<IAccessible> standard)
        : m_window(window),
          m_control(control),
          m_standard(std::move(standard))
    {
    }
    ControlObject(const ControlObject &) = delete;
    ControlObject &operator=(const ControlObject &) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override
    {
        if (out == nullptr) {
            return E_POINTER;
        }
        // Both bases derive from IUnknown, so the cast has to name one. IUnknown always gets the
        // IAccessible pointer, since COM compares objects by that pointer.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
            IsEqualIID(iid, IID_IAccessible)) {
            *out = static_cast<IAccessible *>(this);
        } else if (IsEqualIID(iid, IID_IOleWindow)) {
            *out = static_cast<IOleWindow *>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        return static_cast<ULONG>(InterlockedIncrement(&m_references));
    }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because the member is gone once the object deletes itself.
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override
    {
        return m_standard->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo **info) override
    {
        return m_standard->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR *names, UINT count, LCID locale,
                                            DISPID *ids) override
    {
        return m_standard->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS *parameters,
                                     VARIANT *result, EXCEPINFO *exception, UINT *argument) override
    {
        return m_standard->Invoke(id, iid, locale, flags, parameters, result, exception, argument);
    }

    // IAccessible: the form's three.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR *name) override
    {
        if (!isSelf(child)) {
            return m_standard->get_accName(child, name);
        }
        return handedOut(ui::accessibleName(m_control, narrow(windowText(m_window))), name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR *description) override
    {
        if (!isSelf(child)) {
            return m_standard->get_accDescription(child, description);
        }
        return handedOut(ui::accessibleDescription(m_control), description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT *role) override
    {
        if (!isSelf(child)) {
            return m_standard->get_accRole(child, role);
        }
        if (role == nullptr) {
            return E_POINTER;
        }
        role->vt = VT_I4;
        role->lVal = roleOf(ui::describe(m_control).kind);
        return S_OK;
    }

    // IAccessible: the system's.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch **parent) override
    {
        return m_standard->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG *count) override
    {
        return m_standard->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch **object) override
    {
        return m_standard->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR *value) override
    {
        return m_standard->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT *state) override
    {
        return m_standard->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR *help) override
    {
        return m_standard->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR *file, VARIANT child, LONG *topic) override
    {
        return m_standard->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR *shortcut) override
    {
        return m_standard->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT *focused) override
    {
        return m_standard->get_accFocus(focused);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT *selected) override
    {
        return m_standard->get_accSelection(selected);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR *action) override
    {
        return m_standard->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG how, VARIANT child) override
    {
        return m_standard->accSelect(how, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG *left, LONG *top, LONG *width, LONG *height,
                                          VARIANT child) override
    {
        return m_standard->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT *end) override
    {
        return m_standard->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT *child) override
    {
        return m_standard->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return m_standard->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override
    {
        return m_standard->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return m_standard->put_accValue(child, value);
    }

    // IOleWindow: the control's window, as WindowFromAccessibleObject asks.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND *window) override
    {
        if (window == nullptr) {
            return E_POINTER;
        }
        *window = m_window;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

private:
    ~ControlObject() = default;

    LONG m_references = 1;
    HWND m_window;
    ui::Control m_control;
    ComPtr<IAccessible> m_standard;
};

// Each control is subclassed by the program's own hand: its window procedure
// replaced, and what it was kept here. Common Controls' SetWindowSubclass
// finds its data through a window property at every message, and under Wine
// each such look-up is a round trip to the server, for each of the hundreds
// of messages the controls get while the window is first shown and painted.
// The table is the form's thread's alone, as the windows are.
struct Served {
    HWND window;
    WNDPROC previous;
    ui::Control control;
    HWND notify;
    UINT asked;
};

std::vector<Served> &servedWindows()
{
    static std::vector<Served> served;
    return served;
}

LRESULT CALLBACK servingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::vector<Served> &table = servedWindows();
    const auto found =
        std::find_if(table.begin(), table.end(), [window](const Served &s) { return s.window == window; });
    if (found == table.end()) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // A copy: what is sent below may add to the table or take from it.
    const Served served = *found;
    if (message == WM_GETOBJECT && static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
        SendMessageW(served.notify, served.asked, 0, 0);
        const Oleacc &functions = oleacc();
        ComPtr<IAccessible> standard;
        if (functions.createStdObject != nullptr &&
            SUCCEEDED(functions.createStdObject(window, OBJID_CLIENT, IID_IAccessible, standard.put())) &&
            standard) {
            // Its first reference is ours until the answer holds its own.
            const ComPtr<ControlObject> object(
                new (std::nothrow) ControlObject(window, served.control, std::move(standard)));
            if (object) {
                const LRESULT answer = functions.lresultFromObject(IID_IAccessible, wParam,
                                                                   static_cast<IAccessible *>(object.get()));
                if (answer > 0) {
                    return answer;
                }
            }
        }
    } else if (message == WM_CONTEXTMENU && lParam == -1) {
        // The keyboard's menu is the form's, even in a box, which would
        // open its own: the form answers it.
        return SendMessageW(served.notify, message, wParam, lParam);
    } else if (message == WM_NCDESTROY) {
        // The window's last message goes to its own procedure, as any later one would.
        table.erase(found);
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(served.previous));
    }
    return CallWindowProcW(served.previous, window, message, wParam, lParam);
}

} // namespace

LONG roleOf(ui::ControlKind kind)
{
    // A label leaves the switch for the static text role below, which also serves any value
    // outside the enumeration.
    switch (kind) {
    case ui::ControlKind::commandButton:
        return ROLE_SYSTEM_PUSHBUTTON;
    case ui::ControlKind::textBox:
        return ROLE_SYSTEM_TEXT;
    case ui::ControlKind::label:
        break;
    case ui::ControlKind::picture:
        return ROLE_SYSTEM_GRAPHIC;
    }
    return ROLE_SYSTEM_STATICTEXT;
}

bool serveObject(HWND window, ui::Control control, HWND notify, UINT asked)
{
    std::vector<Served> &table = servedWindows();
    // In the table before its procedure is, which sends nothing meanwhile.
    table.push_back({window, nullptr, control, notify, asked});
    const LONG_PTR previous =
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&servingProc));
    if (previous == 0) {
        table.pop_back();
        return false;
    }
    table.back().previous = reinterpret_cast<WNDPROC>(previous);
    return true;
}

} // namespace velmora::win32
