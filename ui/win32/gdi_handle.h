#pragma once

// Owners for what the system lends: a GDI object (HFONT, HBITMAP), deleted
// when replaced or when the owner goes; an icon the program loaded, destroyed; a window's device context,
// released; a memory device context, deleted; an object selected into a device context, the one it replaced
// put back; a popup menu, destroyed; global memory, freed unless handed on (to the clipboard); a hook, taken
// off. Never leaked, per paint or per menu, on no path.

#include <windows.h>

#include <utility>

namespace velmora::win32 {

// A handle that `Free` gives back: when replaced, when the owner goes, never
// once it has been handed on by release().
template <class Handle, class Free> class Owned {
public:
    Owned() = default;
    explicit Owned(Handle handle) : m_handle(handle) {}
    Owned(const Owned &) = delete;
    Owned &operator=(const Owned &) = delete;
    Owned(Owned &&other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    Owned &operator=(Owned &&other) noexcept
    {
        reset(std::exchange(other.m_handle, nullptr));
        return *this;
    }
    ~Owned() { reset(); }

    void reset(Handle handle = nullptr)
    {
        if (m_handle != nullptr) {
            Free{}(m_handle);
        }
        m_handle = handle;
    }
    // The handle, no longer the owner's: whoever it is handed to frees it.
    Handle release() { return std::exchange(m_handle, nullptr); }
    Handle get() const { return m_handle; }

private:
    Handle m_handle = nullptr;
};

struct DeletesObject {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct DestroysIcon {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
struct DestroysMenu {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};
struct FreesGlobal {
    void operator()(HGLOBAL memory) const { GlobalFree(memory); }
};
struct Unhooks {
    void operator()(HHOOK hook) const { UnhookWindowsHookEx(hook); }
};

template <class Handle> using GdiHandle = Owned<Handle, DeletesObject>;
using Icon = Owned<HICON, DestroysIcon>;
using Menu = Owned<HMENU, DestroysMenu>;
using GlobalMemory = Owned<HGLOBAL, FreesGlobal>;
using Hook = Owned<HHOOK, Unhooks>;

// The device context of a window's client area, or of the screen for null.
class WindowDc {
public:
    explicit WindowDc(HWND window) : m_window(window), m_dc(GetDC(window)) {}
    WindowDc(const WindowDc &) = delete;
    WindowDc &operator=(const WindowDc &) = delete;
    ~WindowDc()
    {
        if (m_dc != nullptr) {
            ReleaseDC(m_window, m_dc);
        }
    }
    HDC get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

// A memory device context compatible with `dc`.
class MemoryDc {
public:
    explicit MemoryDc(HDC dc) : m_dc(CreateCompatibleDC(dc)) {}
    MemoryDc(const MemoryDc &) = delete;
    MemoryDc &operator=(const MemoryDc &) = delete;
    ~MemoryDc()
    {
        if (m_dc != nullptr) {
            DeleteDC(m_dc);
        }
    }
    HDC get() const { return m_dc; }

private:
    HDC m_dc;
};

// `object` selected into `dc` for the owner's life.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : m_dc(dc), m_old(SelectObject(dc, object)) {}
    Selection(const Selection &) = delete;
    Selection &operator=(const Selection &) = delete;
    ~Selection()
    {
        if (m_old != nullptr && m_old != HGDI_ERROR) {
            SelectObject(m_dc, m_old);
        }
    }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

} // namespace velmora::win32
