/*
 * Checks numericPrefix, which reads a number from the front of a text under a given decimal
 * separator, together with typedSeparator, holdsNumber and typedNumber from the same header. Rows
 * of PrefixCase run through one parameterised body that compares results bit by bit; separate
 * tests cover separators, signs, overflow and the C locale. A random test then takes the C
 * library's strtod as judge. The C locale belongs to the whole process, so the tests that change
 * it or depend on it set it themselves.
 */
#include "runtime/numeric_prefix.h"

#include "runtime/charconv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using velmora::runtime::bitCast;
using velmora::runtime::Failure;
using velmora::runtime::holdsNumber;
using velmora::runtime::numericPrefix;
using velmora::runtime::typedSeparator;

// One row: the text, the value it must read as, and the separator it is read under. Overflowing
// texts do not belong here, because the shared body asserts Failure::none before it looks at the
// value; they have their own test below.
struct PrefixCase {
    const char *name;
    // A std::string rather than a literal, because some rows are built by joining thousands of
    // zeros to a digit.
    std::string text;
    double value;
    const char *regional = "."; // the user's decimal separator
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const PrefixCase &row, std::ostream *out)
{
    *out << row.name;
}

// An empty fixture is enough: it only gives the two instantiations below a common body, and their
// prefixes Grammar and CommaGrammar keep rows with the same name, such as "subnormal", apart.
class NumericPrefix : public ::testing::TestWithParam<PrefixCase> {};

// Each row under its separator; a "." row without a comma reads the same,
// to the bit, under a comma separator too.
TEST_P(NumericPrefix, ReadsTheLeadingNumber)
{
    const auto &c = GetParam();
    std::vector<const char *> separators{c.regional};
    // The comma run is added only where it cannot change the answer. "300" is read twice, while
    // "1,5" is read once, since it gives 1.0 under a point and 1.5 under a comma.
    if (std::string_view(c.regional) == "." && c.text.find(',') == std::string::npos) {
        separators.push_back(",");
    }
    for (const char *regional : separators) {
        SCOPED_TRACE(regional);
        const auto result = numericPrefix(c.text, regional);
        // A failure leaves the body here, so the value of a failed read is not compared.
        ASSERT_EQ(result.failure, Failure::none);
        // Bits are compared because 0.0 == -0.0 holds for doubles, and the rows for "-0" and
        // "-1e-400" would pass with the sign lost.
        EXPECT_EQ(bitCast<std::uint64_t>(result.value), bitCast<std::uint64_t>(c.value))
            << "got " << result.value;
    }
}

