#pragma once

// The captions' face as the system has it: the first of the form's caption
// faces (ui::captionFaces) that EnumFontFamiliesEx finds with Cyrillic
// letters, and the fonts made of it, bold, with the Cyrillic character set.

#include <windows.h>

#include <string>

namespace velmora::win32 {

// The first of the caption faces installed with Cyrillic letters that draws
// every caption size at `dpi` unscaled (a bitmap face in its outline
// successor's place where it would be scaled), else none: an empty face, for
// which the font mapper takes its own sans-serif face (FF_SWISS). Looked up
// once for each dpi.
//   96 dpi, the bitmap "MS Sans Serif" installed -> L"MS Sans Serif"
//   120 dpi, the same, no "Microsoft Sans Serif" -> L"Liberation Sans"
std::wstring captionFace(UINT dpi);

// A caption's font: `face` (empty: the font mapper's sans-serif) at a
// character height of `pixels`.
HFONT fontOfFace(const std::wstring &face, int pixels);

// The font of a caption of `points` at `dpi`, in captionFace(dpi), of the
// character height ui::pointsToPixels gives: 9.75 pt is 13 px at 96 dpi, 16 at 120.
HFONT captionFont(double points, UINT dpi);

// The face a long result steps down in: the caption face where it is an
// outline face; where it is the bitmap one, which has no smaller sizes of its
// own, its outline successor if installed, else the first outline face of the
// caption faces, else the caption face all the same.
std::wstring smallerResultFace(UINT dpi);

} // namespace velmora::win32
