/*
 * Drives the calculator window through its real widgets and compares what it shows, tells
 * assistive technology and copies with the tables in velmora::expected. Form1Test shows and
 * activates a fresh window for each test and collects its messages in lists; the plain TESTs build
 * what they need themselves, where the real message box or the user's locale is the subject. The
 * usual path is to fill Text1 to Text3, press Command1 and read Label5, Label7 and Label11. Focus
 * and clipboard belong to the whole application, so the order of steps within a test matters.
 */
#include "ui/qt/form1.h"
#include "ui/qt/translations.h"
#include "ui/result_fit.h"

#include "tests/expected_form.h"
#include "tests/expected_layout.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using velmora::qt::Form1;
using velmora::ui::Control;

// Holds the window under test and what it reported. The presenter set in SetUp writes into the two
// lists, which live as long as the fixture does.
class Form1Test : public ::testing::Test {
protected:
    // The presenter goes in before the window is shown, so no failure in a test can open a modal
    // box, which would wait for a click that does not come. Parent and title are checked here for
    // each message, and the tests look at the text alone.
    void SetUp() override
    {
        form = std::make_unique<Form1>();
        form->setMessagePresenter([this](QWidget *parent, const QString &title, const QString &text) {
            EXPECT_EQ(parent, form.get());
            EXPECT_EQ(title, QStringLiteral("Velmora V1.1"));
            messages << text;
            // What a screen reader was told while the message is up.
            heardWithMessage
                << QAccessible::queryAccessibleInterface(form->announcer())->text(QAccessible::Name);
        });
        form->show();
        form->activateWindow();
        // Keyboard focus and key events need an active window. This is fatal because GoogleTest
        // does not run the test body after a fatal failure in SetUp.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 5000));
    }

    // Keys are added at the caret and the box is not emptied first; calculate() replaces the whole
    // text instead.
    void type(QWidget *box, const QString &text)
    {
        box->setFocus();
        QTest::keyClicks(box, text);
    }

    // The expected Raa values in these tests fit 4000 * (Ua0 - Uamin) / Iam, which helps when
    // adding a case: 300, 400 and 60 give 4000 * 340 / 300 = 4533.3.
    void calculate(const QString &iam, const QString &ua0, const QString &uamin)
    {
        form->widget<Control::Text1>()->setText(iam);
        form->widget<Control::Text2>()->setText(ua0);
        form->widget<Control::Text3>()->setText(uamin);
        QTest::mouseClick(form->widget<Control::Command1>(), Qt::LeftButton);
    }

    // In the order Raa, Pout, Pa, which is also the order in which a failed calculation leaves
    // them filled.
    QStringList captions() const
    {
        return {form->widget<Control::Label5>()->text(), form->widget<Control::Label7>()->text(),
                form->widget<Control::Label11>()->text()};
    }

    double dpr() const { return form->devicePixelRatioF(); }

