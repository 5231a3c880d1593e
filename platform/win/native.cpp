// Native windows: with a host that shows every top-level window as a window of its own, the
// window manager keeps each host window in step with its top-level window (place, visibility,
// state, title, icon, z-order, activation), presents damage window by window instead of
// composing a desktop, and turns the host's window events into the frames' own actions.
#include <algorithm>
#include <cstring>

#include "platform/win/internal.h"
#include "platform/win/wm.h"

namespace win {
namespace {

bool Minimized(const Window* w)
{
    return w->frame && w->frame->state == FrameState::Minimized;
}

// A minimised frame that the screen's window manager does not take stays on the screen as an
// icon window: the icon with the title under it.
RECTL IconWindowRect(const Window* w)
{
    return Union(w->rect, IconTitleOf(w));
}

host::Place PlaceOf(const RECTL& r)
{
    return host::Place{static_cast<int>(r.xLeft), static_cast<int>(r.yBottom), static_cast<int>(r.xRight - r.xLeft),
                       static_cast<int>(r.yTop - r.yBottom)};
}

RECTL RectOf(const host::Place& p)
{
    return RECTL{p.x, p.y, p.x + p.width, p.y + p.height};
}

HWND HwndOf(host::WindowId id)
{
    if (!id)
        return 0;
    for (const auto& [hwnd, rec] : W().native)
        if (rec.id == id)
            return hwnd;
    return 0;
}

host::WindowId IdOf(HWND hwnd)
{
    auto& m = W().native;
    auto it = m.find(hwnd);
    return it == m.end() ? 0 : it->second.id;
}

host::WindowRole RoleOf(const Window* w)
{
    if (IsClass(w, WC_MENU))
        return host::WindowRole::Popup;
    return w->owner ? host::WindowRole::Dialog : host::WindowRole::Frame;
}

// The owner's top-level window, for a dialog, message box or pull-down.
HWND OwnerTop(const Window* w)
{
    Window* o = TopLevelOf(Find(w->owner));
    return o && o != w ? o->hwnd : 0;
}

// A frame the program placed partly off the work area moves onto it (as much of it as fits,
// its top-left corner first).
void MoveOntoScreen(Window* w)
{
    const RECTL wa = WorkArea();
    const RECTL& r = w->rect;
    LONG dx = 0, dy = 0;
    if (r.xRight > wa.xRight)
        dx = wa.xRight - r.xRight;
    if (r.xLeft + dx < wa.xLeft)
        dx = wa.xLeft - r.xLeft;
    if (r.yBottom < wa.yBottom)
        dy = wa.yBottom - r.yBottom;
    if (r.yTop + dy > wa.yTop)
        dy = wa.yTop - r.yTop;
    if (dx || dy)
        WinSetWindowPos(w->hwnd, 0, static_cast<SHORT>(r.xLeft + dx), static_cast<SHORT>(r.yBottom + dy), 0, 0,
                        SWP_MOVE);
}

// The pels of a surface as the host takes them: rows top-down, in device pels at the
// surface's scale.
host::Framebuffer PelsOf(gpi::Surface& s)
{
    host::Framebuffer fb;
    if (s.width <= 0 || s.height <= 0 || s.pels.empty())
        return fb;
    fb.pels = s.row(s.height - 1);
    fb.width = s.width;
    fb.height = s.height;
    fb.stride = -s.width;
    fb.scale = s.scale;
    return fb;
}

// Rectangle r of a window placed at place (desktop coordinates) in the window's rows and
// columns, top-down, in device pels at scale n.
host::Rect LocalRect(const RECTL& r, const RECTL& place, int n)
{
    const LONG h = place.yTop - place.yBottom;
    return host::Rect{static_cast<int>(r.xLeft - place.xLeft) * n, static_cast<int>(h - (r.yTop - place.yBottom)) * n,
                      static_cast<int>(r.xRight - place.xLeft) * n,
                      static_cast<int>(h - (r.yBottom - place.yBottom)) * n};
}

// A minimised frame's picture (its surface, the live icon) as the window's icon picture.
void GiveIconPicture(host::Host& h, const NativeWindow& rec, Window* w)
{
    gpi::Surface& s = *w->surface;
    if (s.width <= 0 || s.height <= 0 || s.pels.empty())
        return;
    std::vector<uint32_t> argb(static_cast<size_t>(s.width) * s.height);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            argb[static_cast<size_t>(s.height - 1 - y) * s.width + x] = 0xFF000000u | s.at(x, y);
    h.setWindowIcon(rec.id, argb.data(), s.width, s.height);
}

// The icon window's picture: the desktop's colour, the icon and the title under it.
void ComposeIconWindow(NativeWindow& rec, Window* w)
{
    const RECTL r = IconWindowRect(w);
    gpi::Surface& s = rec.iconWindow;
    const gpi::Surface& icon = *w->surface;
    const int n = icon.scale;
    const int cw = static_cast<int>(r.xRight - r.xLeft), ch = static_cast<int>(r.yTop - r.yBottom);
    s.scale = n;
    if ((s.width != cw * n || s.height != ch * n) && !s.resize(cw * n, ch * n, kDesktopColor))
        return;
    std::fill(s.pels.begin(), s.pels.end(), kDesktopColor);
    const LONG ox = (w->rect.xLeft - r.xLeft) * n, oy = (w->rect.yBottom - r.yBottom) * n;
    for (int y = 0; y < icon.height; ++y) {
        const LONG ty = oy + y;
        if (ty < 0 || ty >= s.height)
            continue;
        for (int x = 0; x < icon.width; ++x) {
            const LONG tx = ox + x;
            if (tx >= 0 && tx < s.width)
                s.row(static_cast<int>(ty))[tx] = icon.at(x, y);
        }
    }
    DrawIconTitle(s, RECTL{0, 0, cw, ch}, POINTL{-r.xLeft, -r.yBottom}, w);
}

// Brings one top-level window's host window in step; adds its id to the z-order when shown.
void SyncWindow(host::Host& h, Window* w, std::vector<host::WindowId>& stack)
{
    Wm& wm = W();
    const HWND hwnd = w->hwnd;
    const bool visible = (w->style & WS_VISIBLE) && !w->destroying;
    auto it = wm.native.find(hwnd);
    if (it == wm.native.end()) {
        if (!visible)
            return;  // a window never shown needs no host window yet
        if (RoleOf(w) != host::WindowRole::Popup) {
            MoveOntoScreen(w);
            if ((w = Find(hwnd)) == nullptr)
                return;
        }
        host::WindowSpec spec;
        spec.role = RoleOf(w);
        spec.owner = IdOf(OwnerTop(w));
        spec.modal = std::find(wm.modal.begin(), wm.modal.end(), hwnd) != wm.modal.end();
        const host::WindowId id = h.createWindow(spec);
        if (!id)
            return;
        it = wm.native.emplace(hwnd, NativeWindow{}).first;
        it->second.id = id;
    }
    NativeWindow& rec = it->second;
    const bool minimized = Minimized(w);
    const bool iconic = minimized && h.iconifies();
    if (!iconic) {
        const host::Place p = PlaceOf(minimized ? IconWindowRect(w) : w->rect);
        if (!rec.placed || !(rec.place == p)) {
            h.placeWindow(rec.id, p);
            rec.place = p;
            rec.placed = true;
        }
    }
    if (rec.title != w->text) {
        rec.title = w->text;
        h.setWindowTitle(rec.id, rec.title);
    }
    if (!rec.iconGiven && w->frame && w->frame->icon) {
        int iw = 0, ih = 0;
        std::vector<uint32_t> argb = IconArgb(w->frame->icon, iw, ih);
        if (!argb.empty())
            h.setWindowIcon(rec.id, argb.data(), iw, ih);
        rec.iconGiven = true;
    }
    const host::WindowState state = iconic ? host::WindowState::Minimized
                                    : w->frame && w->frame->state == FrameState::Maximized
                                        ? host::WindowState::Maximized
                                        : host::WindowState::Normal;
    if (rec.state != state) {
        // A live icon picture goes with the minimised window from its first moment.
        if (iconic && !w->frame->icon)
            GiveIconPicture(h, rec, w);
        rec.state = state;
        h.setWindowState(rec.id, state);
    }
    if (rec.shown != visible) {
        rec.shown = visible;
        h.showWindow(rec.id, visible);
    }
    if (visible)
        stack.push_back(rec.id);
}

// Presents the damage that falls on one shown window.
void PresentWindow(host::Host& h, NativeWindow& rec, Window* w)
{
    Wm& wm = W();
    if (!w->surface)
        return;
    if (Minimized(w)) {
        const RECTL area = h.iconifies() ? w->rect : IconWindowRect(w);
        bool hit = false;
        for (const RECTL& d : wm.damage)
            hit = hit || !IsEmpty(Intersect(d, area));
        if (!hit)
            return;
        if (h.iconifies()) {
            if (!w->frame->icon)
                GiveIconPicture(h, rec, w);
            return;
        }
        ComposeIconWindow(rec, w);
        const host::Framebuffer fb = PelsOf(rec.iconWindow);
        const host::Rect all{0, 0, fb.width, fb.height};
        if (fb.pels)
            h.presentWindow(rec.id, fb, &all, 1);
        return;
    }
    gpi::Surface& s = *w->surface;
    if (s.platformWidth() != w->width() || s.platformHeight() != w->height())
        return;  // no surface for this size
    std::vector<host::Rect> rects;
    for (const RECTL& d : wm.damage) {
        const RECTL area = Intersect(d, w->rect);
        if (!IsEmpty(area))
            rects.push_back(LocalRect(area, w->rect, s.scale));
    }
    const host::Framebuffer fb = PelsOf(s);
    if (!rects.empty() && fb.pels)
        h.presentWindow(rec.id, fb, rects.data(), static_cast<int>(rects.size()));
}

// The screen's window manager restacked the program's windows: the top-level windows it
// stacks take its order among themselves, each in a place one of them had (the others keep
// theirs), so that the z-order the program asks about is the one on the screen. The host is
// not told that order back: it shows it already, and telling would start a round of restacks.
void FollowScreenStacking(host::Host& h)
{
    Wm& wm = W();
    std::vector<HWND> order;  // top first
    for (host::WindowId id : h.stackingOrder()) {
        const HWND hwnd = HwndOf(id);
        Window* w = Find(hwnd);
        if (w && w->parent == HWND_DESKTOP && std::find(order.begin(), order.end(), hwnd) == order.end())
            order.push_back(hwnd);
    }
    auto& v = wm.desktop.children;
    bool changed = false;
    size_t next = 0;
    for (HWND& c : v)
        if (next < order.size() && std::find(order.begin(), order.end(), c) != order.end()) {
            changed = changed || c != order[next];
            c = order[next++];
        }
    if (!changed)
        return;
    TreeChanged();
    std::vector<host::WindowId> told;
    for (HWND c : v)
        if (const host::WindowId id = IdOf(c);
            id && std::find(wm.nativeStack.begin(), wm.nativeStack.end(), id) != wm.nativeStack.end())
            told.push_back(id);
    wm.nativeStack = told;
}

}  // namespace

// Hot: it runs at every idle wake-up, and the linker keeps such functions together, so that a
// wake-up touches a few pages of code rather than twenty.
[[gnu::hot]] bool NativeMode()
{
    return host::installed() && host::current().nativeWindows();
}

RECTL WorkArea()
{
    Wm& wm = W();
    if (!NativeMode())
        return wm.desktop.rect;
    RECTL wa = Intersect(RectOf(host::current().workArea()), wm.desktop.rect);
    return IsEmpty(wa) ? wm.desktop.rect : wa;
}

[[gnu::hot]] void ComposeNative()
{
    Wm& wm = W();
    // An idle wait (a timer that changed nothing) costs nothing here: with the tree, the
    // active window and the pictures as last shown, the host windows are as they should be.
    if (wm.damage.empty() && wm.nativeGeneration == TreeGeneration() && wm.active == wm.nativeActive)
        return;
    host::Host& h = host::current();
    // Host windows of top-level windows that are gone.
    for (auto it = wm.native.begin(); it != wm.native.end();) {
        Window* w = Find(it->first);
        if (!w || w->parent != HWND_DESKTOP) {
            h.destroyWindow(it->second.id);
            it = wm.native.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<host::WindowId> stack;
    const std::vector<HWND> tops = wm.desktop.children;  // syncing may move windows
    for (HWND c : tops)
        if (Window* w = Find(c))
            SyncWindow(h, w, stack);
    if (stack != wm.nativeStack) {
        wm.nativeStack = stack;
        h.stackWindows(stack.data(), static_cast<int>(stack.size()));
    }
    if (wm.active != wm.nativeActive) {
        wm.nativeActive = wm.active;
        if (host::WindowId id = IdOf(wm.active))
            h.activateWindow(id);
    }
    wm.nativeGeneration = TreeGeneration();
    if (wm.damage.empty())
        return;
    for (HWND c : wm.desktop.children) {
        Window* w = Find(c);
        auto it = wm.native.find(c);
        if (w && it != wm.native.end() && it->second.shown)
            PresentWindow(h, it->second, w);
    }
    wm.damage.clear();
}

Window* NativeWindowAt(host::WindowId id, LONG x, LONG y)
{
    Window* w = Find(HwndOf(id));
    if (!w || !(w->style & WS_VISIBLE) || w->destroying)
        return nullptr;
    if (Minimized(w))
        return IconHit(w->hwnd, x, y) ? w : nullptr;
    if (!Contains(w->rect, x, y))
        return nullptr;
    POINTL p{x - w->rect.xLeft, y - w->rect.yBottom};
    return Find(WinWindowFromPoint(w->hwnd, &p, TRUE, FALSE));
}

void HandleNativeEvent(const host::InputEvent& ev)
{
    Wm& wm = W();
    if (ev.kind == host::EventKind::WindowsStacked) {
        FollowScreenStacking(host::current());
        return;
    }
    if (ev.kind == host::EventKind::WorkAreaChanged) {
        // Maximised frames fill the new work area, as a window manager's own maximised windows
        // do when a panel comes or goes; the others stay where they are.
        const std::vector<HWND> tops = wm.desktop.children;
        for (HWND c : tops) {
            Window* w = Find(c);
            if (w && w->frame && w->frame->state == FrameState::Maximized)
                SetFrameState(w, FrameState::Maximized);
        }
        return;
    }
    const HWND hwnd = HwndOf(ev.window);
    Window* w = Find(hwnd);
    if (!w)
        return;
    NativeWindow& rec = wm.native[hwnd];
    switch (ev.kind) {
    case host::EventKind::WindowPlaced: {
        // The screen's window manager moved or sized it: the window follows, and the host
        // is not told again what it told.
        if (Minimized(w))
            return;
        rec.place = host::Place{ev.x, ev.y, ev.width, ev.height};
        rec.placed = true;
        USHORT fs = SWP_MOVE;
        if (ev.width != w->width() || ev.height != w->height())
            fs |= SWP_SIZE;
        WinSetWindowPos(hwnd, 0, static_cast<SHORT>(ev.x), static_cast<SHORT>(ev.y), static_cast<SHORT>(ev.width),
                        static_cast<SHORT>(ev.height), fs);
        return;
    }
    case host::EventKind::WindowClose:
        // As Close in the system menu.
        if (w->frame)
            WinPostMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
        return;
    case host::EventKind::WindowActive:
        if (ev.down) {
            // Activation from the screen: a window behind a modal one gives way to it.
            HWND modal = ModalWindow();
            Window* target = modal && !InModalFamily(w) ? Find(modal) : w;
            if (target && !IsClass(target, WC_MENU))
                ActivateTopLevel(target);
        } else if (wm.active == hwnd) {
            // The screen's focus went from the active frame to another program's window: no
            // frame of ours is active. A window that was no longer active says nothing.
            wm.active = 0;
            CallProc(hwnd, WM_ACTIVATE, MPFROMSHORT(FALSE), 0);
        }
        wm.nativeActive = wm.active;
        return;
    case host::EventKind::WindowMinimized:
        if (w->frame && !Minimized(w)) {
            rec.state = host::WindowState::Minimized;
            WinPostMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        }
        return;
    case host::EventKind::WindowRestored:
        if (w->frame && Minimized(w)) {
            rec.state = host::WindowState::Normal;
            WinPostMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        }
        return;
    default:
        return;
    }
}

bool NativeMoveResize(Window* frame, TrackMode mode, unsigned edges)
{
    if (!NativeMode() || !frame)
        return false;
    const host::WindowId id = IdOf(frame->hwnd);
    if (!id)
        return false;
    Wm& wm = W();
    // The screen hears of the frame's activation by the same press first: a window manager
    // that is asked to activate a window ends a move it has begun.
    ComposeNative();
    if (!host::current().beginMoveResize(id, mode == TrackMode::Size ? edges : 0, wm.mouse.x, wm.mouse.y))
        return false;
    // The screen's window manager has the pointer now: the press ends there.
    wm.buttons = 0;
    return true;
}

void ResetNative()
{
    Wm& wm = W();
    if (host::installed())
        for (const auto& [hwnd, rec] : wm.native)
            host::current().destroyWindow(rec.id);
    wm.native.clear();
    wm.nativeStack.clear();
    wm.nativeActive = 0;
    wm.nativeGeneration = 0;
}

}  // namespace win
