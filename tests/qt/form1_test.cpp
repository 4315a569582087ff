#include "ui/qt/form1.h"

#include "tests/expected_layout.h"

#include <QApplication>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using velmora::qt::Form1;
using velmora::ui::Control;

class Form1Test : public ::testing::Test {
protected:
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
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 5000));
    }

    void type(QWidget *box, const QString &text)
    {
        box->setFocus();
        QTest::keyClicks(box, text);
    }

    void calculate(const QString &iam, const QString &ua0, const QString &uamin)
    {
        form->widget<Control::Text1>()->setText(iam);
        form->widget<Control::Text2>()->setText(ua0);
        form->widget<Control::Text3>()->setText(uamin);
        QTest::mouseClick(form->widget<Control::Command1>(), Qt::LeftButton);
    }

    QStringList captions() const
    {
        return {form->widget<Control::Label5>()->text(), form->widget<Control::Label7>()->text(), form->widget<Control::Label11>()->text()};
    }

    double dpr() const { return form->devicePixelRatioF(); }

    QWidget *named(std::string_view name) const
    {
        return form->findChild<QWidget *>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }

    std::unique_ptr<Form1> form;
    QStringList messages;
};

// The expected rectangle at this run's scale, in device pixels. Qt places
// widgets in logical pixels (the 96 dpi ones) and scales them by the device
// pixel ratio, so at 1.25 an edge may fall up to half a pixel from the
// rounded one.
velmora::expected::Rect expectedAt(const velmora::expected::Place &p, double dpr)
{
    return dpr == 1.0 ? p.at96 : p.at120;
}

TEST_F(Form1Test, EveryControlAtItsPixelRectangle)
{
    ASSERT_TRUE(dpr() == 1.0 || dpr() == 1.25) << "the expected table has 96 and 120 dpi";
    const velmora::expected::Rect client = dpr() == 1.0 ? velmora::expected::client96 : velmora::expected::client120;

    EXPECT_EQ(form->windowTitle(), QStringLiteral("Velmora V1.1"));
    EXPECT_NEAR(form->width() * dpr(), client.width, 0.5);
    EXPECT_NEAR(form->height() * dpr(), client.height, 0.5);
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
        if (dpr() == 1.0) {
            EXPECT_EQ(r, QRect(want.left, want.top, want.width, want.height));
        }
    }
}

TEST_F(Form1Test, FontsAreBoldCyrillicSansAndEveryCaptionFits)
{
    for (const velmora::expected::Place &p : velmora::expected::places) {
        if (p.name == "Image1") {
            continue;
        }
        SCOPED_TRACE(std::string(p.name));
        const QWidget *control = named(p.name);
        ASSERT_NE(control, nullptr);
        const QFont font = control->font();
        const auto &large = velmora::expected::twelvePoint;
        const bool twelve = std::find(large.begin(), large.end(), p.name) != large.end();
        EXPECT_DOUBLE_EQ(font.pointSizeF(), twelve ? 12.0 : 9.75);
        EXPECT_EQ(font.weight(), QFont::Bold);
        EXPECT_FALSE(font.italic() || font.underline() || font.strikeOut());
        const QFontInfo info(font);
        EXPECT_TRUE(info.family() == QStringLiteral("MS Sans Serif") ||
                    info.family().toStdString() == velmora::expected::faceWithoutMsSansSerif)
            << info.family().toStdString();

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
        const int margin = qobject_cast<const QPushButton *>(control) ? 8 : 0;
        EXPECT_LE(metrics.horizontalAdvance(text) + margin, control->width()) << text.toStdString();
        EXPECT_LE(metrics.tightBoundingRect(text).height(), control->height()) << text.toStdString();
    }
}

