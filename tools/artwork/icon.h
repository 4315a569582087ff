#pragma once

#include <QByteArray>
#include <QImage>

namespace velmora::artwork {

// The generic window symbol at 16, 32 or more pixels (a multiple of 16), on a
// transparent ground, drawn at that size.
QImage drawIcon(int size);

// An .ico with three images: 32 x 32 in 16 colours, 16 x 16 in 16 colours and
// 32 x 32 in 2 colours, each with its transparency mask.
QByteArray iconFile();

} // namespace velmora::artwork
