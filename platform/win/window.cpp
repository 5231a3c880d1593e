// Windows: classes, the window tree with its handles, creation and destruction, window words
// and texts, z-order, visibility, enabling, focus and activation, and the window queries.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/base/errors.h"
#include "platform/win/internal.h"
#include "platform/win/wm.h"

namespace win {

Wm& W() {
    static Wm wm;
    return wm;
}

void SetError(USHORT code) { base::SetLastError(MAKEULONG(code, SEVERITY_ERROR)); }

std::string ClassKey(PCSZ cls) {
    uintptr_t v = reinterpret_cast<uintptr_t>(cls);
    if ((v >> 16) == 0xFFFF) {
        char atom[8];
        std::snprintf(atom, sizeof atom, "#%u", static_cast<unsigned>(v & 0xFFFF));
        return atom;
    }
    return cls ? std::string(cls) : std::string();
}

bool IsClass(const Window* w, PCSZ cls) { return w && w->classKey == ClassKey(cls); }

bool IsDesktop(HWND hwnd) { return hwnd == HWND_DESKTOP; }

Window* Find(HWND hwnd) {
    Wm& wm = W();
    if (hwnd == HWND_DESKTOP) return &wm.desktop;
    if (hwnd == HWND_OBJECT) return &wm.object;
    return wm.windows.get(hwnd);
}

Window* Get(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) SetError(PMERR_INVALID_HWND);
    return w;
}

bool IsTopLevel(const Window* w) { return w && (w->parent == HWND_DESKTOP || w->parent == HWND_OBJECT); }

Window* TopLevelOf(Window* w) {
    while (w && !IsTopLevel(w)) w = Find(w->parent);
    return w;
}

bool IsVisible(const Window* w) {
    while (w) {
        if (w->hwnd == HWND_DESKTOP) return true;
        if (w->hwnd == HWND_OBJECT) return false;
        if (!(w->style & WS_VISIBLE)) return false;
        w = Find(w->parent);
    }
    return false;
}

bool IsEnabled(const Window* w) {
    while (w && w->hwnd != HWND_DESKTOP && w->hwnd != HWND_OBJECT) {
        if (w->style & WS_DISABLED) return false;
        w = Find(w->parent);
    }
    return w != nullptr;
}

bool IsFrame(const Window* w) { return w && w->frame != nullptr; }

Window* ClientOf(Window* frame) {
    if (!frame) return nullptr;
    for (HWND c : frame->children) {
        Window* cw = Find(c);
        if (cw && cw->id == FID_CLIENT) return cw;
    }
    return nullptr;
}

void SetMessageObserver(std::function<void(HWND, USHORT, MPARAM, MPARAM)> observer) {
    W().observer = std::move(observer);
}

MRESULT CallProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2) {
    Window* w = Find(hwnd);
    if (!w || w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT || !w->proc) return 0;
    Wm& wm = W();
    if (wm.observer) wm.observer(hwnd, msg, mp1, mp2);
    PFNWP proc = w->proc;
    ++wm.dispatchDepth;
    MRESULT r = proc(hwnd, msg, mp1, mp2);
    --wm.dispatchDepth;
    return r;
}

// ---------------------------------------------------------------------------------------------
// Geometry.
// ---------------------------------------------------------------------------------------------
RECTL Intersect(const RECTL& a, const RECTL& b) {
    RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
            std::min(a.yTop, b.yTop)};
    if (r.xLeft >= r.xRight || r.yBottom >= r.yTop) return RECTL{0, 0, 0, 0};
    return r;
}

bool IsEmpty(const RECTL& r) { return r.xLeft >= r.xRight || r.yBottom >= r.yTop; }

RECTL Union(const RECTL& a, const RECTL& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return RECTL{std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom), std::max(a.xRight, b.xRight),
                 std::max(a.yTop, b.yTop)};
}

RECTL Offset(const RECTL& r, LONG dx, LONG dy) { return RECTL{r.xLeft + dx, r.yBottom + dy, r.xRight + dx, r.yTop + dy}; }

bool Contains(const RECTL& r, LONG x, LONG y) { return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop; }

