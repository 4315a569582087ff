#include "exact_decimal.h"

#include "charconv.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace velmora::runtime {

namespace {

// A natural number in base 10^9, least significant limb first: a binary
// fraction times a power of ten is built by multiplications alone, and its
// digits are then read off the limbs with no division of the whole number.
constexpr std::uint32_t base = 1'000'000'000;
using Limbs = std::vector<std::uint32_t>;

// factor at most 2^32, so that limb × factor + carry stays below 2^64.
void multiplySmall(Limbs &n, std::uint64_t factor)
{
    std::uint64_t carry = 0;
    for (std::uint32_t &limb : n) {
        const std::uint64_t product = limb * factor + carry;
        limb = static_cast<std::uint32_t>(product % base);
        carry = product / base;
    }
    for (; carry != 0; carry /= base) {
        n.push_back(static_cast<std::uint32_t>(carry % base));
    }
}

// The digits of n with its trailing zeros dropped, and the place of the
// first digit (its count of digits less one).
ExactDecimal decimalOf(const Limbs &n)
{
    std::string digits = std::to_string(n.back());
    for (std::size_t i = n.size() - 1; i-- > 0;) {
        const std::string part = std::to_string(n[i]);
        digits.append(9 - part.size(), '0');
        digits += part;
    }
    ExactDecimal exact;
    exact.exponent = static_cast<int>(digits.size()) - 1;
    digits.erase(digits.find_last_not_of('0') + 1);
    exact.digits = std::move(digits);
    return exact;
}

} // namespace

ExactDecimal exactDecimal(std::uint64_t significand, int binaryExponent)
{
    assert(binaryExponent >= -1100 && binaryExponent <= 1100);
    if (significand == 0) {
        return {};
    }
    Limbs n;
    for (std::uint64_t rest = significand; rest != 0; rest /= base) {
        n.push_back(static_cast<std::uint32_t>(rest % base));
    }
    int scale = 0; // the value is n × 10^scale
    if (binaryExponent >= 0) {
        int k = binaryExponent;
        for (; k >= 32; k -= 32) {
            multiplySmall(n, std::uint64_t{1} << 32);
        }
        multiplySmall(n, std::uint64_t{1} << k);
    } else {
        // m / 2^k = m × 5^k / 10^k
        constexpr std::uint64_t fivePow13 = 1'220'703'125;
        int k = -binaryExponent;
        for (; k >= 13; k -= 13) {
            multiplySmall(n, fivePow13);
        }
        std::uint64_t rest = 1;
        for (; k > 0; --k) {
            rest *= 5;
        }
        multiplySmall(n, rest);
        scale = binaryExponent;
    }
    ExactDecimal exact = decimalOf(n);
    exact.exponent += scale;
    return exact;
}

ExactDecimal exactDecimal(double value)
{
    const std::uint64_t bits = bitCast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    assert(biased != 0x7ff); // finite
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0) {
        return exactDecimal(fraction, -1074); // subnormal, or zero
    }
    return exactDecimal(fraction | (std::uint64_t{1} << 52), biased - 1075);
}

} // namespace velmora::runtime
