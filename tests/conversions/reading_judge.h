#pragma once

// An independent judge of a reading: whether a double is the correctly
// rounded value (ties to even) of a decimal text, decided by comparing the
// text's exact decimal value with the exact points halfway to the neighbouring
// doubles. It shares nothing with the reading but runtime::exactDecimal, which
// computes in integers alone; no library conversion takes part.

#include "runtime/charconv.h"
#include "runtime/checked.h"
#include "runtime/exact_decimal.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::test {

// A non-negative decimal: digits without leading or trailing zeros (empty
// for zero), the first at 10^exponent.
struct Decimal {
    std::string digits;
    std::int64_t exponent = 0;
};

inline Decimal fromExact(const runtime::ExactDecimal &exact)
{
    return {exact.digits, exact.exponent};
}

// a < b: -1, a == b: 0, a > b: 1.
inline int compare(const Decimal &a, const Decimal &b)
{
    if (a.digits.empty() || b.digits.empty()) {
        return a.digits.empty() ? (b.digits.empty() ? 0 : -1) : 1;
    }
    if (a.exponent != b.exponent) {
        return a.exponent < b.exponent ? -1 : 1;
    }
    const int order = a.digits.compare(b.digits); // a prefix is the smaller: it has no trailing zero
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// The number the text starts with, read by a scanner of its own: blanks
// (spaces and tabs) skipped, an optional sign, digits with one optional
// point ("." or `separator`), an optional exponent with at least one digit.
// No number: `found` false.
struct Scanned {
    bool found = false;
    bool negative = false;
    Decimal magnitude;
    std::size_t begin = 0; // where the sign or the first digit stands
    std::size_t end = 0;   // one past the number
};

inline Scanned scan(std::string_view text, char separator)
{
    Scanned s;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    s.begin = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        s.negative = text[i] == '-';
        ++i;
    }
    std::string digits;
    std::int64_t wholeDigits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits += c;
            wholeDigits += point ? 0 : 1;
        } else if (!point && (c == '.' || c == separator)) {
            point = true;
        } else {
            break;
        }
    }
    if (digits.empty()) {
        return s;
    }
    s.found = true;
    std::int64_t exponent = 0;
    if (i + 1 < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        const bool negative = text[j] == '-';
        if (text[j] == '+' || text[j] == '-') {
            ++j;
        }
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            for (; j < text.size() && text[j] >= '0' && text[j] <= '9'; ++j) {
                exponent = exponent > 100'000'000'000 ? exponent : exponent * 10 + (text[j] - '0');
            }
            exponent = negative ? -exponent : exponent;
            i = j;
        }
    }
    s.end = i;
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return s; // zero
    }
    const auto last = digits.find_last_not_of('0');
    s.magnitude.digits = digits.substr(first, last - first + 1);
    s.magnitude.exponent = wholeDigits - 1 - static_cast<std::int64_t>(first) + exponent;
    return s;
}

// Whether `read` (a value, or the overflow failure) is what correct rounding
// gives for the text under the regional separator `separator`; a text with
// no number must read +0.
inline bool readsCorrectly(std::string_view text, char separator, const runtime::Checked &read)
{
    const Scanned s = scan(text, separator);
    if (!s.found) {
        return read && read.value == 0.0 && !std::signbit(read.value);
    }
    // The least value that rounds to infinity: halfway above the largest double.
    static const Decimal overflowAt = fromExact(runtime::exactDecimal((std::uint64_t{1} << 54) - 1, 970));
    if (!read) {
        return read.failure == runtime::Failure::overflow && compare(s.magnitude, overflowAt) >= 0;
    }
    if (std::signbit(read.value) != s.negative || !std::isfinite(read.value)) {
        return false;
    }
    const auto bits = runtime::bitCast<std::uint64_t>(std::fabs(read.value));
    const int biased = static_cast<int>(bits >> 52);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (bits == 0) {
        // Up to half the least subnormal, a tie going to the even zero.
        static const Decimal halfLeast = fromExact(runtime::exactDecimal(1, -1075));
        return compare(s.magnitude, halfLeast) <= 0;
    }
    const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int e = biased == 0 ? -1074 : biased - 1075;
    const Decimal above = fromExact(runtime::exactDecimal(2 * m + 1, e - 1));
    // Below a power of two the doubles are twice as close.
    const bool closerBelow = fraction == 0 && biased > 1;
    const Decimal below = fromExact(closerBelow ? runtime::exactDecimal(4 * m - 1, e - 2)
                                                : runtime::exactDecimal(2 * m - 1, e - 1));
    const bool even = (m & 1) == 0;
    const int low = compare(s.magnitude, below);
    const int high = compare(s.magnitude, above);
    return (low > 0 || (low == 0 && even)) && (high < 0 || (high == 0 && even));
}

} // namespace velmora::test
