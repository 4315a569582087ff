/*
 * Runs Form1 as a real Qt window and checks its geometry, fonts, focus order, calculation results,
 * failure messages, chart and closing. Except for the locale test, each test gets a fresh form
 * from the Form1Test fixture, already loaded, shown and active, with its messages collected in a
 * list instead of being displayed. Inputs go in through the three text boxes, Command1 triggers
 * the calculation, and the results are read back from Label5, Label7 and Label11. Expected
 * positions and font sizes come from one table in twips, converted with the form's device pixel
 * ratio.
 */
#include "ui/qt/form1.h"

#include <QApplication>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using velmora::ui::Form1;

struct Placed {
    const char *name;
    int left, top, width, height; // twips
    double points;                // 0: no text of its own
};

// The names are used as Qt object names in findChild, so they must match the form's exactly. Every
// measure is a multiple of 15, which lets the position test demand whole pixels at 96 dpi.
const Placed table[] = {
    {"Command2", 8760, 6000, 1815, 330, 12}, {"Command1", 8880, 1920, 1935, 375, 12},
    {"Text3", 10200, 1320, 735, 285, 9.75},  {"Text2", 10200, 840, 735, 285, 9.75},
    {"Text1", 10200, 360, 735, 285, 9.75},   {"Label11", 10080, 3720, 855, 255, 9.75},
    {"Label10", 8640, 3720, 735, 255, 9.75}, {"Label9", 8880, 7320, 1935, 375, 12},
    {"Label8", 9120, 6720, 1335, 375, 12},   {"Label7", 10080, 3120, 975, 255, 9.75},
    {"Label6", 8640, 3120, 1215, 255, 9.75}, {"Label5", 10080, 2640, 975, 255, 9.75},
    {"Label4", 8640, 2640, 1215, 255, 9.75}, {"Label3", 8640, 1320, 1335, 255, 12},
    {"Label2", 8640, 840, 1215, 255, 12},    {"Label1", 8640, 360, 1215, 255, 12},
    {"Image1", 0, 120, 8295, 7935, 0},
};

class Form1Test : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running. The presenter is installed before
    // Form_Load and show, so a message raised by either would also be recorded.
    void SetUp() override
    {
        form = std::make_unique<Form1>();
        form->setMessagePresenter([this](QWidget *parent, const QString &title, const QString &text) {
            EXPECT_EQ(parent, form.get());
            EXPECT_EQ(title, QStringLiteral("Velmora V1.1"));
            messages << text;
        });
        form->Form_Load();
        form->show();
        form->activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // focus checks depend on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 5000));
    }

    // Keys go in at the caret and the box is not cleared first, so a second call on the same box
    // adds to its text.
    void type(QWidget *box, const QString &text)
    {
        box->setFocus();
        QTest::keyClicks(box, text);
    }

    // Unlike type(), this replaces whatever the boxes held, so calls can follow one another within
    // a test.
    void calculate(const QString &iam, const QString &ua0, const QString &uamin)
    {
        form->Text1->setText(iam);
        form->Text2->setText(ua0);
        form->Text3->setText(uamin);
        QTest::mouseClick(form->Command1, Qt::LeftButton);
    }

    // Results in the order Raa, Pout, Pa; the tests compare and index the list by that order.
    QStringList captions() const
    {
        return {form->Label5->text(), form->Label7->text(), form->Label11->text()};
    }

    // Turns Qt's logical pixels into device pixels: 1 at 96 dpi, 1.25 at 120.
    double dpr() const { return form->devicePixelRatioF(); }

    std::unique_ptr<Form1> form;
    QStringList messages;
};

TEST_F(Form1Test, EveryControlAtItsTwipRectangleInDevicePixels)
{
    // 15 twips a pixel at 96 dpi, 12 at 120: device pixels = twips * dpi / 1440.
    const double deviceDpi = 96.0 * dpr();
    // With a ratio of 1.25 the dpi is 120, so Command2's width of 1815 twips becomes 1815 * 120 /
    // 1440 = 151.25 device pixels.
    const auto device = [&](int twips) { return twips * deviceDpi / 1440.0; };

    EXPECT_EQ(form->windowTitle(), QStringLiteral("Velmora V1.1"));
    EXPECT_NEAR(form->width() * dpr(), device(11130), 0.5);
    EXPECT_NEAR(form->height() * dpr(), device(8340), 0.5);
    // The native window exists because SetUp has shown the form. QSize rounds to whole pixels: at
    // 1.25 the width of 742 becomes 928 against an expected 927.5, which the tolerance of 0.5
    // still admits.
    const QSize native = form->windowHandle()->size() * dpr();
    EXPECT_NEAR(native.width(), device(11130), 0.5) << "client area scaled twice?";

    for (const Placed &p : table) {
        SCOPED_TRACE(p.name);
        const auto *control = form->findChild<QWidget *>(QString::fromLatin1(p.name));
        // Ends the whole test on a missing control, since the lines below dereference the pointer.
        ASSERT_NE(control, nullptr);
        const QRect r = control->geometry();
        EXPECT_NEAR(r.x() * dpr(), device(p.left), 0.5);
        EXPECT_NEAR(r.y() * dpr(), device(p.top), 0.5);
        EXPECT_NEAR(r.width() * dpr(), device(p.width), 0.5);
        EXPECT_NEAR(r.height() * dpr(), device(p.height), 0.5);
        if (dpr() == 1.0) {
            // At 96 dpi every edge is a whole pixel: exact.
            EXPECT_EQ(r, QRect(p.left / 15, p.top / 15, p.width / 15, p.height / 15));
        }
    }
}

