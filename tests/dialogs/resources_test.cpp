// Checks of the resource templates: the menu tree and its command ids, the accelerators, the
// dialog templates' controls and the string table, against the texts the program relies on.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "resources/resources.h"

namespace {

// Returns a pointer into the resource table itself, or nullptr when the id is absent, so each
// caller asserts the result before it follows the pointer. FindDialog works the same way.
const MENUTEMPLATE* FindMenu(USHORT id)
{
    for (USHORT i = 0; i < VeltraxResources.cMenus; i++)
        if (VeltraxResources.menus[i].id == id)
            return &VeltraxResources.menus[i];
    return nullptr;
}

const DLGTEMPLATE* FindDialog(USHORT id)
{
    for (USHORT i = 0; i < VeltraxResources.cDialogs; i++)
        if (VeltraxResources.dialogs[i].id == id)
            return &VeltraxResources.dialogs[i];
    return nullptr;
}

// A missing id comes back as nullptr rather than as an empty text; the string table test relies on
// this to show that 302 and 308 are not in the table.
const char* FindString(USHORT id)
{
    for (USHORT i = 0; i < VeltraxResources.cStrings; i++)
        if (VeltraxResources.strings[i].id == id)
            return VeltraxResources.strings[i].text;
    return nullptr;
}

// Building a std::string from a null pointer is undefined, so null is turned into a visible word.
// A missing text then fails its comparison with a readable message instead of crashing the test
// run.
std::string Text(PCSZ text)
{
    return text ? text : "(null)";
}

struct ItemRow {
    const char* text;  // nullptr for a separator
    USHORT id;
};

// Checks one level of a menu against its rows; submenus are not followed, so the test calls this
// once for each level. A failed ASSERT returns from this function only, and the calling test goes
// on with its next statement. The count is compared first because the rows drive the index into
// items.
void ExpectItems(const MENUTPLITEM* items, USHORT count, std::initializer_list<ItemRow> rows, const char* where)
{
    ASSERT_EQ(count, rows.size()) << where;
    USHORT i = 0;
    for (const ItemRow& row : rows) {
        const MENUTPLITEM& item = items[i++];
        // The index was already advanced when the item was fetched, hence i - 1: the first item is
        // reported as item 0.
        SCOPED_TRACE(std::string(where) + " item " + std::to_string(i - 1));
        EXPECT_EQ(item.id, row.id);
        if (row.text) {
            EXPECT_EQ(Text(item.text), row.text);
            // The submenu flag is masked out because the same check serves the bar, where three
            // items carry it, and the pull-downs. The menu bar test compares the bar's styles
            // exactly afterwards.
            EXPECT_EQ(item.afStyle & ~MIS_SUBMENU, MIS_TEXT);
            EXPECT_EQ(item.afAttribute, 0);
        } else {
            // A separator has no text to compare, so it is recognised by its exact style and by
            // being disabled, which keeps it from being chosen.
            EXPECT_EQ(item.afStyle, MIS_SEPARATOR);
            EXPECT_EQ(item.afAttribute, MIA_DISABLED);
        }
    }
}

TEST(Resources, MenuBarAndPullDownsInOrder)
{
    const MENUTEMPLATE* menu = FindMenu(ID_MAPRESOURCES);
    ASSERT_NE(menu, nullptr);
    // The three pull-down titles share id 206, so that id does not tell them apart; their position
    // does. Help has an id of its own, 207.
    ExpectItems(menu->items, menu->cItems, {{"~Clock", 206}, {"~Map", 206}, {"~Exit", 206}, {"~Help", 207}},
                "menu bar");
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(menu->items[i].afStyle, MIS_TEXT | MIS_SUBMENU);
        ASSERT_NE(menu->items[i].submenu, nullptr);
    }
    // Help opens no pull-down: it is a plain item on the bar and acts as a command itself.
    EXPECT_EQ(menu->items[3].afStyle, MIS_TEXT);
    EXPECT_EQ(menu->items[3].submenu, nullptr);

