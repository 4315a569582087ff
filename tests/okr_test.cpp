/*
 * Checks OKR, which works in place: it takes the double held in a NumberSlot and leaves a single
 * cut to tenths there, or returns a failure. Each table row gives the argument, the single
 * expected to the bit and the text the slot then renders under a point. Separate tests cover the
 * sign of a zero result and the limits of the range.
 */
#include "calc/okr.h"

#include "runtime/charconv.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <ostream>

namespace {

using velmora::calc::OKR;
using velmora::runtime::bitCast;
using velmora::runtime::Failure;
using velmora::runtime::NumberSlot;

// Both forms of the result are kept because the text hides bits: 167772.09375 is shown as
// 167772.1.
struct OkrCase {
    const char *name;
    double argument;
    float result;
    const char *shown;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const OkrCase &row, std::ostream *out)
{
    *out << row.name;
}

class Okr : public ::testing::TestWithParam<OkrCase> {};

TEST_P(Okr, CutsToTenthsAsASingle)
{
    const auto &c = GetParam();
    NumberSlot param(c.argument);
    ASSERT_EQ(OKR(param), Failure::none);
    // Asserted before single() is read below, since the slot held a double until OKR replaced it.
    ASSERT_TRUE(param.isSingle());
    // Bits rather than values, so that -0.04 must give plus zero and not minus zero.
    EXPECT_EQ(bitCast<std::uint32_t>(param.single()), bitCast<std::uint32_t>(c.result))
        << "got " << param.single();
    EXPECT_EQ(param.render("."), c.shown);
}

// Digits past the hundredths are dropped first, then a last digit of 5 goes down and 6 goes up:
// 12.359 becomes 12.35 and then 12.3. In double arithmetic 1.16 times 100 is just below 116, so it
// counts as 115 and gives 1.1. Negative numbers do not mirror positive ones: 4.25 goes to 4.2, but
// -1.25 to -1.3.
INSTANTIATE_TEST_SUITE_P(
    Rounding, Okr,
    ::testing::Values(OkrCase{"hundredths_5_goes_down", 12.35, 12.3f, "12.3"},
                      OkrCase{"hundredths_6_goes_up", 12.36, 12.4f, "12.4"},
                      OkrCase{"thousandths_dropped_first", 12.359, 12.3f, "12.3"},
                      OkrCase{"ten_thousandths_dropped_first", 12.3599, 12.3f, "12.3"},
                      OkrCase{"exact_x_x5_goes_down", 4.25, 4.2f, "4.2"},
                      OkrCase{"one_point_26", 1.26, 1.3f, "1.3"},
                      OkrCase{"product_just_below_116", 1.16, 1.1f, "1.1"},
                      OkrCase{"product_just_below_2006", 20.06, 20.0f, "20"},
                      OkrCase{"five_hundredths", 0.05, 0.0f, "0"},
                      OkrCase{"six_hundredths", 0.06, 0.1f, "0.1"}, OkrCase{"zero", 0.0, 0.0f, "0"},
                      OkrCase{"minus_0_04_gives_plus_zero", -0.04, 0.0f, "0"},
                      OkrCase{"minus_0_05_stays_minus_a_tenth", -0.05, -0.1f, "-0.1"},
                      OkrCase{"minus_1_24", -1.24, -1.2f, "-1.2"},
                      OkrCase{"minus_1_25_not_mirror_of_1_25", -1.25, -1.3f, "-1.3"},
                      OkrCase{"single_below_the_tenth", 167772.15, 167772.09375f, "167772.1"},
                      OkrCase{"inexact_t_gives_digit_6", 335544.54, 335544.5625f, "335544.6"},
                      OkrCase{"tenths_lost_to_single", 1333333.33, 1333333.25f, "1333333"},
                      OkrCase{"d_minus_43_adds_no_tenth", 13333333.33, 13333334.0f, "1.333333E+07"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Okr, MinusZeroResultIsPositiveZero)
{
    NumberSlot param(-0.04);
    ASSERT_EQ(OKR(param), Failure::none);
    // 0.0 and -0.0 compare equal, so the sign bit is asked for.
    EXPECT_FALSE(std::signbit(param.single()));
}

TEST(Okr, FailsAtTheEdgesOfTheRanges)
{
    struct Edge {
        const char *name;
        double argument;
        Failure failure;
    };
    // 3.5e36 would itself fit a single, whose limit is about 3.4e38, yet it fails while 3.3e36
    // passes: the limit lies near a hundredth of the single range.
    const Edge edges[] = {
        {"x times 100 beyond the double range", DBL_MAX / 10, Failure::overflow},
        {"negative x times 100 beyond the double range", -DBL_MAX / 10, Failure::overflow},
        {"beyond the single range after the cut", 3.5e36, Failure::overflow},
        {"negative beyond the single range", -3.5e36, Failure::overflow},
        {"just inside the single range", 3.3e36, Failure::none},
    };
    for (const auto &e : edges) {
        SCOPED_TRACE(e.name);
        NumberSlot param(e.argument);
        EXPECT_EQ(OKR(param), e.failure);
        // After a failure the slot holds no single.
        EXPECT_EQ(param.isSingle(), e.failure == Failure::none);
    }
}

} // namespace
