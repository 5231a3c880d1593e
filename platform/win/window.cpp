// Windows: the window manager's state, window lookup, procedure calls, the geometry helpers,
// classes and the reset. The tree, placement, focus and queries have files of their own.
#include <algorithm>
#include <cstdio>

#include "platform/base/errors.h"
#include "platform/win/internal.h"
#include "platform/win/wm.h"

namespace win {

// Hot: it runs at every idle wake-up, and the linker keeps such functions together, so that a
// wake-up touches a few pages of code rather than twenty.
[[gnu::hot]] Wm& W()
{
    // Built on the first call and then shared by every caller, so code that runs during static
    // initialisation can use it too.
    static Wm wm;
    return wm;
}

// Starts at 1 because a new WindowDevice holds generation 0: its cache is then out of date from
// the outset and is worked out before use.
uint64_t treeGeneration = 1;

void SetError(USHORT code)
{
    base::SetLastError(MAKEULONG(code, SEVERITY_ERROR));
}

// A WC_ value is no real pointer but a number with 0xFFFF in its upper bits, so it must be
// recognised before anything reads it as a string: 0xFFFF0003 gives "#3". Null gives an empty key.
std::string ClassKey(PCSZ cls)
{
    uintptr_t v = reinterpret_cast<uintptr_t>(cls);
    if ((v >> 16) == 0xFFFF) {
        // Room for the longest case: "#65535" is six characters and the terminator makes seven.
        char atom[8];
        std::snprintf(atom, sizeof atom, "#%u", static_cast<unsigned>(v & 0xFFFF));
        return atom;
    }
    return cls ? std::string(cls) : std::string();
}

bool IsClass(const Window* w, PCSZ cls)
{
    return w && w->classKey == ClassKey(cls);
}

bool IsDesktop(HWND hwnd)
{
    return hwnd == HWND_DESKTOP;
}

[[gnu::hot]] Window* Find(HWND hwnd)
{
    // The desktop and the object window are members of Wm, not entries in the handle table, so
    // their handles are tested before the lookup.
    Wm& wm = W();
    if (hwnd == HWND_DESKTOP)
        return &wm.desktop;
    if (hwnd == HWND_OBJECT)
        return &wm.object;
    return wm.windows.get(hwnd);
}

Window* Get(HWND hwnd)
{
    Window* w = Find(hwnd);
    if (!w)
        SetError(PMERR_INVALID_HWND);
    return w;
}

bool IsTopLevel(const Window* w)
{
    return w && (w->parent == HWND_DESKTOP || w->parent == HWND_OBJECT);
}

Window* TopLevelOf(Window* w)
{
    while (w && !IsTopLevel(w))
        w = Find(w->parent);
    return w;
}

bool IsVisible(const Window* w)
{
    // Only a walk that arrives at the desktop counts as visible. Whatever hangs under the object
    // window, or under a parent that is no longer found, is not.
    while (w) {
        if (w->hwnd == HWND_DESKTOP)
            return true;
        if (w->hwnd == HWND_OBJECT)
            return false;
        if (!(w->style & WS_VISIBLE))
            return false;
        w = Find(w->parent);
    }
    return false;
}

bool IsEnabled(const Window* w)
{
    while (w && w->hwnd != HWND_DESKTOP && w->hwnd != HWND_OBJECT) {
        if (w->style & WS_DISABLED)
            return false;
        w = Find(w->parent);
    }
    // Null here means that no window was given or that a parent was not found; ending at either
    // root means nothing on the way was disabled.
    return w != nullptr;
}

bool IsFrame(const Window* w)
{
    return w && w->frame != nullptr;
}

Window* ClientOf(Window* frame)
{
    if (!frame)
        return nullptr;
    for (HWND c : frame->children) {
        Window* cw = Find(c);
        if (cw && cw->id == FID_CLIENT)
            return cw;
    }
    return nullptr;
}

void SetMessageObserver(std::function<void(HWND, USHORT, MPARAM, MPARAM)> observer)
{
    W().observer = std::move(observer);
}

[[gnu::hot]] MRESULT CallProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    Window* w = Find(hwnd);
    // The two roots take no messages: a call to either returns 0 and the observer does not hear of
    // it.
    if (!w || w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT || !w->proc)
        return 0;
    Wm& wm = W();
    if (wm.observer)
        wm.observer(hwnd, msg, mp1, mp2);
    PFNWP proc = w->proc;
    // Procedures can send further messages, which come back through here, so this counts the
    // nested calls in progress. After the call w is not touched, since the procedure may have
    // destroyed the window.
    ++wm.dispatchDepth;
    MRESULT r = proc(hwnd, msg, mp1, mp2);
    --wm.dispatchDepth;
    return r;
}

