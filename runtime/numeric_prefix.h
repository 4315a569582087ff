#pragma once

#include "checked.h"

#include <string_view>

namespace velmora::runtime {

// The number at the start of a typed text, as the nearest double.
//
// Grammar: leading spaces and tabs are skipped; then an optional "+" or "-"
// directly followed by the number; ASCII digits with an optional decimal
// point and digits (".5" and "5." are numbers, "." alone is not); then an
// optional exponent, "E" or "e" with an optional sign and at least one digit.
// Whatever follows the longest such prefix is ignored. A text with no leading
// number gives 0.
//
// The decimal point is "." always, and also the user's regional separator
// `regional` where that is another (see typedSeparator): under a comma
// separator "12,5" is 12.5 and "12.5" still 12.5; one point in all, so
// "1,5.3" and "1.5,3" are 1.5. A text without the regional separator reads
// the same whatever `regional` is.
//
//   "300"        -> 300          "  -2.5e1xyz" -> -25
//   ""  "abc" "." -> 0            "1,5"         -> 1      (comma ends it)
//   "1,5" under "," -> 1.5       ",5e1" under "," -> 5
//   "1e"  "1e+"  -> 1            "1 000"       -> 1      (blank ends it)
//   "0x10" "&H10" -> 0           "inf" "nan"   -> 0
//   "- 5"        -> 0            "1e-400"      -> 0      (below the range)
//   "1e400"      -> overflow     (the only failure)
//
// The value is correctly rounded however many digits there are. The cost is
// linear in the length of the prefix that is read (blanks and number), not in
// the length of the text.
Checked numericPrefix(std::string_view text, std::string_view regional = ".");

// Whether the text starts with a number of that grammar: false exactly where
// numericPrefix gives 0 for want of a number ("", "abc", "-", ".", "e5"),
// true for a typed zero ("0", "-0.0", "0e7").
bool holdsNumber(std::string_view text, std::string_view regional = ".");

// What the text's number is as typed, beside its value: whether there is one
// (holdsNumber), whether it has a minus sign, and whether a digit of it is
// not 0, so that a number too small for a double ("1e-400", which reads as 0)
// can be told from a typed zero ("0", "0e-400").
//   "-1e400" -> {true, true, true}    "1e-400" -> {true, false, true}
//   "-0"     -> {true, true, false}   "abc"    -> {false, false, false}
struct TypedNumber {
    bool present = false;
    bool negative = false;
    bool nonZero = false;
};
TypedNumber typedNumber(std::string_view text, std::string_view regional = ".");

// The regional separator as the conversion takes it beside ".": `regional`
// itself where it can stand for the point without changing how any other
// text reads, that is where it is not empty, not "." and holds none of the
// characters the grammar reads already (digits, "+", "-", ".", "e", "E",
// space, tab); else empty, and only "." is a point.
//   "," -> ","      "\u066b" (Arabic) -> "\u066b"      "." "" " " "e" -> ""
std::string_view typedSeparator(std::string_view regional);

} // namespace velmora::runtime
