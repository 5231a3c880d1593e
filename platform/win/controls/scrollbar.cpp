// WC_SCROLLBAR: arrows at both ends, a track and a square slider. Clicks tell the owner with
// WM_VSCROLL or WM_HSCROLL (line, page, slider track and position, end of scrolling); the
// owner moves the slider with SBM_SETPOS.
#include <algorithm>

#include "platform/win/controls/controls.h"
#include "platform/win/internal.h"

namespace win::controls {
namespace {

// Each bar has a record in g_bars, made at WM_CREATE and erased at WM_DESTROY; without one,
// messages get default handling. A press starts either a repeated command or a drag, and the
// timer, move and release messages carry on from the fields it set. Painting and hit testing both
// work out the geometry afresh from the window's rectangle, so they agree after a resize. A
// command or a drag leaves pos alone: the owner must answer with SBM_SETPOS, and until then a drag
// shows trackPos instead.
struct ScrollBar {
    SHORT pos = 0, first = 0, last = 0;
    bool dragging = false;
    bool pressed = false;  // a button press is being tracked
    int grab = 0;          // where in the slider the drag began
    SHORT trackPos = 0;
    USHORT repeatCmd = 0;  // the line or page command repeated while the button is held
    POINTL pointer{};      // where the pointer is while it is held
    bool repeating = false;
};

// Holding the button on an arrow or the track repeats its command: first after a pause, then
// quickly, for as long as the pointer stays on the part that was pressed.
constexpr USHORT kRepeatTimer = 0x7F01;
constexpr USHORT kRepeatDelayMs = 400;
constexpr USHORT kRepeatRateMs = 50;

StateMap<ScrollBar> g_bars;

// Geometry along the bar's axis: t counts from the top (vertical) or the left (horizontal).
struct Axis {
    bool vertical;
    int length, thickness;
    // Half the length at most, so the two arrows cannot overlap: a bar 16 thick and 20 long gets
    // arrows of 10 and no slider.
    int arrow() const
    {
        return std::min(thickness, length / 2);
    }
    int slider() const
    {
        return std::max(0, std::min(thickness, length - 2 * arrow()));
    }
    // The slider's free travel, not the whole gap between the arrows: length 100 and thickness 16
    // give 100 - 32 - 16 = 52.
    int track() const
    {
        return std::max(0, length - 2 * arrow() - slider());
    }
};

Axis AxisOf(HWND hwnd)
{
    RECTL r = WindowRect(hwnd);
    bool v = (WindowStyle(hwnd) & SBS_VERT) != 0;
    int w = static_cast<int>(r.xRight - r.xLeft), h = static_cast<int>(r.yTop - r.yBottom);
    return Axis{v, v ? h : w, v ? w : h};
}

int AlongAxis(const Axis& a, HWND hwnd, POINTL p)
{
    // Window y grows upwards and t downwards, so the vertical case flips it: in a bar 100 high, y
    // = 99 is t = 0.
    return a.vertical ? static_cast<int>(WindowRect(hwnd).yTop) - 1 - static_cast<int>(p.y) : static_cast<int>(p.x);
}

int SliderStart(const Axis& a, const ScrollBar& s, SHORT pos)
{
    int range = s.last - s.first;
    // Multiplied before dividing to keep precision: range 0 to 10, pos 5 and track 52 give 26, and
    // the arrow of 16 puts the slider at 42. An empty range skips the division by zero.
    int off = range > 0 ? (pos - s.first) * a.track() / range : 0;
    return a.arrow() + off;
}

// A rectangle of the window from t0 to t1 along the axis.
RECTL Span(const Axis& a, const RECTL& r, int t0, int t1)
{
    if (a.vertical)
        return {r.xLeft, r.yTop - t1, r.xRight, r.yTop - t0};
    return {r.xLeft + t0, r.yBottom, r.xLeft + t1, r.yTop};
}

// The line or page command for a point along the axis, or 0 on the slider.
USHORT CommandAt(const Axis& a, const ScrollBar& s, int t)
{
    // With length 100, arrows of 16 and the slider at 42, t 0 to 15 is line up, 16 to 41 page up,
    // 42 to 57 the slider, 58 to 83 page down and 84 to 99 line down.
    int k = SliderStart(a, s, s.pos);
    if (t < a.arrow())
        return SB_LINEUP;
    if (t >= a.length - a.arrow())
        return SB_LINEDOWN;
    if (t < k)
        return SB_PAGEUP;
    if (t >= k + a.slider())
        return SB_PAGEDOWN;
    return 0;
}

// Sent rather than posted, so the owner may already have moved the slider with SBM_SETPOS when
// this returns. The position is in the low half of mp2, the command in the high half.
void Notify(HWND hwnd, USHORT cmd, SHORT pos)
{
    USHORT msg = (WindowStyle(hwnd) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    WinSendMsg(Owner(hwnd), msg, MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)),
               MPFROM2SHORT(static_cast<USHORT>(pos), cmd));
}

void Arrow(gpi::Painter& p, const RECTL& r, bool vertical, bool towardsStart, bool enabled)
{
    p.fillRect(r, kFaceColor);
    DrawEdges(p, r, kLightEdge, kDarkEdge);
    int cx = static_cast<int>(r.xLeft + r.xRight) / 2, cy = static_cast<int>(r.yBottom + r.yTop) / 2;
    int k = std::max(2, static_cast<int>(std::min(r.xRight - r.xLeft, r.yTop - r.yBottom)) / 4);
    uint32_t c = enabled ? kTextColor : kDarkEdge;
    if (vertical) {
        if (towardsStart) {
            FillPolygon(p, {{cx - k, cy - k / 2}, {cx + k, cy - k / 2}, {cx, cy + k / 2 + 1}}, c);
        } else {
            FillPolygon(p, {{cx - k, cy + k / 2}, {cx + k, cy + k / 2}, {cx, cy - k / 2 - 1}}, c);
        }
    } else if (towardsStart) {
        FillPolygon(p, {{cx + k / 2, cy - k}, {cx + k / 2, cy + k}, {cx - k / 2 - 1, cy}}, c);
    } else {
        FillPolygon(p, {{cx - k / 2, cy - k}, {cx - k / 2, cy + k}, {cx + k / 2 + 1, cy}}, c);
    }
}

void Paint(HWND hwnd, const ScrollBar& s)
{
    Axis a = AxisOf(hwnd);
    // No travel means grey arrows and no slider, in step with the press handler, which then
    // ignores clicks.
    bool enabled = s.last > s.first;
    PaintWindow(hwnd, [&](gpi::Painter& p, const RECTL& r) {
        p.fillRect(r, 0xE0E0E0);
        p.frameRect(r, kDarkEdge);
        Arrow(p, Span(a, r, 0, a.arrow()), a.vertical, true, enabled);
        Arrow(p, Span(a, r, a.length - a.arrow(), a.length), a.vertical, false, enabled);
        if (enabled && a.slider() > 0) {
            int t = SliderStart(a, s, s.dragging ? s.trackPos : s.pos);
            RECTL k = Span(a, r, t, t + a.slider());
            p.fillRect(k, kFaceColor);
            p.frameRect(k, kBorderColor);
            DrawEdges(p, {k.xLeft + 1, k.yBottom + 1, k.xRight - 1, k.yTop - 1}, kLightEdge, kDarkEdge);
        }
    });
}

}  // namespace

