// Checks a chart GIF, an icon file and the icon's PNGs: the committed assets,
// or what the generator has just drawn. Paths come from VELMORA_ARTWORK_DIR.

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <ostream>
#include <string>

namespace {

QString artworkDir()
{
    return QString::fromLocal8Bit(qgetenv("VELMORA_ARTWORK_DIR"));
}

QByteArray readFile(const QString &name)
{
    QFile file(artworkDir() + QLatin1Char('/') + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll();
}

int le16(const QByteArray &b, qsizetype at)
{
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}

const std::array<QRgb, 8> palette = {
    qRgb(0x1B, 0x1B, 0x1B), qRgb(0x9C, 0x9C, 0x9C), qRgb(0x9D, 0x13, 0x17), qRgb(0xF1, 0x60, 0x63),
    qRgb(0xF8, 0xF8, 0xF8), qRgb(0x5F, 0x5F, 0x5F), qRgb(0xD2, 0xB1, 0xB2), qRgb(0xF3, 0x16, 0x1A),
};

double X(double ua)
{
    return 43 + 1.273 * ua;
}
double Y(double ia)
{
    return 506 - 3.025 * ia;
}

TEST(ChartGif, FileStructure)
{
    const QByteArray gif = readFile(QStringLiteral("chart.gif"));
    ASSERT_GT(gif.size(), 13 + 24);
    EXPECT_EQ(gif.left(6), QByteArray("GIF89a"));
    EXPECT_EQ(le16(gif, 6), 675);
    EXPECT_EQ(le16(gif, 8), 555);
    const auto flags = static_cast<unsigned char>(gif[10]);
    ASSERT_TRUE(flags & 0x80) << "no global palette";
    ASSERT_EQ(2 << (flags & 0x07), 8) << "global palette is not of 8 colours";
    for (int i = 0; i < 8; ++i) {
        const auto *c = reinterpret_cast<const unsigned char *>(gif.constData()) + 13 + 3 * i;
        EXPECT_EQ(qRgb(c[0], c[1], c[2]), palette[static_cast<std::size_t>(i)]) << "palette index " << i;
    }

    // The blocks: extensions (no transparency), exactly one image, the trailer.
    qsizetype at = 13 + 24;
    int images = 0;
    while (at < gif.size()) {
        const auto block = static_cast<unsigned char>(gif[at]);
        if (block == 0x3B) {
            break;
        }
        if (block == 0x21) {
            const auto label = static_cast<unsigned char>(gif[at + 1]);
            if (label == 0xF9) {
                EXPECT_FALSE(static_cast<unsigned char>(gif[at + 3]) & 0x01) << "transparent colour set";
            }
            at += 2;
            while (static_cast<unsigned char>(gif[at]) != 0) {
                at += 1 + static_cast<unsigned char>(gif[at]);
            }
            ++at;
            continue;
        }
        ASSERT_EQ(block, 0x2C) << "unexpected block at " << at;
        ++images;
        EXPECT_EQ(le16(gif, at + 1), 0);
        EXPECT_EQ(le16(gif, at + 3), 0);
        EXPECT_EQ(le16(gif, at + 5), 675);
        EXPECT_EQ(le16(gif, at + 7), 555);
        const auto imageFlags = static_cast<unsigned char>(gif[at + 9]);
        EXPECT_FALSE(imageFlags & 0x80) << "local palette";
        EXPECT_FALSE(imageFlags & 0x40) << "interlaced";
        at += 10 + 1; // descriptor, LZW minimum code size
        while (static_cast<unsigned char>(gif[at]) != 0) {
            at += 1 + static_cast<unsigned char>(gif[at]);
        }
        ++at;
    }
    EXPECT_EQ(images, 1);
    EXPECT_EQ(at, gif.size() - 1) << "trailer missing or not last";
}

class ChartPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QImageReader reader(artworkDir() + QStringLiteral("/chart.gif"));
        EXPECT_EQ(reader.format(), QByteArray("gif"));
        image = new QImage(reader.read().convertToFormat(QImage::Format_RGB32));
    }
    static void TearDownTestSuite() { delete image; }

