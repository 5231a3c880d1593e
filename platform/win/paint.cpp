// Painting: window devices and device contexts, invalid areas (a bounding rectangle per
// window), WinBeginPaint/WinEndPaint, cached presentation spaces and WinFillRect.
#include <algorithm>
#include <functional>
#include <set>

#include "platform/win/internal.h"
#include "platform/win/wm.h"

namespace win {
namespace {

// Holds the handles OpenPS gave out that have not been ended yet. WinEndPaint uses it to tell them
// from a space the caller brought itself, which it does not release.
std::set<HPS>& CachedSpaces()
{
    static std::set<HPS> s;
    return s;
}

void EnsureDevice(Window* w)
{
    if (!w->device)
        w->device = std::make_shared<WindowDevice>(w->hwnd);
}

}  // namespace

// Surface, origin and clip, and where damage goes on the desktop, from one walk up the tree.
void WindowDevice::refresh()
{
    // The walk is repeated only when the tree generation has moved, so a change of rectangle,
    // parent or visibility has to move it, or drawing goes on with the old origin and clip.
    if (generation_ == TreeGeneration())
        return;
    generation_ = TreeGeneration();
    // Reset before the lookup, so that a window no longer found leaves no surface, an empty clip
    // and no damage instead of the last walk's values.
    placement_ = Placement{nullptr, POINTL{0, 0}, RECTL{0, 0, 0, 0}};
    damageShown_ = false;
    Window* w = Find(hwnd_);
    if (!w)
        return;
    RECTL c{0, 0, w->width(), w->height()};
    LONG dx = 0, dy = 0;
    Window* top = w;
    while (top && !IsTopLevel(top)) {
        dx += top->rect.xLeft;
        dy += top->rect.yBottom;
        Window* p = Find(top->parent);
        // (dx, dy) is now the window's origin in p, so p's area in the window's own coordinates
        // starts at (-dx, -dy). A window at (10, 20) in a 100 by 80 parent is cut to {-10, -20,
        // 90, 60}.
        if (p)
            c = Intersect(c, RECTL{-dx, -dy, p->width() - dx, p->height() - dy});
        top = p;
    }
    placement_.origin = POINTL{dx, dy};
    if (top && top->surface) {
        placement_.origin.x -= top->surface->left;
        placement_.origin.y -= top->surface->bottom;
    }
    const bool visible = IsVisible(w);
    if (!w->destroying && top)
        placement_.surface = top->surface.get();
    if (visible)
        placement_.clip = c;
    // Damage is told to the compositor only for a shown window of a top-level window on the
    // desktop, cut to that top-level window's rectangle.
    if (visible && top && top->parent == HWND_DESKTOP) {
        const RECTL d = DesktopRect(w);
        damageShown_ = true;
        damageOffset_ = POINTL{d.xLeft, d.yBottom};
        damageLimit_ = DesktopRect(top);
    }
}

gpi::Device::Placement WindowDevice::placement()
{
    refresh();
    return placement_;
}

void WindowDevice::damaged(const RECTL& r)
{
    refresh();
    if (!damageShown_)
        return;
    const RECTL& lim = damageLimit_;
    // r is in window coordinates. With an offset of (100, 200) and a limit that ends at x = 120,
    // {0, 0, 50, 20} becomes {100, 200, 120, 220}.
    const RECTL a{std::max(r.xLeft + damageOffset_.x, lim.xLeft), std::max(r.yBottom + damageOffset_.y, lim.yBottom),
                  std::min(r.xRight + damageOffset_.x, lim.xRight), std::min(r.yTop + damageOffset_.y, lim.yTop)};
    if (a.xLeft >= a.xRight || a.yBottom >= a.yTop)
        return;
    // Inside the last rectangle of the list (as a paint's drawings are, after its first fill)
    // the list stays as it is: AddDamage would find the same, after more work.
    const std::vector<RECTL>& list = W().damage;
    if (!list.empty()) {
        const RECTL& b = list.back();
        if (b.xLeft <= a.xLeft && b.xRight >= a.xRight && b.yBottom <= a.yBottom && b.yTop >= a.yTop)
            return;
    }
    AddDamage(a);
}

// The paint device context is made on first use and kept until DestroyDCs; only the presentation
// space is new each time. If that fails, 0 is returned and nothing is recorded.
HPS OpenPS(Window* w, const RECTL& clip)
{
    EnsureDevice(w);
    if (!w->paintDC)
        w->paintDC = gpi::CreateDeviceContext(w->device);
    HPS hps = gpi::CreateCachedPS(w->paintDC, clip);
    if (hps)
        CachedSpaces().insert(hps);
    return hps;
}

void DestroyDCs(Window* w)
{
    if (w->windowDC)
        gpi::DestroyDeviceContext(w->windowDC);
    if (w->paintDC)
        gpi::DestroyDeviceContext(w->paintDC);
    w->windowDC = w->paintDC = 0;
}

void Invalidate(Window* w, const RECTL* r, bool children)
{
    if (!w || w->hwnd == HWND_OBJECT)
        return;
    if (w->hwnd == HWND_DESKTOP) {
        // For the desktop the area goes straight to the damage list. Its children are then
        // invalidated whole, whatever r covers.
        AddDamage(r ? *r : w->rect);
        if (children)
            for (HWND c : w->children)
                if (Window* cw = Find(c))
                    Invalidate(cw, nullptr, true);
        return;
    }
    RECTL full{0, 0, w->width(), w->height()};
    RECTL a = r ? Intersect(*r, full) : full;
    if (IsEmpty(a))
        return;
    // One rectangle stands for all areas: {0, 0, 10, 10} followed by {90, 90, 100, 100} leaves {0,
    // 0, 100, 100} invalid, the space between included.
    w->invalidRect = w->invalid ? Union(w->invalidRect, a) : a;
    w->invalid = true;
    // NextMessage searches for windows to paint only while this is set, and clears it when an
    // unfiltered search finds none.
    W().paintScan = true;
    if (children)
        for (HWND c : w->children) {
            Window* cw = Find(c);
            if (!cw)
                continue;
            RECTL part = Intersect(a, cw->rect);
            if (IsEmpty(part))
                continue;
            // With a = {0, 0, 40, 100}, a child at {20, 30, 60, 70} has the part {20, 30, 40, 70},
            // which is {0, 0, 20, 40} in its own coordinates.
            RECTL local = Offset(part, -cw->rect.xLeft, -cw->rect.yBottom);
            Invalidate(cw, &local, true);
        }
}

void InvalidateTree(Window* w)
{
    Invalidate(w, nullptr, true);
}

void Validate(Window* w)
{
    w->invalid = false;
    w->invalidRect = RECTL{0, 0, 0, 0};
}

}  // namespace win

