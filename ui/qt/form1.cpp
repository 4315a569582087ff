#include "form1.h"

#include "artwork.h"

#include "ui/chart.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLocale>
#include <QMessageBox>

namespace velmora::qt {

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

template <ui::ControlKind kind> QWidget *make(const ui::ControlDescription &spec, QWidget *parent)
{
    auto *widget = new typename WidgetKind<kind>::type(parent);
    if constexpr (kind != ui::ControlKind::picture) {
        widget->setText(fromUtf8(spec.caption));
    }
    return widget;
}

// The form is a window to assistive technology, announced by its title. Qt
// asks while the form is still being built, so this goes by the type alone.
void announceFormsAsWindows()
{
    static const bool installed = [] {
        QAccessible::installFactory([](const QString &, QObject *object) -> QAccessibleInterface * {
            auto *widget = qobject_cast<QWidget *>(object);
            if (widget != nullptr && widget->isWindow() && dynamic_cast<Form1 *>(widget) != nullptr) {
                return new QAccessibleWidget(widget, QAccessible::Window);
            }
            return nullptr;
        });
        return true;
    }();
    (void)installed;
}

} // namespace

Form1::Form1() : m_form(QLocale::system().decimalPoint().toStdString()), m_present(presentInMessageBox)
{
    announceFormsAsWindows();
    setObjectName(fromUtf8(ui::formName));
    setWindowTitle(fromUtf8(ui::formTitle));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    const double dpi = logicalDpiX();
    for (const ui::ControlDescription &spec : ui::controls) {
        QWidget *widget = nullptr;
        switch (spec.kind) {
        case ui::ControlKind::commandButton:
            widget = make<ui::ControlKind::commandButton>(spec, this);
            break;
        case ui::ControlKind::textBox:
            widget = make<ui::ControlKind::textBox>(spec, this);
            break;
        case ui::ControlKind::label:
            widget = make<ui::ControlKind::label>(spec, this);
            break;
        case ui::ControlKind::picture:
            widget = make<ui::ControlKind::picture>(spec, this);
            break;
        }
        m_controls[ui::indexOf(spec.id)] = widget;
        widget->setObjectName(fromUtf8(spec.name));
        if (spec.points > 0) {
            widget->setFont(captionFont(spec.points));
        }
        widget->setGeometry(twipsToQRect(spec.rect, dpi));
        widget->setFixedSize(widget->size());
    }

    // Built in decoded, scaled once per size by the picture control.
    widget<ui::Control::Image1>()->setPicture(ui::builtInChart());
    setWindowIcon(applicationIcon());

    // Tab runs by tab position and round.
    for (std::size_t i = 0; i < ui::focusOrder.size(); ++i) {
        setTabOrder(control(ui::focusOrder[i]), control(ui::focusOrder[(i + 1) % ui::focusOrder.size()]));
    }
    control(ui::focusOrder.front())->setFocus(Qt::OtherFocusReason);

    // What a screen reader says: each box by its caption, each result by its
    // value, described by its caption.
    for (const ui::CaptionOf &pair : ui::captionsOf) {
        auto *caption = static_cast<Label *>(control(pair.caption));
        QWidget *named = control(pair.control);
        caption->setBuddy(named);
        if (ui::describe(pair.control).kind == ui::ControlKind::textBox) {
            named->setAccessibleName(caption->text());
        } else {
            named->setAccessibleDescription(caption->text());
        }
    }

    // The window's only events that run program code.
    connect(widget<ui::calculateButton>(), &QPushButton::clicked, this, [this] {
        const std::string iam = readText(*widget<ui::iamBox>());
        const std::string ua0 = readText(*widget<ui::ua0Box>());
        const std::string uamin = readText(*widget<ui::uaminBox>());
        carryOut(m_form.Command1_Click({iam, ua0, uamin}));
    });
    connect(widget<ui::exitButton>(), &QPushButton::clicked, this,
            [this] { carryOut(m_form.Command2_Click()); });

    resize(twipsToQRect(ui::clientArea, dpi).size());
}

void Form1::carryOut(const ui::Response &response)
{
    for (const ui::Caption &caption : response.captions) {
        if (auto *label = qobject_cast<QLabel *>(control(caption.label))) {
            label->setText(fromUtf8(caption.text));
        }
    }
    if (!response.message.empty()) {
        m_present(this, fromUtf8(ui::formTitle), fromUtf8(response.message));
    }
    if (response.end) {
        QCoreApplication::exit(0);
    }
}

} // namespace velmora::qt