    static int indexAt(int x, int y)
    {
        const QRgb c = image->pixel(x, y) | 0xFF000000;
        for (int i = 0; i < 8; ++i) {
            if (palette[static_cast<std::size_t>(i)] == c) {
                return i;
            }
        }
        return -1;
    }
    static bool isRed(int x, int y)
    {
        const int i = indexAt(x, y);
        return i == 7 || i == 2 || i == 3;
    }
    static bool isInk(int x, int y)
    {
        const int i = indexAt(x, y);
        return i == 0 || i == 5;
    }
    // Any pixel of the kind within `radius` of (x, y).
    template <class Test> static bool near(double x, double y, int radius, Test test)
    {
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                if (test(static_cast<int>(std::lround(x)) + dx, static_cast<int>(std::lround(y)) + dy)) {
                    return true;
                }
            }
        }
        return false;
    }
    static int countInBox(int x0, int y0, int x1, int y1, bool (*test)(int, int))
    {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                n += test(x, y) ? 1 : 0;
            }
        }
        return n;
    }

    static QImage *image;
};
QImage *ChartPicture::image = nullptr;

TEST_F(ChartPicture, EveryPixelIsAPaletteColour)
{
    ASSERT_EQ(image->size(), QSize(675, 555));
    for (int y = 0; y < 555; ++y) {
        for (int x = 0; x < 675; ++x) {
            ASSERT_GE(indexAt(x, y), 0) << x << "," << y;
        }
    }
}

TEST_F(ChartPicture, AxesAndGridStandOnTheScale)
{
    for (int y = 20; y <= 545; y += 25) {
        EXPECT_TRUE(near(43, y, 1, isInk)) << "vertical axis at y " << y;
    }
    for (int x = 15; x <= 660; x += 25) {
        EXPECT_TRUE(near(x, 506, 1, isInk)) << "horizontal axis at x " << x;
    }
    EXPECT_TRUE(near(43, 9, 1, isInk)) << "vertical arrowhead";
    EXPECT_TRUE(near(668, 506, 1, isInk)) << "horizontal arrowhead";
    for (const int ua : {100, 250, 450}) {
        EXPECT_TRUE(near(X(ua), Y(100), 1, isInk)) << "grid line at " << ua << " V";
    }
    for (const int ia : {16, 88, 152}) {
        EXPECT_TRUE(near(X(330), Y(ia), 1, isInk)) << "grid line at " << ia << " mA";
    }
}

TEST_F(ChartPicture, RedOverlayMarksTheExample)
{
    for (double ua = 60; ua <= 390; ua += 30) {
        const double ia = 120 - (ua - 50) * 120 / 350;
        EXPECT_TRUE(near(X(ua), Y(ia), 1, isRed)) << "load line at " << ua << " V";
    }
    for (double ua = 95; ua <= 375; ua += 20) {
        EXPECT_TRUE(near(X(ua), Y(14000 / ua), 4, isRed)) << "dissipation curve at " << ua << " V";
    }
    // The operating point is a filled dot.
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            EXPECT_TRUE(
                isRed(static_cast<int>(std::lround(X(50))) + dx, static_cast<int>(std::lround(Y(120))) + dy));
        }
    }
    for (const int x : {2, 20, 35, 80}) {
        EXPECT_TRUE(near(x, Y(120), 1, isRed)) << "120 mA construction line at x " << x;
    }
    EXPECT_TRUE(near(X(50), 530, 1, isRed)) << "50 V construction line below the axis";
}

TEST_F(ChartPicture, TextsInTheirBoxesAndBackgroundElsewhere)
{
    struct Box {
        const char *text;
        int x0, y0, x1, y1;
    };
    const Box boxes[] = {
        {"Ia (mA)", 50, 10, 102, 20},      {"Ua (V)", 621, 486, 668, 500}, {"6P14P-EV", 465, 36, 609, 57},
        {"Ue = 250 V", 480, 87, 596, 102}, {"0 V", 212, 78, 235, 89},      {"-5 V", 313, 271, 342, 282},
        {"-10 V", 590, 412, 628, 423},     {"-15 V", 592, 469, 628, 479},  {"Iam", 2, 122, 23, 131},
        {"Uamin", 115, 526, 152, 535},     {"Ua0", 564, 529, 584, 538},
    };
    for (const Box &b : boxes) {
        EXPECT_GT(countInBox(b.x0, b.y0, b.x1, b.y1, isInk), 10) << b.text;
    }
    EXPECT_GT(countInBox(59, 29, 186, 42, isRed), 40) << "Pamax = 14 W";
    // Empty grid cells are background.
    for (const auto &[ua, ia] : {std::pair{237.5, 140.0}, {437.5, 44.0}, {312.5, 100.0}}) {
        EXPECT_EQ(indexAt(static_cast<int>(X(ua)), static_cast<int>(Y(ia))), 4)
            << ua << " V, " << ia << " mA";
    }
    EXPECT_EQ(indexAt(670, 540), 4);
}

