#pragma once

// One owner for a GDI object (HFONT, HBITMAP): deleted when replaced or when
// the owner goes, never leaked per paint.

#include <windows.h>

#include <utility>

namespace velmora::win32 {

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
            DeleteObject(m_handle);
        }
        m_handle = handle;
    }
    Handle get() const { return m_handle; }

private:
    Handle m_handle = nullptr;
};

} // namespace velmora::win32
