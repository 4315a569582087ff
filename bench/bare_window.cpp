// The yardstick for start-up: a bare Qt window of Velmora's size and title,
// with nothing in it.

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Velmora V1.1"));
    window.resize(742, 556);
    window.show();
    return QApplication::exec();
}
