#include "form1.h"

#include "artwork.h"

#include "ui/chart.h"
#include "ui/result_fit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace velmora::qt {

namespace {

QMessageBox::Icon iconOf(ui::MessageIcon icon)
{
    switch (icon) {
    case ui::MessageIcon::warning:
        break;
    }
    return QMessageBox::Warning;
}

void presentInMessageBox(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(iconOf(ui::failureDialog.icon), title, text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(fromUtf8(ui::failureDialog.button));
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::WindowModal);
    // The form breaks its messages where their sentences end, each line short
    // enough to be shown whole; Qt would wrap them at half the screen's
    // width. The text is as wide as its longest line, where the screen has room.
    box.ensurePolished();
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label")); label != nullptr) {
        label->ensurePolished();
        int widest = 0;
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
        }
        const QScreen *screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
        if (screen == nullptr || widest <= screen->availableGeometry().width() * 3 / 4) {
            label->setMinimumWidth(widest);
        }
    }
    box.exec();
}

} // namespace

// Has a screen reader say a text, and shows nothing. Qt 6.8 and later send
// the text as an announcement. Before that, Orca drops a label's change of
// name, but speaks an object of the notification role when it appears: the
// text is the name of such an object, of no size, shown anew for each text.
class Announcer : public QWidget {
public:
    explicit Announcer(QWidget *parent) : QWidget(parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 0, 0);
        setVisible(false);
    }

    // Says `text`; an empty text says nothing and takes back what was said.
    void announce(const QString &text)
    {
        setVisible(false);
        setAccessibleName(text);
        if (text.isEmpty()) {
            return;
        }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QAccessibleAnnouncementEvent event(window(), text);
        QAccessible::updateAccessibility(&event);
#else
        setVisible(true);
#endif
    }
};

namespace {

// The roles Qt cannot tell from the widget class: the form is a window to
// assistive technology, announced by its title; the picture is an image; the
// announcer a notification. Qt asks while the form is still being built, so
// this goes by the type alone.
void giveTheFormsRoles()
{
    static const bool installed = [] {
        QAccessible::installFactory([](const QString &, QObject *object) -> QAccessibleInterface * {
            auto *widget = qobject_cast<QWidget *>(object);
            if (widget == nullptr) {
                return nullptr;
            }
            if (widget->isWindow() && dynamic_cast<Form1 *>(widget) != nullptr) {
                return new QAccessibleWidget(widget, QAccessible::Window);
            }
            if (dynamic_cast<Picture *>(widget) != nullptr) {
                return new QAccessibleWidget(widget, QAccessible::Graphic);
            }
            if (dynamic_cast<Announcer *>(widget) != nullptr) {
                return new QAccessibleWidget(widget, QAccessible::Notification);
            }
            return nullptr;
        });
        return true;
    }();
    (void)installed;
}

} // namespace

Form1::Form1()
    : m_form(ui::usableDecimalSeparator(QLocale::system().decimalPoint().toStdString())),
      m_present(presentInMessageBox)
{
    giveTheFormsRoles();
    setObjectName(fromUtf8(ui::formName));
    setWindowTitle(fromUtf8(ui::formTitle));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    // Made in reading order: a widget's children are read to assistive
    // technology in the order they were made.
    const double dpi = logicalDpiX();
    for (const ui::Control c : ui::readingOrder) {
        m_controls[ui::indexOf(c)] = makeControl(ui::describe(c), this, dpi);
    }

    // Built in decoded, scaled once per size by the picture control.
    widget<ui::Control::Image1>()->setPicture(ui::builtInChart());
    setWindowIcon(applicationIcon());

    // Tab runs by tab position and round.
    for (std::size_t i = 0; i < ui::focusOrder.size(); ++i) {
        setTabOrder(control(ui::focusOrder[i]), control(ui::focusOrder[(i + 1) % ui::focusOrder.size()]));
    }
    control(ui::focusOrder.front())->setFocus(Qt::OtherFocusReason);

    // What a screen reader says, as the form names and describes each
    // control. A control named by the text it shows is left to Qt, whose name
    // follows the text; the others are named here.
    for (const ui::ControlDescription &spec : ui::controls) {
        if (const std::string_view name = ui::accessibleName(spec.id, spec.caption); name != spec.caption) {
            control(spec.id)->setAccessibleName(fromUtf8(name));
        }
        if (const std::string_view description = ui::accessibleDescription(spec.id); !description.empty()) {
            control(spec.id)->setAccessibleDescription(fromUtf8(description));
        }
    }
    // A box's caption points at it. A result gets no buddy: an empty label
    // would take its buddy's caption as its name.
    for (const ui::CaptionOf &pair : ui::captionsOf) {
        if (ui::describe(pair.control).kind == ui::ControlKind::textBox) {
            static_cast<Label *>(control(pair.caption))->setBuddy(control(pair.control));
        }
    }
    m_announcer = new Announcer(this);

    // A result the form makes selectable is selected by mouse and copied by
    // its menu, or by Ctrl+C wherever the focus is: a result label never
    // takes the focus. A box's own selection, once made, is the one Ctrl+C
    // copies there, and takes away what the form says it does.
    for (const ui::ControlDescription &spec : ui::controls) {
        if (ui::selectableResult(spec.id)) {
            static_cast<Label *>(control(spec.id))->makeCopyable();
            control(spec.id)->installEventFilter(this);
        }
    }
    for (const ui::Control focusable : ui::focusOrder) {
        control(focusable)->installEventFilter(this);
        if (auto *box = qobject_cast<QLineEdit *>(control(focusable))) {
            connect(box, &QLineEdit::selectionChanged, box, [this, box, focusable] {
                if (box->hasSelectedText()) {
                    takeSelectionsAway(focusable);
                }
            });
        }
    }

    // The window's only events that run program code. Each button is its own
    // context: a receiver of its click would be announced as a control the
    // button controls.
    connect(widget<ui::calculateButton>(), &QPushButton::clicked, widget<ui::calculateButton>(), [this] {
        const std::string iam = widget<ui::iamBox>()->text().toStdString();
        const std::string ua0 = widget<ui::ua0Box>()->text().toStdString();
        const std::string uamin = widget<ui::uaminBox>()->text().toStdString();
        carryOut(m_form.Command1_Click({iam, ua0, uamin}));
    });
    connect(widget<ui::exitButton>(), &QPushButton::clicked, widget<ui::exitButton>(),
            [this] { carryOut(m_form.Command2_Click()); });

    resize(twipsToQRect(ui::clientArea, dpi).size());
}