using namespace win;

HDC WinOpenWindowDC(HWND hwnd)
{
    Window* w = Get(hwnd);
    if (!w || w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT)
        return 0;
    if (!w->windowDC) {
        EnsureDevice(w);
        w->windowDC = gpi::CreateDeviceContext(w->device);
    }
    return w->windowDC;
}

HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint)
{
    Window* w = Get(hwnd);
    if (!w || w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT)
        return 0;
    // WinDispatchMsg clears this flag before it calls the procedure, and validates the window
    // itself if the flag is still false afterwards.
    w->beginPaintCalled = true;
    RECTL upd = w->invalid ? w->invalidRect : RECTL{0, 0, 0, 0};
    // Children painted over by this paint draw themselves again afterwards.
    for (HWND c : w->children) {
        Window* cw = Find(c);
        if (!cw || !(cw->style & WS_VISIBLE))
            continue;
        RECTL part = Intersect(upd, cw->rect);
        if (IsEmpty(part))
            continue;
        RECTL local = Offset(part, -cw->rect.xLeft, -cw->rect.yBottom);
        Invalidate(cw, &local, true);
    }
    // Validated before any drawing, so that an area invalidated during the paint stays for the
    // next WM_PAINT. upd is a copy and keeps the old area.
    Validate(w);
    if (prclPaint)
        *prclPaint = upd;
    if (hps)
        return hps;  // the caller's own space draws as it is
    return OpenPS(w, upd);
}