    // Finds a control by its objectName, the key the expected tables use, and gives null where
    // there is none. The size is passed along because a string_view need not end in a zero byte.
    QWidget *named(std::string_view name) const
    {
        return form->findChild<QWidget *>(
            QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }

    std::unique_ptr<Form1> form;
    // Grows over the whole test, so a test either counts from a remembered size or clears it.
    QStringList messages;
    // One entry for each message, in the same order: the announcer's name at the moment the
    // message was presented.
    QStringList heardWithMessage;
};

// The expected rectangle at this run's scale, in device pixels. Qt places
// widgets in logical pixels (the 96 dpi ones) and scales them by the device
// pixel ratio, so at 1.25 an edge may fall up to half a pixel from the
// rounded one.
velmora::expected::Rect expectedAt(const velmora::expected::Place &p, double dpr)
{
    // A ratio other than 1.0 gets the 120 dpi rectangle; the rectangle test first asserts that the
    // ratio is 1.0 or 1.25.
    return dpr == 1.0 ? p.at96 : p.at120;
}

// Geometry is compared in device pixels. At 1.25 a logical 10 lands on 12.5, and a table holding
// 12 or 13 is then half a pixel away, which is where the tolerance of 0.5 comes from.
TEST_F(Form1Test, EveryControlAtItsPixelRectangle)
{
    ASSERT_TRUE(dpr() == 1.0 || dpr() == 1.25) << "the expected table has 96 and 120 dpi";
    const velmora::expected::Rect client =
        dpr() == 1.0 ? velmora::expected::client96 : velmora::expected::client120;

    EXPECT_EQ(form->windowTitle(), QStringLiteral("Velmora V1.1"));
    EXPECT_NEAR(form->width() * dpr(), client.width, 0.5);
    EXPECT_NEAR(form->height() * dpr(), client.height, 0.5);
    // The native window is measured apart from the widget: a scale applied twice would leave
    // width() right and make this one a quarter too large at 1.25. The handle exists because SetUp
    // has shown the form.
    const QSize native = form->windowHandle()->size() * dpr();
    EXPECT_NEAR(native.width(), client.width, 0.5) << "client area scaled twice?";

    for (const velmora::expected::Place &p : velmora::expected::places) {
        SCOPED_TRACE(std::string(p.name));
        const QWidget *control = named(p.name);
        ASSERT_NE(control, nullptr);
        const QRect r = control->geometry();
        const velmora::expected::Rect want = expectedAt(p, dpr());
        EXPECT_NEAR(r.x() * dpr(), want.left, 0.5);
        EXPECT_NEAR(r.y() * dpr(), want.top, 0.5);
        EXPECT_NEAR(r.width() * dpr(), want.width, 0.5);
        EXPECT_NEAR(r.height() * dpr(), want.height, 0.5);
        // At 1.0 logical and device pixels are the same, so nothing is rounded and the match must
        // be exact.
        if (dpr() == 1.0) {
            EXPECT_EQ(r, QRect(want.left, want.top, want.width, want.height));
        }
    }
}

// Checks the font asked for, the face the system really supplied, and that each caption present at
// the start fits its control.
TEST_F(Form1Test, FontsAreBoldCyrillicSansAndEveryCaptionFits)
{
    for (const velmora::expected::Place &p : velmora::expected::places) {
        // The picture shows no text, so its font does not matter.
        if (p.name == "Image1") {
            continue;
        }
        SCOPED_TRACE(std::string(p.name));
        const QWidget *control = named(p.name);
        ASSERT_NE(control, nullptr);
        const QFont font = control->font();
        const auto &large = velmora::expected::twelvePoint;
        // Controls listed in twelvePoint are set in 12 points, the others in 9.75.
        const bool twelve = std::find(large.begin(), large.end(), p.name) != large.end();
        EXPECT_DOUBLE_EQ(font.pointSizeF(), twelve ? 12.0 : 9.75);
        EXPECT_EQ(font.weight(), QFont::Bold);
        EXPECT_FALSE(font.italic() || font.underline() || font.strikeOut());
        // QFont repeats the family that was requested; QFontInfo tells which one was found, and
        // that decides how wide the captions are.
        const QFontInfo info(font);
        EXPECT_TRUE(info.family() == QStringLiteral("MS Sans Serif") ||
                    info.family().toStdString() == velmora::expected::faceWithoutMsSansSerif)
            << info.family().toStdString();

        // Stays empty for the input boxes and for the results before a calculation, and these have
        // no width to check.
        QString text;
        if (const auto *label = qobject_cast<const QLabel *>(control)) {
            text = label->text();
        } else if (const auto *button = qobject_cast<const QPushButton *>(control)) {
            text = button->text();
        }
        if (text.isEmpty()) {
            continue;
        }
        const QFontMetrics metrics(font, const_cast<QWidget *>(control));
        // Eight pixels of a button's width are kept for its frame; a label may use its full width.
        const int margin = qobject_cast<const QPushButton *>(control) ? 8 : 0;
        EXPECT_LE(metrics.horizontalAdvance(text) + margin, control->width()) << text.toStdString();
        // The height of the ink is compared, not the line height, which includes room that a
        // single line does not draw in.
        EXPECT_LE(metrics.tightBoundingRect(text).height(), control->height()) << text.toStdString();
    }
}

TEST_F(Form1Test, StartsEmptyWithTheCaretInText1AndTabsRound)
{
    for (QLabel *result : {form->widget<Control::Label5>(), form->widget<Control::Label7>(),
                           form->widget<Control::Label11>()}) {
        EXPECT_TRUE(result->text().isEmpty());
    }
    for (QLineEdit *box :
         {form->widget<Control::Text1>(), form->widget<Control::Text2>(), form->widget<Control::Text3>()}) {
        EXPECT_TRUE(box->text().isEmpty());
        // 32767 is QLineEdit's own default limit, and a longer text would be cut to it when pasted
        // or set.
        EXPECT_GT(box->maxLength(), 32767);
    }
    EXPECT_EQ(QApplication::focusWidget(), form->widget<Control::Text1>());
    // The same widget again, this time by the table's name for it, so that table and form cannot
    // drift apart.
    EXPECT_EQ(QApplication::focusWidget(), named(velmora::expected::firstFocus));

    const auto &order = velmora::expected::tabOrder;
    EXPECT_EQ(QApplication::focusWidget(), named(order.front()));
    // The index runs one past the end and wraps: after the last control, order[size % size] is the
    // first one again, so the loop goes full circle and the way back starts from the front.
    for (std::size_t i = 1; i <= order.size(); ++i) {
        const QWidget *next = named(order[i % order.size()]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    // Counts from the last index down to 0. The first Shift+Tab is pressed on the front control
    // and must therefore land on the last one.
    for (std::size_t i = order.size(); i-- > 0;) {
        const QWidget *next = named(order[i]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    // Labels stay out of the tab order even where the mouse can select their text.
    for (const QLabel *label : form->findChildren<QLabel *>()) {
        EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(form->widget<Control::Image1>()->focusPolicy(), Qt::NoFocus);
}

// Goes by real key events into empty boxes, unlike calculate(), which sets the texts directly.
TEST_F(Form1Test, TypedTextsGiveTheThreeCaptions)
{
    type(form->widget<Control::Text1>(), QStringLiteral("300"));
    type(form->widget<Control::Text2>(), QStringLiteral("400"));
    type(form->widget<Control::Text3>(), QStringLiteral("60"));
    QTest::mouseClick(form->widget<Control::Command1>(), Qt::LeftButton);
    // No separator is set on the form here, so it uses the user's own, and the expected captions
    // have to be built with the same one.
    const QString point = QLocale::system().decimalPoint();
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("4533") + point + QStringLiteral("3"),
                                       QStringLiteral("43") + point + QStringLiteral("3"),
                                       QStringLiteral("14") + point + QStringLiteral("3")}));

    // Editing the inputs changes nothing until the next Calculate.
    type(form->widget<Control::Text1>(), QStringLiteral("0"));
    EXPECT_EQ(form->widget<Control::Label5>()->text(), QStringLiteral("4533") + point + QStringLiteral("3"));
    EXPECT_TRUE(messages.isEmpty());
}

// As the table's desktop rule says: Enter in a box presses nothing.
TEST_F(Form1Test, EnterAndEscInABoxComputeNothing)
{
    // The rule is taken by index, and the assertion below guards against a reordered table.
    const velmora::expected::HostRule &desktop = velmora::expected::hostRules[0];
    ASSERT_EQ(desktop.host, "desktop");
    // The three inputs are valid, so a calculation started by a key would show up as 4533.3 in
    // Label5.
    form->widget<Control::Text1>()->setText(QStringLiteral("300"));
    form->widget<Control::Text2>()->setText(QStringLiteral("400"));
    form->widget<Control::Text3>()->setText(QStringLiteral("60"));
    for (QLineEdit *box :
         {form->widget<Control::Text1>(), form->widget<Control::Text2>(), form->widget<Control::Text3>()}) {
        box->setFocus();
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(box, key);
        }
    }
    // Two empties are compared: if the table names no button for Enter in a box, Label5 must have
    // stayed empty.
    EXPECT_EQ(form->widget<Control::Label5>()->text().isEmpty(), desktop.enterInBox.empty());
    EXPECT_TRUE(form->isVisible());
    // In a dialog a default or autoDefault button is pressed by Enter from another widget, so
    // neither property may be set.
    EXPECT_FALSE(form->widget<Control::Command1>()->isDefault() ||
                 form->widget<Control::Command1>()->autoDefault());
    EXPECT_FALSE(form->widget<Control::Command2>()->isDefault() ||
                 form->widget<Control::Command2>()->autoDefault());
}

// Each press uses inputs with another result, so a press that did nothing would leave the previous
// value and be noticed.
TEST_F(Form1Test, SpaceAndEnterOnTheFocusedCalculateButtonCompute)
{
    // Counts real presses: Space, Return, Enter and Enter with the keypad modifier make four. The
    // count is checked again after the combinations that must not press.
    QSignalSpy clicks(form->widget<Control::Command1>(), &QPushButton::clicked);
    form->widget<Control::Text1>()->setText(QStringLiteral("200"));
    form->widget<Control::Text2>()->setText(QStringLiteral("300"));
    form->widget<Control::Text3>()->setText(QStringLiteral("120"));
    form->widget<Control::Command1>()->setFocus();
    QTest::keyClick(form->widget<Control::Command1>(), Qt::Key_Space);
    EXPECT_EQ(form->widget<Control::Label5>()->text(), QStringLiteral("3600"));

    form->widget<Control::Text1>()->setText(QStringLiteral("100"));
    form->widget<Control::Text2>()->setText(QStringLiteral("100"));
    form->widget<Control::Text3>()->setText(QStringLiteral("0"));
    QTest::keyClick(form->widget<Control::Command1>(), Qt::Key_Return);
    EXPECT_EQ(form->widget<Control::Label5>()->text(), QStringLiteral("4000"));
    // Text3 still holds "0" from the step before: 4000 * 309 / 120 = 10300.
    form->widget<Control::Text1>()->setText(QStringLiteral("120"));
    form->widget<Control::Text2>()->setText(QStringLiteral("309"));
    QTest::keyClick(form->widget<Control::Command1>(), Qt::Key_Enter);
    EXPECT_EQ(form->widget<Control::Label5>()->text(), QStringLiteral("10300"));
    // Enter on the keypad.
    form->widget<Control::Text1>()->setText(QStringLiteral("300"));
    form->widget<Control::Text2>()->setText(QStringLiteral("400"));
    form->widget<Control::Text3>()->setText(QStringLiteral("60"));
    QTest::keyClick(form->widget<Control::Command1>(), Qt::Key_Enter, Qt::KeypadModifier);
    // Only the whole part is compared, since the separator after it depends on the user's region.
    EXPECT_TRUE(form->widget<Control::Label5>()->text().startsWith(QStringLiteral("4533")));
    EXPECT_EQ(clicks.count(), 4);
    // Enter with Ctrl, Alt or Shift is not a press.
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::AltModifier),
          Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::KeypadModifier)}) {
        // The keypad modifier alone is accepted above; together with Shift it is not.
        QTest::keyClick(form->widget<Control::Command1>(), Qt::Key_Enter, modifiers);
    }
    EXPECT_EQ(clicks.count(), 4);
}

