// The Add Location dialog (template IDD_ADDLOCATION): a city's name typed into the entry
// field, the gazetteer's matches listed as the user types, the chosen city's place, zone and
// local time under the list, "Start a clock", and Add or Cancel.
#include <string.h>

#include "clock/clock.h"
#include "dialogs/places.h"
#include "resources/resources.h"

// Lets the user pick a gazetteer place by typing part of its name. Each change of the entry field
// runs the search again and refills the list in the order of MatchList, so a list item's number is
// also its index there. Selecting an item fills the information lines, and a timer keeps the local
// time current. The result is left in ChosenPlace and ChosenStartsClock for the caller to read
// once the dialog is dismissed.
LONG ChosenPlace = -1;
BOOL ChosenStartsClock;
BOOL ClockOffered;

#define ADD_TIMER 2  // refreshes the local time shown
#define ADD_TIMER_PERIOD 1000
#define QUERY_LIMIT 34

// Shared by the routines below: each finished text must be handed to its window before the next
// one is built here.
static char InfoText[96];
static char QueryText[QUERY_LIMIT + 2];

// The gazetteer place shown in the list at item, or -1.
static LONG PlaceOfItem(SHORT item)
{
    // The lower bound catches "nothing selected", which arrives as a negative item.
    return item >= 0 && item < MatchCount ? MatchList[item] : -1;
}

