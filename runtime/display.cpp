#include "display.h"

#include <array>
#include <charconv>
#include <cmath>

namespace velmora::runtime {

namespace {

std::string display(double value, int digits, std::string_view separator)
{
    if (value == 0.0) {
        return "0";
    }

    // Scientific form with digits - 1 after the point does the rounding, and
    // gives the exponent of the rounded value: "-9.999999e+06".
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific, digits - 1);
    const std::string_view sci(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));

    const bool negative = sci.front() == '-';
    const std::size_t mantissaBegin = negative ? 1 : 0;
    const std::size_t e = sci.find('e');

    std::string mantissa; // the significant digits, without the point
    mantissa.reserve(static_cast<std::size_t>(digits));
    for (std::size_t i = mantissaBegin; i < e; ++i) {
        if (sci[i] != '.') {
            mantissa.push_back(sci[i]);
        }
    }
    while (mantissa.size() > 1 && mantissa.back() == '0') {
        mantissa.pop_back();
    }

    int exponent = 0;
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);

    std::string text;
    text.reserve(32);
    if (negative) {
        text.push_back('-');
    }

    if (exponent < -4 || exponent >= digits) {
        text.push_back(mantissa.front());
        if (mantissa.size() > 1) {
            text.append(separator);
            text.append(mantissa, 1);
        }
        text.push_back('E');
        text.push_back(exponent < 0 ? '-' : '+');
        const int magnitude = std::abs(exponent);
        if (magnitude < 10) {
            text.push_back('0');
        }
        text.append(std::to_string(magnitude));
        return text;
    }

    if (exponent < 0) {
        text.push_back('0');
        text.append(separator);
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text.append(mantissa);
        return text;
    }

    const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
    if (mantissa.size() <= wholeDigits) {
        text.append(mantissa);
        text.append(wholeDigits - mantissa.size(), '0');
    } else {
        text.append(mantissa, 0, wholeDigits);
        text.append(separator);
        text.append(mantissa, wholeDigits);
    }
    return text;
}

} // namespace

std::string displaySingle(float value, std::string_view separator)
{
    // Widening a single to double is exact, so the double's digits are the single's.
    return display(static_cast<double>(value), 7, separator);
}

std::string displayDouble(double value, std::string_view separator)
{
    return display(value, 15, separator);
}

} // namespace velmora::runtime
