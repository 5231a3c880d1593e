// WC_MENU: the item messages (MM_INSERTITEM, MM_QUERYITEM, MM_SETITEMATTR and the others) and
// the building of a menu from its template. Every message that names an item by its id finds
// it through FindItem.
#include <algorithm>
#include <string>

#include "platform/win/controls/menu.h"

namespace win::controls::menu {
namespace {

// An item found by its id: the menu that holds it and its position there; in is null when no
// menu holds it.
struct ItemRef {
    Menu* in = nullptr;
    int pos = -1;
};

// The item with this id in m itself or, with deep, in one of its pull-downs (depth first, in the
// order of the items). The depth guard stops a tree that loops, since MM_SETITEM may give an
// item any menu as its pull-down.
ItemRef FindItem(Menu& m, USHORT id, bool deep, int depth = 0)
{
    // The menu's own items come before those of its pull-downs, even if a pull-down with the same
    // id in it hangs on an earlier item.
    if (int pos = m.model.find(id); pos >= 0)
        return {&m, pos};
    // The first menu has depth 0. A menu at depth 9 still has its own items searched, but nothing
    // below it is.
    if (!deep || depth > 8)
        return {};
    for (int i = 0; i < m.model.count(); ++i) {
        Menu* sub = g_menus.get(m.model.at(i).hwndSubMenu);
        if (!sub)
            continue;
        if (ItemRef found = FindItem(*sub, id, true, depth + 1); found.in)
            return found;
    }
    return {};
}

// The text is not part of MENUITEM; MM_QUERYITEMTEXT fetches it. pos is the place in the menu that
// holds the item, which may be a pull-down of the one asked.
void FillMenuItem(const MenuEntry& e, int pos, MENUITEM* out)
{
    out->iPosition = static_cast<SHORT>(pos);
    out->afStyle = e.afStyle;
    out->afAttribute = e.afAttribute;
    out->id = e.id;
    out->hwndSubMenu = e.hwndSubMenu;
    out->hItem = e.hItem;
}

}  // namespace

// Runs inside WM_CREATE of m, after m.hwnd is set, since that handle becomes the owner of each
// pull-down. Nested submenus are built by recursion through WinCreateWindow: the new window's
// WM_CREATE calls this function again with the inner template. A null template or item table
// leaves the menu empty.
void BuildFromTemplate(Menu& m, const MENUTEMPLATE* tpl)
{
    if (!tpl || !tpl->items)
        return;
    for (USHORT i = 0; i < tpl->cItems; ++i) {
        const MENUTPLITEM& t = tpl->items[i];
        MenuEntry e;
        e.text = t.text ? t.text : "";
        e.afStyle = t.afStyle;
        e.afAttribute = t.afAttribute;
        e.id = t.id;
        if ((t.afStyle & MIS_SUBMENU) && t.submenu) {
            // May live on the stack, because WinCreateWindow sends WM_CREATE, which reads it,
            // before it returns.
            MENUTEMPLATE sub{t.id, t.submenu, t.cSubmenu};
            // The desktop as parent makes the window a Popup, and m as owner lets RootOf climb
            // back. It has no size and no visible style until OpenSubmenu places it. If the
            // creation fails, the null handle leaves a plain item.
            e.hwndSubMenu =
                WinCreateWindow(HWND_DESKTOP, WC_MENU, nullptr, 0, 0, 0, 0, 0, m.hwnd, HWND_TOP, t.id, &sub, nullptr);
        }
        m.model.insert(MIT_END, e);
    }
}

namespace {

// max is the size of the buffer with its terminator; the reply is the number of characters without
// it. "File" with max 3 gives "Fi" and 2.
MRESULT CopyText(const std::string& text, USHORT max, char* buf)
{
    // A max of 0 has to stop here, since max - 1u would wrap round to a huge length.
    if (!buf || max == 0)
        return MRFROMSHORT(0);
    size_t n = std::min<size_t>(text.size(), max - 1u);
    text.copy(buf, n);
    buf[n] = '\0';
    return MRFROMSHORT(n);
}

}  // namespace

// Inserting, counting and converting between id and position deal with m's own items only. Most
// messages that name an id take the high half of mp1 as the wish to search the pull-downs too. A
// change repaints the menu that holds the item, which need not be hwnd.
MRESULT ItemMessage(Menu& m, HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case MM_INSERTITEM: {
        auto* mi = static_cast<const MENUITEM*>(PVOIDFROMMP(mp1));
        if (!mi)
            return MRFROMSHORT(MIT_ERROR);
        MenuEntry e;
        e.afStyle = mi->afStyle;
        e.afAttribute = mi->afAttribute;
        e.id = mi->id;
        e.hwndSubMenu = mi->hwndSubMenu;
        e.hItem = mi->hItem;
        // mp2 is read as text only for items with MIS_TEXT; for others the text stays empty.
        if ((mi->afStyle & MIS_TEXT) && mp2)
            e.text = static_cast<const char*>(PVOIDFROMMP(mp2));
        int pos = m.model.insert(mi->iPosition, e);
        Invalidate(hwnd);
        return MRFROMSHORT(pos);
    }
    case MM_DELETEITEM:
    case MM_REMOVEITEM: {
        auto [in, pos] = FindItem(m, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
        // When nothing is found the reply is the count of m; after a removal it is the count of
        // the menu that held the item.
        if (!in)
            return MRFROMSHORT(m.model.count());
        // Read before removeAt, after which pos no longer stands for this item.
        HWND sub = in->model.at(pos).hwndSubMenu;
        // Menu mode keeps selections as positions, which the removal would shift, so it ends
        // first.
        if (Menu* root = RootOf(&m); root && root->session)
            EndMode(*root);
        in->model.removeAt(pos);
        Invalidate(in->hwnd);
        // MM_REMOVEITEM only unlinks the pull-down and leaves its window alive for the caller;
        // MM_DELETEITEM destroys it too.
        if (msg == MM_DELETEITEM && g_menus.get(sub))
            WinDestroyWindow(sub);
        return MRFROMSHORT(in->model.count());
    }
    case MM_QUERYITEM: {
        auto* out = static_cast<MENUITEM*>(PVOIDFROMMP(mp2));
        auto [in, pos] = FindItem(m, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
        if (!in || !out)
            return MRFROMSHORT(FALSE);
        FillMenuItem(in->model.at(pos), pos, out);
        return MRFROMSHORT(TRUE);
    }
    case MM_SETITEM: {
        auto* mi = static_cast<const MENUITEM*>(PVOIDFROMMP(mp2));
        // A null mi gives an empty ItemRef, so the one test of in below covers both failures.
        auto [in, pos] = mi ? FindItem(m, mi->id, SHORT2FROMMP(mp1) != 0) : ItemRef{};
        if (!in)
            return MRFROMSHORT(FALSE);
        MenuEntry& e = in->model.at(pos);
        // The id served to find the item and stays. iPosition and the text are not touched either,
        // and a pull-down replaced here is not destroyed.
        e.afStyle = mi->afStyle;
        e.afAttribute = mi->afAttribute;
        e.hwndSubMenu = mi->hwndSubMenu;
        e.hItem = mi->hItem;
        Invalidate(in->hwnd);
        return MRFROMSHORT(TRUE);
    }
    case MM_QUERYITEMCOUNT:
        return MRFROMSHORT(m.model.count());
    case MM_ITEMIDFROMPOSITION: {
        // The cast turns 0xFFFF into -1, which the range test then refuses.
        SHORT pos = static_cast<SHORT>(SHORT1FROMMP(mp1));
        if (pos < 0 || pos >= m.model.count())
            return MRFROMSHORT(static_cast<USHORT>(MID_ERROR));
        return MRFROMSHORT(m.model.at(pos).id);
    }
    case MM_ITEMPOSITIONFROMID: {
        int pos = m.model.find(SHORT1FROMMP(mp1));
        return MRFROMSHORT(static_cast<USHORT>(pos < 0 ? MIT_NONE : pos));
    }
    case MM_QUERYITEMTEXT:
    case MM_QUERYITEMTEXTLENGTH: {
        // The search is always deep: for MM_QUERYITEMTEXT the high half of mp1 holds the buffer
        // size and cannot carry the flag.
        auto [in, pos] = FindItem(m, SHORT1FROMMP(mp1), true);
        if (!in)
            return MRFROMSHORT(0);
        const std::string& t = in->model.at(pos).text;
        if (msg == MM_QUERYITEMTEXTLENGTH)
            return MRFROMSHORT(t.size());
        return CopyText(t, SHORT2FROMMP(mp1), static_cast<char*>(PVOIDFROMMP(mp2)));
    }
    case MM_SETITEMTEXT: {
        auto [in, pos] = FindItem(m, SHORT1FROMMP(mp1), true);
        if (!in)
            return MRFROMSHORT(FALSE);
        // A null pointer empties the text.
        in->model.at(pos).text = mp2 ? static_cast<const char*>(PVOIDFROMMP(mp2)) : "";
        Invalidate(in->hwnd);
        return MRFROMSHORT(TRUE);
    }
    case MM_QUERYITEMATTR: {
        auto [in, pos] = FindItem(m, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
        if (!in)
            return MRFROMSHORT(0);
        // The reply is the attribute bits under the mask, not TRUE or FALSE.
        return MRFROMSHORT(in->model.at(pos).afAttribute & SHORT1FROMMP(mp2));
    }
    case MM_SETITEMATTR: {
        auto [in, pos] = FindItem(m, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
        if (!in)
            return MRFROMSHORT(FALSE);
        USHORT mask = SHORT1FROMMP(mp2), data = SHORT2FROMMP(mp2);
        USHORT& a = in->model.at(pos).afAttribute;
        // Bits outside the mask keep their value, whatever data holds there. With a 0x0005, mask
        // 0x0006 and data 0x000A, 0x0001 is kept and 0x0002 is set, giving 0x0003.
        a = static_cast<USHORT>((a & ~mask) | (data & mask));
        Invalidate(in->hwnd);
        return MRFROMSHORT(TRUE);
    }
    case MM_ISITEMVALID: {
        auto [in, pos] = FindItem(m, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
        // in is tested first, since pos is -1 when no item was found.
        return MRFROMSHORT(in && in->model.selectable(pos) ? TRUE : FALSE);
    }
    case MM_QUERYITEMRECT: {
        auto* out = static_cast<RECTL*>(PVOIDFROMMP(mp2));
        auto [in, pos] = FindItem(m, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
        // Must come before the layout, which pos indexes. The rectangle is in the coordinates of
        // the menu that holds the item.
        if (!in || !out)
            return MRFROMSHORT(FALSE);
        *out = ItemRects(*in)[pos];
        return MRFROMSHORT(TRUE);
    }
    case MM_QUERYSELITEMID:
        // Reports the selection of m alone, not that of an open pull-down.
        return MRFROMSHORT(m.selected >= 0 ? m.model.at(m.selected).id : static_cast<USHORT>(MID_NONE));
    default:
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace win::controls::menu
