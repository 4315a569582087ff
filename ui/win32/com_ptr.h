#pragma once

// The owner of one reference to a COM object, released when the owner goes
// or is emptied, on every path. The program's own rather than WRL's: it needs
// nothing more than this.

#include <utility>

namespace velmora::win32 {

template <class Interface> class ComPtr {
public:
    ComPtr() = default;
    // Takes over a reference already counted for it (a new object's first).
    explicit ComPtr(Interface *adopted) : m_object(adopted) {}
    ComPtr(const ComPtr &) = delete;
    ComPtr &operator=(const ComPtr &) = delete;
    ComPtr(ComPtr &&other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ComPtr &operator=(ComPtr &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }
    ~ComPtr() { reset(); }

    void reset()
    {
        if (Interface *object = std::exchange(m_object, nullptr)) {
            object->Release();
        }
    }
    // Where a function that hands out a reference (an out parameter of
    // void **) writes it: the owner is emptied first.
    void **put()
    {
        reset();
        return reinterpret_cast<void **>(&m_object);
    }
    Interface *get() const { return m_object; }
    Interface *operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    Interface *m_object = nullptr;
};

} // namespace velmora::win32
