// Input: host events become mouse and key messages for the right window; the system keys,
// accelerator tables, menu keys, modal refusal and the move and size tracking of frames.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/win/internal.h"
#include "platform/win/wm.h"

namespace win {
namespace {

constexpr LONG kKeyStep = 8;        // pels per arrow key while moving or sizing by keyboard
constexpr LONG kDragThreshold = 3;  // pels the pointer moves before an icon follows it

USHORT KcFlags(unsigned mods)
{
    USHORT fs = 0;
    if (mods & host::ModShift)
        fs |= KC_SHIFT;
    if (mods & host::ModCtrl)
        fs |= KC_CTRL;
    if (mods & host::ModAlt)
        fs |= KC_ALT;
    return fs;
}

// Appends to the pending input in arrival order. HandleMouse reads the last entry to merge moves,
// so new input must go in at the back.
void QueueInput(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    W().input.push_back(MakeMessage(hwnd, msg, mp1, mp2));
}

// The window under a desktop point: the deepest visible one, front to back.
Window* WindowAt(LONG x, LONG y)
{
    Wm& wm = W();
    for (HWND c : wm.desktop.children) {
        Window* w = Find(c);
        // The icon test comes before the visibility and rectangle tests because an icon's title
        // lies outside the window's own rectangle.
        if (w && !w->destroying && IconHit(c, x, y))
            return w;  // the title under an icon is the icon's
        if (!w || !(w->style & WS_VISIBLE) || w->destroying || !Contains(w->rect, x, y))
            continue;
        // The point becomes relative to the window's lower left corner before its children are
        // searched. For a window at (100, 50), desktop point (130, 60) becomes (30, 10). The first
        // window that contains the point settles the search, so windows behind it are not tried
        // even if the lookup gives null.
        POINTL p{x - w->rect.xLeft, y - w->rect.yBottom};
        return Find(WinWindowFromPoint(c, &p, TRUE, FALSE));
    }
    return nullptr;
}

// Turns the stored pointer position into the window's own coordinates, so wm.mouse must be up to
// date before the call. The result may lie outside the window while the mouse is captured: with
// the left edge at 100 and the pointer at 90, x is -10.
MPARAM LocalPoint(Window* w)
{
    RECTL d = DesktopRect(w);
    Wm& wm = W();
    return MPFROM2SHORT(static_cast<SHORT>(wm.mouse.x - d.xLeft), static_cast<SHORT>(wm.mouse.y - d.yBottom));
}

Window* ActiveFrame()
{
    Window* a = Find(W().active);
    return a && a->frame ? a : nullptr;
}

// The focus window is a menu (in menu mode) or one of its pull-downs.
bool FocusInMenu()
{
    Window* f = Find(W().focus);
    // Climbs from the focus window through its owners, since a pull-down is reached from its menu
    // by ownership. The limit of 8 steps ends the walk even if the owner chain is long or
    // circular.
    for (int i = 0; f && i < 8; ++i) {
        if (IsClass(f, WC_MENU))
            return true;
        f = Find(f->owner);
    }
    return false;
}

void StartMenuMode(Window* frame, bool showSubmenu)
{
    if (!frame)
        return;
    // A minimised frame hides its menu bar: the keys that open the bar open the system menu.
    HWND m = WinWindowFromID(frame->hwnd, FID_MENU);
    if (!m || !WinIsWindowVisible(m)) {
        m = WinWindowFromID(frame->hwnd, FID_SYSMENU);
        showSubmenu = true;
    }
    if (m)
        WinSendMsg(m, MM_STARTMENUMODE, MPFROMSHORT(showSubmenu ? TRUE : FALSE), MPFROMSHORT(FALSE));
}

// ----- Tracking -----------------------------------------------------------------------------

RECTL ClampTracked(const Tracker& t, RECTL r)
{
    Wm& wm = W();
    LONG T = TitleHeight();
    LONG cx = r.xRight - r.xLeft, cy = r.yTop - r.yBottom;
    if (t.sizing()) {
        // A sized frame keeps room for its title row and borders. With a title height of 20 and a
        // border of 4, the least size is 3 * 20 + 2 * 4 + 8 = 76 wide and 20 + 2 * 4 = 28 high.
        LONG minW = 3 * T + 2 * BorderWidth(Find(t.frame)) + 8, minH = T + 2 * BorderWidth(Find(t.frame));
        if (cx < minW) {
            // The edge being dragged gives way and the opposite one stays put. Dragging the left
            // edge to 100 with the right edge at 130 leaves 30 pels, so at a minimum of 76 the
            // left edge goes back to 54.
            if (t.edges & EdgeLeft)
                r.xLeft = r.xRight - minW;
            else
                r.xRight = r.xLeft + minW;
        }
        if (cy < minH) {
            if (t.edges & EdgeBottom)
                r.yBottom = r.yTop - minH;
            else
                r.yTop = r.yBottom + minH;
        }
        return r;
    }
    // A moved window keeps some of its title row on the desktop.
    LONG keepX = std::min<LONG>(3 * T, cx), keepY = std::min<LONG>(T, cy);
    LONG dx = 0, dy = 0;
    if (r.xRight < keepX)
        dx = keepX - r.xRight;
    if (r.xLeft > wm.desktop.width() - keepX)
        dx = wm.desktop.width() - keepX - r.xLeft;
    // Coordinates grow upwards and the title row is at the top of the window, so yTop alone
    // decides both vertical limits. The lower limit is tested last and wins if the two conflict.
    if (r.yTop > wm.desktop.height())
        dy = wm.desktop.height() - r.yTop;
    if (r.yTop < keepY)
        dy = keepY - r.yTop;
    return Offset(r, dx, dy);
}

void DamageOutline(const RECTL& r)
{
    if (NativeMode())
        return;  // no outline: the window itself follows
    // Only four strips 3 pels wide along the edges are marked for repainting, not the interior,
    // which the outline leaves alone.
    AddDamage(RECTL{r.xLeft, r.yBottom, r.xRight, r.yBottom + 3});
    AddDamage(RECTL{r.xLeft, r.yTop - 3, r.xRight, r.yTop});
    AddDamage(RECTL{r.xLeft, r.yBottom, r.xLeft + 3, r.yTop});
    AddDamage(RECTL{r.xRight - 3, r.yBottom, r.xRight, r.yTop});
}

// Brings the tracked frame to the next rectangle after clamping it. A move by mouse shifts the
// window at once; sizing or keyboard tracking only moves an outline, except in native mode, and
// EndTracking then sets the real position.
void UpdateTracked(const RECTL& next)
{
    Wm& wm = W();
    Tracker& t = wm.tracker;
    RECTL r = ClampTracked(t, next);
    Window* f = Find(t.frame);
    // The frame can be destroyed while it is tracked. t refers to wm.tracker, so this assignment
    // ends the tracking itself and later input is handled normally again.
    if (!f) {
        t = Tracker{};
        return;
    }
    if (!t.sizing() && !t.keyboard) {
        t.current = r;
        WinSetWindowPos(t.frame, 0, static_cast<SHORT>(r.xLeft), static_cast<SHORT>(r.yBottom), 0, 0, SWP_MOVE);
        return;
    }
    if (NativeMode()) {
        // A native window has no desktop to draw an outline on: it follows at once.
        t.current = r;
        WinSetWindowPos(t.frame, 0, static_cast<SHORT>(r.xLeft), static_cast<SHORT>(r.yBottom),
                        static_cast<SHORT>(r.xRight - r.xLeft), static_cast<SHORT>(r.yTop - r.yBottom),
                        SWP_MOVE | SWP_SIZE);
        return;
    }
    // Both rectangles are damaged, the old one so that its outline is wiped and the new one so
    // that its outline is painted. t.current has to change between the two calls.
    DamageOutline(t.current);
    t.current = r;
    DamageOutline(t.current);
}

// Finishes tracking, either keeping the current rectangle or going back to the starting one. Going
// back matters even for a mouse move, because UpdateTracked has already moved the window by then.
void EndTracking(bool apply)
{
    Wm& wm = W();
    // A copy is needed because the shared tracker is cleared before the window is placed. Anything
    // that runs during WinSetWindowPos therefore finds no tracking active.
    Tracker t = wm.tracker;
    if (!t.active())
        return;
    if (t.sizing() || t.keyboard)
        DamageOutline(t.current);
    wm.tracker = Tracker{};
    SetPointerShape(host::PointerShape::Arrow);
    if (!Find(t.frame))
        return;
    RECTL r = apply ? t.current : t.start;
    // Without SWP_SIZE the width and height passed below are ignored, so a plain move cannot
    // change the size.
    USHORT fs = SWP_MOVE | (t.sizing() ? SWP_SIZE : 0);
    WinSetWindowPos(t.frame, 0, static_cast<SHORT>(r.xLeft), static_cast<SHORT>(r.yBottom),
                    static_cast<SHORT>(r.xRight - r.xLeft), static_cast<SHORT>(r.yTop - r.yBottom), fs);
}

void TrackMouse()
{
    Wm& wm = W();
    Tracker& t = wm.tracker;
    // The offset is taken from the point of the press and applied to the starting rectangle, not
    // to the current one. Clamped movement thus does not add up, and the frame lines up with the
    // pointer again when it comes back in range.
    LONG dx = wm.mouse.x - t.anchor.x, dy = wm.mouse.y - t.anchor.y;
    // An icon stays put until the pointer has left a small square round the press, so that a
    // click with a slightly unsteady hand is still a click (which opens its system menu).
    if (!t.dragging) {
        Window* f = Find(t.frame);
        bool icon = f && f->frame && f->frame->state == FrameState::Minimized;
        // Both axes must stay under the threshold: an offset of (2, -2) leaves the icon alone, (3,
        // 0) starts the drag. Once dragging is set the test is skipped, so the icon can also be
        // moved back to where it began.
        if (icon && std::abs(dx) < kDragThreshold && std::abs(dy) < kDragThreshold)
            return;
        t.dragging = true;
    }
    RECTL r = t.start;
    if (!t.sizing()) {
        r = Offset(r, dx, dy);
    } else {
        if (t.edges & EdgeLeft)
            r.xLeft += dx;
        if (t.edges & EdgeRight)
            r.xRight += dx;
        if (t.edges & EdgeBottom)
            r.yBottom += dy;
        if (t.edges & EdgeTop)
            r.yTop += dy;
    }
    UpdateTracked(r);
}

// Handles one key press during keyboard tracking: Enter accepts, Esc restores, arrows move by a
// step and other keys are ignored. Steps start from the current rectangle, which is already
// clamped, so each press adds to the one before.
void TrackKey(unsigned vk)
{
    Tracker& t = W().tracker;
    if (vk == VK_ENTER || vk == VK_NEWLINE) {
        EndTracking(true);
        return;
    }
    if (vk == VK_ESC) {
        EndTracking(false);
        return;
    }
    LONG dx = 0, dy = 0;
    switch (vk) {
    case VK_LEFT:
        dx = -kKeyStep;
        break;
    case VK_RIGHT:
        dx = kKeyStep;
        break;
    case VK_UP:
        dy = kKeyStep;
        break;
    case VK_DOWN:
        dy = -kKeyStep;
        break;
    default:
        return;
    }
    RECTL r = t.current;
    if (!t.sizing()) {
        r = Offset(r, dx, dy);
    } else {
        // The first arrow picks the edge that the following arrows move.
        if (!t.edges)
            t.edges = vk == VK_LEFT ? EdgeLeft : vk == VK_RIGHT ? EdgeRight : vk == VK_UP ? EdgeTop : EdgeBottom;
        if (t.edges & EdgeLeft)
            r.xLeft += dx;
        if (t.edges & EdgeRight)
            r.xRight += dx;
        if (t.edges & EdgeTop)
            r.yTop += dy;
        if (t.edges & EdgeBottom)
            r.yBottom += dy;
    }
    UpdateTracked(r);
}

// ----- Keys ---------------------------------------------------------------------------------

bool Accelerator(Window* frame, unsigned vk, unsigned ch, unsigned mods)
{
    if (!frame || !frame->frame || !frame->frame->accel)
        return false;
    const ACCELTEMPLATE* t = frame->frame->accel;
    for (USHORT i = 0; i < t->cEntries; ++i) {
        const ACCEL& a = t->entries[i];
        bool shift = (a.fs & AF_SHIFT) != 0, ctrl = (a.fs & AF_CONTROL) != 0, alt = (a.fs & AF_ALT) != 0;
        // The modifiers must agree exactly, both those held and those not held. An entry for
        // Ctrl+S does not fire on Ctrl+Shift+S.
        if (shift != ((mods & host::ModShift) != 0) || ctrl != ((mods & host::ModCtrl) != 0) ||
            alt != ((mods & host::ModAlt) != 0))
            continue;
        bool hit = false;
        // Virtual key entries compare key codes. The rest compare characters without regard to
        // case, so an entry for 'S' also matches 's'.
        if (a.fs & AF_VIRTUALKEY)
            hit = vk != 0 && a.key == vk;
        else if (ch)
            hit = std::tolower(static_cast<unsigned char>(a.key)) == std::tolower(static_cast<unsigned char>(ch));
        if (!hit)
            continue;
        USHORT msg = (a.fs & AF_SYSCOMMAND) ? WM_SYSCOMMAND : (a.fs & AF_HELP) ? WM_HELP : WM_COMMAND;
        // The command is posted rather than sent, so it runs when the frame's queue is served and
        // not in the middle of input handling.
        WinPostMsg(frame->hwnd, msg, MPFROMSHORT(a.cmd), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
        return true;
    }
    return false;
}

// Handles the Alt combinations that act on the frame, and returns true when the key is used up.
// Ctrl must be up; Shift is not looked at.
bool SystemKey(Window* frame, unsigned vk, unsigned mods)
{
    if (!frame || !(mods & host::ModAlt) || (mods & host::ModCtrl))
        return false;
    USHORT sc = 0;
    switch (vk) {
    case VK_F4:
        sc = SC_CLOSE;
        break;
    case VK_F5:
        sc = SC_RESTORE;
        break;
    case VK_F7:
        sc = SC_MOVE;
        break;
    case VK_F8:
        sc = SC_SIZE;
        break;
    case VK_F9:
        sc = SC_MINIMIZE;
        break;
    case VK_F10:
        sc = SC_MAXIMIZE;
        break;
    case VK_ESC:
        sc = SC_NEXT;
        break;  // Alt+Esc: the next window comes to the front
    case VK_SPACE:
        if (HWND m = WinWindowFromID(frame->hwnd, FID_SYSMENU))
            WinSendMsg(m, MM_STARTMENUMODE, MPFROMSHORT(TRUE), MPFROMSHORT(FALSE));
        return true;
    default:
        return false;
    }
    // A key for a command that does not apply to the frame (Alt+F10 without a maximise
    // button, Alt+F8 without a sizing border) is used up and does nothing.
    if (SystemCommandApplies(frame->hwnd, sc))
        WinPostMsg(frame->hwnd, WM_SYSCOMMAND, MPFROMSHORT(sc), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    return true;
}

void HandleKey(const host::InputEvent& ev)
{
    Wm& wm = W();
    unsigned vk = ev.vk, ch = ev.ch;
    // Keys that arrive without a character get their usual control character, so that accelerators
    // which compare characters and the WM_CHAR message see one.
    if (!ch) {
        switch (vk) {
        case VK_ENTER:
        case VK_NEWLINE:
            ch = '\r';
            break;
        case VK_TAB:
            ch = '\t';
            break;
        case VK_BACKSPACE:
            ch = 8;
            break;
        case VK_ESC:
            ch = 0x1B;
            break;
        case VK_SPACE:
            ch = ' ';
            break;
        default:
            break;
        }
    }
    // A press and release of Alt with nothing in between counts as a lone Alt. The first press
    // sets altAlone, any other key press or a mouse button press clears it, and the release reads
    // and resets it. Repeats do not set it again.
    bool lone = false;
    if (vk == VK_ALT) {
        if (ev.down && !ev.repeat)
            wm.altAlone = true;
        if (!ev.down) {
            lone = wm.altAlone;
            wm.altAlone = false;
        }
    } else if (ev.down) {
        wm.altAlone = false;
    }
    // Keyboard tracking takes every key, and releases are swallowed too so that no window sees
    // half of a key stroke. The Alt bookkeeping above runs first and stays correct meanwhile.
    if (wm.tracker.active() && wm.tracker.keyboard) {
        if (ev.down)
            TrackKey(vk);
        return;
    }
    Window* frame = ActiveFrame();
    // While a modal window runs, the system keys and accelerators act on it, not on the
    // windows it keeps from input.
    if (HWND modal = ModalWindow(); modal && frame && !InModalFamily(frame)) {
        // If the modal window has no framed top-level window, frame becomes null. The helpers
        // below accept that and do nothing, and the key can still reach the modal window as
        // WM_CHAR.
        Window* top = TopLevelOf(Find(modal));
        frame = top && top->frame ? top : nullptr;
    }
    bool inMenu = FocusInMenu();
    // The order sets the priority: system keys come first, then plain F10, then the accelerator
    // table, so a table entry for Alt+F4 is not reached. In menu mode all of these are skipped and
    // the key goes to the focus window.
    if (ev.down && !inMenu) {
        if (SystemKey(frame, vk, ev.mods))
            return;
        if (vk == VK_F10 && !(ev.mods & (host::ModAlt | host::ModCtrl | host::ModShift))) {
            StartMenuMode(frame, false);
            return;
        }
        if (Accelerator(frame, vk, ch, ev.mods))
            return;
    }
    if (lone && !inMenu) {
        StartMenuMode(frame, false);
        return;
    }
    // The focus window gets the key unless a modal window shuts it out, in which case the modal
    // window does. With neither, the frame is the last resort, and without a frame the key is
    // dropped.
    Window* target = Find(wm.focus);
    if (HWND modal = ModalWindow(); modal && (!target || !InModalFamily(target)))
        target = Find(modal);
    if (!target)
        target = frame;
    if (!target)
        return;
    USHORT fs = KcFlags(ev.mods) | KC_SCANCODE;
    if (vk)
        fs |= KC_VIRTUALKEY;
    if (ch && ev.down)
        fs |= KC_CHAR;
    if (!ev.down)
        fs |= KC_KEYUP;
    if (ev.repeat)
        fs |= KC_PREVDOWN;
    // Set only in menu mode, since a lone Alt outside a menu has already returned above.
    if (lone)
        fs |= KC_LONEKEY;
    // The low 16 bits of mp1 hold the flags, the next 8 a repeat count of 1 and the top 8 the scan
    // code. The virtual key stands in for the scan code, or the character if there is none: 'a'
    // without a virtual key gives 0x6101 in the upper half.
    UCHAR scan = static_cast<UCHAR>(vk ? vk : ch);
    MPARAM mp1 = reinterpret_cast<MPARAM>(static_cast<uintptr_t>(fs | (1u << 16) | (static_cast<ULONG>(scan) << 24)));
    QueueInput(target->hwnd, WM_CHAR, mp1, MPFROM2SHORT(ch, vk));
}

// ----- Mouse --------------------------------------------------------------------------------

USHORT ButtonMessage(int button, bool down, bool dbl)
{
    // Each button's down, up and double-click messages are consecutive, so button 2 going up is
    // WM_BUTTON1DOWN + 3 + 1. Button numbers outside 1 to 3 are taken as the nearest one.
    int b = std::clamp(button, 1, 3) - 1;
    USHORT base = static_cast<USHORT>(WM_BUTTON1DOWN + 3 * b);
    if (!down)
        return static_cast<USHORT>(base + 1);
    return dbl ? static_cast<USHORT>(base + 2) : base;
}

void HandleMouse(const host::InputEvent& ev)
{
    Wm& wm = W();
    // Stored before anything else because TrackMouse, StartTracking and LocalPoint read the
    // position from here rather than from the event.
    wm.mouse = POINTL{ev.x, ev.y};
    Tracker& t = wm.tracker;

    // While a frame is tracked, mouse events steer the tracking and none are queued for windows.
    // Under keyboard tracking, a button press accepts the present position and other mouse events
    // are ignored.
    if (t.active()) {
        if (t.keyboard) {
            if (ev.kind == host::EventKind::MouseDown)
                EndTracking(true);
            return;
        }
        if (ev.kind == host::EventKind::MouseMove)
            TrackMouse();
        if (ev.kind == host::EventKind::MouseUp && ev.button == 1) {
            // The release may come at a point no move event reported, so the rectangle is updated
            // once more before it is applied. The copy keeps the start and end positions, which
            // EndTracking clears from t.
            TrackMouse();
            Tracker ended = t;
            EndTracking(true);
            // A click on an icon that did not move it opens the icon's system menu.
            Window* f = Find(ended.frame);
            if (f && f->frame && f->frame->state == FrameState::Minimized && !ended.sizing() &&
                ended.current.xLeft == ended.start.xLeft && ended.current.yBottom == ended.start.yBottom)
                WinPostMsg(f->hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_SYSMENU), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
        }
        return;
    }
    // A capturing window gets the mouse wherever the pointer is, and the modal and enabled checks
    // are skipped for it. Otherwise the native window named by the event is searched first, then
    // the desktop.
    Window* target = Find(wm.capture);
    bool captured = target != nullptr;
    if (!target && ev.window)
        target = NativeWindowAt(ev.window, ev.x, ev.y);
    if (!target)
        target = WindowAt(ev.x, ev.y);
    USHORT kc = KcFlags(ev.mods);
    if (ev.kind == host::EventKind::MouseDown) {
        wm.altAlone = false;
        wm.buttons |= 1u << ev.button;
        if (!target)
            return;
        // A refused press sounds the alarm, while moves, wheel turns and releases over a window
        // that is shut out are dropped silently.
        if (!captured && ((ModalWindow() && !InModalFamily(target)) || !IsEnabled(target))) {
            WinAlarm(HWND_DESKTOP, WA_WARNING);
            return;
        }
        if (!captured) {
            Window* top = TopLevelOf(target);
            HWND th = target->hwnd;
            if (top && top->frame && wm.active != top->hwnd) {
                ActivateTopLevel(top);
                // Activation can run window code that destroys the target, so it is looked up
                // again by the saved handle instead of using the old pointer.
                if ((target = Find(th)) == nullptr)
                    return;
            } else if (top && top->frame) {
                BringToTop(top);
            }
        }
        // The local point is worked out only now, after activation or raising, from the window's
        // present position.
        QueueInput(target->hwnd, ButtonMessage(ev.button, true, ev.clicks >= 2), LocalPoint(target),
                   MPFROM2SHORT(0, kc));
        return;
    }
    if (ev.kind == host::EventKind::MouseUp) {
        // The button's bit is cleared before any early return, so a release over no window or a
        // refused one does not leave it marked as held.
        wm.buttons &= ~(1u << ev.button);
        if (!target)
            return;
        if (!captured && ModalWindow() && !InModalFamily(target))
            return;
        QueueInput(target->hwnd, ButtonMessage(ev.button, false, false), LocalPoint(target), MPFROM2SHORT(0, kc));
        return;
    }
    if (!target) {
        SetPointerShape(host::PointerShape::Arrow);
        return;
    }
    if (!captured && ModalWindow() && !InModalFamily(target)) {
        SetPointerShape(host::PointerShape::Arrow);
        return;
    }
    if (ev.kind == host::EventKind::MouseMove) {
        // Moves coalesce: only the latest position of a run of moves to one window counts.
        if (!wm.input.empty() && wm.input.back().msg == WM_MOUSEMOVE && wm.input.back().hwnd == target->hwnd)
            wm.input.pop_back();
        QueueInput(target->hwnd, WM_MOUSEMOVE, LocalPoint(target), MPFROM2SHORT(0, kc));
    } else if (ev.kind == host::EventKind::Wheel) {
        // The wheel message carries the key flags in the low half of mp2 and the wheel amount in
        // the high half, whereas the other mouse messages have their flags in the high half.
        QueueInput(target->hwnd, WM_MOUSEWHEEL, LocalPoint(target), MPFROM2SHORT(kc, static_cast<SHORT>(ev.wheel)));
    }
}

}  // namespace

// Tells whether a window may have input while a modal window runs: the modal window itself and
// whatever leads to it through parents or owners, such as its controls or a menu it owns. Without
// a modal window, every window passes.
bool InModalFamily(const Window* w)
{
    HWND modal = ModalWindow();
    if (!modal)
        return true;
    std::vector<const Window*> todo{w};
    // Parent and owner are both followed, so the walk branches and may meet a window twice. The
    // step limit ends it even when the links form a circle, and the answer is then false.
    for (int steps = 0; !todo.empty() && steps < 256; ++steps) {
        const Window* v = todo.back();
        todo.pop_back();
        if (!v)
            continue;
        if (v->hwnd == modal)
            return true;
        if (v->parent != HWND_DESKTOP && v->parent != HWND_OBJECT)
            todo.push_back(Find(v->parent));
        if (v->owner)
            todo.push_back(Find(v->owner));
    }
    return false;
}

void StartTracking(Window* frame, TrackMode mode, bool keyboard, unsigned edges)
{
    Wm& wm = W();
    if (!frame || !IsTopLevel(frame) || mode == TrackMode::None)
        return;
    // Only one frame is tracked at a time. An unfinished tracking is cancelled, which puts that
    // frame back where it started.
    if (wm.tracker.active())
        EndTracking(false);
    // Native windows are moved and sized by the screen's window manager where it can.
    if (!keyboard && NativeMoveResize(frame, mode, mode == TrackMode::Size ? edges : 0))
        return;
    Tracker& k = wm.tracker;
    k.mode = mode;
    k.keyboard = keyboard;
    k.frame = frame->hwnd;
    // start remains fixed for cancelling and for mouse offsets, while current follows the input.
    // The anchor is the last known pointer position, the zero point for TrackMouse.
    k.start = k.current = frame->rect;
    k.anchor = wm.mouse;
    k.edges = mode == TrackMode::Size ? edges : 0;
    bool sizing = k.sizing();
    bool l = k.edges & EdgeLeft, r = k.edges & EdgeRight, b = k.edges & EdgeBottom, t = k.edges & EdgeTop;
    if (sizing || keyboard)
        DamageOutline(k.current);
    host::PointerShape shape = host::PointerShape::Move;
    // Opposite corners share a diagonal: left with top, or right with bottom, gives NWSE. Sizing
    // by keyboard keeps the move shape, since its edge may not be picked until the first arrow.
    if (sizing && !keyboard) {
        if ((l && t) || (r && b))
            shape = host::PointerShape::SizeNWSE;
        else if ((r && t) || (l && b))
            shape = host::PointerShape::SizeNESW;
        else
            shape = (l || r) ? host::PointerShape::SizeWE : host::PointerShape::SizeNS;
    }
    SetPointerShape(shape);
}

void HandleHostEvent(const host::InputEvent& ev)
{
    switch (ev.kind) {
    case host::EventKind::MouseMove:
    case host::EventKind::MouseDown:
    case host::EventKind::MouseUp:
    case host::EventKind::Wheel:
        HandleMouse(ev);
        break;
    case host::EventKind::Key:
        HandleKey(ev);
        break;
    case host::EventKind::WindowPlaced:
    case host::EventKind::WindowClose:
    case host::EventKind::WindowActive:
    case host::EventKind::WindowMinimized:
    case host::EventKind::WindowRestored:
    case host::EventKind::WindowsStacked:
    case host::EventKind::WorkAreaChanged:
        HandleNativeEvent(ev);
        break;
    default:
        break;
    }
}

}  // namespace win
