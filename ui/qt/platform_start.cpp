#include "platform_start.h"

#include <QByteArray>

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

std::string displayFailureLine(const QString &platform, const QString &waylandDisplay, const QString &display,
                               bool waylandPluginMissing)
{
    std::string displays;
    if (!waylandDisplay.isEmpty()) {
        displays = "the Wayland display " + quoted(waylandDisplay) + " (WAYLAND_DISPLAY)";
    }
    if (!display.isEmpty()) {
        displays += (displays.empty() ? "" : " or ") + ("the X display " + quoted(display) + " (DISPLAY)");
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
    if (waylandPluginMissing && !waylandDisplay.isEmpty()) {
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
    restoreStderr(true);
    qInstallMessageHandler(previous_);
    std::vector<Held> messages;
    {
        const std::lock_guard lock(heldMutex);
        messages.swap(held);
    }
    for (const Held &message : messages) {
        const QMessageLogContext context(orNull(message.file), message.line, orNull(message.function),
                                         orNull(message.category));
        previous_(message.type, context, message.text);
    }
}

} // namespace velmora::qt
