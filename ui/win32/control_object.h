#pragma once

// Each control's object for screen readers (MSAA, and UI Automation through
// its MSAA bridge): the system's own object for the window, with the name,
// the description and the role the form gives the control
// (ui::accessibleName, ui::accessibleDescription), so that every system and
// Wine tell the same. Served on WM_GETOBJECT by a subclass of the control's
// window; oleacc.dll is loaded when a screen reader first asks, so the
// program imports no DLL for it and pays nothing at start.

#include "ui/form1_layout.h"

#include <windows.h>

namespace velmora::win32 {

// The role MSAA gives each kind of control: push button, editable text,
// static text, graphic.
//   roleOf(ui::ControlKind::commandButton) -> ROLE_SYSTEM_PUSHBUTTON (43)
LONG roleOf(ui::ControlKind kind);

// Serves `control`'s object on its window from now on; `asked` is sent to
// `notify` (with no parameters) before each object is made, so that the
// form can start COM on its thread first. The keyboard's request for a
// context menu (WM_CONTEXTMENU at -1) goes to `notify` as well. False where the window cannot be
// subclassed: the system's own object answers for it then.
bool serveObject(HWND window, ui::Control control, HWND notify, UINT asked);

} // namespace velmora::win32
