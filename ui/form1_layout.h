#pragma once

// The window Form1 as data: its title, its client area, its seventeen controls
// with their captions, twip rectangles, point sizes and tab positions, the
// faces its captions use and the messages it shows. Both front ends, Qt
// Widgets on Linux and Win32 on Windows, build the window from this alone, so
// no layout number or text of the window stands anywhere else. Standard
// library only; texts are UTF-8.

#include "calc/stage.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::ui {

// A control's outer rectangle in twips (1440 to the inch), in the client
// area's coordinates.
struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The same in pixels.
struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelRect &, const PixelRect &) = default;
};

// Twips to pixels at `dpi` dots per inch, to the nearest pixel (halves away
// from zero): 15 twips a pixel at 96 dpi, 12 at 120, 10 at 144.
//   twipsToPixels(8295, 96) -> 553    twipsToPixels(8295, 120) -> 691
int twipsToPixels(int twips, double dpi);

// A rectangle to pixels. Its edges are rounded, not its size, so that
// neighbours stay adjacent at every dpi:
//   {0, 120, 8295, 7935} at 96 dpi -> {0, 8, 553, 529}
//   {10200, 360, 735, 285} at 120 dpi -> {850, 30, 61, 24}
PixelRect twipsToPixels(const TwipRect &rect, double dpi);

enum class ControlKind { commandButton, textBox, label, picture };

struct ControlDescription {
    std::string_view name; // "Command1", "Text1", "Label5", "Image1"
    ControlKind kind;
    std::string_view caption; // a button's or label's caption, a box's initial text
    TwipRect rect;
    double points; // the caption's size; 0 for the picture, which has no text
    int tabIndex;  // -1 for the picture
};

inline constexpr std::string_view formName = "Form1";
inline constexpr std::string_view formTitle = "Velmora V1.1";
inline constexpr TwipRect clientArea{0, 0, 11130, 8340};

// The controls in the order the window lists them: the push buttons, the text
// boxes, the labels, each kind from the highest number down, the picture last.
inline constexpr std::array<ControlDescription, 17> controls{{
    {"Command2", ControlKind::commandButton, "Выход", {8760, 6000, 1815, 330}, 12, 11},
    {"Command1", ControlKind::commandButton, "Рассчитать", {8880, 1920, 1935, 375}, 12, 6},
    {"Text3", ControlKind::textBox, "", {10200, 1320, 735, 285}, 9.75, 5},
    {"Text2", ControlKind::textBox, "", {10200, 840, 735, 285}, 9.75, 3},
    {"Text1", ControlKind::textBox, "", {10200, 360, 735, 285}, 9.75, 1},
    {"Label11", ControlKind::label, "", {10080, 3720, 855, 255}, 9.75, 15},
    {"Label10", ControlKind::label, "Pa (W)", {8640, 3720, 735, 255}, 9.75, 14},
    {"Label9", ControlKind::label, "Push-Pull", {8880, 7320, 1935, 375}, 12, 13},
    {"Label8", ControlKind::label, "Velmora", {9120, 6720, 1335, 375}, 12, 12},
    {"Label7", ControlKind::label, "", {10080, 3120, 975, 255}, 9.75, 10},
    {"Label6", ControlKind::label, "Pout (W)", {8640, 3120, 1215, 255}, 9.75, 9},
    {"Label5", ControlKind::label, "", {10080, 2640, 975, 255}, 9.75, 8},
    {"Label4", ControlKind::label, "Raa (Ohm)", {8640, 2640, 1215, 255}, 9.75, 7},
    {"Label3", ControlKind::label, "Uamin (V)", {8640, 1320, 1335, 255}, 12, 4},
    {"Label2", ControlKind::label, "Ua0 (V)", {8640, 840, 1215, 255}, 12, 2},
    {"Label1", ControlKind::label, "Iam (mA)", {8640, 360, 1215, 255}, 12, 0},
    {"Image1", ControlKind::picture, "", {0, 120, 8295, 7935}, 0, -1},
}};

