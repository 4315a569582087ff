/*
 * Sets up four kinds of Qt widget and converts the positions and texts they work with. Twip
 * lengths become pixels through one rounding function, which the rectangle version calls for its
 * edges. Caption fonts are built on a family that is searched for once and then kept. Picture
 * holds a source pixmap and paints from a copy scaled to the widget, so painting itself does no
 * resampling. Text leaves a box through readText as a leading run of number characters, and enters
 * a label through setCaption as UTF-8.
 */
#include "forms_controls.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>
#include <limits>

namespace velmora::forms {

int twipsToPixels(int twips, double logicalDpi)
{
    // A twip is 1/1440 inch, so 100 twips at 96 dpi are 6.67 pixels and give 7; lround takes
    // halves away from zero.
    return static_cast<int>(std::lround(twips * logicalDpi / 1440.0));
}

QRect twipsToPixels(const TwipRect &rect, double logicalDpi)
{
    // Edges, not sizes, are rounded, so that neighbours stay adjacent.
    const int left = twipsToPixels(rect.left, logicalDpi);
    const int top = twipsToPixels(rect.top, logicalDpi);
    // With left 100 and width 100 at 96 dpi the edges are 7 and 13, so the width is 6. Rounding
    // the width by itself would give 7 and overlap a neighbour that starts at 200 twips.
    const int right = twipsToPixels(rect.left + rect.width, logicalDpi);
    const int bottom = twipsToPixels(rect.top + rect.height, logicalDpi);
    return QRect(left, top, right - left, bottom - top);
}

QString captionFamily()
{
    // Asking for one face is cheap; listing every face with Cyrillic letters
    // would make the font system load them all, so that is the last resort.
    static const QString family = [] {
        for (const QString &candidate :
             {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")}) {
            QFont probe(candidate);
            probe.setBold(true);
            // Qt answers a request for a missing face with a substitute, so the family it resolved
            // must match the name asked for before its letters are checked.
            if (QFontInfo(probe).family().compare(candidate, Qt::CaseInsensitive) == 0 &&
                QFontDatabase::writingSystems(candidate).contains(QFontDatabase::Cyrillic)) {
                return candidate;
            }
        }
        for (const QString &candidate : QFontDatabase::families(QFontDatabase::Cyrillic)) {
            if (!QFontDatabase::isFixedPitch(candidate) &&
                candidate.contains(QStringLiteral("Sans"), Qt::CaseInsensitive)) {
                return candidate;
            }
        }
        return QStringLiteral("Sans Serif");
    }();
    return family;
}

QFont captionFont(double points)
{
    QFont font(captionFamily());
    font.setPointSizeF(points);
    font.setWeight(QFont::Bold);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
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

TextBox::TextBox(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(std::numeric_limits<int>::max());
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setEchoMode(QLineEdit::Normal);
    setFrame(true);
}

CommandButton::CommandButton(QWidget *parent) : QPushButton(parent)
{
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
}

void CommandButton::keyPressEvent(QKeyEvent *event)
{
    // With auto-default off, QPushButton's own handling of Return no longer applies, so the click
    // is made here. Shift+Return and the like go on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        click();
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

void Picture::setPicture(const QPixmap &picture)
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
    if (m_source.isNull() || width() <= 0 || height() <= 0) {
        m_scaled = QPixmap();
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Device pixels: 100 by 50 at a ratio of 1.5 needs a 150 by 75 pixmap, which the ratio set
    // below brings back to 100 by 50 when drawn.
    const QSize device(static_cast<int>(std::lround(width() * ratio)),
                       static_cast<int>(std::lround(height() * ratio)));
    if (m_scaled.size() == device && m_scaled.devicePixelRatio() == ratio) {
        return;
    }
    m_scaled = m_source.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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

// Cuts the text at the first character that cannot belong to a plain decimal number: "1.5e3 V"
// gives "1.5e3 " with its space, and "abc" gives an empty string. Characters are checked one by
// one, not their order, so "--e" passes whole and the caller still has to parse the result.
std::string readText(const TextBox &box)
{
    const QString text = box.text(); // shared, not copied
    qsizetype end = 0;
    for (; end < text.size(); ++end) {
        const char16_t c = text.at(end).unicode();
        const bool numberish = (c >= u'0' && c <= u'9') || c == u' ' || c == u'\t' || c == u'+' ||
                               c == u'-' || c == u'.' || c == u'e' || c == u'E';
        if (!numberish) {
            break;
        }
    }
    return text.first(end).toStdString();
}

void setCaption(Label &label, const std::string &caption)
{
    label.setText(QString::fromStdString(caption));
}

} // namespace velmora::forms
