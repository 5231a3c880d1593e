// WC_LISTBOX: a list of text items with single or multiple selection, a keyboard cursor, a
// vertical scroll bar that shows when the items do not fit, and the mouse wheel. Tells its
// owner of selection changes (LN_SELECT) and of a double click or Enter (LN_ENTER).
#include <algorithm>
#include <cctype>

#include "platform/win/controls/controls.h"
#include "platform/win/controls/models.h"
#include "platform/win/internal.h"

namespace win::controls {
namespace {

// Runs a list window: the window procedure turns input and LM_ messages into changes of a
// ListModel, then repaints and tells the owner where needed. Each window has its own ListBox in
// g_lists, made on WM_CREATE and erased on WM_DESTROY. The scroll bar is a child that follows the
// model's top row: SetTop and MoveCursor send it new positions, and its WM_VSCROLL messages come
// back to SetTop. Code that changes the number of items has to call UpdateScroll afterwards,
// because that settles the bar's visibility, its range and the top row.
struct ListBox {
    ListModel model;
    HWND scroll = NULLHANDLE;
    bool focus = false;
    // Also narrows RowArea, so it has to agree with the real visibility of the bar.
    bool scrollShown = false;
};

StateMap<ListBox> g_lists;

constexpr int kWheelRows = 3;
// The font height plus one pel above and one below the text; Paint relies on this when it places
// the baseline.
int RowHeight()
{
    return gpi::DefaultFontMetrics().height + 2;
}
int ScrollWidth()
{
    return std::max(12, gpi::DefaultFontMetrics().height + 2);
}

// The area the rows are drawn in: inside the border, left of the scroll bar when it shows.
RECTL RowArea(HWND hwnd, const ListBox& l)
{
    RECTL r = WindowRect(hwnd);
    RECTL a{r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1};
    if (l.scrollShown)
        a.xRight -= ScrollWidth();
    return a;
}

// Counts whole rows only, but at least one, so that paging and scrolling still work in a window
// lower than a row.
int VisibleRows(HWND hwnd, const ListBox& l)
{
    RECTL a = RowArea(hwnd, l);
    return std::max(1, static_cast<int>(a.yTop - a.yBottom) / RowHeight());
}

// Sent, not posted: the owner handles the code before this returns. Callers therefore change the
// model first, so that an owner that queries the list sees the new state.
void Notify(HWND hwnd, USHORT code)
{
    WinSendMsg(Owner(hwnd), WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), code), MPFROMHWND(hwnd));
}

// Shows or hides the scroll bar as the items need it and sets its range.
void UpdateScroll(HWND hwnd, ListBox& l)
{
    RECTL r = WindowRect(hwnd);
    // The bar takes width, not height, so its own presence cannot alter this count. With a height
    // of 62 and rows of 15, 60 / 15 = 4 rows fit and a fifth item brings up the bar.
    int rowsWithout = std::max(1, static_cast<int>(r.yTop - r.yBottom - 2) / RowHeight());
    bool need = l.model.count() > rowsWithout;
    if (need != l.scrollShown) {
        l.scrollShown = need;
        if (l.scroll)
            WinShowWindow(l.scroll, need ? TRUE : FALSE);
        // The rows become wider or narrower with the bar, so all of them need drawing again.
        Invalidate(hwnd);
    }
    int rows = VisibleRows(hwnd, l);
    // Passes the current top through the model again, since the item count or the window height
    // may have changed.
    l.model.setTop(l.model.top(), rows);
    if (l.scroll && need) {
        // The last position puts the last item on the bottom row: 10 items in 4 rows give a range
        // of 0 to 6.
        WinSendMsg(l.scroll, SBM_SETSCROLLBAR, MPFROMSHORT(l.model.top()),
                   MPFROM2SHORT(0, static_cast<USHORT>(std::max(0, l.model.count() - rows))));
    }
}