// GoogleTest accepts only letters, digits and underscores in a parameter name and wants names
// unique within an instantiation. "e and letter" becomes "e_and_letter", so two rows that differ
// only in punctuation would clash.
std::string rowName(const ::testing::TestParamInfo<PrefixCase> &info)
{
    std::string name = info.param.name;
    for (char &c : name) {
        // The cast matters where char is signed: a negative value passed to isalnum is undefined
        // behaviour.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

// Rows for the point. The two halfway rows hang together: 9007199254740993 is 2^53 + 1, midway
// between the doubles ending in 992 and 994, and goes to the even one, 992; a single digit far
// behind the point tips it over to 994. Values too small for a double are zero with the sign kept
// and count as no failure, and an exponent of twenty digits must not upset the reading.
INSTANTIATE_TEST_SUITE_P(
    Grammar, NumericPrefix,
    ::testing::Values(
        PrefixCase{"whole number", "300", 300.0}, PrefixCase{"empty text gives zero", "", 0.0},
        PrefixCase{"letters give zero", "abc", 0.0}, PrefixCase{"spaces and tabs skipped", " \t 42", 42.0},
        PrefixCase{"other blanks are not skipped", "\n42", 0.0},
        PrefixCase{"rest of the text ignored", "12.5V and more", 12.5}, PrefixCase{"plus sign", "+7", 7.0},
        PrefixCase{"minus sign", "-7.25", -7.25}, PrefixCase{"minus zero keeps its sign", "-0", -0.0},
        PrefixCase{"sign must touch the number", "- 5", 0.0}, PrefixCase{"sign alone", "-", 0.0},
        PrefixCase{"two signs", "--5", 0.0}, PrefixCase{"leading point", ".5", 0.5},
        PrefixCase{"trailing point", "5.", 5.0}, PrefixCase{"point alone", ".", 0.0},
        PrefixCase{"signed point alone", "-.", 0.0}, PrefixCase{"signed leading point", "-.5", -0.5},
        PrefixCase{"second point ends the number", "1.2.3", 1.2},
        PrefixCase{"comma ends the number", "1,5", 1.0}, PrefixCase{"blank ends the number", "1 000", 1.0},
        PrefixCase{"exponent", "2.5e1", 25.0}, PrefixCase{"capital exponent with sign", "25E-1", 2.5},
        PrefixCase{"exponent plus sign", "1e+2", 100.0},
        PrefixCase{"exponent on a leading point", ".5e1", 5.0},
        PrefixCase{"exponent on a trailing point", "5.e1", 50.0},
        PrefixCase{"e without digit is not part of it", "1e", 1.0},
        PrefixCase{"e and sign without digit", "1e+", 1.0}, PrefixCase{"e and letter", "3ex", 3.0},
        PrefixCase{"exponent alone is no number", "e5", 0.0},
        PrefixCase{"hex prefix is no radix", "0x10", 0.0},
        PrefixCase{"basic hex prefix is no radix", "&H10", 0.0},
        PrefixCase{"inf is not a number", "inf", 0.0},
        PrefixCase{"infinity is not a number", "infinity", 0.0},
        PrefixCase{"nan is not a number", "nan", 0.0},
        PrefixCase{"non-ASCII digits do not count", "\xd9\xa3", 0.0}, // Arabic-Indic three
        PrefixCase{"fullwidth digit ends the number", "1\xef\xbc\x92", 1.0},
        PrefixCase{"correctly rounded decimal", "0.1", 0.1},
        PrefixCase{"halfway case rounds to even", "9007199254740993", 9007199254740992.0},
        PrefixCase{"just past halfway rounds up", "9007199254740993.0000000000000000001", 9007199254740994.0},
        PrefixCase{"subnormal", "4e-320", 4e-320}, PrefixCase{"below the range gives zero", "1e-400", 0.0},
        PrefixCase{"negative below the range gives minus zero", "-1e-400", -0.0},
        PrefixCase{"many leading zeros", std::string(5000, '0') + "7", 7.0},
        PrefixCase{"many fraction zeros then a digit", std::string("0.") + std::string(400, '0') + "1", 0.0},
        PrefixCase{"huge negative exponent", "5e-99999999999999999999", 0.0},
        PrefixCase{"zero with huge exponent", "0e99999999999999999999", 0.0},
        PrefixCase{"largest double", "1.7976931348623157e308", 1.7976931348623157e308}),
    rowName);

// Under a comma separator, as the Russian region has it.
INSTANTIATE_TEST_SUITE_P(
    CommaGrammar, NumericPrefix,
    ::testing::Values(
        PrefixCase{"comma point", "12,5", 12.5, ","}, PrefixCase{"the point still reads", "12.5", 12.5, ","},
        PrefixCase{"leading comma", ",5", 0.5, ","}, PrefixCase{"trailing comma", "5,", 5.0, ","},
        PrefixCase{"comma alone", ",", 0.0, ","}, PrefixCase{"signed comma alone", "-,", 0.0, ","},
        PrefixCase{"signed leading comma", "-,5", -0.5, ","},
        PrefixCase{"blanks and sign before it, rest ignored", " \t+0,125 mA", 0.125, ","},
        PrefixCase{"exponent after the comma", "1,5e3", 1500.0, ","},
        PrefixCase{"exponent on a trailing comma", "1,e2", 100.0, ","},
        PrefixCase{"exponent alone after a comma is no number", ",e5", 0.0, ","},
        PrefixCase{"a point after the comma ends it", "1,5.3", 1.5, ","},
        PrefixCase{"a comma after the point ends it", "1.5,3", 1.5, ","},
        PrefixCase{"second comma ends it", "1,5,3", 1.5, ","},
        PrefixCase{"a comma in the exponent ends it", "2e1,5", 20.0, ","},
        PrefixCase{"a blank before the comma ends it", "1 000,5", 1.0, ","},
        PrefixCase{"point grouping is no grouping", "1.000,5", 1.0, ","},
        PrefixCase{"correctly rounded decimal", "0,1", 0.1, ","},
        PrefixCase{"just past halfway rounds up", "9007199254740993,0000000000000000001", 9007199254740994.0,
                   ","},
        PrefixCase{"subnormal", "0,4e-319", 4e-320, ","},
        PrefixCase{"many fraction zeros then a digit", std::string("0,") + std::string(400, '0') + "1", 0.0,
                   ","},
        PrefixCase{"many fraction digits", std::string("1,") + std::string(5000, '0') + "1", 1.0, ","},
        PrefixCase{"largest double", "1,7976931348623157e308", 1.7976931348623157e308, ","}),
    rowName);

// The literals are split after \xab because a hex escape takes in all hex digits that follow it:
// "\xab5" would be one escape, not a byte and a 5.
TEST(NumericPrefixSeparator, AnySeparatorTheGrammarLeavesFree)
{
    // Arabic decimal separator U+066B, two bytes in UTF-8.
    EXPECT_EQ(numericPrefix("12\xd9\xab"
                            "5",
                            "\xd9\xab")
                  .value,
              12.5);
    // With another separator in force the comma means nothing, so reading stops after 12.
    EXPECT_EQ(numericPrefix("12,5", "\xd9\xab").value, 12.0);
    // A separator of two bytes has to match whole; its first byte alone ends the number.
    EXPECT_EQ(numericPrefix("12\xd9", "\xd9\xab").value, 12.0); // half of it
    // The separator may also lead, as a point may: .25 with exponent 1 is 2.5.
    EXPECT_EQ(numericPrefix("\xd9\xab"
                            "25e1",
                            "\xd9\xab")
                  .value,
              2.5);
    // Under "." a comma ends the number, as it always did.
    EXPECT_EQ(numericPrefix("1,5", ".").value, 1.0);
    // Without a second argument the text is read as under ".".
    EXPECT_EQ(numericPrefix("1,5").value, 1.0);
}

// A separator is refused when it holds a character the number grammar already reads: point, blank,
// tab, e, E, a sign or a digit. One such character is enough, as ",." and "'e" show. Refusal is an
// empty result, and the text is then read with the point alone.
TEST(NumericPrefixSeparator, ASeparatorTheGrammarReadsIsNotTaken)
{
    struct Row {
        const char *regional;
        const char *taken;
    };
    const Row rows[] = {{",", ","}, {"\xd9\xab", "\xd9\xab"},
                        {"/", "/"}, {".", ""},
                        {"", ""},   {" ", ""},
                        {"\t", ""}, {"e", ""},
                        {"E", ""},  {"-", ""},
                        {"+", ""},  {"5", ""},
                        {",.", ""}, {"'e", ""}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.regional);
        EXPECT_EQ(typedSeparator(row.regional), row.taken);
    }
    // So these read as under ".".
    EXPECT_EQ(numericPrefix("1 5", " ").value, 1.0);
    // Taken as a separator, "e" would turn this into 2.1 instead of 20.
    EXPECT_EQ(numericPrefix("2e1", "e").value, 20.0);
    // Here a "-" taken as separator would give 1.5.
    EXPECT_EQ(numericPrefix("1-5", "-").value, 1.0);
}

// numericPrefix gives 0 both for "0" and for "abc"; holdsNumber is what tells them apart.
TEST(NumericPrefixSeparator, HoldsNumberOnlyWhereDigitsAreRead)
{
    struct Row {
        const char *text;
        const char *regional;
        bool holds;
    };
    // One digit in the mantissa decides, before or after the separator: "  +.0x" holds a number,
    // "e5" does not. Range plays no part, so "1e-400" and "1e400" both hold one. ",5" under a
    // point holds none, because the comma ends the text before a digit is met.
    const Row rows[] = {
        {"", ".", false},   {"abc", ".", false},   {"-", ".", false},    {".", ".", false},
        {"-.", ".", false}, {"e5", ".", false},    {" \t", ".", false},  {"- 5", ".", false},
        {",5", ".", false}, {",", ",", false},     {"-,e1", ",", false}, {"0", ".", true},
        {"-0", ".", true},  {"0.0", ".", true},    {"0e7", ".", true},   {"  +.0x", ".", true},
        {",0", ",", true},  {"1e-400", ".", true}, {"1e400", ".", true}, {"0,", ",", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.text) + " under " + row.regional);
        EXPECT_EQ(holdsNumber(row.text, row.regional), row.holds);
        if (!row.holds) {
            // Without a number the value is plus zero to the bit: the minus in "-" or "-." must
            // not leave a -0.0 behind.
            EXPECT_EQ(bitCast<std::uint64_t>(numericPrefix(row.text, row.regional).value), 0u);
        }
    }
}

