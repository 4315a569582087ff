#pragma once

// UTF-8, as the program keeps its text, read a code point at a time and put
// in the code units a toolkit takes: UTF-16 for Qt's and Windows' strings.
// Standard library only, and all inline, so that every front end and tool
// has the one converter without linking the form.

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::ui {

// The next code point of UTF-8 text from `at`, which it moves past it;
// U+FFFD for a byte that starts no valid sequence.
inline char32_t nextCodePoint(std::string_view utf8, std::size_t &at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    if (lead < 0x80) {
        length = 1;
    } else if ((lead >> 5) == 0x6) {
        length = 2;
    } else if ((lead >> 4) == 0xE) {
        length = 3;
    } else if ((lead >> 3) == 0x1E) {
        length = 4;
    }
    if (length == 0 || at + length > utf8.size()) {
        ++at;
        return U'\uFFFD';
    }
    char32_t c = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return U'\uFFFD';
        }
        c = (c << 6) | (byte(at + i) & 0x3Fu);
    }
    at += length;
    return c;
}

// UTF-8 text in the code units of Char: bytes for char, UTF-16 for a 16-bit
// Char (Qt's and Windows' strings), code points for a 32-bit one.
//   encoded<wchar_t>("Рассчитать") -> L"Рассчитать"
template <class Char> std::basic_string<Char> encoded(std::string_view utf8)
{
    if constexpr (sizeof(Char) == 1) {
        return std::basic_string<Char>(utf8.begin(), utf8.end());
    } else {
        std::basic_string<Char> out;
        for (std::size_t at = 0; at < utf8.size();) {
            const char32_t c = nextCodePoint(utf8, at);
            if (sizeof(Char) == 2 && c > 0xFFFF) {
                out += static_cast<Char>(0xD800 + ((c - 0x10000) >> 10));
                out += static_cast<Char>(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                out += static_cast<Char>(c);
            }
        }
        return out;
    }
}

} // namespace velmora::ui
