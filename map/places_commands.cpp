// The map window's place commands: Add Location writes the chosen city's two lines to the
// reference file and puts the place into the table (with a clock when asked); Remove Location
// stops the place's clock after a confirmation and takes its lines out of the file and the
// table. A file that changed on disk since it was read is read again when the user agrees.
#include <string.h>

#include "clock/clock.h"
#include "dialogs/dialogs.h"
#include "dialogs/places.h"
#include "map/map.h"
#include "resources/resources.h"
#include "startup/keywords.h"
#include "startup/refwrite.h"
#include "startup/veltrax.h"

static char PlaceLine[PLACE_LINE_SIZE];
static char ZoneLine[PLACE_LINE_SIZE];
static char Question[TEXT_BUFFER_SIZE];
static char ZoneName[ZONE_NAME_SIZE];

// The places that had a status before a reading again, by their text.
static LOCATIONRECORD KeptStatus[MAX_LOCATIONS];
static SHORT KeptCount;

static SHORT FreeClockSlot(void)
{
    for (SHORT s = 0; s < CLOCK_SLOTS; s++)
        if (ClockSlotsInUse[s] == ' ')
            return s;
    return -1;
}

static void StopPlaceClock(SHORT place)
{
    char status = LocationTable[place].LocationStatus;

    if (!IsClockSlotStatus(status))
        return;
    LocationTable[place].LocationStatus = STATUS_BLANK;
    ClockSlotsInUse[(UCHAR)status] = ' ';
    WinDestroyWindow(ClockState[(UCHAR)status].FrameWindow);
}

// Reads the reference file again: its settings and places replace the old ones; the clocks and
// marks of places still there (by their text) come back, in their slots.
static void ReadReferenceAgain(HWND hwnd)
{
    SHORT i, k;

    KeptCount = 0;
    for (i = 0; i < LocationCount; i++) {
        if (LocationTable[i].LocationStatus == STATUS_BLANK)
            continue;
        KeptStatus[KeptCount++] = LocationTable[i];
        StopPlaceClock(i);
    }
    // The settings start again from the defaults, as at start-up, so that a line taken out of
    // the file takes its setting with it.
    Settings = DefaultSettings;
    if (LoadReferenceFile())
        NoteReferenceFile();
    for (k = 0; k < KeptCount; k++) {
        for (i = 0; i < LocationCount; i++) {
            if (memcmp(LocationTable[i].Text, KeptStatus[k].Text, RECORD_TEXT_LENGTH) != 0)
                continue;
            if (IsClockSlotStatus(KeptStatus[k].LocationStatus) &&
                ClockSlotsInUse[(UCHAR)KeptStatus[k].LocationStatus] == ' ')
                StartClock(i, KeptStatus[k].LocationStatus, 'C');
            else if (KeptStatus[k].LocationStatus == STATUS_MARKED)
                LocationTable[i].LocationStatus = STATUS_MARKED;
            break;
        }
    }
    WinInvalidateRegion(hwnd, NULLHANDLE, FALSE);
}

// What a write that did not happen tells the user.
static void ReportWrite(HWND hwnd, USHORT result)
{
    if (result == WRITE_FULL) {
        WinMessageBox(HWND_DESKTOP, hwnd,
                      REFERENCE_FILE_NAME
                      " holds 399 places, as many as it can: nothing was written. "
                      "Remove a place first.",
                      MapTitle, 0, MB_OK | MB_ICONEXCLAMATION);
    } else if (result == WRITE_CHANGED) {
        if (WinMessageBox(HWND_DESKTOP, hwnd,
                          REFERENCE_FILE_NAME " has changed on disk since it was read, so nothing was written. "
                                              "Read it again now?",
                          MapTitle, 0, MB_YESNO | MB_ICONQUESTION) == MBID_YES)
            ReadReferenceAgain(hwnd);
    }
}

