// WC_BUTTON: the push button and the check box. A press and release inside it with the mouse,
// or Space while it has the focus, tells its owner: a push button with WM_COMMAND (BS_DEFAULT
// draws a thicker border), a check box with WM_CONTROL BN_CLICKED.
#include "platform/win/controls/controls.h"
#include "platform/win/controls/models.h"
#include "platform/win/internal.h"

namespace win::controls {
namespace {

// Turns mouse, keyboard and focus messages into changes of a small per-window record and paints
// the control from that record. The record lives in g_buttons from WM_CREATE to WM_DESTROY, and
// ButtonWndProc hands other messages that find no record to the default procedure. Mouse release,
// Space release and BM_CLICK all end in Click, which posts the notification to the owner. The
// kind, the default flag and the disabled state are read from the window style instead, so
// painting combines both sources. Because the default border also depends on where the focus is, a
// focus change repaints sibling buttons too.
struct Button {
    bool tracking = false;  // the mouse button went down on it and is held
    bool pressed = false;   // drawn pushed in
    // Set by a Space press seen here; a release without it, whose press went to another window,
    // does not click.
    bool spaceDown = false;
    bool focus = false;
    bool checked = false;  // a check box's state
};

StateMap<Button> g_buttons;

// Repaints only on a real change, so pointer moves while tracking and repeated Space presses cost
// no extra painting.
void SetPressed(HWND hwnd, Button& b, bool pressed)
{
    if (b.pressed == pressed)
        return;
    b.pressed = pressed;
    Invalidate(hwnd);
}

bool IsCheckBox(HWND hwnd)
{
    // The low four bits hold the kind as a number, not as separate flags, so they are masked out
    // and compared whole.
    ULONG kind = WindowStyle(hwnd) & 0x000F;
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX;
}

// Posts rather than sends, so the caller finishes its own message before the owner reacts. The
// pointer argument reaches only the push button's message, where it tells a mouse click from a key
// or BM_CLICK.
void Click(HWND hwnd, bool pointer)
{
    ULONG style = WindowStyle(hwnd);
    if (IsCheckBox(hwnd)) {
        // An automatic check box turns itself over; a plain one leaves that to its owner.
        Button* b = g_buttons.get(hwnd);
        if (b && (style & 0x000F) == BS_AUTOCHECKBOX) {
            // Turned over before the notification is posted, so an owner that answers it with
            // BM_QUERYCHECK reads the new state.
            b->checked = !b->checked;
            Invalidate(hwnd);
        }
        WinPostMsg(Owner(hwnd), WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), BN_CLICKED),
                   MPFROMHWND(hwnd));
        return;
    }
    // BS_SYSCOMMAND wins when BS_HELP is set as well.
    USHORT msg = (style & BS_SYSCOMMAND) ? WM_SYSCOMMAND : (style & BS_HELP) ? WM_HELP : WM_COMMAND;
    WinPostMsg(Owner(hwnd), msg, MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)),
               MPFROM2SHORT(CMDSRC_PUSHBUTTON, pointer ? TRUE : FALSE));
}

// The push button that Enter pushes shows the thicker border: the one with the focus, or the
// default one while no other push button beside it has the focus.
bool ShowsAsDefault(HWND hwnd, const Button& b)
{
    if (b.focus)
        return true;
    if (!(WindowStyle(hwnd) & BS_DEFAULT))
        return false;
    // With the focus on a Cancel button, a default OK button beside it loses the thick border;
    // with the focus in an entry field or on a check box it keeps it. The parents are compared so
    // that a push button in another window has no effect.
    HWND f = WinQueryFocus(HWND_DESKTOP, FALSE);
    return !(f && f != hwnd && IsPushButton(f) &&
             WinQueryWindow(f, QW_PARENT, FALSE) == WinQueryWindow(hwnd, QW_PARENT, FALSE));
}

// Repaints the default push buttons beside hwnd, whose border follows the focus.
void InvalidateDefaultSiblings(HWND hwnd)
{
    HWND parent = WinQueryWindow(hwnd, QW_PARENT, FALSE);
    for (HWND c = WinQueryWindow(parent, QW_TOP, FALSE); c; c = WinQueryWindow(c, QW_NEXT, FALSE)) {
        if (c != hwnd && IsPushButton(c) && (WindowStyle(c) & BS_DEFAULT))
            Invalidate(c);
    }
}

