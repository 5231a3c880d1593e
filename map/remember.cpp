// The screen as the user left it: with "#Remember     ON" the program writes the running
// clocks, the marks, the grid lines, day and night and the map's place to the state file when
// it ends, and puts them back at a start without clock, mark or map options and without
// --fresh. A place no longer in the reference file and a line that can't be read are skipped.
#include <string.h>

#include "clock/clock.h"
#include "map/map.h"
#include "startup/statefile.h"
#include "startup/veltrax.h"

#define FRESH_OPTION "--fresh"

BOOL FreshStart;
// The command line has a clock, mark or map option: it says what the screen shows.
static BOOL OptionsGiven;

static char StateText[STATE_FILE_SIZE];
static char StateFolder[512];
static char StateLineText[STATE_LINE_SIZE];

void ReadRememberOptions(int argc, char* argv[])
{
    int i;

    FreshStart = FALSE;
    OptionsGiven = FALSE;
    for (i = 1; i < argc; i++) {
        const char* argument = argv[i];

        if (argument == NULL)
            continue;
        if (strcmp(argument, FRESH_OPTION) == 0)
            FreshStart = TRUE;
        // The options of the command-line rules, by their first two characters.
        if (argument[0] == '/' && argument[1] != '\0' && strchr("cClLmM", argument[1]) != NULL)
            OptionsGiven = TRUE;
    }
}

// Reads the whole state file into StateText; FALSE when there is none.
static BOOL ReadStateFile(void)
{
    HFILE file;
    USHORT action, got;
    char path[sizeof StateFolder + 16];

    StateText[0] = '\0';
    if (DosQueryUserFolder(USER_FOLDER_STATE, StateFolder, sizeof StateFolder, FALSE) != 0)
        return FALSE;
    strcpy(path, StateFolder);
    strcat(path, "/" STATE_FILE_NAME);
    if (DosOpen(path, &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE | OPEN_FLAGS_NOINHERIT, 0) != 0)
        return FALSE;
    // A longer file is read up to its size; its last, cut line is then skipped as damaged.
    if (DosRead(file, StateText, STATE_FILE_SIZE - 1, &got) != 0)
        got = 0;
    StateText[got] = '\0';
    DosClose(file);
    return TRUE;
}

static void RestoreClock(const STATELINE* state)
{
    SHORT place = FindPlaceText(state->PlaceText);
    HWND frame;

    if (place == PLACE_NONE || ClockSlotsInUse[state->Slot] != ' ' ||
        IsClockSlotStatus(LocationTable[place].LocationStatus))
        return;
    StartClock(place, state->Slot, 'C');
    frame = ClockState[state->Slot].FrameWindow;
    if (frame == NULLHANDLE)
        return;
    WinSetWindowPos(frame, HWND_TOP, state->X, state->Y, state->Cx, state->Cy, SWP_MOVE | SWP_SIZE);
    if (state->Window == 'M')
        WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_MINIMIZE);
}

static void RestoreLine(const STATELINE* state)
{
    SHORT place;

    switch (state->Kind) {
    case STATE_MAP:
        WinSetWindowPos(MapFrame, HWND_TOP, state->X, state->Y, state->Cx, state->Cy, SWP_MOVE | SWP_SIZE);
        if (state->Window != 'N')
            WinSetWindowPos(MapFrame, HWND_TOP, 0, 0, 0, 0, state->Window == 'M' ? SWP_MINIMIZE : SWP_MAXIMIZE);
        break;
    case STATE_GRID:
        LatitudeLinesOn = state->First;
        LongitudeLinesOn = state->Second;
        break;
    case STATE_MARKALL:
        MarkAllOn = state->First;
        break;
    case STATE_DAYNIGHT:
        if (state->First != DayNightOn)
            SetDayAndNight(state->First);
        break;
    case STATE_CLOCK:
        RestoreClock(state);
        break;
    case STATE_MARK:
        place = FindPlaceText(state->PlaceText);
        if (place != PLACE_NONE && LocationTable[place].LocationStatus == STATUS_BLANK)
            LocationTable[place].LocationStatus = STATUS_MARKED;
        break;
    }
}

