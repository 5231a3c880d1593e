// Dialogs: loading from a template in dialog units, the modal loop, dismissal and the default
// dialog procedure (Esc, Enter for the focused or default button, Tab between tab stops, the
// arrows within a group, WM_COMMAND).
#include <algorithm>

#include "platform/base/errors.h"
#include "platform/pmres.h"
#include "platform/win/controls/controls.h"
#include "platform/win/controls/models.h"
#include "platform/win/internal.h"

namespace win::controls {
namespace {

struct Dialog {
    PFNWP frameProc = nullptr;  // the frame's own procedure, under the dialog procedure
    HMODULE hmod = 0;
    bool done = false;
    USHORT result = 0;
    bool focusSet = false;       // WM_INITDLG returned TRUE: the dialog set the focus itself
    std::vector<HWND> controls;  // in template order: the tab order
};

StateMap<Dialog> g_dialogs;

bool Usable(HWND hwnd)
{
    ULONG style = WindowStyle(hwnd);
    return WinIsWindow(0, hwnd) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

HWND FirstTabStop(const Dialog& d)
{
    for (HWND c : d.controls) {
        if ((WindowStyle(c) & WS_TABSTOP) && Usable(c))
            return c;
    }
    return NULLHANDLE;
}

// The dialog control that holds the focus (the focus may be on a control's own child).
int FocusIndex(const Dialog& d)
{
    HWND f = WinQueryFocus(HWND_DESKTOP, FALSE);
    for (int guard = 0; f && guard < 8; ++guard) {
        auto it = std::find(d.controls.begin(), d.controls.end(), f);
        if (it != d.controls.end())
            return static_cast<int>(it - d.controls.begin());
        f = WinQueryWindow(f, QW_PARENT, FALSE);
    }
    return -1;
}

void MoveFocus(const Dialog& d, int dir)
{
    int n = static_cast<int>(d.controls.size());
    if (n == 0)
        return;
    int from = FocusIndex(d);
    if (from < 0)
        from = dir > 0 ? -1 : n;
    for (int step = 1; step <= n; ++step) {
        int i = ((from + dir * step) % n + n) % n;
        HWND c = d.controls[i];
        if ((WindowStyle(c) & WS_TABSTOP) && Usable(c)) {
            WinSetFocus(HWND_DESKTOP, c);
            return;
        }
    }
}

// The arrow keys move the focus round the controls of the focus's group (from a control
// with WS_GROUP up to the next one) that can take it: push buttons and tab stops.
bool MoveInGroup(const Dialog& d, int dir)
{
    int n = static_cast<int>(d.controls.size());
    int from = FocusIndex(d);
    if (from < 0)
        return false;
    int first = from, end = from + 1;
    while (first > 0 && !(WindowStyle(d.controls[first]) & WS_GROUP))
        --first;
    while (end < n && !(WindowStyle(d.controls[end]) & WS_GROUP))
        ++end;
    int size = end - first;
    for (int step = 1; step < size; ++step) {
        HWND c = d.controls[first + ((from - first + dir * step) % size + size) % size];
        if ((IsPushButton(c) || (WindowStyle(c) & WS_TABSTOP)) && Usable(c)) {
            WinSetFocus(HWND_DESKTOP, c);
            return true;
        }
    }
    return false;
}

HWND DefaultButton(const Dialog& d)
{
    for (HWND c : d.controls) {
        if (IsPushButton(c) && (WindowStyle(c) & BS_DEFAULT) && Usable(c))
            return c;
    }
    return NULLHANDLE;
}

bool DialogChar(HWND dlg, Dialog& d, USHORT flags, unsigned vk)
{
    if ((flags & KC_KEYUP) || !(flags & KC_VIRTUALKEY))
        return false;
    switch (vk) {
    case VK_ESC:
        WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return true;
    case VK_ENTER:
    case VK_NEWLINE: {
        // Enter pushes the push button that has the focus, else the default one.
        int f = FocusIndex(d);
        HWND def = f >= 0 && IsPushButton(d.controls[f]) && Usable(d.controls[f]) ? d.controls[f] : DefaultButton(d);
        if (!def)
            return false;
        WinSendMsg(def, BM_CLICK, MPFROMSHORT(TRUE), MPVOID);
        return true;
    }
    case VK_TAB:
        MoveFocus(d, (flags & KC_SHIFT) ? -1 : +1);
        return true;
    case VK_BACKTAB:
        MoveFocus(d, -1);
        return true;
    case VK_LEFT:
    case VK_UP:
        return MoveInGroup(d, -1);
    case VK_RIGHT:
    case VK_DOWN:
        return MoveInGroup(d, +1);
    default:
        return false;
    }
}

// Keeps a rectangle of size cx, cy at x, y (parent coordinates) on the desktop.
void KeepOnDesktop(HWND parent, LONG& x, LONG& y, LONG cx, LONG cy)
{
    POINTL p{x, y};
    WinMapWindowPoints(parent, HWND_DESKTOP, &p, 1);
    RECTL desk = WindowRect(HWND_DESKTOP);
    LONG dx = std::clamp(p.x, desk.xLeft, std::max(desk.xLeft, desk.xRight - cx)) - p.x;
    LONG dy = std::clamp(p.y, desk.yBottom, std::max(desk.yBottom, desk.yTop - cy)) - p.y;
    x += dx;
    y += dy;
}

}  // namespace

HWND CreateDialogFrame(HWND parent, HWND owner, PFNWP proc, PCSZ title, ULONG style, ULONG createFlags, LONG x, LONG y,
                       LONG cx, LONG cy, HMODULE hmod, USHORT id)
{
    FRAMECDATA fcd{sizeof(FRAMECDATA), createFlags, hmod, id};
    HWND dlg = WinCreateWindow(parent, WC_FRAME, title ? title : "", style & ~WS_VISIBLE, static_cast<SHORT>(x),
                               static_cast<SHORT>(y), static_cast<SHORT>(cx), static_cast<SHORT>(cy), owner, HWND_TOP,
                               id, &fcd, nullptr);
    if (!dlg)
        return NULLHANDLE;
    Dialog& d = g_dialogs.create(dlg);
    d.hmod = hmod;
    d.frameProc = WinSubclassWindow(dlg, proc ? proc : WinDefDlgProc);
    if (!d.frameProc)
        d.frameProc = WinDefWindowProc;
    return dlg;
}

void AddDialogControl(HWND dialog, HWND control)
{
    if (Dialog* d = g_dialogs.get(dialog))
        d->controls.push_back(control);
}

HMODULE DialogModule(HWND dialog)
{
    Dialog* d = g_dialogs.get(dialog);
    return d ? d->hmod : 0;
}

USHORT RunDialog(HWND dlg, HWND focus, USHORT earlyResult)
{
    Dialog* d = g_dialogs.get(dlg);
    if (!d) {
        base::SetLastError(MAKEULONG(PMERR_INVALID_HWND, SEVERITY_ERROR));
        return DID_ERROR;
    }
    HWND prevFocus = WinQueryFocus(HWND_DESKTOP, FALSE);
    if (!d->done) {
        WinSetWindowPos(dlg, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
        if (!focus && !d->focusSet)
            focus = FirstTabStop(*d);
        if (focus) {
            WinSetFocus(HWND_DESKTOP, focus);
        } else if (!d->focusSet) {
            WinSetFocus(HWND_DESKTOP, dlg);
        }
        bool completed = RunModalLoop(dlg, &d->done);
        d = g_dialogs.get(dlg);  // the dialog may have been destroyed while the loop ran
        if (!d)
            return DID_ERROR;
        if (!completed && !d->done) {
            d->done = true;
            d->result = earlyResult;
        }
    }
    WinShowWindow(dlg, FALSE);
    // Hiding the box (here or when it was dismissed) leaves no window active.
    HWND active = WinQueryActiveWindow(HWND_DESKTOP, FALSE);
    // Activation goes back to the owner's frame, even a minimised one whose client is hidden
    // and so cannot take the focus back; then the focus to where it was, if it was there.
    HWND ownerFrame = WinQueryWindow(dlg, QW_OWNER, FALSE);
    for (HWND p; ownerFrame && (p = WinQueryWindow(ownerFrame, QW_PARENT, FALSE)) != HWND_DESKTOP && p;)
        ownerFrame = p;
    if ((!active || active == dlg) && ownerFrame && ownerFrame != HWND_DESKTOP && WinIsWindowVisible(ownerFrame) &&
        WinIsWindowEnabled(ownerFrame))
        WinSetActiveWindow(HWND_DESKTOP, ownerFrame);
    if (prevFocus && WinIsWindow(0, prevFocus) && WinIsWindowVisible(prevFocus))
        WinSetFocus(HWND_DESKTOP, prevFocus);
    d->done = false;  // the dialog can be processed again
    d->focusSet = false;
    return d->result;
}

}  // namespace win::controls

using namespace win::controls;

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, USHORT idDlg, PVOID pCreateParams)
{
    const DLGTEMPLATE* tpl = win::FindDialogTemplate(hmod, idDlg);
    if (!tpl) {
        base::SetLastError(MAKEULONG(PMERR_RESOURCE_NOT_FOUND, SEVERITY_ERROR));
        return NULLHANDLE;
    }
    if (!hwndParent)
        hwndParent = HWND_DESKTOP;
    const gpi::FontMetrics& fm = gpi::DefaultFontMetrics();
    auto ux = [&](LONG v) { return DialogUnitsX(v, fm.averageWidth); };
    auto uy = [&](LONG v) { return DialogUnitsY(v, fm.height); };
    LONG x = ux(tpl->x), y = uy(tpl->y), cx = ux(tpl->cx), cy = uy(tpl->cy);
    if (tpl->flStyle & FS_MOUSEALIGN) {
        POINTL ptr{0, 0};
        WinQueryPointerPos(HWND_DESKTOP, &ptr);
        WinMapWindowPoints(HWND_DESKTOP, hwndParent, &ptr, 1);
        x += ptr.x;
        y += ptr.y;
        KeepOnDesktop(hwndParent, x, y, cx, cy);
    }
    HWND dlg = CreateDialogFrame(hwndParent, hwndOwner, pfnDlgProc, tpl->pszTitle, tpl->flStyle, tpl->flCreateFlags, x,
                                 y, cx, cy, hmod, tpl->id);
    if (!dlg)
        return NULLHANDLE;
    // The title bar is added above the template's area, so that no control near the top of
    // the template hides under it; the lower-left corner stays where the template puts it.
    SWP title{};
    if (HWND tb = WinWindowFromID(dlg, FID_TITLEBAR); tb && WinQueryWindowPos(tb, &title) && title.cy > 0) {
        cy += title.cy;
        KeepOnDesktop(hwndParent, x, y, cx, cy);
        WinSetWindowPos(dlg, NULLHANDLE, static_cast<SHORT>(x), static_cast<SHORT>(y), static_cast<SHORT>(cx),
                        static_cast<SHORT>(cy), SWP_MOVE | SWP_SIZE);
    }
    for (USHORT i = 0; i < tpl->cItems; ++i) {
        const DLGTITEM& it = tpl->items[i];
        LONG ix = ux(it.x), iy = uy(it.y), icx = ux(it.cx), icy = uy(it.cy);
        if (it.pszClass == WC_STATIC && (it.flStyle & 0x00FF) == SS_ICON) {
            // An icon control takes the desktop's icon size, about its own centre.
            LONG mx = ix + icx / 2, my = iy + icy / 2;
            icx = std::max<LONG>(icx, kIconSize);
            icy = std::max<LONG>(icy, kIconSize);
            ix = mx - icx / 2;
            iy = my - icy / 2;
        }
        HWND c =
            WinCreateWindow(dlg, it.pszClass, it.pszText, it.flStyle, static_cast<SHORT>(ix), static_cast<SHORT>(iy),
                            static_cast<SHORT>(icx), static_cast<SHORT>(icy), dlg, HWND_TOP, it.id, nullptr, nullptr);
        if (c)
            AddDialogControl(dlg, c);
    }
    Dialog* d = g_dialogs.get(dlg);
    MRESULT r = WinSendMsg(dlg, WM_INITDLG, MPFROMHWND(d ? FirstTabStop(*d) : NULLHANDLE), pCreateParams);
    if ((d = g_dialogs.get(dlg)) != nullptr)
        d->focusSet = LONGFROMMR(r) != 0;
    if ((tpl->flStyle & WS_VISIBLE) && d && !d->done)
        WinShowWindow(dlg, TRUE);
    return dlg;
}

USHORT WinProcessDlg(HWND hwndDlg)
{
    return RunDialog(hwndDlg, NULLHANDLE, DID_CANCEL);
}

USHORT WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, USHORT idDlg, PVOID pCreateParams)
{
    HWND dlg = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
    if (!dlg)
        return DID_ERROR;
    USHORT result = WinProcessDlg(dlg);
    WinDestroyWindow(dlg);
    g_dialogs.erase(dlg);
    return result;
}