QWidget *Form1::announcer() const
{
    return m_announcer;
}

Label *Form1::selectedResult() const
{
    for (const ui::Control result : ui::resultLabels) {
        auto *label = static_cast<Label *>(control(result));
        if (label->hasSelectedText()) {
            return label;
        }
    }
    return nullptr;
}

namespace {

// The keyboard's way to a context menu: the menu key, or Shift+F10.
bool opensMenu(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

} // namespace

void Form1::openCopyMenu(QWidget *at)
{
    const QString raa = widget<ui::raaLabel>()->text();
    const QString pout = widget<ui::poutLabel>()->text();
    const QString pa = widget<ui::paLabel>()->text();
    const std::string raaText = raa.toStdString();
    const std::string poutText = pout.toStdString();
    const std::string paText = pa.toStdString();
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const ui::CopyMenuItem &item : ui::keyboardCopyMenu({raaText, poutText, paText})) {
        QAction *action = menu->addAction(fromUtf8(item.words));
        action->setEnabled(item.enabled);
        connect(action, &QAction::triggered, this,
                [copied = fromUtf8(item.copied)] { QGuiApplication::clipboard()->setText(copied); });
    }
    menu->popup(at->mapToGlobal(QPoint(0, at->height())));
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    // Where the keyboard asks for a menu, the copy menu opens, even in a box:
    // the box's own menu stays on the right button.
    const bool keyboardMenu =
        (event->type() == QEvent::KeyPress && opensMenu(*static_cast<QKeyEvent *>(event))) ||
        (event->type() == QEvent::ContextMenu &&
         static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard);
    if (keyboardMenu && watched->isWidgetType()) {
        openCopyMenu(static_cast<QWidget *>(watched));
        event->accept();
        return true;
    }
    // A press that may begin a selection takes away the ones the form says it does.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        for (const ui::ControlDescription &spec : ui::controls) {
            if (control(spec.id) == watched) {
                takeSelectionsAway(spec.id);
            }
        }
        return QWidget::eventFilter(watched, event);
    }
    const bool copyKey = (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
                         static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy);
    if (copyKey) {
        if (Label *label = selectedResult()) {
            if (event->type() == QEvent::KeyPress) {
                QGuiApplication::clipboard()->setText(label->copied());
            }
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::takeSelectionsAway(ui::Control selecting)
{
    for (const ui::ControlDescription &spec : ui::controls) {
        if (ui::takesSelectionFrom(selecting, spec.id)) {
            static_cast<QLabel *>(control(spec.id))->setSelection(0, 0);
        }
    }
}

void Form1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_heldAnnouncement.isEmpty()) {
        m_announcer->announce(std::exchange(m_heldAnnouncement, QString()));
    }
}

void Form1::showResult(ui::Control result, const QString &text)
{
    auto *label = static_cast<QLabel *>(control(result));
    label->setText(text);
    const double dpi = logicalDpiX();
    const ui::ResultFit fit = ui::fitResult(result, dpi, [&](int pixels) {
        const QFontMetrics metrics(captionFont(ui::resultPoints(result, pixels, dpi)), label);
        return ui::TextExtent{static_cast<double>(metrics.horizontalAdvance(text)),
                              static_cast<double>(metrics.ascent())};
    });
    const QFont font = captionFont(fit.points);
    if (label->font() != font) {
        label->setFont(font);
    }
    if (label->contentsMargins().top() != fit.textOffset) {
        label->setContentsMargins(0, fit.textOffset, 0, 0);
    }
    const QRect place(fit.rect.left, fit.rect.top, fit.rect.width, fit.rect.height);
    if (label->geometry() != place) {
        label->setFixedSize(place.size());
        label->setGeometry(place);
    }
}

void Form1::carryOut(const ui::Response &response)
{
    for (const ui::Caption &caption : response.captions) {
        showResult(caption.label, fromUtf8(caption.text));
    }
    m_heldAnnouncement.clear();
    if (response.message.empty()) {
        m_announcer->announce(fromUtf8(response.announcement));
    } else {
        // The message is read alone; what the calculation did set is said
        // once it is closed and the focus is back in the window.
        m_announcer->announce({});
        m_present(this, fromUtf8(ui::failureDialog.title), fromUtf8(response.message));
    }
    if (response.focus) {
        QWidget *focus = control(*response.focus);
        focus->setFocus(Qt::OtherFocusReason);
        if (auto *box = qobject_cast<QLineEdit *>(focus); box != nullptr && response.selectFocused) {
            box->selectAll();
        }
    }
    if (!response.message.empty() && !response.announcement.empty()) {
        if (isActiveWindow()) {
            m_announcer->announce(fromUtf8(response.announcement));
        } else {
            m_heldAnnouncement = fromUtf8(response.announcement);
        }
    }
    if (response.end) {
        QCoreApplication::exit(0);
    }
}

} // namespace velmora::qt
