#pragma once

// Functions the program does not import: those only newer Windows has, and
// those of a library loaded only when first wanted (oleacc, when a screen
// reader asks), so that a program nobody listens to pays nothing for it.

#include <windows.h>

namespace velmora::win32 {

// `name` of the system's own copy of `library`, or null where the library or
// the function is missing. A library already in the process (user32, and
// comctl32 in the version the program's manifest asks for) is only found
// again; one that is not is loaded from the system's folder and stays. A
// Windows 7 without the update that knows LOAD_LIBRARY_SEARCH_SYSTEM32
// (KB2533623) loads none: it has none of the newer functions asked for anyway.
template <class Function> Function systemFunction(const wchar_t *library, const char *name)
{
    HMODULE module = GetModuleHandleW(library);
    if (module == nullptr) {
        module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
    return module == nullptr
               ? nullptr
               : reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

} // namespace velmora::win32
