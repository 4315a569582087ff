/*
 * Checks the text a number is shown as: up to seven significant digits for a single, fifteen for a
 * double, with a given separator and a switch to exponent form. Hand-written rows fix the rules; a
 * second formatter built on snprintf then judges displaySingle over random bit patterns, exact
 * ties and the neighbourhood of powers of ten. The slot test shows one value reading differently
 * by the kind it is held as.
 */
#include "runtime/charconv.h"
#include "runtime/display.h"
#include "runtime/number_slot.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

using velmora::runtime::bitCast;
using velmora::runtime::displayDouble;
using velmora::runtime::displaySingle;
using velmora::runtime::NumberSlot;

struct DisplayCase {
    const char *name;
    float value;
    const char *separator;
    const char *text;
};

TEST(DisplaySingle, SevenDigitsAndTheExponentSwitch)
{
    // Rounding to seven digits comes before the choice of form: 9999999 stays whole, but 9999999.5
    // rounds to 10000000, an eighth digit, and so becomes 1E+07.
    const DisplayCase cases[] = {
        {"whole value has no separator", 3600.0f, ".", "3600"},
        {"tenths", 4533.3f, ".", "4533.3"},
        {"regional comma", 4533.3f, ",", "4533,3"},
        {"separator of more than one byte", 0.5f, "\xd9\xab",
         "0\xd9\xab"
         "5"},
        {"negative", -2.1f, ".", "-2.1"},
        {"zero", 0.0f, ".", "0"},
        {"negative zero shows 0", -0.0f, ".", "0"},
        {"single's error is not shown", 12.3f, ".", "12.3"},
        {"seven digits whole, tenths lost", 1333333.25f, ".", "1333333"},
        {"seven digits rounded", 167772.09375f, ".", "167772.1"},
        {"tie on the exact value goes to even", 1234567.5f, ".", "1234568"},
        {"tie goes down to even", 1234568.5f, ".", "1234568"},
        {"largest 7-digit whole", 9999999.0f, ".", "9999999"},
        {"rounding up to 8 digits switches form", 9999999.5f, ".", "1E+07"},
        {"8-digit whole value", 13333334.0f, ".", "1.333333E+07"},
        {"exponent form uses the separator", 13333334.0f, ",", "1,333333E+07"},
        {"exponent form drops trailing zeros", 4e13f, ".", "4E+13"},
        {"negative exponent form", -2.5e9f, ".", "-2.5E+09"},
        {"three exponent digits never needed for singles", FLT_MAX, ".", "3.402823E+38"},
        {"smallest without exponent", 0.0001f, ".", "0.0001"},
        {"0.0001 side, 7 digits", 0.00012345678f, ".", "0.0001234568"},
        {"below 1e-4 uses the exponent", 0.00001f, ".", "1E-05"},
        {"just below 1e-4", 0.000099999f, ".", "9.9999E-05"},
        {"subnormal single", 1e-45f, ".", "1.401298E-45"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(displaySingle(c.value, c.separator), c.text);
    }
}

TEST(DisplayDouble, FifteenDigits)
{
    EXPECT_EQ(displayDouble(12.300000190734863, "."), "12.3000001907349");
    EXPECT_EQ(displayDouble(0.1, "."), "0.1");
    // 1e15 has 16 whole digits, one more than a double shows, so it takes the exponent form; the
    // value one below has 15 and stays whole.
    EXPECT_EQ(displayDouble(1e15, "."), "1E+15");
    EXPECT_EQ(displayDouble(999999999999999.0, "."), "999999999999999");
    EXPECT_EQ(displayDouble(1.5e-300, ","), "1,5E-300");
    EXPECT_EQ(displayDouble(-0.0, "."), "0");
}

TEST(NumberSlot, RendersByItsKind)
{
    NumberSlot slot(12.3);
    EXPECT_FALSE(slot.isSingle());
    EXPECT_EQ(slot.render("."), "12.3");

    slot.setSingle(12.3f);
    EXPECT_TRUE(slot.isSingle());
    // Widening a single to a double is exact, so what comes back is the single nearest to 12.3,
    // not 12.3 itself.
    EXPECT_EQ(slot.asDouble(), 12.300000190734863);
    EXPECT_EQ(slot.render(","), "12,3");

    // The same value held as a double shows the single's representation error.
    slot.setDouble(slot.asDouble());
    EXPECT_EQ(slot.render("."), "12.3000001907349");
}

} // namespace