// nonZero follows the digits as written, not the double they round to: "1e-400" rounds to zero yet
// is nonZero, while "0e-400" is not. The digits count only as far as the number reaches, so
// "0,001" is nonZero under a comma and a plain 0 under a point.
TEST(NumericPrefixSeparator, TypedNumberTellsTheSignAndAZeroFromANumberTooSmall)
{
    using velmora::runtime::typedNumber;
    struct Row {
        const char *text;
        const char *regional;
        // With present false the other two are false as well, even for "-", where a sign was typed
        // but no number follows it.
        bool present, negative, nonZero;
    };
    const Row rows[] = {
        {"1e-400", ".", true, false, true},  {"-1e-400", ".", true, true, true},
        {"1e400", ".", true, false, true},   {" -1e400x", ".", true, true, true},
        {"0", ".", true, false, false},      {"-0", ".", true, true, false},
        {"0e-400", ".", true, false, false}, {"000.000e5", ".", true, false, false},
        {"0,001", ",", true, false, true},   {"0,001", ".", true, false, false},
        {"+.5", ".", true, false, true},     {"abc", ".", false, false, false},
        {"-", ".", false, false, false},     {"- 5", ".", false, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.text) + " under " + row.regional);
        const auto typed = typedNumber(row.text, row.regional);
        EXPECT_EQ(typed.present, row.present);
        // Ties the two functions together, so that a change to one grammar and not the other is
        // noticed.
        EXPECT_EQ(typed.present, holdsNumber(row.text, row.regional));
        EXPECT_EQ(typed.negative, row.negative);
        EXPECT_EQ(typed.nonZero, row.nonZero);
    }
}