// A successful calculation fills the captions before a failing one, as otherwise an empty caption
// could simply be one that was never filled.
TEST_F(Form1Test, ZeroDivisorsEmptyWhatTheyDidNotReachAndTellTheUserOnce)
{
    const QString point = QLocale::system().decimalPoint();
    const QStringList none{QString(), QString(), QString()};
    calculate(QStringLiteral("120"), QStringLiteral("300"), QStringLiteral("30"));
    EXPECT_EQ(captions(),
              (QStringList{QStringLiteral("9000"), QStringLiteral("13") + point + QStringLiteral("8"),
                           QStringLiteral("4")}));

    // Iam = 0: nothing is reached before the failure, so nothing of the
    // earlier results stays.
    calculate(QStringLiteral("0"), QStringLiteral("300"), QStringLiteral("30"));
    EXPECT_EQ(captions(), none);
    // One message in all so far: the success before it added none.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Ток Iam не может быть равен 0")))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("«Iam (mA)»")));

    // Ua0 = 0: Raa and Pout are shown, Pa is emptied.
    calculate(QStringLiteral("120"), QStringLiteral("300"), QStringLiteral("30"));
    // Raa does not divide by Ua0 and comes out as 4000 * (0 - 50) / 120 = -1666.7. Only Pa is lost
    // to the zero.
    calculate(QStringLiteral("120"), QStringLiteral("0"), QStringLiteral("50"));
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("-1666") + point + QStringLiteral("7"),
                                       QStringLiteral("-2") + point + QStringLiteral("6"), QString()}));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Напряжение Ua0 не может быть равно 0")));
    EXPECT_TRUE(messages[1].contains(QStringLiteral("«Ua0 (V)»")));

    // A box with no number in it is told as such.
    for (const QString &typed :
         {QString(), QStringLiteral("abc"), QStringLiteral("-"), QStringLiteral(".")}) {
        SCOPED_TRACE(typed.toStdString());
        calculate(QStringLiteral("120"), QStringLiteral("300"), QStringLiteral("30"));
        // Remembered before the failing call, so that exactly one new message can be asked for
        // whatever came earlier.
        const qsizetype shown = messages.size();
        // None of the four texts has a digit, so each counts as 0 but gets a wording of its own,
        // different from the one for a typed 0.
        calculate(typed, QStringLiteral("300"), QStringLiteral("30"));
        EXPECT_EQ(captions(), none);
        ASSERT_EQ(messages.size(), shown + 1);
        EXPECT_EQ(messages.last(), QStringLiteral("В поле «Iam (mA)» нет числа, и Iam равен 0.\n"
                                                  "На ток Iam делится расчёт Raa.\n"
                                                  "Введите в поле «Iam (mA)» число, отличное от нуля."));
    }
    // The same for Ua0: "V" counts as 0, so Raa is 4000 * (0 - 50) / 100 = -2000 and Pa stays
    // empty.
    calculate(QStringLiteral("100"), QStringLiteral("V"), QStringLiteral("50"));
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("-2000"),
                                       QStringLiteral("-2") + point + QStringLiteral("1"), QString()}));
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("В поле «Ua0 (V)» нет числа")))
        << messages.last().toStdString();

    // A typed number out of range names its box; the program goes on.
    const qsizetype shown = messages.size();
    // 1e999 is beyond the range of a double. Unlike a zero divisor this leaves no result at all,
    // although Iam and Ua0 are good numbers.
    calculate(QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("1e999"));
    ASSERT_EQ(messages.size(), shown + 1);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("Uamin (V)")));
    EXPECT_EQ(captions(), none);
    // A good calculation after the failure shows that nothing of it lingers, and it adds no
    // message.
    calculate(QStringLiteral("200"), QStringLiteral("300"), QStringLiteral("120"));
    EXPECT_EQ(form->widget<Control::Label5>()->text(), QStringLiteral("3600"));
    EXPECT_EQ(messages.size(), shown + 1);
}

// The number stands in front of two million letters. The test looks at the result only and
// measures no time.
TEST_F(Form1Test, LongPastedTextCostsOnlyItsNumber)
{
    form->widget<Control::Text1>()->setText(QStringLiteral("300") + QString(2'000'000, QLatin1Char('x')));
    form->widget<Control::Text2>()->setText(QStringLiteral("400"));
    form->widget<Control::Text3>()->setText(QStringLiteral("60"));
    QTest::mouseClick(form->widget<Control::Command1>(), Qt::LeftButton);
    EXPECT_TRUE(form->widget<Control::Label5>()->text().startsWith(QStringLiteral("4533")));
}

// The controls keep fixed places, both in a window twice as large and in one of 100 by 100. Events
// are processed after each resize so that a pending layout would have had its effect.
TEST_F(Form1Test, ResizingMovesAndGrowsNothing)
{
    const QRect before = form->widget<Control::Command1>()->geometry();
    form->resize(form->width() * 2, form->height() * 2);
    QApplication::processEvents();
    EXPECT_EQ(form->widget<Control::Command1>()->geometry(), before);
    form->resize(100, 100);
    QApplication::processEvents();
    EXPECT_EQ(form->widget<Control::Command1>()->geometry(), before);
}

// A missing interface gives a text of its own, because an empty name is a valid answer in these
// tests and the two must not be confused.
QString accessibleText(QWidget *widget, QAccessible::Text which)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface == nullptr ? QStringLiteral("(no interface)") : iface->text(which);
}