TEST_F(Form1Test, StartsEmptyWithTheCaretInText1AndTabsRound)
{
    for (QLabel *result : {form->widget<Control::Label5>(), form->widget<Control::Label7>(), form->widget<Control::Label11>()}) {
        EXPECT_TRUE(result->text().isEmpty());
    }
    for (QLineEdit *box : {form->widget<Control::Text1>(), form->widget<Control::Text2>(), form->widget<Control::Text3>()}) {
        EXPECT_TRUE(box->text().isEmpty());
        EXPECT_GT(box->maxLength(), 32767);
    }
    EXPECT_EQ(QApplication::focusWidget(), form->widget<Control::Text1>());

    const auto &order = velmora::expected::tabOrder;
    EXPECT_EQ(QApplication::focusWidget(), named(order.front()));
    for (std::size_t i = 1; i <= order.size(); ++i) {
        const QWidget *next = named(order[i % order.size()]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    for (std::size_t i = order.size(); i-- > 0;) {
        const QWidget *next = named(order[i]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    for (const QLabel *label : form->findChildren<QLabel *>()) {
        EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(form->widget<Control::Image1>()->focusPolicy(), Qt::NoFocus);
}

TEST_F(Form1Test, TypedTextsGiveTheThreeCaptions)
{
    type(form->widget<Control::Text1>(), QStringLiteral("300"));
    type(form->widget<Control::Text2>(), QStringLiteral("400"));
    type(form->widget<Control::Text3>(), QStringLiteral("60"));
    QTest::mouseClick(form->widget<Control::Command1>(), Qt::LeftButton);
    const QString point = QLocale::system().decimalPoint();
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("4533") + point + QStringLiteral("3"),
                                       QStringLiteral("43") + point + QStringLiteral("3"),
                                       QStringLiteral("14") + point + QStringLiteral("3")}));

    // Editing the inputs changes nothing until the next Calculate.
    type(form->widget<Control::Text1>(), QStringLiteral("0"));
    EXPECT_EQ(form->widget<Control::Label5>()->text(), QStringLiteral("4533") + point + QStringLiteral("3"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Form1Test, EnterAndEscInABoxComputeNothing)
{
    form->widget<Control::Text1>()->setText(QStringLiteral("300"));
    form->widget<Control::Text2>()->setText(QStringLiteral("400"));
    form->widget<Control::Text3>()->setText(QStringLiteral("60"));
    for (QLineEdit *box : {form->widget<Control::Text1>(), form->widget<Control::Text2>(), form->widget<Control::Text3>()}) {
        box->setFocus();
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(box, key);
        }
    }
    EXPECT_TRUE(form->widget<Control::Label5>()->text().isEmpty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->widget<Control::Command1>()->isDefault() || form->widget<Control::Command1>()->autoDefault());
    EXPECT_FALSE(form->widget<Control::Command2>()->isDefault() || form->widget<Control::Command2>()->autoDefault());
}

TEST_F(Form1Test, SpaceAndEnterOnTheFocusedCalculateButtonCompute)
{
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
    form->widget<Control::Text1>()->setText(QStringLiteral("120"));
    form->widget<Control::Text2>()->setText(QStringLiteral("309"));
    QTest::keyClick(form->widget<Control::Command1>(), Qt::Key_Enter);
    EXPECT_EQ(form->widget<Control::Label5>()->text(), QStringLiteral("10300"));
    EXPECT_EQ(clicks.count(), 3);
}

TEST_F(Form1Test, ZeroDivisorsLeaveTheCaptionsAndTellTheUserOnce)
{
    calculate(QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("60"));
    const QStringList before = captions();

    // Iam = 0: nothing is shown before the failure.
    calculate(QStringLiteral("0"), QStringLiteral("400"), QStringLiteral("60"));
    EXPECT_EQ(captions(), before);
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
    calculate(QStringLiteral("200"), QStringLiteral("300"), QStringLiteral("120"));
    EXPECT_EQ(form->widget<Control::Label5>()->text(), QStringLiteral("3600"));
    EXPECT_EQ(messages.size(), 3);
}

TEST_F(Form1Test, LongPastedTextCostsOnlyItsNumber)
{
    form->widget<Control::Text1>()->setText(QStringLiteral("300") + QString(2'000'000, QLatin1Char('x')));
    form->widget<Control::Text2>()->setText(QStringLiteral("400"));
    form->widget<Control::Text3>()->setText(QStringLiteral("60"));
    QTest::mouseClick(form->widget<Control::Command1>(), Qt::LeftButton);
    EXPECT_TRUE(form->widget<Control::Label5>()->text().startsWith(QStringLiteral("4533")));
}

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

TEST_F(Form1Test, ScreenReadersHearCaptionsAndValues)
{
    EXPECT_EQ(form->widget<Control::Text1>()->accessibleName(), QStringLiteral("Iam (mA)"));
    EXPECT_EQ(form->widget<Control::Text2>()->accessibleName(), QStringLiteral("Ua0 (V)"));
    EXPECT_EQ(form->widget<Control::Text3>()->accessibleName(), QStringLiteral("Uamin (V)"));
    EXPECT_EQ(form->widget<Control::Label4>()->buddy(), form->widget<Control::Label5>());
    EXPECT_EQ(form->widget<Control::Label6>()->buddy(), form->widget<Control::Label7>());
    EXPECT_EQ(form->widget<Control::Label10>()->buddy(), form->widget<Control::Label11>());
    EXPECT_TRUE(form->widget<Control::Label5>()->accessibleName().isEmpty()); // its text is what is read
}

TEST_F(Form1Test, LabelsAreOpaquePlainLeftAlignedText)
{
    form->widget<Control::Label5>()->setText(QStringLiteral("<b>bold</b>"));
    EXPECT_EQ(form->widget<Control::Label5>()->textFormat(), Qt::PlainText);
    for (const QLabel *label : form->findChildren<QLabel *>()) {
        EXPECT_TRUE(label->autoFillBackground());
        EXPECT_TRUE(label->alignment() & Qt::AlignLeft);
        EXPECT_EQ(label->minimumSize(), label->maximumSize());
    }
}

TEST_F(Form1Test, ExitEndsTheEventLoopWithStatusZero)
{
    QTimer::singleShot(0, form->widget<Control::Command2>(), [this] { QTest::mouseClick(form->widget<Control::Command2>(), Qt::LeftButton); });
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
    const QPixmap &drawn = form->widget<Control::Image1>()->drawn();
    ASSERT_FALSE(drawn.isNull());
    EXPECT_NEAR(drawn.width(), 8295 * 96.0 * dpr() / 1440.0, 0.5);
    EXPECT_NEAR(drawn.height(), 7935 * 96.0 * dpr() / 1440.0, 0.5);
    EXPECT_TRUE(form->widget<Control::Image1>()->testAttribute(Qt::WA_TransparentForMouseEvents));

    const qint64 scaledOnce = drawn.cacheKey();
    const QImage before = drawn.toImage();
    calculate(QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("60"));
    calculate(QStringLiteral("0"), QStringLiteral("1e999"), QStringLiteral("-5"));
    QTest::mouseClick(form->widget<Control::Image1>(), Qt::LeftButton);
    form->repaint();
    EXPECT_EQ(form->widget<Control::Image1>()->drawn().cacheKey(), scaledOnce) << "scaled again";
    EXPECT_EQ(form->widget<Control::Image1>()->drawn().toImage(), before);
}

TEST_F(Form1Test, WindowCarriesTheApplicationIcon)
{
    const QList<QSize> sizes = form->windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
}

TEST(Form1Locale, TheRegionalSeparatorDecides)
{
    const QString name = QLocale::system().name();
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
    // Input keeps the point whatever the locale.
    form.widget<Control::Text1>()->setText(QStringLiteral("300,5"));
    form.widget<Control::Command1>()->click();
    EXPECT_TRUE(form.widget<Control::Label5>()->text().startsWith(QStringLiteral("4533")));
}

} // namespace
