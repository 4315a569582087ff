#include "checks.h"

#include "report.h"

#include "tests/expected_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <vector>

namespace velmora::driver {

using ui::ControlDescription;
using ui::ControlKind;

std::wstring captionFace = widen(expected::faceWithoutMsSansSerif);

// The font every caption is drawn in: the run's face, bold, at the control's
// size for the dpi, with the Cyrillic character set.
LOGFONTW expectedFont(const ControlDescription &c, int dpi)
{
    LOGFONTW font{};
    font.lfHeight = -MulDiv(static_cast<int>(std::lround(c.points * 4)), dpi, 288);
    font.lfWeight = ui::captionWeight;
    font.lfCharSet = static_cast<BYTE>(ui::cyrillicCharset);
    std::wcsncpy(font.lfFaceName, captionFace.c_str(), LF_FACESIZE - 1);
    return font;
}

namespace {

// The caption drawn here, by this process, with the font the description
// asks for, black on white in a box of the control's client size, laid out
// as a static control or a push button lays out its text.
Image captionDrawnHere(const ControlDescription &c, const std::wstring &text, SIZE client, int dpi)
{
    const UINT layout = c.kind == ControlKind::commandButton ? DT_CENTER | DT_VCENTER | DT_SINGLELINE
                        : c.kind == ControlKind::textBox     ? DT_LEFT | DT_SINGLELINE
                                                             : DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS;
    return textDrawnHere(expectedFont(c, dpi), text, client, layout);
}

// The caption's extent in the expected font.
SIZE extentOf(const ControlDescription &c, const std::wstring &text, int dpi, TEXTMETRICW *metrics = nullptr)
{
    HDC screen = GetDC(nullptr);
    const LOGFONTW logfont = expectedFont(c, dpi);
    HFONT font = CreateFontIndirectW(&logfont);
    HGDIOBJ old = SelectObject(screen, font);
    SIZE size{};
    GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &size);
    if (metrics != nullptr) {
        GetTextMetricsW(screen, metrics);
    }
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    return size;
}

// Room a push button leaves its caption: its 3-D border and a pixel of air each side.
constexpr int buttonMargin = 3;

} // namespace

