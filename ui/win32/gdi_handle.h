#pragma once

// Owners for what GDI lends: a GDI object (HFONT, HBITMAP) or an icon the
// program loaded (HICON), deleted when replaced or when the owner goes; a window's device context, released;
// a memory device context, deleted; an object selected into a device context, the one it replaced put back.
// Never leaked per paint, on no path.

#include <windows.h>

#include <utility>

namespace velmora::win32 {

inline void release(HGDIOBJ object)
{
    DeleteObject(object);
}
inline void release(HICON icon)
{
    DestroyIcon(icon);
}

template <class Handle> class GdiHandle {
public:
    GdiHandle() = default;
    explicit GdiHandle(Handle handle) : m_handle(handle) {}
    GdiHandle(const GdiHandle &) = delete;
    GdiHandle &operator=(const GdiHandle &) = delete;
    GdiHandle(GdiHandle &&other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    GdiHandle &operator=(GdiHandle &&other) noexcept
    {
        reset(std::exchange(other.m_handle, nullptr));
        return *this;
    }
    ~GdiHandle() { reset(); }

    void reset(Handle handle = nullptr)
    {
        if (m_handle != nullptr) {
            release(m_handle);
        }
        m_handle = handle;
    }
    Handle get() const { return m_handle; }

private:
    Handle m_handle = nullptr;
};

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
