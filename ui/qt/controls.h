#pragma once

// The four kinds of control of the window over Qt Widgets, each with the
// settings of its kind, placed in twips.

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include "ui/form1_layout.h"
#include "ui/resample.h"

#include <string>
#include <string_view>

namespace velmora::qt {

using ui::TwipRect;

// A UTF-8 text of the description as Qt's text.
QString fromUtf8(std::string_view text);

// Twips to the widget's own pixels, edges rounded. Qt's widget coordinates are
// logical pixels; the screen's logical dpi already accounts for Qt's high-dpi
// scale, so the device pixels come out right and are not scaled twice:
//   96 dpi, scale 1:    15 twips a pixel, 15 twips a device pixel
//   120 dpi, scale 1.25: 15 twips a logical pixel, 12 twips a device pixel
//   120 dpi, no scaling: 12 twips a pixel
QRect twipsToQRect(const TwipRect &rect, double logicalDpi);

// The face every caption uses: the first of the window's caption faces that is
// installed with Cyrillic letters, else Qt's plain sans-serif face; bold, not
// italic, underlined or struck out.
QString captionFamily();
QFont captionFont(double points);

// A label: plain text only, left-aligned from its left edge, opaque in the
// window's colour, no border, fixed size, clipping what does not fit. It never
// takes the focus.
class Label : public QLabel {
public:
    explicit Label(QWidget *parent);

    // Lets the user select the text by mouse and copy it, by a menu on the
    // right button with the form's ui::copyItem (the selection, else the
    // whole text). A double-click selects the whole text, a number being one
    // word whatever its separator, sign or exponent. The label still never
    // takes the focus.
    void makeCopyable();
    // What Copy puts on the clipboard: the selection, else the whole text.
    QString copied() const;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool m_copyable = false;
};

// A single-line text box with no length limit, filter or mask of its own.
class TextBox : public QLineEdit {
public:
    explicit TextBox(QWidget *parent);
};

// A push button that is never a default or cancel button. The keys that press
// a focused button (ui::buttonPressKeys) click it: Space as Qt's own buttons
// do, on its release, and Enter at once.
class CommandButton : public QPushButton {
public:
    explicit CommandButton(QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// A picture stretched to exactly its rectangle, each axis by its own factor,
// smoothly resampled once per size. No border, no events, never the focus.
class Picture : public QWidget {
public:
    explicit Picture(QWidget *parent);
    // The source stays as it comes, borrowed for as long as it is shown (the
    // chart: built in, in runs of palette indices); only the drawn copy is
    // full colour.
    void setPicture(const ui::IndexedRuns &picture);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rescale();

    ui::IndexedRuns m_source; // none while its width is 0
    QPixmap m_scaled;
};

// The control `spec` describes, made as the window makes it: a widget of its
// kind, with its caption, its name, its font, at its rectangle at
// `logicalDpi`, of a fixed size. The picture is made empty.
QWidget *makeControl(const ui::ControlDescription &spec, QWidget *parent, double logicalDpi);

// The widget class of each kind of control.
template <ui::ControlKind> struct WidgetKind;
template <> struct WidgetKind<ui::ControlKind::commandButton> {
    using type = CommandButton;
};
template <> struct WidgetKind<ui::ControlKind::textBox> {
    using type = TextBox;
};
template <> struct WidgetKind<ui::ControlKind::label> {
    using type = Label;
};
template <> struct WidgetKind<ui::ControlKind::picture> {
    using type = Picture;
};
template <ui::Control c> using WidgetOf = typename WidgetKind<ui::describe(c).kind>::type;

} // namespace velmora::qt
