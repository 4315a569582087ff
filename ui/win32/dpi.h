#pragma once

// A window's dpi, on every Windows the program runs on: per monitor where the
// system knows it (Windows 10 1607 on), else the system dpi.

#include "gdi_handle.h"

#include <windows.h>

namespace velmora::win32 {

// A function of a loaded system DLL that only newer Windows has, or null.
template <class Function> Function systemFunction(const wchar_t *module, const char *name)
{
    const HMODULE loaded = GetModuleHandleW(module);
    const FARPROC proc = loaded != nullptr ? GetProcAddress(loaded, name) : nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

template <class Function> Function user32Function(const char *name)
{
    return systemFunction<Function>(L"user32.dll", name);
}

inline UINT dpiOf(HWND window)
{
    static const auto getDpiForWindow = user32Function<UINT(WINAPI *)(HWND)>("GetDpiForWindow");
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