void PlaceScroll(HWND hwnd, ListBox& l, LONG cx, LONG cy)
{
    if (!l.scroll)
        return;
    int w = ScrollWidth();
    // Keeps the bar one pel inside the border on the right, top and bottom.
    WinSetWindowPos(l.scroll, HWND_TOP, static_cast<SHORT>(cx - 1 - w), 1, static_cast<SHORT>(w),
                    static_cast<SHORT>(std::max<LONG>(0, cy - 2)), SWP_MOVE | SWP_SIZE);
    // A new height changes how many rows fit, and with it the need for the bar and its range.
    UpdateScroll(hwnd, l);
}

void SetTop(HWND hwnd, ListBox& l, int top)
{
    int old = l.model.top();
    l.model.setTop(top, VisibleRows(hwnd, l));
    // Compares what the model settled on, not what was asked for, so a request that moves nothing
    // causes no repaint.
    if (l.model.top() == old)
        return;
    if (l.scroll && l.scrollShown)
        WinSendMsg(l.scroll, SBM_SETPOS, MPFROMSHORT(l.model.top()), MPVOID);
    Invalidate(hwnd);
}

// Callers may pass an index just outside the list, such as one before the first item, so the code
// below reads the cursor back from the model and does not use index again.
void MoveCursor(HWND hwnd, ListBox& l, int index)
{
    if (l.model.count() == 0)
        return;
    l.model.setCursor(index);
    int old = l.model.top();
    // Scrolls only after the cursor is set, since the model works from its own cursor.
    l.model.revealCursor(VisibleRows(hwnd, l));
    if (l.model.top() != old && l.scroll && l.scrollShown) {
        WinSendMsg(l.scroll, SBM_SETPOS, MPFROMSHORT(l.model.top()), MPVOID);
    }
    Invalidate(hwnd);
    // With single selection the selection follows the cursor. With multiple selection only the
    // cursor moves, and Space or a click toggles items.
    if (!l.model.multiple()) {
        bool changed = false;
        l.model.select(l.model.cursor(), true, &changed);
        if (changed)
            Notify(hwnd, LN_SELECT);
    }
}

// Returns -1 for a point on the border or the scroll bar, or below the last item.
int RowAt(HWND hwnd, const ListBox& l, POINTL p)
{
    RECTL a = RowArea(hwnd, l);
    if (!Inside(a, p))
        return -1;
    // Counts down from the top edge: with yTop 100 and rows of 15, y = 99 to 85 is row 0 and y =
    // 84 is row 1.
    int row = static_cast<int>(a.yTop - 1 - p.y) / RowHeight();
    int index = l.model.top() + row;
    return index < l.model.count() ? index : -1;
}

void Paint(HWND hwnd, const ListBox& l)
{
    const gpi::FontMetrics& fm = gpi::DefaultFontMetrics();
    PaintWindow(hwnd, [&](gpi::Painter& p, const RECTL& r) {
        RECTL a = RowArea(hwnd, l);
        p.frameRect(r, kBorderColor);
        p.fillRect(a, kWindowColor);  // the scroll bar, a child, draws itself beside it
        int rows = VisibleRows(hwnd, l);
        // Leaves 2 pels free on either side of the text.
        int textWidth = static_cast<int>(a.xRight - a.xLeft) - 4;
        for (int i = 0; i < rows; ++i) {
            int index = l.model.top() + i;
            const std::string* t = l.model.text(index);
            // No text means the index is past the last item; the rest of the area keeps the
            // background filled above.
            if (!t)
                break;
            RECTL row{a.xLeft, a.yTop - (i + 1) * RowHeight(), a.xRight, a.yTop - i * RowHeight()};
            bool sel = l.model.selected(index);
            if (sel)
                p.fillRect(row, kHiliteColor);
            // Only the characters that fit, so that the text never runs under the scroll bar.
            int n = static_cast<int>(t->size());
            // Drops characters from the end until the rest fits, possibly down to none.
            while (n > 0 && gpi::TextWidth(t->data(), n) > textWidth)
                --n;
            p.text(static_cast<int>(row.xLeft) + 2, static_cast<int>(row.yBottom) + 1 + fm.descent, t->data(), n,
                   sel ? kHiliteTextColor : kTextColor);
            if (l.focus && index == l.model.cursor())
                DrawDottedRect(p, row, sel ? kHiliteTextColor : kTextColor);
        }
    });
}

