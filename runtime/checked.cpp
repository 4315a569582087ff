#include "checked.h"

#include <cmath>

namespace velmora::runtime {

CheckedSingle toSingle(Checked x)
{
    if (!x) {
        return {0.0f, x.failure};
    }
    // Halfway between FLT_MAX and 2^128; FLT_MAX has an odd significand, so
    // ties go up, out of range. Below it the conversion is exact or rounds to
    // a finite single, and static_cast is well defined.
    constexpr double limit = 0x1.ffffffp127;
    if (std::fabs(x.value) >= limit) {
        return {0.0f, Failure::overflow};
    }
    return {static_cast<float>(x.value), Failure::none};
}

} // namespace velmora::runtime