POINTL OriginInTopLevel(const Window* w) {
    POINTL p{0, 0};
    while (w && !IsTopLevel(w)) {
        p.x += w->rect.xLeft;
        p.y += w->rect.yBottom;
        w = Find(w->parent);
    }
    return p;
}

RECTL DesktopRect(const Window* w) {
    LONG x = 0, y = 0;
    const Window* v = w;
    while (v && v->hwnd != HWND_DESKTOP && v->hwnd != HWND_OBJECT) {
        x += v->rect.xLeft;
        y += v->rect.yBottom;
        v = Find(v->parent);
    }
    return RECTL{x, y, x + w->width(), y + w->height()};
}

// ---------------------------------------------------------------------------------------------
// Classes.
// ---------------------------------------------------------------------------------------------
}  // namespace win

using namespace win;

BOOL WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, USHORT cbWindowData) {
    if (base::ShouldFail("WinRegisterClass")) return FALSE;
    if (!pszClassName || !pfnWndProc) {
        SetError(PMERR_INVALID_STRING_PARM);
        return FALSE;
    }
    std::string key = ClassKey(pszClassName);
    if (key.empty()) {
        SetError(PMERR_INVALID_STRING_PARM);
        return FALSE;
    }
    // Registering a name again replaces the class for windows made from then on.
    WindowClass c;
    c.name = key;
    c.proc = pfnWndProc;
    c.style = flStyle;
    c.cbWindowData = cbWindowData;
    W().classes[key] = c;
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction.
// ---------------------------------------------------------------------------------------------
namespace {

void InsertChild(Window* parent, HWND child, HWND behind) {
    auto& v = parent->children;
    if (behind == HWND_BOTTOM) {
        v.push_back(child);
        return;
    }
    if (behind != HWND_TOP && behind != 0) {
        auto it = std::find(v.begin(), v.end(), behind);
        if (it != v.end()) {
            v.insert(it + 1, child);
            return;
        }
    }
    v.insert(v.begin(), child);
}

void RemoveChild(Window* parent, HWND child) {
    auto& v = parent->children;
    v.erase(std::remove(v.begin(), v.end(), child), v.end());
}

void DestroyTree(Window* w);

void Forget(HWND h) {
    Wm& wm = W();
    wm.timers.erase(std::remove_if(wm.timers.begin(), wm.timers.end(), [h](const Timer& t) { return t.hwnd == h; }),
                    wm.timers.end());
    auto purge = [h](std::deque<QMSG>& q) {
        q.erase(std::remove_if(q.begin(), q.end(), [h](const QMSG& m) { return m.hwnd == h; }), q.end());
    };
    purge(wm.posted);
    purge(wm.input);
    if (wm.focus == h) wm.focus = 0;
    if (wm.capture == h) wm.capture = 0;
    if (wm.active == h) wm.active = 0;
    if (wm.tracker.active() && wm.tracker.frame == h) wm.tracker = Tracker{};
}

void DestroyTree(Window* w) {
    Wm& wm = W();
    HWND h = w->hwnd;
    // Everything the window shows on the desktop goes with it: a top-level window's rectangle,
    // and a minimised frame's title under its icon (drawn outside the rectangle). Owned
    // windows destroyed with it damage their own.
    if (IsTopLevel(w)) DamageWindow(w);
    w->destroying = true;
    if (wm.focus == h) wm.focus = 0;
    CallProc(h, WM_DESTROY, 0, 0);
    // Children after their parent, front to back; then the windows it owns.
    if ((w = Find(h)) == nullptr) return;
    std::vector<HWND> kids = w->children;
    for (HWND c : kids)
        if (Window* cw = Find(c); cw && !cw->destroying) DestroyTree(cw);
    std::vector<HWND> owned;
    wm.windows.forEach([&](uint32_t oh, const Window& ow) {
        if (ow.owner == h && !ow.destroying) owned.push_back(oh);
    });
    for (HWND o : owned)
        if (Window* ow = Find(o); ow && !ow->destroying) DestroyTree(ow);
    if ((w = Find(h)) == nullptr) return;
    DestroyDCs(w);
    Forget(h);
    if (Window* p = Find(w->parent)) RemoveChild(p, h);
    auto obj = wm.windows.remove(h);
    if (obj) wm.graveyard.push_back(std::move(obj));
}

}  // namespace

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, SHORT x, SHORT y, SHORT cx,
                     SHORT cy, HWND hwndOwner, HWND hwndInsertBehind, USHORT id, PVOID pCtlData, PVOID pPresParams) {
    Wm& wm = W();
    Window* parent = Get(hwndParent);
    if (!parent) return 0;
    if (hwndOwner && !Find(hwndOwner)) {
        SetError(PMERR_INVALID_HWND);
        return 0;
    }
    auto it = wm.classes.find(ClassKey(pszClass));
    if (it == wm.classes.end()) {
        SetError(PMERR_CLASS_NOT_FOUND);
        return 0;
    }
    const WindowClass& cls = it->second;
    auto obj = std::make_unique<Window>();
    Window* w = obj.get();
    w->classKey = cls.name;
    w->proc = cls.proc;
    w->classStyle = cls.style;
    w->style = flStyle;
    w->id = id;
    w->parent = parent->hwnd;
    w->owner = hwndOwner == HWND_DESKTOP ? 0 : hwndOwner;
    w->rect = RECTL{x, y, x + std::max<LONG>(cx, 0), y + std::max<LONG>(cy, 0)};
    if (pszName) w->text = pszName;
    w->words.assign(cls.cbWindowData, 0);
    if (w->classKey == ClassKey(WC_FRAME)) w->frame = std::make_unique<FrameData>();
    HWND h = wm.windows.add(std::move(obj));
    if (!h) {
        SetError(PMERR_INSUFFICIENT_MEMORY);
        return 0;
    }
    w->hwnd = h;
    if (IsTopLevel(w)) {
        w->surface = std::make_unique<gpi::Surface>();
        w->surface->resize(std::max<LONG>(w->width(), 0), std::max<LONG>(w->height(), 0), kFaceColor);
    }
    InsertChild(parent, h, hwndInsertBehind);

    CREATESTRUCT cs{};
    cs.pPresParams = pPresParams;
    cs.pCtlData = pCtlData;
    cs.id = id;
    cs.hwndInsertBehind = hwndInsertBehind;
    cs.hwndOwner = hwndOwner;
    cs.cx = cx;
    cs.cy = cy;
    cs.x = x;
    cs.y = y;
    cs.flStyle = flStyle;
    cs.pszText = pszName;
    cs.pszClass = pszClass;
    cs.hwndParent = hwndParent;
    MRESULT r = CallProc(h, WM_CREATE, pCtlData, &cs);
    if ((w = Find(h)) == nullptr) return 0;
    if (r) {  // the procedure refused the creation
        WinDestroyWindow(h);
        SetError(PMERR_PARAMETER_OUT_OF_RANGE);
        return 0;
    }
    if (w->width() > 0 || w->height() > 0) {
        CallProc(h, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(w->width(), w->height()));
        if ((w = Find(h)) == nullptr) return 0;
    }
    InvalidateTree(w);
    DamageWindow(w);
    return h;
}

