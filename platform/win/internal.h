// Declarations shared inside the window manager: between its core (windows, queue, frames,
// compositor) and the platform's own controls (menus, buttons, statics, list boxes, dialogs,
// message boxes). Never included by the program. Both sides may add to it; keep it small.
#pragma once

#include <cstdint>

#include "platform/pm.h"
#include "platform/pmres.h"  // the resource records the lookups below return

// Private messages of the platform (above the program's WM_USER range).
#define WM_PRIV_FIRST 0xE000
// Menu bar: mp1 = available width in pels; returns the bar's height in pels for that width.
#define WM_PRIV_QUERYMENUHEIGHT (WM_PRIV_FIRST + 1)

namespace win {

// Colours of the desktop's own chrome, 0x00RRGGBB (drawn through gpi::Painter).
// The desktop is a muted teal-grey that none of the sixteen colours of the colour table
// gives, so that a minimised client drawn in any of them (a clock face) stands out from it.
constexpr uint32_t kDesktopColor = 0x5A7A7D;
constexpr uint32_t kFaceColor = 0xCCCCCC;  // dialogs, menus, buttons
constexpr uint32_t kTextColor = 0x000000;
constexpr uint32_t kHiliteColor = 0x000080;  // selected menu item, list selection
constexpr uint32_t kHiliteTextColor = 0xFFFFFF;
constexpr uint32_t kActiveTitleColor = 0x000080;
constexpr uint32_t kInactiveTitleColor = 0x808080;
constexpr uint32_t kTitleTextColor = 0xFFFFFF;
constexpr uint32_t kLightEdge = 0xFFFFFF;
constexpr uint32_t kDarkEdge = 0x808080;
constexpr uint32_t kBorderColor = 0x000000;
constexpr uint32_t kWindowColor = 0xFFFFFF;  // list box background

// The resources bound to a module (0: the program's own, bound by PmRunProgram or a test).
void BindResources(HMODULE hmod, const struct _RESOURCES* resources);
const struct _MENUTEMPLATE* FindMenuTemplate(HMODULE hmod, USHORT id);
const struct _ACCELTEMPLATE* FindAccelTemplate(HMODULE hmod, USHORT id);
const struct _DLGTEMPLATE* FindDialogTemplate(HMODULE hmod, USHORT id);
const struct _ICONTPL* FindIcon(HMODULE hmod, USHORT id);
const char* FindString(HMODULE hmod, USHORT id);

// Runs a nested message loop for a modal window (a dialog or message box) until *done becomes
// true. While it runs, mouse and keyboard input goes only to that window, its children and the
// windows it owns (pull-downs, boxes it opens); input elsewhere is refused with a beep. Timer
// and paint messages keep flowing to every window. Returns false when it ended early: WM_QUIT
// arrived, posted or from the host as a quit (a signal): it is posted again for the outer loop;
// or the host said that no more input will come (a headless run whose script is used up). The
// caller then ends the box as if its default choice was made.
bool RunModalLoop(HWND modalWindow, const bool* done);

// The system menu's template (Restore, Move, Size, Minimize, Maximize, Close as system
// commands, all in the pull-down of the item at position 0, whose id is SC_SYSMENU). The frame
// creates its FID_SYSMENU window from it. Implemented with the controls.
const struct _MENUTEMPLATE* SystemMenuTemplate();

// Whether a system command applies to a frame as it is now: Size needs a sizing border and the
// normal state, Minimize and Maximize need their buttons (and another state), Restore a
// minimised or maximised frame, Move a frame that is not maximised. The system menu disables
// the items that do not apply and the system keys ignore them. Implemented with the frames.
bool SystemCommandApplies(HWND frame, USHORT command);

// Whether a desktop point is on a minimised frame's icon or on the title under it (a click on
// either is a click on the icon). Implemented with the compositor.
bool IconHit(HWND frame, LONG x, LONG y);

// Registers the platform's control classes (WC_MENU, WC_BUTTON, WC_STATIC, WC_LISTBOX,
// WC_SCROLLBAR); called once by WinInitialize. Implemented with the controls.
void RegisterControlClasses(HAB hab);

}  // namespace win
