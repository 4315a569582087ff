#pragma once

#include <QImage>
#include <QString>

namespace velmora::artwork {

// Writes an 8-bit indexed image as GIF89a: one frame, not interlaced, no
// transparent colour, the image's colour table as the one global palette (a
// power of two entries), no local palette. Returns false on any failure.
bool writeGif(const QImage &indexed, const QString &path);

} // namespace velmora::artwork