BOOL WinDestroyWindow(HWND hwnd) {
    Wm& wm = W();
    Window* w = Get(hwnd);
    if (!w || w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT) {
        if (w) SetError(PMERR_INVALID_HWND);
        return FALSE;
    }
    if (w->destroying) return TRUE;
    bool wasActive = wm.active == hwnd;
    bool top = IsTopLevel(w);
    HWND parent = w->parent;
    RECTL inParent = w->rect;
    DestroyTree(w);  // damages the desktop under a top-level window
    if (!top)
        if (Window* p = Find(parent)) Invalidate(p, &inParent, false);
    if (wasActive && !Find(wm.active)) {
        // The next visible frame down the z-order becomes active.
        wm.active = 0;
        for (HWND c : wm.desktop.children) {
            Window* cw = Find(c);
            if (cw && IsVisible(cw) && IsEnabled(cw) && !cw->destroying && cw->frame) {
                ActivateTopLevel(cw);
                break;
            }
        }
    }
    return TRUE;
}

BOOL WinIsWindow(HAB, HWND hwnd) {
    Window* w = W().windows.get(hwnd);
    return w && !w->destroying;
}

// ---------------------------------------------------------------------------------------------
// Position, size, z-order and visibility.
// ---------------------------------------------------------------------------------------------
namespace win {

void SetRect(Window* w, const RECTL& r) {
    HWND h = w->hwnd;
    RECTL old = w->rect;
    bool sized = (r.xRight - r.xLeft) != w->width() || (r.yTop - r.yBottom) != w->height();
    bool moved = r.xLeft != old.xLeft || r.yBottom != old.yBottom;
    if (!sized && !moved) return;
    if (IsTopLevel(w)) DamageWindow(w);
    w->rect = r;
    if (IsTopLevel(w)) {
        if (sized) {
            w->surface->resize(std::max<LONG>(w->width(), 0), std::max<LONG>(w->height(), 0), kFaceColor);
            InvalidateTree(w);
        }
        DamageWindow(w);
    } else if (Window* p = Find(w->parent)) {
        RECTL both = Union(old, r);
        Invalidate(p, &both, false);
        InvalidateTree(w);
    }
    if (sized) {
        w->eraseNeeded = true;
        CallProc(h, WM_SIZE, MPFROM2SHORT(old.xRight - old.xLeft, old.yTop - old.yBottom),
                 MPFROM2SHORT(r.xRight - r.xLeft, r.yTop - r.yBottom));
    } else if (moved && (w->classStyle & CS_MOVENOTIFY)) {
        CallProc(h, WM_MOVE, 0, 0);
    }
}

void SetVisible(Window* w, bool visible) {
    bool was = (w->style & WS_VISIBLE) != 0;
    if (was == visible) return;
    HWND h = w->hwnd;
    if (!visible) DamageWindow(w);
    if (visible)
        w->style |= WS_VISIBLE;
    else
        w->style &= ~WS_VISIBLE;
    if (visible) {
        InvalidateTree(w);
        DamageWindow(w);
    } else if (!IsTopLevel(w)) {
        if (Window* p = Find(w->parent)) Invalidate(p, &w->rect, false);
    }
    CallProc(h, WM_SHOW, MPFROMSHORT(visible ? TRUE : FALSE), 0);
    if (!visible && (w = Find(h)) != nullptr) {
        Wm& wm = W();
        if (wm.active == h) wm.active = 0;
        Window* f = Find(wm.focus);
        for (Window* v = f; v; v = IsTopLevel(v) ? nullptr : Find(v->parent))
            if (v == w) {
                wm.focus = 0;
                break;
            }
    }
}

void BringToTop(Window* w) {
    Window* p = Find(w->parent);
    if (!p) return;
    auto& v = p->children;
    if (!v.empty() && v.front() == w->hwnd) return;
    v.erase(std::remove(v.begin(), v.end(), w->hwnd), v.end());
    v.insert(v.begin(), w->hwnd);
    if (IsTopLevel(w)) {
        // Windows it owns stay in front of it.
        std::vector<HWND> owned;
        for (HWND c : v) {
            Window* cw = Find(c);
            if (cw && cw != w && cw->owner) {
                Window* o = Find(cw->owner);
                if (o && TopLevelOf(o) == w) owned.push_back(c);
            }
        }
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
            v.erase(std::remove(v.begin(), v.end(), *it), v.end());
            v.insert(v.begin(), *it);
        }
        DamageWindow(w);
        for (HWND o : owned) DamageWindow(Find(o));
    } else {
        InvalidateTree(w);
    }
}

