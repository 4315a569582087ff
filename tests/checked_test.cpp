/*
 * Judges checked arithmetic by both halves of its result, the number and the failure. One table
 * runs products, differences, quotients and squares through ordinary, overflowing and zero-divisor
 * operands, and carries failures into further operations. The other tests cover the floor, and the
 * narrowing to a single at its rounding ties and range edge. Numbers are compared exactly, so a
 * result one bit away fails.
 */
#include "runtime/checked.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

using velmora::runtime::Checked;
using velmora::runtime::Failure;
using velmora::runtime::intPart;
using velmora::runtime::pow2;
using velmora::runtime::toSingle;

// The operation runs while the table is built, so a row carries a finished result.
struct ArithmeticCase {
    const char *name;
    Checked result;
    double value;
    Failure failure;
};

TEST(CheckedArithmetic, ResultsAndFailures)
{
    const double max = DBL_MAX;
    const ArithmeticCase cases[] = {
        {"product rounds once", Checked(0.1) * 3, 0.30000000000000004, Failure::none},
        {"difference rounds once", Checked(0.3) - 0.1, 0.19999999999999998, Failure::none},
        {"integer constant enters exactly", Checked(1.0) / 2000, 0.0005, Failure::none},
        {"power 2 is one multiplication", pow2(Checked(0.1)), 0.1 * 0.1, Failure::none},
        {"division by +0", Checked(1.0) / 0.0, 0.0, Failure::divisionByZero},
        {"division by -0", Checked(1.0) / -0.0, 0.0, Failure::divisionByZero},
        {"zero by zero is a division by zero", Checked(0.0) / 0.0, 0.0, Failure::divisionByZero},
        {"product beyond the range", Checked(max) * 2, 0.0, Failure::overflow},
        {"difference beyond the range", Checked(max) - (-max), 0.0, Failure::overflow},
        {"quotient beyond the range", Checked(max) / 0.5, 0.0, Failure::overflow},
        {"power 2 beyond the range", pow2(Checked(1e200)), 0.0, Failure::overflow},
        {"underflow is no failure", Checked(1e-300) * 1e-300, 0.0, Failure::none},
        {"failure travels on", (Checked(1.0) / 0.0) * 2 - 1, 0.0, Failure::divisionByZero},
        {"left failure kept over right", (Checked(max) * 2) - (Checked(1.0) / 0.0), 0.0, Failure::overflow},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result.failure, c.failure);
        // The number is compared only on success; the 0.0 in a failing row is a filler.
        if (c.failure == Failure::none) {
            EXPECT_EQ(c.result.value, c.value);
        }
    }
}

TEST(CheckedArithmetic, IntegerPartIsFloor)
{
    EXPECT_EQ(intPart(2.7).value, 2.0);
    // Floor, not truncation: -2.5 goes down to -3, and -0.04 to -1 rather than 0.
    EXPECT_EQ(intPart(-2.5).value, -3.0);
    EXPECT_EQ(intPart(-0.04).value, -1.0);
    EXPECT_EQ(intPart(1.16 * 100).value, 115.0); // the product lies just below 116
    EXPECT_EQ(intPart(Checked::failed(Failure::overflow)).failure, Failure::overflow);
}

TEST(SingleConversion, NearestTiesToEvenAndRangeEdge)
{
    EXPECT_EQ(toSingle(0.1).value, 0.1f);
    // 1 + 2^-24 lies halfway between 1 and the next single: ties go to even (1).
    EXPECT_EQ(toSingle(1.0 + 0x1p-24).value, 1.0f);
    // Halfway between 1 + 2^-23, whose last bit is odd, and 1 + 2^-22, whose last bit is even:
    // this tie goes up.
    EXPECT_EQ(toSingle(1.0 + 0x1p-23 + 0x1p-24).value, 1.0f + 0x1p-22f);
    // Singles of this size are 0.125 apart; .3333 falls between .25 and .375 and is nearer to
    // .375.
    EXPECT_EQ(toSingle(1333333.3333333333).value, 1333333.375f);

    // Both sides of the single range's edge, for either sign.
    const double justBelow = std::nextafter(0x1.ffffffp127, 0.0);
    // The edge is the midpoint between FLT_MAX and 2^128. One double below it still rounds to
    // FLT_MAX; the midpoint itself counts as overflow.
    EXPECT_EQ(toSingle(justBelow).value, FLT_MAX);
    EXPECT_EQ(toSingle(-justBelow).value, -FLT_MAX);
    EXPECT_EQ(toSingle(0x1.ffffffp127).failure, Failure::overflow);
    EXPECT_EQ(toSingle(-0x1.ffffffp127).failure, Failure::overflow);
    EXPECT_EQ(toSingle(DBL_MAX).failure, Failure::overflow);
    EXPECT_EQ(toSingle(1e-50).value, 0.0f);
}

} // namespace
