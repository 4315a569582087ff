#pragma once

// The built-in artwork, decoded without Qt's image plugins: loading and
// scanning those costs more at start-up than decoding both pictures.

#include <QIcon>
#include <QImage>

namespace velmora::qt {

// The load-line chart (GIF89a, 675 x 555), decoded by giflib into an 8-bit
// indexed image with the GIF's own palette; a null image if the resource is
// missing or damaged.
QImage decodeChart();

// The application icon, from the .ico's 16-colour images (32 x 32 and
// 16 x 16), transparent where the icon's mask says so; built once.
const QIcon &applicationIcon();

// One image of an .ico file: the entry at `index`, decoded from its
// uncompressed bitmap (1, 4 or 8 bits a pixel, with its AND mask). Null for
// an index out of range, a PNG-compressed entry or a damaged file.
QImage decodeIconImage(const QByteArray &ico, int index);

} // namespace velmora::qt
