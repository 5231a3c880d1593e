// The anchor block, the message queue (post, send, get, peek, dispatch), timers, the modal
// loop and the default window procedure. The order of priority is written down in queue.h.
#include "platform/win/queue.h"

#include <malloc.h>

#include <algorithm>
#include <climits>

#include "platform/base/errors.h"
#include "platform/gpi/font.h"
#include "platform/win/internal.h"
#include "platform/win/wm.h"

namespace win {
namespace {

constexpr HAB kHab = (base::TagAnchor << 28) | (1u << 12) | 1u;
constexpr HMQ kHmq = (base::TagQueue << 28) | (1u << 12) | 1u;

bool IsInside(HWND hwnd, HWND ancestor)
{
    for (Window* w = Find(hwnd); w; w = IsTopLevel(w) ? nullptr : Find(w->parent))
        if (w->hwnd == ancestor)
            return true;
    return false;
}

bool Matches(const QMSG& m, HWND filter, USHORT first, USHORT last)
{
    if (m.msg == WM_QUIT)
        return true;
    if (filter && !IsInside(m.hwnd, filter))
        return false;
    if (first == 0 && last == 0)
        return true;
    return m.msg >= first && m.msg <= last;
}

bool InRange(USHORT msg, USHORT first, USHORT last)
{
    return (first == 0 && last == 0) || (msg >= first && msg <= last);
}

// The first visible window with an invalid area, parents before children, front to back.
Window* FindInvalid(Window* w, HWND filter)
{
    for (HWND c : w->children) {
        Window* cw = Find(c);
        if (!cw || cw->destroying || !(cw->style & WS_VISIBLE))
            continue;
        if (cw->invalid && (!filter || IsInside(c, filter)))
            return cw;
        if (Window* r = FindInvalid(cw, filter))
            return r;
    }
    return nullptr;
}

}  // namespace

// Hot: it runs at every idle wake-up, and the linker keeps such functions together, so that a
// wake-up touches a few pages of code rather than twenty.
[[gnu::hot]] QMSG MakeMessage(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    QMSG q{};
    q.hwnd = hwnd;
    q.msg = msg;
    q.mp1 = mp1;
    q.mp2 = mp2;
    q.time = host::installed() ? static_cast<ULONG>(host::current().nowMs()) : 0;
    q.ptl = W().mouse;
    return q;
}

int64_t NextTimerDue()
{
    int64_t due = INT64_MAX;
    for (const Timer& t : W().timers)
        due = std::min(due, t.due);
    return due;
}

[[gnu::hot]] bool NextMessage(QMSG* out, HWND filter, USHORT first, USHORT last, bool remove, bool wait,
                              bool* inputEnded, const bool* stop)
{
    Wm& wm = W();
    host::Host& h = host::current();
    if (inputEnded)
        *inputEnded = false;
    // True right after a wait for the host ended with nothing: asking it again at once is a
    // wasted call (a system call per wake-up on a real screen).
    bool hostJustAsked = false;
    for (;;) {
        if (wm.dispatchDepth == 0)
            wm.graveyard.clear();
        for (auto it = wm.posted.begin(); it != wm.posted.end(); ++it) {
            if (!Matches(*it, filter, first, last))
                continue;
            *out = *it;
            if (remove)
                wm.posted.erase(it);
            return true;
        }
        // When nothing of lower priority than input is ready, a waiting caller goes straight
        // to the wait below, which returns as soon as input comes: no need to look first.
        const bool paintMayBeDue = InRange(WM_PAINT, first, last) && wm.paintScan;
        const bool timerDue = InRange(WM_TIMER, first, last) && NextTimerDue() <= h.nowMs();
        const bool askHost = !hostJustAsked && (!wait || paintMayBeDue || timerDue);
        hostJustAsked = false;
        bool postedSomething = false;
        for (;;) {
            auto it = std::find_if(wm.input.begin(), wm.input.end(),
                                   [&](const QMSG& m) { return Matches(m, filter, first, last); });
            if (it != wm.input.end()) {
                *out = *it;
                if (remove)
                    wm.input.erase(it);
                return true;
            }
            if (!askHost)
                break;
            host::InputEvent ev;
            if (!h.nextEvent(ev, 0))
                break;
            if (ev.kind == host::EventKind::Quit || ev.kind == host::EventKind::InputEnded) {
                *out = MakeMessage(0, WM_QUIT);
                if (inputEnded)
                    *inputEnded = ev.kind == host::EventKind::InputEnded;
                return true;
            }
            size_t before = wm.posted.size();
            HandleHostEvent(ev);
            if (wm.posted.size() != before) {
                postedSomething = true;
                break;
            }
        }
        if (postedSomething)
            continue;
        if (paintMayBeDue) {
            if (Window* p = FindInvalid(&wm.desktop, filter)) {
                *out = MakeMessage(p->hwnd, WM_PAINT);
                return true;
            }
            // No window anywhere waits for a paint: skip the search until one may again.
            if (!filter)
                wm.paintScan = false;
        }
        int64_t now = h.nowMs();
        if (InRange(WM_TIMER, first, last)) {
            Timer* best = nullptr;
            for (Timer& t : wm.timers)
                if (t.due <= now && (!filter || IsInside(t.hwnd, filter)) && (!best || t.due < best->due))
                    best = &t;
            if (best) {
                *out = MakeMessage(best->hwnd, WM_TIMER, MPFROMSHORT(best->id), 0);
                if (remove) {
                    // One pending per timer: periods missed while late are skipped.
                    int64_t late = now - best->due;
                    best->due += best->period * (1 + late / best->period);
                }
                return true;
            }
        }
        if (!wait)
            return false;
        Compose();
        int64_t due = NextTimerDue();
        int64_t timeout = due == INT64_MAX ? -1 : std::max<int64_t>(due - now, 1);
        host::InputEvent ev;
        if (h.nextEvent(ev, timeout)) {
            if (ev.kind == host::EventKind::Quit || ev.kind == host::EventKind::InputEnded) {
                *out = MakeMessage(0, WM_QUIT);
                if (inputEnded)
                    *inputEnded = ev.kind == host::EventKind::InputEnded;
                return true;
            }
            HandleHostEvent(ev);
        } else {
            hostJustAsked = true;
            // The first wait that nothing ended: start-up is over. The font gets every glyph
            // it can show rendered and lets its library and file go, and what start-up freed
            // (the reference file's text, the font's working memory, temporary images) goes
            // back to the system instead of staying in the heap for the program's lifetime.
            static bool startUpOver = false;
            if (!startUpOver) {
                gpi::font::SettleFont();
                malloc_trim(0);
                startUpOver = true;
            }
        }
        if (stop && *stop)
            return false;
    }
}

int PumpPending(int limit)
{
    Wm& wm = W();
    if (!wm.initialised || !host::installed())
        return 0;
    int n = 0;
    QMSG m;
    while (n < limit) {
        // A WM_QUIT waiting in the queue ends pumping; it stays for the loop that ends on it.
        if (!wm.posted.empty() && wm.posted.front().msg == WM_QUIT)
            break;
        if (!NextMessage(&m, 0, 0, 0, true, false))
            break;
        if (m.msg == WM_QUIT) {
            wm.posted.push_front(m);
            break;
        }
        WinDispatchMsg(wm.hab, &m);
        ++n;
    }
    Compose();
    return n;
}

bool RunModalLoop(HWND modalWindow, const bool* done)
{
    Wm& wm = W();
    wm.modal.push_back(modalWindow);
    bool ok = true;
    QMSG m;
    while (!*done && Find(modalWindow)) {
        bool inputEnded = false;
        if (!NextMessage(&m, 0, 0, 0, true, true, &inputEnded, done))
            continue;
        // A quit, posted or from the host (a signal, the window closed), ends the box and is
        // passed on to the loop outside it, so that one quit ends the program. The end of a
        // headless script asks nothing to end: the box alone takes its default.
        if (m.msg == WM_QUIT) {
            if (!inputEnded)
                WinPostMsg(m.hwnd, WM_QUIT, m.mp1, m.mp2);
            ok = false;
            break;
        }
        WinDispatchMsg(wm.hab, &m);
    }
    auto it = std::find(wm.modal.rbegin(), wm.modal.rend(), modalWindow);
    if (it != wm.modal.rend())
        wm.modal.erase(std::next(it).base());
    return ok;
}

HWND ModalWindow()
{
    Wm& wm = W();
    while (!wm.modal.empty() && !Find(wm.modal.back()))
        wm.modal.pop_back();
    return wm.modal.empty() ? 0 : wm.modal.back();
}

}  // namespace win

