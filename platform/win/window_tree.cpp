// Windows: the tree with its handles; creation (WM_CREATE, the first WM_SIZE), destruction of a
// window with its children and the windows it owns, and what a destroyed window leaves behind.
#include <algorithm>
#include <memory>

#include "platform/win/internal.h"
#include "platform/win/wm.h"

using namespace win;

// ---------------------------------------------------------------------------------------------
// Creation and destruction.
// ---------------------------------------------------------------------------------------------
namespace {

// Creates windows and destroys them, keeping the tree, the handle table and the shared state in
// step. WinCreateWindow links a new window into its parent before sending WM_CREATE and the first
// WM_SIZE. WinDestroyWindow goes through DestroyTree, which sends WM_DESTROY to a window, then
// destroys its children and the windows it owns, and only then unlinks it, with Forget dropping
// what still names its handle. Procedures may destroy windows during these messages, so a handle
// is looked up again before its window is used further.
void InsertChild(Window* parent, HWND child, HWND behind)
{
    W().paintScan = true;
    TreeChanged();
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
    // The front is for HWND_TOP, for 0 and for a sibling that isn't in this parent's list.
    v.insert(v.begin(), child);
}

void RemoveChild(Window* parent, HWND child)
{
    TreeChanged();
    auto& v = parent->children;
    v.erase(std::remove(v.begin(), v.end(), child), v.end());
}

void DestroyTree(Window* w);

// Must run after WM_DESTROY and the destruction of the children, so that timers started and
// messages posted for the handle meanwhile go as well. Nothing queued is then delivered to a dead
// handle.
void Forget(HWND h)
{
    Wm& wm = W();
    wm.timers.erase(std::remove_if(wm.timers.begin(), wm.timers.end(), [h](const Timer& t) { return t.hwnd == h; }),
                    wm.timers.end());
    auto purge = [h](std::deque<QMSG>& q) {
        q.erase(std::remove_if(q.begin(), q.end(), [h](const QMSG& m) { return m.hwnd == h; }), q.end());
    };
    purge(wm.posted);
    purge(wm.input);
    if (wm.focus == h)
        wm.focus = 0;
    if (wm.capture == h)
        wm.capture = 0;
    if (wm.active == h)
        wm.active = 0;
    if (wm.tracker.active() && wm.tracker.frame == h)
        wm.tracker = Tracker{};
}

void DestroyTree(Window* w)
{
    Wm& wm = W();
    HWND h = w->hwnd;
    // Everything the window shows on the desktop goes with it: a top-level window's rectangle,
    // and a minimised frame's title under its icon (drawn outside the rectangle). Owned
    // windows destroyed with it damage their own.
    if (IsTopLevel(w))
        DamageWindow(w);
    // Set before any message goes out: a procedure that calls WinDestroyWindow again from
    // WM_DESTROY gets TRUE at once, and windows owning each other don't recurse for ever.
    w->destroying = true;
    TreeChanged();
    if (wm.focus == h)
        wm.focus = 0;
    CallProc(h, WM_DESTROY, 0, 0);
    // Children after their parent, front to back; then the windows it owns.
    if ((w = Find(h)) == nullptr)
        return;
    // A copy, because each child takes itself out of w->children as it is destroyed.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids)
        if (Window* cw = Find(c); cw && !cw->destroying)
            DestroyTree(cw);
    // Owned windows are gathered first and destroyed afterwards, since destroying removes entries
    // from the table being walked. Each is looked up again, as an earlier one may have taken it
    // along.
    std::vector<HWND> owned;
    wm.windows.forEach([&](uint32_t oh, const Window& ow) {
        if (ow.owner == h && !ow.destroying)
            owned.push_back(oh);
    });
    for (HWND o : owned)
        if (Window* ow = Find(o); ow && !ow->destroying)
            DestroyTree(ow);
    if ((w = Find(h)) == nullptr)
        return;
    DestroyDCs(w);
    Forget(h);
    if (Window* p = Find(w->parent))
        RemoveChild(p, h);
    auto obj = wm.windows.remove(h);
    // The object is kept here, not freed on the spot, since callers further up the stack may still
    // hold a pointer to it.
    if (obj)
        wm.graveyard.push_back(std::move(obj));
}

}  // namespace