// Same ink, pixel for pixel but for a few. A wrong face, size or weight, or a
// caption cut or wrapped, changes most of it.
void checkCaptionDrawn(const Copy &copy, const ControlDescription &c, const std::wstring &text, int dpi,
                       const std::string &what)
{
    HWND w = copy.control(c.id);
    RECT client{};
    GetClientRect(w, &client);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    const RECT onScreen{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    const int inset = c.kind == ControlKind::commandButton ? buttonMargin : 0;
    const Ink here = inkOf(captionDrawnHere(c, text, {client.right, client.bottom}, dpi), inset);
    // A window is shown before its pixels reach the screen: read until they
    // are the caption's, or the time is up.
    Ink shown;
    int differing = 0;
    bool sameBox = false;
    bool placed = false;
    const bool alike = waitFor(
        [&] {
            shown = inkOf(captureScreen(onScreen), inset);
            differing = 0;
            sameBox = shown.width == here.width && shown.height == here.height;
            if (sameBox) {
                for (std::size_t i = 0; i < here.mask.size(); ++i) {
                    differing += shown.mask[i] != here.mask[i];
                }
            }
            placed = c.kind != ControlKind::label ||
                     (std::abs(shown.left - here.left) <= 1 && std::abs(shown.top - here.top) <= 1);
            return here.count > 0 && sameBox && placed && differing * 10 <= here.count;
        },
        "the caption's pixels on the screen");
    check(alike, what +
                     format(": ink %dx%d at (%d, %d), %d pixels; drawn here %dx%d at (%d, %d), %d pixels; ",
                            shown.width, shown.height, shown.left, shown.top, shown.count, here.width,
                            here.height, here.left, here.top, here.count) +
                     (sameBox ? format("%d differ", differing) : std::string("not the same size")));
}

// Whether a text fits its control in the expected font: its advance within
// the client width (less a push button's border), and the height of its ink
// within the client height, the rule the Linux program is held to. Where the
// substitute face's descent runs a row past a label's fixed bottom edge, the
// detail says so; the layout fixes the height and clipping is the label's way.
bool fits(const ControlDescription &c, HWND w, const std::wstring &text, int dpi, std::string &detail)
{
    RECT client{};
    GetClientRect(w, &client);
    const SIZE size = extentOf(c, text, dpi);
    const bool button = c.kind == ControlKind::commandButton;
    const int margin = button ? 2 * buttonMargin : 0;
    const Ink ink = inkOf(
        captionDrawnHere(c, text, {std::max<LONG>(client.right, size.cx) + 8, client.bottom * 3}, dpi), 0);
    const int inkBottom = button ? ink.height : ink.top + ink.height;
    detail = format("%ldx%ld, ink down to row %d, in %ldx%ld", size.cx, size.cy, inkBottom,
                    client.right - margin, client.bottom - margin);
    if (inkBottom > client.bottom - margin) {
        detail += format(" (the last %ld ink rows cut off)",
                         static_cast<long>(inkBottom) - (client.bottom - margin));
    }
    return size.cx <= client.right - margin && ink.height <= client.bottom - margin;
}

void checkFonts(const Copy &copy, const Options &options)
{
    // What the font mapper makes of the caption font here: the first face
    // the description names, and the face the description's rule chooses.
    for (double points : {12.0, 9.75}) {
        ControlDescription c{ui::Control::Label1, "", ControlKind::label, "", {}, points, 0};
        LOGFONTW logfont = expectedFont(c, options.dpi);
        std::wcsncpy(logfont.lfFaceName, widen(ui::captionFaces.front()).c_str(), LF_FACESIZE - 1);
        HDC screen = GetDC(nullptr);
        HFONT font = CreateFontIndirectW(&logfont);
        HGDIOBJ old = SelectObject(screen, font);
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(screen, LF_FACESIZE, face);
        TEXTMETRICW metrics{};
        GetTextMetricsW(screen, &metrics);
        const std::wstring cyrillic = L"РассчитатьВыход";
        std::vector<WORD> glyphs(cyrillic.size());
        GetGlyphIndicesW(screen, cyrillic.c_str(), static_cast<int>(cyrillic.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS);
        const bool allGlyphs = std::none_of(glyphs.begin(), glyphs.end(), [](WORD g) { return g == 0xFFFF; });
        SelectObject(screen, old);
        DeleteObject(font);
        ReleaseDC(nullptr, screen);
        check(metrics.tmWeight >= FW_BOLD && !metrics.tmItalic && allGlyphs,
              format("%s bold %.2f pt (lfHeight %ld) draws as ", narrow(logfont.lfFaceName).c_str(), points,
                     logfont.lfHeight) +
                  inQuotes(face) +
                  format(": weight %ld, height %ld, charset %d, Cyrillic letters %s", metrics.tmWeight,
                         metrics.tmHeight, metrics.tmCharSet, allGlyphs ? "all there" : "MISSING") +
                  "; the captions are expected in " + inQuotes(captionFace));
    }

    for (const ControlDescription &c : ui::controls) {
        if (c.points == 0 || c.kind == ControlKind::textBox) {
            continue;
        }
        HWND w = copy.control(c.id);
        const std::wstring caption = widen(c.caption);
        if (caption.empty()) {
            continue;
        }
        std::string detail;
        const bool fit = fits(c, w, caption, options.dpi, detail);
        check(fit, std::string(c.name) + "'s caption fits: " + detail);
        checkCaptionDrawn(copy, c, caption, options.dpi,
                          std::string(c.name) + format(" shows its caption in bold %.2f pt", c.points));
    }
    // The boxes: what is typed shows in the box's font. Measured on the text
    // the table types, with the box's own frame and margins left aside.
    for (const ui::Control box : {ui::iamBox, ui::ua0Box, ui::uaminBox}) {
        const ControlDescription &c = ui::describe(box);
        std::string detail;
        const bool fit = fits(c, copy.control(box), L"1000", options.dpi, detail);
        check(fit, std::string(c.name) + " has room for a four-digit number: " + detail);
    }
}

} // namespace velmora::driver
