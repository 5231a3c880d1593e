// Start-up and shutdown: the window manager, the reference file, the two window classes, the
// map frame with its About item, switch-list entry and timer, the command-line requests, the
// message loop and the teardown.
#include <stdio.h>
#include <string.h>

#include "startup/app/app.h"
#include "clock/clock.h"
#include "map/map.h"
#include "resources/resources.h"
#include "startup/refwrite.h"
#include "startup/veltrax.h"

#define MAP_FRAME_FLAGS                                                                                         \
    (FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_NOBYTEALIGN | \
     FCF_ICON | FCF_ACCELTABLE)
#define MAP_TIMER 1
#define MAP_TIMER_PERIOD 1000

// Appends a separator and "~About" (command 209) to the pull-down of the system menu.
static void AddAboutItem(void)
{
    HWND systemMenu = WinWindowFromID(MapFrame, FID_SYSMENU);
    USHORT itemId = SHORT1FROMMR(WinSendMsg(systemMenu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), MPVOID));
    MENUITEM item;
    HWND pullDown;

    // Cleared first, so that a failed query leaves no pull-down rather than a random one.
    memset(&item, 0, sizeof item);
    WinSendMsg(systemMenu, MM_QUERYITEM, MPFROM2SHORT(itemId, TRUE), MPFROMP(&item));
    pullDown = item.hwndSubMenu;

    memset(&item, 0, sizeof item);
    item.iPosition = MIT_END;
    item.afStyle = MIS_SEPARATOR;
    WinSendMsg(pullDown, MM_INSERTITEM, MPFROMP(&item), MPVOID);
    item.afStyle = MIS_TEXT;
    item.id = IDM_ABOUT;
    WinSendMsg(pullDown, MM_INSERTITEM, MPFROMP(&item), MPFROMP("~About"));
}

static void AddSwitchEntry(void)
{
    SWCNTRL entry;

    memset(&entry, 0, sizeof entry);
    entry.hwnd = MapFrame;
    entry.idSession = 0;
    entry.uchVisibility = SWL_VISIBLE;
    entry.fbJump = SWL_JUMPABLE;
    strcpy(entry.szSwtitle, "Veltrax: A PM Demo");
    if (WinAddSwitchEntry(&entry) == NULLHANDLE)
        ErrorReport(HWND_DESKTOP, "WinAddSwitchEntry - Veltrax");
}

BOOL Initialise(void)
{
    ULONG frameFlags = MAP_FRAME_FLAGS;
    USHORT positionFlags = SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE;

    if (!LoadReferenceFile())
        return FALSE;
    NoteReferenceFile();

    WinLoadString(AnchorBlock, 0, IDS_MAPCLASS, TEXT_BUFFER_SIZE - 1, TextBuffer);
    if (!WinRegisterClass(AnchorBlock, TextBuffer, MapWindowProc, CS_SIZEREDRAW, 0))
        return FALSE;
    WinLoadString(AnchorBlock, 0, IDS_CLOCKCLASS, CLOCK_CLASS_NAME_SIZE - 1, ClockClassName);
    if (!WinRegisterClass(AnchorBlock, ClockClassName, ClockWindowProc, CS_SIZEREDRAW, 0))
        return FALSE;
    WinLoadString(AnchorBlock, 0, IDS_MAPTITLE, MAP_TITLE_SIZE, MapTitle);

    MapFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &frameFlags, TextBuffer, MapTitle, 0, 0, ID_MAPRESOURCES,
                                  &MapClient);
    if (MapFrame == NULLHANDLE) {
        // Without the map there is nothing to place, no menu to add to and no window whose
        // closing would end the message loop: start-up fails here.
        ErrorReport(HWND_DESKTOP, "WinCreateStdWindow - Veltrax");
        return FALSE;
    }

    if (CommandLineRequests.MapLetter == 'm')
        positionFlags |= SWP_MINIMIZE;
    WinSetWindowPos(MapFrame, HWND_TOP, Settings.MapPositionX, Settings.MapPositionY, Settings.MapSizeCx,
                    Settings.MapSizeCy, positionFlags);

    AddAboutItem();
    StartDayAndNight();
    WaitPointer = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
    AddSwitchEntry();
    WinStartTimer(AnchorBlock, MapClient, MAP_TIMER, MAP_TIMER_PERIOD);
    return TRUE;
}

// The place a request names; a name that matches none is said on standard error, so that a
// misspelt option does not go unnoticed.
static SHORT RequestedPlace(const REQUEST* request)
{
    SHORT place = FindPlace(request->Name);

    if (place == PLACE_NONE)
        fprintf(stderr, "%s: no place matches %s\n", PROGRAM_COMMAND,
                request->Given != NULL ? request->Given + 3 : request->Name);
    return place;
}

void ApplyCommandLineRequests(void)
{
    SHORT k;
    SHORT place;

    for (k = 0; k < MAX_REQUESTS; k++) {
        if (CommandLineRequests.Mark[k].Letter == ' ')
            continue;
        place = RequestedPlace(&CommandLineRequests.Mark[k]);
        if (place != PLACE_NONE)
            LocationTable[place].LocationStatus = STATUS_MARKED;
    }
    // Clocks come after marks, so a place named in both ends with its clock's slot as status.
    for (k = 0; k < MAX_REQUESTS; k++) {
        if (CommandLineRequests.Clock[k].Letter == ' ')
            continue;
        place = RequestedPlace(&CommandLineRequests.Clock[k]);
        if (place != PLACE_NONE)
            StartClock(place, k, CommandLineRequests.Clock[k].Letter);
    }
}

BOOL StartVeltrax(int argc, char* argv[])
{
    ReadCommandLine(argc, argv);
    AnchorBlock = WinInitialize(0);
    MessageQueue = WinCreateMsgQueue(AnchorBlock, 0);
    if (MessageQueue == NULLHANDLE)
        return FALSE;
    ReadRememberOptions(argc, argv);
    if (!Initialise())
        return FALSE;
    ApplyCommandLineRequests();
    RestoreScreen();
    return TRUE;
}

void RunMessageLoop(void)
{
    QMSG message;

    while (WinGetMsg(AnchorBlock, &message, NULLHANDLE, 0, 0))
        WinDispatchMsg(AnchorBlock, &message);
}

void EndVeltrax(void)
{
    // Handles still zero have nothing to act on: start-up failed before they were made.
    if (MessageQueue != NULLHANDLE) {
        // The screen as it is now, before any of it goes.
        SaveScreen();
        if (MapClient != NULLHANDLE)
            WinStopTimer(AnchorBlock, MapClient, MAP_TIMER);
        if (MapFrame != NULLHANDLE)
            WinDestroyWindow(MapFrame);
        WinDestroyMsgQueue(MessageQueue);
    }
    WinTerminate(AnchorBlock);
}

// The exit status is 0 after a normal end and 1 when start-up failed. Hot: its message loop
// runs at every idle wake-up, and the linker keeps such functions together, so that a wake-up
// touches a few pages of code rather than twenty.
[[gnu::hot]] int VeltraxMain(int argc, char* argv[])
{
    BOOL started = StartVeltrax(argc, argv);

    if (started)
        RunMessageLoop();
    EndVeltrax();
    return started ? 0 : 1;
}
