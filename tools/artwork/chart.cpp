/*
 * Paints the chart on a 32-bit image and then reduces it to eight colours by nearest match. Curve
 * data in volts and milliamperes goes through X and Y, while axes, texts and arrows partly use
 * fixed pixels that have to agree with that scale. Painting order is layering: grid, axes, curves
 * and most texts come first, and the red overlay goes over them. The helpers change the painter's
 * pen, so the drawing code sets its own again after calling them.
 */
#include "chart.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace velmora::artwork {

namespace {

// Screen coordinates of the chart's scale.
double X(double ua)
{
    // The scale's origin is pixel (43, 506), which the axes repeat as plain numbers. 475 V lands
    // at about 647.7, inside the 675 pixel width.
    return 43 + 1.273 * ua;
}
double Y(double ia)
{
    // Pixel rows grow downwards, so the current is subtracted: 160 mA gives 506 - 484 = 22, the
    // top of the grid.
    return 506 - 3.025 * ia;
}

const QColor ink(0x1B, 0x1B, 0x1B);
const QColor red(0xF3, 0x16, 0x1A);
const QColor background(0xF8, 0xF8, 0xF8);
const QColor grey(0x9C, 0x9C, 0x9C);
const QColor pale(0xD2, 0xB1, 0xB2);

constexpr double capHeight = 0.729; // of the face's em, for Liberation Sans

QFont face(double capPixels, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    // Turns a wanted capital height into a font size: 22 pixels / 0.729 = 30.2, so the font gets
    // 30.
    font.setPixelSize(static_cast<int>(std::lround(capPixels / capHeight)));
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// Builds a triangle from the unit vector u and its perpendicular. The point from gives only the
// direction, but it must differ from tip, or n is zero. The painter is left without a pen, so a
// caller sets one before drawing further lines.
void arrowHead(QPainter &p, QPointF tip, QPointF from, const QColor &colour, double length = 9,
               double half = 3.5)
{
    const QPointF d = tip - from;
    const double n = std::hypot(d.x(), d.y());
    const QPointF u(d.x() / n, d.y() / n);
    const QPointF side(-u.y(), u.x());
    const QPointF base = tip - u * length;
    const QPointF points[] = {tip, base + side * half, base - side * half};
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(points, 3);
    p.setBrush(Qt::NoBrush);
}

// A line with a filled arrowhead at each end.
void dimensionArrow(QPainter &p, QPointF a, QPointF b)
{
    p.setPen(QPen(ink, 1));
    p.drawLine(a, b);
    arrowHead(p, a, b, ink, 7, 2.5);
    arrowHead(p, b, a, ink, 7, 2.5);
}

// A smooth curve through the points (Catmull-Rom, as cubic Bezier pieces).
QPainterPath smoothThrough(const std::vector<std::pair<double, double>> &volts_mA)
{
    std::vector<QPointF> pts;
    for (const auto &[ua, ia] : volts_mA) {
        pts.emplace_back(X(ua), Y(ia));
    }
    // Needs at least one point; a single one gives a path without pieces.
    QPainterPath path(pts.front());
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        // An end point has no outer neighbour and takes that place itself, so the first piece sets
        // out straight towards the second point.
        const QPointF p0 = i == 0 ? pts[i] : pts[i - 1];
        const QPointF p1 = pts[i];
        const QPointF p2 = pts[i + 1];
        const QPointF p3 = i + 2 < pts.size() ? pts[i + 2] : pts[i + 1];
        // The tangent at a point is parallel to the chord between its neighbours. Both pieces
        // meeting there use it, so they join without a kink.
        path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
    }
    return path;
}

// Text whose capitals stand from top to bottom (inclusive) with its left edge
// at x; inside the grid it lies on its own patch of background.
void text(QPainter &p, const QString &s, double x, double top, double bottom, bool bold, const QColor &colour,
          bool patch, Qt::Alignment align = Qt::AlignLeft)
{
    const QFont font = face(bottom - top + 1, bold);
    p.setFont(font);
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(s);
    double left = x;
    if (align & Qt::AlignRight) {
        left = x - width;
    } else if (align & Qt::AlignHCenter) {
        left = x - width / 2;
    }
    // The baseline is the lower edge of the last row, hence the 1: capitals in rows 36 to 57 are
    // 22 pixels high and stand on 58.
    const double baseline = bottom + 1;
    if (patch) {
        // Leaves two pixels free on each side of the capitals and hides whatever was painted there
        // before.
        p.fillRect(QRectF(left - 2, top - 2, width + 4, bottom - top + 5), background);
    }
    p.setPen(colour);
    p.drawText(QPointF(left, baseline), s);
}

} // namespace

