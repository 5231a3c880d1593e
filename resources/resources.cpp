// The program's resources as data: the map frame's menu and accelerator table, the About and
// Select Location dialog templates and the string table. Icon 205 is generated into icon205.cpp.
#include "resources/resources.h"

// ----- Menu 205 ------------------------------------------------------------------------------
#define MENU_TEXT(text, id)            \
    {                                  \
        text, MIS_TEXT, 0, id, NULL, 0 \
    }
// Every separator carries the same id, 0xFFFF, so an id can't pick out one of them, while a
// position can. MIA_DISABLED keeps it from being chosen as a command, and with no text and no
// submenu its last two fields are NULL and 0.
#define MENU_SEPARATOR                                            \
    {                                                             \
        NULL, MIS_SEPARATOR, MIA_DISABLED, IDM_SEPARATOR, NULL, 0 \
    }
// The count comes from sizeof, so items must be a real array defined above the use. A pointer
// would compile and give a wrong count. ClockMenu, for example, yields 7, separators included.
// Each header gets IDM_NOTHING, so headers can't be told apart by id.
#define MENU_SUBMENU(text, items)                                                             \
    {                                                                                         \
        text, MIS_TEXT | MIS_SUBMENU, 0, IDM_NOTHING, items, sizeof(items) / sizeof(items[0]) \
    }

// Array order is the order on screen, and the ids are free to follow another. A tilde marks the
// next letter as the mnemonic, so only A and R select an item by letter here.
static const MENUTPLITEM ClockMenu[] = {
    MENU_TEXT("Start a Location Clock...", IDM_STARTCLOCK),
    MENU_TEXT("Stop a Location Clock...", IDM_STOPCLOCK),
    MENU_SEPARATOR,
    MENU_TEXT("Show any Clocks behind Map", IDM_SHOWCLOCKS),
    MENU_SEPARATOR,
    MENU_TEXT("~Add Location...", IDM_ADDLOCATION),
    MENU_TEXT("~Remove Location...", IDM_REMOVELOCATION),
};

// Apart from the last item, each command stands beside the one that undoes it, under an id of its
// own. The ids have no fixed distance (211 and 215, but 219 and 220), so one can't be computed
// from the other.
static const MENUTPLITEM MapMenu[] = {
    MENU_TEXT("Mark a Location on Map...", IDM_MARK),
    MENU_TEXT("UnMark a Location on Map...", IDM_UNMARK),
    MENU_SEPARATOR,
    MENU_TEXT("Mark ALL Locations on Map", IDM_MARKALL),
    MENU_TEXT("UnMark ALL Locations on Map", IDM_UNMARKALL),
    MENU_SEPARATOR,
    MENU_TEXT("Draw Longitude Lines", IDM_DRAWLONGITUDE),
    MENU_TEXT("Remove Longitude Lines", IDM_REMOVELONGITUDE),
    MENU_SEPARATOR,
    MENU_TEXT("Draw Latitude Lines", IDM_DRAWLATITUDE),
    MENU_TEXT("Remove Latitude Lines", IDM_REMOVELATITUDE),
    MENU_SEPARATOR,
    MENU_TEXT("~Day and Night", IDM_DAYNIGHT),
};

// The text after the tab is only a label in the right-hand column. The key itself is bound in
// MapAccelerators, so a change of key has to be made in both places.
static const MENUTPLITEM ExitMenu[] = {
    MENU_TEXT("Exit Program\tF3", IDM_EXIT),
    MENU_TEXT("Return to Program", IDM_NOTHING),
};

// The first three entries open pull-downs. Help has none, so choosing it issues its command
// straight from the bar, with the same id that F1 gives.
static const MENUTPLITEM MapActionBar[] = {
    MENU_SUBMENU("~Clock", ClockMenu),
    MENU_SUBMENU("~Map", MapMenu),
    MENU_SUBMENU("~Exit", ExitMenu),
    MENU_TEXT("~Help", IDM_HELP),
};

