#pragma once

// The window Form1: its seventeen controls, laid out in twips, and the
// program's handlers.

#include "forms_controls.h"
#include "forms_runtime.h"

#include "calc/stage.h"
#include "ui/form1_layout.h"

#include <QWidget>

#include <functional>

namespace velmora::ui {

class Form1 : public QWidget, public forms::Form {
public:
    // Shows a failure to the user. The default is a modal message box over
    // the window; tests put their own in its place.
    using MessagePresenter = std::function<void(QWidget *parent, const QString &title, const QString &text)>;

    Form1();

    QWidget *window() override { return this; }

    // The handlers, in the order they are declared in the project.
    void Command1_Click(); // Calculate
    void Command2_Click(); // Exit
    void Form_Load() override;

    void setMessagePresenter(MessagePresenter presenter) { m_present = std::move(presenter); }
    // The decimal separator of the captions; the user's regional one unless set.
    void setDecimalSeparator(const QString &separator) { m_separator = separator.toStdString(); }

    forms::CommandButton *Command1;
    forms::CommandButton *Command2;
    forms::TextBox *Text1;
    forms::TextBox *Text2;
    forms::TextBox *Text3;
    forms::Label *Label1;
    forms::Label *Label2;
    forms::Label *Label3;
    forms::Label *Label4;
    forms::Label *Label5;
    forms::Label *Label6;
    forms::Label *Label7;
    forms::Label *Label8;
    forms::Label *Label9;
    forms::Label *Label10;
    forms::Label *Label11;
    forms::Picture *Image1;

private:
    MessagePresenter m_present;
    std::string m_separator;
};

} // namespace velmora::ui
