// The program's own artwork, judged by Qt's image plugins.

#include "ui/qt/artwork.h"

#include "ui/chart.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(Artwork, TheBuiltInChartHasTheSamePixelsAsQtsGifReaderGives)
{
    const velmora::ui::IndexedRuns &runs = velmora::ui::builtInChart();
    ASSERT_EQ(runs.width, 675);
    ASSERT_EQ(runs.height, 555);
    ASSERT_EQ(runs.colours, 8);
    QImage chart(runs.width, runs.height, QImage::Format_Indexed8);
    chart.setColorTable(QList<QRgb>(runs.palette, runs.palette + runs.colours));
    for (int y = 0; y < runs.height; ++y) {
        velmora::ui::rowIndices(runs, y, chart.scanLine(y));
    }
    const QImage judge(QStringLiteral(VELMORA_CHART_GIF));
    ASSERT_FALSE(judge.isNull()) << "Qt's GIF plugin is missing";
    EXPECT_EQ(chart.convertToFormat(QImage::Format_RGB32), judge.convertToFormat(QImage::Format_RGB32));
}

TEST(Artwork, TheIconImagesDecodeToTheSamePixelsAsQtsIcoReader)
{
    QFile file(QStringLiteral(VELMORA_ICON_ICO));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray ico = velmora::qt::builtInIconFile();
    ASSERT_EQ(ico, file.readAll()) << "the program carries assets/velmora.ico as it is";
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        const QImage ours = velmora::qt::decodeIconImage(ico, index);
        const QImage judge = QImage::fromData(ico, "ICO"); // the first image
        ASSERT_FALSE(ours.isNull());
        if (index == 0) {
            EXPECT_EQ(ours, judge.convertToFormat(QImage::Format_ARGB32));
        }
        EXPECT_EQ(ours.width(), index == 1 ? 16 : 32);
        // Transparent ground around the window symbol, opaque symbol.
        EXPECT_EQ(qAlpha(ours.pixel(0, ours.height() - 1)), 0);
        EXPECT_EQ(qAlpha(ours.pixel(ours.width() / 2, ours.height() / 2)), 255);
    }
    EXPECT_TRUE(velmora::qt::decodeIconImage(ico, 3).isNull());
    EXPECT_TRUE(velmora::qt::decodeIconImage(ico.left(60), 0).isNull()) << "truncated file";
    EXPECT_TRUE(velmora::qt::decodeIconImage(QByteArray(), 0).isNull());
}

} // namespace
