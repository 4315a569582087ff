// The numeric-prefix conversion on arbitrary bytes: it must give a finite
// number or overflow, and the same answer when more text follows. Under a
// comma separator it must read the text as it reads the text with each comma
// made a point under ".", to the bit; a text it finds no number in gives +0.
// Two judges of its own decide the value: glibc's strtod of the same prefix,
// found by the judge's own scanner, and the exact comparison with the points
// halfway to the neighbouring doubles.

#include "runtime/charconv.h"
#include "runtime/numeric_prefix.h"
#include "tests/conversions/reading_judge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using velmora::runtime::Checked;
using velmora::runtime::Failure;

bool same(const Checked &a, const Checked &b)
{
    return a.failure == b.failure && (a.failure != Failure::none ||
                                      (std::signbit(a.value) == std::signbit(b.value) && a.value == b.value));
}

// strtod of the prefix the judge's scanner finds, its point made ".".
bool strtodAgrees(std::string_view text, char separator, const Checked &result)
{
    const velmora::test::Scanned scanned = velmora::test::scan(text, separator);
    if (!scanned.found) {
        return same(result, Checked(0.0));
    }
    std::string prefix(text.substr(scanned.begin, scanned.end - scanned.begin));
    std::replace(prefix.begin(), prefix.end(), separator, '.');
    char *end = nullptr;
    const double want = std::strtod(prefix.c_str(), &end);
    if (end != prefix.c_str() + prefix.size()) {
        return false; // the scanner and strtod disagree on the grammar
    }
    if (std::isinf(want)) {
        return result.failure == Failure::overflow;
    }
    return result && velmora::runtime::bitCast<std::uint64_t>(result.value) ==
                         velmora::runtime::bitCast<std::uint64_t>(want);
}

void checkUnder(std::string_view text, std::string_view regional)
{
    const Checked result = velmora::runtime::numericPrefix(text, regional);
    if (!velmora::test::readsCorrectly(text, regional[0], result) ||
        !strtodAgrees(text, regional[0], result)) {
        std::abort();
    }
    if (result.failure != Failure::none && result.failure != Failure::overflow) {
        std::abort();
    }
    if (result && !std::isfinite(result.value)) {
        std::abort();
    }
    // A letter that cannot continue any number changes nothing.
    if (!same(velmora::runtime::numericPrefix(std::string(text) + "x", regional), result)) {
        std::abort();
    }
    if (!velmora::runtime::holdsNumber(text, regional) && !same(result, Checked(0.0))) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    checkUnder(text, ".");
    checkUnder(text, ",");

    std::string pointed(text);
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    if (!same(velmora::runtime::numericPrefix(text, ","), velmora::runtime::numericPrefix(pointed, "."))) {
        std::abort();
    }
    return 0;
}
