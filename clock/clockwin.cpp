// The clock windows: the eight slots, starting a clock for a place, creating its window and
// presentation space, stopping it by closing its window, and the clock window procedure.
#include "clock/clock.h"
#include "resources/resources.h"
#include "startup/veltrax.h"

char ClockSlotsInUse[CLOCK_SLOTS + 1] = "        ";
CLOCKSTATE ClockState[CLOCK_SLOTS];
SHORT CurrentClockSlot = 0;

#define CLOCK_FRAME_FLAGS (FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_NOBYTEALIGN)
#define CLOCK_PAGE_CX 120
#define CLOCK_PAGE_CY 140

void ShowFreeSlotsInMenu(void)
{
    BOOL anyFree = FALSE;

    for (SHORT s = 0; s < CLOCK_SLOTS; s++)
        if (ClockSlotsInUse[s] == ' ')
            anyFree = TRUE;
    WinSendMsg(WinWindowFromID(MapFrame, FID_MENU), MM_SETITEMATTR, MPFROM2SHORT(IDM_STARTCLOCK, TRUE),
               MPFROM2SHORT(MIA_DISABLED, anyFree ? 0 : MIA_DISABLED));
}

void StartClock(SHORT place, SHORT slot, char stateLetter)
{
    if (place < 0 || place >= LocationCount || slot < 0 || slot >= CLOCK_SLOTS)
        return;

    LocationTable[place].LocationStatus = (char)slot;
    ClockSlotsInUse[slot] = '*';
    ParseLocation(place);
    ClockState[slot].OffsetHours = OffsetHours;
    ClockState[slot].OffsetMinutes = OffsetMinutes;
    ClockState[slot].Zone = LocationZone[place];
    CurrentClockSlot = slot;
    CreateClockWindow(stateLetter);
    ShowFreeSlotsInMenu();
}

void CreateClockWindow(char stateLetter)
{
    SHORT slot = CurrentClockSlot;
    CLOCKSTATE* clock = &ClockState[slot];

    // Forget the handles of an earlier clock in this slot, so that a window or presentation
    // space that cannot be made now is never stood in for by an old one.
    clock->ClientWindow = NULLHANDLE;
    clock->ClockDC = NULLHANDLE;
    clock->ClockPS = NULLHANDLE;

    ULONG flags = CLOCK_FRAME_FLAGS;
    clock->FrameWindow = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, ClockClassName, NameBuffer, 0L,
                                            (HMODULE)0, 0, &clock->ClientWindow);
    if (clock->FrameWindow == NULLHANDLE) {
        // A client made before the frame failed has gone with it: so has its presentation space.
        if (clock->ClockPS != NULLHANDLE)
            GpiDestroyPS(clock->ClockPS);
        clock->ClientWindow = NULLHANDLE;
        clock->ClockDC = NULLHANDLE;
        clock->ClockPS = NULLHANDLE;
        ErrorReport(HWND_DESKTOP, "WinCreateStdWindow - Clock");
    }

    USHORT position = SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE;
    if (stateLetter == 'c') {
        position |= SWP_MINIMIZE;
        clock->ClockMinimized = 1;
    } else {
        clock->ClockMinimized = 0;
    }
    if (!WinSetWindowPos(clock->FrameWindow, HWND_TOP, Settings.ClockPosX[slot], Settings.ClockPosY[slot],
                         Settings.ClockSizeCx, Settings.ClockSizeCy, position))
        ErrorReport(HWND_DESKTOP, "WinSetWindowPos - Clock");
}

USHORT CreateClockPS(HWND hwnd)
{
    CLOCKSTATE* clock = &ClockState[CurrentClockSlot];
    SIZEL page = {CLOCK_PAGE_CX, CLOCK_PAGE_CY};

    clock->ClockDC = WinOpenWindowDC(hwnd);
    clock->ClockPS = GpiCreatePS(AnchorBlock, clock->ClockDC, &page, PU_PELS | GPIA_ASSOC | GPIT_NORMAL | GPIF_DEFAULT);
    if (clock->ClockPS == NULLHANDLE)
        ErrorReport(hwnd, "GpiCreatePS - Clock");
    GpiAssociate(clock->ClockPS, clock->ClockDC);
    // Overpainting lets the hands be erased by drawing them again in the face colour.
    GpiSetMix(clock->ClockPS, FM_OVERPAINT);
    GpiSetBackMix(clock->ClockPS, BM_OVERPAINT);
    return 1;
}

// Closing a clock window: the slot is freed, the first place showing this slot becomes plain,
// the frame goes and the map is repainted without the place's name.
static void StopClockOfWindow(SHORT slot)
{
    ClockSlotsInUse[slot] = ' ';
    for (SHORT place = 0; place < LocationCount; place++) {
        if (LocationTable[place].LocationStatus == (char)slot) {
            LocationTable[place].LocationStatus = STATUS_BLANK;
            break;
        }
    }
    WinDestroyWindow(ClockState[slot].FrameWindow);
    WinInvalidateRegion(MapClient, NULLHANDLE, FALSE);
    ShowFreeSlotsInMenu();
}

MRESULT EXPENTRY ClockWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    // The window's slot: the first whose recorded client is this window, else slot 0.
    SHORT slot = 0;
    for (SHORT s = 0; s < CLOCK_SLOTS; s++) {
        if (ClockState[s].ClientWindow == hwnd) {
            slot = s;
            break;
        }
    }
    CLOCKSTATE* clock = &ClockState[slot];

    switch (msg) {
    case WM_CREATE:
        // The new window's handle is not recorded yet: CreateClockPS works on CurrentClockSlot.
        WinInvalidateRegion(hwnd, NULLHANDLE, FALSE);
        CreateClockPS(hwnd);
        return (MRESULT)0;

    case WM_SIZE: {
        RECTL rect;
        if (WinQueryWindowRect(clock->ClientWindow, &rect))
            ComputeClockGeometry(slot, &rect);
        return (MRESULT)0;
    }

    case WM_PAINT:
        CurrentClockSlot = slot;
        PaintClockFace(hwnd);
        return (MRESULT)0;

    case WM_CLOSE:
        StopClockOfWindow(slot);
        return (MRESULT)0;

    case WM_MINMAXFRAME: {
        const SWP* swp = (const SWP*)PVOIDFROMMP(mp1);
        clock->ClockMinimized = (swp != NULL && (swp->fs & SWP_MINIMIZE)) ? 1 : 0;
        return (MRESULT)0;
    }

    case WM_ERASEBACKGROUND:
        WinFillRect((HPS)LONGFROMMP(mp1), (PRECTL)PVOIDFROMMP(mp2), Settings.ClockFaceColor[slot]);
        return (MRESULT)FALSE;

    case WM_DESTROY:
        // The clock's presentation space goes with its window.
        if (clock->ClientWindow == hwnd && clock->ClockPS != NULLHANDLE) {
            GpiDestroyPS(clock->ClockPS);
            clock->ClockPS = NULLHANDLE;
            clock->ClockDC = NULLHANDLE;
        }
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
