// The conversions of this build, over seeded texts and a sample of singles,
// as digests per block, one line each, for comparison with every other build:
//
//   read BLOCK DIGEST    the readings of 8192 texts, each under "." and ","
//   show BLOCK DIGEST    the captions of 65536 singles (every 1024th bit pattern)
//   wide BLOCK DIGEST    the 15-digit texts of 65536 doubles
//
// Every reading is also judged on its own (reading_judge.h), and with
// --strtod against the C library's strtod (only where that is glibc's, which
// is correctly rounded); every caption with --strtod against printf's "%.6e".
// The first reading or caption judged wrong is named, and the exit status is 1.
//   conversion_check [--strtod] [--blocks N]

#include "reading_judge.h"
#include "texts.h"

#include "runtime/display.h"
#include "runtime/numeric_prefix.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using velmora::runtime::bitCast;
using velmora::runtime::Checked;

constexpr int textsPerBlock = 8192;
constexpr int readBlocks = 256;
constexpr std::uint32_t singlesPerBlock = 65536;
constexpr int showBlocks = 64; // 2^32 / 1024 bit patterns in all
constexpr int wideBlocks = 16;

// FNV-1a, 64 bits.
class Digest {
public:
    void add(std::string_view bytes)
    {
        for (const char c : bytes) {
            m_hash = (m_hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
        }
    }
    void add(std::uint64_t value)
    {
        for (int i = 0; i < 8; ++i, value >>= 8) {
            m_hash = (m_hash ^ (value & 0xff)) * 0x100000001b3;
        }
    }
    std::string hex() const
    {
        std::string out(16, '0');
        std::uint64_t h = m_hash;
        for (int i = 15; i >= 0; --i, h >>= 4) {
            out[static_cast<std::size_t>(i)] = "0123456789abcdef"[h & 0xf];
        }
        return out;
    }

private:
    std::uint64_t m_hash = 0xcbf29ce484222325;
};

std::string describe(const Checked &read)
{
    if (!read) {
        return velmora::runtime::failureName(read.failure);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", read.value);
    return text;
}

#if defined(__GLIBC__)
constexpr bool haveGlibc = true;
#else
constexpr bool haveGlibc = false;
#endif

// glibc's strtod of the number the scanner found, with "." for its point.
bool strtodAgrees(std::string_view text, char separator, const Checked &read)
{
    std::string copy(text);
    for (char &c : copy) {
        if (c == separator) {
            c = '.';
            break;
        }
    }
    // A comma under "." ends the number; strtod would too.
    errno = 0;
    char *end = nullptr;
    const double want = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str()) {
        return read && read.value == 0.0;
    }
    if (std::isinf(want)) {
        return !read && read.failure == velmora::runtime::Failure::overflow;
    }
    return read && bitCast<std::uint64_t>(read.value) == bitCast<std::uint64_t>(want);
}

bool checkReadings(int block, bool withStrtod, Digest &digest)
{
    velmora::test::Random random(0x5eed0000u + static_cast<std::uint64_t>(block));
    for (int i = 0; i < textsPerBlock; ++i) {
        bool comma = false;
        const std::string text = velmora::test::text(random, comma);
        for (const char separator : {'.', ','}) {
            const Checked read = velmora::runtime::numericPrefix(text, std::string_view(&separator, 1));
            digest.add(static_cast<std::uint64_t>(read.failure));
            digest.add(bitCast<std::uint64_t>(read.value));
            const bool judged = velmora::test::readsCorrectly(text, separator, read);
            const bool agreed = !withStrtod || strtodAgrees(text, separator, read);
            if (!judged || !agreed) {
                std::cout << "FAIL: block " << block << " text " << i << " \"" << text << "\" under \""
                          << separator << "\" reads " << describe(read) << ", which "
                          << (judged ? "strtod does not give" : "is not correctly rounded") << "\n";
                return false;
            }
        }
    }
    return true;
}

// What printf's "%.Ne" and the caption say must be the same decimal value.
bool printfAgrees(double value, int digits, const std::string &caption)
{
    char want[64];
    std::snprintf(want, sizeof want, "%.*e", digits - 1, value);
    return std::strtod(want, nullptr) == std::strtod(caption.c_str(), nullptr);
}

bool checkCaptions(int block, bool withStrtod, Digest &digest)
{
    for (std::uint32_t i = 0; i < singlesPerBlock; ++i) {
        const std::uint32_t index = static_cast<std::uint32_t>(block) * singlesPerBlock + i;
        // Every 1024th bit pattern, at a place in its stride that moves.
        const std::uint32_t bits = (index << 10) | ((index * 2654435761u) >> 22);
        const auto value = bitCast<float>(bits);
        if (!std::isfinite(value)) {
            continue;
        }
        const std::string caption = velmora::runtime::displaySingle(value, ".");
        digest.add(caption);
        digest.add("\n");
        if (withStrtod && !printfAgrees(value, 7, caption)) {
            std::cout << "FAIL: the single of bits " << bits << " shows \"" << caption
                      << "\", not what printf gives\n";
            return false;
        }
    }
    return true;
}

bool checkWide(int block, bool withStrtod, Digest &digest)
{
    velmora::test::Random random(0x3ade0000u + static_cast<std::uint64_t>(block));
    for (std::uint32_t i = 0; i < singlesPerBlock; ++i) {
        const auto value = bitCast<double>(random.next());
        if (!std::isfinite(value)) {
            continue;
        }
        const std::string caption = velmora::runtime::displayDouble(value, ".");
        digest.add(caption);
        digest.add("\n");
        if (withStrtod && !printfAgrees(value, 15, caption)) {
            std::cout << "FAIL: the double " << describe(value) << " shows \"" << caption
                      << "\", not what printf gives\n";
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    bool withStrtod = false;
    int blocks = readBlocks;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--strtod") {
            withStrtod = true;
        } else if (arg == "--blocks" && i + 1 < argc) {
            blocks = std::atoi(argv[++i]);
        } else {
            std::cerr << "usage: conversion_check [--strtod] [--blocks N]\n";
            return 2;
        }
    }
    if (withStrtod && !haveGlibc) {
        std::cerr << "conversion_check: --strtod needs glibc's strtod, which this build has not\n";
        return 2;
    }
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY); // lines end in LF, as on Linux
#endif
    bool ok = true;
    for (int b = 0; b < blocks && b < readBlocks && ok; ++b) {
        Digest digest;
        ok = checkReadings(b, withStrtod, digest);
        std::cout << "read " << b << ' ' << digest.hex() << '\n';
    }
    for (int b = 0; b < blocks && b < showBlocks && ok; ++b) {
        Digest digest;
        ok = checkCaptions(b, withStrtod, digest);
        std::cout << "show " << b << ' ' << digest.hex() << '\n';
    }
    for (int b = 0; b < blocks && b < wideBlocks && ok; ++b) {
        Digest digest;
        ok = checkWide(b, withStrtod, digest);
        std::cout << "wide " << b << ' ' << digest.hex() << '\n';
    }
    return ok ? 0 : 1;
}
