// The yardstick for start-up with this very window: Velmora's window with the
// same seventeen controls made from the description, at their places, with
// their captions and fonts, and the caret in Text1; but with no chart in
// Image1, no icon and nothing behind the buttons. What any program showing
// this window pays; Velmora's start-up over it is what Velmora itself adds.

#include "ui/form1_layout.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <limits>
#include <string_view>

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The first caption face installed with Cyrillic letters.
QString captionFamily()
{
    for (const std::string_view face : velmora::ui::captionFaces) {
        const QString family = fromUtf8(face);
        if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Cyrillic)) {
            return family;
        }
    }
    return QStringLiteral("Sans Serif");
}

QRect place(const velmora::ui::TwipRect &rect, double dpi)
{
    const velmora::ui::PixelRect r = velmora::ui::twipsToPixels(rect, dpi);
    return {r.left, r.top, r.width, r.height};
}

} // namespace

int main(int argc, char **argv)
{
    using velmora::ui::ControlKind;
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(fromUtf8(velmora::ui::formTitle));
    const double dpi = window.logicalDpiX();
    const QString family = captionFamily();

    QWidget *first = nullptr;
    for (const velmora::ui::ControlDescription &spec : velmora::ui::controls) {
        QWidget *control = nullptr;
        switch (spec.kind) {
        case ControlKind::commandButton: {
            auto *button = new QPushButton(fromUtf8(spec.caption), &window);
            button->setAutoDefault(false);
            control = button;
            break;
        }
        case ControlKind::textBox: {
            auto *box = new QLineEdit(fromUtf8(spec.caption), &window);
            box->setMaxLength(std::numeric_limits<int>::max());
            control = box;
            break;
        }
        case ControlKind::label: {
            auto *label = new QLabel(fromUtf8(spec.caption), &window);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setAutoFillBackground(true);
            control = label;
            break;
        }
        case ControlKind::picture:
            control = new QWidget(&window); // left empty
            break;
        }
        if (spec.points > 0) {
            QFont font(family);
            font.setPointSizeF(spec.points);
            font.setBold(true);
            control->setFont(font);
        }
        control->setGeometry(place(spec.rect, dpi));
        if (spec.id == velmora::ui::focusOrder.front()) {
            first = control;
        }
    }
    first->setFocus();
    window.resize(place(velmora::ui::clientArea, dpi).size());
    window.show();
    return QApplication::exec();
}
