#pragma once

// What screen readers are told beyond what each control's object tells them
// (control_object.h): the results after Calculate, said through a live
// region, whose politeness is a Dynamic Annotation (IAccPropServices of
// oleacc, reached through COM, so the program imports no DLL for it). Where a
// call fails, the window goes on without it: Wine has the object but none of
// its annotations, and Windows 7 has no live regions.
//
// COM and the annotation are started only when a screen reader first asks
// the window for an object (WM_GETOBJECT), or when there is first something
// to announce: a program nobody listens to pays nothing for them at start.

#include "com_ptr.h"

#include <oleacc.h>
#include <windows.h>

#include <string_view>

namespace velmora::win32 {

// The live region's window ID: outside the controls' (100 on).
inline constexpr int liveRegionId = 99;

class ScreenReaderNotes {
public:
    ScreenReaderNotes() = default;
    ScreenReaderNotes(const ScreenReaderNotes &) = delete;
    ScreenReaderNotes &operator=(const ScreenReaderNotes &) = delete;
    ~ScreenReaderNotes() { detach(); }

    // On Windows 8 and later makes the live region: an empty, zero-sized
    // static child of `form`, last in its z-order.
    void attach(HWND form);
    // For a screen reader asking for one of the window's objects, before it
    // is answered: the first time, starts COM on this thread, through which
    // the controls' objects are handed out, and sets the live region's
    // politeness.
    void annotate();
    // Takes the annotations off and ends COM, while the windows are still there.
    void detach();
    // Has screen readers say `text` (UTF-8) when they are next idle: the live
    // region's name becomes the text, and the system is told it changed.
    void announce(std::string_view text);
    // Takes back what was said: the live region is emptied, and no screen
    // reader is told, so nothing is said.
    void takeBack();

private:
    ComPtr<IAccPropServices> m_services;
    HWND m_liveRegion = nullptr;
    bool m_annotated = false;  // tried, whether or not it worked
    bool m_startedCom = false; // this thread's COM is ours to end
};

} // namespace velmora::win32