    ExpectItems(menu->items[0].submenu, menu->items[0].cSubmenu,
                {{"Start a Location Clock...", 210},
                 {"Stop a Location Clock...", 214},
                 {nullptr, 0xFFFF},
                 {"Show any Clocks behind Map", 218},
                 {nullptr, 0xFFFF},
                 {"~Add Location...", 222},
                 {"~Remove Location...", 223}},
                "~Clock");
    ExpectItems(menu->items[1].submenu, menu->items[1].cSubmenu,
                {{"Mark a Location on Map...", 211},
                 {"UnMark a Location on Map...", 215},
                 {nullptr, 0xFFFF},
                 {"Mark ALL Locations on Map", 219},
                 {"UnMark ALL Locations on Map", 220},
                 {nullptr, 0xFFFF},
                 {"Draw Longitude Lines", 213},
                 {"Remove Longitude Lines", 217},
                 {nullptr, 0xFFFF},
                 {"Draw Latitude Lines", 212},
                 {"Remove Latitude Lines", 216},
                 {nullptr, 0xFFFF},
                 {"~Day and Night", 221}},
                "~Map");
    // The tab separates the item's name from the key shown beside it. The label only displays F3;
    // the accelerator table is what binds the key, and it has its own test. "Return to Program"
    // reuses 206, the id of the pull-down titles.
    ExpectItems(menu->items[2].submenu, menu->items[2].cSubmenu,
                {{"Exit Program\tF3", 208}, {"Return to Program", 206}}, "~Exit");
}

// Every map command but the system menu's About is reachable exactly once.
TEST(Resources, EveryMenuCommandOnce)
{
    const MENUTEMPLATE* menu = FindMenu(ID_MAPRESOURCES);
    ASSERT_NE(menu, nullptr);
    // A multiset keeps duplicates, so a command placed in two menus gives a count of 2 and fails
    // below; a plain set would hide it.
    std::multiset<USHORT> ids;
    for (USHORT i = 0; i < menu->cItems; i++) {
        ids.insert(menu->items[i].id);
        // Help's submenu pointer is null, so its cSubmenu has to be 0 for this loop to pass over
        // it.
        for (USHORT j = 0; j < menu->items[i].cSubmenu; j++)
            ids.insert(menu->items[i].submenu[j].id);
    }
    // Walking the whole range also finds gaps: an id between the first and last command that no
    // menu item uses has a count of 0 and fails, unless it is About, for which 0 is the expected
    // count.
    for (USHORT id = IDM_FIRSTCOMMAND; id <= IDM_LASTCOMMAND; id++)
        EXPECT_EQ(ids.count(id), id == IDM_ABOUT ? 0u : 1u) << id;
    // Every item that is a command lies in the range the map window passes to its handler.
    for (USHORT id : ids) {
        // The two ids left out here are no commands and may occur many times, as the separators
        // do, so the range rule does not apply to them.
        if (id != IDM_NOTHING && id != IDM_SEPARATOR) {
            EXPECT_TRUE(id >= IDM_FIRSTCOMMAND && id <= IDM_LASTCOMMAND) << id << " never reaches the map's handler";
        }
    }
    EXPECT_EQ(VeltraxResources.cMenus, 1);
}

TEST(Resources, AcceleratorsF1AndF3)
{
    ASSERT_EQ(VeltraxResources.cAccelTables, 1);
    const ACCELTEMPLATE& table = VeltraxResources.accelTables[0];
    // The table carries the same id as the menu, since Presentation Manager loads a frame's menu
    // and accelerators under one resource id.
    EXPECT_EQ(table.id, ID_MAPRESOURCES);
    ASSERT_EQ(table.cEntries, 2);
    // The flags are compared as a whole, so a Shift, Ctrl or Alt flag added to the entry would
    // fail here.
    EXPECT_EQ(table.entries[0].fs, AF_VIRTUALKEY);
    EXPECT_EQ(table.entries[0].key, VK_F1);
    EXPECT_EQ(table.entries[0].cmd, IDM_HELP);
    EXPECT_EQ(table.entries[1].fs, AF_VIRTUALKEY);
    EXPECT_EQ(table.entries[1].key, VK_F3);
    EXPECT_EQ(table.entries[1].cmd, IDM_EXIT);
}