// Focus: WM_SETFOCUS to the window losing it (mp2 FALSE) and to the one getting it (TRUE).
void SetFocusWindow(HWND hwnd) {
    Wm& wm = W();
    if (wm.focus == hwnd) return;
    HWND old = wm.focus;
    wm.focus = hwnd;
    if (old && Find(old)) CallProc(old, WM_SETFOCUS, MPFROMHWND(hwnd), MPFROMSHORT(FALSE));
    if (hwnd && wm.focus == hwnd && Find(hwnd)) CallProc(hwnd, WM_SETFOCUS, MPFROMHWND(old), MPFROMSHORT(TRUE));
    // The frame remembers the child that had the focus, to give it back on activation; a
    // menu holds the focus only while menu mode lasts and is not remembered.
    if (Window* f = Find(wm.focus); f && !IsClass(f, WC_MENU)) {
        Window* top = TopLevelOf(f);
        if (top && top->frame && f != top) top->frame->lastFocus = f->hwnd;
    }
}

void ActivateTopLevel(Window* w) {
    Wm& wm = W();
    if (!w || w->hwnd == HWND_DESKTOP) return;
    w = TopLevelOf(w);
    if (!w) return;
    HWND h = w->hwnd;
    BringToTop(w);
    if (wm.active == h) return;
    HWND old = wm.active;
    wm.active = h;
    if (old && Find(old)) CallProc(old, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(h));
    if (wm.active != h || !Find(h)) return;
    CallProc(h, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(old));
    // The focus moves into the newly active window unless it is already there.
    Window* f = Find(wm.focus);
    if ((w = Find(h)) != nullptr && (!f || TopLevelOf(f) != w)) {
        HWND target = h;
        if (w->frame) {
            if (Window* last = Find(w->frame->lastFocus); last && TopLevelOf(last) == w && IsVisible(last))
                target = last->hwnd;
            else if (Window* c = ClientOf(w); c && (c->style & WS_VISIBLE))
                target = c->hwnd;
        }
        SetFocusWindow(target);
    }
}

}  // namespace win

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT fs) {
    if (base::ShouldFail("WinSetWindowPos")) return FALSE;
    Window* w = Get(hwnd);
    if (!w || w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT) {
        if (w) SetError(PMERR_INVALID_HWND);
        return FALSE;
    }
    RECTL r = w->rect;
    if (fs & SWP_MOVE) r = Offset(r, x - r.xLeft, y - r.yBottom);
    if (fs & SWP_SIZE) {
        r.xRight = r.xLeft + std::max<LONG>(cx, 0);
        r.yTop = r.yBottom + std::max<LONG>(cy, 0);
    }
    FrameData* fd = w->frame.get();
    if (fd && (fs & (SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE))) {
        // Moving or sizing together with a state change sets the normal position.
        if (fs & (SWP_MOVE | SWP_SIZE)) {
            RECTL base = fd->state == FrameState::Normal ? w->rect : (fd->restoreValid ? fd->restoreRect : w->rect);
            if (fs & SWP_MOVE) base = Offset(base, x - base.xLeft, y - base.yBottom);
            if (fs & SWP_SIZE) {
                base.xRight = base.xLeft + std::max<LONG>(cx, 0);
                base.yTop = base.yBottom + std::max<LONG>(cy, 0);
            }
            fd->restoreRect = base;
            fd->restoreValid = true;
        }
        FrameState target = (fs & SWP_MINIMIZE)   ? FrameState::Minimized
                            : (fs & SWP_MAXIMIZE) ? FrameState::Maximized
                                                  : FrameState::Normal;
        SetFrameState(w, target);
        if ((w = Find(hwnd)) == nullptr) return TRUE;
    } else if (fs & (SWP_MOVE | SWP_SIZE)) {
        if (fd && fd->state != FrameState::Normal && (fs & SWP_SIZE)) {
            // A minimised or maximised frame keeps its place; the size is its normal one.
            RECTL base = fd->restoreValid ? fd->restoreRect : w->rect;
            base.xRight = base.xLeft + std::max<LONG>(cx, 0);
            base.yTop = base.yBottom + std::max<LONG>(cy, 0);
            if (fs & SWP_MOVE) base = Offset(base, x - base.xLeft, y - base.yBottom);
            fd->restoreRect = base;
            fd->restoreValid = true;
        } else {
            SetRect(w, r);
            if ((w = Find(hwnd)) == nullptr) return TRUE;
        }
    }
    if (fs & SWP_ZORDER) {
        Window* p = Find(w->parent);
        if (p) {
            auto& v = p->children;
            v.erase(std::remove(v.begin(), v.end(), hwnd), v.end());
            if (hwndInsertBehind == HWND_BOTTOM) {
                v.push_back(hwnd);
            } else {
                auto it = std::find(v.begin(), v.end(), hwndInsertBehind);
                v.insert(it == v.end() || hwndInsertBehind == HWND_TOP ? v.begin() : it + 1, hwnd);
            }
            if (IsTopLevel(w))
                DamageWindow(w);
            else
                InvalidateTree(w);
        }
    }
    if (fs & SWP_SHOW) SetVisible(w, true);
    if ((w = Find(hwnd)) == nullptr) return TRUE;
    if (fs & SWP_HIDE) SetVisible(w, false);
    if ((w = Find(hwnd)) == nullptr) return TRUE;
    if ((fs & SWP_ACTIVATE) && IsVisible(w)) ActivateTopLevel(w);
    if ((w = Find(hwnd)) == nullptr) return TRUE;
    if ((fs & SWP_DEACTIVATE) && W().active == TopLevelOf(w)->hwnd) {
        Wm& wm = W();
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

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
    Window* w = Get(hwnd);
    if (!w || !pswp) return FALSE;
    std::memset(pswp, 0, sizeof *pswp);
    pswp->hwnd = hwnd;
    pswp->x = static_cast<SHORT>(w->rect.xLeft);
    pswp->y = static_cast<SHORT>(w->rect.yBottom);
    pswp->cx = static_cast<SHORT>(w->width());
    pswp->cy = static_cast<SHORT>(w->height());
    if (w->frame) {
        if (w->frame->state == FrameState::Minimized) pswp->fs |= SWP_MINIMIZE;
        if (w->frame->state == FrameState::Maximized) pswp->fs |= SWP_MAXIMIZE;
    }
    if (!(w->style & WS_VISIBLE)) pswp->fs |= SWP_HIDE;
    return TRUE;
}

BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
    Window* w = Get(hwnd);
    if (!w || w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT) return FALSE;
    SetVisible(w, fShow != FALSE);
    return TRUE;
}

