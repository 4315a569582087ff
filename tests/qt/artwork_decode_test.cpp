// The program's own artwork, judged by Qt's image plugins.

#include "ui/qt/artwork.h"

#include "ui/chart.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

namespace {

// The run-length chart is unpacked row by row and compared with Qt's reading of the GIF.
TEST(Artwork, TheBuiltInChartHasTheSamePixelsAsQtsGifReaderGives)
{
    const velmora::ui::IndexedRuns &runs = velmora::ui::builtInChart();
    // The size is asserted first, because the rows below are written straight into the image's
    // memory.
    ASSERT_EQ(runs.width, 675);
    ASSERT_EQ(runs.height, 555);
    ASSERT_EQ(runs.colours, 8);
    QImage chart(runs.width, runs.height, QImage::Format_Indexed8);
    chart.setColorTable(QList<QRgb>(runs.palette, runs.palette + runs.colours));
    for (int y = 0; y < runs.height; ++y) {
        // Rows go through scanLine because Qt pads each line to four bytes: 675 indices take 676.
        velmora::ui::rowIndices(runs, y, chart.scanLine(y));
    }
    const QImage judge(QStringLiteral(VELMORA_CHART_GIF));
    ASSERT_FALSE(judge.isNull()) << "Qt's GIF plugin is missing";
    // In RGB32 only colours count, not the order of the palette.
    EXPECT_EQ(chart.convertToFormat(QImage::Format_RGB32), judge.convertToFormat(QImage::Format_RGB32));
}

TEST(Artwork, TheIconImagesDecodeToTheSamePixelsAsQtsIcoReader)
{
    QFile file(QStringLiteral(VELMORA_ICON_ICO));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray ico = velmora::qt::builtInIconFile();
    // Equal bytes let the file's images be judged by index.
    ASSERT_EQ(ico, file.readAll()) << "the program carries assets/velmora.ico as it is";
    // The bitmaps, each against Qt's reader of the same image; the 256 pixel
    // PNG is not ours to decode.
    QBuffer buffer;
    buffer.setData(ico);
    QImageReader reader(&buffer, "ico");
    // Eleven bitmaps in file order, so index 11 is the PNG and 12 is past the end.
    const int widths[] = {32, 16, 32, 48, 16, 20, 24, 32, 40, 48, 64};
    constexpr int bitmaps = static_cast<int>(std::size(widths));
    ASSERT_EQ(reader.imageCount(), bitmaps + 1);
    for (int index = 0; index < bitmaps; ++index) {
        SCOPED_TRACE(index);
        const QImage ours = velmora::qt::decodeIconImage(ico, index);
        ASSERT_TRUE(reader.jumpToImage(index));
        const QImage judge = reader.read();
        ASSERT_FALSE(ours.isNull());
        ASSERT_FALSE(judge.isNull());
        // Both sides are ARGB32, so transparency is compared too.
        EXPECT_EQ(ours, judge.convertToFormat(QImage::Format_ARGB32));
        EXPECT_EQ(ours.width(), widths[index]);
        // Transparent ground around the window symbol, opaque symbol.
        EXPECT_EQ(qAlpha(ours.pixel(0, ours.height() - 1)), 0);
        EXPECT_EQ(qAlpha(ours.pixel(ours.width() / 2, ours.height() / 2)), 255);
    }
    EXPECT_TRUE(velmora::qt::decodeIconImage(ico, bitmaps).isNull()) << "the PNG";
    EXPECT_TRUE(velmora::qt::decodeIconImage(ico, bitmaps + 1).isNull()) << "past the last image";
    // The window's icon: every size but the PNG's, once each.
    QList<QSize> sizes = velmora::qt::applicationIcon().availableSizes();
    // Sorted, as the order is not tested. Sizes 16, 32 and 48 occur more than once in the file,
    // which brings eleven down to seven.
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {20, 20}, {24, 24}, {32, 32}, {40, 40}, {48, 48}, {64, 64}}));
    // Sixty bytes hold the 6 byte header and three 16 byte directory entries, but no image data.
    EXPECT_TRUE(velmora::qt::decodeIconImage(ico.left(60), 0).isNull()) << "truncated file";
    EXPECT_TRUE(velmora::qt::decodeIconImage(QByteArray(), 0).isNull());
}

} // namespace
