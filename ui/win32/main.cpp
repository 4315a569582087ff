// Velmora.exe: creates Form1 (whose Load does nothing), shows it and runs the message
// loop until Exit or the closing of the window. The command line is not read.

#include "form1.h"
#include "text.h"

#include "ui/form1_layout.h"

#include <commctrl.h>
#include <windows.h>

#include <memory>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // The controls are Common Controls 6.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    const std::unique_ptr<velmora::win32::Form1> form(velmora::win32::Form1::create(instance));
    if (form == nullptr) {
        MessageBoxW(nullptr, velmora::win32::widen(velmora::ui::noWindowMessage).c_str(),
                    velmora::win32::widen(velmora::ui::programName).c_str(), MB_OK | MB_ICONERROR);
        return 1;
    }
    form->show();

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The dialog manager gives Tab, Shift+Tab, Space and Enter on buttons.
        if (!IsDialogMessageW(form->window(), &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}
