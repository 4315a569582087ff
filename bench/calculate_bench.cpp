// Calculate from the click to the three captions repainted, offscreen; and
// the same on a box holding 10 MB of text after its number.

#include "ui/qt/form1.h"

#include <QApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

namespace {

void clickAndRepaint(velmora::qt::Form1 &form)
{
    // QTest delivers the press and release before it returns, and repaint() paints at once where
    // update() would wait for an event loop, which never runs here; so the whole cost falls inside
    // the timed iteration.
    QTest::mouseClick(form.widget<velmora::ui::Control::Command1>(), Qt::LeftButton);
    form.widget<velmora::ui::Control::Label5>()->repaint();
    form.widget<velmora::ui::Control::Label7>()->repaint();
    form.widget<velmora::ui::Control::Label11>()->repaint();
}

void run(benchmark::State &state, const QString &iam)
{
    velmora::qt::Form1 form;
    form.setDecimalSeparator(QStringLiteral("."));
    form.show();
    form.widget<velmora::ui::Control::Text1>()->setText(iam);
    form.widget<velmora::ui::Control::Text2>()->setText(QStringLiteral("400"));
    form.widget<velmora::ui::Control::Text3>()->setText(QStringLiteral("60"));
    clickAndRepaint(form);
    // Checked once before timing, so a wrong result aborts instead of being measured; 300, 400 and
    // 60 must give 4533.3 with the point set above.
    if (form.widget<velmora::ui::Control::Label5>()->text() != QStringLiteral("4533.3")) {
        std::cerr << "wrong result: " << form.widget<velmora::ui::Control::Label5>()->text().toStdString()
                  << '\n';
        std::abort();
    }
    for (auto _ : state) {
        clickAndRepaint(form);
    }
}

void BM_CalculateClickToRepaint(benchmark::State &state)
{
    run(state, QStringLiteral("300"));
}
BENCHMARK(BM_CalculateClickToRepaint);

void BM_CalculateOn10MBox(benchmark::State &state)
{
    // The number ends at the first x, so the box still counts as 300 and passes the same check in
    // run.
    run(state, QStringLiteral("300") + QString(10'000'000, QLatin1Char('x')));
}
BENCHMARK(BM_CalculateOn10MBox);

} // namespace

int main(int argc, char **argv)
{
    // Must precede the QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees only the program name, leaving the benchmark flags to Initialize; QApplication keeps
    // a reference to this count, so it must outlive it.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
