#pragma once

// Image1's window: a class of its own that draws what it is given at its
// top-left corner, takes no clicks and never the focus.

#include <windows.h>

namespace velmora::win32 {

inline constexpr const wchar_t *pictureClass = L"VelmoraPicture";

// What a picture window shows: drawn on each paint, into the window's dc,
// for a client area of width x height of which `dirty` is to be painted.
class PictureSource {
public:
    virtual void paint(HDC dc, int width, int height, const RECT &dirty) const = 0;

protected:
    ~PictureSource() = default;
};

// Registers the picture's class for `instance`; whether it could.
bool registerPictureClass(HINSTANCE instance);

// Has `picture` draw `source` from now on (null: the window's face colour);
// the source stays the caller's and must outlive its use here.
void showPicture(HWND picture, const PictureSource *source);

} // namespace velmora::win32
