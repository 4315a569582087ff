#pragma once

#include <QByteArray>
#include <QImage>

namespace velmora::artwork {

// The generic window symbol at 16 pixels or more, on a transparent ground,
// drawn at that size.
QImage drawIcon(int size);

// An .ico with twelve images: 32 x 32 in 16 colours, 16 x 16 in 16 colours
// and 32 x 32 in 2 colours, each with its transparency mask, then 48 x 48 in
// 16 colours with its mask; 16, 20, 24, 32, 40, 48 and 64 pixels in 32 bits
// with alpha (and a mask); and 256 x 256 as a PNG, the same bytes as the
// desktops' 256 pixel icon. Each image is the symbol drawn at its size.
QByteArray iconFile();

} // namespace velmora::artwork