using namespace win;

HAB WinInitialize(USHORT)
{
    Wm& wm = W();
    if (wm.initialised)
        return wm.hab;
    if (!host::installed()) {
        SetError(PMERR_NOT_IN_A_PM_SESSION);
        return 0;
    }
    host::Framebuffer& fb = host::current().framebuffer();
    wm.desktop = Window{};
    wm.desktop.hwnd = HWND_DESKTOP;
    wm.desktop.rect = RECTL{0, 0, fb.desktopWidth(), fb.desktopHeight()};
    TreeChanged();
    wm.desktop.style = WS_VISIBLE;
    wm.object = Window{};
    wm.object.hwnd = HWND_OBJECT;
    wm.hab = kHab;
    // Everything is drawn at the framebuffer's scale; the font renders its glyphs for it while
    // it is open. Native windows are presented one by one: no desktop is composed.
    wm.composed.scale = std::max(1, fb.scale);
    gpi::font::UseScale(wm.composed.scale);
    if (!NativeMode() && !wm.composed.resize(fb.width, fb.height, kDesktopColor))
        return 0;
    wm.initialised = true;
    RegisterFrameClasses(wm.hab);
    RegisterControlClasses(wm.hab);
    AddDamage(wm.desktop.rect);
    return wm.hab;
}

