#pragma once

// The double conversions the core takes from the C++ library, behind functions
// of its own. Where the library has them they are std::from_chars and
// std::to_chars; where it lacks them (the libc++ of Emscripten has no
// floating-point from_chars, and that of 3.1.6 no to_chars with a precision
// and no bit_cast) or where the build asks for it (VELMORA_CHARCONV_FALLBACK),
// the same contract is met through the C library, to the bit.

#include <charconv>
#include <cstring>
#include <type_traits>

#if defined(__cpp_lib_bit_cast) && !defined(VELMORA_CHARCONV_FALLBACK)
#include <bit>
#endif

namespace velmora::runtime {

// std::from_chars(first, last, value, std::chars_format::general), for a text
// that starts with the number grammar of numericPrefix without its sign:
// digits [. digits] [(E|e) [sign] digits]. The result is correctly rounded; a
// value beyond the double range, or one that rounds to zero from a non-zero
// digit, gives result_out_of_range and leaves `value` as it was.
//   "12.5e1x" -> 125, ptr at "x"     "1e400" -> out of range
std::from_chars_result readDouble(const char *first, const char *last, double &value);

// std::to_chars(first, last, value, std::chars_format::scientific, precision),
// for a finite value: "-9.999999e+06" for precision 6.
std::to_chars_result writeScientific(char *first, char *last, double value, int precision);

// The same two through the C library, whichever of them the functions above
// use; only the comparison test calls these directly. readDouble runs strtod
// on a terminated copy of exactly the span it scans, writeScientific snprintf
// with "%.*e"; both turn the locale's decimal point into ".", and back.
namespace fallback {
std::from_chars_result readDouble(const char *first, const char *last, double &value);
std::to_chars_result writeScientific(char *first, char *last, double value, int precision);
} // namespace fallback

// std::bit_cast, or a copy of the bytes where the library has none.
template <class To, class From> To bitCast(const From &from)
{
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                  std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast) && !defined(VELMORA_CHARCONV_FALLBACK)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
#endif
}

} // namespace velmora::runtime
