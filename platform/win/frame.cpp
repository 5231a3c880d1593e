// Frame windows: WinCreateStdWindow, the frame's procedure with its controls (title bar,
// system menu, min/max buttons, menu bar, client), their layout, the chrome, minimising to the
// icon row, maximising and restoring.
#include <algorithm>

#include "platform/base/errors.h"
#include "platform/win/internal.h"
#include "platform/win/wm.h"

namespace win {
namespace {

// WM_CREATE makes the control by this name, so RegisterFrameClasses must have registered it first,
// with the extra bytes that hold the pressed button.
constexpr char kMinMaxClass[] = "#PlatformMinMax";

MPARAM FromHps(HPS hps)
{
    return reinterpret_cast<MPARAM>(static_cast<uintptr_t>(hps));
}

// One such flag is enough to reserve the whole row: a frame with just a minimise button still
// gives up a title's height at its top.
bool HasTopRow(const FrameData& fd)
{
    return fd.flags & (FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_MAXBUTTON);
}

// FormatFrame multiplies this by the row height to get the control's width, and MinMaxButtons lays
// out squares of that size, so the two must count the same flags.
int ButtonCount(const FrameData& fd)
{
    return ((fd.flags & FCF_MINBUTTON) ? 1 : 0) + ((fd.flags & FCF_MAXBUTTON) ? 1 : 0);
}

// A frame has just the controls its flags asked for, so callers test the result for null.
Window* Control(Window* frame, USHORT id)
{
    return Find(WinWindowFromID(frame->hwnd, id));
}

// Accepts null, so that FormatFrame can pass controls the frame lacks. The rectangle is set before
// the visibility, so a control that is being shown appears at its new place.
void Place(Window* w, const RECTL& r, bool visible)
{
    if (!w)
        return;
    SetRect(w, r);
    if ((w = Find(w->hwnd)) != nullptr)
        SetVisible(w, visible);
}

// Which edges of a frame a point on its sizing border grabs.
// The edges a press at window point (x, y) on the sizing border would size (Edge bits; 0 off
// the border). Near a corner, along either of its sides, both of its edges are sized.
unsigned BorderHit(Window* f, LONG x, LONG y)
{
    int bw = BorderWidth(f);
    if (bw <= 0 || !(f->frame->flags & FCF_SIZEBORDER))
        return 0;
    // The corner zone reaches a title's height past the border. With a title of 18 and a border of
    // 4 it is 22: in a frame 200 by 100, both (2, 10) and (10, 2) give left and bottom, while (2,
    // 50) gives left alone.
    LONG W = f->width(), H = f->height(), corner = TitleHeight() + bw;
    unsigned e = 0;
    if (x < bw)
        e |= EdgeLeft;
    if (x >= W - bw)
        e |= EdgeRight;
    if (y < bw)
        e |= EdgeBottom;
    if (y >= H - bw)
        e |= EdgeTop;
    // Points off the border leave here, before the corner tests, which would otherwise take in the
    // interior near a corner: (10, 10) is within 22 of both edges but grabs nothing.
    if (!e)
        return 0;
    if (e & (EdgeLeft | EdgeRight)) {
        if (y < corner)
            e |= EdgeBottom;
        if (y >= H - corner)
            e |= EdgeTop;
    }
    if (e & (EdgeBottom | EdgeTop)) {
        if (x < corner)
            e |= EdgeLeft;
        if (x >= W - corner)
            e |= EdgeRight;
    }
    return e;
}

// y grows upward, so top with left, or bottom with right, lies on the NW-SE diagonal. Without a
// left or right edge the result is the vertical shape, so callers pass a nonzero e.
host::PointerShape ShapeFor(unsigned e)
{
    bool l = e & EdgeLeft, r = e & EdgeRight, b = e & EdgeBottom, t = e & EdgeTop;
    if ((l && t) || (r && b))
        return host::PointerShape::SizeNWSE;
    if ((r && t) || (l && b))
        return host::PointerShape::SizeNESW;
    if (l || r)
        return host::PointerShape::SizeWE;
    return host::PointerShape::SizeNS;
}

void PaintFrame(Window* f)
{
    // The handle is kept because beginning the paint can run other code; the window is looked up
    // again by it before its frame data is touched.
    HWND hwnd = f->hwnd;
    RECTL upd;
    HPS hps = WinBeginPaint(hwnd, 0, &upd);
    if ((f = Find(hwnd)) == nullptr)
        return;
    FrameData& fd = *f->frame;
    const ICONTPL* icon = fd.icon;
    bool minimized = fd.state == FrameState::Minimized;
    int bw = BorderWidth(f);
    LONG W = f->width(), H = f->height();
    gpi::Paint(hps, [&](gpi::Painter& p) {
        // A minimised frame is painted as its icon on the desktop colour. The title below lies
        // outside the window and is drawn by the compositor, in DrawIconTitle.
        if (minimized) {
            p.fillRect(RECTL{0, 0, W, H}, kDesktopColor);
            if (icon)
                p.icon(0, 0, W, H, icon->data, icon->cbData);
            return;
        }
        p.fillRect(RECTL{0, 0, W, H}, kFaceColor);
        // Border of 1: the outer line alone. Border of 3: outer line, light line at pel 1, dark
        // line at pel 2. Border of 4: the dark line moves to pel 3 and pel 2 keeps the face
        // colour.
        if (bw > 0) {
            p.frameRect(RECTL{0, 0, W, H}, kBorderColor);
            if (bw > 2) {
                p.frameRect(RECTL{1, 1, W - 1, H - 1}, kLightEdge);
                p.frameRect(RECTL{bw - 1, bw - 1, W - bw + 1, H - bw + 1}, kDarkEdge);
            }
        }
    });
    WinEndPaint(hps);
    // The client erases its background (or has the frame do it) before its first paint and
    // after each size change.
    Window* c = ClientOf(Find(hwnd));
    if (c && c->eraseNeeded && IsVisible(c) && c->width() > 0 && c->height() > 0) {
        // Cleared before the client is called, so that a paint started from within the call does
        // not erase a second time.
        c->eraseNeeded = false;
        RECTL cr = c->invalid ? c->invalidRect : RECTL{0, 0, c->width(), c->height()};
        HWND ch = c->hwnd;
        HPS cps = OpenPS(c, cr);
        // The client gets the presentation space and the rectangle. A nonzero answer leaves the
        // erasing to the frame, which fills with white; zero means the client has dealt with its
        // background.
        if (CallProc(ch, WM_ERASEBACKGROUND, FromHps(cps), &cr))
            gpi::FillRect(cps, cr, CLR_WHITE);
        WinEndPaint(cps);
    }
}

// The desktop's children run from front to back (Compose draws them in reverse), so this finds the
// frontmost frame that can take over. If none qualifies, the active window stays as it was.
void ChooseNextActive(Window* except)
{
    for (HWND c : W().desktop.children) {
        Window* w = Find(c);
        if (w && w != except && w->frame && IsVisible(w) && IsEnabled(w) && w->frame->state != FrameState::Minimized) {
            // Return straight after activating: bringing a window forward can reorder the list
            // this loop walks.
            ActivateTopLevel(w);
            return;
        }
    }
}

MRESULT EXPENTRY FrameWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    Window* f = Find(hwnd);
    // Until frame data is attached the window is treated as a plain one.
    if (!f || !f->frame)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    FrameData& fd = *f->frame;
    switch (msg) {
    case WM_CREATE: {
        // A frame created without FRAMECDATA is valid too; its flags then come from the FS_ style
        // bits alone.
        if (auto* cd = static_cast<const FRAMECDATA*>(mp1)) {
            fd.flags = cd->flCreateFlags;
            fd.hmod = cd->hmodResources;
            fd.idResources = cd->idResources;
        }
        // Style bits are folded into the creation flags, so that BorderWidth and the hit test need
        // to look at fd.flags alone.
        if (f->style & FS_DLGBORDER)
            fd.flags |= FCF_DLGBORDER;
        if (f->style & FS_SIZEBORDER)
            fd.flags |= FCF_SIZEBORDER;
        if (f->style & FS_BORDER)
            fd.flags |= FCF_BORDER;
        // Icon, accelerator table and menu are all looked up under the same resource id.
        if (fd.flags & FCF_ICON)
            fd.icon = FindIcon(fd.hmod, fd.idResources);
        if (fd.flags & FCF_ACCELTABLE)
            fd.accel = FindAccelTemplate(fd.hmod, fd.idResources);
        // Copies, because creating the children below sends messages, and the rest of this case
        // should not depend on fd still being there.
        ULONG flags = fd.flags;
        HMODULE hmod = fd.hmod;
        USHORT id = fd.idResources;
        // The controls start with no size; FormatFrame finds them by their FID_ ids and gives them
        // their places.
        if (flags & FCF_TITLEBAR)
            WinCreateWindow(hwnd, WC_TITLEBAR, nullptr, WS_VISIBLE, 0, 0, 0, 0, hwnd, HWND_TOP, FID_TITLEBAR, nullptr,
                            nullptr);
        if (flags & FCF_SYSMENU)
            if (const MENUTEMPLATE* sys = SystemMenuTemplate())
                WinCreateWindow(hwnd, WC_MENU, nullptr, WS_VISIBLE, 0, 0, 0, 0, hwnd, HWND_TOP, FID_SYSMENU,
                                const_cast<MENUTEMPLATE*>(sys), nullptr);
        if (flags & (FCF_MINBUTTON | FCF_MAXBUTTON))
            WinCreateWindow(hwnd, kMinMaxClass, nullptr, WS_VISIBLE, 0, 0, 0, 0, hwnd, HWND_TOP, FID_MINMAX, nullptr,
                            nullptr);
        if (flags & FCF_MENU) {
            const MENUTEMPLATE* menu = FindMenuTemplate(hmod, id);
            if (!menu) {
                SetError(PMERR_RESOURCE_NOT_FOUND);
                // TRUE from WM_CREATE makes the creation fail. WinCreateStdWindow tests for the
                // menu beforehand, so this serves frames created directly with WinCreateWindow.
                return MRFROMSHORT(TRUE);
            }
            WinCreateWindow(hwnd, WC_MENU, nullptr, WS_VISIBLE, 0, 0, 0, 0, hwnd, HWND_TOP, FID_MENU,
                            const_cast<MENUTEMPLATE*>(menu), nullptr);
        }
        return 0;
    }
    case WM_SIZE:
        // Each change of size lays the controls out afresh. SetFrameState counts on this and calls
        // FormatFrame itself just when the size stays the same.
        FormatFrame(f);
        return 0;
    case WM_PAINT:
        PaintFrame(f);
        return 0;
    case WM_ACTIVATE:
        // The title bar picks its colour from W().active while painting, so it has to be repainted
        // when activation changes.
        if (Window* tb = Control(f, FID_TITLEBAR))
            Invalidate(tb, nullptr, false);
        // A minimised frame shows whether it is active by its title under the icon.
        if (fd.state == FrameState::Minimized)
            DamageWindow(f);
        return 0;
    case WM_COMMAND:
        // Commands from the menu, the accelerators and buttons go to the client.
        if (Window* c = ClientOf(f))
            return WinSendMsg(c->hwnd, msg, mp1, mp2);
        return 0;
    case WM_HELP:
        if (Window* c = ClientOf(f))
            return WinSendMsg(c->hwnd, msg, mp1, mp2);
        return 0;
    case WM_SYSCOMMAND: {
        switch (SHORT1FROMMP(mp1)) {
        case SC_RESTORE:
            SetFrameState(f, FrameState::Normal);
            return 0;
        case SC_MINIMIZE:
            SetFrameState(f, FrameState::Minimized);
            return 0;
        case SC_MAXIMIZE:
            SetFrameState(f, FrameState::Maximized);
            return 0;
        case SC_MOVE:
            StartTracking(f, TrackMode::Move, true);
            return 0;
        case SC_SIZE:
            // Sizing needs the sizing border and the normal state, as an icon's or a maximised
            // frame's rectangle follows from its state.
            if ((fd.flags & FCF_SIZEBORDER) && fd.state == FrameState::Normal)
                StartTracking(f, TrackMode::Size, true);
            return 0;
        case SC_CLOSE:
            // Posted rather than sent, so the close is handled after this procedure has returned
            // and the frame is not destroyed underneath it.
            if (Window* c = ClientOf(f))
                WinPostMsg(c->hwnd, WM_CLOSE, 0, 0);
            else
                WinPostMsg(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case SC_SYSMENU:
            // TRUE opens the pull-down at once, which suits a bar whose single item holds all the
            // commands; SC_APPMENU passes FALSE and enters the menu bar without opening one.
            if (Window* m = Control(f, FID_SYSMENU))
                WinSendMsg(m->hwnd, MM_STARTMENUMODE, MPFROMSHORT(TRUE), 0);
            return 0;
        case SC_APPMENU:
            if (Window* m = Control(f, FID_MENU))
                WinSendMsg(m->hwnd, MM_STARTMENUMODE, MPFROMSHORT(FALSE), 0);
            return 0;
        case SC_NEXT: {
            // The bottom frame comes to the front.
            auto& v = W().desktop.children;
            // Walks from the back, so repeated use goes round the frames: A B C becomes C A B,
            // then B C A. Minimised frames take part, unlike in ChooseNextActive. The break is
            // needed because activation can reorder the list.
            for (auto it = v.rbegin(); it != v.rend(); ++it) {
                Window* w = Find(*it);
                if (w && w != f && w->frame && IsVisible(w)) {
                    ActivateTopLevel(w);
                    break;
                }
            }
            return 0;
        }
        default:
            return 0;
        }
    }
    case WM_BUTTON1DOWN: {
        // The halves of mp1 are unsigned; the cast brings back negative coordinates, so 0xFFFF
        // becomes -1 and not 65535.
        LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
        // An icon has no title bar to drag, so a press anywhere on it starts the move.
        if (fd.state == FrameState::Minimized) {
            StartTracking(f, TrackMode::Move, false);
            return MRFROMSHORT(TRUE);
        }
        unsigned edges = fd.state == FrameState::Normal ? BorderHit(f, x, y) : 0;
        if (edges)
            StartTracking(f, TrackMode::Size, false, edges);
        return MRFROMSHORT(TRUE);
    }
    case WM_BUTTON1DBLCLK:
        // Posted as a system command, so it takes the same path as Restore in the system menu.
        if (fd.state == FrameState::Minimized)
            WinPostMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
        return MRFROMSHORT(TRUE);
    case WM_MOUSEMOVE: {
        LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
        // The same test as for a press, so the pointer shows a sizing shape exactly where a press
        // would size.
        unsigned edges = fd.state == FrameState::Normal ? BorderHit(f, x, y) : 0;
        if (edges)
            SetPointerShape(ShapeFor(edges));
        else
            SetPointerShape(host::PointerShape::Arrow);
        return MRFROMSHORT(TRUE);
    }
    case WM_CHAR: {
        USHORT fs = SHORT1FROMMP(mp1);
        // Alt and a letter opens the menu bar's item with that mnemonic.
        if ((fs & KC_ALT) && (fs & KC_CHAR) && !(fs & KC_KEYUP))
            if (Window* m = Control(f, FID_MENU); m && IsVisible(m))
                return WinSendMsg(m->hwnd, WM_CHAR, mp1, mp2);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_QUERYACCELTABLE:
        return MRFROMP(const_cast<ACCELTEMPLATE*>(fd.accel));
    case WM_SETACCELTABLE:
        // The frame keeps the pointer, not a copy, so the table must stay alive for as long as the
        // frame uses it.
        fd.accel = static_cast<const ACCELTEMPLATE*>(mp1);
        return MRFROMSHORT(TRUE);
    case WM_MINMAXFRAME:
        return 0;
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// The title bar: the frame's text on the active or inactive colour; dragging it moves the
// frame and a double click maximises or restores it.
MRESULT EXPENTRY TitleBarWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    Window* f = Find(w->parent);
    switch (msg) {
    case WM_PAINT: {
        RECTL upd;
        HPS hps = WinBeginPaint(hwnd, 0, &upd);
        if ((w = Find(hwnd)) == nullptr || !f) {
            WinEndPaint(hps);
            return 0;
        }
        bool active = W().active == f->hwnd;
        LONG Wd = w->width(), Ht = w->height();
        // The 4 pels are a margin of 2 at either end, matching the smallest x used below.
        std::string text = FitText(f->text, static_cast<int>(Wd) - 4);  // whole letters, no cut glyph
        gpi::Paint(hps, [&](gpi::Painter& p) {
            p.fillRect(RECTL{0, 0, Wd, Ht}, active ? kActiveTitleColor : kInactiveTitleColor);
            const gpi::FontMetrics& fm = gpi::DefaultFontMetrics();
            int len = static_cast<int>(text.size());
            int tw = gpi::TextWidth(text.c_str(), len);
            // Centred, but held at 2 from the left: a text of 100 in a bar of 200 starts at 50,
            // one of 196 at 2.
            LONG x = std::max<LONG>(2, (Wd - tw) / 2);
            // y grows upward, so the baseline is the lower gap plus the descent. In a bar 18 high,
            // a font of height 13 and descent 3 gives 2 + 3 = 5.
            LONG base = (Ht - fm.height) / 2 + fm.descent;
            p.text(x, base, text.c_str(), len, kTitleTextColor);
        });
        WinEndPaint(hps);
        return 0;
    }
    case WM_BUTTON1DOWN:
        // A maximised frame stays where it is; it has to be restored before it can be dragged.
        if (f && f->frame && f->frame->state != FrameState::Maximized)
            StartTracking(f, TrackMode::Move, false);
        return MRFROMSHORT(TRUE);
    case WM_BUTTON1DBLCLK:
        if (f && f->frame && (f->frame->flags & FCF_MAXBUTTON))
            WinPostMsg(f->hwnd, WM_SYSCOMMAND,
                       MPFROMSHORT(f->frame->state == FrameState::Maximized ? SC_RESTORE : SC_MAXIMIZE),
                       MPFROM2SHORT(CMDSRC_OTHER, TRUE));
        return MRFROMSHORT(TRUE);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// The minimise and maximise (or restore) buttons, right to left at the end of the title row.
// Window word 0 holds the pressed button plus one while the mouse holds it.
struct MinMaxButton {
    // In the control's own coordinates, with the system command that is posted when the button is
    // released inside it.
    RECTL rect;
    USHORT command;
};

// Squares as high as the control, from left to right: at height 18 minimise covers 0 to 18 and
// maximise 18 to 36. Painting, press and release each rebuild this list and share the index kept
// in the window word, so the order must not differ between them.
std::vector<MinMaxButton> MinMaxButtons(Window* w, Window* f)
{
    std::vector<MinMaxButton> v;
    if (!f || !f->frame)
        return v;
    LONG s = w->height(), x = 0;
    if (f->frame->flags & FCF_MINBUTTON) {
        v.push_back({RECTL{x, 0, x + s, s}, static_cast<USHORT>(SC_MINIMIZE)});
        x += s;
    }
    if (f->frame->flags & FCF_MAXBUTTON)
        v.push_back({RECTL{x, 0, x + s, s},
                     static_cast<USHORT>(f->frame->state == FrameState::Maximized ? SC_RESTORE : SC_MAXIMIZE)});
    return v;
}

void DrawButton(gpi::Painter& p, const RECTL& r, USHORT command, bool pressed)
{
    p.fillRect(r, kFaceColor);
    // The rectangle excludes its right and top edges, while lines include their end points; hence
    // the minus one.
    LONG x0 = r.xLeft, y0 = r.yBottom, x1 = r.xRight - 1, y1 = r.yTop - 1;
    uint32_t tl = pressed ? kDarkEdge : kLightEdge, br = pressed ? kLightEdge : kDarkEdge;
    p.line({x0, y0}, {x0, y1}, tl);
    p.line({x0, y1}, {x1, y1}, tl);
    p.line({x1, y0}, {x1, y1}, br);
    p.line({x0, y0}, {x1, y0}, br);
    // A pressed button moves its symbol one pel right and one down, and the swapped edge colours
    // above make it look sunken.
    LONG cx = (r.xLeft + r.xRight) / 2 + (pressed ? 1 : 0), cy = (r.yBottom + r.yTop) / 2 - (pressed ? 1 : 0);
    // k is both the height and half the base of the triangle. A button 18 wide gives k = 4: rows 0
    // to 4, from 9 pels wide down to a single one.
    LONG k = std::max<LONG>(2, (r.xRight - r.xLeft) / 4);
    auto up = [&](LONG baseY) {  // a triangle pointing up
        for (LONG i = 0; i <= k; ++i)
            p.line({cx - (k - i), baseY + i}, {cx + (k - i), baseY + i}, kTextColor);
    };
    auto down = [&](LONG topY) {
        for (LONG i = 0; i <= k; ++i)
            p.line({cx - (k - i), topY - i}, {cx + (k - i), topY - i}, kTextColor);
    };
    if (command == SC_MINIMIZE) {
        down(cy + k / 2);
    } else if (command == SC_MAXIMIZE) {
        up(cy - k / 2);
    } else {
        // Restore is two triangles with their bases on either side of row cy, which stays blank
        // between them.
        up(cy + 1);
        down(cy - 1);
    }
}

MRESULT EXPENTRY MinMaxWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    Window* w = Find(hwnd);
    if (!w)
        return 0;
    Window* f = Find(w->parent);
    switch (msg) {
    case WM_PAINT: {
        RECTL upd;
        HPS hps = WinBeginPaint(hwnd, 0, &upd);
        if ((w = Find(hwnd)) == nullptr) {
            WinEndPaint(hps);
            return 0;
        }
        auto buttons = MinMaxButtons(w, f);
        ULONG pressed = WinQueryWindowULong(hwnd, 0);
        gpi::Paint(hps, [&](gpi::Painter& p) {
            // The word holds the index plus one, so that zero can mean that no button is held.
            for (size_t i = 0; i < buttons.size(); ++i)
                DrawButton(p, buttons[i].rect, buttons[i].command, pressed == i + 1);
        });
        WinEndPaint(hps);
        return 0;
    }
    case WM_BUTTON1DOWN: {
        POINTL pt{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
        auto buttons = MinMaxButtons(w, f);
        for (size_t i = 0; i < buttons.size(); ++i)
            if (Contains(buttons[i].rect, pt.x, pt.y)) {
                WinSetWindowULong(hwnd, 0, static_cast<ULONG>(i + 1));
                // With the capture the release arrives here even when the mouse has left the
                // control; otherwise the button could stay drawn as pressed.
                WinSetCapture(HWND_DESKTOP, hwnd);
                Invalidate(w, nullptr, false);
            }
        return MRFROMSHORT(TRUE);
    }
    case WM_BUTTON1UP: {
        ULONG pressed = WinQueryWindowULong(hwnd, 0);
        // The release of a press that did not start on one of these buttons does nothing.
        if (!pressed)
            return MRFROMSHORT(TRUE);
        WinSetWindowULong(hwnd, 0, 0);
        // Given up just if still held here, so that a capture another window has taken since is
        // left alone.
        if (W().capture == hwnd)
            WinSetCapture(HWND_DESKTOP, 0);
        Invalidate(w, nullptr, false);
        POINTL pt{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
        auto buttons = MinMaxButtons(w, f);
        // Releasing outside the button cancels it. The list is built again since the press, so the
        // index is checked against its size before use.
        if (pressed <= buttons.size() && Contains(buttons[pressed - 1].rect, pt.x, pt.y) && f)
            WinPostMsg(f->hwnd, WM_SYSCOMMAND, MPFROMSHORT(buttons[pressed - 1].command),
                       MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
        return MRFROMSHORT(TRUE);
    }
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

// Tells whether a system command makes sense in the frame's present state: an icon can be moved
// but not sized, and a maximised frame neither. Commands without a rule here, such as SC_CLOSE,
// apply to any frame.
bool SystemCommandApplies(HWND hwnd, USHORT command)
{
    Window* f = Find(hwnd);
    if (!f || !f->frame)
        return false;
    const FrameData& fd = *f->frame;
    switch (command) {
    case SC_RESTORE:
        return fd.state != FrameState::Normal;
    case SC_MOVE:
        return fd.state != FrameState::Maximized;
    case SC_SIZE:
        return (fd.flags & FCF_SIZEBORDER) && fd.state == FrameState::Normal;
    case SC_MINIMIZE:
        return (fd.flags & FCF_MINBUTTON) && fd.state != FrameState::Minimized;
    case SC_MAXIMIZE:
        return (fd.flags & FCF_MAXBUTTON) && fd.state != FrameState::Maximized;
    default:
        return true;
    }
}

int TitleHeight()
{
    // A font height of 13 gives 18; one of 10 gives 15, raised to 16. BorderHit uses the same
    // height for its corner zones.
    return std::max(16, gpi::DefaultFontMetrics().height + 5);
}

int BorderWidth(const Window* frame)
{
    if (!frame->frame)
        return 0;
    // The widest border wins when several flags are set. PaintFrame draws its lines to fit these
    // widths, so the two change together.
    ULONG f = frame->frame->flags;
    if (f & FCF_SIZEBORDER)
        return 4;
    if (f & FCF_DLGBORDER)
        return 3;
    if (f & FCF_BORDER)
        return 1;
    return 0;
}

void RegisterFrameClasses(HAB hab)
{
    // CS_SIZEREDRAW has the title bar and buttons repainted whole when their size changes, as
    // their contents are placed relative to it. The 4 bytes for the last class hold the ULONG at
    // offset 0.
    WinRegisterClass(hab, WC_FRAME, FrameWndProc, CS_FRAME, 0);
    WinRegisterClass(hab, WC_TITLEBAR, TitleBarWndProc, CS_SIZEREDRAW, 0);
    WinRegisterClass(hab, kMinMaxClass, MinMaxWndProc, CS_SIZEREDRAW, 4);
}

// Lays out from the top down: title row, menu bar, then the client in what is left. Moving a
// control can run window procedures, so the frame is looked up again between the steps and callers
// should look theirs up afterwards.
void FormatFrame(Window* f)
{
    if (!f || !f->frame)
        return;
    HWND hwnd = f->hwnd;
    FrameData& fd = *f->frame;
    Window* title = Control(f, FID_TITLEBAR);
    Window* sys = Control(f, FID_SYSMENU);
    Window* minmax = Control(f, FID_MINMAX);
    Window* menu = Control(f, FID_MENU);
    Window* client = ClientOf(f);
    LONG W = f->width(), H = f->height();
    if (fd.state == FrameState::Minimized) {
        for (Window* c : {title, sys, minmax, menu})
            Place(c, RECTL{0, 0, 0, 0}, false);
        // Without an icon the client stays visible at icon size and draws the icon itself;
        // with one it is hidden and keeps its size for the restore.
        if (client) {
            if (fd.icon)
                SetVisible(client, false);
            else
                Place(client, RECTL{0, 0, W, H}, true);
        }
        return;
    }
    int bw = BorderWidth(f);
    // The maxima keep the inner rectangle from turning inside out: a frame 6 wide with a border of
    // 4 gets 4 to 4, empty, instead of 4 to 2.
    RECTL in{bw, bw, std::max<LONG>(bw, W - bw), std::max<LONG>(bw, H - bw)};
    LONG top = in.yTop;
    if (HasTopRow(fd)) {
        // Example: a frame 300 by 200, border 4, title 18. The row covers y 178 to 196, the system
        // menu x 4 to 22, two buttons 260 to 296, and the title the remaining 22 to 260.
        LONG T = std::min<LONG>(TitleHeight(), in.yTop - in.yBottom);
        LONG row = top - T;
        LONG x0 = in.xLeft, x1 = in.xRight;
        if (sys) {
            Place(sys, RECTL{x0, row, std::min(x0 + T, x1), top}, true);
            x0 = std::min(x0 + T, x1);
        }
        if (minmax) {
            LONG bwid = T * ButtonCount(fd);
            Place(minmax, RECTL{std::max(x0, x1 - bwid), row, x1, top}, true);
            x1 = std::max(x0, x1 - bwid);
        }
        if ((f = Find(hwnd)) == nullptr)
            return;
        if (title)
            Place(title, RECTL{x0, row, x1, top}, true);
        // The full row is taken off even where a control in it is absent.
        top = row;
    }
    if ((f = Find(hwnd)) == nullptr)
        return;
    if (menu && Find(menu->hwnd)) {
        LONG width = in.xRight - in.xLeft;
        // The menu is asked how high it needs to be at this width. An answer of zero or less is
        // replaced by one text line plus 6 pels.
        LONG mh = static_cast<LONG>(LONGFROMMR(WinSendMsg(menu->hwnd, WM_PRIV_QUERYMENUHEIGHT, MPFROMLONG(width), 0)));
        if (mh <= 0)
            mh = gpi::DefaultFontMetrics().height + 6;
        // Cut to the space left, so a low frame squeezes the menu bar rather than pushing it below
        // the inner edge.
        mh = std::min<LONG>(mh, std::max<LONG>(0, top - in.yBottom));
        Place(menu, RECTL{in.xLeft, top - mh, in.xRight, top}, true);
        top -= mh;
    }
    if ((f = Find(hwnd)) == nullptr)
        return;
    if (client && Find(client->hwnd))
        Place(client, RECTL{in.xLeft, in.yBottom, in.xRight, std::max(in.yBottom, top)}, true);
}

void SetFrameState(Window* f, FrameState target)
{
    if (!f || !f->frame)
        return;
    Wm& wm = W();
    HWND hwnd = f->hwnd;
    FrameData& fd = *f->frame;
    FrameState from = fd.state;
    // Maximised again, a maximised frame fills the work area as it is now (a panel may have
    // come or gone since); a minimised one stays as it is.
    if (from == target && target == FrameState::Minimized)
        return;
    if (from == target && target == FrameState::Maximized) {
        const RECTL work = WorkArea();
        if (f->rect.xLeft == work.xLeft && f->rect.yBottom == work.yBottom && f->rect.xRight == work.xRight &&
            f->rect.yTop == work.yTop)
            return;
    }
    // The rectangle is saved on leaving the normal state and kept through further changes, so
    // going from maximised to minimised does not overwrite it. Reaching the normal state again
    // drops it.
    if (from == FrameState::Normal && !fd.restoreValid) {
        fd.restoreRect = f->rect;
        fd.restoreValid = true;
    }
    RECTL to;
    int slot = fd.iconSlot;
    if (target == FrameState::Minimized) {
        if (slot < 0)
            slot = FreeIconSlot();
        to = IconRect(slot, wm.desktop.width());
        fd.restoreToMax = from == FrameState::Maximized;
    } else if (target == FrameState::Maximized) {
        to = WorkArea();
    } else {
        // An icon made from a maximised frame first returns to maximised; a second restore then
        // starts from Maximized and goes to the saved rectangle. Changing target makes the SWP and
        // the style bits below follow.
        if (from == FrameState::Minimized && fd.restoreToMax && fd.state != FrameState::Normal) {
            to = WorkArea();
            target = FrameState::Maximized;
        } else {
            to = fd.restoreValid ? fd.restoreRect : f->rect;
        }
    }
    // The client hears of the change first, with the new position in an SWP.
    if (Window* c = ClientOf(f)) {
        // The SWP lives on the stack, so the client may use it just during the call. Its answer is
        // not looked at, so it cannot refuse the change.
        SWP swp{};
        swp.fs = target == FrameState::Minimized   ? SWP_MINIMIZE
                 : target == FrameState::Maximized ? SWP_MAXIMIZE
                                                   : SWP_RESTORE;
        swp.x = static_cast<SHORT>(to.xLeft);
        swp.y = static_cast<SHORT>(to.yBottom);
        swp.cx = static_cast<SHORT>(to.xRight - to.xLeft);
        swp.cy = static_cast<SHORT>(to.yTop - to.yBottom);
        swp.hwnd = hwnd;
        swp.hwndInsertBehind = HWND_TOP;
        CallProc(c->hwnd, WM_MINMAXFRAME, &swp, 0);
        if ((f = Find(hwnd)) == nullptr)
            return;
    }
    // Taken from the window just looked up, since the client's code ran in between.
    FrameData& d = *f->frame;
    // Damages the old place while state and rectangle are still the old ones, which takes in the
    // title under an icon; the second call further down covers the new place.
    DamageWindow(f);
    // Set before SetRect, because the resulting WM_SIZE runs FormatFrame, which lays out by this
    // state.
    d.state = target;
    // Leaving the icon row frees the slot for FreeIconSlot to hand out again.
    d.iconSlot = target == FrameState::Minimized ? slot : -1;
    f->style &= ~(WS_MINIMIZED | WS_MAXIMIZED);
    TreeChanged();
    if (target == FrameState::Minimized)
        f->style |= WS_MINIMIZED;
    if (target == FrameState::Maximized)
        f->style |= WS_MAXIMIZED;
    if (target == FrameState::Normal)
        d.restoreValid = false;
    bool sized = (to.xRight - to.xLeft) != f->width() || (to.yTop - to.yBottom) != f->height();
    SetRect(f, to);
    if ((f = Find(hwnd)) == nullptr)
        return;
    // Without a change of size nothing else would lay the controls out for the new state.
    if (!sized) {
        FormatFrame(f);
        if ((f = Find(hwnd)) == nullptr)
            return;
    }
    InvalidateTree(f);
    DamageWindow(f);
    if (target == FrameState::Minimized && wm.active == hwnd)
        ChooseNextActive(f);
    // An active frame coming back from its icon gives the focus back to its client (or the
    // child that last had it), which hid with the icon.
    if (target != FrameState::Minimized && wm.active == hwnd && (wm.focus == 0 || wm.focus == hwnd)) {
        Window* to = Find(d.lastFocus);
        // The child that last had the focus may since have been destroyed, hidden or moved to
        // another frame; the client takes its place then.
        if (!to || TopLevelOf(to) != f || !IsVisible(to))
            to = ClientOf(f);
        if (to && IsVisible(to))
            SetFocusWindow(to->hwnd);
    }
}

}  // namespace win

using namespace win;

HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass, PCSZ pszTitle,
                        ULONG flClientStyle, HMODULE hmod, USHORT idResources, PHWND phwndClient)
{
    // Cleared first, so every failure below leaves the caller with a zero client handle.
    if (phwndClient)
        *phwndClient = 0;
    if (base::ShouldFail("WinCreateStdWindow"))
        return 0;
    Wm& wm = W();
    ULONG flags = pflCreateFlags ? *pflCreateFlags : 0;
    // A null or empty class name asks for a frame without a client.
    bool hasClient = pszClientClass && (ClassKey(pszClientClass) != "");
    // Class and menu are checked before anything is created, so these failures leave no window to
    // undo.
    if (hasClient && !wm.classes.count(ClassKey(pszClientClass))) {
        SetError(PMERR_CLASS_NOT_FOUND);
        return 0;
    }
    if ((flags & FCF_MENU) && !FindMenuTemplate(hmod, idResources)) {
        SetError(PMERR_RESOURCE_NOT_FOUND);
        return 0;
    }
    FRAMECDATA fcd{};
    fcd.cb = sizeof fcd;
    fcd.flCreateFlags = flags;
    fcd.hmodResources = hmod;
    fcd.idResources = idResources;
    // Created hidden and without size, whatever flStyle says, so that nothing shows before the
    // controls and the client exist and are laid out.
    HWND frame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle, flStyle & ~WS_VISIBLE, 0, 0, 0, 0, 0, HWND_TOP,
                                 idResources, &fcd, nullptr);
    if (!frame)
        return 0;
    if (hasClient) {
        HWND client = WinCreateWindow(frame, pszClientClass, nullptr, flClientStyle | WS_VISIBLE, 0, 0, 0, 0, frame,
                                      HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
        if (!client) {
            // Destroying the frame may set an error of its own; the one from the client's creation
            // is saved and put back for the caller.
            ERRORID e = base::LastError();
            WinDestroyWindow(frame);
            base::SetLastError(e);
            return 0;
        }
        // Stored after the creation returns, so while the client handles its WM_CREATE the
        // caller's variable is still zero.
        if (phwndClient)
            *phwndClient = client;
    }
    Window* f = Find(frame);
    if (!f)
        return 0;
    FormatFrame(f);
    if ((f = Find(frame)) != nullptr && (flStyle & WS_VISIBLE))
        SetVisible(f, true);
    // Layout and showing run window procedures that may destroy the frame, so a handle is returned
    // just if it still names a window.
    return Find(frame) ? frame : 0;
}
