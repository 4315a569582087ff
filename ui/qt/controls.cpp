#include "controls.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <limits>

namespace velmora::qt {

QString fromUtf8(std::string_view text)
{
    // A string_view need not end in a zero byte, so the length is passed along.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect twipsToQRect(const TwipRect &rect, double logicalDpi)
{
    const ui::PixelRect pixels = ui::twipsToPixels(rect, logicalDpi);
    return QRect(pixels.left, pixels.top, pixels.width, pixels.height);
}

QString captionFamily()
{
    // Asking the font database about one face is cheap: it answers from the
    // list it made when the font system started, and names no face that is
    // not installed. Matching a font to a face that is not installed would
    // load a substitute.
    static const QString family = [] {
        for (const std::string_view face : ui::captionFaces) {
            const QString candidate = fromUtf8(face);
            if (QFontDatabase::writingSystems(candidate).contains(QFontDatabase::Cyrillic)) {
                return candidate;
            }
        }
        // The form's fallback (ui::captionFaceFallback): Qt's own sans-serif
        // face, asked for by its kind.
        static_assert(ui::captionFaceFallback == ui::FaceFallback::toolkitSansSerif);
        QFont generic;
        generic.setStyleHint(QFont::SansSerif);
        return generic.defaultFamily();
    }();
    return family;
}

QFont captionFont(double points)
{
    QFont font(captionFamily());
    font.setPointSizeF(points);
    font.setWeight(static_cast<QFont::Weight>(ui::captionWeight));
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    // The hint matters if the family cannot be matched: it steers Qt's substitute towards a
    // sans-serif face.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

Label::Label(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    setMargin(0);
    setIndent(0);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setFocusPolicy(Qt::NoFocus);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

void Label::makeCopyable()
{
    m_copyable = true;
    // These flags give the label ClickFocus too (QLabel sets it with them):
    // a result stays out of the focus, as Windows' static control does.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // This has to follow the interaction flags: QLabel switches to click focus when its text
    // becomes selectable by mouse, and a click would then take the focus from the box being
    // edited.
    setFocusPolicy(Qt::NoFocus);
}

QString Label::copied() const
{
    return hasSelectedText() ? selectedText() : text();
}

void Label::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_copyable || text().isEmpty()) {
        QLabel::contextMenuEvent(event);
        return;
    }
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *copy = menu->addAction(fromUtf8(ui::copyItem));
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, [this] { QGuiApplication::clipboard()->setText(copied()); });
    event->accept();
    menu->popup(event->globalPos());
}

void Label::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt's word selection would stop at a comma, a sign or "E+": a result
    // is selected whole, and offered as X11's primary selection as Qt offers
    // any other.
    if (!m_copyable || event->button() != Qt::LeftButton || text().isEmpty()) {
        QLabel::mouseDoubleClickEvent(event);
        return;
    }
    setSelection(0, static_cast<int>(text().size()));
    if (QGuiApplication::clipboard()->supportsSelection()) {
        QGuiApplication::clipboard()->setText(text(), QClipboard::Selection);
    }
    event->accept();
}

TextBox::TextBox(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(std::numeric_limits<int>::max());
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setEchoMode(QLineEdit::Normal);
    setFrame(true);
}

CommandButton::CommandButton(QWidget *parent) : QPushButton(parent)
{
    // In a dialog, an auto-default button can be pressed by Enter while another widget has the
    // focus.
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
}

void CommandButton::keyPressEvent(QKeyEvent *event)
{
    // Enter on the keypad comes with the keypad modifier, and is Enter all the same.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && ui::pressesButton(ui::Key::enter)) {
        click();
        return;
    }
    // Where Space is not a pressing key it must not reach QPushButton, which would act on it.
    // Ignoring it lets the parent widget have the key.
    if (event->key() == Qt::Key_Space && !ui::pressesButton(ui::Key::space)) {
        event->ignore();
        return;
    }
    QPushButton::keyPressEvent(event);
}

Picture::Picture(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void Picture::setPicture(const ui::IndexedRuns &picture)
{
    m_source = picture;
    rescale();
    update();
}

void Picture::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rescale();
}

void Picture::rescale()
{
    if (m_source.width <= 0 || m_source.height <= 0 || width() <= 0 || height() <= 0) {
        m_scaled = QPixmap();
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Sizes are in device pixels: a widget 100 by 75 at a ratio of 1.25 gives 125 by 94, as 93.75
    // rounds up.
    const QSize device(static_cast<int>(std::lround(width() * ratio)),
                       static_cast<int>(std::lround(height() * ratio)));
    if (m_scaled.size() == device && m_scaled.devicePixelRatio() == ratio) {
        return;
    }
    // Read a row of runs at a time: no full-colour copy of the source is made.
    QImage drawn(device, QImage::Format_RGB32);
    // A new QImage is uninitialised, so the resampler has to fill the whole area. The last
    // argument is the row stride in pixels, hence the division by the 4 bytes of an RGB32 pixel.
    ui::resample(m_source, device.width(), device.height(), reinterpret_cast<std::uint32_t *>(drawn.bits()),
                 drawn.bytesPerLine() / 4);
    m_scaled = QPixmap::fromImage(std::move(drawn));
    m_scaled.setDevicePixelRatio(ratio);
}

void Picture::paintEvent(QPaintEvent *)
{
    if (m_scaled.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(QPointF(0, 0), m_scaled);
}

namespace {

template <ui::ControlKind kind> QWidget *make(const ui::ControlDescription &spec, QWidget *parent)
{
    auto *widget = new typename WidgetKind<kind>::type(parent);
    // Picture has no setText, so this must be decided at compile time; an ordinary `if` would not
    // compile for that kind.
    if constexpr (kind != ui::ControlKind::picture) {
        widget->setText(fromUtf8(spec.caption));
    }
    return widget;
}

} // namespace

QWidget *makeControl(const ui::ControlDescription &spec, QWidget *parent, double logicalDpi)
{
    QWidget *widget = nullptr;
    // The widget is used right after the switch without a null check, so a new kind needs both a
    // case here and its own WidgetKind.
    switch (spec.kind) {
    case ui::ControlKind::commandButton:
        widget = make<ui::ControlKind::commandButton>(spec, parent);
        break;
    case ui::ControlKind::textBox:
        widget = make<ui::ControlKind::textBox>(spec, parent);
        break;
    case ui::ControlKind::label:
        widget = make<ui::ControlKind::label>(spec, parent);
        break;
    case ui::ControlKind::picture:
        widget = make<ui::ControlKind::picture>(spec, parent);
        break;
    }
    widget->setObjectName(fromUtf8(spec.name));
    // A description with 0 points leaves the widget with the font Qt gives it.
    if (spec.points > 0) {
        widget->setFont(captionFont(spec.points));
    }
    widget->setGeometry(twipsToQRect(spec.rect, logicalDpi));
    // Reads back the size set on the line before, so the two calls cannot be swapped: the widget
    // would be pinned to its earlier size.
    widget->setFixedSize(widget->size());
    return widget;
}

} // namespace velmora::qt
