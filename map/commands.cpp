// The map window's menu commands 207 to 223: help, exit, About, starting and stopping clocks,
// marking places, grid lines, bringing the clocks to the front, day and night, and adding and
// removing places (places_commands.cpp). Commands that add to the map draw at once with the
// transform of the last paint; commands that remove have it repainted.
#include <stdio.h>
#include <string.h>

#include "clock/clock.h"
#include "dialogs/dialogs.h"
#include "map/map.h"
#include "resources/resources.h"
#include "startup/veltrax.h"

static const char AllSlotsInUse[] = "********";
static const char NoSlotInUse[] = "        ";
static_assert(sizeof AllSlotsInUse == CLOCK_SLOTS + 1 && sizeof NoSlotInUse == CLOCK_SLOTS + 1,
              "one character for each clock slot");

// Shows the Select Location dialog in the given mode. The entries it may fill are cleared
// first, so a dialog that could not be created leaves nothing from an earlier showing.
static void SelectLocations(SHORT mode)
{
    for (SHORT i = 0; i < LocationCount; i++)
        SelectionList[i] = -1;
    SelectMode = mode;
    WinDlgBox(HWND_DESKTOP, MapClient, SelectDlgProc, NULLHANDLE, IDD_SELECT, NULL);
}

static void InvalidateMap(HWND hwnd)
{
    WinInvalidateRegion(hwnd, NULLHANDLE, FALSE);
}

static SHORT LowestFreeSlot(void)
{
    for (SHORT s = 0; s < CLOCK_SLOTS; s++)
        if (ClockSlotsInUse[s] == ' ')
            return s;
    return -1;
}

// Starts a clock for each place chosen while a slot is free; when some chosen places found no
// slot, a box says how many clocks were started.
static void StartClocks(void)
{
    SHORT chosen = 0;
    SHORT started = 0;
    if (strcmp(ClockSlotsInUse, AllSlotsInUse) == 0)
        return;
    SelectLocations(SELECT_EVERY_PLACE);
    for (SHORT i = 0; i < LocationCount; i++) {
        SHORT place = SelectionList[i];
        if (place < 0)
            continue;
        chosen++;
        SHORT slot = LowestFreeSlot();
        if (slot < 0)
            continue;  // no slot left: this place and every later one are skipped
        StartClock(place, slot, 'C');
        started++;
    }
    if (started > 0)
        DrawLabels();
    if (started < chosen) {
        snprintf(TextBuffer, TEXT_BUFFER_SIZE,
                 "%d of the %d places chosen have a clock now: all %d clock slots are in use.\r"
                 "Stop a clock to start another.",
                 started, chosen, CLOCK_SLOTS);
        WinMessageBox(HWND_DESKTOP, MapClient, TextBuffer, MapTitle, 0, MB_OK | MB_ICONEXCLAMATION);
    }
}

static void StopClocks(HWND hwnd)
{
    BOOL changed = FALSE;
    if (strcmp(ClockSlotsInUse, NoSlotInUse) == 0)
        return;
    SelectLocations(SELECT_CLOCK_PLACES);
    for (SHORT i = 0; i < LocationCount; i++) {
        SHORT place = SelectionList[i];
        if (place < 0)
            continue;
        // A chosen record without a clock (the first of two with the same text) is left alone.
        char status = LocationTable[place].LocationStatus;
        if (!IsClockSlotStatus(status))
            continue;
        UCHAR slot = (UCHAR)status;
        LocationTable[place].LocationStatus = STATUS_BLANK;
        ClockSlotsInUse[slot] = ' ';
        WinDestroyWindow(ClockState[slot].FrameWindow);
        changed = TRUE;
    }
    if (changed) {
        InvalidateMap(hwnd);
        ShowFreeSlotsInMenu();
    }
}

// Marks (SELECT_EVERY_PLACE) or unmarks (SELECT_MARKED_PLACES) the places chosen in the dialog.
static BOOL SetChosenStatus(SHORT mode, char status)
{
    BOOL changed = FALSE;
    SelectLocations(mode);
    for (SHORT i = 0; i < LocationCount; i++) {
        SHORT place = SelectionList[i];
        if (place < 0)
            continue;
        LocationTable[place].LocationStatus = status;
        changed = TRUE;
    }
    return changed;
}

MRESULT MapCommand(HWND hwnd, USHORT command)
{
    switch (command) {
    case IDM_HELP:
        HelpBox(IDS_HELP1, MB_ENTER, MapFrame, MapTitle);
        break;

    case IDM_EXIT:
        WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
        break;

    case IDM_ABOUT:
        WinDlgBox(HWND_DESKTOP, hwnd, AboutDlgProc, NULLHANDLE, IDD_ABOUT, NULL);
        break;

    case IDM_STARTCLOCK:
        StartClocks();
        break;

    case IDM_MARK:
        if (SetChosenStatus(SELECT_EVERY_PLACE, STATUS_MARKED))
            DrawLabels();
        break;

    case IDM_DRAWLATITUDE:
        LatitudeLinesOn = 1;
        DrawLatitudeLines();
        DrawLabels();
        break;

    case IDM_DRAWLONGITUDE:
        LongitudeLinesOn = 1;
        DrawLongitudeLines();
        DrawLabels();
        break;

    case IDM_STOPCLOCK:
        StopClocks(hwnd);
        break;

    case IDM_UNMARK:
        if (SetChosenStatus(SELECT_MARKED_PLACES, STATUS_BLANK))
            InvalidateMap(hwnd);
        break;

    case IDM_REMOVELATITUDE:
        LatitudeLinesOn = 0;
        InvalidateMap(hwnd);
        break;

    case IDM_REMOVELONGITUDE:
        LongitudeLinesOn = 0;
        InvalidateMap(hwnd);
        break;

    case IDM_SHOWCLOCKS:
        for (SHORT s = 0; s < CLOCK_SLOTS; s++)
            if (ClockSlotsInUse[s] == '*')
                WinSetFocus(HWND_DESKTOP, ClockState[s].ClientWindow);
        break;

    case IDM_MARKALL:
        MarkAllOn = 1;
        if (MapMinimized == 1)
            break;
        for (SHORT i = 0; i < LocationCount; i++)
            DrawMarker(i);
        break;

    case IDM_UNMARKALL:
        MarkAllOn = 0;
        InvalidateMap(hwnd);
        break;

    case IDM_DAYNIGHT:
        // The shading lies under the grid lines and the labels, so both ways repaint.
        SetDayAndNight(DayNightOn == 1 ? 0 : 1);
        break;

    case IDM_ADDLOCATION:
        AddLocation(hwnd);
        break;

    case IDM_REMOVELOCATION:
        RemoveLocation(hwnd);
        break;
    }
    return 0;
}
