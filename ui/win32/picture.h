#pragma once

// Image1's window: a class of its own that draws the chart bitmap it is given
// at its top-left corner, takes no clicks and never the focus.

#include <windows.h>

namespace velmora::win32 {

inline constexpr const wchar_t *pictureClass = L"VelmoraPicture";

// Registers the picture's class for `instance`; whether it could.
bool registerPictureClass(HINSTANCE instance);

// Has `picture` draw `bitmap` from now on (null: the window's face colour);
// the bitmap stays the caller's and must outlive its use here.
void showBitmap(HWND picture, HBITMAP bitmap);

} // namespace velmora::win32