BOOL WinIsWindowVisible(HWND hwnd) {
    Window* w = Get(hwnd);
    return w && IsVisible(w);
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
    Window* w = Get(hwnd);
    if (!w || w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT) return FALSE;
    bool enabled = !(w->style & WS_DISABLED);
    if (enabled == (fEnable != FALSE)) return TRUE;
    if (fEnable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    Invalidate(w, nullptr, true);
    CallProc(hwnd, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), 0);
    return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd) {
    Window* w = Get(hwnd);
    return w && IsEnabled(w);
}

HWND WinWindowFromID(HWND hwndParent, USHORT id) {
    Window* p = Get(hwndParent);
    if (!p) return 0;
    for (HWND c : p->children)
        if (Window* cw = Find(c); cw && cw->id == id && !cw->destroying) return c;
    return 0;
}

HWND WinQueryWindow(HWND hwnd, SHORT cmd, BOOL) {
    Window* w = Get(hwnd);
    if (!w) return 0;
    Window* p = Find(w->parent);
    switch (cmd) {
        case QW_PARENT: return w->parent;
        case QW_OWNER: return w->owner;
        case QW_FRAMEOWNER: {
            Window* o = Find(w->owner);
            return o ? (TopLevelOf(o) ? TopLevelOf(o)->hwnd : w->owner) : 0;
        }
        case QW_TOP: return w->children.empty() ? 0 : w->children.front();
        case QW_BOTTOM: return w->children.empty() ? 0 : w->children.back();
        case QW_NEXT:
        case QW_PREV: {
            if (!p) return 0;
            auto& v = p->children;
            auto it = std::find(v.begin(), v.end(), hwnd);
            if (it == v.end()) return 0;
            if (cmd == QW_NEXT) return (it + 1) == v.end() ? 0 : *(it + 1);
            return it == v.begin() ? 0 : *(it - 1);
        }
        default: SetError(PMERR_PARAMETER_OUT_OF_RANGE); return 0;
    }
}

