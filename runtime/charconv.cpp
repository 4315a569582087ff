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

namespace velmora::runtime {

namespace fallback {

namespace {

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
            p = q;
        }
    }
    return p;
}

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
    std::string copy;
    copy.reserve(static_cast<std::size_t>(end - first) + point.size());
    for (const char *p = first; p != end; ++p) {
        if (*p == '.') {
            copy += point;
        } else {
            copy += *p;
        }
    }
    char *stop = nullptr;
    errno = 0;
    const double read = std::strtod(copy.c_str(), &stop);
    if (stop != copy.c_str() + copy.size()) {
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
    const int length = std::snprintf(nullptr, 0, "%.*e", precision, value);
    if (length < 0) {
        return {last, std::errc::value_too_large};
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*e", precision, value);
    text.pop_back();
    if (const std::string_view point = decimalPoint(); point != ".") {
        if (const std::size_t at = text.find(point); at != std::string::npos) {
            text.replace(at, point.size(), ".");
        }
    }
    if (text.size() > static_cast<std::size_t>(last - first)) {
        return {last, std::errc::value_too_large};
    }
    return {std::copy(text.begin(), text.end(), first), std::errc()};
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