// One expected control, in dialog units. Rows follow the template's order, and y counts upwards
// from the bottom edge: the About box has its button at y 2 and its heading at y 75.
struct ControlRow {
    PCSZ cls;
    const char* text;  // nullptr: no text
    USHORT id;
    SHORT x, y, cx, cy;
    ULONG style;
};

void ExpectDialog(const DLGTEMPLATE* dlg, std::initializer_list<ControlRow> rows)
{
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(dlg->cItems, rows.size());
    USHORT i = 0;
    for (const ControlRow& row : rows) {
        const DLGTITEM& item = dlg->items[i++];
        SCOPED_TRACE("control " + std::to_string(i - 1));
        // EXPECT_EQ on two character pointers compares addresses, not characters. Rows must
        // therefore name the WC_ constants and not spell out a class name.
        EXPECT_EQ(item.pszClass, row.cls);
        // Null and empty texts are kept apart: a row without text demands a null pointer, and ""
        // in the template would fail.
        if (row.text)
            EXPECT_EQ(Text(item.pszText), row.text);
        else
            EXPECT_EQ(item.pszText, nullptr);
        EXPECT_EQ(item.id, row.id);
        EXPECT_EQ(item.x, row.x);
        EXPECT_EQ(item.y, row.y);
        EXPECT_EQ(item.cx, row.cx);
        EXPECT_EQ(item.cy, row.cy);
        EXPECT_EQ(item.flStyle, row.style);
    }
}

TEST(Resources, AboutDialogTemplate)
{
    const DLGTEMPLATE* dlg = FindDialog(IDD_ABOUT);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->pszTitle, nullptr);
    EXPECT_EQ(dlg->x, -16);
    EXPECT_EQ(dlg->y, 0);
    EXPECT_EQ(dlg->cx, 90);
    EXPECT_EQ(dlg->cy, 87);
    EXPECT_EQ(dlg->flStyle, 0x94000490u);
    EXPECT_EQ(dlg->flCreateFlags, 0u);
    // The wording of the credit is not pinned. The template's own text is fetched, required to be
    // non-empty and put into the expected row, where it is compared with itself; that row really
    // tests class, id, position, size and style. The count guard keeps a shorter template from
    // being read past its end.
    const char* credit = dlg->cItems > 3 ? dlg->items[3].pszText : nullptr;
    ASSERT_NE(credit, nullptr);
    EXPECT_GT(std::strlen(credit), 0u);
    ExpectDialog(dlg, {{WC_BUTTON, "Enter", DID_OK, 22, 2, 40, 12, 0x80020400u},
                       {WC_STATIC, nullptr, 0, 3, 60, 84, 25, 0x80010008u},
                       {WC_STATIC, "- - V E L T R A X - -", 0, 6, 75, 78, 8, 0x80010101u},
                       {WC_STATIC, credit, 0, 3, 18, 82, 17, 0x80014101u},
                       {WC_STATIC, "#205", 0, 33, 39, 22, 16, 0x80010003u},
                       {WC_STATIC, "Version 0.00", IDC_VERSION, 6, 63, 78, 8, 0x80010101u}});
}

TEST(Resources, SelectDialogTemplate)
{
    const DLGTEMPLATE* dlg = FindDialog(IDD_SELECT);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(Text(dlg->pszTitle), "SELECT LOCATION");
    EXPECT_EQ(dlg->x, 6);
    EXPECT_EQ(dlg->y, 6);
    EXPECT_EQ(dlg->cx, 129);
    EXPECT_EQ(dlg->cy, 112);
    EXPECT_EQ(dlg->flStyle, 0x14000090u);
    EXPECT_EQ(dlg->flCreateFlags, FCF_TITLEBAR);
    ExpectDialog(dlg, {{WC_STATIC, "Select required Location.", 0, 4, 96, 121, 8, 0x80000101u},
                       {WC_LISTBOX, nullptr, IDC_LOCATIONLIST, 5, 23, 118, 65, 0x80020001u},
                       {WC_BUTTON, "Enter", IDC_ENTER, 7, 4, 38, 12, 0x80020400u},
                       {WC_BUTTON, "Cancel", IDC_CANCEL, 77, 4, 44, 13, 0x80000000u}});
    // After the two dialogs of the original, the place dialogs.
    EXPECT_EQ(VeltraxResources.cDialogs, 4);
}