// Moves the cursor to the next item after it that begins with ch (either case).
void FindByLetter(HWND hwnd, ListBox& l, unsigned char ch)
{
    int n = l.model.count();
    for (int step = 1; step <= n; ++step) {
        // Starts after the cursor, wraps round and tries the cursor's own item last: from 3 in a
        // list of 5 the order is 4, 0, 1, 2, 3. Repeating a letter thus steps through its items.
        int i = (std::max(l.model.cursor(), 0) + step) % n;
        const std::string* t = l.model.text(i);
        // The cast matters: tolower is undefined for negative values, which a plain char above
        // 0x7F can have.
        if (t && !t->empty() && std::tolower(static_cast<unsigned char>((*t)[0])) == std::tolower(ch)) {
            MoveCursor(hwnd, l, i);
            return;
        }
    }
}

// Returns true for a key the list consumes; on false the window procedure forwards the key to the
// owner.
bool Key(HWND hwnd, ListBox& l, USHORT flags, unsigned ch, unsigned vk)
{
    if (flags & KC_KEYUP) {
        // The releases of Space and Enter are consumed as well, so the owner does not get a
        // release whose press the list handled.
        return (flags & KC_VIRTUALKEY) && (vk == VK_SPACE || vk == VK_ENTER || vk == VK_NEWLINE);
    }
    int rows = VisibleRows(hwnd, l);
    int c = std::max(0, l.model.cursor());
    // A space that comes as a plain character is treated like the Space key, so it acts on the
    // selection and does not start a letter search.
    if (!(flags & KC_VIRTUALKEY) && ch == ' ') {
        flags |= KC_VIRTUALKEY;
        vk = VK_SPACE;
    }
    if ((flags & KC_VIRTUALKEY) && !(flags & KC_ALT)) {
        switch (vk) {
        case VK_UP:
            MoveCursor(hwnd, l, c - 1);
            return true;
        case VK_DOWN:
            MoveCursor(hwnd, l, c + 1);
            return true;
        case VK_PAGEUP:
            // Pages by one row less than is visible, so one row stays in view as a link: 8 rows
            // move the cursor by 7. The minimum of 1 keeps the key working in a one-row list.
            MoveCursor(hwnd, l, c - std::max(1, rows - 1));
            return true;
        case VK_PAGEDOWN:
            MoveCursor(hwnd, l, c + std::max(1, rows - 1));
            return true;
        case VK_HOME:
            MoveCursor(hwnd, l, 0);
            return true;
        case VK_END:
            // An empty list gives -1 here, but MoveCursor returns before using it.
            MoveCursor(hwnd, l, l.model.count() - 1);
            return true;
        case VK_LEFT:
        case VK_RIGHT:
            return true;  // the list stays where it is and keeps the focus
        case VK_SPACE:
            if (l.model.cursor() >= 0) {
                if (l.model.multiple()) {
                    l.model.toggle(l.model.cursor());
                } else {
                    l.model.select(l.model.cursor(), true);
                }
                Invalidate(hwnd);
                // Space notifies the owner even when a single selection was already on this item,
                // unlike a cursor move or a click.
                Notify(hwnd, LN_SELECT);
            }
            return true;
        case VK_ENTER:
        case VK_NEWLINE:
            Notify(hwnd, LN_ENTER);  // consumed: the dialog's default button is not pressed too
            return true;
        default:
            break;
        }
    }
    // Combinations with Alt or Ctrl are left for the owner.
    if ((flags & KC_CHAR) && !(flags & (KC_ALT | KC_CTRL)) && ch > ' ' && ch != 0x7F) {
        FindByLetter(hwnd, l, static_cast<unsigned char>(ch));
        return true;
    }
    return false;
}

// Returns the number of characters copied, without the terminating null. The size max includes
// that null: "Apples" with max 5 becomes "Appl" and returns 4.
MRESULT CopyText(const std::string* t, USHORT max, char* buf)
{
    if (!buf || max == 0)
        return MRFROMSHORT(0);
    if (!t) {
        // A missing item still leaves a valid empty string in the buffer.
        buf[0] = '\0';
        return MRFROMSHORT(0);
    }
    size_t n = std::min<size_t>(t->size(), max - 1u);
    t->copy(buf, n);
    buf[n] = '\0';
    return MRFROMSHORT(n);
}

}  // namespace

