#pragma once

// The built-in icon, read without Qt's image plugins: loading and scanning
// those costs more at start-up than the pictures themselves. (The chart comes
// decoded already, from the program's read-only data: ui/chart.h.)

#include <QIcon>
#include <QImage>

namespace velmora::qt {

// The application icon, from the .ico's bitmaps, one a size (16 to 64
// pixels; not its 256 pixel PNG), the 32-bit one where a size has two;
// built once.
const QIcon &applicationIcon();

// assets/velmora.ico as the program carries it: written into its read-only
// data by the build, so that no resource system is started to read it.
QByteArray builtInIconFile();

// One image of an .ico file: the entry at `index`, decoded from its
// uncompressed bitmap (1, 4 or 8 bits a pixel with its AND mask, or 32 with
// alpha, or with the mask where every alpha is 0). Null for
// an index out of range, a PNG-compressed entry or a damaged file.
QImage decodeIconImage(const QByteArray &ico, int index);

} // namespace velmora::qt