quint32 le32(const QByteArray &b, qsizetype at)
{
    return static_cast<quint32>(le16(b, at)) | (static_cast<quint32>(le16(b, at + 2)) << 16);
}

// The chart as generated here against the committed one, where
// VELMORA_COMMITTED_DIR names the committed assets: where the generator runs
// on another Qt than the one the assets were drawn with, its rasterizer
// smooths a few edge pixels of the curves otherwise, and the file's bytes
// differ. The same size, and at most one pixel in a thousand of another
// colour; a changed curve, line or text moves far more.
TEST(ChartAsGenerated, IsTheCommittedChartBarTheEdgesOfItsCurves)
{
    const QByteArray committedDir = qgetenv("VELMORA_COMMITTED_DIR");
    if (committedDir.isEmpty()) {
        GTEST_SKIP() << "VELMORA_COMMITTED_DIR names no committed assets";
    }
    const QImage generated(artworkDir() + QStringLiteral("/chart.gif"));
    const QImage committed(QString::fromLocal8Bit(committedDir) + QStringLiteral("/chart.gif"));
    ASSERT_FALSE(generated.isNull());
    ASSERT_FALSE(committed.isNull());
    ASSERT_EQ(generated.size(), committed.size());
    qsizetype differing = 0;
    for (int y = 0; y < generated.height(); ++y) {
        for (int x = 0; x < generated.width(); ++x) {
            differing += generated.pixel(x, y) != committed.pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_LE(differing * 1000, qsizetype(generated.width()) * generated.height())
        << differing << " pixels differ";
}

// The window symbol drawn at the image's size: the icon's colours on a
// transparent ground, the title bar and the window where they belong, lines
// `line` pixels thick, and a top edge that steps down one pixel at a time
// (a scaled-up image would step in blocks) by about a sixth of the size.
void expectSymbolDrawnAt(const QImage &image, int line)
{
    const int size = image.width();
    ASSERT_EQ(image.height(), size);
    const QRgb black = qRgb(0, 0, 0), shadow = qRgb(128, 128, 128), silver = qRgb(192, 192, 192),
               cyan = qRgb(0, 255, 255), white = qRgb(255, 255, 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb p = image.pixel(x, y);
            const bool known =
                qAlpha(p) == 0 || p == black || p == shadow || p == silver || p == cyan || p == white;
            ASSERT_TRUE(known) << "pixel " << x << "," << y << " is #" << std::hex << p;
        }
    }
    for (const QPoint corner : {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1)}) {
        EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << "corner " << corner.x() << "," << corner.y();
    }
    EXPECT_EQ(image.pixel(10 * size / 32, 8 * size / 32), cyan) << "title bar";
    EXPECT_EQ(image.pixel(size / 2, size / 2), white) << "window";

    // Across the middle: ground, the left edge `line` pixels thick, the window.
    int x = 0;
    while (x < size && qAlpha(image.pixel(x, size / 2)) == 0) {
        ++x;
    }
    int edge = 0;
    while (x + edge < size && image.pixel(x + edge, size / 2) == black) {
        ++edge;
    }
    EXPECT_EQ(edge, line) << "left edge";
    // Down the middle: the bottom edge as thick, then its shadow as thick.
    int y = size - 1;
    int shade = 0;
    while (y >= 0 && qAlpha(image.pixel(size / 2, y)) == 0) {
        --y;
    }
    while (y - shade >= 0 && image.pixel(size / 2, y - shade) == shadow) {
        ++shade;
    }
    EXPECT_EQ(shade, line) << "shadow below the window";
    edge = 0;
    while (y - shade - edge >= 0 && image.pixel(size / 2, y - shade - edge) == black) {
        ++edge;
    }
    EXPECT_EQ(edge, line) << "bottom edge";

    // The top edge, column by column over the window (the shadow's columns
    // start grey), falls at most one pixel a column, by about a sixth of the
    // size in all.
    int firstTop = -1, lastColumn = -1, previousTop = -1;
    for (int column = 0; column < size; ++column) {
        int top = 0;
        while (top < size && qAlpha(image.pixel(column, top)) == 0) {
            ++top;
        }
        if (top == size || image.pixel(column, top) != black) {
            continue;
        }
        if (firstTop < 0) {
            firstTop = top;
        } else {
            EXPECT_EQ(column, lastColumn + 1) << "the window's columns are not side by side";
            EXPECT_GE(top, previousTop) << "column " << column;
            EXPECT_LE(top, previousTop + 1) << "column " << column;
        }
        previousTop = top;
        lastColumn = column;
    }
    ASSERT_GE(firstTop, 0) << "no top edge";
    EXPECT_GE(32 * (previousTop - firstTop), 4 * size) << "the slant";
    EXPECT_LE(32 * (previousTop - firstTop), 6 * size) << "the slant";
}