BOOL WinTerminate(HAB hab)
{
    Wm& wm = W();
    if (!wm.initialised || hab != wm.hab) {
        SetError(PMERR_INVALID_HAB);
        return FALSE;
    }
    // The bindings of resources and the observer outlive the anchor block.
    auto resources = wm.resources;
    auto observer = wm.observer;
    ResetState();
    wm.resources = resources;
    wm.observer = observer;
    return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, SHORT)
{
    if (base::ShouldFail("WinCreateMsgQueue"))
        return 0;
    Wm& wm = W();
    if (!wm.initialised || hab != wm.hab) {
        SetError(PMERR_INVALID_HAB);
        return 0;
    }
    wm.hmq = kHmq;
    return wm.hmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq)
{
    Wm& wm = W();
    if (!hmq || hmq != wm.hmq) {
        SetError(PMERR_INVALID_HMQ);
        return FALSE;
    }
    wm.posted.clear();
    wm.input.clear();
    wm.hmq = 0;
    return TRUE;
}

BOOL WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    Wm& wm = W();
    if (!wm.initialised) {
        SetError(PMERR_NO_MSG_QUEUE);
        return FALSE;
    }
    if (hwnd && !Get(hwnd))
        return FALSE;
    wm.posted.push_back(MakeMessage(hwnd, msg, mp1, mp2));
    return TRUE;
}

MRESULT WinSendMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    Window* w = Get(hwnd);
    if (!w)
        return 0;
    return CallProc(hwnd, msg, mp1, mp2);
}

[[gnu::hot]] BOOL WinGetMsg(HAB, PQMSG pqmsg, HWND hwndFilter, USHORT msgFirst, USHORT msgLast)
{
    Wm& wm = W();
    if (!wm.initialised || !pqmsg) {
        SetError(PMERR_NO_MSG_QUEUE);
        if (pqmsg)
            *pqmsg = QMSG{};
        return FALSE;
    }
    NextMessage(pqmsg, hwndFilter, msgFirst, msgLast, true, true);
    return pqmsg->msg != WM_QUIT;
}

