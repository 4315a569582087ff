/*
 * Converts between text and double, through the standard library or, where a build macro asks,
 * through strtod and snprintf. The two directions are switched separately. The C functions follow
 * the current locale, so the fallback reader scans the span itself and puts the locale's point
 * into a copy, while the fallback writer formats into a buffer and puts "." back. Both fallbacks
 * report failure by error code and then leave the caller's output untouched.
 */
#include "charconv.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace velmora::runtime {

namespace fallback {

namespace {

// Compares directly, so the locale has no say and a negative char is no problem.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The end of digits [. digits] [(E|e) [sign] digits] from `first`, as
// from_chars reads it: an exponent mark without a digit after it is not taken.
const char *numberEnd(const char *first, const char *last)
{
    const char *p = first;
    while (p != last && isDigit(*p)) {
        ++p;
    }
    bool anyDigit = p != first;
    if (p != last && *p == '.') {
        const char *fraction = p + 1;
        const char *q = fraction;
        while (q != last && isDigit(*q)) {
            ++q;
        }
        anyDigit = anyDigit || q != fraction;
        p = q;
    }
    // Digits on one side of the point are enough: "5." and ".5" are taken whole, while "." alone
    // gives back first, meaning no number.
    if (!anyDigit) {
        return first;
    }
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char *q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) {
            ++q;
        }
        if (q != last && isDigit(*q)) {
            while (q != last && isDigit(*q)) {
                ++q;
            }
            // Only now is the exponent taken; "5e+" ends after the 5.
            p = q;
        }
    }
    return p;
}

// The view points into storage the C library owns, so use it at once and do not keep it across a
// locale change.
std::string_view decimalPoint()
{
    const char *point = std::localeconv()->decimal_point;
    return point != nullptr && *point != '\0' ? std::string_view(point) : std::string_view(".");
}

} // namespace

std::from_chars_result readDouble(const char *first, const char *last, double &value)
{
    const char *end = numberEnd(first, last);
    if (end == first) {
        return {first, std::errc::invalid_argument};
    }
    // strtod reads the locale's decimal point; the copy has it in place of ".".
    const std::string_view point = decimalPoint();
    // The copy ends where the scan did, so strtod cannot run on: from "0x1F" it gets just "0", not
    // a hexadecimal number.
    std::vector<char> copy;
    copy.reserve(static_cast<std::size_t>(end - first) + point.size() + 1);
    for (const char *p = first; p != end; ++p) {
        if (*p == '.') {
            copy.insert(copy.end(), point.begin(), point.end());
        } else {
            copy.push_back(*p);
        }
    }
    copy.push_back('\0');
    char *stop = nullptr;
    // strtod sets errno on a range error but does not clear it, so an old ERANGE would be mistaken
    // for this call's.
    errno = 0;
    const double read = std::strtod(copy.data(), &stop);
    if (stop != copy.data() + copy.size() - 1) {
        return {first, std::errc::invalid_argument}; // cannot happen for the span scanned
    }
    // strtod also says ERANGE for a subnormal result, which from_chars gives.
    if (errno == ERANGE && (std::isinf(read) || read == 0.0)) {
        return {end, std::errc::result_out_of_range};
    }
    value = read;
    return {end, std::errc()};
}

std::to_chars_result writeScientific(char *first, char *last, double value, int precision)
{
    // The first call only measures, so the buffer fits whatever the precision and magnitude.
    const int length = std::snprintf(nullptr, 0, "%.*e", precision, value);
    if (length < 0) {
        return {last, std::errc::value_too_large};
    }
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::snprintf(buffer.data(), buffer.size(), "%.*e", precision, value);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(length));
    // snprintf writes the locale's decimal point; the result has "." there.
    const std::string_view point = decimalPoint();
    const std::size_t at = point == "." ? std::string_view::npos : text.find(point);
    // Size after the swap: with a two-byte point, 8 bytes of text give 7. It is checked before
    // anything is written.
    const std::size_t size = at == std::string_view::npos ? text.size() : text.size() - point.size() + 1;
    if (size > static_cast<std::size_t>(last - first)) {
        return {last, std::errc::value_too_large};
    }
    if (at == std::string_view::npos) {
        return {std::copy(text.begin(), text.end(), first), std::errc()};
    }
    char *out = std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), first);
    *out++ = '.';
    out = std::copy(text.begin() + static_cast<std::ptrdiff_t>(at + point.size()), text.end(), out);
    return {out, std::errc()};
}

} // namespace fallback

std::from_chars_result readDouble(const char *first, const char *last, double &value)
{
#if defined(VELMORA_FROM_CHARS_FALLBACK)
    return fallback::readDouble(first, last, value);
#else
    return std::from_chars(first, last, value, std::chars_format::general);
#endif
}

std::to_chars_result writeScientific(char *first, char *last, double value, int precision)
{
#if defined(VELMORA_TO_CHARS_FALLBACK)
    return fallback::writeScientific(first, last, value, precision);
#else
    return std::to_chars(first, last, value, std::chars_format::scientific, precision);
#endif
}

} // namespace velmora::runtime
