#pragma once

namespace velmora::runtime {

// The ways a numeric service can fail. A failure is a value that the caller
// branches on; no service throws or traps.
enum class Failure {
    // The operation gave its result.
    none,
    // A division met a zero divisor (of either sign).
    divisionByZero,
    // A result lies beyond the double range (or, for the single conversion,
    // beyond the single range): a typed number too large, an infinite product.
    overflow,
};

// "division-by-zero", "overflow", or "" for none: stable names for logs and
// the test driver.
const char *failureName(Failure failure);

} // namespace velmora::runtime
