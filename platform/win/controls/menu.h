// Shared by the three files of WC_MENU only: the menu records and the calls that its layout
// and painting (menu.cpp), its menu mode (menu_mode.cpp) and its item messages (menu_items.cpp)
// make of one another.
#pragma once

#include <memory>
#include <vector>

#include "platform/pmres.h"
#include "platform/win/controls/controls.h"
#include "platform/win/controls/models.h"
#include "platform/win/internal.h"

namespace win::controls::menu {

enum class Kind { Bar, SysButton, Popup };

// Menu mode, held by the root menu while it lasts. levels[0] is the root; each further level
// is an open pull-down.
struct Session {
    std::vector<HWND> levels;
    HWND prevFocus = NULLHANDLE;
    bool buttonDown = false;
    bool ending = false;
};

struct Menu {
    HWND hwnd = NULLHANDLE;
    Kind kind = Kind::Bar;
    MenuModel model;
    int selected = -1;
    std::unique_ptr<Session> session;
};

// Every menu window's record, by handle.
extern StateMap<Menu> g_menus;

// Layout (menu.cpp).
bool HasSubmenu(const MenuEntry& e);
// The menu at the root of hwnd's tree: pull-downs are owned by the menu above them.
Menu* RootOf(Menu* m);
SIZEL PopupSize(const Menu& m);               // the size a pull-down needs for its items
std::vector<RECTL> ItemRects(const Menu& m);  // each item's rectangle in window coordinates
void SetSelected(Menu& m, int pos);

// Menu mode (menu_mode.cpp).
void StartMode(Menu& root);
void EndMode(Menu& root);
void OpenSubmenu(Menu& root, size_t level, int pos, bool selectFirst);
// Button and pointer messages, the point in desktop coordinates.
void Mouse(Menu& root, USHORT msg, POINTL desk);
// WM_CHAR; returns whether the key was used.
bool Key(Menu& root, USHORT flags, unsigned ch, unsigned vk);

// Items (menu_items.cpp).
// Fills a new menu from its template, making a pull-down window for each submenu.
void BuildFromTemplate(Menu& m, const MENUTEMPLATE* tpl);
// The MM_ item messages (insert, delete, query, set, attributes, texts, rectangles); any
// other message goes to WinDefWindowProc.
MRESULT ItemMessage(Menu& m, HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

}  // namespace win::controls::menu
