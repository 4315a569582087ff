#pragma once

#include <cfloat>
#include <limits>

// Every result is promised to the bit, which holds only where float and double
// are IEEE 754 binary32 and binary64 and each operation is rounded in its own
// type. Refuse to build anywhere else.
static_assert(std::numeric_limits<double>::is_iec559, "double must be IEEE 754 binary64");
static_assert(std::numeric_limits<float>::is_iec559, "float must be IEEE 754 binary32");
static_assert(std::numeric_limits<double>::digits == 53 && std::numeric_limits<float>::digits == 24);
static_assert(FLT_EVAL_METHOD == 0, "float and double operations must be evaluated in their own type");
static_assert(std::numeric_limits<double>::round_style == std::round_to_nearest);

#if defined(__FAST_MATH__)
#error "fast-math breaks the exact results; build without it"
#endif
#if defined(__FP_FAST_FMA) && !defined(VELMORA_FP_CONTRACT_OFF)
#error "build with -ffp-contract=off so that no multiply and add are fused"
#endif
