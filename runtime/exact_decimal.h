#pragma once

#include <cstdint>
#include <string>

namespace velmora::runtime {

// The exact decimal value of a binary number, as digits and the decimal
// exponent of the first: every binary fraction ends in decimal, so nothing is
// rounded. Computed in integers alone (no floating-point operation), so that
// it is the same on every build.
struct ExactDecimal {
    std::string digits; // no leading or trailing zeros; empty for zero
    int exponent = 0;   // the first digit stands at 10^exponent
};

// significand × 2^binaryExponent, for any significand and a binary exponent
// from -1100 to 1100 (every double, and the points halfway between doubles).
//   (3, -1)  -> "15", -1      (1.5)
//   (5, 2)   -> "2", 1        (20)
//   (0, 7)   -> "", 0
ExactDecimal exactDecimal(std::uint64_t significand, int binaryExponent);

// The magnitude of a finite double, exactly:
//   0.1 -> "1000000000000000055511151231257827021181583404541015625", -1
ExactDecimal exactDecimal(double value);

} // namespace velmora::runtime