// Pixels that differ between two images of one size, any two transparent
// ones alike.
int pixelsDiffering(const QImage &a, const QImage &b)
{
    if (a.size() != b.size()) {
        return a.width() * a.height();
    }
    int differ = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            differ += (qAlpha(p) == 0 && qAlpha(q) == 0) || p == q ? 0 : 1;
        }
    }
    return differ;
}

// The .ico's images: the three every Windows has shown, the same bytes as
// ever; 48 pixels in the same 16 colours; 16 to 64 pixels in 32 bits with
// alpha, one for each size Windows asks for from 96 to 192 dpi, the window
// symbol drawn at that size; and 256 pixels as a PNG (its size written 0,
// its depth 32 bits), the desktops' own icon of that size.
TEST(IconFile, TheImagesOfTheirSizesAndDepths)
{
    const QByteArray ico = readFile(QStringLiteral("velmora.ico"));
    const struct {
        int size, colours, bits;
        int line;           // of the symbol drawn at the size
        const char *sha256; // the image's bytes, for the first three
    } expected[] = {
        {32, 16, 4, 1, "9feaf9043a9523d4c0058b25ae24187c3278968a5176680aa0cc910e3218f09f"},
        {16, 16, 4, 1, "c93ff421cca7a04bb87f7c24cc1aeee025b75851bc7b09b416af7c75c393651e"},
        {32, 2, 1, 1, "e493925ca81ef51eec6c602f8a445da7eee2627de1fd15bc3fcd1290564b2328"},
        {48, 16, 4, 2, nullptr},
        {16, 0, 32, 1, nullptr},
        {20, 0, 32, 1, nullptr},
        {24, 0, 32, 1, nullptr},
        {32, 0, 32, 1, nullptr},
        {40, 0, 32, 1, nullptr},
        {48, 0, 32, 2, nullptr},
        {64, 0, 32, 2, nullptr},
        {256, 0, 32, 8, nullptr},
    };
    constexpr int count = static_cast<int>(std::size(expected));
    constexpr int png = count - 1;
    ASSERT_GE(ico.size(), 6 + count * 16);
    EXPECT_EQ(le16(ico, 0), 0);
    EXPECT_EQ(le16(ico, 2), 1);
    ASSERT_EQ(le16(ico, 4), count);
    QByteArray images[count];
    qsizetype next = 6 + 16 * count; // the images follow the directory, one after another
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const auto &want = expected[i];
        const qsizetype e = 6 + 16 * i;
        EXPECT_EQ(static_cast<unsigned char>(ico[e]), want.size & 0xFF);
        EXPECT_EQ(static_cast<unsigned char>(ico[e + 1]), want.size & 0xFF);
        EXPECT_EQ(static_cast<unsigned char>(ico[e + 2]), want.colours);
        EXPECT_EQ(le16(ico, e + 4), 1) << "planes";
        EXPECT_EQ(le16(ico, e + 6), want.bits);
        const qsizetype offset = le32(ico, e + 12);
        const qsizetype length = le32(ico, e + 8);
        EXPECT_EQ(offset, next);
        ASSERT_LE(offset + length, ico.size());
        next = offset + length;
        images[i] = ico.mid(offset, length);
        if (want.sha256 != nullptr) {
            EXPECT_EQ(QCryptographicHash::hash(images[i], QCryptographicHash::Sha256).toHex(),
                      QByteArray(want.sha256))
                << "the image is not as it has always been";
        }
        if (i == png) {
            continue;
        }
        // The image's own header: width, doubled height (colour bits and mask), depth.
        EXPECT_EQ(le16(ico, offset + 4), want.size);
        EXPECT_EQ(le16(ico, offset + 8), 2 * want.size);
        EXPECT_EQ(le16(ico, offset + 14), want.bits);
        const int rowBytes = ((want.size * want.bits + 31) / 32) * 4;
        const int maskBytes = ((want.size + 31) / 32) * 4;
        EXPECT_EQ(length, 40 + 4 * want.colours + (rowBytes + maskBytes) * want.size);
        if (want.bits != 32) {
            continue;
        }
        // Alpha 0 or 255 alone, and 0 (on black) just where the mask says
        // transparent: a reader that takes the mask shows the same.
        const qsizetype pixels = offset + 40;
        const qsizetype mask = pixels + qsizetype(rowBytes) * want.size;
        int disagree = 0;
        for (int y = 0; y < want.size; ++y) {
            for (int x = 0; x < want.size; ++x) {
                const qsizetype at = pixels + qsizetype(y) * rowBytes + 4 * x;
                const auto alpha = static_cast<unsigned char>(ico[at + 3]);
                const bool clear =
                    (static_cast<unsigned char>(ico[mask + y * maskBytes + x / 8]) >> (7 - x % 8)) & 1;
                const bool black = ico[at] == 0 && ico[at + 1] == 0 && ico[at + 2] == 0;
                disagree += (alpha == 255 && !clear) || (alpha == 0 && clear && black) ? 0 : 1;
            }
        }
        EXPECT_EQ(disagree, 0) << "pixels whose alpha and mask disagree";
    }
    EXPECT_EQ(next, ico.size()) << "bytes after the last image";
    EXPECT_EQ(images[png], readFile(QStringLiteral("velmora-256.png")))
        << "the 256 pixel image is the desktops' PNG";

    // Qt reads them all: each the symbol drawn at its size on a transparent
    // ground, the 16-colour images and the 32-bit ones of a size the same
    // pixels, and those of the desktops' sizes the desktops' PNGs.
    QBuffer buffer;
    buffer.setData(ico);
    QImageReader reader(&buffer, "ico");
    EXPECT_EQ(reader.imageCount(), count);
    std::map<int, QImage> firstOfSize;
    for (int i = 0; i < count; ++i) {
        const auto &want = expected[i];
        SCOPED_TRACE(std::to_string(want.size) + " px, " + std::to_string(want.bits) + " bits");
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(want.size, want.size));
        if (want.bits == 1) {
            continue; // black and white
        }
        expectSymbolDrawnAt(image, want.line);
        QImage &first = firstOfSize[want.size];
        if (first.isNull()) {
            first = image;
        } else {
            EXPECT_EQ(pixelsDiffering(image, first), 0) << "pixels that differ from the 16-colour image";
        }
        QImage desktop(artworkDir() + QStringLiteral("/velmora-%1.png").arg(want.size));
        if (!desktop.isNull()) {
            EXPECT_EQ(pixelsDiffering(image, desktop.convertToFormat(QImage::Format_ARGB32)), 0)
                << "pixels that differ from velmora-" << want.size << ".png";
        }
    }
}