TEST_F(Form1Test, ScreenReadersHearCaptionsAndValues)
{
    EXPECT_EQ(form->widget<Control::Text1>()->accessibleName(), QStringLiteral("Iam (mA)"));
    EXPECT_EQ(form->widget<Control::Text2>()->accessibleName(), QStringLiteral("Ua0 (V)"));
    EXPECT_EQ(form->widget<Control::Text3>()->accessibleName(), QStringLiteral("Uamin (V)"));
    // An input gets its caption through the buddy link; the results below are tied to theirs by
    // description instead.
    EXPECT_EQ(form->widget<Control::Label1>()->buddy(), form->widget<Control::Text1>());

    // A result is named by its value, nothing while it is empty, and
    // described by its caption.
    const std::pair<QLabel *, QString> results[] = {
        {form->widget<Control::Label5>(), QStringLiteral("Raa (Ohm)")},
        {form->widget<Control::Label7>(), QStringLiteral("Pout (W)")},
        {form->widget<Control::Label11>(), QStringLiteral("Pa (W)")},
    };
    // Before the first calculation a result has a description but no name, so its caption can be
    // read while no value is claimed.
    for (const auto &[label, caption] : results) {
        SCOPED_TRACE(caption.toStdString());
        EXPECT_EQ(accessibleText(label, QAccessible::Name), QString());
        EXPECT_EQ(accessibleText(label, QAccessible::Description), caption);
    }
    calculate(QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("60"));
    for (const auto &[label, caption] : results) {
        EXPECT_EQ(accessibleText(label, QAccessible::Name), label->text());
        EXPECT_FALSE(label->text().isEmpty());
    }
    // A result a failed Calculate did not reach is named by nothing again;
    // the ones it reached by their new values.
    calculate(QStringLiteral("120"), QStringLiteral("0"), QStringLiteral("50"));
    EXPECT_TRUE(accessibleText(results[0].first, QAccessible::Name).startsWith(QStringLiteral("-1666")));
    EXPECT_TRUE(accessibleText(results[1].first, QAccessible::Name).startsWith(QStringLiteral("-2")));
    EXPECT_EQ(accessibleText(results[2].first, QAccessible::Name), QString());
    EXPECT_EQ(accessibleText(results[2].first, QAccessible::Description), QStringLiteral("Pa (W)"));
    // Text without a number in Iam stops the calculation before Raa, so all three names go.
    calculate(QStringLiteral("abc"), QStringLiteral("400"), QStringLiteral("60"));
    for (const auto &[label, caption] : results) {
        EXPECT_EQ(accessibleText(label, QAccessible::Name), QString());
    }
    // A buddy here would tie the caption to a result a second time, next to the description.
    for (const Control caption : {Control::Label4, Control::Label6, Control::Label10}) {
        EXPECT_EQ(static_cast<QLabel *>(form->control(caption))->buddy(), nullptr);
    }
}

// Table texts are UTF-8 and passed with their length, so Cyrillic and views without a closing zero
// both come through.
QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Maps the table's own roles to Qt's, which keeps the table free of Qt. A picture leaves the
// switch and gets Graphic from the last line.
QAccessible::Role accessibleRole(velmora::expected::Role role)
{
    switch (role) {
    case velmora::expected::Role::button:
        return QAccessible::Button;
    case velmora::expected::Role::textBox:
        return QAccessible::EditableText;
    case velmora::expected::Role::label:
        return QAccessible::StaticText;
    case velmora::expected::Role::picture:
        break;
    }
    return QAccessible::Graphic;
}

// The window's controls as assistive technology walks them, in its order:
// each child of the window's interface but the announcer, which is none.
struct Read {
    QString control;
    QAccessible::Role role;
    QString name, description;
    // Compares all four members in turn, which is what lets whole windows be compared as vectors
    // below.
    friend bool operator==(const Read &, const Read &) = default;
    // GoogleTest finds this friend when it prints a mismatch. The description is cut to 20
    // characters to keep the listing readable; the comparison still uses the full text.
    friend void PrintTo(const Read &r, std::ostream *out)
    {
        *out << r.control.toStdString() << " " << int(r.role) << " \"" << r.name.toStdString() << "\" \""
             << r.description.left(20).toStdString() << "\"";
    }
};

// Without an interface for the window the list stays empty and so differs from a filled table,
// instead of crashing the test.
std::vector<Read> readWindow(Form1 &form)
{
    std::vector<Read> read;
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&form);
    for (int i = 0; window != nullptr && i < window->childCount(); ++i) {
        QAccessibleInterface *child = window->child(i);
        if (child->object() != form.announcer()) {
            read.push_back({child->object()->objectName(), child->role(), child->text(QAccessible::Name),
                            child->text(QAccessible::Description)});
        }
    }
    return read;
}

TEST_F(Form1Test, ReadInTheTablesOrderAsTheTableNamesAndDescribesIt)
{
    using Stage = velmora::expected::Said velmora::expected::Reading::*;
    // Builds the expected list for one stage. The stage is a pointer to a member of Reading, so
    // the same loop serves the start, the point and the comma; control and role are the same for
    // all three.
    const auto wanted = [](Stage stage) {
        std::vector<Read> want;
        for (const auto &entry : velmora::expected::readingOrder) {
            want.push_back({fromView(entry.control), accessibleRole(entry.role),
                            fromView((entry.*stage).name), fromView((entry.*stage).description)});
        }
        return want;
    };
    // Read before anything is calculated, while the results are still empty.
    EXPECT_EQ(readWindow(*form), wanted(&velmora::expected::Reading::atStart));
    form->setDecimalSeparator(QStringLiteral("."));
    calculate(QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("60"));
    EXPECT_EQ(readWindow(*form), wanted(&velmora::expected::Reading::afterPoint));
    // The separator is set before the button is pressed again, so that the captions read here come
    // from a calculation made under the comma.
    form->setDecimalSeparator(QStringLiteral(","));
    calculate(QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("60"));
    EXPECT_EQ(readWindow(*form), wanted(&velmora::expected::Reading::afterComma));
}

// Runs each row of the shared table in the same window one after another, so a row also shows that
// nothing of the row before it is left over.
TEST_F(Form1Test, TheTablesCasesShowSayAndFocusAsWritten)
{
    QAccessibleInterface *announcer = QAccessible::queryAccessibleInterface(form->announcer());
    ASSERT_NE(announcer, nullptr);
    for (const auto &row : velmora::expected::cases) {
        SCOPED_TRACE(std::string(row.what) + " under " + std::string(row.separator));
        form->setDecimalSeparator(fromView(row.separator));
        // Pressed without moving the focus, which stays in Text3 after a success.
        form->widget<Control::Text3>()->setFocus();
        // Both lists are emptied so that a row answers for its own messages only.
        messages.clear();
        heardWithMessage.clear();
        form->widget<Control::Text1>()->setText(fromView(row.iam));
        form->widget<Control::Text2>()->setText(fromView(row.ua0));
        form->widget<Control::Text3>()->setText(fromView(row.uamin));
        form->widget<Control::Command1>()->click();
        EXPECT_EQ(captions(), (QStringList{fromView(row.raa), fromView(row.pout), fromView(row.pa)}));
        // After a message too, once it is closed.
        EXPECT_EQ(announcer->text(QAccessible::Name), fromView(row.announcement));
        EXPECT_EQ(messages, row.message.empty() ? QStringList{} : QStringList{fromView(row.message)});
        // One empty entry for a message: the announcer must already be silent while the message is
        // up, or a screen reader would be given old results along with it.
        EXPECT_EQ(heardWithMessage, row.message.empty() ? QStringList{} : QStringList{QString()});
        // An empty focusAfter stands for "stays where it was", and that is Text3, focused at the
        // start of the row.
        QWidget *focus = named(row.focusAfter.empty() ? "Text3" : row.focusAfter);
        EXPECT_EQ(QApplication::focusWidget(), focus);
        // The box the message names has its whole text selected, so that
        // typing replaces it.
        if (auto *box = qobject_cast<QLineEdit *>(focus); box != nullptr && !row.message.empty()) {
            // The second check keeps two empty texts from passing as a match, so a row whose
            // message names a box has to type something into it.
            EXPECT_EQ(box->selectedText(), box->text());
            EXPECT_FALSE(box->selectedText().isEmpty());
        }
    }
    // An unusable separator is the point.
    form->setDecimalSeparator(QStringLiteral("1"));
    // "1" cannot part a number from its fraction, being a digit itself. The caption shows that
    // results fall back to the point as well.
    calculate(QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("60"));
    EXPECT_EQ(form->widget<Control::Label5>()->text(), QStringLiteral("4533.3"));
}

