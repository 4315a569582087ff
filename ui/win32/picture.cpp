#include "picture.h"

namespace velmora::win32 {

namespace {

// The source shown is kept in GWLP_USERDATA.
LRESULT CALLBACK pictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        const auto *source =
            reinterpret_cast<const PictureSource *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        RECT client;
        GetClientRect(window, &client);
        if (source != nullptr) {
            source->paint(dc, client.right, client.bottom, paint.rcPaint);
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

void showPicture(HWND picture, const PictureSource *source)
{
    SetWindowLongPtrW(picture, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(source));
    InvalidateRect(picture, nullptr, FALSE);
}

} // namespace velmora::win32