// A check box: a square the height of a line at the left, a cross in it when checked, the
// label after it and the focus frame around the label.
void PaintCheckBox(HWND hwnd, const Button& b)
{
    ULONG style = WindowStyle(hwnd);
    bool enabled = !(style & WS_DISABLED);
    ItemLabel l = ParseItemText(WindowText(hwnd));
    PaintWindow(hwnd, [&](gpi::Painter& p, const RECTL& r) {
        const gpi::FontMetrics& fm = gpi::DefaultFontMetrics();
        p.fillRect(r, kFaceColor);
        int side = std::min(static_cast<int>(r.yTop - r.yBottom), fm.ascent + fm.descent);
        // Centres the square: in a control 20 high with ascent 11 and descent 3, side is 14 and
        // the box starts 3 above the bottom.
        LONG bottom = r.yBottom + (r.yTop - r.yBottom - side) / 2;
        RECTL box{r.xLeft, bottom, r.xLeft + side, bottom + side};
        p.fillRect(box, kWindowColor);
        p.frameRect(box, enabled ? kBorderColor : kDarkEdge);
        // While an unchecked box is held down, the cross already appears in the dimmer colour; a
        // checked box keeps its normal cross.
        if (b.checked || b.pressed) {
            uint32_t mark = b.pressed && !b.checked ? kDarkEdge : kTextColor;
            p.line({box.xLeft + 2, box.yBottom + 2}, {box.xRight - 3, box.yTop - 3}, mark);
            p.line({box.xLeft + 2, box.yTop - 3}, {box.xRight - 3, box.yBottom + 2}, mark);
        }
        int x = static_cast<int>(box.xRight) + 4;
        int base = CentredBaseline(r);
        int w = DrawLabel(p, x, base, l.label, l.mnemonic, enabled ? kTextColor : kDarkEdge);
        if (b.focus)
            DrawDottedRect(p, {x - 2, base - fm.descent - 1, x + w + 2, base + fm.ascent + 1}, kTextColor);
    });
}

void Paint(HWND hwnd, const Button& b)
{
    if (IsCheckBox(hwnd)) {
        PaintCheckBox(hwnd, b);
        return;
    }
    ULONG style = WindowStyle(hwnd);
    bool enabled = !(style & WS_DISABLED);
    ItemLabel l = ParseItemText(WindowText(hwnd));
    PaintWindow(hwnd, [&](gpi::Painter& p, const RECTL& r) {
        p.fillRect(r, kFaceColor);
        int border = ShowsAsDefault(hwnd, b) ? 2 : 1;
        // Each pass draws a one-pel frame one pel further in, so a border of 2 is two nested
        // frames.
        for (int i = 0; i < border; ++i)
            p.frameRect({r.xLeft + i, r.yBottom + i, r.xRight - i, r.yTop - i}, kBorderColor);
        RECTL in{r.xLeft + border, r.yBottom + border, r.xRight - border, r.yTop - border};
        if (b.pressed) {
            DrawEdges(p, in, kDarkEdge, kFaceColor);
        } else {
            DrawEdges(p, in, kLightEdge, kDarkEdge);
            DrawEdges(p, {in.xLeft + 1, in.yBottom + 1, in.xRight - 1, in.yTop - 1}, kFaceColor, kDarkEdge);
        }
        // Moves the label one pel right and, as y runs upwards, one pel down by subtraction, so
        // that it follows the pushed-in face.
        int shift = b.pressed ? 1 : 0;
        int w = LabelWidth(l.label);
        // For a button from 0 to 80 and a label 30 wide, x is 25, or 26 while pressed.
        int x = static_cast<int>(r.xLeft + r.xRight - w) / 2 + shift;
        int base = CentredBaseline(r) - shift;
        // The light copy must be drawn first: the dark label then covers it except for a one-pel
        // rim, which gives the engraved look.
        if (!enabled)
            DrawLabel(p, x + 1, base - 1, l.label, l.mnemonic, kLightEdge);
        DrawLabel(p, x, base, l.label, l.mnemonic, enabled ? kTextColor : kDarkEdge);
        if (b.focus) {
            const gpi::FontMetrics& fm = gpi::DefaultFontMetrics();
            RECTL f{x - 3, base - fm.descent - 2, x + w + 3, base + fm.ascent + 2};
            // A label nearly as wide or high as the button would push the focus frame over the
            // edges, so each side is held 2 pels inside them.
            f.xLeft = std::max(f.xLeft, in.xLeft + 2);
            f.xRight = std::min(f.xRight, in.xRight - 2);
            f.yBottom = std::max(f.yBottom, in.yBottom + 2);
            f.yTop = std::min(f.yTop, in.yTop - 2);
            DrawDottedRect(p, f, kTextColor);
        }
    });
}

}  // namespace

bool IsPushButton(HWND hwnd)
{
    // The record lookup comes first because other classes give the same low style bits their own
    // meaning; only windows of this class have an entry.
    return g_buttons.get(hwnd) != nullptr && (WindowStyle(hwnd) & 0x000F) == BS_PUSHBUTTON;
}

