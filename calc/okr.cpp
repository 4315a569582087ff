#include "okr.h"

#include "runtime/checked.h"

namespace velmora::calc {

using runtime::Checked;
using runtime::Failure;

Failure OKR(runtime::NumberSlot &Param)
{
    // 1. Double: the argument becomes the integer part of x * 100.
    const Checked a = runtime::intPart(Checked(Param.asDouble()) * 100);
    if (!a) {
        return a.failure;
    }
    Param.setDouble(a.value);

    // 2. Double, then single: the last multiple of ten at or below a.
    const runtime::CheckedSingle t0 = runtime::toSingle(runtime::intPart(a / 10) * 10);
    if (!t0) {
        return t0.failure;
    }

    // 3. Double: the hundredths digit while t0 is exact (|a| < 2^25); the
    //    single widens without change.
    const Checked d = a - static_cast<double>(t0.value);
    if (!d) {
        return d.failure;
    }
    Param.setDouble(d.value);

    // 4. Single: whole tenths.
    float t = t0.value / 10.0f;

    // 5. Single: a hundredths digit above 5 raises the tenths.
    if (runtime::greater(d, 5)) {
        t = t + 1.0f;
    }

    // 6. Single: back to units, and the argument becomes a single.
    Param.setSingle(t / 10.0f);
    return Failure::none;
}

} // namespace velmora::calc