namespace {

// An independent judge: the C library's "%.6e" rounds the exact value to 7
// digits; the caption rules are applied to its digits here on their own.
std::string judgedSingle(float value)
{
    // Negative zero equals zero here too; passed on to snprintf, it would keep its minus sign.
    if (value == 0.0f) {
        return "0";
    }
    char sci[64];
    // One digit, a point, six digits and the exponent: 4533.3f gives "4.533300e+03".
    std::snprintf(sci, sizeof sci, "%.6e", static_cast<double>(value));
    std::string text(sci);
    const bool negative = text[0] == '-';
    const std::size_t e = text.find('e');
    // Joins the digits around the point, past a minus sign if there is one: "4.533300e+03" gives
    // "4533300".
    std::string digits = text.substr(negative ? 1 : 0, 1) + text.substr(negative ? 3 : 2, 6);
    const int exponent = std::atoi(text.c_str() + e + 1);
    // At least one digit stays, so "1000000" shrinks to "1" and "4533300" to "45333".
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    std::string out = negative ? "-" : "";
    // The exponent was read after rounding, so a value that rounds up to the next power of ten is
    // already judged by its new size.
    if (exponent < -4 || exponent >= 7) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        char tail[16];
        std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + tail;
    }
    if (exponent < 0) {
        // An exponent of -1 puts no zero after the point (0.5), one of -4 puts three (0.0001).
        return out + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    // The zeros stripped above may have been whole digits: 3600 left "36" with four whole places,
    // so two zeros are put back.
    if (digits.size() <= whole) {
        return out + digits + std::string(whole - digits.size(), '0');
    }
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

TEST(DisplaySingleJudged, AgreesWithTheCLibraryOnRandomAndTieValues)
{
    // A fixed seed gives the same values on each run, so a failure can be repeated from its bits.
    std::mt19937 random(20261222);
    for (int i = 0; i < 300000; ++i) {
        const auto bits = static_cast<std::uint32_t>(random());
        const float value = bitCast<float>(bits);
        // Random bits reach both signs, subnormals and the full exponent range, but also
        // infinities and NaNs, which have no digits to compare.
        if (!std::isfinite(value)) {
            continue;
        }
        ASSERT_EQ(displaySingle(value, "."), judgedSingle(value)) << "bits " << bits;
    }
    // Exact ties at the seventh digit, where the rounding direction shows.
    for (float value = 1000000.5f; value < 1000100.0f; value += 1.0f) {
        // The whole part takes all seven digits and .5 is exact in a single, so neighbours round
        // opposite ways: 1000000.5 down to 1000000, 1000001.5 up to 1000002.
        ASSERT_EQ(displaySingle(value, "."), judgedSingle(value));
        ASSERT_EQ(displaySingle(-value, "."), judgedSingle(-value));
    }
    // From 2^22 on singles are 0.5 apart, so here the half is the last bit a single can hold.
    for (float value = 4194304.5f; value < 4194400.0f; value += 1.0f) {
        ASSERT_EQ(displaySingle(value, "."), judgedSingle(value));
    }
    // Around every power of ten the fast and general paths share.
    for (int p = -6; p <= 8; ++p) {
        float value = std::pow(10.0f, static_cast<float>(p));
        for (int step = 0; step < 200; ++step) {
            // Starts 200 singles below the power, so that the 400 checked next lie on both sides
            // of it.
            value = std::nextafter(value, 0.0f);
        }
        for (int step = 0; step < 400; ++step, value = std::nextafter(value, 1e30f)) {
            ASSERT_EQ(displaySingle(value, "."), judgedSingle(value)) << value;
        }
    }
}

} // namespace