MRESULT EXPENTRY ButtonWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CREATE) {
        g_buttons.create(hwnd);
        return MRFROMSHORT(FALSE);
    }
    Button* bp = g_buttons.get(hwnd);
    if (!bp)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    Button& b = *bp;
    switch (msg) {
    case WM_DESTROY:
        // A window destroyed while the button is held would otherwise keep the mouse capture.
        if (WinQueryCapture(HWND_DESKTOP, FALSE) == hwnd)
            WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        // Frees the record that b refers to, so b must not be used after this.
        g_buttons.erase(hwnd);
        return MRFROMSHORT(0);
    case WM_PAINT:
        Paint(hwnd, b);
        return MRFROMSHORT(0);
    case WM_BUTTON1DOWN:
    // The second press of a quick pair arrives as a double click and has to count as a press too.
    case WM_BUTTON1DBLCLK:
        if (WindowStyle(hwnd) & WS_DISABLED)
            return MRFROMSHORT(TRUE);
        if (!(WindowStyle(hwnd) & BS_NOPOINTERFOCUS))
            WinSetFocus(HWND_DESKTOP, hwnd);
        // With the capture, moves and the release arrive even when the pointer has left the
        // button.
        WinSetCapture(HWND_DESKTOP, hwnd);
        b.tracking = true;
        SetPressed(hwnd, b, true);
        return MRFROMSHORT(TRUE);
    case WM_MOUSEMOVE:
        // Sliding off the button raises it and sliding back pushes it in again, while tracking
        // stays on until the release.
        if (b.tracking)
            SetPressed(hwnd, b, Inside(WindowRect(hwnd), PointFromMp(mp1)));
        return MRFROMSHORT(TRUE);
    case WM_BUTTON1UP: {
        if (!b.tracking)
            return MRFROMSHORT(TRUE);
        b.tracking = false;
        bool inside = Inside(WindowRect(hwnd), PointFromMp(mp1));
        // Released only if still held here, so a capture since taken by another window is left
        // alone.
        if (WinQueryCapture(HWND_DESKTOP, FALSE) == hwnd)
            WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        SetPressed(hwnd, b, false);
        if (inside)
            Click(hwnd, true);
        return MRFROMSHORT(TRUE);
    }
    case WM_CHAR: {
        USHORT flags = SHORT1FROMMP(mp1);
        USHORT vk = SHORT2FROMMP(mp2);
        // Space may arrive as a virtual key or as a plain character; both forms count.
        bool space =
            ((flags & KC_VIRTUALKEY) && vk == VK_SPACE) || (!(flags & KC_VIRTUALKEY) && SHORT1FROMMP(mp2) == ' ');
        if (space && !(flags & (KC_ALT | KC_CTRL))) {
            // Key repeat only sets the same state again, so holding Space gives one click, on
            // release.
            if (!(flags & KC_KEYUP)) {
                b.spaceDown = true;
                SetPressed(hwnd, b, true);
            } else if (b.spaceDown) {
                b.spaceDown = false;
                SetPressed(hwnd, b, false);
                Click(hwnd, false);
            }
            return MRFROMSHORT(TRUE);
        }
        // Enter takes this way to the dialog, which sends BM_CLICK back if this is the focused
        // push button.
        return ForwardChar(hwnd, mp1, mp2);
    }
    case WM_SETFOCUS:
        b.focus = SHORT1FROMMP(mp2) != 0;
        // The Space release will now go to another window, so the press is dropped without a
        // click; otherwise the button would stay pushed in.
        if (!b.focus && b.spaceDown) {
            b.spaceDown = false;
            SetPressed(hwnd, b, false);
        }
        Invalidate(hwnd);
        InvalidateDefaultSiblings(hwnd);
        return MRFROMSHORT(0);
    case WM_ENABLE:
        Invalidate(hwnd);
        return MRFROMSHORT(0);
    case BM_CLICK:
        // Acts at once, without showing the button pressed, and is reported as not coming from the
        // pointer.
        Click(hwnd, false);
        return MRFROMSHORT(TRUE);
    case BM_QUERYHILITE:
        return MRFROMSHORT(b.pressed ? TRUE : FALSE);
    case BM_QUERYCHECK:
        return MRFROMSHORT(b.checked ? 1 : 0);
    // Returns the previous state and, unlike a click, does not notify the owner.
    case BM_SETCHECK: {
        bool old = b.checked;
        b.checked = SHORT1FROMMP(mp1) != 0;
        if (old != b.checked)
            Invalidate(hwnd);
        return MRFROMSHORT(old ? 1 : 0);
    }
    case BM_SETHILITE: {
        bool old = b.pressed;
        // Changes only the look: no click follows, and tracking and spaceDown stay as they are.
        SetPressed(hwnd, b, SHORT1FROMMP(mp1) != 0);
        return MRFROMSHORT(old ? TRUE : FALSE);
    }
    case BM_SETDEFAULT: {
        ULONG style = WindowStyle(hwnd);
        style = SHORT1FROMMP(mp1) ? (style | BS_DEFAULT) : (style & ~BS_DEFAULT);
        // The flag is kept in the window style, where the dialog also looks for the button Enter
        // pushes, so this changes both the border and that choice.
        WinSetWindowULong(hwnd, QWL_STYLE, style);
        Invalidate(hwnd);
        return MRFROMSHORT(TRUE);
    }
    default:
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace win::controls
