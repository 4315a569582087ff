#include "numeric_prefix.h"

#include "charconv.h"

#include <cstdint>
#include <string>
#include <system_error>

namespace velmora::runtime {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One pass over the number's span, found by the grammar above.
struct Span {
    std::size_t begin = 0; // first character after the sign
    std::size_t end = 0;   // one past the last character of the number
    // Where the regional separator stands as the point; npos where the point
    // is "." or there is none.
    std::size_t separatorAt = std::string_view::npos;
    // Decimal place of the first non-zero digit, plus the exponent, saturated:
    // only its sign is needed, to tell overflow from underflow.
    std::int64_t magnitude = 0;
    bool anyNonZero = false;
};

constexpr std::int64_t saturation = 1'000'000'000;

std::int64_t saturatedAdd(std::int64_t a, std::int64_t b)
{
    const std::int64_t sum = a + b;
    return sum > saturation ? saturation : (sum < -saturation ? -saturation : sum);
}

// The length of the decimal point at `at`: 1 for ".", that of `separator`
// (a typedSeparator, maybe empty) where it stands there, else 0.
std::size_t pointAt(std::string_view text, std::size_t at, std::string_view separator)
{
    if (at < text.size() && text[at] == '.') {
        return 1;
    }
    if (!separator.empty() && text.substr(at, separator.size()) == separator) {
        return separator.size();
    }
    return 0;
}

// Scans digits [point digits] [(E|e) [sign] digit...] from `from`; returns
// false when there is no digit in the mantissa.
bool scanNumber(std::string_view text, std::size_t from, std::string_view separator, Span &span)
{
    std::size_t i = from;
    std::int64_t intDigits = 0;
    std::int64_t firstNonZero = -1; // index among all mantissa digits
    std::int64_t digitIndex = 0;

    for (; i < text.size() && isDigit(text[i]); ++i, ++digitIndex) {
        ++intDigits;
        if (firstNonZero < 0 && text[i] != '0') {
            firstNonZero = digitIndex;
        }
    }
    bool anyDigit = intDigits > 0;
    if (const std::size_t point = pointAt(text, i, separator); point > 0) {
        if (text[i] != '.') {
            span.separatorAt = i;
        }
        std::size_t j = i + point;
        for (; j < text.size() && isDigit(text[j]); ++j, ++digitIndex) {
            if (firstNonZero < 0 && text[j] != '0') {
                firstNonZero = digitIndex;
            }
        }
        anyDigit = anyDigit || j > i + point;
        if (!anyDigit) {
            return false;
        }
        i = j;
    }
    if (!anyDigit) {
        return false;
    }

    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        bool negative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            negative = text[j] == '-';
            ++j;
        }
        if (j < text.size() && isDigit(text[j])) {
            for (; j < text.size() && isDigit(text[j]); ++j) {
                exponent =
                    saturatedAdd(exponent * 10 > saturation ? saturation : exponent * 10, text[j] - '0');
            }
            if (negative) {
                exponent = -exponent;
            }
            i = j;
        }
        // An exponent mark with no digit after it is not part of the number.
    }

    span.begin = from;
    span.end = i;
    span.anyNonZero = firstNonZero >= 0;
    if (span.anyNonZero) {
        // The first non-zero digit stands at 10^(intDigits - 1 - index).
        span.magnitude = saturatedAdd(intDigits - 1 - firstNonZero, exponent);
    }
    return true;
}

// Blanks, sign and number from the start of the text; false where no number
// follows them.
bool scanPrefix(std::string_view text, std::string_view separator, Span &span, bool &negative)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return scanNumber(text, i, separator, span);
}

} // namespace

std::string_view typedSeparator(std::string_view regional)
{
    if (regional.empty() || regional == ".") {
        return {};
    }
    for (const char c : regional) {
        if (isDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E' || c == ' ' || c == '\t') {
            return {};
        }
    }
    return regional;
}

bool holdsNumber(std::string_view text, std::string_view regional)
{
    Span span;
    bool negative = false;
    return scanPrefix(text, typedSeparator(regional), span, negative);
}

TypedNumber typedNumber(std::string_view text, std::string_view regional)
{
    Span span;
    bool negative = false;
    if (!scanPrefix(text, typedSeparator(regional), span, negative)) {
        return {};
    }
    return {true, negative, span.anyNonZero};
}

Checked numericPrefix(std::string_view text, std::string_view regional)
{
    Span span;
    bool negative = false;
    if (!scanPrefix(text, typedSeparator(regional), span, negative)) {
        return 0.0;
    }

    // readDouble reads exactly the grammar above (less the sign) with "." for
    // the point, and rounds correctly however long the span is. A regional
    // separator is put as "." in a copy of the span, so that no conversion
    // ever sees it.
    std::string pointed;
    if (span.separatorAt != std::string_view::npos) {
        const std::size_t after = span.separatorAt + typedSeparator(regional).size();
        pointed.reserve(span.end - span.begin);
        pointed.append(text.substr(span.begin, span.separatorAt - span.begin));
        pointed += '.';
        pointed.append(text.substr(after, span.end - after));
    }
    const std::string_view read =
        pointed.empty() ? text.substr(span.begin, span.end - span.begin) : std::string_view(pointed);
    const char *first = read.data();
    const char *last = read.data() + read.size();
    double value = 0.0;
    const auto [ptr, ec] = readDouble(first, last, value);
    if (ec == std::errc::result_out_of_range) {
        if (span.anyNonZero && span.magnitude > 0) {
            return Checked::failed(Failure::overflow);
        }
        value = 0.0; // too small for even a subnormal
    } else if (ec != std::errc() || ptr != last) {
        // Cannot happen for a span that the scanner accepted; read it as no number.
        return 0.0;
    }
    return negative ? -value : value;
}

} // namespace velmora::runtime
