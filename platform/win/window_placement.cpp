// Windows: position and size, z-order, visibility and enabling (WinSetWindowPos and friends,
// with the internal moves the frames and the input layer make).
#include <algorithm>
#include <cstring>

#include "platform/base/errors.h"
#include "platform/win/internal.h"
#include "platform/win/wm.h"

// ---------------------------------------------------------------------------------------------
// Position, size, z-order and visibility.
// ---------------------------------------------------------------------------------------------
namespace win {

// Keeps a window's rectangle, surface, z-order, visibility and enabled state in step with the
// damage, invalidation and messages that a change calls for. WinSetWindowPos is the main path: it
// places the window through SetRect or, for a frame changing state, SetFrameState, then orders,
// shows, hides and activates it. For a top-level window SetRect has FitSurface make the pels ready
// before the new rectangle is stored. A window procedure called on the way may destroy the window,
// so handles are kept and looked up again with Find before a window is used further.
RECTL SurfacePart(const RECTL& r)
{
    const LONG w = std::max<LONG>(r.xRight - r.xLeft, 0), h = std::max<LONG>(r.yTop - r.yBottom, 0);
    // A native window is shown whole wherever it is: the screen's window manager may move it
    // partly off the screen and back.
    if (NativeMode())
        return w > 0 && h > 0 ? RECTL{0, 0, w, h} : RECTL{0, 0, 0, 0};
    LONG dw = 640, dh = 480;
    if (host::installed()) {
        const host::Framebuffer& fb = host::current().framebuffer();
        dw = fb.desktopWidth();
        dh = fb.desktopHeight();
    }
    // The part is in the window's own coordinates. With a desktop 640 wide, a window 200 wide at
    // -50 gives 50 to 200, and at 600 it gives 0 to 40.
    RECTL part{std::clamp<LONG>(-r.xLeft, 0, w), std::clamp<LONG>(-r.yBottom, 0, h),
               std::clamp<LONG>(dw - r.xLeft, 0, w), std::clamp<LONG>(dh - r.yBottom, 0, h)};
    // A window wholly off the screen can clamp to an empty part away from zero: 200 wide at -300
    // gives 200 to 200. One form for empty lets FitSurface see no change while the window moves
    // about out of sight.
    if (IsEmpty(part))
        part = RECTL{0, 0, 0, 0};
    return part;
}

// Returns true at once when the part's origin and size already match the surface, unless force is
// set. On failure the surface's recorded origin is left alone, so the caller can keep the old
// rectangle.
bool FitSurface(Window* w, const RECTL& r, bool force)
{
    gpi::Surface& s = *w->surface;
    const RECTL part = SurfacePart(r);
    if (!force && part.xLeft == s.left && part.yBottom == s.bottom && part.xRight - part.xLeft == s.platformWidth() &&
        part.yTop - part.yBottom == s.platformHeight())
        return true;
    // The part is in unscaled units and the surface in device pels: 150 by 100 at scale 2 asks for
    // 300 by 200.
    if (!s.resize((part.xRight - part.xLeft) * s.scale, (part.yTop - part.yBottom) * s.scale, kFaceColor))
        return false;
    s.left = part.xLeft;
    s.bottom = part.yBottom;
    TreeChanged();
    return true;
}

// Returns false only when a top-level window's surface can't be had, with w->rect still the old
// one. After a true return w may be gone, because WM_SIZE or WM_MOVE ran the window's procedure;
// callers look the handle up again.
bool SetRect(Window* w, const RECTL& r)
{
    HWND h = w->hwnd;
    RECTL old = w->rect;
    bool sized = (r.xRight - r.xLeft) != w->width() || (r.yTop - r.yBottom) != w->height();
    bool moved = r.xLeft != old.xLeft || r.yBottom != old.yBottom;
    if (!sized && !moved)
        return true;
    if (IsTopLevel(w)) {
        // The surface is made for the new place first, so that a window whose memory can't be
        // had stays where it was, whole.
        const gpi::Surface before =
            gpi::Surface{w->surface->width, w->surface->height, w->surface->left, w->surface->bottom, {}};
        // A change of size forces a new surface even if the part on the screen stays the same: at
        // 600 on a desktop 640 wide, growing from 200 to 300 still shows 40.
        if (!FitSurface(w, r, sized)) {
            SetError(PMERR_INSUFFICIENT_MEMORY);
            return false;
        }
        const gpi::Surface& now = *w->surface;
        // A surface that now covers another part of the window is drawn again.
        if (!sized && (now.left != before.left || now.bottom != before.bottom || now.width != before.width ||
                       now.height != before.height)) {
            w->eraseNeeded = true;
            InvalidateTree(w);
        }
        // Damage is added here while w->rect holds the old place and again after the new one is
        // stored, so both the uncovered and the newly covered areas are composed.
        DamageWindow(w);
    }
    w->rect = r;
    TreeChanged();
    if (IsTopLevel(w)) {
        if (sized)
            InvalidateTree(w);
        DamageWindow(w);
    } else if (Window* p = Find(w->parent)) {
        // A child has no surface of its own here, so its parent is invalidated over both places: a
        // move from 10..30 to 25..45 covers 10..45.
        RECTL both = Union(old, r);
        Invalidate(p, &both, false);
        InvalidateTree(w);
    }
    // A window both moved and sized gets WM_SIZE alone, old size first and new size second.
    // WM_MOVE is for a pure move, and only if the class asked for it.
    if (sized) {
        w->eraseNeeded = true;
        CallProc(h, WM_SIZE, MPFROM2SHORT(old.xRight - old.xLeft, old.yTop - old.yBottom),
                 MPFROM2SHORT(r.xRight - r.xLeft, r.yTop - r.yBottom));
    } else if (moved && (w->classStyle & CS_MOVENOTIFY)) {
        CallProc(h, WM_MOVE, 0, 0);
    }
    return true;
}

// Works on the window's own WS_VISIBLE bit; no change means no message. The bit is set or cleared
// before WM_SHOW goes out, so the procedure already sees the new state.
void SetVisible(Window* w, bool visible)
{
    bool was = (w->style & WS_VISIBLE) != 0;
    if (was == visible)
        return;
    HWND h = w->hwnd;
    // Both DamageWindow calls run while WS_VISIBLE is set: before it is cleared when hiding, after
    // it is set when showing.
    if (!visible)
        DamageWindow(w);
    if (visible)
        w->style |= WS_VISIBLE;
    else
        w->style &= ~WS_VISIBLE;
    TreeChanged();
    if (visible) {
        InvalidateTree(w);
        DamageWindow(w);
    } else if (!IsTopLevel(w)) {
        if (Window* p = Find(w->parent))
            Invalidate(p, &w->rect, false);
    }
    CallProc(h, WM_SHOW, MPFROMSHORT(visible ? TRUE : FALSE), 0);
    // A hidden window gives up the activation, and the focus too if it or a window inside it holds
    // that. The fields are cleared directly, with no WM_ACTIVATE or WM_SETFOCUS.
    if (!visible && (w = Find(h)) != nullptr) {
        Wm& wm = W();
        if (wm.active == h)
            wm.active = 0;
        Window* f = Find(wm.focus);
        // The walk goes from the focus up through its parents and ends after the top-level window,
        // so it doesn't climb on to the desktop.
        for (Window* v = f; v; v = IsTopLevel(v) ? nullptr : Find(v->parent))
            if (v == w) {
                wm.focus = 0;
                break;
            }
    }
}

// The front of the parent's list is the top of the z-order. A window already there returns at
// once, with nothing invalidated and its owned windows not raised again.
void BringToTop(Window* w)
{
    Window* p = Find(w->parent);
    if (!p)
        return;
    auto& v = p->children;
    if (!v.empty() && v.front() == w->hwnd)
        return;
    v.erase(std::remove(v.begin(), v.end(), w->hwnd), v.end());
    v.insert(v.begin(), w->hwnd);
    TreeChanged();
    if (IsTopLevel(w)) {
        // Windows it owns stay in front of it.
        std::vector<HWND> owned;
        for (HWND c : v) {
            Window* cw = Find(c);
            if (cw && cw != w && cw->owner) {
                Window* o = Find(cw->owner);
                // The owner may be a child inside w, so it is the owner's top-level window that is
                // compared.
                if (o && TopLevelOf(o) == w)
                    owned.push_back(c);
            }
        }
        // Going backwards keeps the owned windows in their order. With A and C owned by w, the
        // list w, A, B, C becomes C, w, A, B and then A, C, w, B.
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
            v.erase(std::remove(v.begin(), v.end(), *it), v.end());
            v.insert(v.begin(), *it);
        }
        // On the one desktop what the raised windows cover now shows; native windows are
        // stacked by the screen, and their pels stay as they are.
        if (!NativeMode()) {
            DamageWindow(w);
            for (HWND o : owned)
                DamageWindow(Find(o));
        }
    } else {
        InvalidateTree(w);
    }
}

}  // namespace win