// Uses the real message box, with no presenter set. The box is modal, so click() does not return
// until it is closed, and what is in it has to be read from inside its event loop.
TEST(Form1Dialog, AFailureIsAWarningTitledAsTheWindowWithOneButtonOk)
{
    Form1 form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 5000));
    form.widget<Control::Text1>()->setText(QStringLiteral("0"));
    form.widget<Control::Text2>()->setText(QStringLiteral("400"));
    form.widget<Control::Text3>()->setText(QStringLiteral("60"));
    // Focus starts on another control, so finding it in Text1 at the end proves that the form
    // moved it there.
    form.widget<Control::Command2>()->setFocus();
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool modal = false;
    QTimer poll;
    // Has to be connected and started before the click, since no line after the click runs while
    // the box is open. It fires every 10 ms and waits for a message box to become the active modal
    // widget.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        // Stopped first, so that the timer cannot fire into the box again while it is closing.
        poll.stop();
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        // Parent and modality are noted while the box still exists; after the click it may be
        // gone.
        modal = box->parentWidget() == &form && box->isModal();
        for (const QAbstractButton *button : box->buttons()) {
            buttons << button->text();
        }
        // Ends the box's event loop and with it the waiting click() below.
        QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
    });
    poll.start(10);
    form.widget<Control::Command1>()->click();
    EXPECT_EQ(title, QStringLiteral("Velmora V1.1"));
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(buttons, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(modal);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Ток Iam не может быть равен 0"))) << text.toStdString();
    EXPECT_EQ(form.widget<Control::Text1>()->text(), QStringLiteral("0"));
    // The message names Iam: its box has the window's focus once it is closed.
    EXPECT_EQ(form.focusWidget(), form.widget<Control::Text1>());
}

// Goes through the table's failing cases with the real box and measures each line of its text
// against the label that shows it.
TEST(Form1Dialog, EachLineOfEveryMessageIsShownWhole)
{
    // A line the box wrapped would leave the end of a sentence alone on a
    // line of its own.
    Form1 form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 5000));
    for (const auto &row : velmora::expected::cases) {
        if (row.message.empty()) {
            continue;
        }
        SCOPED_TRACE(std::string(row.iam) + " / " + std::string(row.ua0) + " / " + std::string(row.uamin));
        form.widget<Control::Text1>()->setText(fromView(row.iam));
        form.widget<Control::Text2>()->setText(fromView(row.ua0));
        form.widget<Control::Text3>()->setText(fromView(row.uamin));
        // Both start at the failing value, so a box that did not appear fails the test twice over
        // instead of passing unseen.
        bool seen = false;
        bool wrapped = true;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box == nullptr) {
                return;
            }
            poll.stop();
            seen = true;
            // The object name Qt gives the text label inside its message box.
            const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            // A missing label counts as wrapped, and the || in the loop then stops before the null
            // pointer is used.
            wrapped = label == nullptr;
            // The text is split at its own line breaks, so a line wider than the label could only
            // be shown by breaking it again.
            for (const QString &line : box->text().split(QLatin1Char('\n'))) {
                wrapped =
                    wrapped || label->fontMetrics().horizontalAdvance(line) > label->contentsRect().width();
            }
            QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
        });
        poll.start(10);
        form.widget<Control::Command1>()->click();
        EXPECT_TRUE(seen);
        EXPECT_FALSE(wrapped);
    }
}

// Name and description are compared with the constants in velmora::ui, so a change of wording is
// made there and not here.
TEST_F(Form1Test, TheChartIsAnImageWithANameAndADescription)
{
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(form->widget<Control::Image1>());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->role(), QAccessible::Graphic);
    EXPECT_EQ(chart->text(QAccessible::Name).toStdString(), velmora::ui::chartName);
    EXPECT_EQ(chart->text(QAccessible::Description).toStdString(), velmora::ui::chartDescription);
}

TEST_F(Form1Test, TheButtonsControlNothingElse)
{
    // A relation from a button to the receiver of its click, the window,
    // would be read as the button controlling the whole window.
    for (QWidget *button : {form->control(Control::Command1), form->control(Control::Command2)}) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(iface, nullptr);
        // The loop body is a failure in itself: the test passes when there is nothing to go
        // through, and otherwise lists each relation it finds.
        for (const auto &[other, relation] : iface->relations()) {
            ADD_FAILURE() << button->objectName().toStdString() << " has relation " << int(relation) << " to "
                          << other->text(QAccessible::Name).toStdString();
        }
    }
}

TEST_F(Form1Test, CalculateHasTheResultsSaidAndShowsNothingMore)
{
    // The offscreen platform has no accessibility bridge, so no event is
    // sent here: what is said is checked in the announcer, and heard with
    // Orca by the screen reader test.
    const QString point = QLocale::system().decimalPoint();
    // Under a decimal comma the parts are joined by semicolons, as in "Raa (Ohm) 4533,3; Pout (W)
    // 43,3; Pa (W) 14,3.", where a comma for both would blur the numbers.
    const QString parting = point == QStringLiteral(",") ? QStringLiteral("; ") : QStringLiteral(", ");
    const QString said = QStringLiteral("Raa (Ohm) 4533") + point + QStringLiteral("3") + parting +
                         QStringLiteral("Pout (W) 43") + point + QStringLiteral("3") + parting +
                         QStringLiteral("Pa (W) 14") + point + QStringLiteral("3.");
    QWidget *announcer = form->announcer();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(announcer);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Notification);
    // Nothing has been said yet, so the announcer is hidden whatever the Qt version.
    EXPECT_FALSE(announcer->isVisible());

    calculate(QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("60"));
    EXPECT_EQ(iface->text(QAccessible::Name), said);
    // Before Qt 6.8 the notification is said as it appears.
    EXPECT_EQ(announcer->isVisible(), QT_VERSION < QT_VERSION_CHECK(6, 8, 0));
    // A failure is said by its message only.
    calculate(QStringLiteral("0"), QStringLiteral("400"), QStringLiteral("60"));
    // The earlier sentence is taken back, or it would go on naming results that are no longer
    // shown.
    EXPECT_EQ(iface->text(QAccessible::Name), QString());
    EXPECT_FALSE(announcer->isVisible());
    EXPECT_EQ(messages.size(), 1);

    // Nothing of it is seen, and it is no control of the window's.
    EXPECT_TRUE(announcer->geometry().isEmpty());
    EXPECT_EQ(announcer->focusPolicy(), Qt::NoFocus);
    // Direct children must be the announcer or carry a name from velmora::ui::controls, so a
    // helper widget added to the form without an entry there fails here.
    for (const QWidget *child : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(
            child == announcer ||
            std::any_of(velmora::ui::controls.begin(), velmora::ui::controls.end(),
                        [child](const auto &c) { return child->objectName().toStdString() == c.name; }))
            << child->objectName().toStdString();
    }
}

