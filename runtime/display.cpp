#include "display.h"

#include "charconv.h"
#include "exact_decimal.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace velmora::runtime {

namespace {

// A value rounded to a number of significant digits: the digits, trailing
// zeros dropped, and the decimal exponent of the first one.
struct Rounded {
    std::array<char, 24> digits;
    std::size_t count = 0;
    int exponent = 0;
    bool negative = false;
};

// Any finite non-zero double, from its exact decimal value: the first
// `digits` digits, rounded half to even on what follows them.
Rounded roundedExactly(double value, int digits)
{
    const ExactDecimal exact = exactDecimal(value);
    const auto wanted = static_cast<std::size_t>(digits);
    Rounded rounded;
    rounded.negative = value < 0;
    rounded.exponent = exact.exponent;
    rounded.count = wanted;
    for (std::size_t i = 0; i < wanted; ++i) {
        rounded.digits[i] = i < exact.digits.size() ? exact.digits[i] : '0';
    }
    if (exact.digits.size() <= wanted) {
        return rounded;
    }
    const char next = exact.digits[wanted];
    // Trailing zeros are dropped, so a "5" with more after it is above the half.
    const bool above = next > '5' || (next == '5' && exact.digits.size() > wanted + 1);
    const bool tie = next == '5' && exact.digits.size() == wanted + 1;
    const bool odd = ((rounded.digits[wanted - 1] - '0') & 1) != 0;
    if (above || (tie && odd)) {
        std::size_t i = wanted;
        while (i > 0 && rounded.digits[i - 1] == '9') {
            rounded.digits[--i] = '0';
        }
        if (i == 0) {
            rounded.digits[0] = '1'; // 9.99… up to 10
            ++rounded.exponent;
        } else {
            ++rounded.digits[i - 1];
        }
    }
    return rounded;
}

// The common case of a caption, a single from 2^-16 up to 10^7, rounded to 7
// digits exactly in integers: the single is M / 2^shift with M below 2^24, so
// M * 10^k stays below 2^64 for every k needed. Gives false outside that range.
bool roundedSevenDigits(float value, Rounded &rounded)
{
    const std::uint32_t bits = bitCast<std::uint32_t>(value);
    const int biasedExponent = static_cast<int>((bits >> 23) & 0xff);
    const int shift = 150 - biasedExponent;
    if (biasedExponent == 0 || shift < 0 || shift > 40) {
        return false; // zero, subnormal, or outside the range
    }
    const std::uint64_t significand = (bits & 0x7fffff) | 0x800000;

    constexpr std::uint64_t low = 1'000'000;
    constexpr std::uint64_t high = 10'000'000;
    if ((significand >> shift) >= high) {
        return false;
    }
    std::uint64_t scaled = significand;
    int k = 0;
    while ((scaled >> shift) < low) {
        scaled *= 10;
        ++k;
    }
    std::uint64_t digits = scaled >> shift;
    if (shift > 0) {
        const std::uint64_t remainder = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (remainder > half || (remainder == half && (digits & 1) != 0)) {
            ++digits;
        }
    }
    int exponent = 6 - k;
    if (digits == high) {
        digits = low;
        ++exponent;
    }

    rounded.negative = value < 0;
    rounded.exponent = exponent;
    rounded.count = 7;
    for (std::size_t i = 7; i-- > 0; digits /= 10) {
        rounded.digits[i] = static_cast<char>('0' + digits % 10);
    }
    return true;
}

std::string display(double value, int digits, bool isSingle, std::string_view separator)
{
    if (value == 0.0) {
        return "0";
    }

    Rounded rounded;
    if (!(isSingle && roundedSevenDigits(static_cast<float>(value), rounded))) {
        rounded = roundedExactly(value, digits);
    }
    std::size_t count = rounded.count;
    while (count > 1 && rounded.digits[count - 1] == '0') {
        --count;
    }
    const std::string_view significant(rounded.digits.data(), count);
    const int exponent = rounded.exponent;
    const bool negative = rounded.negative;

    // Captions are short: the digits are laid out in a local buffer, with the
    // place of the separator (of any length) marked, and made a string once.
    std::array<char, 48> out;
    char *o = out.data();
    const char *separatorAt = nullptr;
    const auto put = [&o](std::string_view part) {
        for (const char c : part) {
            *o++ = c;
        }
    };
    const auto zeros = [&o](std::size_t n) {
        for (; n > 0; --n) {
            *o++ = '0';
        }
    };

    if (negative) {
        *o++ = '-';
    }
    if (exponent < -4 || exponent >= digits) {
        *o++ = significant[0];
        if (count > 1) {
            separatorAt = o;
            put(significant.substr(1));
        }
        put(exponent < 0 ? "E-" : "E+");
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) {
            *o++ = '0';
        }
        o = std::to_chars(o, out.data() + out.size(), magnitude).ptr;
    } else if (exponent < 0) {
        *o++ = '0';
        separatorAt = o;
        zeros(static_cast<std::size_t>(-exponent - 1));
        put(significant);
    } else {
        const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
        if (count <= wholeDigits) {
            put(significant);
            zeros(wholeDigits - count);
        } else {
            put(significant.substr(0, wholeDigits));
            separatorAt = o;
            put(significant.substr(wholeDigits));
        }
    }

    const std::string_view laid(out.data(), static_cast<std::size_t>(o - out.data()));
    if (separatorAt == nullptr) {
        return std::string(laid);
    }
    const auto split = static_cast<std::size_t>(separatorAt - out.data());
    std::string text(laid.substr(0, split));
    text += separator;
    text += laid.substr(split);
    return text;
}

} // namespace

std::string displaySingle(float value, std::string_view separator)
{
    // Widening a single to double is exact, so the double's digits are the single's.
    return display(static_cast<double>(value), 7, true, separator);
}

std::string displayDouble(double value, std::string_view separator)
{
    return display(value, 15, false, separator);
}

} // namespace velmora::runtime