BOOL WinDismissDlg(HWND hwndDlg, USHORT usResult)
{
    Dialog* d = g_dialogs.get(hwndDlg);
    if (!d) {
        base::SetLastError(MAKEULONG(PMERR_INVALID_HWND, SEVERITY_ERROR));
        return FALSE;
    }
    d->done = true;
    d->result = usResult;
    WinShowWindow(hwndDlg, FALSE);
    return TRUE;
}

MRESULT WinDefDlgProc(HWND hwndDlg, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    Dialog* d = g_dialogs.get(hwndDlg);
    if (!d)
        return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
    switch (msg) {
    case WM_COMMAND:
        WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
        return MRFROMSHORT(0);
    case WM_CHAR:
        if (DialogChar(hwndDlg, *d, SHORT1FROMMP(mp1), SHORT2FROMMP(mp2)))
            return MRFROMSHORT(TRUE);
        break;
    case WM_CLOSE:
        WinSendMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return MRFROMSHORT(0);
    case WM_DESTROY: {
        PFNWP frame = d->frameProc;
        MRESULT r = frame(hwndDlg, msg, mp1, mp2);
        g_dialogs.erase(hwndDlg);
        return r;
    }
    default:
        break;
    }
    return d->frameProc(hwndDlg, msg, mp1, mp2);
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, USHORT idItem, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    HWND item = WinWindowFromID(hwndDlg, idItem);
    if (!item)
        return MRFROMSHORT(0);
    return WinSendMsg(item, msg, mp1, mp2);
}