MRESULT EXPENTRY ScrollBarWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CREATE) {
        g_bars.create(hwnd);
        return MRFROMSHORT(FALSE);
    }
    ScrollBar* sp = g_bars.get(hwnd);
    if (!sp)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    ScrollBar& s = *sp;
    switch (msg) {
    case WM_DESTROY:
        // A bar destroyed in mid-press still holds the mouse and has to give it back.
        if (WinQueryCapture(HWND_DESKTOP, FALSE) == hwnd)
            WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        g_bars.erase(hwnd);
        return MRFROMSHORT(0);
    case WM_PAINT:
        Paint(hwnd, s);
        return MRFROMSHORT(0);
    case SBM_SETSCROLLBAR:
        s.first = static_cast<SHORT>(SHORT1FROMMP(mp2));
        // A last below first is raised to first, because std::clamp needs ordered bounds: 10 to 5
        // becomes 10 to 10, a disabled bar.
        s.last = std::max(s.first, static_cast<SHORT>(SHORT2FROMMP(mp2)));
        s.pos = std::clamp(static_cast<SHORT>(SHORT1FROMMP(mp1)), s.first, s.last);
        Invalidate(hwnd);
        return MRFROMSHORT(TRUE);
    case SBM_SETPOS:
        s.pos = std::clamp(static_cast<SHORT>(SHORT1FROMMP(mp1)), s.first, s.last);
        Invalidate(hwnd);
        return MRFROMSHORT(TRUE);
    case SBM_QUERYPOS:
        return MRFROMSHORT(static_cast<USHORT>(s.pos));
    case SBM_QUERYRANGE:
        return MRFROM2SHORT(static_cast<USHORT>(s.first), static_cast<USHORT>(s.last));
    case WM_BUTTON1DOWN:
    // The second of two quick presses arrives as a double click and must scroll like the first.
    case WM_BUTTON1DBLCLK: {
        if (s.last <= s.first)
            return MRFROMSHORT(TRUE);
        Axis a = AxisOf(hwnd);
        s.pointer = PointFromMp(mp1);
        int t = AlongAxis(a, hwnd, s.pointer);
        // With the capture, moves and the release arrive even when the pointer has left the bar.
        WinSetCapture(HWND_DESKTOP, hwnd);
        s.pressed = true;
        s.repeatCmd = CommandAt(a, s, t);
        if (s.repeatCmd) {
            Notify(hwnd, s.repeatCmd, s.pos);
            s.repeating = false;
            WinStartTimer(0, hwnd, kRepeatTimer, kRepeatDelayMs);
        } else {
            s.dragging = true;
            // A press at t = 50 on a slider starting at 42 gives 8, which each move subtracts so
            // that the slider does not jump to the pointer.
            s.grab = t - SliderStart(a, s, s.pos);
            s.trackPos = s.pos;
        }
        return MRFROMSHORT(TRUE);
    }
    case WM_TIMER: {
        if (SHORT1FROMMP(mp1) != kRepeatTimer)
            break;
        // A tick that comes after the release ends the timer instead of scrolling.
        if (!s.pressed || !s.repeatCmd) {
            WinStopTimer(0, hwnd, kRepeatTimer);
            return MRFROMSHORT(0);
        }
        if (!s.repeating) {
            s.repeating = true;
            // Starting the same timer id again replaces the 400 ms pause with the 50 ms rate.
            WinStartTimer(0, hwnd, kRepeatTimer, kRepeatRateMs);
        }
        Axis a = AxisOf(hwnd);
        // Tested against the slider's current place, so paging stops once the slider reaches the
        // pointer. The timer runs on, and scrolling resumes if the pointer returns to the pressed
        // part.
        if (Inside(WindowRect(hwnd), s.pointer) && CommandAt(a, s, AlongAxis(a, hwnd, s.pointer)) == s.repeatCmd) {
            Notify(hwnd, s.repeatCmd, s.pos);
        }
        return MRFROMSHORT(0);
    }
    case WM_MOUSEMOVE:
        s.pointer = PointFromMp(mp1);
        if (s.dragging) {
            Axis a = AxisOf(hwnd);
            int t = AlongAxis(a, hwnd, PointFromMp(mp1)) - s.grab - a.arrow();
            int range = s.last - s.first;
            int track = std::max(1, a.track());
            // The reverse of SliderStart: t = 26 on a track of 52 with range 0 to 10 gives 5.
            // Clamping t holds the ends when the pointer overshoots, and a track of at least 1
            // avoids dividing by zero.
            SHORT pos = static_cast<SHORT>(s.first + std::clamp(t, 0, track) * range / track);
            // Moves within one position send nothing, so the owner hears of each change once.
            if (pos != s.trackPos) {
                s.trackPos = pos;
                Invalidate(hwnd);
                Notify(hwnd, SB_SLIDERTRACK, pos);
            }
        }
        return MRFROMSHORT(TRUE);
    case WM_BUTTON1UP:
        if (!s.pressed)
            return MRFROMSHORT(TRUE);
        s.pressed = false;
        if (s.repeatCmd)
            WinStopTimer(0, hwnd, kRepeatTimer);
        s.repeatCmd = 0;
        if (WinQueryCapture(HWND_DESKTOP, FALSE) == hwnd)
            WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        if (s.dragging) {
            s.dragging = false;
            // pos is still the owner's to set: without an SBM_SETPOS the repaint puts the slider
            // back where it was before the drag.
            Notify(hwnd, SB_SLIDERPOSITION, s.trackPos);
            Invalidate(hwnd);
        }
        // Ends a press of either kind, and comes after the final slider position.
        Notify(hwnd, SB_ENDSCROLL, s.pos);
        return MRFROMSHORT(TRUE);
    default:
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace win::controls