MRESULT EXPENTRY ListBoxWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CREATE) {
        auto* cs = static_cast<CREATESTRUCT*>(PVOIDFROMMP(mp2));
        // The style is read once, here: changing LS_MULTIPLESEL later does not alter the model.
        ULONG style = cs ? cs->flStyle : WindowStyle(hwnd);
        ListBox& l = g_lists.create(hwnd);
        l.model = ListModel((style & LS_MULTIPLESEL) != 0);
        LONG cx = cs ? cs->cx : 0, cy = cs ? cs->cy : 0;
        int w = ScrollWidth();
        // Created without WS_VISIBLE, which matches scrollShown being false at the start;
        // UpdateScroll shows it when needed. The list is both parent and owner, so the bar reports
        // to this procedure.
        l.scroll = WinCreateWindow(hwnd, WC_SCROLLBAR, nullptr, SBS_VERT, static_cast<SHORT>(cx - 1 - w), 1,
                                   static_cast<SHORT>(w), static_cast<SHORT>(std::max<LONG>(0, cy - 2)), hwnd, HWND_TOP,
                                   FID_VERTSCROLL, nullptr, nullptr);
        return MRFROMSHORT(FALSE);
    }
    ListBox* lp = g_lists.get(hwnd);
    // Messages that arrive before WM_CREATE or after WM_DESTROY find no state and get the default
    // handling.
    if (!lp)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    ListBox& l = *lp;
    switch (msg) {
    case WM_DESTROY:
        // The reference l is dead from here on, so nothing may follow but the return.
        g_lists.erase(hwnd);
        return MRFROMSHORT(0);
    case WM_SIZE:
        PlaceScroll(hwnd, l, static_cast<SHORT>(SHORT1FROMMP(mp2)), static_cast<SHORT>(SHORT2FROMMP(mp2)));
        return MRFROMSHORT(0);
    case WM_PAINT:
        Paint(hwnd, l);
        return MRFROMSHORT(0);
    case WM_SETFOCUS:
        l.focus = SHORT1FROMMP(mp2) != 0;
        Invalidate(hwnd);
        Notify(hwnd, l.focus ? LN_SETFOCUS : LN_KILLFOCUS);
        return MRFROMSHORT(0);
    case WM_BUTTON1DOWN: {
        WinSetFocus(HWND_DESKTOP, hwnd);
        int index = RowAt(hwnd, l, PointFromMp(mp1));
        // A press beside the items still takes the focus but leaves cursor and selection alone.
        if (index < 0)
            return MRFROMSHORT(TRUE);
        l.model.setCursor(index);
        // Stays true for a toggle, which is always reported; for single selection the model says
        // whether anything changed.
        bool changed = true;
        if (l.model.multiple()) {
            l.model.toggle(index);
        } else {
            l.model.select(index, true, &changed);
        }
        Invalidate(hwnd);
        if (changed)
            Notify(hwnd, LN_SELECT);
        return MRFROMSHORT(TRUE);
    }
    case WM_BUTTON1DBLCLK: {
        // The first press of the double click has already toggled the item.
        int index = RowAt(hwnd, l, PointFromMp(mp1));
        if (index >= 0) {
            l.model.setCursor(index);
            if (!l.model.multiple())
                l.model.select(index, true);
            Invalidate(hwnd);
            Notify(hwnd, LN_ENTER);
        }
        return MRFROMSHORT(TRUE);
    }
    case WM_MOUSEWHEEL: {
        SHORT notches = static_cast<SHORT>(SHORT2FROMMP(mp2));
        // Positive notches scroll towards the start: from top 10, two notches ask for 4, and one
        // notch the other way asks for 13.
        SetTop(hwnd, l, l.model.top() - notches * kWheelRows);
        return MRFROMSHORT(TRUE);
    }
    case WM_VSCROLL: {
        int rows = VisibleRows(hwnd, l);
        SHORT pos = static_cast<SHORT>(SHORT1FROMMP(mp2));
        switch (SHORT2FROMMP(mp2)) {
        case SB_LINEUP:
            SetTop(hwnd, l, l.model.top() - 1);
            break;
        case SB_LINEDOWN:
            SetTop(hwnd, l, l.model.top() + 1);
            break;
        case SB_PAGEUP:
            SetTop(hwnd, l, l.model.top() - std::max(1, rows - 1));
            break;
        case SB_PAGEDOWN:
            SetTop(hwnd, l, l.model.top() + std::max(1, rows - 1));
            break;
        case SB_SLIDERTRACK:
        case SB_SLIDERPOSITION:
            // Dragging scrolls at once. When the final position equals the last tracked one,
            // SetTop finds no change and does nothing.
            SetTop(hwnd, l, pos);
            break;
        default:
            break;
        }
        return MRFROMSHORT(0);
    }
    case WM_CHAR:
        if (Key(hwnd, l, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)))
            return MRFROMSHORT(TRUE);
        return ForwardChar(hwnd, mp1, mp2);
    case LM_QUERYITEMCOUNT:
        return MRFROMSHORT(l.model.count());
    case LM_INSERTITEM: {
        // The cast back to SHORT restores the sign, so that special negative positions do not
        // arrive as large indexes.
        int index = l.model.insert(static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<const char*>(PVOIDFROMMP(mp2)));
        if (index >= 0) {
            UpdateScroll(hwnd, l);
            Invalidate(hwnd);
        }
        return MRFROMSHORT(static_cast<USHORT>(index));
    }
    case LM_DELETEITEM:
        // An index that cannot be removed returns the count unchanged.
        if (!l.model.remove(static_cast<SHORT>(SHORT1FROMMP(mp1))))
            return MRFROMSHORT(l.model.count());
        UpdateScroll(hwnd, l);
        Invalidate(hwnd);
        return MRFROMSHORT(l.model.count());
    case LM_DELETEALL:
        l.model.clear();
        UpdateScroll(hwnd, l);
        Invalidate(hwnd);
        return MRFROMSHORT(TRUE);
    case LM_SELECTITEM: {
        SHORT index = static_cast<SHORT>(SHORT1FROMMP(mp1));
        bool changed = false;
        if (!l.model.select(index, SHORT1FROMMP(mp2) != 0, &changed))
            return MRFROMSHORT(FALSE);
        // Selection by message notifies the owner too, but only on a real change, so an owner that
        // selects the same item again from its LN_SELECT handler does not loop.
        if (changed) {
            Invalidate(hwnd);
            Notify(hwnd, LN_SELECT);
        }
        return MRFROMSHORT(TRUE);
    }
    case LM_QUERYSELECTION:
        return MRFROMSHORT(static_cast<USHORT>(l.model.nextSelected(static_cast<SHORT>(SHORT1FROMMP(mp1)))));
    case LM_QUERYITEMTEXT:
        return CopyText(l.model.text(static_cast<SHORT>(SHORT1FROMMP(mp1))), SHORT2FROMMP(mp1),
                        static_cast<char*>(PVOIDFROMMP(mp2)));
    case LM_QUERYITEMTEXTLENGTH: {
        const std::string* t = l.model.text(static_cast<SHORT>(SHORT1FROMMP(mp1)));
        // LIT_ERROR tells a missing item from one with empty text, whose length is 0.
        return MRFROMSHORT(static_cast<USHORT>(t ? static_cast<int>(t->size()) : LIT_ERROR));
    }
    case LM_SETITEMTEXT:
        if (!l.model.setText(static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<const char*>(PVOIDFROMMP(mp2)))) {
            return MRFROMSHORT(FALSE);
        }
        // The number of items is the same, so the scroll bar needs no update.
        Invalidate(hwnd);
        return MRFROMSHORT(TRUE);
    case LM_SETTOPINDEX:
        SetTop(hwnd, l, static_cast<SHORT>(SHORT1FROMMP(mp1)));
        return MRFROMSHORT(TRUE);
    case LM_QUERYTOPINDEX:
        // An empty list has no top item and answers LIT_NONE, not the model's top.
        return MRFROMSHORT(static_cast<USHORT>(l.model.count() ? l.model.top() : LIT_NONE));
    default:
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace win::controls
