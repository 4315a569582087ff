#include "caption_face.h"

#include "gdi_handle.h"
#include "text.h"

#include "ui/form1_layout.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace velmora::win32 {

namespace {

// How a face is installed with Cyrillic letters: outline, or bitmap with
// these character heights in pixels (cell less internal leading).
struct InstalledFace {
    bool found = false;
    bool bitmap = false;
    std::vector<int> bitmapHeights;
};

int CALLBACK noteFace(const LOGFONTW *, const TEXTMETRICW *metrics, DWORD type, LPARAM installed)
{
    auto &face = *reinterpret_cast<InstalledFace *>(installed);
    face.found = true;
    if (type & RASTER_FONTTYPE) {
        face.bitmap = true;
        // GDI calls this for each size of a bitmap face, so the heights gather over several calls;
        // returning 1 keeps the enumeration going.
        face.bitmapHeights.push_back(static_cast<int>(metrics->tmHeight - metrics->tmInternalLeading));
    }
    return 1;
}

InstalledFace installedWithCyrillic(HDC dc, std::string_view face)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = RUSSIAN_CHARSET;
    // At most LF_FACESIZE - 1 characters are copied, so the zeroed structure keeps its terminator.
    wcsncpy(wanted.lfFaceName, widen(face).c_str(), LF_FACESIZE - 1);
    InstalledFace installed;
    EnumFontFamiliesExW(dc, &wanted, noteFace, reinterpret_cast<LPARAM>(&installed), 0);
    return installed;
}

} // namespace

std::wstring captionFace(UINT dpi)
{
    struct Choice {
        UINT dpi;
        std::wstring face;
    };
    static std::vector<Choice> chosen;
    for (const Choice &choice : chosen) {
        if (choice.dpi == dpi) {
            return choice.face;
        }
    }
    WindowDc screen(nullptr);
    const auto unscaled = [&](const InstalledFace &face) {
        if (!face.found || !face.bitmap) {
            return face.found;
        }
        for (const ui::ControlDescription &c : ui::controls) {
            if (c.points > 0 && std::find(face.bitmapHeights.begin(), face.bitmapHeights.end(),
                                          ui::pointsToPixels(c.points, dpi)) == face.bitmapHeights.end()) {
                return false;
            }
        }
        return true;
    };
    std::wstring face;
    for (const std::string_view candidate : ui::captionFaces) {
        const InstalledFace installed = installedWithCyrillic(screen.get(), candidate);
        if (unscaled(installed)) {
            face = widen(candidate);
        } else if (installed.bitmap && candidate == ui::captionOutlineSuccessor.bitmapFace &&
                   unscaled(installedWithCyrillic(screen.get(), ui::captionOutlineSuccessor.outlineFace))) {
            face = widen(ui::captionOutlineSuccessor.outlineFace);
        }
        if (!face.empty()) {
            break;
        }
    }
    chosen.push_back({dpi, face});
    return face;
}

HFONT fontOfFace(const std::wstring &face, int pixels)
{
    // The negative height asks for a character height, without internal leading, the same measure
    // noteFace records. The caller owns the font and frees it with DeleteObject.
    return CreateFontW(-pixels, 0, 0, 0, ui::captionWeight, FALSE, FALSE, FALSE,
                       static_cast<DWORD>(ui::cyrillicCharset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face.c_str());
}

HFONT captionFont(double points, UINT dpi)
{
    return fontOfFace(captionFace(dpi), ui::pointsToPixels(points, dpi));
}

std::wstring smallerResultFace(UINT dpi)
{
    const std::wstring face = captionFace(dpi);
    WindowDc screen(nullptr);
    std::wstring smaller = face;
    // An empty name is skipped because GDI would take it as a request for every face.
    if (!face.empty() && installedWithCyrillic(screen.get(), narrow(face)).bitmap) {
        std::vector<std::string_view> candidates{ui::captionOutlineSuccessor.outlineFace};
        candidates.insert(candidates.end(), ui::captionFaces.begin(), ui::captionFaces.end());
        for (const std::string_view candidate : candidates) {
            const InstalledFace installed = installedWithCyrillic(screen.get(), candidate);
            if (installed.found && !installed.bitmap) {
                smaller = widen(candidate);
                break;
            }
        }
    }
    return smaller;
}

} // namespace velmora::win32
