// The numeric-prefix conversion on arbitrary bytes: it must give a finite
// number or overflow, and the same answer when more text follows.

#include "runtime/numeric_prefix.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using velmora::runtime::Failure;
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto result = velmora::runtime::numericPrefix(text);
    if (result.failure != Failure::none && result.failure != Failure::overflow) {
        std::abort();
    }
    if (result && !std::isfinite(result.value)) {
        std::abort();
    }

    // A letter that cannot continue any number changes nothing.
    const auto extended = velmora::runtime::numericPrefix(std::string(text) + "x");
    if (extended.failure != result.failure ||
        (result && std::signbit(extended.value) != std::signbit(result.value)) ||
        (result && extended.value != result.value)) {
        std::abort();
    }
    return 0;
}
