// Windows: the queries of the tree (by id, by relation, by point), mapping points between
// windows, and the window's own data: its text and window words.
#include <algorithm>
#include <cstring>

#include "platform/win/internal.h"
#include "platform/win/wm.h"

using namespace win;

// Answers questions about the window tree and reads or writes a window's text, style and words.
// Child lists run front to back, so the searches by id and by point meet the topmost match first.
// Calls that take a window handle look it up with Get and return 0, FALSE or a null pointer when
// there is no such window. Access to the window words goes through WindowWords, which checks the
// range, while special indexes such as QWL_STYLE are handled before it.
HWND WinWindowFromID(HWND hwndParent, USHORT id)
{
    Window* p = Get(hwndParent);
    if (!p)
        return 0;
    // Only direct children are searched, and the frontmost wins if ids repeat. A child being
    // destroyed is passed over even though its handle still resolves.
    for (HWND c : p->children)
        if (Window* cw = Find(c); cw && cw->id == id && !cw->destroying)
            return c;
    return 0;
}

HWND WinQueryWindow(HWND hwnd, SHORT cmd, BOOL)
{
    Window* w = Get(hwnd);
    if (!w)
        return 0;
    Window* p = Find(w->parent);
    switch (cmd) {
    case QW_PARENT:
        return w->parent;
    case QW_OWNER:
        return w->owner;
    // Gives the top-level window that holds the owner, which may itself be a child control. If
    // there is no such window the owner is returned, and 0 if the owner doesn't exist.
    case QW_FRAMEOWNER: {
        Window* o = Find(w->owner);
        return o ? (TopLevelOf(o) ? TopLevelOf(o)->hwnd : w->owner) : 0;
    }
    case QW_TOP:
        return w->children.empty() ? 0 : w->children.front();
    case QW_BOTTOM:
        return w->children.empty() ? 0 : w->children.back();
    case QW_NEXT:
    // Next means further back in the z-order. In the list A, B, C, the next of B is C and the
    // previous is A; past either end the answer is 0.
    case QW_PREV: {
        if (!p)
            return 0;
        auto& v = p->children;
        auto it = std::find(v.begin(), v.end(), hwnd);
        if (it == v.end())
            return 0;
        if (cmd == QW_NEXT)
            return (it + 1) == v.end() ? 0 : *(it + 1);
        return it == v.begin() ? 0 : *(it - 1);
    }
    default:
        SetError(PMERR_PARAMETER_OUT_OF_RANGE);
        return 0;
    }
}

namespace {
// The deepest visible child of w at (x, y) in w's coordinates (w itself when none).
HWND ChildAt(Window* w, LONG x, LONG y, bool all)
{
    // A minimised frame is hit as a whole, so its children can't be found under its icon.
    if (w->frame && w->frame->state == FrameState::Minimized)
        return w->hwnd;
    for (HWND c : w->children) {
        Window* cw = Find(c);
        // A hidden child is skipped with its whole subtree, and the search goes on to the siblings
        // behind it.
        if (!cw || !(cw->style & WS_VISIBLE) || cw->destroying)
            continue;
        // The point is made relative to the child on the way down: (50, 40) in a child whose
        // corner is at (30, 10) becomes (20, 30). Without all, the search stops at the direct
        // child.
        if (Contains(cw->rect, x, y))
            return all ? ChildAt(cw, x - cw->rect.xLeft, y - cw->rect.yBottom, true) : c;
    }
    return w->hwnd;
}
}  // namespace

HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren, BOOL)
{
    Window* w = Get(hwnd);
    if (!w || !pptl)
        return 0;
    // The point is in the window's own coordinates, and one outside gives 0. Inside, with no child
    // under it, the window itself is the answer. The desktop is searched without this test.
    if (w->hwnd != HWND_DESKTOP && !Contains(RECTL{0, 0, w->width(), w->height()}, pptl->x, pptl->y))
        return 0;
    HWND r = ChildAt(w, pptl->x, pptl->y, fChildren != FALSE);
    return r == HWND_DESKTOP ? HWND_DESKTOP : r;
}

BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL pptl, SHORT cwpt)
{
    // A null handle on either side stands for the desktop, whose origin is (0, 0).
    Window* a = Get(hwndFrom ? hwndFrom : HWND_DESKTOP);
    Window* b = Get(hwndTo ? hwndTo : HWND_DESKTOP);
    if (!a || !b || !pptl)
        return FALSE;
    RECTL ra = a->hwnd == HWND_DESKTOP ? RECTL{} : DesktopRect(a);
    RECTL rb = b->hwnd == HWND_DESKTOP ? RECTL{} : DesktopRect(b);
    // Mapping is a plain shift between the two corners. From a window at (100, 50) to one at (30,
    // 20), the point (5, 5) becomes (75, 35). A count of zero or less changes nothing and still
    // succeeds.
    for (int i = 0; i < cwpt; ++i) {
        pptl[i].x += ra.xLeft - rb.xLeft;
        pptl[i].y += ra.yBottom - rb.yBottom;
    }
    return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL prcl)
{
    Window* w = Get(hwnd);
    if (!w || !prcl)
        return FALSE;
    *prcl = RECTL{0, 0, w->width(), w->height()};
    return TRUE;
}

HWND WinQueryDesktopWindow(HAB, HDC)
{
    return HWND_DESKTOP;
}

