#pragma once

// Start and End: the program's whole lifecycle.

#include <QString>

#include <functional>
#include <memory>

class QIcon;
class QWidget;

namespace velmora::forms {

// What the program declares about itself at start.
struct ProjectRecord {
    QString startupObject; // the window created at start
    QString projectName;
    QString executableName;
    QString desktopEntry;    // the desktop file that launches it, without ".desktop"
    QString applicationName; // shown by the desktop
    QString version;
    QString organisation;
    const QIcon &(*icon)() = nullptr; // the application's icon, made once the toolkit runs
    bool singleThreaded = true;
};

// A form the runtime can create: built with its layout, then loaded.
class Form {
public:
    virtual ~Form() = default;
    virtual QWidget *window() = 0;
    // Raised once after the form is built and before it is shown.
    virtual void Form_Load() = 0;
};

using FormFactory = std::function<std::unique_ptr<Form>()>;

// Creates the application with no command-line arguments (none reaches the
// toolkit), creates the start-up form, raises its Load, shows it at normal
// size where the windowing system places it, and runs the event loop until
// End or the closing of the window. Returns the exit status, 0; or, with no
// display to show the window on, says so in one line and returns 1.
int Start(const ProjectRecord &project, const FormFactory &createStartupForm);

// Ends the program at once: no further event code runs, and Start returns 0.
void End();

} // namespace velmora::forms
