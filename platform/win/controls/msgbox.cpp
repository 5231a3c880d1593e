// WinMessageBox: a modal box centred on the desktop with an icon, the text broken at CRs and
// wrapped, and a row of push buttons. On the headless host the text also goes to standard
// error, and a run without more input answers with the default button.
#include <algorithm>

#include "platform/host/host.h"
#include "platform/win/controls/controls.h"
#include "platform/win/controls/models.h"
#include "platform/win/internal.h"

namespace win::controls {

// Builds a modal box, runs it and returns the id of the chosen button. WinMessageBox wraps and
// measures the text first, because the frame size follows from it, then creates the frame,
// corrects its size from the real title bar, and adds the text window and buttons. The window
// procedures share state with it through maps keyed by window handle: the text window makes its
// entry while being created and is filled afterwards, whereas the box's entry is made once its
// frame exists. Both entries go away on WM_DESTROY.
const char kMessageTextClass[] = "PlatformMessageText";

namespace {

struct ButtonDef {
    const char* label;
    USHORT id;
};

// The order is that on screen from left to right, and the default button is picked by its index
// here. An unlisted style falls back to OK, so the list is never empty, which WinMessageBox relies
// on when it subtracts 1 from its size.
std::vector<ButtonDef> ButtonsOf(USHORT style)
{
    switch (style & 0x000F) {
    case MB_OKCANCEL:
        return {{"OK", MBID_OK}, {"Cancel", MBID_CANCEL}};
    case MB_RETRYCANCEL:
        return {{"Retry", MBID_RETRY}, {"Cancel", MBID_CANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{"Abort", MBID_ABORT}, {"Retry", MBID_RETRY}, {"Ignore", MBID_IGNORE}};
    case MB_YESNO:
        return {{"Yes", MBID_YES}, {"No", MBID_NO}};
    case MB_YESNOCANCEL:
        return {{"Yes", MBID_YES}, {"No", MBID_NO}, {"Cancel", MBID_CANCEL}};
    case MB_CANCEL:
        return {{"Cancel", MBID_CANCEL}};
    case MB_ENTER:
        return {{"Enter", MBID_ENTER}};
    case MB_ENTERCANCEL:
        return {{"Enter", MBID_ENTER}, {"Cancel", MBID_CANCEL}};
    default:
        return {{"OK", MBID_OK}};
    }
}

// What the text window of a box shows.
struct MessageText {
    std::vector<std::string> lines;
    unsigned icon = 0;
    int margin = 0;
};
StateMap<MessageText> g_texts;

struct Box {
    std::vector<ButtonDef> buttons;
    // Left to right, without buttons that could not be created, so an index here need not match
    // one in buttons.
    std::vector<HWND> buttonWindows;
};
StateMap<Box> g_boxes;

MRESULT EXPENTRY MessageBoxProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    Box* b = g_boxes.get(hwnd);
    if (b) {
        switch (msg) {
        case WM_COMMAND: {
            USHORT id = SHORT1FROMMP(mp1);
            bool known =
                std::any_of(b->buttons.begin(), b->buttons.end(), [&](const ButtonDef& d) { return d.id == id; });
            // Esc and closing arrive as DID_CANCEL: they answer Cancel where the box has that
            // button, and its one button where it has only one (Esc closes an OK box as
            // Enter does); a box of other choices waits for one of them.
            if (known)
                WinDismissDlg(hwnd, id);
            else if (id == DID_CANCEL && b->buttons.size() == 1)
                WinDismissDlg(hwnd, b->buttons.front().id);
            // Commands end here even when they dismiss nothing, so Esc in a Yes/No box does not
            // reach WinDefDlgProc, whose own handling would dismiss the dialog.
            return MRFROMSHORT(0);
        }
        case WM_CHAR: {
            USHORT flags = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
            if ((flags & KC_VIRTUALKEY) && !(flags & KC_KEYUP) && (vk == VK_LEFT || vk == VK_RIGHT) &&
                !b->buttonWindows.empty()) {
                HWND f = WinQueryFocus(HWND_DESKTOP, FALSE);
                auto& w = b->buttonWindows;
                auto it = std::find(w.begin(), w.end(), f);
                int i = it == w.end() ? 0 : static_cast<int>(it - w.begin());
                int n = static_cast<int>(w.size());
                // Left adds n - 1 instead of subtracting 1, so the value cannot go negative: among
                // 3 buttons, left from 0 gives 2 and right from 2 gives 0.
                i = (i + (vk == VK_RIGHT ? 1 : n - 1)) % n;
                WinSetFocus(HWND_DESKTOP, w[i]);
                return MRFROMSHORT(TRUE);
            }
            break;
        }
        case WM_DESTROY:
            g_boxes.erase(hwnd);
            break;
        default:
            break;
        }
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// The frame's border and title bar around its client area: asked of the frame's title bar.
struct Chrome {
    LONG side, bottom, top;
};

Chrome ChromeOf(HWND frame, LONG frameHeight)
{
    const gpi::FontMetrics& fm = gpi::DefaultFontMetrics();
    Chrome c{4, 4, 4 + fm.height + 4};
    HWND title = WinWindowFromID(frame, FID_TITLEBAR);
    SWP swp{};
    // The title bar's left offset serves as both side and bottom border. Coordinates grow upwards,
    // so the top part runs from the title's lower edge to the frame's top: height 200 with the
    // title at x 4, y 176 gives 4, 4 and 24. Without a laid-out title bar the estimate from the
    // font height stays.
    if (title && WinQueryWindowPos(title, &swp) && swp.cy > 0) {
        c.side = swp.x;
        c.bottom = swp.x;
        c.top = frameHeight - swp.y;
    }
    return c;
}

}  // namespace

MRESULT EXPENTRY MessageTextWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE:
        g_texts.create(hwnd);
        return MRFROMSHORT(FALSE);
    case WM_DESTROY:
        g_texts.erase(hwnd);
        return MRFROMSHORT(0);
    case WM_PAINT: {
        MessageText* t = g_texts.get(hwnd);
        const gpi::FontMetrics& fm = gpi::DefaultFontMetrics();
        PaintWindow(hwnd, [&](gpi::Painter& p, const RECTL& r) {
            p.fillRect(r, kFaceColor);
            if (!t)
                return;
            int x = static_cast<int>(r.xLeft) + t->margin;
            int top = static_cast<int>(r.yTop) - t->margin;
            if (t->icon) {
                DrawMessageIcon(p, x, top - kIconSize, t->icon);
                x += kIconSize + t->margin;
            }
            for (size_t i = 0; i < t->lines.size(); ++i) {
                const std::string& line = t->lines[i];
                // Lines count down from the top while y grows upwards, and adding the descent
                // lifts y from the bottom of the line to its baseline: with height 16 and descent
                // 4 the first line sits 12 below top.
                p.text(x, top - static_cast<int>(i + 1) * fm.height + fm.descent, line.data(),
                       static_cast<int>(line.size()), kTextColor);
            }
        });
        return MRFROMSHORT(0);
    }
    default:
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace win::controls

using namespace win::controls;

USHORT WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, USHORT idWindow, USHORT flStyle)
{
    const char* text = pszText ? pszText : "";
    const char* caption = pszCaption ? pszCaption : "Error";
    std::vector<ButtonDef> buttons = ButtonsOf(flStyle);
    // The default-button bits are an index from 0, held to the last button: 0x0100 picks the
    // second of several, and 0x0300 with three buttons gives 2.
    size_t def = std::min<size_t>((flStyle & 0x0F00) >> 8, buttons.size() - 1);
    USHORT defaultResult = buttons[def].id;
    // Remembered so that the failure path below does not print the same text again.
    bool echoed = host::installed() && host::current().echoMessageBox(caption, text);
    if (!hwndParent)
        hwndParent = HWND_DESKTOP;

    const gpi::FontMetrics& fm = gpi::DefaultFontMetrics();
    auto width = [](const char* s, int n) { return gpi::TextWidth(s, n); };
    RECTL desk = WindowRect(HWND_DESKTOP);
    LONG deskW = desk.xRight - desk.xLeft, deskH = desk.yTop - desk.yBottom;
    int margin = std::max(6, fm.averageWidth * 2);
    unsigned icon = flStyle & 0x00F0;
    int iconW = icon ? kIconSize + margin : 0;
    // Three fifths of the desktop less the icon column, but at least ten average characters: a
    // desktop 640 wide without an icon normally gives 384.
    int wrap = static_cast<int>(std::max<LONG>(deskW * 3 / 5 - iconW, 10 * fm.averageWidth));

    auto msgText = std::make_unique<MessageText>();
    msgText->lines = BreakText(text, wrap, width);
    msgText->icon = icon;
    msgText->margin = margin;
    int textW = 0;
    for (const std::string& l : msgText->lines)
        textW = std::max(textW, width(l.data(), static_cast<int>(l.size())));
    int textH = static_cast<int>(msgText->lines.size()) * fm.height;

    int bh = fm.height + 10, gap = margin, rowW = 0;
    std::vector<int> bw;
    for (const ButtonDef& b : buttons) {
        bw.push_back(
            std::max(width(b.label, static_cast<int>(std::char_traits<char>::length(b.label))) + 4 * fm.averageWidth,
                     10 * fm.averageWidth));
        rowW += bw.back();
    }
    rowW += gap * static_cast<int>(buttons.size() - 1);
    int captionW = width(caption, static_cast<int>(std::char_traits<char>::length(caption))) + 4 * fm.averageWidth;
    LONG clientW = std::max({static_cast<LONG>(iconW + textW + 2 * margin), static_cast<LONG>(rowW + 2 * margin),
                             static_cast<LONG>(captionW)});
    LONG bodyH = 2 * margin + std::max(textH, icon ? kIconSize : 0);
    // The extra margin belongs to the button row, about half below it and half above, which is why
    // the text window starts at bh + margin.
    LONG clientH = bodyH + bh + margin;

    // A first guess of the frame, then its real border and title bar sizes.
    HWND box =
        CreateDialogFrame(hwndParent, hwndOwner, MessageBoxProc, caption, WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER,
                          FCF_TITLEBAR | FCF_DLGBORDER, 0, 0, clientW + 8, clientH + 8 + fm.height + 4, 0, idWindow);
    if (!box) {
        if (!echoed)
            host::PrintMessageBox(caption, text);  // the text is never lost
        return defaultResult;
    }
    SWP first{};
    WinQueryWindowPos(box, &first);
    Chrome ch = ChromeOf(box, first.cy);
    LONG cx = std::min(clientW + 2 * ch.side, deskW), cy = std::min(clientH + ch.top + ch.bottom, deskH);
    LONG x = desk.xLeft + (deskW - cx) / 2, y = desk.yBottom + (deskH - cy) / 2;
    POINTL origin{x, y};
    // The centre is worked out in desktop coordinates, but a window is placed relative to its
    // parent, so the origin is converted first.
    WinMapWindowPoints(HWND_DESKTOP, hwndParent, &origin, 1);
    WinSetWindowPos(box, HWND_TOP, static_cast<SHORT>(origin.x), static_cast<SHORT>(origin.y), static_cast<SHORT>(cx),
                    static_cast<SHORT>(cy), SWP_MOVE | SWP_SIZE);
    // Taken back from the final frame, because the cap at the desktop's width may have made it
    // narrower than asked.
    clientW = cx - 2 * ch.side;

    Box& b = g_boxes.create(box);
    b.buttons = buttons;
    HWND textWin = WinCreateWindow(box, kMessageTextClass, nullptr, WS_VISIBLE, static_cast<SHORT>(ch.side),
                                   static_cast<SHORT>(ch.bottom + bh + margin), static_cast<SHORT>(clientW),
                                   static_cast<SHORT>(bodyH), box, HWND_TOP, 0, nullptr, nullptr);
    // WM_CREATE has already made the entry by the time WinCreateWindow returns; without an entry
    // the box still runs, but shows no text.
    if (MessageText* t = g_texts.get(textWin))
        *t = *msgText;
    LONG bx = ch.side + (clientW - rowW) / 2;
    HWND focus = NULLHANDLE;
    for (size_t i = 0; i < buttons.size(); ++i) {
        ULONG style = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (i == def ? BS_DEFAULT : 0);
        // The button's MBID value is also its control id, so the WM_COMMAND it sends carries the
        // answer that MessageBoxProc looks up.
        HWND bwin = WinCreateWindow(box, WC_BUTTON, buttons[i].label, style, static_cast<SHORT>(bx),
                                    static_cast<SHORT>(ch.bottom + margin / 2), static_cast<SHORT>(bw[i]),
                                    static_cast<SHORT>(bh), box, HWND_TOP, buttons[i].id, nullptr, nullptr);
        // Advances before the check, so a button that failed leaves a gap and the others keep
        // their places.
        bx += bw[i] + gap;
        if (!bwin)
            continue;
        AddDialogControl(box, bwin);
        b.buttonWindows.push_back(bwin);
        if (i == def)
            focus = bwin;
    }
    USHORT result = RunDialog(box, focus, defaultResult);
    WinDestroyWindow(box);
    // DID_ERROR is not passed on: the caller gets the default button's id, just as when the frame
    // could not be created.
    return result == DID_ERROR ? defaultResult : result;
}
