#pragma once

// Seeded texts for the readings' cross-build check: the same texts on every
// build, from a generator of our own (the standard distributions are not the
// same in every C++ library) and integer arithmetic alone.
//
// Block b of the texts is drawn from a generator seeded with b, so that any
// block can be made again alone.

#include "runtime/charconv.h"
#include "runtime/exact_decimal.h"

#include <cstdint>
#include <string>

namespace velmora::test {

// SplitMix64.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }

    // From `low` to `high`, both included.
    int between(int low, int high)
    {
        return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
    }

private:
    std::uint64_t m_state;
};

inline void appendDigits(std::string &text, Random &random, int count, bool nonZeroFirst)
{
    for (int i = 0; i < count; ++i) {
        const int digit = i == 0 && nonZeroFirst ? random.between(1, 9) : random.between(0, 9);
        text += static_cast<char>('0' + digit);
    }
}

inline void appendExponent(std::string &text, Random &random, int low, int high)
{
    const int k = random.between(low, high);
    text += random.next() % 2 == 0 ? 'e' : 'E';
    if (k < 0) {
        text += '-';
    } else if (random.next() % 4 == 0) {
        text += '+';
    }
    text += std::to_string(k < 0 ? -k : k);
}

// The exact point halfway between a double and the next above, or the text
// just below or above it: the hardest texts to round.
inline std::string nearHalfway(Random &random, int lowBiased, int highBiased)
{
    const std::uint64_t fraction = random.next() & ((std::uint64_t{1} << 52) - 1);
    const int biased = random.between(lowBiased, highBiased);
    const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int e = biased == 0 ? -1074 : biased - 1075;
    const runtime::ExactDecimal half = runtime::exactDecimal(2 * m + 1, e - 1);
    std::string digits = half.digits;
    switch (random.next() % 3) {
    case 0:
        break; // the tie itself
    case 1:
        digits += "0000000000000000000001"; // just above
        break;
    default:
        if (digits.size() > 1) {
            digits.pop_back(); // just below: the last digit is never 0
        }
        break;
    }
    std::string text = digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(half.exponent);
    return text;
}

// The next text from `random`; `comma` is set where the text has a comma for
// its point.
inline std::string text(Random &random, bool &comma)
{
    std::string t;
    comma = false;
    switch (random.next() % 10) {
    case 0:
    case 1: // <digits>e<k>, as typed by hand: the fast paths of every reader
        appendDigits(t, random, random.between(1, 12), true);
        appendExponent(t, random, -22, 22);
        break;
    case 2:
        appendDigits(t, random, random.between(1, 19), true);
        appendExponent(t, random, -40, 40);
        break;
    case 3: // near halfway, moderate exponents
        t = nearHalfway(random, 1023 - 200, 1023 + 200);
        break;
    case 4: // near halfway, anywhere, subnormals included
        t = nearHalfway(random, 0, 2046);
        break;
    case 5: // a long run of digits with a point somewhere
    {
        const int count = random.between(20, 800);
        const int point = random.between(0, count);
        appendDigits(t, random, point, false);
        t += '.';
        appendDigits(t, random, count - point, false);
        if (random.next() % 2 == 0) {
            appendExponent(t, random, -800, 400);
        }
        break;
    }
    case 6: // by the limits of the range, both ends
    {
        std::string digits;
        appendDigits(digits, random, random.between(1, 17), true);
        t = random.next() % 2 == 0 ? digits : digits.substr(0, 1) + '.' + digits.substr(1);
        if (random.next() % 2 == 0) {
            appendExponent(t, random, -345, -300);
        } else {
            appendExponent(t, random, 280, 330);
        }
        break;
    }
    case 7: // short, with a point, a sign, trailing junk
        if (random.next() % 3 == 0) {
            t += random.next() % 2 == 0 ? '-' : '+';
        }
        appendDigits(t, random, random.between(0, 8), false);
        t += '.';
        appendDigits(t, random, random.between(0, 8), false);
        t += random.next() % 2 == 0 ? "e" : "x1";
        break;
    default: // the regional comma for the point
        appendDigits(t, random, random.between(1, 10), true);
        t += ',';
        appendDigits(t, random, random.between(1, 12), false);
        if (random.next() % 2 == 0) {
            appendExponent(t, random, -30, 30);
        }
        comma = true;
        break;
    }
    return t;
}

} // namespace velmora::test