static SHORT SelectedItem(HWND hwnd)
{
    // With no selection the list box answers LIT_NONE; the cast to SHORT turns its 16 bits into
    // -1, which PlaceOfItem rejects.
    return (SHORT)SHORT1FROMMR(
        WinSendDlgItemMsg(hwnd, IDC_MATCHLIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
}

// "<degrees> <minutes> <letter>" of a value in minutes of arc.
static void AppendDegrees(char* text, SHORT minutes, char positive, char negative)
{
    // For example, -754 gives value 754 and degrees 12, with 34 left over: "12 34 S".
    SHORT value = (SHORT)(minutes < 0 ? -minutes : minutes);
    size_t length = strlen(text);
    SHORT degrees = (SHORT)(value / 60);

    if (degrees >= 100)
        text[length++] = (char)('0' + degrees / 100);
    // The test is on the whole number of degrees, so 105 keeps its middle zero while 7 gets no
    // leading one.
    if (degrees >= 10)
        text[length++] = (char)('0' + degrees / 10 % 10);
    text[length++] = (char)('0' + degrees % 10);
    text[length++] = ' ';
    text[length++] = (char)('0' + value % 60 / 10);
    text[length++] = (char)('0' + value % 60 % 10);
    text[length++] = ' ';
    // The letter comes from the signed argument because value has lost the sign; zero takes the
    // positive letter.
    text[length++] = minutes < 0 ? negative : positive;
    text[length] = '\0';
}

// "+h:mm" or "-h:mm" of an offset in minutes.
static void AppendOffset(char* text, SHORT offset)
{
    // For example, -570 gives value 570 and the text "-9:30"; 630 gives "+10:30".
    SHORT value = (SHORT)(offset < 0 ? -offset : offset);
    size_t length = strlen(text);

    text[length++] = offset < 0 ? '-' : '+';
    if (value / 60 >= 10)
        text[length++] = (char)('0' + value / 600);
    text[length++] = (char)('0' + value / 60 % 10);
    text[length++] = ':';
    text[length++] = (char)('0' + value % 60 / 10);
    // The last digit of the minutes needs no % 60 first, since 60 is a multiple of 10.
    text[length++] = (char)('0' + value % 10);
    text[length] = '\0';
}

// The local time of the chosen place now, from the system's zone (or the gazetteer's standard
// offset where the system does not know the zone).
static void ShowLocalTime(HWND hwnd, LONG place)
{
    const GAZETTEERZONE* zone;
    HZONE handle;
    SHORT offset;
    LONGLONG local;
    LONG minuteOfDay;
    size_t length;

    if (place < 0) {
        WinSetWindowText(WinWindowFromID(hwnd, IDC_TIMEINFO), "");
        return;
    }
    zone = &GazetteerZones[GazetteerPlaces[place].Zone];
    local = QueryGmtSeconds();
    // The zone is queried at the present GMT, so local still has to be GMT here; the offset is
    // added only afterwards.
    if (DosOpenZone(zone->Name, &handle) != 0 || DosQueryZoneOffset(handle, local, &offset) != 0)
        offset = zone->StandardOffset;
    local += (LONGLONG)offset * 60;
    // The remainder of a negative number is negative, so a day is added and the remainder taken
    // again: -30 becomes 1410, shown as 23:30.
    minuteOfDay = (LONG)(((local / 60) % 1440 + 1440) % 1440);
    strcpy(InfoText, "Local time ");
    length = strlen(InfoText);
    InfoText[length++] = (char)('0' + minuteOfDay / 600);
    InfoText[length++] = (char)('0' + minuteOfDay / 60 % 10);
    InfoText[length++] = ':';
    InfoText[length++] = (char)('0' + minuteOfDay % 60 / 10);
    InfoText[length++] = (char)('0' + minuteOfDay % 10);
    // This copy also terminates the text again after the digits, which AppendOffset needs to find
    // its end.
    strcpy(InfoText + length, ", GMT");
    AppendOffset(InfoText, offset);
    WinSetWindowText(WinWindowFromID(hwnd, IDC_TIMEINFO), InfoText);
}

static void ShowPlace(HWND hwnd, LONG place)
{
    if (place < 0) {
        WinSetWindowText(WinWindowFromID(hwnd, IDC_PLACEINFO), "");
        WinSetWindowText(WinWindowFromID(hwnd, IDC_ZONEINFO), "");
    } else {
        strcpy(InfoText, "Latitude ");
        AppendDegrees(InfoText, GazetteerPlaces[place].Latitude, 'N', 'S');
        strcat(InfoText, ", longitude ");
        AppendDegrees(InfoText, GazetteerPlaces[place].Longitude, 'E', 'W');
        WinSetWindowText(WinWindowFromID(hwnd, IDC_PLACEINFO), InfoText);
        strcpy(InfoText, "Time zone ");
        strcat(InfoText, GazetteerZones[GazetteerPlaces[place].Zone].Name);
        WinSetWindowText(WinWindowFromID(hwnd, IDC_ZONEINFO), InfoText);
    }
    // Shows or clears the time at once instead of at the next timer tick.
    ShowLocalTime(hwnd, place);
}

// The list follows the query: every match in order, the first one selected.
static void UpdateMatches(HWND hwnd)
{
    char text[NAME_BUFFER_SIZE];
    SHORT i;

    WinQueryWindowText(WinWindowFromID(hwnd, IDC_PLACEQUERY), sizeof QueryText, QueryText);
    FindPlaces(QueryText);
    WinSendDlgItemMsg(hwnd, IDC_MATCHLIST, LM_DELETEALL, MPVOID, MPVOID);
    for (i = 0; i < MatchCount; i++) {
        GazetteerPlaceText(MatchList[i], text);
        WinSendDlgItemMsg(hwnd, IDC_MATCHLIST, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text));
    }
    // Selecting the first item brings an LN_SELECT, whose handler calls ShowPlace; with no match
    // none comes, so the lines are cleared directly.
    if (MatchCount > 0)
        WinSendDlgItemMsg(hwnd, IDC_MATCHLIST, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    else
        ShowPlace(hwnd, -1);
}

static void Choose(HWND hwnd)
{
    LONG place = PlaceOfItem(SelectedItem(hwnd));

    if (place < 0) {
        WinAlarm(HWND_DESKTOP, WA_WARNING);
        return;
    }
    // The results are stored and the check box is read while the dialog still exists.
    ChosenPlace = place;
    ChosenStartsClock =
        ClockOffered && SHORT1FROMMR(WinSendDlgItemMsg(hwnd, IDC_STARTCLOCK, BM_QUERYCHECK, MPVOID, MPVOID)) == 1;
    WinStopTimer(AnchorBlock, hwnd, ADD_TIMER);
    WinDismissDlg(hwnd, TRUE);
}

// The gazetteer could not be read: the error box names the file and what is wrong with it.
static void ReportGazetteer(HWND hwnd)
{
    char line[12];
    // The digits are written from the end of the buffer backwards, and k is left at the first: 507
    // fills the last three places before the terminator. The do loop gives zero one digit too.
    ULONG n = GazetteerBadLine;
    SHORT k = (SHORT)(sizeof line - 1);

    if (GazetteerState == GAZETTEER_MISSING) {
        ErrorReport(hwnd, "DosOpen - " GAZETTEER_FILE_NAME " (the places to add are not installed)");
        return;
    }
    line[k] = '\0';
    do {
        line[--k] = (char)('0' + n % 10);
        n /= 10;
    } while (n > 0 && k > 0);
    strcpy(InfoText, GAZETTEER_FILE_NAME " is damaged at line ");
    strcat(InfoText, line + k);
    WinMessageBox(HWND_DESKTOP, hwnd, InfoText, "E R R O R", 0, MB_OK | MB_ICONHAND);
}

MRESULT EXPENTRY AddLocationDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        // Reset at each opening, so that leaving without a choice reports -1 and not an earlier
        // place.
        ChosenPlace = -1;
        ChosenStartsClock = FALSE;
        if (LoadGazetteer() != GAZETTEER_READ) {
            ReportGazetteer(hwnd);
            WinDismissDlg(hwnd, FALSE);
            return 0;
        }
        WinSendDlgItemMsg(hwnd, IDC_PLACEQUERY, EM_SETTEXTLIMIT, MPFROMSHORT(QUERY_LIMIT), MPVOID);
        WinSendDlgItemMsg(hwnd, IDC_STARTCLOCK, BM_SETCHECK, MPFROMSHORT(ClockOffered ? 1 : 0), MPVOID);
        WinEnableWindow(WinWindowFromID(hwnd, IDC_STARTCLOCK), ClockOffered);
        // The count may remain from an earlier opening while the new list box is empty; Down would
        // otherwise try to select an item that is not there.
        MatchCount = 0;
        ShowPlace(hwnd, -1);
        WinStartTimer(AnchorBlock, hwnd, ADD_TIMER, ADD_TIMER_PERIOD);
        return 0;

    case WM_CHAR:
        // Up and Down in the entry field move through the list, so the hands stay on the keys.
        if ((SHORT1FROMMP(mp1) & KC_VIRTUALKEY) && !(SHORT1FROMMP(mp1) & KC_KEYUP) &&
            WinQueryFocus(HWND_DESKTOP, FALSE) == WinWindowFromID(hwnd, IDC_PLACEQUERY) &&
            (SHORT2FROMMP(mp2) == VK_DOWN || SHORT2FROMMP(mp2) == VK_UP)) {
            // With nothing selected the item is -1, so Down goes to the first match.
            SHORT item = (SHORT)(SelectedItem(hwnd) + (SHORT2FROMMP(mp2) == VK_DOWN ? 1 : -1));

            if (item >= 0 && item < MatchCount)
                WinSendDlgItemMsg(hwnd, IDC_MATCHLIST, LM_SELECTITEM, MPFROMSHORT(item), MPFROMSHORT(TRUE));
            // The key counts as handled even at either end of the list, so default processing does
            // not act on it.
            return MRFROMSHORT(TRUE);
        }
        break;

    case WM_TIMER:
        if (SHORT1FROMMP(mp1) == ADD_TIMER) {
            ShowLocalTime(hwnd, PlaceOfItem(SelectedItem(hwnd)));
            return 0;
        }
        break;

    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == IDC_PLACEQUERY && SHORT2FROMMP(mp1) == EN_CHANGE) {
            UpdateMatches(hwnd);
            return 0;
        }
        if (SHORT1FROMMP(mp1) == IDC_MATCHLIST && SHORT2FROMMP(mp1) == LN_SELECT) {
            ShowPlace(hwnd, PlaceOfItem(SelectedItem(hwnd)));
            return 0;
        }
        if (SHORT1FROMMP(mp1) == IDC_MATCHLIST && SHORT2FROMMP(mp1) == LN_ENTER) {
            Choose(hwnd);
            return 0;
        }
        break;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case IDC_ADD:
            Choose(hwnd);
            return 0;
        case IDC_CANCEL:
            WinStopTimer(AnchorBlock, hwnd, ADD_TIMER);
            WinDismissDlg(hwnd, FALSE);
            return 0;
        }
        break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
