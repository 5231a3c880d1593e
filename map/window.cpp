// The map's client window procedure: makes the map's presentation space, paints, passes the
// timer to the clocks and the menu commands to their handler, and follows the frame's state.
#include "clock/clock.h"
#include "map/map.h"
#include "resources/resources.h"
#include "startup/veltrax.h"

#define MAP_PAGE_WIDTH 400
#define MAP_PAGE_HEIGHT 350

// The map's own presentation space, associated with the window's device context, in pels,
// with overpaint mix. A failure is reported once and the program goes on with the null handle.
USHORT CreateMapPS(HWND hwnd)
{
    SIZEL page;
    page.cx = MAP_PAGE_WIDTH;
    page.cy = MAP_PAGE_HEIGHT;

    MapDC = WinOpenWindowDC(hwnd);
    MapPS = GpiCreatePS(AnchorBlock, MapDC, &page, PU_PELS | GPIA_ASSOC | GPIT_NORMAL | GPIF_DEFAULT);
    if (MapPS == NULLHANDLE)
        ErrorReport(hwnd, "GpiCreatePS - Veltrax");
    GpiAssociate(MapPS, MapDC);
    GpiSetMix(MapPS, FM_OVERPAINT);
    return 1;
}

// Hot: it runs at every idle wake-up, and the linker keeps such functions together, so that a
// wake-up touches a few pages of code rather than twenty.
[[gnu::hot]] MRESULT EXPENTRY MapWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE:
        WinInvalidateRegion(hwnd, NULLHANDLE, FALSE);
        CreateMapPS(hwnd);
        OutlineAreaOptions = BA_BOUNDARY | BA_ALTERNATE;
        return 0;

    case WM_COMMAND: {
        USHORT command = SHORT1FROMMP(mp1);
        if (command >= IDM_FIRSTCOMMAND && command <= IDM_LASTCOMMAND) {
            MapCommand(hwnd, command);
            return 0;
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }

    case WM_PAINT:
        PaintMap(hwnd);
        return 0;

    case WM_TIMER:
        UpdateClockHands();
        UpdateDayAndNight(hwnd);
        return 0;

    case WM_CLOSE:
        WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
        return 0;

    case WM_MINMAXFRAME: {
        PSWP swp = (PSWP)PVOIDFROMMP(mp1);
        MapMinimized = (swp->fs & SWP_MINIMIZE) ? 1 : 0;
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }

    case WM_ERASEBACKGROUND:
        WinFillRect((HPS)LONGFROMMP(mp1), (PRECTL)PVOIDFROMMP(mp2), Settings.MapBackgroundColor);
        return MRFROMSHORT(FALSE);

    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}
