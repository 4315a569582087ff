// The numeric-prefix conversion on arbitrary bytes: it must give a finite
// number or overflow, and the same answer when more text follows. Under a
// comma separator it must read the text as it reads the text with each comma
// made a point under ".", to the bit; a text it finds no number in gives +0.

#include "runtime/numeric_prefix.h"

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

void checkUnder(std::string_view text, std::string_view regional)
{
    const Checked result = velmora::runtime::numericPrefix(text, regional);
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