TEST(Form1Locale, QtSpeaksTheUsersLanguage)
{
    // What a box's context menu and a button's action say, from Qt's own
    // translations.
    const QString name = QLocale::system().name();
    // Installed for the whole application, so it affects later tests too. Both texts are fetched
    // while it is in force, and it is removed and deleted before the checks, which may leave the
    // test early.
    QTranslator *translator = velmora::qt::installQtTranslation(*QCoreApplication::instance());
    const QString undo = QCoreApplication::translate("QLineEdit", "&Undo");
    QPushButton button;
    QAccessibleActionInterface *actions = QAccessible::queryAccessibleInterface(&button)->actionInterface();
    ASSERT_NE(actions, nullptr);
    const QString press = actions->localizedActionDescription(QAccessibleActionInterface::pressAction());
    if (translator != nullptr) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    if (name.startsWith(QStringLiteral("ru"))) {
        ASSERT_NE(translator, nullptr)
            << "no Qt translation for " << name.toStdString() << " (qt6-translations-l10n)";
        EXPECT_EQ(undo, QStringLiteral("&Отменить действие"));
        // Two checks, because the exact Russian wording is left to Qt: it must differ from the
        // English and contain Cyrillic.
        EXPECT_NE(press, QStringLiteral("Triggers the action"));
        EXPECT_TRUE(press.contains(QRegularExpression(QStringLiteral("[а-яА-Я]")))) << press.toStdString();
    } else if (name.startsWith(QStringLiteral("en"))) {
        EXPECT_EQ(undo, QStringLiteral("&Undo"));
        EXPECT_EQ(press, QStringLiteral("Triggers the action"));
    } else {
        GTEST_SKIP() << "locale " << name.toStdString() << " is neither English nor Russian";
    }
}

TEST(Form1Locale, TheRegionalSeparatorDecides)
{
    const QString name = QLocale::system().name();
    // The form is not shown; click() and setText work without a window on the screen. This first
    // calculation succeeds, so it opens no message box either.
    Form1 form;
    form.widget<Control::Text1>()->setText(QStringLiteral("300"));
    form.widget<Control::Text2>()->setText(QStringLiteral("400"));
    form.widget<Control::Text3>()->setText(QStringLiteral("60"));
    form.widget<Control::Command1>()->click();
    if (name.startsWith(QStringLiteral("ru"))) {
        EXPECT_EQ(form.widget<Control::Label5>()->text(), QStringLiteral("4533,3"));
    } else if (name.startsWith(QStringLiteral("en"))) {
        EXPECT_EQ(form.widget<Control::Label5>()->text(), QStringLiteral("4533.3"));
    } else {
        GTEST_SKIP() << "locale " << name.toStdString() << " is neither English nor Russian";
    }
    // The point reads whatever the locale; a comma reads as a point where
    // the region has it, and ends the number elsewhere.
    const bool comma = QLocale::system().decimalPoint() == QStringLiteral(",");
    // One input with the Raa expected in each kind of region. An empty Raa stands for a
    // calculation that fails, and a message is then expected too.
    struct Typed {
        QString iam, ua0, uamin;
        QString raaUnderAComma, raaUnderAPoint;
    };
    // "12,5" shows the difference best: under a comma 4000 * 340 / 12.5 = 108800, under a point
    // the comma ends the number and 4000 * 340 / 12 = 113333.3.
    const Typed rows[] = {
        {QStringLiteral("300.5"), QStringLiteral("400"), QStringLiteral("60"), QStringLiteral("4525,8"),
         QStringLiteral("4525.8")},
        {QStringLiteral("300,5"), QStringLiteral("400"), QStringLiteral("60"), QStringLiteral("4525,8"),
         QStringLiteral("4533.3")},
        {QStringLiteral("12,5"), QStringLiteral("400"), QStringLiteral("60"), QStringLiteral("108800"),
         QStringLiteral("113333.3")},
        {QStringLiteral("300,5"), QStringLiteral("400,7"), QStringLiteral("60,1"), QStringLiteral("4533,8"),
         QStringLiteral("4533.3")},
        {QStringLiteral(" 0,5 mA"), QStringLiteral("400"), QStringLiteral("60"), QStringLiteral("2720000"),
         QString()},
    };
    QStringList messages;
    // Set before the rows, because under a point the last one fails and would otherwise open a
    // modal box and hang the test.
    form.setMessagePresenter([&](QWidget *, const QString &, const QString &text) { messages << text; });
    for (const Typed &row : rows) {
        SCOPED_TRACE(row.iam.toStdString());
        messages.clear();
        form.widget<Control::Text1>()->setText(row.iam);
        form.widget<Control::Text2>()->setText(row.ua0);
        form.widget<Control::Text3>()->setText(row.uamin);
        form.widget<Control::Command1>()->click();
        const QString raa = comma ? row.raaUnderAComma : row.raaUnderAPoint;
        EXPECT_EQ(form.widget<Control::Label5>()->text(), raa);
        // Under a point, " 0,5 mA" is a typed 0.
        const auto iamIsZero = std::find_if(velmora::expected::cases.begin(), velmora::expected::cases.end(),
                                            [](const auto &c) { return c.what == "Iam is 0"; });
        // Expects the table's message for a typed 0, not the one for a box without a number: " 0,5
        // mA" does have a digit before its comma.
        EXPECT_EQ(messages, raa.isEmpty() ? QStringList{fromView(iamIsZero->message)} : QStringList{});
    }
}

// Results in exponent form, up to 12 characters, each shown whole: its text
// within its label by the font's own metrics, the label no further right than
// the client area, its row and left edge kept.
TEST_F(Form1Test, LongResultsAreShownWhole)
{
    const int clientRight = form->width();
    // Inputs chosen for large and small magnitudes. The first gives a Pout of 5.099847E+07, which
    // is 12 characters long.
    const std::vector<std::array<QString, 3>> rows = {
        {QStringLiteral("120000"), QStringLiteral("1000000"), QStringLiteral("30")},
        {QStringLiteral("1e7"), QStringLiteral("-1e8"), QStringLiteral("3")},
        {QStringLiteral("1e-9"), QStringLiteral("1e20"), QStringLiteral("0")},
    };
    for (const auto &row : rows) {
        calculate(row[0], row[1], row[2]);
        // Tells the first row by its address, which works because the loop variable is a
        // reference; with a copy this check would silently never run.
        if (&row == &rows.front()) {
            EXPECT_EQ(form->widget<Control::Label7>()->text(),
                      QStringLiteral("5") + QLocale::system().decimalPoint() + QStringLiteral("099847E+07"));
        }
        for (const Control c : {Control::Label5, Control::Label7, Control::Label11}) {
            const QLabel *label = static_cast<const QLabel *>(form->control(c));
            const std::string what = label->objectName().toStdString() + " " + label->text().toStdString();
            SCOPED_TRACE(what);
            const QFontMetrics metrics(label->font(), const_cast<QLabel *>(label));
            EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width());
            // The ink of the last character may reach beyond its advance, so the bounding box is
            // checked as well as the width.
            EXPECT_LE(metrics.boundingRect(label->text()).right(), label->width() - 1);
            EXPECT_LE(label->geometry().right(), clientRight - 1);
            // The designed rectangle at this resolution. Left, top and height must match it; the
            // width is left out because a label may widen for a long result.
            const auto place = velmora::ui::twipsToPixels(velmora::ui::describe(c).rect, form->logicalDpiX());
            EXPECT_EQ(label->x(), place.left);
            EXPECT_EQ(label->y(), place.top);
            EXPECT_EQ(label->height(), place.height);
            // The font may shrink to make room, but not below 6 points.
            EXPECT_GE(label->font().pointSizeF(), 6.0);
            // An empty accessibleName lets the label's own text serve as the name, so either way
            // the full value is what gets read.
            EXPECT_EQ(label->accessibleName().isEmpty() ? label->text() : label->accessibleName(),
                      label->text());
        }
    }
}