namespace {
// The deepest visible child of w at (x, y) in w's coordinates (w itself when none).
HWND ChildAt(Window* w, LONG x, LONG y, bool all) {
    if (w->frame && w->frame->state == FrameState::Minimized) return w->hwnd;
    for (HWND c : w->children) {
        Window* cw = Find(c);
        if (!cw || !(cw->style & WS_VISIBLE) || cw->destroying) continue;
        if (Contains(cw->rect, x, y))
            return all ? ChildAt(cw, x - cw->rect.xLeft, y - cw->rect.yBottom, true) : c;
    }
    return w->hwnd;
}
}  // namespace

HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren, BOOL) {
    Window* w = Get(hwnd);
    if (!w || !pptl) return 0;
    if (w->hwnd != HWND_DESKTOP && !Contains(RECTL{0, 0, w->width(), w->height()}, pptl->x, pptl->y)) return 0;
    HWND r = ChildAt(w, pptl->x, pptl->y, fChildren != FALSE);
    return r == HWND_DESKTOP ? HWND_DESKTOP : r;
}

BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL pptl, SHORT cwpt) {
    Window* a = Get(hwndFrom ? hwndFrom : HWND_DESKTOP);
    Window* b = Get(hwndTo ? hwndTo : HWND_DESKTOP);
    if (!a || !b || !pptl) return FALSE;
    RECTL ra = a->hwnd == HWND_DESKTOP ? RECTL{} : DesktopRect(a);
    RECTL rb = b->hwnd == HWND_DESKTOP ? RECTL{} : DesktopRect(b);
    for (int i = 0; i < cwpt; ++i) {
        pptl[i].x += ra.xLeft - rb.xLeft;
        pptl[i].y += ra.yBottom - rb.yBottom;
    }
    return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL prcl) {
    Window* w = Get(hwnd);
    if (!w || !prcl) return FALSE;
    *prcl = RECTL{0, 0, w->width(), w->height()};
    return TRUE;
}

