#pragma once

#include "failure.h"
#include "ieee.h"

#include <cassert>
#include <cmath>

namespace velmora::runtime {

// A double that may instead carry the failure of the operation that made it.
// The arithmetic below takes and gives Checked values, so a formula is written
// as it reads, every operation rounded to double on its own, in the order its
// parentheses give; the first failure travels on to the end of the formula:
//
//   Checked pout = ((iam * (ua0 - uamin)) * 0.85) / 2000;
//   if (!pout) ... pout.failure ...
//
// Integer constants convert to double exactly (every one used is below 2^53).
struct Checked {
    double value = 0.0;
    Failure failure = Failure::none;

    constexpr Checked(double v) : value(v) {}
    constexpr Checked(double v, Failure f) : value(v), failure(f) {}

    static constexpr Checked failed(Failure f) { return {0.0, f}; }
    constexpr explicit operator bool() const { return failure == Failure::none; }
};

// Correctly rounded double results. A zero divisor, +0 or -0, gives
// divisionByZero; an infinite result from finite operands gives overflow.
// With a failed operand, the failure of the left one (else the right) is kept.
//   Checked(1.0) / 0        -> divisionByZero
//   Checked(1e308) * 10     -> overflow
//   Checked(0.1) * 3        -> 0.30000000000000004
Checked operator-(Checked a, Checked b);
Checked operator*(Checked a, Checked b);
Checked operator/(Checked a, Checked b);

// x to the power 2: one correctly rounded multiplication, x * x.
Checked pow2(Checked x);

// The greater-than test of the double arithmetic. Operands must not be failed.
bool greater(Checked a, Checked b);

// Integer part: the greatest whole number not above x, as a double
// (2.7 -> 2, -2.5 -> -3). A failed x stays failed.
Checked intPart(Checked x);

// The arithmetic is inline: a calculation is a few dozen of these, and a call
// for each would cost more than the operation.
namespace detail {

inline Checked firstFailure(Checked a, Checked b)
{
    return Checked::failed(a ? b.failure : a.failure);
}

// The operands are finite (no service produces an infinity), so an infinite
// result can only be an overflow.
inline Checked finished([[maybe_unused]] Checked a, [[maybe_unused]] Checked b, double result)
{
    assert(std::isfinite(a.value) && std::isfinite(b.value));
    if (std::isinf(result)) {
        return Checked::failed(Failure::overflow);
    }
    return result;
}

} // namespace detail

inline Checked operator-(Checked a, Checked b)
{
    if (!a || !b) {
        return detail::firstFailure(a, b);
    }
    return detail::finished(a, b, a.value - b.value);
}

inline Checked operator*(Checked a, Checked b)
{
    if (!a || !b) {
        return detail::firstFailure(a, b);
    }
    return detail::finished(a, b, a.value * b.value);
}

inline Checked operator/(Checked a, Checked b)
{
    if (!a || !b) {
        return detail::firstFailure(a, b);
    }
    if (b.value == 0.0) {
        return Checked::failed(Failure::divisionByZero);
    }
    return detail::finished(a, b, a.value / b.value);
}

inline Checked pow2(Checked x)
{
    return x * x;
}

inline bool greater(Checked a, Checked b)
{
    assert(a && b);
    return a.value > b.value;
}

inline Checked intPart(Checked x)
{
    if (!x) {
        return x;
    }
    return std::floor(x.value);
}

// A single-precision value that may carry a failure instead.
struct CheckedSingle {
    float value = 0.0f;
    Failure failure = Failure::none;
    constexpr explicit operator bool() const { return failure == Failure::none; }
};

// The double nearest single, ties to even. A value that rounds beyond the
// single range (|x| >= 2^128 - 2^103) gives overflow:
//   toSingle(0.1)       -> 0.100000001490116...f
//   toSingle(3.5e38)    -> overflow
//   toSingle(3.4028235e38) -> FLT_MAX
CheckedSingle toSingle(Checked x);

} // namespace velmora::runtime
