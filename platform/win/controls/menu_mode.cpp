// WC_MENU: the menu mode, which the root menu of a tree runs for all its levels: opening and
// closing pull-downs, tracking the pointer and the keys, and choosing an item.
#include <algorithm>

#include "platform/win/controls/menu.h"

namespace win::controls::menu {

namespace {

// Tracks the pointer and the keys over a tree of menus, using the Session in the root's record.
// StartMode makes it and takes capture and focus; EndMode closes the pull-downs, gives both back
// and frees it, so pointers into it are dead afterwards. Mouse and Key work out a level and a
// position, then move the selection, shut deeper levels with CloseFrom and open others with
// OpenSubmenu, or leave the item to Choose, which posts the command. The levels run from the root
// at 0 to the deepest pull-down.
void CloseFrom(Menu& root, size_t level)
{
    Session* s = root.session.get();
    if (!s)
        return;
    // Level 0 is the root window, which is not a pull-down and must not be hidden here.
    level = std::max<size_t>(level, 1);
    while (s->levels.size() > level) {
        // The deepest goes first. The handle leaves the list before the window is hidden, so
        // messages caused by the hiding no longer see it as open. A handle without a record is
        // simply dropped.
        HWND h = s->levels.back();
        s->levels.pop_back();
        if (Menu* m = g_menus.get(h)) {
            m->selected = -1;
            WinShowWindow(h, FALSE);
        }
    }
}

}  // namespace

void StartMode(Menu& root)
{
    // A second start changes nothing; it would otherwise record the root itself as the window to
    // give the focus back to.
    if (root.session)
        return;
    root.session = std::make_unique<Session>();
    root.session->levels.push_back(root.hwnd);
    // Has to be read before WinSetFocus below moves the focus.
    root.session->prevFocus = WinQueryFocus(HWND_DESKTOP, FALSE);
    WinSetCapture(HWND_DESKTOP, root.hwnd);
    WinSetFocus(HWND_DESKTOP, root.hwnd);
}

void EndMode(Menu& root)
{
    Session* s = root.session.get();
    // Giving the focus away below sends WM_SETFOCUS to the root while the session still exists;
    // the ending flag makes a call from there return at once.
    if (!s || s->ending)
        return;
    s->ending = true;
    CloseFrom(root, 1);
    SetSelected(root, -1);
    // Capture and focus are given back only if the root still has them. If another window has
    // taken the focus, it keeps it.
    if (WinQueryCapture(HWND_DESKTOP, FALSE) == root.hwnd)
        WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    HWND prev = s->prevFocus;
    if (WinQueryFocus(HWND_DESKTOP, FALSE) == root.hwnd) {
        // The earlier window may have been destroyed meanwhile, or be the root itself; the owner
        // then gets the focus instead.
        HWND to =
            (prev && prev != root.hwnd && WinIsWindow(0, prev)) ? prev : WinQueryWindow(root.hwnd, QW_OWNER, FALSE);
        if (to)
            WinSetFocus(HWND_DESKTOP, to);
    }
    // Comes last: s is read up to here, and the ending flag has to be there during the change of
    // focus.
    root.session.reset();
}

namespace {

// The system commands that do not apply to the frame (its flags and its present state) are
// disabled.
void UpdateSystemItems(Menu& root, Menu& pull)
{
    HWND frame = WinQueryWindow(root.hwnd, QW_OWNER, FALSE);
    if (!frame)
        frame = WinQueryWindow(root.hwnd, QW_PARENT, FALSE);
    // Commands outside this list keep the state they have, and one missing from the pull-down is
    // passed over.
    for (USHORT id : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}) {
        int pos = pull.model.find(id);
        if (pos < 0)
            continue;
        USHORT& a = pull.model.at(pos).afAttribute;
        // Changes only the disabled bit, so a check mark stays. No repaint is asked for here, as
        // OpenSubmenu invalidates the pull-down after showing it.
        a = SystemCommandApplies(frame, id) ? (a & ~MIA_DISABLED) : (a | MIA_DISABLED);
    }
}

}  // namespace