BOOL WinEndPaint(HPS hps)
{
    auto& s = CachedSpaces();
    auto it = s.find(hps);
    // A handle not in the set is left alone: it is the caller's own space or one already ended.
    // Any nonzero handle still gives TRUE.
    if (it == s.end())
        return hps != 0;
    s.erase(it);
    gpi::ReleaseCachedPS(hps);
    return TRUE;
}

HPS WinGetPS(HWND hwnd)
{
    Window* w = Get(hwnd);
    if (!w || w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT)
        return 0;
    return OpenPS(w, RECTL{0, 0, w->width(), w->height()});
}

BOOL WinReleasePS(HPS hps)
{
    return WinEndPaint(hps);
}

BOOL WinInvalidateRegion(HWND hwnd, HRGN, BOOL fIncludeChildren)
{
    // Regions are not kept: the whole window is invalidated.
    Window* w = Get(hwnd ? hwnd : HWND_DESKTOP);
    if (!w)
        return FALSE;
    Invalidate(w, nullptr, fIncludeChildren != FALSE);
    return TRUE;
}

BOOL WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren)
{
    Window* w = Get(hwnd ? hwnd : HWND_DESKTOP);
    if (!w)
        return FALSE;
    Invalidate(w, prcl, fIncludeChildren != FALSE);
    return TRUE;
}

BOOL WinValidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren)
{
    Window* w = Get(hwnd);
    if (!w || w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT)
        return FALSE;
    // With one bounding rectangle per window, validating a part that covers the invalid area
    // validates it; a smaller part leaves it as it is.
    std::function<void(Window*, const RECTL*)> go = [&](Window* v, const RECTL* r) {
        if (!r) {
            Validate(v);
        } else if (v->invalid) {
            // With {10, 10, 50, 50} invalid, {0, 0, 60, 60} intersects to the same rectangle and
            // validates it; {0, 0, 30, 30} gives {10, 10, 30, 30}, so the whole area stays
            // invalid.
            RECTL in = Intersect(*r, v->invalidRect);
            if (in.xLeft == v->invalidRect.xLeft && in.yBottom == v->invalidRect.yBottom &&
                in.xRight == v->invalidRect.xRight && in.yTop == v->invalidRect.yTop)
                Validate(v);
        }
        if (!fIncludeChildren)
            return;
        for (HWND c : v->children)
            if (Window* cw = Find(c)) {
                if (!r) {
                    go(cw, nullptr);
                } else {
                    RECTL local = Offset(*r, -cw->rect.xLeft, -cw->rect.yBottom);
                    go(cw, &local);
                }
            }
    };
    go(w, prcl);
    return TRUE;
}

BOOL WinUpdateWindow(HWND hwnd)
{
    Window* w = Get(hwnd);
    if (!w)
        return FALSE;
    // Paints the window and its children now, parents first.
    std::vector<HWND> order;
    std::function<void(Window*)> collect = [&](Window* v) {
        // A hidden window takes its whole subtree out. The desktop passes whatever its style, only
        // so that its children are reached.
        if (!(v->style & WS_VISIBLE) && v->hwnd != HWND_DESKTOP)
            return;
        // Handles are kept, not pointers, because a paint procedure may destroy windows further
        // down the list.
        order.push_back(v->hwnd);
        for (HWND c : v->children)
            if (Window* cw = Find(c))
                collect(cw);
    };
    collect(w);
    for (HWND h : order) {
        Window* v = Find(h);
        // The area is tested now, not while collecting: a parent's WinBeginPaint may just have
        // invalidated a child, which then paints in this same pass.
        if (!v || !v->invalid || h == HWND_DESKTOP)
            continue;
        QMSG q{};
        q.hwnd = h;
        q.msg = WM_PAINT;
        WinDispatchMsg(0, &q);
    }
    return TRUE;
}

BOOL WinFillRect(HPS hps, PRECTL prcl, LONG lColor)
{
    if (!prcl)
        return FALSE;
    return gpi::FillRect(hps, *prcl, lColor) ? TRUE : FALSE;
}
