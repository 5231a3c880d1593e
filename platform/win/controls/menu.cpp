// WC_MENU: the action bar of a frame, the system-menu button and the pull-downs. Every
// pull-down is a hidden menu window on the desktop, owned by the menu above it; the menu at
// the root of a tree runs the menu mode (capture, focus, open levels) for all of them.
#include <algorithm>

#include "platform/pmres.h"
#include "platform/win/controls/controls.h"
#include "platform/win/controls/models.h"
#include "platform/win/internal.h"

namespace win::controls {
namespace {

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

StateMap<Menu> g_menus;

const gpi::FontMetrics& Font() { return gpi::DefaultFontMetrics(); }
int ItemHeight() { return Font().height + 4; }
constexpr int kSeparatorHeight = 6;
int PadX() { return std::max(4, Font().averageWidth); }

bool HasSubmenu(const MenuEntry& e) { return e.hwndSubMenu != NULLHANDLE && g_menus.get(e.hwndSubMenu); }

// The menu at the root of hwnd's tree: pull-downs are owned by the menu above them.
Menu* RootOf(Menu* m) {
    for (int guard = 0; m && m->kind == Kind::Popup && guard < 16; ++guard) {
        Menu* up = g_menus.get(WinQueryWindow(m->hwnd, QW_OWNER, FALSE));
        if (!up) break;
        m = up;
    }
    return m;
}

// Bar layout: items left to right in rows from the top, wrapping at width.
std::vector<RECTL> BarRects(const Menu& m, LONG width, LONG* heightOut) {
    std::vector<RECTL> rects;
    std::vector<int> rows;
    LONG x = 0;
    int row = 0;
    const int pad = PadX();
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
    LONG h = (row + 1) * ItemHeight();
    if (heightOut) *heightOut = h;
    return rects.empty() ? rects : [&] {
        for (size_t i = 0; i < rects.size(); ++i) {
            rects[i].yTop = h - rows[i] * ItemHeight();
            rects[i].yBottom = rects[i].yTop - ItemHeight();
        }
        return rects;
    }();
}

int PopupItemHeight(const MenuEntry& e) { return (e.afStyle & MIS_SEPARATOR) ? kSeparatorHeight : ItemHeight(); }

SIZEL PopupSize(const Menu& m) {
    int label = 0, hint = 0;
    LONG h = 4;
    for (int i = 0; i < m.model.count(); ++i) {
        const MenuEntry& e = m.model.at(i);
        h += PopupItemHeight(e);
        if (e.afStyle & MIS_SEPARATOR) continue;
        ItemLabel l = ParseItemText(e.text);
        label = std::max(label, LabelWidth(l.label));
        if (!l.hint.empty()) hint = std::max(hint, LabelWidth(l.hint));
    }
    const int pad = PadX();
    LONG w = 2 + 2 * pad + label + (hint ? 3 * pad + hint : 0) + 2 * pad + 2;
    return {std::max<LONG>(w, 8 * pad), h};
}

std::vector<RECTL> ItemRects(const Menu& m) {
    RECTL win = WindowRect(m.hwnd);
    if (m.kind == Kind::Bar) return BarRects(m, win.xRight, nullptr);
    std::vector<RECTL> rects;
    if (m.kind == Kind::SysButton) {
        for (int i = 0; i < m.model.count(); ++i) rects.push_back(win);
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

void SetSelected(Menu& m, int pos) {
    if (m.selected == pos) return;
    m.selected = pos;
    Invalidate(m.hwnd);
}

// ---------------------------------------------------------------------------------------------
// Painting.
// ---------------------------------------------------------------------------------------------
void DrawItemText(gpi::Painter& p, const MenuEntry& e, const RECTL& r, bool hilite, int pad, bool popup) {
    ItemLabel l = ParseItemText(e.text);
    bool disabled = (e.afAttribute & MIA_DISABLED) != 0;
    uint32_t fg = hilite ? kHiliteTextColor : disabled ? kDarkEdge : kTextColor;
    if (hilite) p.fillRect(r, kHiliteColor);
    int base = CentredBaseline(r);
    int x = static_cast<int>(r.xLeft) + (popup ? 2 * pad : pad);
    if (disabled && !hilite) DrawLabel(p, x + 1, base - 1, l.label, l.mnemonic, kLightEdge);
    DrawLabel(p, x, base, l.label, l.mnemonic, fg);
    if (!popup) return;
    if (e.afAttribute & MIA_CHECKED) {  // a check mark in the left margin
        int cx = static_cast<int>(r.xLeft) + pad / 2 + 1, cy = base + 2;
        p.line({cx, cy + 2}, {cx + 2, cy}, fg);
        p.line({cx + 2, cy}, {cx + 6, cy + 4}, fg);
        p.line({cx, cy + 3}, {cx + 2, cy + 1}, fg);
        p.line({cx + 2, cy + 1}, {cx + 6, cy + 5}, fg);
    }
    if (!l.hint.empty()) {
        int hx = static_cast<int>(r.xRight) - 2 * pad - LabelWidth(l.hint);
        if (disabled && !hilite) DrawLabel(p, hx + 1, base - 1, l.hint, -1, kLightEdge);
        DrawLabel(p, hx, base, l.hint, -1, fg);
    }
    if (HasSubmenu(e)) {  // a small arrow for a nested pull-down
        int ax = static_cast<int>(r.xRight) - pad - 2, ay = (r.yBottom + r.yTop) / 2;
        FillPolygon(p, {{ax - 4, ay - 4}, {ax, ay}, {ax - 4, ay + 4}}, fg);
    }
}

void PaintMenu(Menu& m) {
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
                DrawItemText(p, m.model.at(static_cast<int>(i)), rects[i], static_cast<int>(i) == m.selected, pad, false);
            }
            break;
        case Kind::Popup:
            p.fillRect(win, kFaceColor);
            p.frameRect(win, kBorderColor);
            DrawEdges(p, {win.xLeft + 1, win.yBottom + 1, win.xRight - 1, win.yTop - 1}, kLightEdge, kDarkEdge);
            for (size_t i = 0; i < rects.size(); ++i) {
                const MenuEntry& e = m.model.at(static_cast<int>(i));
                if (e.afStyle & MIS_SEPARATOR) {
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

// ---------------------------------------------------------------------------------------------
// Menu mode.
// ---------------------------------------------------------------------------------------------
void CloseFrom(Menu& root, size_t level) {
    Session* s = root.session.get();
    if (!s) return;
    level = std::max<size_t>(level, 1);
    while (s->levels.size() > level) {
        HWND h = s->levels.back();
        s->levels.pop_back();
        if (Menu* m = g_menus.get(h)) {
            m->selected = -1;
            WinShowWindow(h, FALSE);
        }
    }
}

void StartMode(Menu& root) {
    if (root.session) return;
    root.session = std::make_unique<Session>();
    root.session->levels.push_back(root.hwnd);
    root.session->prevFocus = WinQueryFocus(HWND_DESKTOP, FALSE);
    WinSetCapture(HWND_DESKTOP, root.hwnd);
    WinSetFocus(HWND_DESKTOP, root.hwnd);
}

void EndMode(Menu& root) {
    Session* s = root.session.get();
    if (!s || s->ending) return;
    s->ending = true;
    CloseFrom(root, 1);
    SetSelected(root, -1);
    if (WinQueryCapture(HWND_DESKTOP, FALSE) == root.hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    HWND prev = s->prevFocus;
    if (WinQueryFocus(HWND_DESKTOP, FALSE) == root.hwnd) {
        HWND to = (prev && prev != root.hwnd && WinIsWindow(0, prev)) ? prev : WinQueryWindow(root.hwnd, QW_OWNER, FALSE);
        if (to) WinSetFocus(HWND_DESKTOP, to);
    }
    root.session.reset();
}

// The system commands that do not apply to the frame (its flags and its present state) are
// disabled.
void UpdateSystemItems(Menu& root, Menu& pull) {
    HWND frame = WinQueryWindow(root.hwnd, QW_OWNER, FALSE);
    if (!frame) frame = WinQueryWindow(root.hwnd, QW_PARENT, FALSE);
    for (USHORT id : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}) {
        int pos = pull.model.find(id);
        if (pos < 0) continue;
        USHORT& a = pull.model.at(pos).afAttribute;
        a = SystemCommandApplies(frame, id) ? (a & ~MIA_DISABLED) : (a | MIA_DISABLED);
    }
}

void OpenSubmenu(Menu& root, size_t level, int pos, bool selectFirst) {
    Session* s = root.session.get();
    if (!s || level >= s->levels.size()) return;
    Menu* parent = g_menus.get(s->levels[level]);
    if (!parent || pos < 0 || pos >= parent->model.count()) return;
    Menu* sub = g_menus.get(parent->model.at(pos).hwndSubMenu);
    if (!sub) return;
    CloseFrom(root, level + 1);
    SetSelected(*parent, pos);
    if (parent->kind == Kind::SysButton) UpdateSystemItems(root, *sub);

    std::vector<RECTL> rects = ItemRects(*parent);
    RECTL item = rects[pos];
    POINTL corners[2] = {{item.xLeft, item.yBottom}, {item.xRight, item.yTop}};
    WinMapWindowPoints(parent->hwnd, HWND_DESKTOP, corners, 2);
    if (parent->kind == Kind::SysButton && !WinIsWindowVisible(parent->hwnd)) {
        // A minimised frame hides its system-menu button: the pull-down opens above the icon.
        HWND frame = WinQueryWindow(parent->hwnd, QW_PARENT, FALSE);
        RECTL icon = WindowRect(frame);
        corners[0] = {icon.xLeft, icon.yBottom};
        corners[1] = {icon.xRight, icon.yTop};
        WinMapWindowPoints(frame, HWND_DESKTOP, corners, 2);
        corners[0].y = corners[1].y;  // "below" would cover the icon: above it is
    }
    RECTL desk = WindowRect(HWND_DESKTOP);
    SIZEL size = PopupSize(*sub);
    LONG x, y;
    if (parent->kind == Kind::Popup) {  // a nested pull-down opens to the right of its item
        x = corners[1].x;
        y = corners[1].y + 2 - size.cy;
        if (x + size.cx > desk.xRight) {
            POINTL left{0, 0};
            WinMapWindowPoints(parent->hwnd, HWND_DESKTOP, &left, 1);
            x = left.x - size.cx;
        }
    } else {  // below the bar item, or above it when there is no room below
        x = corners[0].x;
        y = corners[0].y - size.cy;
        if (y < desk.yBottom) y = corners[1].y;
    }
    x = std::clamp(x, desk.xLeft, std::max(desk.xLeft, desk.xRight - size.cx));
    y = std::clamp(y, desk.yBottom, std::max(desk.yBottom, desk.yTop - size.cy));
    sub->selected = selectFirst ? sub->model.nextSelectable(-1, +1) : -1;
    s->levels.push_back(sub->hwnd);
    WinSetWindowPos(sub->hwnd, HWND_TOP, static_cast<SHORT>(x), static_cast<SHORT>(y), static_cast<SHORT>(size.cx),
                    static_cast<SHORT>(size.cy), SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
    Invalidate(sub->hwnd);
}

// Chooses the item: opens its pull-down, or ends menu mode and tells the owner.
void Choose(Menu& root, size_t level, int pos, bool pointer) {
    Session* s = root.session.get();
    if (!s || level >= s->levels.size()) return;
    Menu* m = g_menus.get(s->levels[level]);
    if (!m || !m->model.selectable(pos)) return;
    MenuEntry e = m->model.at(pos);
    if (HasSubmenu(e)) {
        OpenSubmenu(root, level, pos, true);
        return;
    }
    HWND owner = Owner(root.hwnd);
    EndMode(root);
    USHORT msg = (e.afStyle & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : (e.afStyle & MIS_HELP) ? WM_HELP : WM_COMMAND;
    WinPostMsg(owner, msg, MPFROMSHORT(e.id), MPFROM2SHORT(CMDSRC_MENU, pointer ? TRUE : FALSE));
}

struct Hit {
    int level = -1;  // -1: outside every open menu
    int pos = -1;    // -1: on no item
};

Hit HitTest(Menu& root, POINTL desk) {
    Session* s = root.session.get();
    std::vector<HWND> levels = s ? s->levels : std::vector<HWND>{root.hwnd};
    for (int l = static_cast<int>(levels.size()) - 1; l >= 0; --l) {
        Menu* m = g_menus.get(levels[l]);
        if (!m) continue;
        POINTL p = desk;
        WinMapWindowPoints(HWND_DESKTOP, m->hwnd, &p, 1);
        if (!Inside(WindowRect(m->hwnd), p)) continue;
        Hit h;
        h.level = l;
        std::vector<RECTL> rects = ItemRects(*m);
        for (size_t i = 0; i < rects.size(); ++i) {
            if (Inside(rects[i], p)) h.pos = static_cast<int>(i);
        }
        return h;
    }
    return Hit{};
}

Menu* LevelMenu(Menu& root, int level) {
    if (!root.session || level < 0 || level >= static_cast<int>(root.session->levels.size())) return nullptr;
    return g_menus.get(root.session->levels[level]);
}

// The point is on the icon (or its title) of the minimised frame whose system menu root is.
bool OnMinimisedOwner(Menu& root, POINTL desk) {
    return IconHit(WinQueryWindow(root.hwnd, QW_PARENT, FALSE), desk.x, desk.y);
}

void Mouse(Menu& root, USHORT msg, POINTL desk) {
    bool press = msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK;
    if (!root.session) {
        if (!press) return;
        StartMode(root);
    }
    Hit h = HitTest(root, desk);
    Session* s = root.session.get();
    if (press) {
        if (msg == WM_BUTTON1DBLCLK && root.kind == Kind::SysButton && h.level < 0 && OnMinimisedOwner(root, desk)) {
            HWND frame = WinQueryWindow(root.hwnd, QW_PARENT, FALSE);  // a double click on an icon restores
            EndMode(root);
            WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
            return;
        }
        if (msg == WM_BUTTON1DBLCLK && root.kind == Kind::SysButton && h.level == 0) {
            HWND owner = Owner(root.hwnd);  // a double click on the system-menu button closes
            EndMode(root);
            WinPostMsg(owner, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, TRUE));
            return;
        }
        if (h.level < 0 || (h.level == 0 && h.pos < 0)) {
            EndMode(root);
            return;
        }
        s->buttonDown = true;
        Menu* m = LevelMenu(root, h.level);
        if (!m || h.pos < 0) return;
        if (h.level == 0 && root.selected == h.pos && s->levels.size() > 1 && msg == WM_BUTTON1DOWN) {
            EndMode(root);  // a second click on an open bar item closes its pull-down
            return;
        }
        if (!m->model.selectable(h.pos)) return;
        SetSelected(*m, h.pos);
        CloseFrom(root, h.level + 1);
        if (HasSubmenu(m->model.at(h.pos))) OpenSubmenu(root, h.level, h.pos, false);
        return;
    }
    if (msg == WM_MOUSEMOVE) {
        if (h.level < 0 || h.pos < 0) return;
        Menu* m = LevelMenu(root, h.level);
        if (!m) return;
        bool tracking = s->buttonDown || s->levels.size() > 1;
        if (!tracking || h.pos == m->selected) return;
        if (!m->model.selectable(h.pos)) {
            if (h.level > 0 && static_cast<int>(s->levels.size()) == h.level + 1) SetSelected(*m, -1);
            return;
        }
        SetSelected(*m, h.pos);
        CloseFrom(root, h.level + 1);
        if (HasSubmenu(m->model.at(h.pos))) OpenSubmenu(root, h.level, h.pos, false);
        return;
    }
    if (msg == WM_BUTTON1UP) {
        s->buttonDown = false;
        if (h.level < 0 || h.pos < 0) return;
        Menu* m = LevelMenu(root, h.level);
        if (!m) return;
        if (HasSubmenu(m->model.at(h.pos))) return;  // an open pull-down stays open
        Choose(root, h.level, h.pos, true);
    }
}

// Left and Right go round from the action bar to the system menu of the same frame and back.
bool SwitchMenus(Menu& root, int dir, bool wasOpen) {
    if (root.kind == Kind::Popup) return false;
    HWND frame = WinQueryWindow(root.hwnd, QW_PARENT, FALSE);
    Menu* other = g_menus.get(WinWindowFromID(frame, root.kind == Kind::Bar ? FID_SYSMENU : FID_MENU));
    if (!other || other == &root || !WinIsWindowVisible(other->hwnd)) return false;
    int pick = other->kind == Kind::SysButton ? other->model.nextSelectable(-1, +1) : other->model.nextSelectable(-1, dir);
    if (pick < 0) return false;
    EndMode(root);
    StartMode(*other);
    SetSelected(*other, pick);
    if ((wasOpen || other->kind == Kind::SysButton) && HasSubmenu(other->model.at(pick))) OpenSubmenu(*other, 0, pick, true);
    return true;
}

bool Key(Menu& root, USHORT flags, unsigned ch, unsigned vk) {
    if (!root.session) {
        // Alt and a mnemonic letter of the bar, handed on by the frame, opens that item.
        if ((flags & KC_ALT) && (flags & KC_CHAR) && !(flags & KC_KEYUP) && ch) {
            int pos = root.model.findMnemonic(static_cast<unsigned char>(ch));
            if (pos < 0) return false;
            StartMode(root);
            SetSelected(root, pos);
            Choose(root, 0, pos, false);
            return true;
        }
        return false;
    }
    Session& s = *root.session;
    if (flags & KC_KEYUP) {
        if (vk == VK_ALT && (flags & KC_LONEKEY)) EndMode(root);
        return true;
    }
    size_t level = s.levels.size() - 1;
    Menu* top = g_menus.get(s.levels.back());
    if (!top) return true;
    if (flags & KC_VIRTUALKEY) {
        switch (vk) {
        case VK_ESC:
            // Esc closes the open pull-down and leaves the bar item selected; the system menu
            // has nothing to stay selected on, so Esc ends menu mode there at once.
            if (level >= 1 && root.kind != Kind::SysButton) {
                CloseFrom(root, level);
            } else {
                EndMode(root);
            }
            return true;
        case VK_F10:
            EndMode(root);
            return true;
        case VK_LEFT:
        case VK_RIGHT: {
            int dir = vk == VK_RIGHT ? +1 : -1;
            if (level >= 2 && dir < 0) {
                CloseFrom(root, level);
                return true;
            }
            if (level >= 1 && dir > 0 && top->model.selectable(top->selected) &&
                HasSubmenu(top->model.at(top->selected))) {
                OpenSubmenu(root, level, top->selected, true);
                return true;
            }
            bool wasOpen = s.levels.size() > 1;
            int next = root.model.nextSelectable(root.selected, dir);
            if (next < 0) return true;
            bool wraps = root.selected >= 0 && (dir > 0 ? next <= root.selected : next >= root.selected);
            if (wraps && SwitchMenus(root, dir, wasOpen)) return true;
            CloseFrom(root, 1);
            SetSelected(root, next);
            if (wasOpen && HasSubmenu(root.model.at(next))) OpenSubmenu(root, 0, next, true);
            return true;
        }
        case VK_UP:
        case VK_DOWN: {
            int dir = vk == VK_DOWN ? +1 : -1;
            if (level == 0) {
                if (root.model.selectable(root.selected) && HasSubmenu(root.model.at(root.selected))) {
                    OpenSubmenu(root, 0, root.selected, true);
                    if (dir < 0) {
                        if (Menu* pull = LevelMenu(root, 1)) SetSelected(*pull, pull->model.nextSelectable(-1, -1));
                    }
                }
                return true;
            }
            int next = top->model.nextSelectable(top->selected, dir);
            if (next >= 0) SetSelected(*top, next);
            return true;
        }
        case VK_HOME:
        case VK_END:
            if (level >= 1) SetSelected(*top, top->model.nextSelectable(-1, vk == VK_HOME ? +1 : -1));
            return true;
        case VK_ENTER:
        case VK_NEWLINE:
            if (top->selected >= 0) Choose(root, level, top->selected, false);
            return true;
        default:
            break;
        }
    }
    if ((flags & KC_CHAR) && ch) {
        int pos = top->model.findMnemonic(static_cast<unsigned char>(ch));
        if (pos >= 0) {
            SetSelected(*top, pos);
            Choose(root, level, pos, false);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Item messages.
// ---------------------------------------------------------------------------------------------
// The menu holding the item with this id: m itself, or with deep set one of its pull-downs.
Menu* FindItem(Menu& m, USHORT id, bool deep, int* posOut, int depth = 0) {
    int pos = m.model.find(id);
    if (pos >= 0) {
        *posOut = pos;
        return &m;
    }
    if (!deep || depth > 8) return nullptr;
    for (int i = 0; i < m.model.count(); ++i) {
        Menu* sub = g_menus.get(m.model.at(i).hwndSubMenu);
        if (!sub) continue;
        if (Menu* found = FindItem(*sub, id, true, posOut, depth + 1)) return found;
    }
    return nullptr;
}

void FillMenuItem(const MenuEntry& e, int pos, MENUITEM* out) {
    out->iPosition = static_cast<SHORT>(pos);
    out->afStyle = e.afStyle;
    out->afAttribute = e.afAttribute;
    out->id = e.id;
    out->hwndSubMenu = e.hwndSubMenu;
    out->hItem = e.hItem;
}

void BuildFromTemplate(Menu& m, const MENUTEMPLATE* tpl) {
    if (!tpl || !tpl->items) return;
    for (USHORT i = 0; i < tpl->cItems; ++i) {
        const MENUTPLITEM& t = tpl->items[i];
        MenuEntry e;
        e.text = t.text ? t.text : "";
        e.afStyle = t.afStyle;
        e.afAttribute = t.afAttribute;
        e.id = t.id;
        if ((t.afStyle & MIS_SUBMENU) && t.submenu) {
            MENUTEMPLATE sub{t.id, t.submenu, t.cSubmenu};
            e.hwndSubMenu = WinCreateWindow(HWND_DESKTOP, WC_MENU, nullptr, 0, 0, 0, 0, 0, m.hwnd, HWND_TOP, t.id, &sub,
                                            nullptr);
        }
        m.model.insert(MIT_END, e);
    }
}

MRESULT CopyText(const std::string& text, USHORT max, char* buf) {
    if (!buf || max == 0) return MRFROMSHORT(0);
    size_t n = std::min<size_t>(text.size(), max - 1u);
    text.copy(buf, n);
    buf[n] = '\0';
    return MRFROMSHORT(n);
}

}  // namespace

MRESULT EXPENTRY MenuWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        auto* cs = static_cast<CREATESTRUCT*>(PVOIDFROMMP(mp2));
        Menu& m = g_menus.create(hwnd);
        m.hwnd = hwnd;
        HWND parent = cs ? cs->hwndParent : WinQueryWindow(hwnd, QW_PARENT, FALSE);
        USHORT id = cs ? cs->id : WinQueryWindowUShort(hwnd, QWS_ID);
        m.kind = parent == HWND_DESKTOP ? Kind::Popup : id == FID_SYSMENU ? Kind::SysButton : Kind::Bar;
        BuildFromTemplate(m, static_cast<const MENUTEMPLATE*>(PVOIDFROMMP(mp1)));
        return MRFROMSHORT(FALSE);
    }
    Menu* mp = g_menus.get(hwnd);
    if (!mp) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    Menu& m = *mp;
    switch (msg) {
    case WM_DESTROY: {
        Menu* root = RootOf(&m);
        if (root && root->session) {
            if (root == &m) {
                Session* s = m.session.get();
                s->ending = true;
                if (WinQueryCapture(HWND_DESKTOP, FALSE) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
            } else {
                EndMode(*root);
            }
        }
        std::vector<HWND> subs;
        for (int i = 0; i < m.model.count(); ++i) {
            if (g_menus.get(m.model.at(i).hwndSubMenu)) subs.push_back(m.model.at(i).hwndSubMenu);
        }
        g_menus.erase(hwnd);
        for (HWND s : subs) WinDestroyWindow(s);
        return MRFROMSHORT(0);
    }
    case WM_PAINT:
        PaintMenu(m);
        return MRFROMSHORT(0);
    case WM_PRIV_QUERYMENUHEIGHT: {
        LONG h = ItemHeight();
        if (m.kind == Kind::Bar) BarRects(m, std::max<LONG>(1, LONGFROMMP(mp1)), &h);
        return MRFROMLONG(h);
    }
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON1DBLCLK:
    case WM_MOUSEMOVE: {
        Menu* root = RootOf(&m);
        if (!root) return MRFROMSHORT(TRUE);
        if (root != &m && !root->session) return MRFROMSHORT(TRUE);  // a stray pull-down event
        POINTL p = PointFromMp(mp1);
        WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
        Mouse(*root, msg, p);
        return MRFROMSHORT(TRUE);
    }
    case WM_CHAR: {
        Menu* root = RootOf(&m);
        if (!root) return MRFROMSHORT(FALSE);
        bool used = Key(*root, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
        return MRFROMSHORT(used ? TRUE : FALSE);
    }
    case WM_SETFOCUS:
        // Losing the focus to another window ends menu mode.
        if (!SHORT1FROMMP(mp2) && m.session && !m.session->ending) EndMode(m);
        return MRFROMSHORT(0);
    case MM_STARTMENUMODE: {
        Menu* root = RootOf(&m);
        if (!root) return MRFROMSHORT(FALSE);
        StartMode(*root);
        int first = root->selected >= 0 ? root->selected : root->model.nextSelectable(-1, +1);
        SetSelected(*root, first);
        if (SHORT1FROMMP(mp1) && first >= 0 && HasSubmenu(root->model.at(first))) OpenSubmenu(*root, 0, first, true);
        return MRFROMSHORT(TRUE);
    }
    case MM_ENDMENUMODE:
        if (Menu* root = RootOf(&m)) EndMode(*root);
        return MRFROMSHORT(TRUE);
    case MM_INSERTITEM: {
        auto* mi = static_cast<const MENUITEM*>(PVOIDFROMMP(mp1));
        if (!mi) return MRFROMSHORT(MIT_ERROR);
        MenuEntry e;
        e.afStyle = mi->afStyle;
        e.afAttribute = mi->afAttribute;
        e.id = mi->id;
        e.hwndSubMenu = mi->hwndSubMenu;
        e.hItem = mi->hItem;
        if ((mi->afStyle & MIS_TEXT) && mp2) e.text = static_cast<const char*>(PVOIDFROMMP(mp2));
        int pos = m.model.insert(mi->iPosition, e);
        Invalidate(hwnd);
        return MRFROMSHORT(pos);
    }
    case MM_DELETEITEM:
    case MM_REMOVEITEM: {
        int pos = -1;
        Menu* in = FindItem(m, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &pos);
        if (!in) return MRFROMSHORT(m.model.count());
        HWND sub = in->model.at(pos).hwndSubMenu;
        if (Menu* root = RootOf(&m); root && root->session) EndMode(*root);
        in->model.removeAt(pos);
        Invalidate(in->hwnd);
        if (msg == MM_DELETEITEM && g_menus.get(sub)) WinDestroyWindow(sub);
        return MRFROMSHORT(in->model.count());
    }
    case MM_QUERYITEM: {
        int pos = -1;
        auto* out = static_cast<MENUITEM*>(PVOIDFROMMP(mp2));
        Menu* in = FindItem(m, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &pos);
        if (!in || !out) return MRFROMSHORT(FALSE);
        FillMenuItem(in->model.at(pos), pos, out);
        return MRFROMSHORT(TRUE);
    }
    case MM_SETITEM: {
        auto* mi = static_cast<const MENUITEM*>(PVOIDFROMMP(mp2));
        int pos = -1;
        Menu* in = mi ? FindItem(m, mi->id, SHORT2FROMMP(mp1) != 0, &pos) : nullptr;
        if (!in) return MRFROMSHORT(FALSE);
        MenuEntry& e = in->model.at(pos);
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
        SHORT pos = static_cast<SHORT>(SHORT1FROMMP(mp1));
        if (pos < 0 || pos >= m.model.count()) return MRFROMSHORT(static_cast<USHORT>(MID_ERROR));
        return MRFROMSHORT(m.model.at(pos).id);
    }
    case MM_ITEMPOSITIONFROMID: {
        int pos = m.model.find(SHORT1FROMMP(mp1));
        return MRFROMSHORT(static_cast<USHORT>(pos < 0 ? MIT_NONE : pos));
    }
    case MM_QUERYITEMTEXT:
    case MM_QUERYITEMTEXTLENGTH: {
        int pos = -1;
        Menu* in = FindItem(m, SHORT1FROMMP(mp1), true, &pos);
        if (!in) return MRFROMSHORT(0);
        const std::string& t = in->model.at(pos).text;
        if (msg == MM_QUERYITEMTEXTLENGTH) return MRFROMSHORT(t.size());
        return CopyText(t, SHORT2FROMMP(mp1), static_cast<char*>(PVOIDFROMMP(mp2)));
    }
    case MM_SETITEMTEXT: {
        int pos = -1;
        Menu* in = FindItem(m, SHORT1FROMMP(mp1), true, &pos);
        if (!in) return MRFROMSHORT(FALSE);
        in->model.at(pos).text = mp2 ? static_cast<const char*>(PVOIDFROMMP(mp2)) : "";
        Invalidate(in->hwnd);
        return MRFROMSHORT(TRUE);
    }
    case MM_QUERYITEMATTR: {
        int pos = -1;
        Menu* in = FindItem(m, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &pos);
        if (!in) return MRFROMSHORT(0);
        return MRFROMSHORT(in->model.at(pos).afAttribute & SHORT1FROMMP(mp2));
    }
    case MM_SETITEMATTR: {
        int pos = -1;
        Menu* in = FindItem(m, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &pos);
        if (!in) return MRFROMSHORT(FALSE);
        USHORT mask = SHORT1FROMMP(mp2), data = SHORT2FROMMP(mp2);
        USHORT& a = in->model.at(pos).afAttribute;
        a = static_cast<USHORT>((a & ~mask) | (data & mask));
        Invalidate(in->hwnd);
        return MRFROMSHORT(TRUE);
    }
    case MM_ISITEMVALID: {
        int pos = -1;
        Menu* in = FindItem(m, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &pos);
        return MRFROMSHORT(in && in->model.selectable(pos) ? TRUE : FALSE);
    }
    case MM_QUERYITEMRECT: {
        int pos = -1;
        auto* out = static_cast<RECTL*>(PVOIDFROMMP(mp2));
        Menu* in = FindItem(m, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &pos);
        if (!in || !out) return MRFROMSHORT(FALSE);
        *out = ItemRects(*in)[pos];
        return MRFROMSHORT(TRUE);
    }
    case MM_QUERYSELITEMID:
        return MRFROMSHORT(m.selected >= 0 ? m.model.at(m.selected).id : static_cast<USHORT>(MID_NONE));
    default:
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace win::controls
