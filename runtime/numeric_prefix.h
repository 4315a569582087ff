#pragma once

#include "checked.h"

#include <string_view>

namespace velmora::runtime {

// The number at the start of a typed text, as the nearest double.
//
// Grammar: leading spaces and tabs are skipped; then an optional "+" or "-"
// directly followed by the number; ASCII digits with an optional "." and
// digits (".5" and "5." are numbers, "." alone is not); then an optional
// exponent, "E" or "e" with an optional sign and at least one digit. Whatever
// follows the longest such prefix is ignored. A text with no leading number
// gives 0. The decimal separator is always ".", whatever the locale.
//
//   "300"        -> 300          "  -2.5e1xyz" -> -25
//   ""  "abc" "." -> 0            "1,5"         -> 1      (comma ends it)
//   "1e"  "1e+"  -> 1            "1 000"       -> 1      (blank ends it)
//   "0x10" "&H10" -> 0           "inf" "nan"   -> 0
//   "- 5"        -> 0            "1e-400"      -> 0      (below the range)
//   "1e400"      -> overflow     (the only failure)
//
// The value is correctly rounded however many digits there are. The cost is
// linear in the length of the prefix that is read (blanks and number), not in
// the length of the text.
Checked numericPrefix(std::string_view text);

} // namespace velmora::runtime
