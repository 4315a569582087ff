#pragma once

// Text stays UTF-8 inside the program; these two turn it into the UTF-16 the
// Windows API takes, and back.

#include <windows.h>

#include <string>
#include <string_view>

namespace velmora::win32 {

// "Рассчитать" (UTF-8) -> L"Рассчитать". A byte that starts no valid UTF-8
// sequence becomes U+FFFD. The form's own converter (ui/utf8.h), so that
// Windows gets the very code units Qt does.
std::wstring widen(std::string_view utf8);

// L"," -> ",". Unpaired surrogates become U+FFFD.
std::string narrow(std::wstring_view utf16);

// The text a window (a control) holds, as it holds it.
std::wstring windowText(HWND window);

} // namespace velmora::win32
