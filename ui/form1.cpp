#include "form1.h"

#include <QIcon>
#include <QLocale>
#include <QMessageBox>

namespace velmora::ui {

const char *const formTitle = "Velmora V1.1";
const QString chartResource = QStringLiteral(":/assets/chart.gif");
const QString iconResource = QStringLiteral(":/assets/velmora.ico");

namespace {

enum class Kind { button, textBox, label, picture };

// The layout, in the order the window lists its controls.
struct ControlSpec {
    const char *name;
    Kind kind;
    const char *caption;
    forms::TwipRect rect;
    double points;
};

const ControlSpec controlLayout[] = {
    {"Command2", Kind::button, "Выход", {8760, 6000, 1815, 330}, 12},
    {"Command1", Kind::button, "Рассчитать", {8880, 1920, 1935, 375}, 12},
    {"Text3", Kind::textBox, "", {10200, 1320, 735, 285}, 9.75},
    {"Text2", Kind::textBox, "", {10200, 840, 735, 285}, 9.75},
    {"Text1", Kind::textBox, "", {10200, 360, 735, 285}, 9.75},
    {"Label11", Kind::label, "", {10080, 3720, 855, 255}, 9.75},
    {"Label10", Kind::label, "Pa (W)", {8640, 3720, 735, 255}, 9.75},
    {"Label9", Kind::label, "Push-Pull", {8880, 7320, 1935, 375}, 12},
    {"Label8", Kind::label, "Velmora", {9120, 6720, 1335, 375}, 12},
    {"Label7", Kind::label, "", {10080, 3120, 975, 255}, 9.75},
    {"Label6", Kind::label, "Pout (W)", {8640, 3120, 1215, 255}, 9.75},
    {"Label5", Kind::label, "", {10080, 2640, 975, 255}, 9.75},
    {"Label4", Kind::label, "Raa (Ohm)", {8640, 2640, 1215, 255}, 9.75},
    {"Label3", Kind::label, "Uamin (V)", {8640, 1320, 1335, 255}, 12},
    {"Label2", Kind::label, "Ua0 (V)", {8640, 840, 1215, 255}, 12},
    {"Label1", Kind::label, "Iam (mA)", {8640, 360, 1215, 255}, 12},
    {"Image1", Kind::picture, "", {0, 120, 8295, 7935}, 0},
};

void presentInMessageBox(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
}

QString boxCaption(calc::Quantity input)
{
    switch (input) {
    case calc::Quantity::Iam:
        return QStringLiteral("Iam (mA)");
    case calc::Quantity::Ua0:
        return QStringLiteral("Ua0 (V)");
    case calc::Quantity::Uamin:
        return QStringLiteral("Uamin (V)");
    default:
        return QString::fromLatin1(calc::symbol(input));
    }
}

} // namespace

QString failureMessage(const calc::StageFailure &failure)
{
    using runtime::Failure;
    if (failure.kind == Failure::divisionByZero && failure.input == calc::Quantity::Iam) {
        return QStringLiteral("Ток Iam не может быть равен 0: на него делится расчёт Raa.\n"
                              "Введите в поле «Iam (mA)» число, отличное от нуля.");
    }
    if (failure.kind == Failure::divisionByZero && failure.input == calc::Quantity::Ua0) {
        return QStringLiteral("Напряжение Ua0 не может быть равно 0: на него делится расчёт Pa.\n"
                              "Введите в поле «Ua0 (V)» число, отличное от нуля.");
    }
    if (failure.kind == Failure::overflow && failure.input) {
        return QStringLiteral("Число в поле «%1» вне допустимого диапазона.\n"
                              "Введите число поменьше.")
            .arg(boxCaption(*failure.input));
    }
    return QStringLiteral("Результат расчёта вне допустимого диапазона.\n"
                          "Проверьте введённые числа и уменьшите их.");
}

Form1::Form1() : m_present(presentInMessageBox)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(formTitle));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    const double dpi = logicalDpiX();
    for (const ControlSpec &spec : controlLayout) {
        QWidget *control = nullptr;
        switch (spec.kind) {
        case Kind::button: {
            auto *button = new forms::CommandButton(this);
            button->setText(QString::fromUtf8(spec.caption));
            control = button;
            break;
        }
        case Kind::textBox:
            control = new forms::TextBox(this);
            break;
        case Kind::label: {
            auto *label = new forms::Label(this);
            label->setText(QString::fromUtf8(spec.caption));
            control = label;
            break;
        }
        case Kind::picture:
            control = new forms::Picture(this);
            break;
        }
        control->setObjectName(QString::fromLatin1(spec.name));
        if (spec.points > 0) {
            control->setFont(forms::captionFont(spec.points));
        }
        control->setGeometry(forms::twipsToPixels(spec.rect, dpi));
        control->setFixedSize(control->size());
    }

    const auto find = [this](const char *name) { return findChild<QWidget *>(QString::fromLatin1(name)); };
    Command1 = static_cast<forms::CommandButton *>(find("Command1"));
    Command2 = static_cast<forms::CommandButton *>(find("Command2"));
    Text1 = static_cast<forms::TextBox *>(find("Text1"));
    Text2 = static_cast<forms::TextBox *>(find("Text2"));
    Text3 = static_cast<forms::TextBox *>(find("Text3"));
    Label1 = static_cast<forms::Label *>(find("Label1"));
    Label2 = static_cast<forms::Label *>(find("Label2"));
    Label3 = static_cast<forms::Label *>(find("Label3"));
    Label4 = static_cast<forms::Label *>(find("Label4"));
    Label5 = static_cast<forms::Label *>(find("Label5"));
    Label6 = static_cast<forms::Label *>(find("Label6"));
    Label7 = static_cast<forms::Label *>(find("Label7"));
    Label8 = static_cast<forms::Label *>(find("Label8"));
    Label9 = static_cast<forms::Label *>(find("Label9"));
    Label10 = static_cast<forms::Label *>(find("Label10"));
    Label11 = static_cast<forms::Label *>(find("Label11"));
    Image1 = static_cast<forms::Picture *>(find("Image1"));

    // Decoded once here, scaled once per size by the picture control.
    Image1->setPicture(QPixmap(chartResource));
    setWindowIcon(QIcon(iconResource));

    // Tab runs Text1, Text2, Text3, Command1, Command2 and round.
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text3);
    setTabOrder(Text3, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Text1);
    Text1->setFocus(Qt::OtherFocusReason);

    // What a screen reader says: each box by its caption, each result by its
    // value, described by its caption.
    const std::pair<forms::Label *, QWidget *> captions[] = {
        {Label1, Text1},  {Label2, Text2},  {Label3, Text3},
        {Label4, Label5}, {Label6, Label7}, {Label10, Label11},
    };
    for (const auto &[caption, control] : captions) {
        caption->setBuddy(control);
        if (dynamic_cast<forms::TextBox *>(control) != nullptr) {
            control->setAccessibleName(caption->text());
        } else {
            control->setAccessibleDescription(caption->text());
        }
    }

    // The window's only events that run program code.
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    const QSize client = forms::twipsToPixels(clientArea, dpi).size();
    resize(client);

    m_separator = QLocale::system().decimalPoint().toStdString();
}

void Form1::Command1_Click()
{
    const auto result = calc::calculateStage(forms::readText(*Text1), forms::readText(*Text2),
                                             forms::readText(*Text3), m_separator);
    if (result.raa) {
        forms::setCaption(*Label5, *result.raa);
    }
    if (result.pout) {
        forms::setCaption(*Label7, *result.pout);
    }
    if (result.pa) {
        forms::setCaption(*Label11, *result.pa);
    }
    if (result.failure) {
        m_present(this, QString::fromUtf8(formTitle), failureMessage(*result.failure));
    }
}

void Form1::Command2_Click()
{
    forms::End();
}

void Form1::Form_Load()
{
}

} // namespace velmora::ui
