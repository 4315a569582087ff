#pragma once

#include "runtime/failure.h"
#include "runtime/number_slot.h"

namespace velmora::calc {

// Cuts a result to tenths by the program's own rule and leaves it as a single.
//
// Param arrives holding a finite double x and is overwritten (pass a copy to
// keep x). It is cut down to whole hundredths (toward minus infinity, on the
// double product x * 100), and the tenths go up only for a hundredths digit of
// 6 to 9:
//   12.35 -> 12.3    12.36 -> 12.4    12.359 -> 12.3    1.16 -> 1.1
//   -0.04 -> +0      -1.25 -> -1.3    1333333.33 -> 1333333.25f
//
// Returns overflow, with Param holding the last value it reached, when x * 100
// leaves the double range or the value to convert leaves the single range
// (|x| above about 3.4e36); Failure::none otherwise, Param then a single.
runtime::Failure OKR(runtime::NumberSlot &Param);

} // namespace velmora::calc
