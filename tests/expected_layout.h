#pragma once

// What the window must look like, written out once by hand from the layout's
// twips (15 to a pixel at 96 dpi, 12 at 120; each edge to the nearest pixel,
// halves up), so that a wrong rule in the program is not copied into the
// judge. Both front ends' tests judge against it.

#include <array>
#include <string_view>

namespace velmora::expected {

struct Rect {
    int left;
    int top;
    int width;
    int height;
};

struct Place {
    std::string_view name;
    Rect at96;
    Rect at120;
};

inline constexpr std::array<Place, 17> places{{
    {"Command2", {584, 400, 121, 22}, {730, 500, 151, 28}},
    {"Command1", {592, 128, 129, 25}, {740, 160, 161, 31}},
    {"Text3", {680, 88, 49, 19}, {850, 110, 61, 24}},
    {"Text2", {680, 56, 49, 19}, {850, 70, 61, 24}},
    {"Text1", {680, 24, 49, 19}, {850, 30, 61, 24}},
    {"Label11", {672, 248, 57, 17}, {840, 310, 71, 21}},
    {"Label10", {576, 248, 49, 17}, {720, 310, 61, 21}},
    {"Label9", {592, 488, 129, 25}, {740, 610, 161, 31}},
    {"Label8", {608, 448, 89, 25}, {760, 560, 111, 31}},
    {"Label7", {672, 208, 65, 17}, {840, 260, 81, 21}},
    {"Label6", {576, 208, 81, 17}, {720, 260, 101, 21}},
    {"Label5", {672, 176, 65, 17}, {840, 220, 81, 21}},
    {"Label4", {576, 176, 81, 17}, {720, 220, 101, 21}},
    {"Label3", {576, 88, 89, 17}, {720, 110, 111, 21}},
    {"Label2", {576, 56, 81, 17}, {720, 70, 101, 21}},
    {"Label1", {576, 24, 81, 17}, {720, 30, 101, 21}},
    {"Image1", {0, 8, 553, 529}, {0, 10, 691, 661}},
}};

// The client area: 11130 x 8340 twips.
inline constexpr Rect client96{0, 0, 742, 556};
inline constexpr Rect client120{0, 0, 928, 695};
inline constexpr Rect client144{0, 0, 1113, 834};
inline constexpr Rect client192{0, 0, 1484, 1112};

// A few places at 144 dpi (10 twips to a pixel), where a dpi change leads.
struct PlaceAt {
    std::string_view name;
    Rect rect;
};
inline constexpr std::array<PlaceAt, 3> placesAt144{{
    {"Text1", {1020, 36, 74, 29}},
    {"Command2", {876, 600, 182, 33}},
    {"Image1", {0, 12, 830, 794}},
}};

// Tab from Text1 on; Shift+Tab the other way round.
inline constexpr std::array<std::string_view, 5> tabOrder{"Text1", "Text2", "Text3", "Command1", "Command2"};

// The caption sizes: 12 pt for the buttons, the input captions and the
// attribution, 9.75 pt for the boxes and the result rows.
inline constexpr std::array<std::string_view, 7> twelvePoint{"Command2", "Command1", "Label9", "Label8",
                                                             "Label3",   "Label2",   "Label1"};

// The face the captions are drawn in on Debian and under Wine, where no
// "MS Sans Serif" with Cyrillic letters is installed. Under Wine with it
// (fonts-wine's sserifer.fon), the Windows tests state the face per run.
inline constexpr std::string_view faceWithoutMsSansSerif = "Liberation Sans";

} // namespace velmora::expected