// The control of that name; throws std::out_of_range for a name not above.
const ControlDescription &control(std::string_view name);

// Whether the control takes the keyboard focus: boxes and buttons do, labels
// and the picture never.
constexpr bool takesFocus(const ControlDescription &c)
{
    return c.kind == ControlKind::textBox || c.kind == ControlKind::commandButton;
}

// The controls that take the focus, by tab position: Text1, Text2, Text3,
// Command1, Command2. Tab goes forward and round, Shift+Tab back.
std::vector<const ControlDescription *> focusOrder();

// The boxes the Calculate command reads and the labels it writes.
inline constexpr std::string_view iamBox = "Text1";
inline constexpr std::string_view ua0Box = "Text2";
inline constexpr std::string_view uaminBox = "Text3";
inline constexpr std::string_view raaLabel = "Label5";
inline constexpr std::string_view poutLabel = "Label7";
inline constexpr std::string_view paLabel = "Label11";
inline constexpr std::string_view calculateButton = "Command1";
inline constexpr std::string_view exitButton = "Command2";

// Each caption label and the control it names for a screen reader: a box
// takes the caption as its name, a result label as its description.
struct CaptionOf {
    std::string_view caption;
    std::string_view control;
};
inline constexpr std::array<CaptionOf, 6> captionsOf{{
    {"Label1", "Text1"},
    {"Label2", "Text2"},
    {"Label3", "Text3"},
    {"Label4", "Label5"},
    {"Label6", "Label7"},
    {"Label10", "Label11"},
}};

// The caption label that names `controlName`, or nullptr.
const ControlDescription *captionLabelOf(std::string_view controlName);

// The faces of every caption, in order of preference, each taken only where
// it is installed with Cyrillic letters: the bitmap "MS Sans Serif" has them
// only on Windows set up for Cyrillic; Liberation Sans stands in on Linux and
// under Wine, and "Microsoft Sans Serif", the outline successor of the first,
// on every other Windows. Where none is, a front end takes the first plain
// sans-serif face with Cyrillic letters. All bold (weight 700), neither
// italic, underlined nor struck out, with the Cyrillic character set.
inline constexpr std::array<std::string_view, 3> captionFaces{"MS Sans Serif", "Liberation Sans",
                                                              "Microsoft Sans Serif"};
inline constexpr int captionWeight = 700;
inline constexpr int cyrillicCharset = 204;

// The message a failed Calculate shows under the window's title, in Russian:
// what went wrong and what to change, naming the box by its caption.
//   division by zero at step 3 (Iam) -> "Ток Iam не может быть равен 0: ..."
//   a typed number out of range in Text3 -> "Число в поле «Uamin (V)» вне ..."
std::string failureMessage(const calc::StageFailure &failure);

// How many of the text's first characters could belong to the number the
// numeric-prefix conversion reads: the leading run of blanks, signs, digits,
// points and exponent letters. A front end hands the core only that run, so a
// box's cost follows its number, not whatever was pasted after it; the value
// read is the same. Works on UTF-16 as both toolkits keep it.
//   u"300"  -> 3     u" -1.5e3 V" -> 8     u"300xxxxx" -> 3     u"x300" -> 0
template <class Char> std::size_t numberRunLength(std::basic_string_view<Char> text)
{
    std::size_t end = 0;
    for (; end < text.size(); ++end) {
        const auto c = static_cast<char32_t>(text[end]);
        const bool numberish = (c >= U'0' && c <= U'9') || c == U' ' || c == U'\t' || c == U'+' ||
                               c == U'-' || c == U'.' || c == U'e' || c == U'E';
        if (!numberish) {
            break;
        }
    }
    return end;
}

// That run narrowed to the ASCII the conversion reads.
template <class Char> std::string numberRun(std::basic_string_view<Char> text)
{
    const std::size_t length = numberRunLength(text);
    std::string run(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        run[i] = static_cast<char>(text[i]);
    }
    return run;
}

} // namespace velmora::ui