// The Remove Location dialog is the Select dialog's procedure over a template of its own: the
// same control ids, one place at a time.
TEST(Resources, PlaceDialogTemplates)
{
    const DLGTEMPLATE* add = FindDialog(IDD_ADDLOCATION);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(Text(add->pszTitle), "ADD LOCATION");
    // Ids in template order, with 0 for the label. The checks below pick controls by these
    // positions: 1 is the query field, 2 the match list, 6 the check box and 7 the Add button.
    const std::vector<USHORT> addIds = {
        0,       IDC_PLACEQUERY, IDC_MATCHLIST, IDC_PLACEINFO, IDC_ZONEINFO, IDC_TIMEINFO, IDC_STARTCLOCK,
        IDC_ADD, IDC_CANCEL};
    ASSERT_EQ(add->cItems, addIds.size());
    for (USHORT i = 0; i < add->cItems; i++)
        EXPECT_EQ(add->items[i].id, addIds[i]) << i;
    EXPECT_EQ(add->items[1].pszClass, WC_ENTRYFIELD);
    EXPECT_EQ(Text(add->items[6].pszText), "Start a clock");
    // The button's kind is a number in the low four bits, not a flag, so the whole field is
    // compared. Testing the single bit would also accept other kinds, such as BS_AUTO3STATE.
    EXPECT_EQ(add->items[6].flStyle & 0x000Fu, BS_AUTOCHECKBOX);
    EXPECT_EQ(add->items[2].flStyle & LS_MULTIPLESEL, 0u);
    EXPECT_NE(add->items[7].flStyle & BS_DEFAULT, 0u);

    const DLGTEMPLATE* remove = FindDialog(IDD_REMOVELOCATION);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(Text(remove->pszTitle), "REMOVE LOCATION");
    // Apart from its texts and a wider first button, this differs from the Select dialog in the
    // list's lowest style bit, LS_MULTIPLESEL, which is clear here.
    ExpectDialog(remove, {{WC_STATIC, "Select the Location to remove.", 0, 4, 96, 121, 8, 0x80000101u},
                          {WC_LISTBOX, nullptr, IDC_LOCATIONLIST, 5, 23, 118, 65, 0x80020000u},
                          {WC_BUTTON, "Remove", IDC_ENTER, 7, 4, 44, 12, 0x80020400u},
                          {WC_BUTTON, "Cancel", IDC_CANCEL, 77, 4, 44, 13, 0x80000000u}});
}

TEST(Resources, StringTable)
{
    EXPECT_EQ(VeltraxResources.cStrings, 5);
    EXPECT_EQ(Text(FindString(303)), "VELTRAXClass");
    EXPECT_EQ(Text(FindString(304)), "- - THE VELTRAX - -");
    EXPECT_EQ(Text(FindString(307)), "VELTRAXClock");
    // The fields they are loaded into: the title holds 29 characters, the clock class 14.
    EXPECT_LE(std::strlen(FindString(304)), 29u);
    // With the present texts the title takes 19 of its 29 characters and the class name 12 of its
    // 14.
    EXPECT_LE(std::strlen(FindString(307)), 14u);

    std::string help1 = Text(FindString(305)), help2 = Text(FindString(306));
    EXPECT_EQ(help1,
              "^^The Mark in top corner of Clock Face indicates time is either AM (top Left) or PM (top right). ");
    EXPECT_EQ(help2,
              "^^The Reference File VELTRAX.REF can be customised using a normal Text Editor (see VELTRAX.DOC for "
              "details).");
    // The lengths repeat what the comparisons above prove, as numbers: 97 and 108, so 205
    // characters once the two are joined. Anyone changing the help text has to change these as
    // well.
    EXPECT_EQ(help1.size(), 97u);
    EXPECT_EQ(help2.size(), 108u);
    EXPECT_EQ(help1.back(), ' ');  // goes on in 306
    EXPECT_NE(help2.back(), ' ');  // ends the help text before 307
    // The ids just outside 303 to 307 must be absent; with the count of five this pins the table
    // to that run.
    EXPECT_EQ(FindString(302), nullptr);
    EXPECT_EQ(FindString(308), nullptr);
}

}  // namespace
