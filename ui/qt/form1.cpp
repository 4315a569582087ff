#include "form1.h"

#include "artwork.h"

#include <QIcon>
#include <QLocale>
#include <QMessageBox>

namespace velmora::ui {

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void presentInMessageBox(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
}

} // namespace

Form1::Form1() : m_present(presentInMessageBox)
{
    setObjectName(fromUtf8(formName));
    setWindowTitle(fromUtf8(formTitle));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    const double dpi = logicalDpiX();
    for (const ControlDescription &spec : controls) {
        QWidget *control = nullptr;
        switch (spec.kind) {
        case ControlKind::commandButton: {
            auto *button = new forms::CommandButton(this);
            button->setText(fromUtf8(spec.caption));
            control = button;
            break;
        }
        case ControlKind::textBox: {
            auto *box = new forms::TextBox(this);
            box->setText(fromUtf8(spec.caption));
            control = box;
            break;
        }
        case ControlKind::label: {
            auto *label = new forms::Label(this);
            label->setText(fromUtf8(spec.caption));
            control = label;
            break;
        }
        case ControlKind::picture:
            control = new forms::Picture(this);
            break;
        }
        control->setObjectName(fromUtf8(spec.name));
        if (spec.points > 0) {
            control->setFont(forms::captionFont(spec.points));
        }
        control->setGeometry(forms::twipsToPixels(spec.rect, dpi));
        control->setFixedSize(control->size());
    }

    const auto find = [this](std::string_view name) { return findChild<QWidget *>(fromUtf8(name)); };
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
    Image1->setPicture(forms::decodeChart());
    setWindowIcon(forms::applicationIcon());

    // Tab runs by tab position and round.
    const auto order = focusOrder();
    for (std::size_t i = 0; i < order.size(); ++i) {
        setTabOrder(find(order[i]->name), find(order[(i + 1) % order.size()]->name));
    }
    find(order.front()->name)->setFocus(Qt::OtherFocusReason);

    // What a screen reader says: each box by its caption, each result by its
    // value, described by its caption.
    for (const CaptionOf &pair : captionsOf) {
        auto *caption = static_cast<forms::Label *>(find(pair.caption));
        QWidget *control = find(pair.control);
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
        m_present(this, fromUtf8(formTitle), fromUtf8(failureMessage(*result.failure)));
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