TEST_F(Form1Test, FontsAreBoldCyrillicSansAndEveryCaptionFits)
{
    for (const Placed &p : table) {
        // Image1 has no text, so it has no font to compare.
        if (p.points == 0) {
            continue;
        }
        SCOPED_TRACE(p.name);
        const auto *control = form->findChild<QWidget *>(QString::fromLatin1(p.name));
        const QFont font = control->font();
        EXPECT_DOUBLE_EQ(font.pointSizeF(), p.points);
        EXPECT_EQ(font.weight(), QFont::Bold);
        EXPECT_FALSE(font.italic() || font.underline() || font.strikeOut());
        // QFont holds what was asked for; QFontInfo reports the face the system really supplied,
        // which is what must be one of these two.
        const QFontInfo info(font);
        EXPECT_TRUE(info.family() == QStringLiteral("MS Sans Serif") ||
                    info.family() == QStringLiteral("Liberation Sans"))
            << info.family().toStdString();

        QString text;
        if (const auto *label = qobject_cast<const QLabel *>(control)) {
            text = label->text();
        } else if (const auto *button = qobject_cast<const QPushButton *>(control)) {
            text = button->text();
        }
        // Text boxes match neither cast, and the result labels are still blank at this point, so
        // both skip the fit check.
        if (text.isEmpty()) {
            continue;
        }
        const QFontMetrics metrics(font, const_cast<QWidget *>(control));
        // A button keeps 8 pixels for its frame: Command2 is 121 wide, so its caption may take
        // 113.
        const int margin = qobject_cast<const QPushButton *>(control) ? 8 : 0;
        EXPECT_LE(metrics.horizontalAdvance(text) + margin, control->width()) << text.toStdString();
        // Measures the height of the ink, not of the line, because a font's full line height can
        // exceed a label whose text still shows completely.
        EXPECT_LE(metrics.tightBoundingRect(text).height(), control->height()) << text.toStdString();
    }
}

