// WC_ENTRYFIELD: one line of text the user edits, with a caret, a selection made with Shift and
// the arrow keys or with the mouse, Home and End, Backspace and Delete. The text is the
// window's own text; the field scrolls sideways to keep the caret in view.
#include <algorithm>
#include <cstdlib>

#include "platform/win/controls/controls.h"
#include "platform/win/internal.h"

namespace win::controls {
namespace {

constexpr int kMargin = 3;         // pels between the border and the text
constexpr int kDefaultLimit = 32;  // characters the user may type until EM_SETTEXTLIMIT

struct EntryField {
    int anchor = 0;
    int caret = 0;
    int first = 0;  // the first character shown
    int limit = kDefaultLimit;
    bool focus = false;
    bool tracking = false;  // button 1 went down in the field and is held
};

StateMap<EntryField> g_fields;

void Notify(HWND hwnd, USHORT code)
{
    WinSendMsg(Owner(hwnd), WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), code), MPFROMHWND(hwnd));
}

// The text may have been set from outside (WinSetWindowText): every index stays inside it.
void Clamp(EntryField& f, int length)
{
    f.anchor = std::clamp(f.anchor, 0, length);
    f.caret = std::clamp(f.caret, 0, length);
    f.first = std::clamp(f.first, 0, length);
}

int Width(const std::string& text, int n)
{
    return n <= 0 ? 0 : gpi::TextWidth(text.data(), n);
}

RECTL TextArea(HWND hwnd)
{
    RECTL r = WindowRect(hwnd);
    return {r.xLeft + kMargin, r.yBottom + 1, r.xRight - kMargin, r.yTop - 1};
}

// Scrolls so that the caret lies inside the text area: first moves back to the caret, or on
// until the caret's offset from it fits.
void Reveal(HWND hwnd, EntryField& f, const std::string& text)
{
    RECTL a = TextArea(hwnd);
    int room = std::max(0, static_cast<int>(a.xRight - a.xLeft) - 1);
    if (f.caret < f.first)
        f.first = f.caret;
    while (f.first < f.caret && Width(text, f.caret) - Width(text, f.first) > room)
        ++f.first;
}

// The character boundary nearest to x (window coordinates).
int IndexAt(HWND hwnd, const EntryField& f, const std::string& text, LONG x)
{
    RECTL a = TextArea(hwnd);
    int origin = static_cast<int>(a.xLeft) - Width(text, f.first);
    int best = f.first;
    int bestDistance = std::abs(static_cast<int>(x) - (origin + Width(text, f.first)));
    for (int i = f.first + 1; i <= static_cast<int>(text.size()); ++i) {
        int d = std::abs(static_cast<int>(x) - (origin + Width(text, i)));
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void Paint(HWND hwnd, EntryField& f)
{
    const gpi::FontMetrics& fm = gpi::DefaultFontMetrics();
    std::string text = WindowText(hwnd);
    Clamp(f, static_cast<int>(text.size()));
    PaintWindow(hwnd, [&](gpi::Painter& p, const RECTL& r) {
        p.frameRect(r, kBorderColor);
        p.fillRect({r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1}, kWindowColor);
        RECTL a = TextArea(hwnd);
        int base = CentredBaseline(r);
        int origin = static_cast<int>(a.xLeft) - Width(text, f.first);
        // Only whole characters that fit are drawn.
        int last = f.first;
        while (last < static_cast<int>(text.size()) && origin + Width(text, last + 1) <= a.xRight)
            ++last;
        auto xOf = [&](int i) { return origin + Width(text, i); };
        p.text(xOf(f.first), base, text.data() + f.first, last - f.first, kTextColor);
        int selFirst = std::clamp(std::min(f.anchor, f.caret), f.first, last);
        int selLast = std::clamp(std::max(f.anchor, f.caret), f.first, last);
        if (selFirst < selLast) {
            p.fillRect({xOf(selFirst), base - fm.descent, xOf(selLast), base + fm.ascent}, kHiliteColor);
            p.text(xOf(selFirst), base, text.data() + selFirst, selLast - selFirst, kHiliteTextColor);
        }
        if (f.focus) {
            int x = xOf(f.caret);
            p.fillRect({x, base - fm.descent, x + 1, base + fm.ascent}, kTextColor);
        }
    });
}

// Replaces the selection with insert (which may be empty); returns whether the text changed.
bool ReplaceSelection(HWND hwnd, EntryField& f, std::string& text, const std::string& insert)
{
    int from = std::min(f.anchor, f.caret), to = std::max(f.anchor, f.caret);
    std::string room =
        insert.substr(0, static_cast<size_t>(std::max(0, f.limit - (static_cast<int>(text.size()) - (to - from)))));
    if (from == to && room.empty())
        return false;
    text.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), room);
    f.caret = f.anchor = from + static_cast<int>(room.size());
    WinSetWindowText(hwnd, text.c_str());
    return true;
}

void MoveCaret(EntryField& f, int to, bool extend)
{
    f.caret = to;
    if (!extend)
        f.anchor = to;
}

