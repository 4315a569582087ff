// The yardstick for start-up with text: a bare Qt window of Velmora's size and
// title showing one bold 12 pt caption in Liberation Sans, so that the font
// system is loaded as it is for any window with text.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Velmora V1.1"));
    window.resize(742, 556);
    QLabel caption(QStringLiteral("Iam (mA)"), &window);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(12);
    font.setBold(true);
    caption.setFont(font);
    caption.setGeometry(576, 24, 81, 17);
    window.show();
    return QApplication::exec();
}