// The map frame is created with a single resource id, which serves its menu, accelerator table and
// icon alike. The entry here must therefore keep the same id as those in AccelTables and Icons.
// The count covers the bar's 4 entries only, as each submenu entry holds its own.
static const MENUTEMPLATE Menus[] = {
    {ID_MAPRESOURCES, MapActionBar, sizeof(MapActionBar) / sizeof(MapActionBar[0])},
};

// ----- Accelerator table 205 -----------------------------------------------------------------
static const ACCEL MapAccelerators[] = {
    {AF_VIRTUALKEY, VK_F1, IDM_HELP},
    {AF_VIRTUALKEY, VK_F3, IDM_EXIT},
};

// The keys issue the ids of the matching menu items, so a key and its item reach the same command
// code.
static const ACCELTEMPLATE AccelTables[] = {
    {ID_MAPRESOURCES, MapAccelerators, sizeof(MapAccelerators) / sizeof(MapAccelerators[0])},
};

// ----- Dialog 256, the About box ---------------------------------------------------------------
static const DLGTITEM AboutItems[] = {
    {WC_BUTTON, "Enter", DID_OK, 22, 2, 40, 12, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT},
    {WC_STATIC, NULL, 0, 3, 60, 84, 25, WS_VISIBLE | WS_GROUP | SS_FGNDFRAME},
    {WC_STATIC, "- - V E L T R A X - -", 0, 6, 75, 78, 8, WS_VISIBLE | WS_GROUP | SS_TEXT | DT_CENTER},
    {WC_STATIC, "A world map with location clocks", 0, 3, 18, 82, 17,
     WS_VISIBLE | WS_GROUP | SS_TEXT | DT_CENTER | DT_WORDBREAK},
    {WC_STATIC, "#205", 0, 33, 39, 22, 16, WS_VISIBLE | WS_GROUP | SS_ICON},
    {WC_STATIC, "Version 0.00", IDC_VERSION, 6, 63, 78, 8, WS_VISIBLE | WS_GROUP | SS_TEXT | DT_CENTER},
};

// ----- Dialog 258, Select Location -------------------------------------------------------------
static const DLGTITEM SelectItems[] = {
    {WC_STATIC, "Select required Location.", 0, 4, 96, 121, 8, WS_VISIBLE | SS_TEXT | DT_CENTER},
    {WC_LISTBOX, NULL, IDC_LOCATIONLIST, 5, 23, 118, 65, WS_VISIBLE | WS_TABSTOP | LS_MULTIPLESEL},
    {WC_BUTTON, "Enter", IDC_ENTER, 7, 4, 38, 12, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT},
    {WC_BUTTON, "Cancel", IDC_CANCEL, 77, 4, 44, 13, WS_VISIBLE | BS_PUSHBUTTON},
};