// Handles a key the field uses; false for every other key, which goes on to the owner.
bool Key(HWND hwnd, EntryField& f, USHORT flags, unsigned ch, unsigned vk)
{
    std::string text = WindowText(hwnd);
    int length = static_cast<int>(text.size());
    Clamp(f, length);
    bool shift = (flags & KC_SHIFT) != 0;
    bool changed = false;
    if ((flags & KC_VIRTUALKEY) && !(flags & KC_ALT)) {
        // The release of an editing key is the field's too, and does nothing.
        if (flags & KC_KEYUP)
            return vk == VK_LEFT || vk == VK_RIGHT || vk == VK_HOME || vk == VK_END || vk == VK_BACKSPACE ||
                   vk == VK_DELETE;
        bool editing = true;
        switch (vk) {
        case VK_LEFT:
            // Without Shift a selection collapses to its left end first.
            if (!shift && f.anchor != f.caret)
                MoveCaret(f, std::min(f.anchor, f.caret), false);
            else
                MoveCaret(f, std::max(0, f.caret - 1), shift);
            break;
        case VK_RIGHT:
            if (!shift && f.anchor != f.caret)
                MoveCaret(f, std::max(f.anchor, f.caret), false);
            else
                MoveCaret(f, std::min(length, f.caret + 1), shift);
            break;
        case VK_HOME:
            MoveCaret(f, 0, shift);
            break;
        case VK_END:
            MoveCaret(f, length, shift);
            break;
        case VK_BACKSPACE:
            if (f.anchor == f.caret && f.caret > 0)
                f.anchor = f.caret - 1;
            changed = ReplaceSelection(hwnd, f, text, "");
            break;
        case VK_DELETE:
            if (f.anchor == f.caret && f.caret < length)
                f.anchor = f.caret + 1;
            changed = ReplaceSelection(hwnd, f, text, "");
            break;
        default:
            editing = false;
            break;
        }
        if (editing) {
            Reveal(hwnd, f, text);
            Invalidate(hwnd);
            if (changed)
                Notify(hwnd, EN_CHANGE);
            return true;
        }
    }
    if (flags & KC_KEYUP)
        return false;
    if ((flags & KC_CHAR) && !(flags & (KC_ALT | KC_CTRL)) && ch >= ' ' && ch != 0x7F && ch <= 0xFF) {
        if (ReplaceSelection(hwnd, f, text, std::string(1, static_cast<char>(ch)))) {
            Reveal(hwnd, f, text);
            Invalidate(hwnd);
            Notify(hwnd, EN_CHANGE);
        }
        return true;
    }
    return false;
}

}  // namespace

MRESULT EXPENTRY EntryFieldWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CREATE) {
        EntryField& f = g_fields.create(hwnd);
        f.caret = f.anchor = 0;
        return MRFROMSHORT(FALSE);
    }
    EntryField* fp = g_fields.get(hwnd);
    if (!fp)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    EntryField& f = *fp;
    switch (msg) {
    case WM_DESTROY:
        if (WinQueryCapture(HWND_DESKTOP, FALSE) == hwnd)
            WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        g_fields.erase(hwnd);
        return MRFROMSHORT(0);
    case WM_PAINT:
        Paint(hwnd, f);
        return MRFROMSHORT(0);
    case WM_SETFOCUS:
        f.focus = SHORT1FROMMP(mp2) != 0;
        Invalidate(hwnd);
        Notify(hwnd, f.focus ? EN_SETFOCUS : EN_KILLFOCUS);
        return MRFROMSHORT(0);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: {
        WinSetFocus(HWND_DESKTOP, hwnd);
        std::string text = WindowText(hwnd);
        Clamp(f, static_cast<int>(text.size()));
        bool shift = (SHORT2FROMMP(mp2) & KC_SHIFT) != 0;
        MoveCaret(f, IndexAt(hwnd, f, text, PointFromMp(mp1).x), shift);
        f.tracking = true;
        WinSetCapture(HWND_DESKTOP, hwnd);
        Reveal(hwnd, f, text);
        Invalidate(hwnd);
        return MRFROMSHORT(TRUE);
    }
    case WM_MOUSEMOVE:
        if (f.tracking) {
            std::string text = WindowText(hwnd);
            Clamp(f, static_cast<int>(text.size()));
            int to = IndexAt(hwnd, f, text, PointFromMp(mp1).x);
            if (to != f.caret) {
                MoveCaret(f, to, true);
                Reveal(hwnd, f, text);
                Invalidate(hwnd);
            }
        }
        return MRFROMSHORT(TRUE);
    case WM_BUTTON1UP:
        if (f.tracking) {
            f.tracking = false;
            if (WinQueryCapture(HWND_DESKTOP, FALSE) == hwnd)
                WinSetCapture(HWND_DESKTOP, NULLHANDLE);
        }
        return MRFROMSHORT(TRUE);
    case WM_CHAR:
        if (Key(hwnd, f, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)))
            return MRFROMSHORT(TRUE);
        return ForwardChar(hwnd, mp1, mp2);
    case EM_QUERYSEL: {
        Clamp(f, WinQueryWindowTextLength(hwnd));
        return MRFROM2SHORT(f.anchor, f.caret);
    }
    case EM_SETSEL: {
        std::string text = WindowText(hwnd);
        f.anchor = SHORT1FROMMP(mp1);
        f.caret = SHORT2FROMMP(mp1);
        Clamp(f, static_cast<int>(text.size()));
        Reveal(hwnd, f, text);
        Invalidate(hwnd);
        return MRFROMSHORT(TRUE);
    }
    case EM_SETTEXTLIMIT:
        f.limit = std::max(0, static_cast<int>(SHORT1FROMMP(mp1)));
        return MRFROMSHORT(TRUE);
    default:
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace win::controls