// Once, after the first write to the user's new copy: where the places now are.
static void TellWhereWritten(HWND hwnd)
{
    strcpy(Question, "The place was written to your own copy of " REFERENCE_FILE_NAME ", ");
    size_t used = strlen(Question);
    size_t length = strlen(ReferenceNote.Path);
    size_t room = sizeof Question - used - 40;

    // A path too long for the box is cut; the box still says what happened.
    if (length > room)
        length = room;
    memcpy(Question + used, ReferenceNote.Path, length);
    strcpy(Question + used + length, "; the installed copy is left as it was.");
    WinMessageBox(HWND_DESKTOP, hwnd, Question, MapTitle, 0, MB_OK | MB_ICONASTERISK);
}

void AddLocation(HWND hwnd)
{
    SHORT place, slot;
    USHORT result;

    ClockOffered = FreeClockSlot() >= 0;
    ChosenPlace = -1;
    WinDlgBox(HWND_DESKTOP, hwnd, AddLocationDlgProc, NULLHANDLE, IDD_ADDLOCATION, NULL);
    if (ChosenPlace < 0)
        return;
    MakePlaceLines(ChosenPlace, PlaceLine, ZoneLine);
    result = WriteAddedPlace(hwnd, PlaceLine, ZoneLine);
    if (result != WRITE_DONE) {
        ReportWrite(hwnd, result);
        return;
    }
    if (ReferenceCopyMade)
        TellWhereWritten(hwnd);
    // The new place is the file's last, as the loader would have read it.
    if (LocationCount >= MAX_LOCATIONS)
        return;
    place = LocationCount;
    memcpy(LocationTable[place].Text, PlaceLine, RECORD_TEXT_LENGTH);
    LocationTable[place].Terminator = '\0';
    LocationTable[place].LocationStatus = STATUS_BLANK;
    // The zone as the loader reads it from the line: its name up to the first blank.
    ZoneName[0] = '\0';
    for (SHORT k = 0; k < SETTING_KEYWORDS; k++)
        if (SettingKeywords[k].Values == VALUES_ZONE)
            KeywordZoneName(&SettingKeywords[k], ZoneLine, ZoneName);
    if (DosOpenZone(ZoneName, &LocationZone[place]) != 0)
        LocationZone[place] = NULLHANDLE;
    LocationCount++;
    slot = FreeClockSlot();
    if (ChosenStartsClock && slot >= 0) {
        StartClock(place, slot, 'C');
        DrawLabels();
    } else if (MarkAllOn == 1 && MapMinimized != 1) {
        DrawMarker(place);
    }
}

void RemoveLocation(HWND hwnd)
{
    SHORT place, i;
    USHORT result;

    for (i = 0; i < LocationCount; i++)
        SelectionList[i] = -1;
    SelectMode = SELECT_EVERY_PLACE;
    WinDlgBox(HWND_DESKTOP, hwnd, SelectDlgProc, NULLHANDLE, IDD_REMOVELOCATION, NULL);
    place = LocationCount > 0 ? SelectionList[0] : -1;
    if (place < 0)
        return;
    if (IsClockSlotStatus(LocationTable[place].LocationStatus)) {
        ParseLocationCoordinates(place);
        strcpy(Question, "The clock of ");
        strcat(Question, NameBuffer);
        strcat(Question, " is running. Stop it and remove the place?");
        if (WinMessageBox(HWND_DESKTOP, hwnd, Question, MapTitle, 0, MB_YESNO | MB_ICONQUESTION) != MBID_YES)
            return;
        StopPlaceClock(place);
    }
    result = WriteRemovedPlace(hwnd, place);
    if (result != WRITE_DONE) {
        WinInvalidateRegion(hwnd, NULLHANDLE, FALSE);
        ReportWrite(hwnd, result);
        return;
    }
    if (ReferenceCopyMade)
        TellWhereWritten(hwnd);
    // The records after it move up; their statuses and zones go with them.
    for (i = place; i + 1 < LocationCount; i++) {
        LocationTable[i] = LocationTable[i + 1];
        LocationZone[i] = LocationZone[i + 1];
    }
    LocationCount--;
    WinInvalidateRegion(hwnd, NULLHANDLE, FALSE);
}