// The icon's PNGs, one for each size the desktops ask for, each drawn at its
// size: lines as thick as a pixel of the 32 pixel icon, and a slant that
// steps down one pixel at a time (a scaled-up image would step in blocks).
struct IconCase {
    int size;
    int line;
};

void PrintTo(const IconCase &c, std::ostream *out)
{
    *out << c.size << " px, lines of " << c.line;
}

class IconPng : public ::testing::TestWithParam<IconCase> {};

TEST_P(IconPng, TheWindowSymbolDrawnAtItsSize)
{
    const auto [size, line] = GetParam();
    QImageReader reader(artworkDir() + QStringLiteral("/velmora-%1.png").arg(size));
    EXPECT_EQ(reader.format(), QByteArray("png"));
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(size, size)) << reader.errorString().toStdString();
    expectSymbolDrawnAt(image, line);
}

INSTANTIATE_TEST_SUITE_P(Sizes, IconPng,
                         ::testing::Values(IconCase{16, 1}, IconCase{32, 1}, IconCase{48, 2}, IconCase{64, 2},
                                           IconCase{128, 4}, IconCase{256, 8}),
                         [](const ::testing::TestParamInfo<IconCase> &info) {
                             return std::to_string(info.param.size) + "px";
                         });

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    return RUN_ALL_TESTS();
}
