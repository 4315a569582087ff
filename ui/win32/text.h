#pragma once

// Text stays UTF-8 inside the program; these two turn it into the UTF-16 the
// Windows API takes, and back.

#include <string>
#include <string_view>

namespace velmora::win32 {

// "Рассчитать" (UTF-8) -> L"Рассчитать". Invalid UTF-8 becomes U+FFFD.
std::wstring widen(std::string_view utf8);

// L"," -> ",". Unpaired surrogates become U+FFFD.
std::string narrow(std::wstring_view utf16);

} // namespace velmora::win32