using namespace win;

// Applies the flags in a fixed order: place or frame state, z-order, show, hide, activate,
// deactivate. If a message sent by one step destroys the window, the rest is dropped and the
// result is still TRUE.
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT fs)
{
    if (base::ShouldFail("WinSetWindowPos"))
        return FALSE;
    Window* w = Get(hwnd);
    if (!w || w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT) {
        if (w)
            SetError(PMERR_INVALID_HWND);
        return FALSE;
    }
    RECTL r = w->rect;
    if (fs & SWP_MOVE)
        r = Offset(r, x - r.xLeft, y - r.yBottom);
    if (fs & SWP_SIZE) {
        r.xRight = r.xLeft + std::max<LONG>(cx, 0);
        r.yTop = r.yBottom + std::max<LONG>(cy, 0);
    }
    FrameData* fd = w->frame.get();
    if (fd && (fs & (SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE))) {
        // Moving or sizing together with a state change sets the normal position.
        if (fs & (SWP_MOVE | SWP_SIZE)) {
            // A frame away from normal starts from its stored normal rectangle, not the one it
            // shows now. Stored at 10..110 and moved to x = 40, it gets 40..140 to go back to.
            RECTL base = fd->state == FrameState::Normal ? w->rect : (fd->restoreValid ? fd->restoreRect : w->rect);
            if (fs & SWP_MOVE)
                base = Offset(base, x - base.xLeft, y - base.yBottom);
            if (fs & SWP_SIZE) {
                base.xRight = base.xLeft + std::max<LONG>(cx, 0);
                base.yTop = base.yBottom + std::max<LONG>(cy, 0);
            }
            fd->restoreRect = base;
            fd->restoreValid = true;
        }
        // When several state flags are given, minimise wins over maximise, and maximise over
        // restore.
        FrameState target = (fs & SWP_MINIMIZE)   ? FrameState::Minimized
                            : (fs & SWP_MAXIMIZE) ? FrameState::Maximized
                                                  : FrameState::Normal;
        SetFrameState(w, target);
        if ((w = Find(hwnd)) == nullptr)
            return TRUE;
    } else if (fs & (SWP_MOVE | SWP_SIZE)) {
        // Only a request with SWP_SIZE is put off this way; a move alone goes to SetRect and
        // shifts the window as it stands.
        if (fd && fd->state != FrameState::Normal && (fs & SWP_SIZE)) {
            // A minimised or maximised frame keeps its place; the size is its normal one.
            RECTL base = fd->restoreValid ? fd->restoreRect : w->rect;
            base.xRight = base.xLeft + std::max<LONG>(cx, 0);
            base.yTop = base.yBottom + std::max<LONG>(cy, 0);
            if (fs & SWP_MOVE)
                base = Offset(base, x - base.xLeft, y - base.yBottom);
            fd->restoreRect = base;
            fd->restoreValid = true;
        } else {
            // A failed resize ends the call before the z-order, visibility or activation is
            // touched.
            if (!SetRect(w, r))
                return FALSE;
            if ((w = Find(hwnd)) == nullptr)
                return TRUE;
        }
    }
    if (fs & SWP_ZORDER) {
        Window* p = Find(w->parent);
        if (p) {
            auto& v = p->children;
            v.erase(std::remove(v.begin(), v.end(), hwnd), v.end());
            TreeChanged();
            if (hwndInsertBehind == HWND_BOTTOM) {
                v.push_back(hwnd);
            } else {
                // The window was taken out first, so C placed behind A turns A, B, C into A, C, B.
                // A sibling that isn't found, or the window itself, puts it on top.
                auto it = std::find(v.begin(), v.end(), hwndInsertBehind);
                v.insert(it == v.end() || hwndInsertBehind == HWND_TOP ? v.begin() : it + 1, hwnd);
            }
            if (!IsTopLevel(w))
                InvalidateTree(w);
            else if (!NativeMode())
                DamageWindow(w);
        }
    }
    if (fs & SWP_SHOW)
        SetVisible(w, true);
    if ((w = Find(hwnd)) == nullptr)
        return TRUE;
    // Hiding comes after showing, so with both flags the window ends hidden and SWP_ACTIVATE then
    // has no effect.
    if (fs & SWP_HIDE)
        SetVisible(w, false);
    if ((w = Find(hwnd)) == nullptr)
        return TRUE;
    if ((fs & SWP_ACTIVATE) && IsVisible(w))
        ActivateTopLevel(w);
    if ((w = Find(hwnd)) == nullptr)
        return TRUE;
    if ((fs & SWP_DEACTIVATE) && W().active == TopLevelOf(w)->hwnd) {
        Wm& wm = W();
        // The frontmost other visible frame takes over; if there is none, the window stays active.
        // The loop must end after ActivateTopLevel, which may reorder the very list being walked.
        for (HWND c : wm.desktop.children) {
            Window* cw = Find(c);
            if (cw && cw != TopLevelOf(w) && cw->frame && IsVisible(cw)) {
                ActivateTopLevel(cw);
                break;
            }
        }
    }
    return TRUE;
}

