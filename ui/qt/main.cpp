// Velmora on Linux: creates Form1 (whose Load does nothing), shows it at normal size
// where the windowing system places it, and runs the event loop until Exit or
// the closing of the window. The command line is not read. Qt's own texts
// follow the user's language.

#include "artwork.h"
#include "form1.h"
#include "platform_start.h"
#include "translations.h"

#include "velmora/version.h"

#include <QApplication>

#include <cstdio>
#include <optional>

int main(int, char **)
{
    // With no display to open, Qt would abort with a screenful of plugin
    // errors; one line says what is missing instead. Without any display
    // named, Qt is not even started.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs("Velmora needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set.\n",
                   stderr);
        return 1;
    }

    // The toolkit sees only the program's own name: arguments such as
    // -geometry or -style never reach it.
    char name[] = "Velmora";
    int argc = 1;
    char *argv[] = {name, nullptr};
    // A display named but not answering ends in one line naming it, and
    // status 1; otherwise Qt's messages of the start are printed as usual.
    std::optional<velmora::qt::PlatformStart> platformStart(std::in_place);
    QApplication application(argc, argv);
    platformStart.reset();
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(velmora::qt::fromUtf8(velmora::versionText));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setDesktopFileName(QStringLiteral("org.velmora.Velmora"));
    QApplication::setWindowIcon(velmora::qt::applicationIcon());
    velmora::qt::installQtTranslation(application);

    velmora::qt::Form1 form;
    form.showNormal();
    return QApplication::exec();
}
