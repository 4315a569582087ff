#pragma once

// Starting Qt's platform (the connection to the display) without Qt's own
// account of a failure: a display that cannot be opened is told in one line.

#include <QString>
#include <QtGlobal>

#include <string>

namespace velmora::qt {

// The one line for a display that could not be opened, from the variables
// that choose it; empty values count as unset. waylandPluginMissing: Qt
// found no Wayland platform plugin to try. For example:
//   DISPLAY ":1799"                  -> Velmora cannot open the X display ":1799" (DISPLAY).
//   WAYLAND_DISPLAY "w-9", no plugin -> Velmora cannot open the Wayland display "w-9"
//                                       (WAYLAND_DISPLAY): Qt's Wayland plugin is not
//                                       installed (Debian package qt6-wayland).
//   both set                         -> ... the Wayland display "w-9" (WAYLAND_DISPLAY)
//                                       or the X display ":1799" (DISPLAY).
//   QT_QPA_PLATFORM "xcb", DISPLAY   -> Velmora cannot open its window with Qt's platform
//                                       "xcb" (QT_QPA_PLATFORM) on the X display ...
//   QT_QPA_PLATFORM "wayland", DISPLAY, no WAYLAND_DISPLAY -> ... Qt's platform "wayland"
//                                       (QT_QPA_PLATFORM) on the Wayland display "wayland-0"
//                                       (the default: WAYLAND_DISPLAY is not set).
// A platform names only the display it needs: "wayland" the Wayland one,
// "xcb" the X one; "wayland;xcb" both.
std::string displayFailureLine(const QString &platform, const QString &waylandDisplay, const QString &display,
                               bool waylandPluginMissing);

// While it lives, Qt's messages are held instead of printed, and what the
// libraries under Qt write to stderr is kept. A fatal message (Qt could open
// no platform: no display answered) prints displayFailureLine for this
// process's environment to stderr, alone, and ends the program with status 1.
// When it goes, what was kept is written to stderr, then the held messages as
// Qt would have printed them, in their order; where Qt gave up a platform
// before the one it opened, what that attempt said is dropped. Made just before the
// QApplication, gone just after it.
class PlatformStart {
public:
    PlatformStart();
    ~PlatformStart();
    PlatformStart(const PlatformStart &) = delete;
    PlatformStart &operator=(const PlatformStart &) = delete;

private:
    QtMessageHandler previous_;
};

} // namespace velmora::qt