TEST_F(Form1Test, StartsEmptyWithTheCaretInText1AndTabsRound)
{
    for (QLabel *result : {form->Label5, form->Label7, form->Label11}) {
        EXPECT_TRUE(result->text().isEmpty());
    }
    for (QLineEdit *box : {form->Text1, form->Text2, form->Text3}) {
        EXPECT_TRUE(box->text().isEmpty());
        // 32767 is QLineEdit's default limit, so the form has to raise it.
        EXPECT_GT(box->maxLength(), 32767);
    }
    EXPECT_EQ(QApplication::focusWidget(), form->Text1);

    // Five stops, ending where the walk began, which proves that the order wraps round.
    const QWidget *forward[] = {form->Text2, form->Text3, form->Command1, form->Command2, form->Text1};
    for (const QWidget *next : forward) {
        // The key goes to whichever widget has the focus now, so one wrong stop also shifts the
        // comparisons after it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    const QWidget *backward[] = {form->Command2, form->Command1, form->Text3, form->Text2, form->Text1};
    for (const QWidget *next : backward) {
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    for (const QLabel *label : form->findChildren<QLabel *>()) {
        EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(form->Image1->focusPolicy(), Qt::NoFocus);
}

TEST_F(Form1Test, TypedTextsGiveTheThreeCaptions)
{
    type(form->Text1, QStringLiteral("300"));
    type(form->Text2, QStringLiteral("400"));
    type(form->Text3, QStringLiteral("60"));
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    // Results are written with the system's decimal separator, so the expected strings are built
    // from it and hold in any locale.
    const QString point = QLocale::system().decimalPoint();
    // The first value follows from 4 * (400 - 60) / 0.3 = 4533.3, with the current of 300 mA taken
    // in amperes.
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("4533") + point + QStringLiteral("3"),
                                       QStringLiteral("43") + point + QStringLiteral("3"),
                                       QStringLiteral("14") + point + QStringLiteral("3")}));

    // Editing the inputs changes nothing until the next Calculate.
    type(form->Text1, QStringLiteral("0"));
    EXPECT_EQ(form->Label5->text(), QStringLiteral("4533") + point + QStringLiteral("3"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Form1Test, EnterAndEscInABoxComputeNothing)
{
    form->Text1->setText(QStringLiteral("300"));
    form->Text2->setText(QStringLiteral("400"));
    form->Text3->setText(QStringLiteral("60"));
    for (QLineEdit *box : {form->Text1, form->Text2, form->Text3}) {
        box->setFocus();
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(box, key);
        }
    }
    // The inputs are valid, so a calculation set off by any of the nine key presses would have
    // filled this label.
    EXPECT_TRUE(form->Label5->text().isEmpty());
    EXPECT_TRUE(form->isVisible());
    // In a dialog, a default or auto-default button is clicked by Enter pressed in another field.
    EXPECT_FALSE(form->Command1->isDefault() || form->Command1->autoDefault());
    EXPECT_FALSE(form->Command2->isDefault() || form->Command2->autoDefault());
}

TEST_F(Form1Test, SpaceAndEnterOnTheFocusedCalculateButtonCompute)
{
    QSignalSpy clicks(form->Command1, &QPushButton::clicked);
    form->Text1->setText(QStringLiteral("200"));
    form->Text2->setText(QStringLiteral("300"));
    form->Text3->setText(QStringLiteral("120"));
    form->Command1->setFocus();
    QTest::keyClick(form->Command1, Qt::Key_Space);
    EXPECT_EQ(form->Label5->text(), QStringLiteral("3600"));

    form->Text1->setText(QStringLiteral("100"));
    form->Text2->setText(QStringLiteral("100"));
    form->Text3->setText(QStringLiteral("0"));
    // Key_Return is the main keyboard's key and Key_Enter the keypad's; both have to work.
    QTest::keyClick(form->Command1, Qt::Key_Return);
    EXPECT_EQ(form->Label5->text(), QStringLiteral("4000"));
    // Text3 keeps its 0 from the previous step: 4 * (309 - 0) / 0.12 = 10300.
    form->Text1->setText(QStringLiteral("120"));
    form->Text2->setText(QStringLiteral("309"));
    QTest::keyClick(form->Command1, Qt::Key_Enter);
    EXPECT_EQ(form->Label5->text(), QStringLiteral("10300"));
    // One click per key press; a key handled twice would give the same captions but a higher
    // count.
    EXPECT_EQ(clicks.count(), 3);
}

TEST_F(Form1Test, ZeroDivisorsLeaveTheCaptionsAndTellTheUserOnce)
{
    calculate(QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("60"));
    // A copy of the good results, to recognise captions that a failed calculation left alone.
    const QStringList before = captions();

    // Iam = 0: nothing is shown before the failure.
    calculate(QStringLiteral("0"), QStringLiteral("400"), QStringLiteral("60"));
    EXPECT_EQ(captions(), before);
    // Fatal, because the next line indexes the list.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Iam (mA)")));

    // Ua0 = 0: Raa and Pout are shown, Pa keeps its caption.
    calculate(QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("50"));
    EXPECT_EQ(captions(),
              (QStringList{QStringLiteral("-2000"),
                           QStringLiteral("-2") + QLocale::system().decimalPoint() + QStringLiteral("1"),
                           before[2]}));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].contains(QStringLiteral("Ua0 (V)")));

    // A typed number out of range names its box; the program goes on.
    calculate(QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("1e999"));
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[2].contains(QStringLiteral("Uamin (V)")));
    // A good calculation after three failures must update the captions and add no message.
    calculate(QStringLiteral("200"), QStringLiteral("300"), QStringLiteral("120"));
    EXPECT_EQ(form->Label5->text(), QStringLiteral("3600"));
    EXPECT_EQ(messages.size(), 3);
}

TEST_F(Form1Test, LongPastedTextCostsOnlyItsNumber)
{
    form->Text1->setText(QStringLiteral("300") + QString(2'000'000, QLatin1Char('x')));
    form->Text2->setText(QStringLiteral("400"));
    form->Text3->setText(QStringLiteral("60"));
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    // Reading stops at the first x, leaving 300. Comparing just the leading digits avoids the
    // decimal separator.
    EXPECT_TRUE(form->Label5->text().startsWith(QStringLiteral("4533")));
}

TEST_F(Form1Test, ResizingMovesAndGrowsNothing)
{
    const QRect before = form->Command1->geometry();
    form->resize(form->width() * 2, form->height() * 2);
    QApplication::processEvents();
    EXPECT_EQ(form->Command1->geometry(), before);
    // Far smaller than Command1's left edge at 592 pixels, so a layout that adapts to the window
    // would have to move it.
    form->resize(100, 100);
    QApplication::processEvents();
    EXPECT_EQ(form->Command1->geometry(), before);
}

