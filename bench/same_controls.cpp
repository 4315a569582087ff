// The yardstick for start-up with this very window: Velmora's window with the
// same seventeen controls, made by the window's own code in its order, at
// their places, with their captions and fonts, and the caret in Text1; but
// with no chart in Image1, no icon, no names for a screen reader and nothing
// behind the buttons. What any program showing this window pays; Velmora's
// start-up over it is what Velmora itself adds.

#include "ui/form1_layout.h"
#include "ui/qt/controls.h"

#include <QApplication>
#include <QWidget>

#include <array>

int main(int argc, char **argv)
{
    namespace ui = velmora::ui;
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(velmora::qt::fromUtf8(ui::formTitle));
    const double dpi = window.logicalDpiX();

    std::array<QWidget *, ui::controls.size()> made{};
    for (const ui::Control c : ui::readingOrder) {
        made[ui::indexOf(c)] = velmora::qt::makeControl(ui::describe(c), &window, dpi);
    }
    made[ui::indexOf(ui::focusOrder.front())]->setFocus();
    window.resize(velmora::qt::twipsToQRect(ui::clientArea, dpi).size());
    window.show();
    return QApplication::exec();
}