// A normal result looks exactly as it would had no long one come before it:
// the same rectangle, font and pixels.
TEST_F(Form1Test, ANormalResultAfterALongOneLooksAsEver)
{
    calculate(QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("60"));
    // Lets pending layout and style changes happen before the picture is taken; the later grabs
    // wait in the same way, so like is compared with like.
    QApplication::processEvents();
    std::vector<QImage> normal;
    std::vector<QRect> places;
    for (const Control c : {Control::Label5, Control::Label7, Control::Label11}) {
        normal.push_back(form->control(c)->grab().toImage());
        places.push_back(form->control(c)->geometry());
        EXPECT_DOUBLE_EQ(form->control(c)->font().pointSizeF(), 9.75);
    }
    calculate(QStringLiteral("120000"), QStringLiteral("1000000"), QStringLiteral("30"));
    QApplication::processEvents();
    // Makes sure that the long result really changed the font. Without that the comparison below
    // would prove nothing.
    EXPECT_NE(form->widget<Control::Label7>()->font().pointSizeF(), 9.75) << "the long result kept its font";
    calculate(QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("60"));
    QApplication::processEvents();
    std::size_t i = 0;
    for (const Control c : {Control::Label5, Control::Label7, Control::Label11}) {
        SCOPED_TRACE(form->control(c)->objectName().toStdString());
        EXPECT_EQ(form->control(c)->geometry(), places[i]);
        EXPECT_DOUBLE_EQ(form->control(c)->font().pointSizeF(), 9.75);
        // Equal pixels also cover what geometry and font size do not show, such as alignment or
        // remains of the longer text.
        EXPECT_EQ(form->control(c)->grab().toImage(), normal[i]);
        ++i;
    }
    // And as a plain label of the window's kind shows the same text.
    for (const Control c : {Control::Label5, Control::Label7, Control::Label11}) {
        const QLabel *shown = static_cast<const QLabel *>(form->control(c));
        SCOPED_TRACE(shown->objectName().toStdString());
        // A second reference, built from scratch with the same font, size and text. It catches a
        // setting that was already wrong when the first pictures were taken.
        velmora::qt::Label plain(nullptr);
        plain.setFont(velmora::qt::captionFont(9.75));
        plain.setFixedSize(shown->size());
        plain.setText(shown->text());
        EXPECT_EQ(shown->contentsMargins(), QMargins());
        EXPECT_EQ(plain.grab().toImage(), form->control(c)->grab().toImage());
    }
    for (const velmora::expected::Place &p : velmora::expected::places) {
        // Holds the three result labels to the table's width too, since the places remembered
        // above came from the form itself.
        if (p.name == "Label5" || p.name == "Label7" || p.name == "Label11") {
            const QRect r = named(p.name)->geometry();
            const velmora::expected::Rect want = expectedAt(p, dpr());
            EXPECT_NEAR(r.width() * dpr(), want.width, 0.5) << p.name;
        }
    }
}

// The mouse selects the text of the table's results and of no other label;
// a selection in a box, as a press on another result, takes a result's away.
TEST_F(Form1Test, TheMouseSelectsOnlyTheTablesResultsOneAtATime)
{
    const auto &table = velmora::expected::mouseSelectable;
    for (const velmora::ui::ControlDescription &spec : velmora::ui::controls) {
        if (auto *label = qobject_cast<QLabel *>(form->control(spec.id))) {
            // Checked in both directions: a listed label must be selectable and an unlisted one
            // must not.
            const bool listed = std::find(table.begin(), table.end(), spec.name) != table.end();
            EXPECT_EQ(label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse), listed) << spec.name;
        }
    }
    calculate(QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("60"));
    QLabel *raa = form->widget<Control::Label5>();
    // The second argument is a length, not an end position.
    raa->setSelection(0, static_cast<int>(raa->text().size()));
    ASSERT_TRUE(raa->hasSelectedText());
    form->widget<Control::Text2>()->selectAll();
    EXPECT_FALSE(raa->hasSelectedText()) << "a box's selection takes the result's away";
}

// A result is selected by mouse and copied by Ctrl+C, wherever the focus is,
// or by Qt's own context menu; the focus never moves to it.
TEST_F(Form1Test, AResultIsSelectedByMouseAndCopied)
{
    calculate(QStringLiteral("120000"), QStringLiteral("1000000"), QStringLiteral("30"));
    QLabel *pout = form->widget<Control::Label7>();
    const QString whole = pout->text();
    QApplication::clipboard()->clear();
    // Remembered before the mouse is used, to show later that selecting a result does not take the
    // focus from where the user was typing.
    QWidget *focusBefore = QApplication::focusWidget();
    ASSERT_NE(focusBefore, nullptr);

    // Pressed one pixel inside the left edge and released one pixel inside the right, so the drag
    // passes over the whole text.
    QTest::mousePress(pout, Qt::LeftButton, Qt::NoModifier, QPoint(1, pout->height() / 2));
    {
        // A move with the button held: QTest's own moves carry no button.
        const QPointF to(pout->width() - 1, pout->height() / 2);
        // For a move the button that caused the event is NoButton, while the buttons held down
        // include the left one; the label extends its selection only in a drag.
        QMouseEvent drag(QEvent::MouseMove, to, pout->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(pout, &drag);
    }
    QTest::mouseRelease(pout, Qt::LeftButton, Qt::NoModifier, QPoint(pout->width() - 1, pout->height() / 2));
    EXPECT_EQ(pout->selectedText(), whole) << "a drag over the label selects it all";
    EXPECT_EQ(QApplication::focusWidget(), focusBefore);
    EXPECT_EQ(pout->focusPolicy(), Qt::NoFocus);

    // Sent to the focused widget and not to the label, which cannot take focus. The form has to
    // find the selected result itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), whole);

    // A press on another result takes the first one's selection away: Ctrl+C
    // copies the one selected last.
    QLabel *pa = form->widget<Control::Label11>();
    QTest::mousePress(pa, Qt::LeftButton, Qt::NoModifier, QPoint(1, pa->height() / 2));
    pa->setSelection(0, static_cast<int>(pa->text().size()));
    QTest::mouseRelease(pa, Qt::LeftButton, Qt::NoModifier, QPoint(1, pa->height() / 2));
    EXPECT_FALSE(pout->hasSelectedText());
    // Selected once more, so that the copy below does not depend on what the release did to the
    // selection.
    pa->setSelection(0, static_cast<int>(pa->text().size()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), pa->text());

    // The menu on the right button has one item, the form's Copy, which copies the selection.
    QApplication::clipboard()->clear();
    pout->setSelection(0, static_cast<int>(whole.size()));
    // Sent directly to the label, with a position in its own coordinates and the matching one on
    // the screen.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), pout->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(pout, &event);
    QMenu *menu = nullptr;
    // The menu is shown without blocking, so control comes back here and it can be looked up among
    // the top-level widgets.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *shown = qobject_cast<QMenu *>(top); shown && shown->isVisible()) {
            menu = shown;
        }
    }
    ASSERT_NE(menu, nullptr) << "no context menu";
    ASSERT_EQ(menu->actions().size(), 1);
    QAction *copy = menu->actions().front();
    EXPECT_EQ(copy->text(), fromView(velmora::expected::mouseCopyItem));
    EXPECT_TRUE(copy->isEnabled());
    copy->trigger();
    menu->close();
    EXPECT_EQ(QApplication::clipboard()->text(), whole);

    // A box's own selection is what Ctrl+C copies there once made.
    QLineEdit *box = form->widget<Control::Text1>();
    box->setFocus();
    box->selectAll();
    // The two selections exclude each other, so there is no doubt what Ctrl+C means: here the text
    // of Text1 and not the result.
    EXPECT_FALSE(pout->hasSelectedText());
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("120000"));
}