BOOL WinPeekMsg(HAB, PQMSG pqmsg, HWND hwndFilter, USHORT msgFirst, USHORT msgLast, USHORT fs)
{
    Wm& wm = W();
    if (!wm.initialised || !pqmsg) {
        SetError(PMERR_NO_MSG_QUEUE);
        return FALSE;
    }
    return NextMessage(pqmsg, hwndFilter, msgFirst, msgLast, (fs & PM_REMOVE) != 0, false);
}

[[gnu::hot]] MRESULT WinDispatchMsg(HAB, PQMSG pqmsg)
{
    if (!pqmsg || !pqmsg->hwnd)
        return 0;
    Window* w = Find(pqmsg->hwnd);
    if (!w)
        return 0;
    if (pqmsg->msg != WM_PAINT)
        return CallProc(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
    // A procedure that does not paint has its area validated, or it would be asked forever.
    w->beginPaintCalled = false;
    MRESULT r = CallProc(pqmsg->hwnd, WM_PAINT, pqmsg->mp1, pqmsg->mp2);
    if ((w = Find(pqmsg->hwnd)) != nullptr && !w->beginPaintCalled)
        Validate(w);
    return r;
}

USHORT WinStartTimer(HAB, HWND hwnd, USHORT idTimer, USHORT dtTimeout)
{
    Wm& wm = W();
    if (!wm.initialised) {
        SetError(PMERR_INVALID_HAB);
        return 0;
    }
    if (hwnd && !Get(hwnd))
        return 0;
    if (!hwnd) {
        // A timer without a window gets a free id of its own.
        idTimer = 0x7FFF;
        while (std::any_of(wm.timers.begin(), wm.timers.end(),
                           [&](const Timer& t) { return t.hwnd == 0 && t.id == idTimer; }))
            --idTimer;
    }
    int64_t period = std::max<int64_t>(dtTimeout, 1);
    int64_t now = host::current().nowMs();
    for (Timer& t : wm.timers)
        if (t.hwnd == hwnd && t.id == idTimer) {
            t.period = period;
            t.due = now + period;
            return idTimer ? idTimer : 1;
        }
    if (wm.timers.size() >= 64) {
        SetError(PMERR_TOO_MANY_TIMERS);
        return 0;
    }
    wm.timers.push_back(Timer{hwnd, idTimer, period, now + period});
    return idTimer ? idTimer : 1;
}

BOOL WinStopTimer(HAB, HWND hwnd, USHORT idTimer)
{
    Wm& wm = W();
    auto it = std::find_if(wm.timers.begin(), wm.timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == idTimer; });
    if (it == wm.timers.end()) {
        if (hwnd && !Find(hwnd))
            SetError(PMERR_INVALID_HWND);
        else
            SetError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    wm.timers.erase(it);
    return TRUE;
}

MRESULT WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    case WM_CLOSE:
        WinPostMsg(hwnd, WM_QUIT, 0, 0);
        return 0;
    case WM_PAINT: {
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, 0, &r);
        WinEndPaint(hps);
        return 0;
    }
    case WM_CHAR:
        // A key that the window does not handle goes to its owner.
        if (w->owner && Find(w->owner) && w->owner != hwnd)
            return WinSendMsg(w->owner, msg, mp1, mp2);
        return 0;
    case WM_SYSCOMMAND:
    case WM_HELP:
        if (Window* p = Find(w->parent); p && p->frame)
            return WinSendMsg(p->hwnd, msg, mp1, mp2);
        return 0;
    case WM_MOUSEMOVE:
        SetPointerShape(host::PointerShape::Arrow);
        return MRFROMSHORT(TRUE);
    case WM_MINMAXFRAME:
    case WM_ERASEBACKGROUND:
    case WM_MATCHMNEMONIC:
    case WM_QUERYDLGCODE:
        return 0;
    default:
        return 0;
    }
}