// ----- Dialog 262, Add Location --------------------------------------------------------------
static const DLGTITEM AddItems[] = {
    {WC_STATIC, "Type the name of a city:", 0, 6, 150, 188, 8, WS_VISIBLE | SS_TEXT | DT_LEFT},
    {WC_ENTRYFIELD, "", IDC_PLACEQUERY, 6, 137, 188, 11, WS_VISIBLE | WS_TABSTOP},
    {WC_LISTBOX, NULL, IDC_MATCHLIST, 6, 64, 188, 69, WS_VISIBLE | WS_TABSTOP},
    {WC_STATIC, "", IDC_PLACEINFO, 6, 53, 188, 8, WS_VISIBLE | SS_TEXT | DT_LEFT},
    {WC_STATIC, "", IDC_ZONEINFO, 6, 44, 188, 8, WS_VISIBLE | SS_TEXT | DT_LEFT},
    {WC_STATIC, "", IDC_TIMEINFO, 6, 35, 188, 8, WS_VISIBLE | SS_TEXT | DT_LEFT},
    {WC_BUTTON, "Start a clock", IDC_STARTCLOCK, 6, 21, 120, 10, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
    {WC_BUTTON, "Add", IDC_ADD, 6, 4, 44, 13, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT},
    {WC_BUTTON, "Cancel", IDC_CANCEL, 150, 4, 44, 13, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
};

// ----- Dialog 270, Remove Location -------------------------------------------------------------
static const DLGTITEM RemoveItems[] = {
    {WC_STATIC, "Select the Location to remove.", 0, 4, 96, 121, 8, WS_VISIBLE | SS_TEXT | DT_CENTER},
    {WC_LISTBOX, NULL, IDC_LOCATIONLIST, 5, 23, 118, 65, WS_VISIBLE | WS_TABSTOP},
    {WC_BUTTON, "Remove", IDC_ENTER, 7, 4, 44, 12, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT},
    {WC_BUTTON, "Cancel", IDC_CANCEL, 77, 4, 44, 13, WS_VISIBLE | BS_PUSHBUTTON},
};

// Positions are in dialog units with y growing upwards. In Select Location the buttons end at 4 +
// 13 = 17, the list runs from 23 to 88 and the prompt starts at 96, within a height of 112. About
// alone has WS_VISIBLE and no title bar, and FS_MOUSEALIGN makes its -16, 0 relative to the
// pointer. The other three are created hidden.
static const DLGTEMPLATE Dialogs[] = {
    {IDD_ABOUT, NULL, -16, 0, 90, 87,
     WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_MOUSEALIGN | FS_DLGBORDER | FS_NOBYTEALIGN, 0, AboutItems,
     sizeof(AboutItems) / sizeof(AboutItems[0])},
    {IDD_SELECT, "SELECT LOCATION", 6, 6, 129, 112, WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER | FS_NOBYTEALIGN,
     FCF_TITLEBAR, SelectItems, sizeof(SelectItems) / sizeof(SelectItems[0])},
    {IDD_ADDLOCATION, "ADD LOCATION", 6, 6, 200, 162, WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER | FS_NOBYTEALIGN,
     FCF_TITLEBAR, AddItems, sizeof(AddItems) / sizeof(AddItems[0])},
    {IDD_REMOVELOCATION, "REMOVE LOCATION", 6, 6, 129, 112,
     WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER | FS_NOBYTEALIGN, FCF_TITLEBAR, RemoveItems,
     sizeof(RemoveItems) / sizeof(RemoveItems[0])},
};

// ----- String table ----------------------------------------------------------------------------
static const STRINGTPL Strings[] = {
    {IDS_MAPCLASS, "VELTRAXClass"},
    {IDS_MAPTITLE, "- - THE VELTRAX - -"},
    {IDS_HELP1, "^^The Mark in top corner of Clock Face indicates time is either AM (top Left) or PM (top right). "},
    {IDS_HELP2,
     "^^The Reference File VELTRAX.REF can be customised using a normal Text Editor "
     "(see VELTRAX.DOC for details)."},
    {IDS_CLOCKCLASS, "VELTRAXClock"},
};

// ----- Icon 205 (icon205.cpp) ------------------------------------------------------------------
static const ICONTPL Icons[] = {
    {ID_MAPRESOURCES, MapIconData, MAP_ICON_SIZE},
};

// Each table is followed by its count, so a new row in a table is picked up without a change here.
// A const object at file level is private to its file in C++, and it is the extern declaration in
// resources.h that lets the entry point link to this one. It holds pointers to static arrays,
// which last as long as the program.
const RESOURCES VeltraxResources = {
    Menus,   sizeof(Menus) / sizeof(Menus[0]),     AccelTables, sizeof(AccelTables) / sizeof(AccelTables[0]),
    Dialogs, sizeof(Dialogs) / sizeof(Dialogs[0]), Strings,     sizeof(Strings) / sizeof(Strings[0]),
    Icons,   sizeof(Icons) / sizeof(Icons[0]),
};
