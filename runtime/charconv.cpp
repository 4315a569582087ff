#include "charconv.h"

#include <fast_float/fast_float.h>

#include <cmath>

namespace velmora::runtime {

ReadResult readDouble(const char *first, const char *last, double &value)
{
    double read = 0.0;
    const auto [ptr, ec] = fast_float::from_chars(first, last, read, fast_float::chars_format::general);
    if (ec == std::errc::invalid_argument) {
        return {first, ec};
    }
    // Older releases of the library give an infinity for a value beyond the
    // range and report nothing; newer ones report it. Both are out of range.
    if (ec == std::errc::result_out_of_range || std::isinf(read)) {
        return {ptr, std::errc::result_out_of_range};
    }
    value = read;
    return {ptr, std::errc()};
}

} // namespace velmora::runtime
