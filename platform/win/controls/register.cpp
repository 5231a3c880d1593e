// Registration of the platform's control classes, and the system menu's template.
#include "platform/pmres.h"
#include "platform/win/controls/controls.h"
#include "platform/win/internal.h"

namespace win {

void RegisterControlClasses(HAB hab)
{
    using namespace controls;
    WinRegisterClass(hab, WC_MENU, MenuWndProc, CS_SIZEREDRAW, 0);
    WinRegisterClass(hab, WC_BUTTON, ButtonWndProc, CS_SIZEREDRAW, 0);
    WinRegisterClass(hab, WC_STATIC, StaticWndProc, CS_SIZEREDRAW, 0);
    WinRegisterClass(hab, WC_LISTBOX, ListBoxWndProc, CS_SIZEREDRAW, 0);
    WinRegisterClass(hab, WC_ENTRYFIELD, EntryFieldWndProc, CS_SIZEREDRAW, 0);
    WinRegisterClass(hab, WC_SCROLLBAR, ScrollBarWndProc, CS_SIZEREDRAW, 0);
    WinRegisterClass(hab, kMessageTextClass, MessageTextWndProc, CS_SIZEREDRAW, 0);
}

namespace {

// The pull-down of the system menu; start-up appends its own items at the end.
const MENUTPLITEM kSystemItems[] = {
    {"~Restore\tAlt+F5", MIS_TEXT | MIS_SYSCOMMAND, 0, SC_RESTORE, nullptr, 0},
    {"~Move\tAlt+F7", MIS_TEXT | MIS_SYSCOMMAND, 0, SC_MOVE, nullptr, 0},
    {"~Size\tAlt+F8", MIS_TEXT | MIS_SYSCOMMAND, 0, SC_SIZE, nullptr, 0},
    {"Mi~nimize\tAlt+F9", MIS_TEXT | MIS_SYSCOMMAND, 0, SC_MINIMIZE, nullptr, 0},
    {"Ma~ximize\tAlt+F10", MIS_TEXT | MIS_SYSCOMMAND, 0, SC_MAXIMIZE, nullptr, 0},
    {nullptr, MIS_SEPARATOR, 0, 0xFFFF, nullptr, 0},
    {"~Close\tAlt+F4", MIS_TEXT | MIS_SYSCOMMAND, 0, SC_CLOSE, nullptr, 0},
};

// One item at position 0 whose pull-down holds the system commands.
const MENUTPLITEM kSystemBar[] = {
    {"", MIS_SUBMENU | MIS_SYSCOMMAND, 0, SC_SYSMENU, kSystemItems, sizeof kSystemItems / sizeof kSystemItems[0]},
};

const MENUTEMPLATE kSystemMenu = {FID_SYSMENU, kSystemBar, 1};

}  // namespace

const MENUTEMPLATE* SystemMenuTemplate()
{
    return &kSystemMenu;
}

}  // namespace win