// level is that of the menu holding the item, and the pull-down becomes level + 1. Without a
// session, with a level or position out of range, or with an item that has no live pull-down,
// nothing changes.
void OpenSubmenu(Menu& root, size_t level, int pos, bool selectFirst)
{
    Session* s = root.session.get();
    if (!s || level >= s->levels.size())
        return;
    Menu* parent = g_menus.get(s->levels[level]);
    if (!parent || pos < 0 || pos >= parent->model.count())
        return;
    Menu* sub = g_menus.get(parent->model.at(pos).hwndSubMenu);
    if (!sub)
        return;
    // Clears away whatever was open below the parent, including this same pull-down if it is
    // already up, so it is not listed twice at that level.
    CloseFrom(root, level + 1);
    SetSelected(*parent, pos);
    if (parent->kind == Kind::SysButton)
        UpdateSystemItems(root, *sub);

    std::vector<RECTL> rects = ItemRects(*parent);
    RECTL item = rects[pos];
    // Bottom left and top right of the item, mapped to the desktop because the pull-down is a
    // desktop window.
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
        // The 2 makes up for the border, so that the first item lines up with the parent item.
        // With the item's top at 300 and a height of 100, y is 202, the window's top 302 and the
        // first item's top 300.
        y = corners[1].y + 2 - size.cy;
        // Without room on the right, the pull-down goes to the left of the whole parent window,
        // not of the item.
        if (x + size.cx > desk.xRight) {
            POINTL left{0, 0};
            WinMapWindowPoints(parent->hwnd, HWND_DESKTOP, &left, 1);
            x = left.x - size.cx;
        }
    } else {  // below the bar item, or above it when there is no room below
        x = corners[0].x;
        // An item from 580 to 600 and a height of 120 give y 460, so the pull-down's top meets the
        // item's bottom at 580. An item from 100 to 120 would give -20, below a desktop that
        // starts at 0, so y becomes 120, the item's top.
        y = corners[0].y - size.cy;
        if (y < desk.yBottom)
            y = corners[1].y;
    }
    // The inner max keeps the upper bound from falling under the lower one, which std::clamp does
    // not allow. A pull-down 900 wide on a desktop from 0 to 800 gets the bound 0 and starts at
    // the left edge.
    x = std::clamp(x, desk.xLeft, std::max(desk.xLeft, desk.xRight - size.cx));
    y = std::clamp(y, desk.yBottom, std::max(desk.yBottom, desk.yTop - size.cy));
    // Set without SetSelected, since the window is repainted below in any case.
    sub->selected = selectFirst ? sub->model.nextSelectable(-1, +1) : -1;
    s->levels.push_back(sub->hwnd);
    // Without SWP_ACTIVATE the focus stays on the root. That matters twice: the root receives the
    // keys for all levels, and losing the focus would end menu mode.
    WinSetWindowPos(sub->hwnd, HWND_TOP, static_cast<SHORT>(x), static_cast<SHORT>(y), static_cast<SHORT>(size.cx),
                    static_cast<SHORT>(size.cy), SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
    Invalidate(sub->hwnd);
}

