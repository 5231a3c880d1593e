// Windows: the focus, the active top-level window and the pointer capture.
#include "platform/win/internal.h"
#include "platform/win/wm.h"

namespace win {

// Focus: WM_SETFOCUS to the window losing it (mp2 FALSE) and to the one getting it (TRUE).
void SetFocusWindow(HWND hwnd)
{
    Wm& wm = W();
    if (wm.focus == hwnd)
        return;
    HWND old = wm.focus;
    wm.focus = hwnd;
    if (old && Find(old))
        CallProc(old, WM_SETFOCUS, MPFROMHWND(hwnd), MPFROMSHORT(FALSE));
    if (hwnd && wm.focus == hwnd && Find(hwnd))
        CallProc(hwnd, WM_SETFOCUS, MPFROMHWND(old), MPFROMSHORT(TRUE));
#ifdef WC_ENTRYFIELD
    // The host's input method is wanted only while a control that takes text has the focus.
    if (host::installed())
        host::current().textInput(IsClass(Find(wm.focus), WC_ENTRYFIELD));
#endif
    // The frame remembers the child that had the focus, to give it back on activation; a
    // menu holds the focus only while menu mode lasts and is not remembered.
    if (Window* f = Find(wm.focus); f && !IsClass(f, WC_MENU)) {
        Window* top = TopLevelOf(f);
        if (top && top->frame && f != top)
            top->frame->lastFocus = f->hwnd;
    }
}

void ActivateTopLevel(Window* w)
{
    Wm& wm = W();
    if (!w || w->hwnd == HWND_DESKTOP)
        return;
    w = TopLevelOf(w);
    if (!w)
        return;
    HWND h = w->hwnd;
    BringToTop(w);
    if (wm.active == h)
        return;
    HWND old = wm.active;
    wm.active = h;
    if (old && Find(old))
        CallProc(old, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(h));
    if (wm.active != h || !Find(h))
        return;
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

using namespace win;

// ---------------------------------------------------------------------------------------------
// Focus and activation.
// ---------------------------------------------------------------------------------------------
BOOL WinSetFocus(HWND, HWND hwndSetFocus)
{
    Wm& wm = W();
    if (hwndSetFocus == 0 || hwndSetFocus == HWND_DESKTOP) {
        SetFocusWindow(0);
        return TRUE;
    }
    Window* w = Get(hwndSetFocus);
    if (!w)
        return FALSE;
    Window* top = TopLevelOf(w);
    if (!top || top->parent == HWND_OBJECT)
        return FALSE;
    // Focus set first, so that activation keeps it where it was asked for.
    SetFocusWindow(hwndSetFocus);
    if (!Find(hwndSetFocus))
        return TRUE;
    ActivateTopLevel(top);
    if (wm.focus != hwndSetFocus && Find(hwndSetFocus))
        SetFocusWindow(hwndSetFocus);
    return TRUE;
}

HWND WinQueryFocus(HWND, BOOL)
{
    return Find(W().focus) ? W().focus : 0;
}

HWND WinQueryActiveWindow(HWND, BOOL)
{
    return Find(W().active) ? W().active : 0;
}

BOOL WinSetActiveWindow(HWND, HWND hwnd)
{
    Window* w = Get(hwnd);
    if (!w || w->hwnd == HWND_DESKTOP)
        return FALSE;
    ActivateTopLevel(w);
    return TRUE;
}

BOOL WinSetCapture(HWND, HWND hwnd)
{
    if (hwnd == 0) {
        W().capture = 0;
        return TRUE;
    }
    Window* w = Get(hwnd);
    if (!w || w->hwnd == HWND_DESKTOP)
        return FALSE;
    W().capture = hwnd;
    return TRUE;
}

HWND WinQueryCapture(HWND, BOOL)
{
    return Find(W().capture) ? W().capture : 0;
}