TEST_F(Form1Test, ScreenReadersHearCaptionsAndValues)
{
    EXPECT_EQ(form->Text1->accessibleName(), QStringLiteral("Iam (mA)"));
    EXPECT_EQ(form->Text2->accessibleName(), QStringLiteral("Ua0 (V)"));
    EXPECT_EQ(form->Text3->accessibleName(), QStringLiteral("Uamin (V)"));
    // A result label gets its description from the caption that names it as buddy, while the text
    // boxes carry a name of their own.
    EXPECT_EQ(form->Label4->buddy(), form->Label5);
    EXPECT_EQ(form->Label6->buddy(), form->Label7);
    EXPECT_EQ(form->Label10->buddy(), form->Label11);
    EXPECT_TRUE(form->Label5->accessibleName().isEmpty()); // its text is what is read
}

TEST_F(Form1Test, LabelsAreOpaquePlainLeftAlignedText)
{
    form->Label5->setText(QStringLiteral("<b>bold</b>"));
    EXPECT_EQ(form->Label5->textFormat(), Qt::PlainText);
    for (const QLabel *label : form->findChildren<QLabel *>()) {
        EXPECT_TRUE(label->autoFillBackground());
        EXPECT_TRUE(label->alignment() & Qt::AlignLeft);
        // Equal minimum and maximum sizes mean a fixed size, so a long result cannot stretch its
        // label.
        EXPECT_EQ(label->minimumSize(), label->maximumSize());
    }
}

TEST_F(Form1Test, ExitEndsTheEventLoopWithStatusZero)
{
    // exec() blocks, so the click is queued first and delivered once the loop runs. If the click
    // did not end the loop, the test would hang rather than fail.
    QTimer::singleShot(0, form->Command2, [this] { QTest::mouseClick(form->Command2, Qt::LeftButton); });
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST_F(Form1Test, ClosingTheWindowEndsTheEventLoopWithStatusZero)
{
    QTimer::singleShot(0, form.get(), [this] { form->close(); });
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST_F(Form1Test, TheChartFillsImage1ExactlyAndNeverChanges)
{
    // Stretched to the control's device pixels, each axis by its own factor:
    // 553 x 529 at 96 dpi, 691 x 661 at 120.
    const QPixmap &drawn = form->Image1->drawn();
    ASSERT_FALSE(drawn.isNull());
    EXPECT_NEAR(drawn.width(), 8295 * 96.0 * dpr() / 1440.0, 0.5);
    EXPECT_NEAR(drawn.height(), 7935 * 96.0 * dpr() / 1440.0, 0.5);
    EXPECT_TRUE(form->Image1->testAttribute(Qt::WA_TransparentForMouseEvents));

    // A pixmap's cache key changes when its contents are replaced or modified, so an equal key
    // shows that the chart was not scaled again, even to identical pixels.
    const qint64 scaledOnce = drawn.cacheKey();
    const QImage before = drawn.toImage();
    calculate(QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("60"));
    // Failing inputs, so that the message path is covered as well.
    calculate(QStringLiteral("0"), QStringLiteral("1e999"), QStringLiteral("-5"));
    QTest::mouseClick(form->Image1, Qt::LeftButton);
    form->repaint();
    EXPECT_EQ(form->Image1->drawn().cacheKey(), scaledOnce) << "scaled again";
    EXPECT_EQ(form->Image1->drawn().toImage(), before);
}

TEST_F(Form1Test, WindowCarriesTheApplicationIcon)
{
    const QList<QSize> sizes = form->windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
}

// Works without the fixture: the form is never shown, and click() needs neither focus nor an
// active window.
TEST(Form1Locale, TheRegionalSeparatorDecides)
{
    const QString name = QLocale::system().name();
    Form1 form;
    form.Text1->setText(QStringLiteral("300"));
    form.Text2->setText(QStringLiteral("400"));
    form.Text3->setText(QStringLiteral("60"));
    form.Command1->click();
    if (name.startsWith(QStringLiteral("ru"))) {
        EXPECT_EQ(form.Label5->text(), QStringLiteral("4533,3"));
    } else if (name.startsWith(QStringLiteral("en"))) {
        EXPECT_EQ(form.Label5->text(), QStringLiteral("4533.3"));
    } else {
        // Skipping returns from the test, so the check of the input separator below runs just for
        // Russian and English.
        GTEST_SKIP() << "locale " << name.toStdString() << " is neither English nor Russian";
    }
    // Input keeps the point whatever the locale.
    form.Text1->setText(QStringLiteral("300,5"));
    form.Command1->click();
    // The comma ends the number, so 300 is used. Had it been read as 300.5, the result would be 4
    // * 340 / 0.3005, about 4525.8.
    EXPECT_TRUE(form.Label5->text().startsWith(QStringLiteral("4533")));
}

} // namespace