// ---------------------------------------------------------------------------------------------
// Texts and window words.
// ---------------------------------------------------------------------------------------------
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText)
{
    Window* w = Get(hwnd);
    if (!w || w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT)
        return FALSE;
    w->text = pszText ? pszText : "";
    Invalidate(w, nullptr, false);
    if (w->frame) {
        // The title bar shows the frame's text; a minimised frame shows it under its icon.
        if (Window* tb = Find(WinWindowFromID(hwnd, FID_TITLEBAR)))
            Invalidate(tb, nullptr, false);
        // A negative slot means there is no icon title to redraw.
        if (w->frame->iconSlot >= 0)
            AddDamage(IconTitleRect(w->frame->iconSlot, W().desktop.width()));
    }
    return TRUE;
}

SHORT WinQueryWindowText(HWND hwnd, SHORT cchBufferMax, PSZ pszBuffer)
{
    Window* w = Get(hwnd);
    if (!w || !pszBuffer || cchBufferMax <= 0)
        return 0;
    // One byte is kept for the terminator: a text of 10 bytes and a buffer of 5 give 4 bytes and a
    // zero, and the result is 4. A buffer of 1 gets the terminator alone.
    size_t n = std::min<size_t>(w->text.size(), static_cast<size_t>(cchBufferMax - 1));
    std::memcpy(pszBuffer, w->text.data(), n);
    pszBuffer[n] = '\0';
    return static_cast<SHORT>(n);
}

SHORT WinQueryWindowTextLength(HWND hwnd)
{
    Window* w = Get(hwnd);
    // Capped at 32767, so that a longer text can't turn into a negative SHORT.
    return w ? static_cast<SHORT>(std::min<size_t>(w->text.size(), 0x7FFF)) : 0;
}

// The window words at index for a value of size bytes; nullptr (and the error set) when they
// lie outside the window's words.
namespace {
uint8_t* WindowWords(Window* w, SHORT index, size_t size)
{
    // The sign is tested before the cast, which would make a negative index huge. With 8 bytes of
    // words, a 4-byte value fits at index 4 but not at 5.
    if (index < 0 || static_cast<size_t>(index) + size > w->words.size()) {
        SetError(PMERR_PARAMETER_OUT_OF_RANGE);
        return nullptr;
    }
    return w->words.data() + index;
}
}  // namespace

ULONG WinQueryWindowULong(HWND hwnd, SHORT index)
{
    Window* w = Get(hwnd);
    if (!w)
        return 0;
    if (index == QWL_STYLE)
        return w->style;
    ULONG v = 0;
    // The index needn't be aligned for the type, hence the byte copy. Outside the words the result
    // stays 0, the same as a stored zero; only the error tells them apart.
    if (const uint8_t* words = WindowWords(w, index, sizeof v))
        std::memcpy(&v, words, sizeof v);
    return v;
}

BOOL WinSetWindowULong(HWND hwnd, SHORT index, ULONG ul)
{
    Window* w = Get(hwnd);
    if (!w || w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT)
        return FALSE;
    if (index == QWL_STYLE) {
        // Replaces the whole style, visibility and enabling included, without the WM_SHOW,
        // WM_ENABLE or damage that SetVisible and WinEnableWindow bring.
        w->style = ul;
        TreeChanged();
        W().paintScan = true;  // a window shown this way may hold an invalid area
        return TRUE;
    }
    uint8_t* words = WindowWords(w, index, sizeof ul);
    if (!words)
        return FALSE;
    std::memcpy(words, &ul, sizeof ul);
    return TRUE;
}

USHORT WinQueryWindowUShort(HWND hwnd, SHORT index)
{
    Window* w = Get(hwnd);
    if (!w)
        return 0;
    if (index == QWS_ID)
        return w->id;
    // A frame's normal place: where it is, or where it goes back to from an icon or maximised.
    if (index <= QWS_XRESTORE && index >= QWS_CYRESTORE) {
        // A frame away from normal but with no valid stored place reports its current rectangle.
        const bool away = w->frame && w->frame->state != FrameState::Normal && w->frame->restoreValid;
        const RECTL& r = away ? w->frame->restoreRect : w->rect;
        switch (index) {
        case QWS_XRESTORE:
            // A negative position keeps its 16 bits: -8 comes back as 65528, and a cast to SHORT
            // restores it.
            return static_cast<USHORT>(static_cast<SHORT>(r.xLeft));
        case QWS_YRESTORE:
            return static_cast<USHORT>(static_cast<SHORT>(r.yBottom));
        case QWS_CXRESTORE:
            return static_cast<USHORT>(r.xRight - r.xLeft);
        default:
            return static_cast<USHORT>(r.yTop - r.yBottom);
        }
    }
    USHORT v = 0;
    if (const uint8_t* words = WindowWords(w, index, sizeof v))
        std::memcpy(&v, words, sizeof v);
    return v;
}

// Replaces the procedure of this one window, not of its class. The old one is returned so that the
// new procedure can pass on what it doesn't handle.
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp)
{
    Window* w = Get(hwnd);
    if (!w || !pfnwp || w->hwnd == HWND_DESKTOP || w->hwnd == HWND_OBJECT)
        return nullptr;
    PFNWP old = w->proc;
    w->proc = pfnwp;
    return old;
}
