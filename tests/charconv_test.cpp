// The C library's conversions that stand in where the C++ library lacks its
// own, against the C++ library's: the same result and the same end, to the
// bit, on seeded random numbers and on the edges of the double range.

#include "runtime/charconv.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace {

using velmora::runtime::bitCast;
namespace fallback = velmora::runtime::fallback;

// Both readers on one text: the same error, the same end and, where a value
// was read, the same bits.
void expectSameRead(std::string_view text)
{
    // Names the input in a failure's message, since callers run this in loops of thousands of
    // texts.
    SCOPED_TRACE(std::string(text));
    const char *first = text.data();
    const char *last = first + text.size();
    double standard = -1.0;
    double ours = -1.0;
    const auto want = std::from_chars(first, last, standard, std::chars_format::general);
    const auto got = fallback::readDouble(first, last, ours);
    // A failed ASSERT leaves only this helper, so the calling loop goes on to its next text.
    ASSERT_EQ(got.ec, want.ec);
    // Where no number was found the ends are not compared; after an out-of-range result they still
    // are, so both must consume the same digits and exponent.
    if (want.ec != std::errc::invalid_argument) {
        ASSERT_EQ(got.ptr - first, want.ptr - first);
    }
    // Both outputs start at -1.0, so this also catches a reader that stores something on failure
    // where the other leaves its output alone. Comparing bits tells 0.0 from -0.0, which == would
    // not.
    ASSERT_EQ(bitCast<std::uint64_t>(ours), bitCast<std::uint64_t>(standard));
}

void expectSameWrite(double value, int precision)
{
    // The bits identify the double exactly, where a decimal print could round two neighbours to
    // one text.
    SCOPED_TRACE(testing::Message() << "bits " << bitCast<std::uint64_t>(value) << " precision "
                                    << precision);
    char standard[64];
    char ours[64];
    const auto want =
        std::to_chars(standard, standard + sizeof standard, value, std::chars_format::scientific, precision);
    const auto got = fallback::writeScientific(ours, ours + sizeof ours, value, precision);
    ASSERT_EQ(got.ec, want.ec);
    // Neither result is read as zero-terminated: the text runs up to the returned pointer. At
    // precision 17 the longest is 25 characters (sign, digit, point, 17 digits, "e-308"), well
    // within 64.
    ASSERT_EQ(std::string_view(ours, static_cast<std::size_t>(got.ptr - ours)),
              std::string_view(standard, static_cast<std::size_t>(want.ptr - standard)));
}

TEST(CharconvFallback, ReadsTheEdgesAsTheLibraryDoes)
{
    // Among these are rounding ties: 9007199254740993 is 2^53 + 1, halfway between two doubles,
    // and goes to the even ...992, while a nonzero digit far behind the point pushes it to ...994.
    // The 2.47e-324 texts lie just above and just below half the smallest subnormal.
    for (const char *text : {"0",
                             "300",
                             "12.5e1x",
                             ".5",
                             "5.",
                             ".",
                             "e5",
                             "",
                             "x",
                             "1e",
                             "1e+",
                             "1e-",
                             "1E+2",
                             "1e2.5",
                             "00012",
                             "0.000",
                             "1e400",
                             "1e-400",
                             "0e999999999999",
                             "1e-99999999999999999999",
                             "1.7976931348623157e308",
                             "1.7976931348623158e308",
                             "1.7976931348623159e308",
                             "2.2250738585072014e-308",
                             "2.2250738585072011e-308",
                             "4.9406564584124654e-324",
                             "2.4703282292062328e-324",
                             "2.4703282292062327e-324",
                             "2.4703282292062327208828439643e-324",
                             "9007199254740993",
                             "9007199254740993.0000000000000000000001",
                             "0.1",
                             "123456789012345678901234567890"}) {
        expectSameRead(text);
    }
    // A long run of digits is still rounded on all of them.
    expectSameRead("1" + std::string(800, '0') + "e-800");
    // The 400 zeros and the exponent cancel out: the value is 0.1, though the digits alone would
    // underflow.
    expectSameRead("0." + std::string(400, '0') + "1e400");
    expectSameRead("9007199254740992" + std::string(500, '0') + "1e-500");
}

