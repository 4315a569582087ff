// The whole calculation from three arbitrary texts. The input is split at its
// first two TAB bytes (Iam, Ua0, Uamin); the last byte of a non-empty input
// picks the decimal separator.

#include "calc/stage.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::string_view rest(reinterpret_cast<const char *>(data), size);
    const std::string_view separator = (!rest.empty() && (rest.back() & 1)) ? "," : ".";

    std::string_view fields[3];
    for (int i = 0; i < 2; ++i) {
        const std::size_t tab = rest.find('\t');
        fields[i] = rest.substr(0, tab);
        rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
    }
    fields[2] = rest;

    const auto result = velmora::calc::calculateStage(fields[0], fields[1], fields[2], separator);

    // Captions are set in order, and all three exactly when nothing failed.
    const bool complete = result.raa && result.pout && result.pa;
    if (complete == result.failure.has_value()) {
        std::abort();
    }
    if ((result.pout && !result.raa) || (result.pa && !result.pout)) {
        std::abort();
    }
    // A caption is at most a sign, 7 digits, a separator, "0.000" or "E+38".
    for (const auto *caption : {&result.raa, &result.pout, &result.pa}) {
        if (*caption && ((*caption)->empty() || (*caption)->size() > 14)) {
            std::abort();
        }
    }
    return 0;
}