// Too large is a failure, unlike too small, which reads as zero. "1.8e308" lies just above the
// largest double, 1.7976931348623157e308. The exponent 99999999999999999999 does not fit into 64
// bits, so it cannot be held in a plain integer on the way.
TEST(NumericPrefixOverflow, NumbersBeyondTheDoubleRange)
{
    const std::string texts[] = {"1e400",
                                 "-1e400",
                                 "1.8e308",
                                 std::string("1") + std::string(400, '0'),
                                 "0.001e99999999999999999999",
                                 "  +9e999x"};
    for (const auto &text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(numericPrefix(text).failure, Failure::overflow);
    }
    // The same limits with a comma, where the mantissa is written with the regional separator.
    for (const auto &text : {"1,8e308", "-1,8e308", "0,001e99999999999999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(numericPrefix(text, ",").failure, Failure::overflow);
    }
}

TEST(NumericPrefixLocale, CommaLocaleDoesNotChangeThePoint)
{
    // Windows' C runtime knows the Russian locale as Russian_Russia.1251.
    if (std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "Russian_Russia.1251") == nullptr) {
        // A failed setlocale changes nothing, so skipping here leaves the locale as it was.
        // Otherwise the first name that was accepted stays in force, as the later ones are not
        // tried.
        GTEST_SKIP() << "no comma-decimal locale installed on this machine";
    }
    // strtod would stop at the point under such a locale and give 1, which is the mistake this
    // line would show.
    EXPECT_EQ(numericPrefix("1.5").value, 1.5);
    EXPECT_EQ(numericPrefix("1,5").value, 1.0);
    // Nor what the regional separator reads: the C library never sees it.
    EXPECT_EQ(numericPrefix("1,5", ",").value, 1.5);
    // Point and comma are both read under ",", but a number takes one of them: the second mark
    // ends it, whichever comes first.
    EXPECT_EQ(numericPrefix("1.5", ",").value, 1.5);
    EXPECT_EQ(numericPrefix("1,5.5", ",").value, 1.5);
    EXPECT_EQ(numericPrefix("1.5,5", ",").value, 1.5);
    // Put back for the tests that run after this one in the same process.
    std::setlocale(LC_NUMERIC, "C");
}

