#pragma once

// A window's dpi, on every Windows the program runs on: per monitor where the
// system knows it (Windows 10 1607 on), else the system dpi.

#include "gdi_handle.h"
#include "system_function.h"

#include <windows.h>

namespace velmora::win32 {

inline UINT dpiOf(HWND window)
{
    static const auto getDpiForWindow =
        systemFunction<UINT(WINAPI *)(HWND)>(L"user32.dll", "GetDpiForWindow");
    if (getDpiForWindow != nullptr) {
        if (const UINT dpi = getDpiForWindow(window); dpi != 0) {
            return dpi;
        }
    }
    const WindowDc screen(nullptr);
    const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSX);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

} // namespace velmora::win32
