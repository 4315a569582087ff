#pragma once

// What screen readers learn beyond what the system's controls tell them: the
// chart's name, description and role, and the results after Calculate, said
// through a live region. Through the system's Dynamic Annotation
// (IAccPropServices of oleacc, reached through COM, so the program imports no
// DLL for it). Where a call fails, the window goes on without it: Wine has the
// object but none of its annotations, and Windows 7 has no live regions.

#include <windows.h>

#include <string>
#include <string_view>

struct IAccPropServices;

namespace velmora::win32 {

// The live region's window ID: outside the controls' (100 on).
inline constexpr int liveRegionId = 99;

class ScreenReaderNotes {
public:
    ScreenReaderNotes() = default;
    ScreenReaderNotes(const ScreenReaderNotes &) = delete;
    ScreenReaderNotes &operator=(const ScreenReaderNotes &) = delete;
    ~ScreenReaderNotes() { detach(); }

    // Names and describes the picture, and on Windows 8 and later makes the
    // live region: an empty, polite, zero-sized static child of `form`, last
    // in its z-order. Needs COM on this thread.
    void attach(HWND form, HWND picture, std::string_view name, std::string_view description);
    // Takes the annotations off, while the windows and COM are still there.
    void detach();
    // Has screen readers say `text` (UTF-8) when they are next idle: the live
    // region's name becomes the text, and the system is told it changed.
    void announce(std::string_view text);

private:
    IAccPropServices *m_services = nullptr;
    HWND m_picture = nullptr;
    HWND m_liveRegion = nullptr;
};

} // namespace velmora::win32