TEST(CharconvFallback, ReadsRandomNumbersAsTheLibraryDoes)
{
    std::mt19937_64 random(20261224);
    std::uniform_int_distribution<int> length(1, 30);
    std::uniform_int_distribution<int> digit(0, 9);
    // Reaches past both ends of the double range, so overflow and underflow turn up as well.
    std::uniform_int_distribution<int> exponent(-345, 325);
    for (int i = 0; i < 40000; ++i) {
        std::string text;
        const int digits = length(random);
        // The point goes before digit k, so 0 gives a text like ".5"; -1 and `digits` are not
        // reached by the loop and give no point.
        const int point = std::uniform_int_distribution<int>(-1, digits)(random);
        for (int k = 0; k < digits; ++k) {
            if (k == point) {
                text += '.';
            }
            text += static_cast<char>('0' + digit(random));
        }
        switch (random() % 4) {
        case 0:
            break;
        case 1:
            text += 'e' + std::to_string(exponent(random));
            break;
        case 2:
            // The division leaves -34 to 32, so a negative one makes "E+-5", which is no exponent:
            // the number ends before the "E".
            text += "E+" + std::to_string(exponent(random) / 10);
            break;
        default:
            text += "e-junk";
            break;
        }
        expectSameRead(text);
    }
}

TEST(CharconvFallback, WritesRandomDoublesAsTheLibraryDoes)
{
    std::mt19937_64 random(20261224);
    for (int i = 0; i < 40000; ++i) {
        // Random bits spread over all exponents, subnormals included; the infinities and NaNs
        // among them are skipped.
        const double value = bitCast<double>(random());
        if (!std::isfinite(value)) {
            continue;
        }
        // The display's 7 and 15 digits, and any other.
        expectSameWrite(value, i % 3 == 0 ? 6 : (i % 3 == 1 ? 14 : static_cast<int>(random() % 18)));
    }
    // Singles widened, and exact ties at the seventh digit.
    for (const double value : {0.0, -0.0, 1.0, 0.5, 1000000.5, 1000001.5, 4194304.5, 9999999.5, 1e-5, 5e-324,
                               DBL_MIN, DBL_MAX, -DBL_MAX, static_cast<double>(FLT_MAX), 0.1,
                               static_cast<double>(0.1f), 4533.3, static_cast<double>(4533.3f)}) {
        for (int precision = 0; precision <= 17; ++precision) {
            expectSameWrite(value, precision);
        }
    }
}

TEST(CharconvFallback, WriteThatDoesNotFitIsRefused)
{
    char small[8];
    const auto want = std::to_chars(small, small + sizeof small, 4533.3, std::chars_format::scientific, 6);
    // Needs 12 characters ("4.533300e+03") and has 8. Both calls share one buffer so that the
    // returned pointers can be compared directly.
    const auto got = fallback::writeScientific(small, small + sizeof small, 4533.3, 6);
    EXPECT_EQ(got.ec, want.ec);
    EXPECT_EQ(got.ptr, want.ptr);
}

TEST(CharconvFallback, CommaLocaleChangesNothing)
{
    // The C library's conversions follow LC_NUMERIC, while std::from_chars and std::to_chars
    // ignore it.
    if (std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "no comma-decimal locale installed on this machine";
    }
    expectSameRead("12.5e1");
    // Must stop at the comma and give 1, even where the locale's own point is a comma.
    expectSameRead("1,5");
    expectSameWrite(4533.3, 6);
    // The locale is process-wide, so it is put back for the tests that run later; a failed ASSERT
    // inside the helpers does not skip this.
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace
