// WC_MENU: the action bar of a frame, the system-menu button and the pull-downs. Every
// pull-down is a hidden menu window on the desktop, owned by the menu above it; the menu at
// the root of a tree runs the menu mode (capture, focus, open levels) for all of them.
// Here: the layout and painting of the items and the window procedure.
#include <algorithm>

#include "platform/win/controls/menu.h"

namespace win::controls::menu {

// Keeps a record for each menu window, works out where its items lie, paints them and receives the
// window's messages. WM_CREATE makes the record and WM_DESTROY erases it; in between, painting,
// hit tests and item rectangles take their geometry from ItemRects, with which PopupSize has to
// agree. Mouse and key messages are handed to the root that RootOf finds, since the session of the
// whole tree hangs on that record. Coordinates start at the bottom left, so rows and items are
// laid out from a high y downwards.
StateMap<Menu> g_menus;

namespace {

const gpi::FontMetrics& Font()
{
    return gpi::DefaultFontMetrics();
}
int ItemHeight()
{
    return Font().height + 4;
}
constexpr int kSeparatorHeight = 6;
int PadX()
{
    return std::max(4, Font().averageWidth);
}

}  // namespace

// Wants a live record as well as a handle, so an item whose pull-down has been destroyed, or whose
// handle is not a menu, counts as a plain item.
bool HasSubmenu(const MenuEntry& e)
{
    return e.hwndSubMenu != NULLHANDLE && g_menus.get(e.hwndSubMenu);
}

// The menu at the root of hwnd's tree: pull-downs are owned by the menu above them.
Menu* RootOf(Menu* m)
{
    // Stops at the first menu that is not a pull-down, or at a pull-down whose owner has no
    // record, which is then its own root. The guard ends the walk after 16 steps if the owners
    // form a loop.
    for (int guard = 0; m && m->kind == Kind::Popup && guard < 16; ++guard) {
        Menu* up = g_menus.get(WinQueryWindow(m->hwnd, QW_OWNER, FALSE));
        if (!up)
            break;
        m = up;
    }
    return m;
}

namespace {

// Bar layout: items left to right in rows from the top, wrapping at width.
std::vector<RECTL> BarRects(const Menu& m, LONG width, LONG* heightOut)
{
    std::vector<RECTL> rects;
    std::vector<int> rows;
    LONG x = 0;
    int row = 0;
    const int pad = PadX();
    // First pass: x and row only, because y counts from the bottom and needs the number of rows.
    // With width 100 and items 60, 30 and 40 wide, the third would end at 130, so it starts row 1
    // at x 0. The test x > 0 keeps an item wider than the bar from leaving an empty row before it.
    for (int i = 0; i < m.model.count(); ++i) {
        LONG w = LabelWidth(ParseItemText(m.model.at(i).text).label) + 2 * pad;
        if (x > 0 && x + w > width) {
            ++row;
            x = 0;
        }
        rects.push_back({x, 0, x + w, 0});
        rows.push_back(row);
        x += w;
    }
    // A bar without items still gets the height of one row.
    LONG h = (row + 1) * ItemHeight();
    if (heightOut)
        *heightOut = h;
    return rects.empty() ? rects : [&] {
        for (size_t i = 0; i < rects.size(); ++i) {
            // With two rows of height 20, h is 40: row 0 spans 20 to 40 and row 1 spans 0 to 20.
            // The tops count from h and not from the window, so the window must have the height
            // that WM_PRIV_QUERYMENUHEIGHT reports for its width.
            rects[i].yTop = h - rows[i] * ItemHeight();
            rects[i].yBottom = rects[i].yTop - ItemHeight();
        }
        return rects;
    }();
}

// Used by both PopupSize and ItemRects; if they measured items differently, the last ones would
// miss the bottom edge.
int PopupItemHeight(const MenuEntry& e)
{
    return (e.afStyle & MIS_SEPARATOR) ? kSeparatorHeight : ItemHeight();
}

}  // namespace

SIZEL PopupSize(const Menu& m)
{
    int label = 0, hint = 0;
    // Two pixels of border at the top and two at the bottom, the same 2 by which ItemRects insets
    // the items.
    LONG h = 4;
    for (int i = 0; i < m.model.count(); ++i) {
        const MenuEntry& e = m.model.at(i);
        h += PopupItemHeight(e);
        if (e.afStyle & MIS_SEPARATOR)
            continue;
        ItemLabel l = ParseItemText(e.text);
        label = std::max(label, LabelWidth(l.label));
        if (!l.hint.empty())
            hint = std::max(hint, LabelWidth(l.hint));
    }
    const int pad = PadX();
    // The spaces match DrawItemText: 2 * pad before the label, 3 * pad between label and hint, 2 *
    // pad after. With pad 6, label 50 and hint 30 that is 2 + 12 + 50 + 48 + 12 + 2 = 126; without
    // a hint it is 78.
    LONG w = 2 + 2 * pad + label + (hint ? 3 * pad + hint : 0) + 2 * pad + 2;
    return {std::max<LONG>(w, 8 * pad), h};
}

// Gives one rectangle per item, separators included, in item order, so that callers can index the
// result with an item's position.
std::vector<RECTL> ItemRects(const Menu& m)
{
    RECTL win = WindowRect(m.hwnd);
    if (m.kind == Kind::Bar)
        return BarRects(m, win.xRight, nullptr);
    std::vector<RECTL> rects;
    if (m.kind == Kind::SysButton) {
        // The button shows no separate items: each one covers the whole window.
        for (int i = 0; i < m.model.count(); ++i)
            rects.push_back(win);
        return rects;
    }
    LONG top = win.yTop - 2;
    for (int i = 0; i < m.model.count(); ++i) {
        LONG h = PopupItemHeight(m.model.at(i));
        rects.push_back({2, top - h, win.xRight - 2, top});
        top -= h;
    }
    return rects;
}

void SetSelected(Menu& m, int pos)
{
    if (m.selected == pos)
        return;
    // A negative pos clears the selection. The repaint is needed because the highlight, and the
    // pushed-in look of the system-menu button, are drawn from this field.
    m.selected = pos;
    Invalidate(m.hwnd);
}

namespace {

// ---------------------------------------------------------------------------------------------
// Painting.
// ---------------------------------------------------------------------------------------------
void DrawItemText(gpi::Painter& p, const MenuEntry& e, const RECTL& r, bool hilite, int pad, bool popup)
{
    ItemLabel l = ParseItemText(e.text);
    bool disabled = (e.afAttribute & MIA_DISABLED) != 0;
    // The highlight wins over the disabled look, so a selected disabled item is drawn in the
    // highlight colour and without the embossed copy below.
    uint32_t fg = hilite ? kHiliteTextColor : disabled ? kDarkEdge : kTextColor;
    if (hilite)
        p.fillRect(r, kHiliteColor);
    int base = CentredBaseline(r);
    int x = static_cast<int>(r.xLeft) + (popup ? 2 * pad : pad);
    // The light copy lies one pixel to the right and one lower, and is drawn first so that the
    // dark text covers it.
    if (disabled && !hilite)
        DrawLabel(p, x + 1, base - 1, l.label, l.mnemonic, kLightEdge);
    DrawLabel(p, x, base, l.label, l.mnemonic, fg);
    if (!popup)
        return;
    if (e.afAttribute & MIA_CHECKED) {  // a check mark in the left margin
        // Two strokes, each drawn again one pixel higher to make them thicker.
        int cx = static_cast<int>(r.xLeft) + pad / 2 + 1, cy = base + 2;
        p.line({cx, cy + 2}, {cx + 2, cy}, fg);
        p.line({cx + 2, cy}, {cx + 6, cy + 4}, fg);
        p.line({cx, cy + 3}, {cx + 2, cy + 1}, fg);
        p.line({cx + 2, cy + 1}, {cx + 6, cy + 5}, fg);
    }
    if (!l.hint.empty()) {
        // The hint is set against the right edge, so hints of different lengths end in one column.
        // The -1 passed with it stands for no mnemonic.
        int hx = static_cast<int>(r.xRight) - 2 * pad - LabelWidth(l.hint);
        if (disabled && !hilite)
            DrawLabel(p, hx + 1, base - 1, l.hint, -1, kLightEdge);
        DrawLabel(p, hx, base, l.hint, -1, fg);
    }
    if (HasSubmenu(e)) {  // a small arrow for a nested pull-down
        int ax = static_cast<int>(r.xRight) - pad - 2, ay = (r.yBottom + r.yTop) / 2;
        FillPolygon(p, {{ax - 4, ay - 4}, {ax, ay}, {ax - 4, ay + 4}}, fg);
    }
}

void PaintMenu(Menu& m)
{
    PaintWindow(m.hwnd, [&](gpi::Painter& p, const RECTL& win) {
        std::vector<RECTL> rects = ItemRects(m);
        const int pad = PadX();
        switch (m.kind) {
        case Kind::SysButton: {
            bool open = m.selected >= 0;  // drawn pushed in while its pull-down is open
            p.fillRect(win, kFaceColor);
            DrawEdges(p, win, open ? kDarkEdge : kLightEdge, open ? kLightEdge : kDarkEdge);
            // The system-menu glyph: a short bar with a shadow.
            LONG w = win.xRight - win.xLeft, h = win.yTop - win.yBottom;
            // In a 20 by 20 window the bar is 10 by 3 and starts at x 5, y 8. The minimums keep it
            // visible in a very small button.
            LONG bw = std::max<LONG>(4, w / 2), bh = std::max<LONG>(2, h / 6);
            LONG x0 = win.xLeft + (w - bw) / 2, y0 = win.yBottom + (h - bh) / 2;
            p.fillRect({x0 + 1, y0 - 1, x0 + bw + 1, y0 + bh - 1}, kDarkEdge);
            p.fillRect({x0, y0, x0 + bw, y0 + bh}, kLightEdge);
            p.frameRect({x0, y0, x0 + bw, y0 + bh}, kTextColor);
            break;
        }
        case Kind::Bar:
            p.fillRect(win, kFaceColor);
            for (size_t i = 0; i < rects.size(); ++i) {
                DrawItemText(p, m.model.at(static_cast<int>(i)), rects[i], static_cast<int>(i) == m.selected, pad,
                             false);
            }
            break;
        case Kind::Popup:
            p.fillRect(win, kFaceColor);
            p.frameRect(win, kBorderColor);
            // This edge lies just inside the border line; the two together fill the 2 pixels that
            // ItemRects leaves free at the sides.
            DrawEdges(p, {win.xLeft + 1, win.yBottom + 1, win.xRight - 1, win.yTop - 1}, kLightEdge, kDarkEdge);
            for (size_t i = 0; i < rects.size(); ++i) {
                const MenuEntry& e = m.model.at(static_cast<int>(i));
                if (e.afStyle & MIS_SEPARATOR) {
                    // Two touching lines, dark above light, look like a groove: in a separator
                    // from 10 to 16, y is 13, the dark line fills 13 to 14 and the light one 12 to
                    // 13.
                    LONG y = (rects[i].yBottom + rects[i].yTop) / 2;
                    p.fillRect({rects[i].xLeft + 2, y, rects[i].xRight - 2, y + 1}, kDarkEdge);
                    p.fillRect({rects[i].xLeft + 2, y - 1, rects[i].xRight - 2, y}, kLightEdge);
                    continue;
                }
                DrawItemText(p, e, rects[i], static_cast<int>(i) == m.selected, pad, true);
            }
            break;
        }
    });
}

}  // namespace

}  // namespace win::controls::menu

namespace win::controls {

using namespace menu;

MRESULT EXPENTRY MenuWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CREATE) {
        auto* cs = static_cast<CREATESTRUCT*>(PVOIDFROMMP(mp2));
        Menu& m = g_menus.create(hwnd);
        m.hwnd = hwnd;
        HWND parent = cs ? cs->hwndParent : WinQueryWindow(hwnd, QW_PARENT, FALSE);
        USHORT id = cs ? cs->id : WinQueryWindowUShort(hwnd, QWS_ID);
        // The parent decides first: BuildFromTemplate creates pull-downs with the desktop as
        // parent, and that makes them Popup whatever their id.
        m.kind = parent == HWND_DESKTOP ? Kind::Popup : id == FID_SYSMENU ? Kind::SysButton : Kind::Bar;
        // For submenus this creates more menu windows, which pass through WM_CREATE and add their
        // own records while m is still in use. g_menus must therefore keep a record in place when
        // others are added.
        BuildFromTemplate(m, static_cast<const MENUTEMPLATE*>(PVOIDFROMMP(mp1)));
        return MRFROMSHORT(FALSE);
    }
    Menu* mp = g_menus.get(hwnd);
    if (!mp)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    Menu& m = *mp;
    switch (msg) {
    case WM_DESTROY: {
        Menu* root = RootOf(&m);
        if (root && root->session) {
            if (root == &m) {
                // The root itself is going: the flag is set before the capture is released, so
                // that messages arriving meanwhile cannot start EndMode on a record about to be
                // erased.
                Session* s = m.session.get();
                s->ending = true;
                if (WinQueryCapture(HWND_DESKTOP, FALSE) == hwnd)
                    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
            } else {
                EndMode(*root);
            }
        }
        // The handles are gathered first because erase ends the life of m. Erasing before the
        // pull-downs are destroyed also means that their RootOf no longer reaches this menu, and
        // that an item pointing back to it is skipped.
        std::vector<HWND> subs;
        for (int i = 0; i < m.model.count(); ++i) {
            if (g_menus.get(m.model.at(i).hwndSubMenu))
                subs.push_back(m.model.at(i).hwndSubMenu);
        }
        g_menus.erase(hwnd);
        for (HWND s : subs)
            WinDestroyWindow(s);
        return MRFROMSHORT(0);
    }
    case WM_PAINT:
        PaintMenu(m);
        return MRFROMSHORT(0);
    case WM_PRIV_QUERYMENUHEIGHT: {
        LONG h = ItemHeight();
        // mp1 carries the width to wrap at, raised to at least 1. Other kinds answer with the
        // height of one item.
        if (m.kind == Kind::Bar)
            BarRects(m, std::max<LONG>(1, LONGFROMMP(mp1)), &h);
        return MRFROMLONG(h);
    }
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON1DBLCLK:
    case WM_MOUSEMOVE: {
        Menu* root = RootOf(&m);
        if (!root)
            return MRFROMSHORT(TRUE);
        if (root != &m && !root->session)
            return MRFROMSHORT(TRUE);  // a stray pull-down event
        // With the capture on the root, the point may lie over any open level, so it is passed on
        // in desktop coordinates, which all levels share.
        POINTL p = PointFromMp(mp1);
        WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
        Mouse(*root, msg, p);
        return MRFROMSHORT(TRUE);
    }
    case WM_CHAR: {
        Menu* root = RootOf(&m);
        if (!root)
            return MRFROMSHORT(FALSE);
        bool used = Key(*root, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
        return MRFROMSHORT(used ? TRUE : FALSE);
    }
    // A zero in the low half of mp2 means the focus is leaving. EndMode moves the focus itself
    // while the session still exists; the ending flag keeps that from being taken for a new loss.
    case WM_SETFOCUS:
        // Losing the focus to another window ends menu mode.
        if (!SHORT1FROMMP(mp2) && m.session && !m.session->ending)
            EndMode(m);
        return MRFROMSHORT(0);
    case MM_STARTMENUMODE: {
        Menu* root = RootOf(&m);
        if (!root)
            return MRFROMSHORT(FALSE);
        // Must come before OpenSubmenu, which does nothing without a session.
        StartMode(*root);
        // An existing selection is kept; otherwise the first selectable item is taken, or none if
        // first comes out negative.
        int first = root->selected >= 0 ? root->selected : root->model.nextSelectable(-1, +1);
        SetSelected(*root, first);
        if (SHORT1FROMMP(mp1) && first >= 0 && HasSubmenu(root->model.at(first)))
            OpenSubmenu(*root, 0, first, true);
        return MRFROMSHORT(TRUE);
    }
    case MM_ENDMENUMODE:
        if (Menu* root = RootOf(&m))
            EndMode(*root);
        return MRFROMSHORT(TRUE);
    default:
        break;
    }
    // Everything else is an item message, or not the menu's own.
    return ItemMessage(m, hwnd, msg, mp1, mp2);
}

}  // namespace win::controls
