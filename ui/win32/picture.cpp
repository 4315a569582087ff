/*
 * Paints a window from a bitmap handle it holds but does not own. showBitmap stores the handle and
 * marks the window for repainting; the next WM_PAINT reads it back and copies it unscaled, so any
 * resizing has to be done beforehand.
 */
#include "picture.h"

#include "gdi_handle.h"

namespace velmora::win32 {

namespace {

// The bitmap shown is kept in GWLP_USERDATA.
LRESULT CALLBACK pictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCHITTEST:
        // Passes the mouse on to the parent window beneath.
        return HTTRANSPARENT;
    case WM_ERASEBKGND:
        // Reports the background as erased, so that no blank flashes up before WM_PAINT draws.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        auto bitmap = reinterpret_cast<HBITMAP>(GetWindowLongPtrW(window, GWLP_USERDATA));
        RECT client;
        GetClientRect(window, &client);
        if (bitmap != nullptr) {
            // Destroyed in reverse order: `drawn` puts the old bitmap back before `source` deletes
            // its context.
            MemoryDc source(dc);
            Selection drawn(source.get(), bitmap);
            BitBlt(dc, 0, 0, client.right, client.bottom, source.get(), 0, 0, SRCCOPY);
        } else {
            FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        }
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

bool registerPictureClass(HINSTANCE instance)
{
    WNDCLASSEXW picture{};
    picture.cbSize = sizeof(picture);
    picture.lpfnWndProc = pictureProc;
    picture.hInstance = instance;
    picture.lpszClassName = pictureClass;
    return RegisterClassExW(&picture) != 0;
}

void showBitmap(HWND picture, HBITMAP bitmap)
{
    SetWindowLongPtrW(picture, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(bitmap));
    InvalidateRect(picture, nullptr, FALSE);
}

} // namespace velmora::win32
