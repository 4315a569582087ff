#pragma once

// The window Form1 over Qt Widgets: the seventeen controls made from the
// description, kept from the moment they are made, and bound to the form's
// handlers, whose answers it carries out.

#include "controls.h"

#include "ui/form1.h"
#include "ui/form1_layout.h"

#include <QWidget>

#include <array>
#include <functional>

namespace velmora::qt {

class Announcer;

class Form1 : public QWidget {
public:
    // Shows a failure to the user. The default is a modal message box over
    // the window; tests put their own in its place.
    using MessagePresenter = std::function<void(QWidget *parent, const QString &title, const QString &text)>;

    Form1();

    void setMessagePresenter(MessagePresenter presenter) { m_present = std::move(presenter); }
    // The decimal separator of the captions, which the boxes read as a point
    // too; the user's regional one unless set, "." where it is not usable.
    void setDecimalSeparator(const QString &separator)
    {
        m_form = ui::Form1(ui::usableDecimalSeparator(separator.toStdString()));
    }

    // A control, of the widget class of its kind.
    //   widget<ui::Control::Text1>() -> TextBox *
    template <ui::Control c> WidgetOf<c> *widget() const
    {
        // Made as that class from the same description: see the constructor.
        return static_cast<WidgetOf<c> *>(m_controls[ui::indexOf(c)]);
    }
    QWidget *control(ui::Control c) const { return m_controls[ui::indexOf(c)]; }
    // Says the announcements of the form's answers to a screen reader; no
    // control of the form's, and never seen.
    QWidget *announcer() const;

    // Opens the keyboard's copy menu (ui::keyboardCopyMenu) below `at`, the
    // control with the focus; the menu key and Shift+F10 do, in any control.
    void openCopyMenu(QWidget *at);

protected:
    // Ctrl+C in any control copies a result's selection, where a result has
    // one; the menu key or Shift+F10 in any control opens the copy menu.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // An announcement held back while the window was not active is said once
    // it is again.
    void changeEvent(QEvent *event) override;

private:
    // Shows `text` in a result label, whole: the label as it stands while the
    // text fits, else wider and then in a smaller font (ui/result_fit.h).
    void showResult(ui::Control label, const QString &text);
    // Takes away the selections that one begun in `selecting` takes (ui::takesSelectionFrom).
    void takeSelectionsAway(ui::Control selecting);
    // The result label with a selection, if any.
    Label *selectedResult() const;
    // Sets the captions, has the announcement said, shows the message, ends
    // the program: what a handler of the form asked for.
    void carryOut(const ui::Response &response);

    ui::Form1 m_form;
    std::array<QWidget *, ui::controls.size()> m_controls{};
    MessagePresenter m_present;
    Announcer *m_announcer = nullptr;
    // What is to be said once the window is active again: a screen reader
    // passes over what an inactive window says, as the window is just after
    // the message box has closed, until the window manager activates it.
    QString m_heldAnnouncement;
};

} // namespace velmora::qt