void RestoreScreen(void)
{
    STATELINE state;
    const char* p;

    if (!Settings.Remember || FreshStart || OptionsGiven || !ReadStateFile())
        return;
    for (p = StateText; *p != '\0';) {
        const char* end = strchr(p, '\n');
        size_t length = end ? (size_t)(end - p) : strlen(p);

        if (length > 0 && p[length - 1] == '\r')
            length--;
        if (length < STATE_LINE_SIZE) {
            memcpy(StateLineText, p, length);
            StateLineText[length] = '\0';
            if (end != NULL && ReadStateLine(StateLineText, &state) != STATE_BAD)
                RestoreLine(&state);
        }
        p = end ? end + 1 : p + strlen(p);
    }
    WinInvalidateRegion(MapClient, NULLHANDLE, FALSE);
}

// A frame's normal place, and whether it is minimised or maximised.
static void FramePlace(HWND frame, STATELINE* state)
{
    SWP swp;

    WinQueryWindowPos(frame, &swp);
    state->Window = (swp.fs & SWP_MINIMIZE) ? 'M' : (swp.fs & SWP_MAXIMIZE) ? 'X' : 'N';
    state->X = (SHORT)WinQueryWindowUShort(frame, QWS_XRESTORE);
    state->Y = (SHORT)WinQueryWindowUShort(frame, QWS_YRESTORE);
    state->Cx = (SHORT)WinQueryWindowUShort(frame, QWS_CXRESTORE);
    state->Cy = (SHORT)WinQueryWindowUShort(frame, QWS_CYRESTORE);
}

// The place text of a record without its trailing blanks.
static void TrimmedPlaceText(SHORT place, char* text)
{
    size_t length = RECORD_TEXT_LENGTH - PLACE_TEXT_COLUMN;

    memcpy(text, LocationTable[place].Text + PLACE_TEXT_COLUMN, length);
    while (length > 0 && text[length - 1] == ' ')
        length--;
    text[length] = '\0';
}

void SaveScreen(void)
{
    STATELINE state;
    SHORT i;

    if (!Settings.Remember || MapFrame == NULLHANDLE ||
        DosQueryUserFolder(USER_FOLDER_STATE, StateFolder, sizeof StateFolder, TRUE) != 0)
        return;
    strcpy(StateText, "* " STATE_FILE_NAME ": the screen as Veltrax was left, put back at its next start.\n");
    memset(&state, 0, sizeof state);
    state.Kind = STATE_MAP;
    FramePlace(MapFrame, &state);
    WriteStateLine(&state, StateText);
    state.Kind = STATE_GRID;
    state.First = LatitudeLinesOn;
    state.Second = LongitudeLinesOn;
    WriteStateLine(&state, StateText);
    state.Kind = STATE_MARKALL;
    state.First = MarkAllOn;
    WriteStateLine(&state, StateText);
    state.Kind = STATE_DAYNIGHT;
    state.First = DayNightOn;
    WriteStateLine(&state, StateText);
    for (i = 0; i < LocationCount; i++) {
        char status = LocationTable[i].LocationStatus;

        if (status == STATUS_BLANK)
            continue;
        memset(&state, 0, sizeof state);
        TrimmedPlaceText(i, state.PlaceText);
        if (state.PlaceText[0] == '\0')
            continue;  // a place with no text can't be found again
        if (IsClockSlotStatus(status) && ClockState[(UCHAR)status].FrameWindow != NULLHANDLE) {
            state.Kind = STATE_CLOCK;
            state.Slot = (UCHAR)status;
            FramePlace(ClockState[(UCHAR)status].FrameWindow, &state);
            if (state.Window == 'X')
                state.Window = 'N';
        } else if (status == STATUS_MARKED) {
            state.Kind = STATE_MARK;
        } else {
            continue;
        }
        WriteStateLine(&state, StateText);
    }
    // At the end nothing can be asked of the user: a state that can't be written is lost.
    WriteFileSafely(StateFolder, STATE_FILE_NAME, NEW_STATE_NAME, StateText, (ULONG)strlen(StateText));
}