HWND WinQueryDesktopWindow(HAB, HDC) { return HWND_DESKTOP; }

// ---------------------------------------------------------------------------------------------
// Texts and window words.
// ---------------------------------------------------------------------------------------------
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
    Window* w = Get(hwnd);
    if (!w || w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT) return FALSE;
    w->text = pszText ? pszText : "";
    Invalidate(w, nullptr, false);
    if (w->frame) {
        // The title bar shows the frame's text; a minimised frame shows it under its icon.
        if (Window* tb = Find(WinWindowFromID(hwnd, FID_TITLEBAR))) Invalidate(tb, nullptr, false);
        if (w->frame->iconSlot >= 0) AddDamage(IconTitleRect(w->frame->iconSlot, W().desktop.width()));
    }
    return TRUE;
}

SHORT WinQueryWindowText(HWND hwnd, SHORT cchBufferMax, PSZ pszBuffer) {
    Window* w = Get(hwnd);
    if (!w || !pszBuffer || cchBufferMax <= 0) return 0;
    size_t n = std::min<size_t>(w->text.size(), static_cast<size_t>(cchBufferMax - 1));
    std::memcpy(pszBuffer, w->text.data(), n);
    pszBuffer[n] = '\0';
    return static_cast<SHORT>(n);
}

SHORT WinQueryWindowTextLength(HWND hwnd) {
    Window* w = Get(hwnd);
    return w ? static_cast<SHORT>(std::min<size_t>(w->text.size(), 0x7FFF)) : 0;
}

ULONG WinQueryWindowULong(HWND hwnd, SHORT index) {
    Window* w = Get(hwnd);
    if (!w) return 0;
    if (index == QWL_STYLE) return w->style;
    if (index < 0 || static_cast<size_t>(index) + 4 > w->words.size()) {
        SetError(PMERR_PARAMETER_OUT_OF_RANGE);
        return 0;
    }
    ULONG v;
    std::memcpy(&v, w->words.data() + index, 4);
    return v;
}

