#pragma once

#include <string>
#include <string_view>

namespace velmora::runtime {

// The display conversion: a number as the text a caption shows.
//
// A single is rounded to at most 7 significant decimal digits (ties to even
// on its exact value), a double to at most 15. Trailing zeros are dropped, a
// whole value has no separator, a negative value has a leading "-", and zero
// of either sign shows "0". When the rounded value's decimal exponent is below
// -4, or reaches the digit count (7 for a single), it is written in exponent
// form: mantissa with trailing zeros dropped, "E", sign, at least two digits.
// The decimal separator is the caller's (the user's regional one).
//
//   displaySingle(4533.3f, ".")       -> "4533.3"
//   displaySingle(4533.3f, ",")       -> "4533,3"
//   displaySingle(1333333.25f, ".")   -> "1333333"
//   displaySingle(13333334.0f, ".")   -> "1.333333E+07"
//   displaySingle(4e13f, ".")         -> "4E+13"
//   displaySingle(0.0001f, ".")       -> "0.0001"
//   displaySingle(0.00001f, ".")      -> "1E-05"
//   displaySingle(-0.0f, ".")         -> "0"
std::string displaySingle(float value, std::string_view separator);
std::string displayDouble(double value, std::string_view separator);

} // namespace velmora::runtime
