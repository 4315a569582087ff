#pragma once

#include <QImage>

#include <array>

namespace velmora::artwork {

// The chart's eight colours, in index order: ink, grey, dark red, light red,
// background, dark grey, pale pink, red.
extern const std::array<QRgb, 8> palette;

// The load-line chart, 675 x 555, antialiased, in full colour.
QImage drawChart();

// Every pixel mapped to the nearest colour of the palette.
QImage toPalette(const QImage &image);

} // namespace velmora::artwork