BOOL WinSetWindowULong(HWND hwnd, SHORT index, ULONG ul) {
    Window* w = Get(hwnd);
    if (!w || w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT) return FALSE;
    if (index == QWL_STYLE) {
        w->style = ul;
        return TRUE;
    }
    if (index < 0 || static_cast<size_t>(index) + 4 > w->words.size()) {
        SetError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    std::memcpy(w->words.data() + index, &ul, 4);
    return TRUE;
}

USHORT WinQueryWindowUShort(HWND hwnd, SHORT index) {
    Window* w = Get(hwnd);
    if (!w) return 0;
    if (index == QWS_ID) return w->id;
    if (index < 0 || static_cast<size_t>(index) + 2 > w->words.size()) {
        SetError(PMERR_PARAMETER_OUT_OF_RANGE);
        return 0;
    }
    USHORT v;
    std::memcpy(&v, w->words.data() + index, 2);
    return v;
}

PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
    Window* w = Get(hwnd);
    if (!w || !pfnwp || w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT) return nullptr;
    PFNWP old = w->proc;
    w->proc = pfnwp;
    return old;
}

// ---------------------------------------------------------------------------------------------
// Focus and activation.
// ---------------------------------------------------------------------------------------------
BOOL WinSetFocus(HWND, HWND hwndSetFocus) {
    Wm& wm = W();
    if (hwndSetFocus == 0 || hwndSetFocus == HWND_DESKTOP) {
        SetFocusWindow(0);
        return TRUE;
    }
    Window* w = Get(hwndSetFocus);
    if (!w) return FALSE;
    Window* top = TopLevelOf(w);
    if (!top || top->parent == HWND_OBJECT) return FALSE;
    // Focus set first, so that activation keeps it where it was asked for.
    SetFocusWindow(hwndSetFocus);
    if (!Find(hwndSetFocus)) return TRUE;
    ActivateTopLevel(top);
    if (wm.focus != hwndSetFocus && Find(hwndSetFocus)) SetFocusWindow(hwndSetFocus);
    return TRUE;
}

HWND WinQueryFocus(HWND, BOOL) { return Find(W().focus) ? W().focus : 0; }

HWND WinQueryActiveWindow(HWND, BOOL) { return Find(W().active) ? W().active : 0; }

BOOL WinSetActiveWindow(HWND, HWND hwnd) {
    Window* w = Get(hwnd);
    if (!w || w->hwnd == HWND_DESKTOP) return FALSE;
    ActivateTopLevel(w);
    return TRUE;
}

BOOL WinSetCapture(HWND, HWND hwnd) {
    if (hwnd == 0) {
        W().capture = 0;
        return TRUE;
    }
    Window* w = Get(hwnd);
    if (!w || w->hwnd == HWND_DESKTOP) return FALSE;
    W().capture = hwnd;
    return TRUE;
}

HWND WinQueryCapture(HWND, BOOL) { return Find(W().capture) ? W().capture : 0; }

// ---------------------------------------------------------------------------------------------
// Reset.
// ---------------------------------------------------------------------------------------------
namespace win {

void ResetState() {
    Wm& wm = W();
    // Destroy every window properly first, so that device contexts go back to the graphics layer.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<HWND> all;
        for (HWND c : wm.desktop.children) all.push_back(c);
        for (HWND c : wm.object.children) all.push_back(c);
        for (HWND h : all)
            if (Find(h)) WinDestroyWindow(h);
    }
    wm.windows.clear();
    wm.graveyard.clear();
    wm.desktop = Window{};
    wm.object = Window{};
    wm.classes.clear();
    wm.hab = wm.hmq = 0;
    wm.initialised = false;
    wm.posted.clear();
    wm.input.clear();
    wm.timers.clear();
    wm.focus = wm.active = wm.capture = 0;
    wm.modal.clear();
    wm.damage.clear();
    wm.composed = gpi::Surface{};
    wm.dispatchDepth = 0;
    wm.resources.clear();
    wm.pointer = 0;
    wm.shownShape = host::PointerShape::Arrow;
    wm.mouse = POINTL{};
    wm.buttons = 0;
    wm.altAlone = false;
    wm.tracker = Tracker{};
    wm.observer = nullptr;
    ResetMiscState();
}

}  // namespace win
