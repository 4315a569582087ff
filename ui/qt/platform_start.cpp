#include "platform_start.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace velmora::qt {

namespace {

std::string quoted(const QString &value)
{
    return '"' + value.toStdString() + '"';
}

// A message as Qt gave it, its context copied: Qt's pointers need not outlive
// the call.
struct Held {
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

// Qt may report from any of its threads.
std::mutex heldMutex;
std::vector<Held> held;

// What the libraries under Qt write to stderr themselves (libwayland-client's
// "error: XDG_RUNTIME_DIR is invalid..."), kept in a file in memory while the
// real stderr waits in realStderr; -1 when nothing is kept.
int kept = -1;
int realStderr = -1;

void keepStderr()
{
    realStderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    kept = memfd_create("velmora-start", MFD_CLOEXEC);
    if (realStderr < 0 || kept < 0 || dup2(kept, STDERR_FILENO) < 0) {
        if (realStderr >= 0) {
            close(realStderr);
        }
        if (kept >= 0) {
            close(kept);
        }
        kept = realStderr = -1;
    }
}

// Puts the real stderr back; with print, what was kept is written to it.
void restoreStderr(bool print)
{
    if (kept < 0) {
        return;
    }
    std::fflush(stderr);
    dup2(realStderr, STDERR_FILENO);
    close(realStderr);
    if (print && lseek(kept, 0, SEEK_SET) == 0) {
        char buffer[4096];
        ssize_t size;
        while ((size = read(kept, buffer, sizeof buffer)) > 0) {
            if (write(STDERR_FILENO, buffer, static_cast<size_t>(size)) != size) {
                break;
            }
        }
    }
    close(kept);
    kept = realStderr = -1;
}

// Qt's context keeps a missing part (no category, no file) as null.
const char *orNull(const QByteArray &part)
{
    return part.isNull() ? nullptr : part.constData();
}

void hold(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const std::lock_guard lock(heldMutex);
    if (type != QtFatalMsg) {
        held.push_back({type, QByteArray(context.file), context.line, QByteArray(context.function),
                        QByteArray(context.category), text});
        return;
    }
    // Qt would abort after this message, blaming the installation; the one
    // line names the display instead. Qt's message that it found no Wayland
    // plugin at all is the only one read here, for the line's hint.
    bool waylandPluginMissing = false;
    for (const Held &message : held) {
        waylandPluginMissing =
            waylandPluginMissing ||
            (message.text.contains(QLatin1String("Could not find the Qt platform plugin")) &&
             message.text.contains(QLatin1String("\"wayland\"")));
    }
    const std::string line =
        displayFailureLine(qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("WAYLAND_DISPLAY"),
                           qEnvironmentVariable("DISPLAY"), waylandPluginMissing) +
        '\n';
    restoreStderr(false);
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    // Nothing of the half-made application is torn down: no destructor or
    // exit handler runs.
    std::_Exit(1);
}

} // namespace

namespace {

// A platform named in QT_QPA_PLATFORM, its options (after ':') left out.
QString platformOnly(const QString &entry)
{
    return entry.section(QLatin1Char(':'), 0, 0).trimmed();
}

bool isWayland(const QString &platform)
{
    return platform.startsWith(QLatin1String("wayland"));
}

std::string waylandNeed(const QString &waylandDisplay)
{
    // libwayland's own choice where none is named.
    return waylandDisplay.isEmpty()
               ? std::string("the Wayland display \"wayland-0\" (the default: WAYLAND_DISPLAY is not set)")
               : "the Wayland display " + quoted(waylandDisplay) + " (WAYLAND_DISPLAY)";
}

std::string xNeed(const QString &display)
{
    return display.isEmpty() ? std::string("an X display (DISPLAY is not set)")
                             : "the X display " + quoted(display) + " (DISPLAY)";
}

} // namespace

std::string displayFailureLine(const QString &platform, const QString &waylandDisplay, const QString &display,
                               bool waylandPluginMissing)
{
    // What was tried: the displays of the platforms asked for, else of the
    // variables Qt chose a platform by.
    std::string displays;
    bool waylandTried = false;
    const auto add = [&](const std::string &need) { displays += (displays.empty() ? "" : " or ") + need; };
    if (!platform.isEmpty()) {
        for (const QString &entry : platform.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString name = platformOnly(entry);
            if (isWayland(name) && !waylandTried) {
                add(waylandNeed(waylandDisplay));
                waylandTried = true;
            } else if (name == QLatin1String("xcb")) {
                add(xNeed(display));
            }
        }
    } else {
        if (!waylandDisplay.isEmpty()) {
            add(waylandNeed(waylandDisplay));
            waylandTried = true;
        }
        if (!display.isEmpty()) {
            add(xNeed(display));
        }
    }
    std::string line = "Velmora cannot open ";
    if (!platform.isEmpty()) {
        line += "its window with Qt's platform " + quoted(platform) + " (QT_QPA_PLATFORM)";
        if (!displays.empty()) {
            line += " on " + displays;
        }
    } else {
        line += displays.empty() ? std::string("a display") : displays;
    }
    if (waylandPluginMissing && waylandTried) {
        line += ": Qt's Wayland plugin is not installed (Debian package qt6-wayland)";
    }
    return line + '.';
}

PlatformStart::PlatformStart() : previous_(qInstallMessageHandler(&hold))
{
    keepStderr();
}

PlatformStart::~PlatformStart()
{
    std::vector<Held> messages;
    {
        const std::lock_guard lock(heldMutex);
        messages.swap(held);
    }
    // A platform that failed before the one that opened (a stale
    // WAYLAND_DISPLAY beside a working DISPLAY) is no fault the user meets:
    // the window opens. What its attempt said, up to Qt's line that it gave
    // it up, and what the libraries under it wrote, are dropped.
    const auto givenUp = std::find_if(messages.rbegin(), messages.rend(), [](const Held &message) {
        return message.text.contains(QLatin1String("Could not load the Qt platform plugin")) ||
               message.text.contains(QLatin1String("Could not find the Qt platform plugin"));
    });
    const bool fellBack = givenUp != messages.rend();
    if (fellBack) {
        messages.erase(messages.begin(), givenUp.base());
    }
    restoreStderr(!fellBack);
    qInstallMessageHandler(previous_);
    for (const Held &message : messages) {
        const QMessageLogContext context(orNull(message.file), message.line, orNull(message.function),
                                         orNull(message.category));
        previous_(message.type, context, message.text);
    }
}

} // namespace velmora::qt