// ---------------------------------------------------------------------------------------------
// Geometry.
// ---------------------------------------------------------------------------------------------
RECTL Intersect(const RECTL& a, const RECTL& b)
{
    // The inner edges win: (0, 0, 10, 10) with (5, 5, 20, 20) gives (5, 5, 10, 10). Rectangles
    // that only touch, or lie apart, give all zeros.
    RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
            std::min(a.yTop, b.yTop)};
    if (r.xLeft >= r.xRight || r.yBottom >= r.yTop)
        return RECTL{0, 0, 0, 0};
    return r;
}

bool IsEmpty(const RECTL& r)
{
    return r.xLeft >= r.xRight || r.yBottom >= r.yTop;
}

RECTL Union(const RECTL& a, const RECTL& b)
{
    // An empty rectangle is left out altogether; otherwise its zeros would stretch the result to
    // the origin.
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    return RECTL{std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom), std::max(a.xRight, b.xRight),
                 std::max(a.yTop, b.yTop)};
}

RECTL Offset(const RECTL& r, LONG dx, LONG dy)
{
    return RECTL{r.xLeft + dx, r.yBottom + dy, r.xRight + dx, r.yTop + dy};
}

bool Contains(const RECTL& r, LONG x, LONG y)
{
    // Left and bottom edges are inside, right and top are not: a rectangle from 0 to 10 holds 0
    // and 9 but not 10, so neighbours never share a point.
    return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

POINTL OriginInTopLevel(const Window* w)
{
    POINTL p{0, 0};
    // Stops before adding the top-level window's own position, unlike DesktopRect. A control at
    // (10, 20) in a client at (4, 4) of its frame gives (14, 24).
    while (w && !IsTopLevel(w)) {
        p.x += w->rect.xLeft;
        p.y += w->rect.yBottom;
        w = Find(w->parent);
    }
    return p;
}

RECTL DesktopRect(const Window* w)
{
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

BOOL WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, USHORT cbWindowData)
{
    if (base::ShouldFail("WinRegisterClass"))
        return FALSE;
    if (!pszClassName || !pfnWndProc) {
        SetError(PMERR_INVALID_STRING_PARM);
        return FALSE;
    }
    // WC_ values pass the null test above and are registered under their "#n" key; an empty name
    // is refused below.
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
// Reset.
// ---------------------------------------------------------------------------------------------
namespace win {

void ResetState()
{
    Wm& wm = W();
    // Destroy every window properly first, so that device contexts go back to the graphics layer.
    for (int pass = 0; pass < 2; ++pass) {
        // The handles are copied because destroying a window changes the child lists. The second
        // pass takes windows that procedures made during the first.
        std::vector<HWND> all;
        for (HWND c : wm.desktop.children)
            all.push_back(c);
        for (HWND c : wm.object.children)
            all.push_back(c);
        for (HWND h : all)
            if (Find(h))
                WinDestroyWindow(h);
    }
    ResetNative();
    wm.windows.clear();
    wm.graveyard.clear();
    TreeChanged();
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
    // False would claim that a search found nothing to paint; true costs at most one needless
    // search.
    wm.paintScan = true;
    UnshareComposed();  // before the memory the host may show goes
    wm.composed = gpi::Surface{};
    wm.dispatchDepth = 0;
    wm.resources.clear();
    wm.pointer = 0;
    wm.shownShape = host::PointerShape::Arrow;
    wm.mouse = POINTL{};
    wm.buttons = 0;
    wm.altAlone = false;
    wm.tracker = Tracker{};
    // Dropped only now, so that the observer still hears the messages sent while the windows were
    // destroyed above.
    wm.observer = nullptr;
    ResetMiscState();
}

}  // namespace win
