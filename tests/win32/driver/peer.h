#pragma once

// Another process's windows, read through the ordinary Win32 calls any
// program could make, and real input to them: keys and mouse clicks through
// the system's input queue.

#include "ui/form1_layout.h"

#include <windows.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::driver {

std::wstring className(HWND window);

// WM_GETTEXT, which the control answers itself (GetWindowText would not ask
// another process's edit box); nullopt when the window does not answer.
std::optional<std::wstring> textOf(HWND window);
std::wstring textOr(HWND window, const wchar_t *otherwise = L"<no answer>");

// The window's outer rectangle in its parent's client coordinates.
ui::PixelRect placeOf(HWND window);

HWND focusOf(DWORD thread);

// One key with modifiers held: press(VK_TAB, {VK_SHIFT}).
void press(WORD vk, std::initializer_list<WORD> modifiers = {});
// The text as typed characters.
void typeText(std::wstring_view text);
// Moves the pointer to a screen point, then presses and releases the left
// button there; whether the pointer got there.
bool clickAt(POINT p);
bool clickCentre(HWND window);

} // namespace velmora::driver
