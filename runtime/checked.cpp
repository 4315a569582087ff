#include "checked.h"

#include <cmath>

namespace velmora::runtime {

namespace {

Checked firstFailure(Checked a, Checked b)
{
    return Checked::failed(a ? b.failure : a.failure);
}

// The operands are finite (no service produces an infinity), so an infinite
// result can only be an overflow.
Checked finished(double result)
{
    if (std::isinf(result)) {
        return Checked::failed(Failure::overflow);
    }
    return result;
}

} // namespace

Checked operator-(Checked a, Checked b)
{
    if (!a || !b) {
        return firstFailure(a, b);
    }
    return finished(a.value - b.value);
}

Checked operator*(Checked a, Checked b)
{
    if (!a || !b) {
        return firstFailure(a, b);
    }
    return finished(a.value * b.value);
}

Checked operator/(Checked a, Checked b)
{
    if (!a || !b) {
        return firstFailure(a, b);
    }
    if (b.value == 0.0) {
        return Checked::failed(Failure::divisionByZero);
    }
    return finished(a.value / b.value);
}

Checked pow2(Checked x)
{
    return x * x;
}

bool greater(Checked a, Checked b)
{
    return a.value > b.value;
}

Checked intPart(Checked x)
{
    if (!x) {
        return x;
    }
    return std::floor(x.value);
}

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
