#pragma once

// Names of the Win32 API that the headers of Windows 7 (_WIN32_WINNT 0x0601)
// do not give, or give only as a number, for the window, its floors and its
// tests alike.

#include <windows.h>

namespace velmora::win32 {

// WM_DPICHANGED, Windows 8.1 on: the window moved to a screen of another dpi.
inline constexpr UINT dpiChangedMessage = 0x02E0;
// WM_GETDPISCALEDSIZE, Windows 10 1703 on: the window's size at another dpi.
inline constexpr UINT getDpiScaledSizeMessage = 0x02E4;
// The most characters EM_SETLIMITTEXT lets a single-line edit control hold.
inline constexpr WPARAM largestTextLimit = 0x7FFFFFFE;

// IDC_ARROW, the standard arrow cursor, as LoadCursorW takes it.
inline LPCWSTR arrowCursor()
{
    return MAKEINTRESOURCEW(32512);
}

} // namespace velmora::win32