namespace {

// Chooses the item: opens its pull-down, or ends menu mode and tells the owner.
void Choose(Menu& root, size_t level, int pos, bool pointer)
{
    Session* s = root.session.get();
    if (!s || level >= s->levels.size())
        return;
    Menu* m = g_menus.get(s->levels[level]);
    if (!m || !m->model.selectable(pos))
        return;
    // A copy, because the style and the id are still needed after EndMode.
    MenuEntry e = m->model.at(pos);
    if (HasSubmenu(e)) {
        OpenSubmenu(root, level, pos, true);
        return;
    }
    HWND owner = Owner(root.hwnd);
    // Menu mode ends before the message is posted, so capture and focus are already back when the
    // owner handles the command. s is dead from here on.
    EndMode(root);
    // MIS_SYSCOMMAND wins over MIS_HELP if an item has both.
    USHORT msg = (e.afStyle & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : (e.afStyle & MIS_HELP) ? WM_HELP : WM_COMMAND;
    WinPostMsg(owner, msg, MPFROMSHORT(e.id), MPFROM2SHORT(CMDSRC_MENU, pointer ? TRUE : FALSE));
}

struct Hit {
    int level = -1;  // -1: outside every open menu
    int pos = -1;    // -1: on no item
};

Hit HitTest(Menu& root, POINTL desk)
{
    Session* s = root.session.get();
    std::vector<HWND> levels = s ? s->levels : std::vector<HWND>{root.hwnd};
    // From the deepest level back, because a pull-down may cover the menus beneath it. The signed
    // index lets the loop end at -1.
    for (int l = static_cast<int>(levels.size()) - 1; l >= 0; --l) {
        Menu* m = g_menus.get(levels[l]);
        if (!m)
            continue;
        POINTL p = desk;
        WinMapWindowPoints(HWND_DESKTOP, m->hwnd, &p, 1);
        if (!Inside(WindowRect(m->hwnd), p))
            continue;
        Hit h;
        h.level = l;
        std::vector<RECTL> rects = ItemRects(*m);
        for (size_t i = 0; i < rects.size(); ++i) {
            if (Inside(rects[i], p))
                h.pos = static_cast<int>(i);
        }
        // The first menu under the point decides, even if the point is on its border and pos stays
        // -1; otherwise an item hidden beneath would be hit.
        return h;
    }
    return Hit{};
}

// Checks the level anew, since it may be -1 from HitTest or be gone after a close.
Menu* LevelMenu(Menu& root, int level)
{
    if (!root.session || level < 0 || level >= static_cast<int>(root.session->levels.size()))
        return nullptr;
    return g_menus.get(root.session->levels[level]);
}

// The point is on the icon (or its title) of the minimised frame whose system menu root is.
bool OnMinimisedOwner(Menu& root, POINTL desk)
{
    return IconHit(WinQueryWindow(root.hwnd, QW_PARENT, FALSE), desk.x, desk.y);
}

}  // namespace

// A press opens or closes, a move tracks and a release chooses. Without a session only a press
// counts, and it starts one. Each path that calls EndMode returns directly after its last message,
// because s is no longer valid.
void Mouse(Menu& root, USHORT msg, POINTL desk)
{
    // A double click counts as a press, as its second press arrives as WM_BUTTON1DBLCLK in place
    // of WM_BUTTON1DOWN.
    bool press = msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK;
    if (!root.session) {
        if (!press)
            return;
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
        // Outside all levels, or on the bar beside its items. On the border of a pull-down pos is
        // -1 too, but there the mode goes on.
        if (h.level < 0 || (h.level == 0 && h.pos < 0)) {
            EndMode(root);
            return;
        }
        s->buttonDown = true;
        Menu* m = LevelMenu(root, h.level);
        if (!m || h.pos < 0)
            return;
        // Only a plain press closes. The second press of a double click runs on and opens the
        // pull-down again.
        if (h.level == 0 && root.selected == h.pos && s->levels.size() > 1 && msg == WM_BUTTON1DOWN) {
            EndMode(root);  // a second click on an open bar item closes its pull-down
            return;
        }
        if (!m->model.selectable(h.pos))
            return;
        SetSelected(*m, h.pos);
        CloseFrom(root, h.level + 1);
        // No item is selected at first, as the pointer will pick one; opening by key selects the
        // first.
        if (HasSubmenu(m->model.at(h.pos)))
            OpenSubmenu(root, h.level, h.pos, false);
        return;
    }
    if (msg == WM_MOUSEMOVE) {
        if (h.level < 0 || h.pos < 0)
            return;
        Menu* m = LevelMenu(root, h.level);
        if (!m)
            return;
        // With the button up and no pull-down open, as after a start by key, the pointer passing
        // over the bar changes nothing. The test against selected keeps each small move from
        // reopening the same pull-down.
        bool tracking = s->buttonDown || s->levels.size() > 1;
        if (!tracking || h.pos == m->selected)
            return;
        if (!m->model.selectable(h.pos)) {
            // On a separator or other unselectable item the highlight goes out only in the deepest
            // pull-down. With three levels open and the pointer in level 1, 3 is not 1 + 1, so the
            // item whose pull-down is open stays marked.
            if (h.level > 0 && static_cast<int>(s->levels.size()) == h.level + 1)
                SetSelected(*m, -1);
            return;
        }
        SetSelected(*m, h.pos);
        CloseFrom(root, h.level + 1);
        if (HasSubmenu(m->model.at(h.pos)))
            OpenSubmenu(root, h.level, h.pos, false);
        return;
    }
    if (msg == WM_BUTTON1UP) {
        // Cleared wherever the button is released. A release outside the menus or on no item
        // leaves the mode running, so a click can open a pull-down and a second one choose.
        s->buttonDown = false;
        if (h.level < 0 || h.pos < 0)
            return;
        Menu* m = LevelMenu(root, h.level);
        if (!m)
            return;
        if (HasSubmenu(m->model.at(h.pos)))
            return;  // an open pull-down stays open
        Choose(root, h.level, h.pos, true);
    }
}

namespace {

// Left and Right go round from the action bar to the system menu of the same frame and back.
bool SwitchMenus(Menu& root, int dir, bool wasOpen)
{
    if (root.kind == Kind::Popup)
        return false;
    HWND frame = WinQueryWindow(root.hwnd, QW_PARENT, FALSE);
    Menu* other = g_menus.get(WinWindowFromID(frame, root.kind == Kind::Bar ? FID_SYSMENU : FID_MENU));
    // A hidden menu cannot be entered.
    if (!other || other == &root || !WinIsWindowVisible(other->hwnd))
        return false;
    // The system menu is entered at its first item. The bar is entered from the side of travel:
    // Right takes its first selectable item, Left its last.
    int pick =
        other->kind == Kind::SysButton ? other->model.nextSelectable(-1, +1) : other->model.nextSelectable(-1, dir);
    // Tested before EndMode, so that a refusal leaves the present menu mode as it was.
    if (pick < 0)
        return false;
    // The order matters: EndMode first gives the focus back to the earlier window, and StartMode
    // then records that window. The other way round, this root would be recorded.
    EndMode(root);
    StartMode(*other);
    SetSelected(*other, pick);
    // A bar item opens only if a pull-down was open before; the system menu opens regardless.
    if ((wasOpen || other->kind == Kind::SysButton) && HasSubmenu(other->model.at(pick)))
        OpenSubmenu(*other, 0, pick, true);
    return true;
}

}  // namespace

// While menu mode lasts, each key is reported as used, even if it did nothing, so that none
// reaches the window behind. s must not be touched after a call that may end the mode.
bool Key(Menu& root, USHORT flags, unsigned ch, unsigned vk)
{
    if (!root.session) {
        // Alt and a mnemonic letter of the bar, handed on by the frame, opens that item.
        if ((flags & KC_ALT) && (flags & KC_CHAR) && !(flags & KC_KEYUP) && ch) {
            int pos = root.model.findMnemonic(static_cast<unsigned char>(ch));
            if (pos < 0)
                return false;
            // Choose needs a session, so the mode starts first. An item without a pull-down posts
            // its command and ends the mode again at once.
            StartMode(root);
            SetSelected(root, pos);
            Choose(root, 0, pos, false);
            return true;
        }
        return false;
    }
    Session& s = *root.session;
    if (flags & KC_KEYUP) {
        // KC_LONEKEY is set when no other key came between press and release, so Alt alone leaves
        // the menu while Alt with a letter does not.
        if (vk == VK_ALT && (flags & KC_LONEKEY))
            EndMode(root);
        return true;
    }
    // Keys act on the deepest open menu.
    size_t level = s.levels.size() - 1;
    Menu* top = g_menus.get(s.levels.back());
    if (!top)
        return true;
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
            // In a nested pull-down Left goes back one level; in a first-level one it moves along
            // the root below.
            if (level >= 2 && dir < 0) {
                CloseFrom(root, level);
                return true;
            }
            // selectable is asked first because selected may be -1, which at must not be given.
            if (level >= 1 && dir > 0 && top->model.selectable(top->selected) &&
                HasSubmenu(top->model.at(top->selected))) {
                OpenSubmenu(root, level, top->selected, true);
                return true;
            }
            bool wasOpen = s.levels.size() > 1;
            int next = root.model.nextSelectable(root.selected, dir);
            if (next < 0)
                return true;
            // Going right from item 3 to item 0 is a wrap, since 0 <= 3. With a single selectable
            // item next equals selected, which counts as a wrap too. From no selection there is
            // none.
            bool wraps = root.selected >= 0 && (dir > 0 ? next <= root.selected : next >= root.selected);
            // If the other menu cannot be entered, the selection wraps round within this one.
            if (wraps && SwitchMenus(root, dir, wasOpen))
                return true;
            CloseFrom(root, 1);
            SetSelected(root, next);
            if (wasOpen && HasSubmenu(root.model.at(next)))
                OpenSubmenu(root, 0, next, true);
            return true;
        }
        case VK_UP:
        case VK_DOWN: {
            int dir = vk == VK_DOWN ? +1 : -1;
            if (level == 0) {
                // On the root, Up and Down both open the selected item's pull-down; Up then moves
                // from its first item to its last.
                if (root.model.selectable(root.selected) && HasSubmenu(root.model.at(root.selected))) {
                    OpenSubmenu(root, 0, root.selected, true);
                    if (dir < 0) {
                        // The pull-down may not have opened, so its level is looked up again.
                        if (Menu* pull = LevelMenu(root, 1))
                            SetSelected(*pull, pull->model.nextSelectable(-1, -1));
                    }
                }
                return true;
            }
            int next = top->model.nextSelectable(top->selected, dir);
            if (next >= 0)
                SetSelected(*top, next);
            return true;
        }
        case VK_HOME:
        case VK_END:
            // Home and End do nothing on the root itself.
            if (level >= 1)
                SetSelected(*top, top->model.nextSelectable(-1, vk == VK_HOME ? +1 : -1));
            return true;
        case VK_ENTER:
        case VK_NEWLINE:
            // An item with a pull-down is opened by this, not chosen for good.
            if (top->selected >= 0)
                Choose(root, level, top->selected, false);
            return true;
        default:
            break;
        }
    }
    if ((flags & KC_CHAR) && ch) {
        // Only the deepest open menu is searched, so a letter of the bar has no effect while a
        // pull-down is open.
        int pos = top->model.findMnemonic(static_cast<unsigned char>(ch));
        if (pos >= 0) {
            SetSelected(*top, pos);
            Choose(root, level, pos, false);
        }
    }
    return true;
}

}  // namespace win::controls::menu