// The index order is fixed by the header, and toPalette loops over exactly eight entries. Dark
// red, light red and dark grey belong to no pen; they receive blended edge pixels. A colour
// changed above needs the same change here.
const std::array<QRgb, 8> palette = {
    qRgb(0x1B, 0x1B, 0x1B), qRgb(0x9C, 0x9C, 0x9C), qRgb(0x9D, 0x13, 0x17), qRgb(0xF1, 0x60, 0x63),
    qRgb(0xF8, 0xF8, 0xF8), qRgb(0x5F, 0x5F, 0x5F), qRgb(0xD2, 0xB1, 0xB2), qRgb(0xF3, 0x16, 0x1A),
};

QImage drawChart()
{
    QImage image(675, 555, QImage::Format_RGB32);
    image.fill(background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Grid, every 25 V and 8 mA, across the whole grid.
    p.setPen(QPen(ink, 1));
    for (int ua = 25; ua <= 475; ua += 25) {
        p.drawLine(QPointF(X(ua), Y(0)), QPointF(X(ua), Y(160)));
    }
    for (int ia = 8; ia <= 160; ia += 8) {
        p.drawLine(QPointF(X(0), Y(ia)), QPointF(X(475), Y(ia)));
    }
    // Minor ticks halfway between grid lines.
    for (double ua = 12.5; ua < 475; ua += 25) {
        p.drawLine(QPointF(X(ua), 503), QPointF(X(ua), 509));
    }
    for (double ia = 4; ia < 160; ia += 8) {
        p.drawLine(QPointF(40, Y(ia)), QPointF(46, Y(ia)));
    }

    // Axes with filled arrowheads.
    p.setPen(QPen(ink, 1.5));
    // The line stops at 14, inside the arrowhead that reaches from 8 to 17, so there is neither a
    // gap nor a blunted tip.
    p.drawLine(QPointF(43, 550), QPointF(43, 14));
    arrowHead(p, QPointF(43, 8), QPointF(43, 20), ink);
    p.setPen(QPen(ink, 1.5));
    p.drawLine(QPointF(8, 506), QPointF(663, 506));
    arrowHead(p, QPointF(669, 506), QPointF(657, 506), ink);

    // Characteristic curves, one for each control-grid voltage.
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Pairs of volts and milliamperes, from left to right and closer together where a curve bends.
    // The first curve passes through (50, 120), where the load line starts.
    const std::vector<std::vector<std::pair<double, double>>> curves = {
        {{19.5, 78},
         {25, 88},
         {30, 98},
         {40, 110},
         {50, 120},
         {60, 124.5},
         {75, 128.5},
         {100, 132},
         {125, 136}},
        {{9, 37},
         {15, 43},
         {20, 48},
         {25, 50},
         {30, 52},
         {50, 58},
         {75, 62},
         {100, 64.5},
         {150, 68},
         {200, 71}},
        {{9, 12.5}, {25, 13.5}, {50, 15.5}, {100, 19}, {150, 20.5}, {200, 22}, {300, 24}, {420, 26.5}},
        {{9, 1.5}, {50, 2}, {100, 2.5}, {200, 3.5}, {300, 4}, {420, 4.5}},
    };
    for (const auto &curve : curves) {
        p.drawPath(smoothThrough(curve));
    }

    // Texts of the scales.
    for (int ia = 8; ia <= 160; ia += 8) {
        // Nine rows centred on the grid line, ending at 40, where the minor ticks begin.
        text(p, QString::number(ia), 40, Y(ia) - 4, Y(ia) + 4, false, ink, false, Qt::AlignRight);
    }
    for (int ua = 25; ua <= 475; ua += 25) {
        text(p, QString::number(ua), X(ua), 511, 519, false, ink, false, Qt::AlignHCenter);
    }
    text(p, QStringLiteral("0"), 37, 508, 515, false, ink, false);
    text(p, QStringLiteral("Ia (mA)"), 50, 10, 20, false, ink, false);
    text(p, QStringLiteral("Ua (V)"), 621, 488, 498, false, ink, true);

    // Titles and curve labels, each inside the grid on its own patch.
    text(p, QStringLiteral("6П14П-ЕВ"), 465, 36, 57, true, ink, true);
    text(p, QStringLiteral("Uэ = 250 В"), 480, 87, 102, false, ink, true);
    // The four curve labels stand just right of their curve's last point, in fixed pixels, so they
    // don't follow a change of the data.
    text(p, QStringLiteral("0 В"), 212, 78, 89, false, ink, true);
    text(p, QStringLiteral("-5 В"), 313, 271, 282, false, ink, true);
    text(p, QStringLiteral("-10 В"), 590, 412, 423, false, ink, true);
    text(p, QStringLiteral("-15 В"), 592, 469, 479, false, ink, true);

    // The red overlay: the 14 W hyperbola, dash-dot.
    QPainterPath hyperbola;
    // Starts where 14000 / 87.5 = 160 mA meets the top of the grid. Steps of 0.5 are exact in
    // binary, which makes the comparison with 87.5 below reliable.
    for (double ua = 87.5; ua <= 381.0; ua += 0.5) {
        const QPointF point(X(ua), Y(14000.0 / ua));
        if (ua == 87.5) {
            hyperbola.moveTo(point);
        } else {
            hyperbola.lineTo(point);
        }
    }
    QPen dashDot(red, 2, Qt::CustomDashLine, Qt::FlatCap);
    // Lengths count in pen widths: at 2 pixels this is a 16 pixel dash, a 6 pixel gap, a 3 pixel
    // dot and another 6 pixel gap. Flat caps keep the gaps at that length.
    dashDot.setDashPattern({8, 3, 1.5, 3});
    p.setPen(dashDot);
    p.drawPath(hyperbola);

    // Load line, construction lines and the operating point.
    p.setPen(QPen(red, 2, Qt::SolidLine, Qt::RoundCap));
    // Stays just under the hyperbola: at 200 V it carries 68.6 mA, or 13.7 W, against 70 mA at 14
    // W.
    p.drawLine(QPointF(X(50), Y(120)), QPointF(X(400), Y(0)));
    p.setPen(QPen(red, 1));
    p.drawLine(QPointF(0, Y(120)), QPointF(X(50), Y(120)));
    p.drawLine(QPointF(X(50), Y(120)), QPointF(X(50), 536));
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawEllipse(QPointF(X(50), Y(120)), 4.5, 4.5);
    p.setBrush(Qt::NoBrush);

    text(p, QStringLiteral("Pamax = 14 W"), 59, 29, 42, true, red, true);

    // Dimension arrows and the 400 V extension line.
    dimensionArrow(p, QPointF(10, 501), QPointF(10, 145));
    dimensionArrow(p, QPointF(43, 528), QPointF(X(50), 528));
    dimensionArrow(p, QPointF(43, 541), QPointF(X(400), 541));
    p.setPen(QPen(ink, 1));
    p.drawLine(QPointF(X(400), 522), QPointF(X(400), 545));
    text(p, QStringLiteral("Iam"), 2, 122, 131, true, ink, false);
    text(p, QStringLiteral("Uamin"), 115, 526, 535, true, ink, false);
    text(p, QStringLiteral("Ua0"), 564, 529, 538, true, ink, false);

    // The attribution mark: a freehand flourish, drawn in two flat tones.
    p.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath flourish(QPointF(538, 300));
    flourish.cubicTo(QPointF(560, 210), QPointF(610, 330), QPointF(630, 240));
    flourish.cubicTo(QPointF(640, 200), QPointF(600, 215), QPointF(612, 262));
    flourish.cubicTo(QPointF(622, 300), QPointF(650, 305), QPointF(660, 280));
    p.setPen(QPen(grey, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(flourish);
    p.setPen(QPen(pale, 1));
    p.drawPath(flourish.translated(2, 3));
    p.end();
    return image;
}

QImage toPalette(const QImage &image)
{
    QImage indexed(image.size(), QImage::Format_Indexed8);
    indexed.setColorTable(QList<QRgb>(palette.begin(), palette.end()));
    for (int y = 0; y < image.height(); ++y) {
        // Valid only for a 32-bit format such as the RGB32 of drawChart; other pixel sizes would
        // be misread.
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *out = indexed.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            int best = 0;
            int bestDistance = INT_MAX;
            for (int i = 0; i < 8; ++i) {
                const int dr = qRed(row[x]) - qRed(palette[i]);
                const int dg = qGreen(row[x]) - qGreen(palette[i]);
                const int db = qBlue(row[x]) - qBlue(palette[i]);
                const int distance = dr * dr + dg * dg + db * db;
                // A tie keeps the lower index. Grey 137, about halfway between ink and background,
                // is 1083 from grey but 5292 from dark grey, so it becomes index 1.
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = i;
                }
            }
            out[x] = static_cast<uchar>(best);
        }
    }
    return indexed;
}

} // namespace velmora::artwork