// Returns 0 on failure: no parent, an owner that doesn't exist, an unknown class, no memory, or a
// procedure that refuses or destroys the window during creation.
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, SHORT x, SHORT y, SHORT cx, SHORT cy,
                     HWND hwndOwner, HWND hwndInsertBehind, USHORT id, PVOID pCtlData, PVOID pPresParams)
{
    Wm& wm = W();
    Window* parent = Get(hwndParent);
    if (!parent)
        return 0;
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
    // A negative width or height counts as 0, while the CREATESTRUCT below carries the values as
    // they were passed.
    w->rect = RECTL{x, y, x + std::max<LONG>(cx, 0), y + std::max<LONG>(cy, 0)};
    if (pszName)
        w->text = pszName;
    w->words.assign(cls.cbWindowData, 0);
    if (w->classKey == ClassKey(WC_FRAME))
        w->frame = std::make_unique<FrameData>();
    HWND h = wm.windows.add(std::move(obj));
    if (!h) {
        SetError(PMERR_INSUFFICIENT_MEMORY);
        return 0;
    }
    w->hwnd = h;
    if (IsTopLevel(w)) {
        w->surface = std::make_unique<gpi::Surface>();
        w->surface->scale = wm.composed.scale;  // the desktop's device scale
        // The surface is made before the window is linked or told anything, so a failure has only
        // the handle to take back and no WM_DESTROY to send.
        if (!FitSurface(w, w->rect, true)) {
            wm.windows.remove(h);
            SetError(PMERR_INSUFFICIENT_MEMORY);
            return 0;
        }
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
    if ((w = Find(h)) == nullptr)
        return 0;
    if (r) {  // the procedure refused the creation
        // A refused window is destroyed in the usual way, WM_DESTROY included. The error is set
        // afterwards, so that the destruction can't overwrite it.
        WinDestroyWindow(h);
        SetError(PMERR_PARAMETER_OUT_OF_RANGE);
        return 0;
    }
    // One side above zero is enough: 100 by 0 gets its first WM_SIZE, 0 by 0 gets none.
    if (w->width() > 0 || w->height() > 0) {
        CallProc(h, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(w->width(), w->height()));
        if ((w = Find(h)) == nullptr)
            return 0;
    }
    InvalidateTree(w);
    DamageWindow(w);
    return h;
}

BOOL WinDestroyWindow(HWND hwnd)
{
    Wm& wm = W();
    Window* w = Get(hwnd);
    if (!w || w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT) {
        if (w)
            SetError(PMERR_INVALID_HWND);
        return FALSE;
    }
    if (w->destroying)
        return TRUE;
    // These are noted now because the window can't be asked once DestroyTree has run.
    bool wasActive = wm.active == hwnd;
    bool top = IsTopLevel(w);
    HWND parent = w->parent;
    RECTL inParent = w->rect;
    DestroyTree(w);  // damages the desktop under a top-level window
    if (!top)
        if (Window* p = Find(parent))
            Invalidate(p, &inParent, false);
    // If a procedure made another window active during the destruction, that choice stands.
    if (wasActive && !Find(wm.active)) {
        // The next visible frame down the z-order becomes active.
        wm.active = 0;
        for (HWND c : wm.desktop.children) {
            Window* cw = Find(c);
            if (cw && IsVisible(cw) && IsEnabled(cw) && !cw->destroying && cw->frame) {
                ActivateTopLevel(cw);
                // The walk must stop here, as ActivateTopLevel may reorder the desktop's list.
                break;
            }
        }
    }
    return TRUE;
}

// Says no from the moment destruction begins, although the handle still resolves until DestroyTree
// removes it.
BOOL WinIsWindow(HAB, HWND hwnd)
{
    Window* w = W().windows.get(hwnd);
    return w && !w->destroying;
}
