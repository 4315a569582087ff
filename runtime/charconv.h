#pragma once

// Text to double, the one conversion every build reads numbers with:
// fast_float, compiled into the runtime by each build's own compiler with the
// project's floating-point flags (SSE2 on i686, no contraction). No build reads
// through its platform's prebuilt library: MinGW's libstdc++ is compiled for
// the x87 unit and misrounds some texts, and the C libraries' strtod differ.

#include <cstring>
#include <system_error>
#include <type_traits>

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace velmora::runtime {

struct ReadResult {
    const char *ptr;
    std::errc ec;
};

// A text that starts with the number grammar of numericPrefix without its
// sign: digits [. digits] [(E|e) [sign] digits]. The result is correctly
// rounded (ties to even) however many digits there are; ptr is one past the
// number. A value beyond the double range gives result_out_of_range, as does
// one that rounds to zero from a non-zero digit where the library says so;
// `value` is then not to be used. No number gives invalid_argument.
//   "12.5e1x" -> 125, ptr at "x"     "1e400" -> out of range     "1e" -> 1
ReadResult readDouble(const char *first, const char *last, double &value);

// std::bit_cast, or a copy of the bytes where the library has none.
template <class To, class From> To bitCast(const From &from)
{
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                  std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
#endif
}

} // namespace velmora::runtime