// Seeded random decimal texts, judged by the C library's strtod on the same
// text: both must give the same bits.
TEST(NumericPrefixRandom, AgreesWithStrtod)
{
    // strtod takes its decimal point from LC_NUMERIC, so the judge needs the C locale.
    std::setlocale(LC_NUMERIC, "C");
    // The fixed seed repeats the run. The engine's output is laid down by the standard, that of
    // the distributions is not, so another standard library may draw other texts.
    std::mt19937_64 random(20261222);
    std::uniform_int_distribution<int> length(1, 40);
    std::uniform_int_distribution<int> digit(0, 9);
    // Wide enough to cross both ends of the range: 1e-330 is below the smallest subnormal, and
    // several digits with exponent 310 overflow.
    std::uniform_int_distribution<int> exponent(-330, 310);
    for (int i = 0; i < 20000; ++i) {
        std::string text = (random() & 1) ? "-" : "";
        const int digits = length(random);
        // The point may fall before the first digit or nowhere: with 3 digits, 0 gives ".123", and
        // 3 is not reached by the loop and gives "123".
        const int point = std::uniform_int_distribution<int>(0, digits)(random);
        for (int k = 0; k < digits; ++k) {
            if (k == point) {
                text += '.';
            }
            text += static_cast<char>('0' + digit(random));
        }
        if (random() & 1) {
            text += 'e';
            text += std::to_string(exponent(random));
        }
        SCOPED_TRACE(text);
        const double judged = std::strtod(text.c_str(), nullptr);
        // The same text with a comma for its point, read under a comma
        // separator, gives the same bits too.
        std::string comma = text;
        // An exponent has no point in it, so at most the one decimal point changes. A text without
        // a point is simply read twice.
        std::replace(comma.begin(), comma.end(), '.', ',');
        for (const auto &[typed, regional] : {std::pair{text, "."}, std::pair{comma, ","}}) {
            SCOPED_TRACE(typed);
            // The tail proves that reading stops by itself at the end of the number; strtod judged
            // the text without it.
            const auto result = numericPrefix(typed + "junk", regional);
            // strtod reports overflow as an infinity, and the text cannot spell one, so infinity
            // here means out of range.
            if (std::isinf(judged)) {
                EXPECT_EQ(result.failure, Failure::overflow);
            } else {
                // Fatal on purpose: the first disagreement ends the test instead of repeating
                // through up to 40000 reads.
                ASSERT_EQ(result.failure, Failure::none);
                ASSERT_EQ(bitCast<std::uint64_t>(result.value), bitCast<std::uint64_t>(judged));
            }
        }
    }
}

} // namespace