// The copy menu shown now, if any.
QMenu *shownMenu()
{
    // Closed menus may still be among the top-level widgets, hence the check for visibility. Null
    // means that none is open, which the Esc test relies on.
    QMenu *menu = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *shown = qobject_cast<QMenu *>(top); shown && shown->isVisible()) {
            menu = shown;
        }
    }
    return menu;
}

// The menu key or Shift+F10, in every control that takes the focus, opens
// the form's copy menu: each item as the table words it, each copying what
// the table says, under either separator; the focus stays where it was and
// no result takes a Tab stop. Esc closes it and copies nothing.
TEST_F(Form1Test, TheMenuKeyOrShiftF10AnywhereOpensTheCopyMenu)
{
    struct Way {
        const char *what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Way ways[] = {{"the menu key", Qt::Key_Menu, Qt::NoModifier},
                        {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}};
    // Covers both separators, each control in the focus order, both key ways and each item. The
    // menu is opened anew for each item, because choosing one closes it.
    for (const bool comma : {false, true}) {
        form->setDecimalSeparator(comma ? QStringLiteral(",") : QStringLiteral("."));
        calculate(QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("60"));
        for (const Control at : velmora::ui::focusOrder) {
            for (const Way &way : ways) {
                const auto &want = velmora::expected::keyboardCopyMenu;
                for (std::size_t item = 0; item < want.size(); ++item) {
                    const QString where = fromView(velmora::ui::describe(at).name) + QLatin1Char(' ') +
                                          QLatin1String(way.what) + QStringLiteral(" item %1").arg(item);
                    form->control(at)->setFocus();
                    // A marker in the clipboard, so that an item that copies nothing is not
                    // covered up by what the round before left there.
                    QApplication::clipboard()->setText(QStringLiteral("nothing yet"));
                    QTest::keyClick(form->control(at), way.key, way.modifiers);
                    QMenu *menu = shownMenu();
                    ASSERT_NE(menu, nullptr) << where.toStdString();
                    ASSERT_EQ(menu->actions().size(), static_cast<qsizetype>(want.size()));
                    // All wordings are compared each time, not just the chosen one, since the menu
                    // is built or shown again on each opening.
                    for (std::size_t i = 0; i < want.size(); ++i) {
                        EXPECT_EQ(menu->actions()[static_cast<qsizetype>(i)]->text(),
                                  fromView(want[i].words));
                    }
                    QAction *chosen = menu->actions()[static_cast<qsizetype>(item)];
                    EXPECT_TRUE(chosen->isEnabled());
                    chosen->trigger();
                    menu->close();
                    EXPECT_EQ(QApplication::clipboard()->text(),
                              fromView(comma ? want[item].comma : want[item].point))
                        << where.toStdString();
                    EXPECT_EQ(QApplication::focusWidget(), form->control(at)) << where.toStdString();
                }
            }
        }
    }
    for (const Control result : velmora::ui::resultLabels) {
        EXPECT_EQ(form->control(result)->focusPolicy(), Qt::NoFocus);
    }

    // Esc copies nothing; the box's focus and text stay.
    QWidget *box = form->control(Control::Text2);
    box->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("nothing yet"));
    QTest::keyClick(box, Qt::Key_Menu);
    QMenu *menu = shownMenu();
    ASSERT_NE(menu, nullptr);
    // Sent to the menu, which as an open popup is the one that receives the keyboard.
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_EQ(shownMenu(), nullptr);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("nothing yet"));
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(form->widget<Control::Text2>()->text(), QStringLiteral("400"));

    // After a failure only what is shown can be chosen, and "all" copies that.
    calculate(QStringLiteral("120"), QStringLiteral("0"), QStringLiteral("50"));
    // The comma set in the last round of the loop is still in force, which is why the copied text
    // below has decimal commas.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Menu);
    menu = shownMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_TRUE(menu->actions()[0]->isEnabled());
    EXPECT_TRUE(menu->actions()[1]->isEnabled());
    // The third item belongs to Pa, which the zero in Ua0 left empty.
    EXPECT_FALSE(menu->actions()[2]->isEnabled());
    // The last item copies the shown results with their captions, joined by semicolons; Pa is left
    // out instead of appearing without a value.
    menu->actions()[3]->trigger();
    menu->close();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Raa (Ohm) -1666,7; Pout (W) -2,6"));
}

// A double-click on a result selects all of it, whatever stops Qt's words
// in it: the decimal comma, a sign, an exponent's "E+".
TEST_F(Form1Test, ADoubleClickSelectsTheWholeResult)
{
    form->setDecimalSeparator(QStringLiteral(","));
    struct Row {
        const char *iam, *ua0, *uamin;
    };
    // The three rows bring a decimal comma, a minus sign and an exponent. The second leaves Pa
    // empty, and that label is passed over.
    for (const Row &row : {Row{"300", "400", "60"}, Row{"120", "0", "50"}, Row{"120000", "1000000", "30"}}) {
        calculate(QString::fromLatin1(row.iam), QString::fromLatin1(row.ua0), QString::fromLatin1(row.uamin));
        for (const Control result : velmora::ui::resultLabels) {
            QLabel *label = static_cast<QLabel *>(form->control(result));
            if (label->text().isEmpty()) {
                continue;
            }
            // On the digits after the separator, or the exponent's.
            QTest::mouseDClick(label, Qt::LeftButton, Qt::NoModifier,
                               QPoint(label->width() * 3 / 4, label->height() / 2));
            EXPECT_EQ(label->selectedText(), label->text()) << row.iam << " " << row.ua0 << " " << row.uamin;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(QApplication::clipboard()->text(), label->text());
            // A separate clipboard for the mouse selection exists on X11, for example, but not on
            // every platform, so it is checked only where Qt reports it.
            if (QApplication::clipboard()->supportsSelection()) {
                EXPECT_EQ(QApplication::clipboard()->text(QClipboard::Selection), label->text());
            }
        }
    }
}

} // namespace