// The flags report state only: minimised, maximised or hidden, and 0 for a visible window in its
// normal state. SWP_HIDE comes from the window's own style bit, whatever its parents show.
BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp)
{
    Window* w = Get(hwnd);
    if (!w || !pswp)
        return FALSE;
    std::memset(pswp, 0, sizeof *pswp);
    pswp->hwnd = hwnd;
    pswp->x = static_cast<SHORT>(w->rect.xLeft);
    pswp->y = static_cast<SHORT>(w->rect.yBottom);
    pswp->cx = static_cast<SHORT>(w->width());
    pswp->cy = static_cast<SHORT>(w->height());
    if (w->frame) {
        if (w->frame->state == FrameState::Minimized)
            pswp->fs |= SWP_MINIMIZE;
        if (w->frame->state == FrameState::Maximized)
            pswp->fs |= SWP_MAXIMIZE;
    }
    if (!(w->style & WS_VISIBLE))
        pswp->fs |= SWP_HIDE;
    return TRUE;
}

BOOL WinShowWindow(HWND hwnd, BOOL fShow)
{
    Window* w = Get(hwnd);
    if (!w || w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT)
        return FALSE;
    SetVisible(w, fShow != FALSE);
    return TRUE;
}

BOOL WinIsWindowVisible(HWND hwnd)
{
    Window* w = Get(hwnd);
    return w && IsVisible(w);
}

// Asking for the state the window already has returns TRUE without a repaint or WM_ENABLE.
// Otherwise the style changes first, so the procedure sees the new state during WM_ENABLE.
BOOL WinEnableWindow(HWND hwnd, BOOL fEnable)
{
    Window* w = Get(hwnd);
    if (!w || w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT)
        return FALSE;
    bool enabled = !(w->style & WS_DISABLED);
    if (enabled == (fEnable != FALSE))
        return TRUE;
    if (fEnable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    TreeChanged();
    Invalidate(w, nullptr, true);
    CallProc(hwnd, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), 0);
    return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd)
{
    Window* w = Get(hwnd);
    return w && IsEnabled(w);
}
