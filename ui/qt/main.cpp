#include "artwork.h"
#include "form1.h"
#include "forms_runtime.h"

int main(int, char **)
{
    const velmora::forms::ProjectRecord project{
        .startupObject = QStringLiteral("Form1"),
        .projectName = QStringLiteral("Project1"),
        .executableName = QStringLiteral("Velmora"),
        .desktopEntry = QStringLiteral("org.velmora.Velmora"),
        .applicationName = QStringLiteral("Velmora"),
        .version = QStringLiteral("1.00"),
        .organisation = QStringLiteral("Velmora"),
        .icon = velmora::forms::applicationIcon,
        .singleThreaded = true,
    };
    return velmora::forms::Start(project, [] { return std::make_unique<velmora::ui::Form1>(); });
}
