#include "forms_runtime.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QIcon>
#include <QWidget>

#include <cstdio>

namespace velmora::forms {

int Start(const ProjectRecord &project, const FormFactory &createStartupForm)
{
    // With no display to open, Qt would abort with a screenful of plugin
    // errors; one line says what is missing instead.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "%s needs a graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set.\n",
                     project.executableName.toLocal8Bit().constData());
        return 1;
    }

    // The toolkit sees only the program's own name: arguments such as
    // -geometry or -style never reach it.
    QByteArray name = project.executableName.toLocal8Bit();
    int argc = 1;
    char *argv[] = {name.data(), nullptr};

    QApplication application(argc, argv);
    QApplication::setApplicationName(project.applicationName);
    QApplication::setApplicationVersion(project.version);
    QApplication::setOrganizationName(project.organisation);
    QApplication::setDesktopFileName(project.desktopEntry);
    QApplication::setQuitOnLastWindowClosed(true);
    if (project.icon != nullptr) {
        QApplication::setWindowIcon(project.icon());
    }

    // A form is a window to assistive technology, announced by its title.
    QAccessible::installFactory([](const QString &, QObject *object) -> QAccessibleInterface * {
        auto *widget = qobject_cast<QWidget *>(object);
        if (widget != nullptr && widget->isWindow() && dynamic_cast<Form *>(widget) != nullptr) {
            return new QAccessibleWidget(widget, QAccessible::Window);
        }
        return nullptr;
    });

    std::unique_ptr<Form> form = createStartupForm();
    form->Form_Load();
    form->window()->showNormal();
    return QApplication::exec();
}

void End()
{
    QCoreApplication::exit(0);
}

} // namespace velmora::forms
