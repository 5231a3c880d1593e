// A recording stand-in for the platform calls the clock code makes, and the start-up globals it
// reads. Windows are plain counters; creating a frame sends WM_CREATE to the clock procedure and
// placing it sends WM_SIZE, as the window manager does.
#include "tests/clock/recording_platform.h"

#include <cstdio>
#include <cstring>

#include "clock/clock.h"
#include "startup/veltrax.h"

namespace recording {
// Holds the calls in the order made. Drawing and Count match the start of each line, so rewording
// a stub's first word changes what they find.
std::vector<std::string> Log;
DATETIME Now;
RECTL ClientRect = {0, 0, 100, 100};
// Each flag makes its call fail every time until Reset clears it.
bool FailCreateStdWindow, FailSetWindowPos, FailCreatePS;
std::vector<std::string> Errors;
SHORT PlaceOffsetHours[8], PlaceOffsetMinutes[8];
// Reset leaves this counter running, so handles differ from test to test; compare them with those
// in ClockState, not with literals.
static ULONG nextHandle = 100;

// Formats may use fewer than five values, but each must be read as a long. Text past 127
// characters is cut off.
static void Add(const char* format, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c, d, e);
    Log.push_back(text);
}

// Call this before each case: Settings stays all zero until the first call copies the defaults in.
// The places argument must not exceed MAX_LOCATIONS.
void Reset(int places)
{
    Log.clear();
    Errors.clear();
    FailCreateStdWindow = FailSetWindowPos = FailCreatePS = false;
    Now = DATETIME{};
    ClientRect = {0, 0, 100, 100};
    std::memcpy(ClockSlotsInUse, "        ", 9);
    // Clears the old frame handles, so the loops over ClockState below cannot match a window from
    // an earlier test.
    std::memset(ClockState, 0, sizeof ClockState);
    CurrentClockSlot = 0;
    Settings = DefaultSettings;
    std::memset(LocationTable, 0, sizeof LocationTable);
    LocationCount = (SHORT)places;
    for (int p = 0; p < places; p++) {
        std::memset(LocationTable[p].Text, ' ', RECORD_TEXT_LENGTH);
        char name[16];
        int n = std::snprintf(name, sizeof name, "Place%d,", p);
        std::memcpy(LocationTable[p].Text + PLACE_TEXT_COLUMN, name, n);
        // The zero left by memset would mean "shown by slot 0", so each place in use must be
        // marked blank explicitly.
        LocationTable[p].LocationStatus = STATUS_BLANK;
    }
    for (int p = 0; p < 8; p++) PlaceOffsetHours[p] = PlaceOffsetMinutes[p] = 0;
}

// Keeps call order but drops the presentation space and mix calls. A BadBox line is left out too,
// since the match is at position 0.
std::vector<std::string> Drawing()
{
    std::vector<std::string> out;
    for (const std::string& s : Log) {
        if (s.rfind("Color", 0) == 0 || s.rfind("Move", 0) == 0 || s.rfind("Line", 0) == 0 ||
            s.rfind("Box", 0) == 0 || s.rfind("Fill", 0) == 0)
            out.push_back(s);
    }
    return out;
}

// The prefix is plain text: "DestroyWindow 10" also counts "DestroyWindow 100". An empty prefix
// counts the whole log.
int Count(const std::string& prefix)
{
    int n = 0;
    for (const std::string& s : Log) n += s.rfind(prefix, 0) == 0;
    return n;
}
}  // namespace recording

using namespace recording;

// ----- Start-up globals the clock code reads -------------------------------------------------
static SETTINGS MakeDefaults()
{
    // The braces zero every field not set below, the GMT offsets included.
    SETTINGS s{};
    s.MapPositionX = 2;
    s.MapPositionY = 60;
    s.MapSizeCx = 400;
    s.MapSizeCy = 280;
    s.ClockSizeCx = 120;
    s.ClockSizeCy = 140;
    const SHORT x[8] = {2, 122, 241, 360, 402, 402, 521, 521};
    const SHORT y[8] = {340, 340, 340, 340, 201, 61, 201, 61};
    const LONG face[8] = {CLR_BLUE, CLR_DARKGREEN, CLR_DARKPINK, CLR_BROWN,
                          CLR_DARKGRAY, CLR_BLACK, CLR_DARKCYAN, CLR_RED};
    for (int i = 0; i < 8; i++) {
        s.ClockPosX[i] = x[i];
        s.ClockPosY[i] = y[i];
        s.ClockFaceColor[i] = face[i];
        s.ClockHandColor[i] = i == 5 ? CLR_PALEGRAY : CLR_WHITE;
    }
    return s;
}
SETTINGS Settings;
const SETTINGS DefaultSettings = MakeDefaults();
LOCATIONRECORD LocationTable[MAX_LOCATIONS];
SHORT LocationCount;
float PlaceLongitude, PlaceLatitude;
SHORT OffsetHours, OffsetMinutes;
char NameBuffer[NAME_BUFFER_SIZE];
HAB AnchorBlock = 7;
HWND MapClient = 9;
char ClockClassName[CLOCK_CLASS_NAME_SIZE] = "VELTRAXClock";

void ParseLocation(SHORT index)
{
    // The index wraps at the eight entries, so place 9 takes the offsets of entry 1.
    OffsetHours = PlaceOffsetHours[index % 8];
    OffsetMinutes = PlaceOffsetMinutes[index % 8];
    std::snprintf(NameBuffer, sizeof NameBuffer, "Place%d", index);
}

void ErrorReport(HWND owner, const char* message)
{
    Errors.push_back(message);
    // The log gets only the owner, which places the report among the other calls; the message text
    // is in Errors.
    Add("ErrorReport %ld", (long)owner);
}

// ----- Window manager ------------------------------------------------------------------------
HPS WinBeginPaint(HWND hwnd, HPS, PRECTL)
{
    Add("BeginPaint %ld", (long)hwnd);
    // A fixed handle, distinct from those of GpiCreatePS, so the log shows which presentation
    // space was used.
    return 55;
}
BOOL WinEndPaint(HPS hps)
{
    Add("EndPaint %ld", (long)hps);
    return TRUE;
}
BOOL WinQueryWindowRect(HWND hwnd, PRECTL prcl)
{
    Add("QueryWindowRect %ld", (long)hwnd);
    // A null window leaves the caller's rectangle untouched.
    if (hwnd == NULLHANDLE) return FALSE;
    *prcl = ClientRect;
    return TRUE;
}
BOOL WinFillRect(HPS hps, PRECTL r, LONG color)
{
    Add("Fill %ld %ld %ld %ld %ld", (long)r->xLeft, (long)r->yBottom, (long)r->xRight, (long)r->yTop, (long)color);
    return hps != NULLHANDLE;
}
HWND WinCreateStdWindow(HWND parent, ULONG style, PULONG flags, PCSZ cls, PCSZ title, ULONG clientStyle,
                        HMODULE hmod, USHORT id, PHWND client)
{
    char text[160];
    std::snprintf(text, sizeof text, "CreateStdWindow %lu %#lx %#lx %s %s %lu %lu %u", (unsigned long)parent,
                  (unsigned long)style, (unsigned long)*flags, cls, title, (unsigned long)clientStyle,
                  (unsigned long)hmod, (unsigned)id);
    Log.push_back(text);
    HWND frame = nextHandle++;
    HWND made = nextHandle++;
    // WM_CREATE arrives before the caller has either handle, so the clock procedure cannot yet
    // find this window in ClockState. On failure it has still been sent, two handles are used up
    // and *client is not written.
    ClockWindowProc(made, WM_CREATE, MPVOID, MPVOID);
    if (FailCreateStdWindow) return NULLHANDLE;
    *client = made;
    return frame;
}
BOOL WinSetWindowPos(HWND hwnd, HWND behind, SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT fs)
{
    char text[128];
    std::snprintf(text, sizeof text, "SetWindowPos %lu %lu %d %d %d %d %#x", (unsigned long)hwnd,
                  (unsigned long)behind, x, y, cx, cy, fs);
    Log.push_back(text);
    // Empty slots hold a zero FrameWindow, so without the null test a failed frame would match
    // each of them and send stray WM_SIZE messages.
    if (FailSetWindowPos || hwnd == NULLHANDLE) return FALSE;
    for (SHORT s = 0; s < 8; s++) {
        // Sent before the call returns, and only if the caller has already stored both handles in
        // the slot.
        if (ClockState[s].FrameWindow == hwnd) ClockWindowProc(ClockState[s].ClientWindow, WM_SIZE, MPVOID, MPVOID);
    }
    return TRUE;
}
BOOL WinDestroyWindow(HWND hwnd)
{
    Add("DestroyWindow %ld", (long)hwnd);
    // The client of a destroyed frame gets WM_DESTROY.
    for (SHORT s = 0; s < 8; s++) {
        // No list of live windows is kept: destroying a frame again while a slot still records it
        // sends WM_DESTROY again.
        if (hwnd != NULLHANDLE && ClockState[s].FrameWindow == hwnd)
            ClockWindowProc(ClockState[s].ClientWindow, WM_DESTROY, MPVOID, MPVOID);
    }
    return TRUE;
}
BOOL WinInvalidateRegion(HWND hwnd, HRGN, BOOL children)
{
    Add("InvalidateRegion %ld %ld", (long)hwnd, (long)children);
    return TRUE;
}
HDC WinOpenWindowDC(HWND hwnd)
{
    Add("OpenWindowDC %ld", (long)hwnd);
    // Handles are derived so that a log line can be traced back: client 101 gives device context
    // 1101 and presentation space 3101.
    return 1000 + hwnd;
}
MRESULT WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM, MPARAM)
{
    Add("DefWindowProc %ld %#lx", (long)hwnd, (long)msg);
    return (MRESULT)0;
}

// ----- Graphics ------------------------------------------------------------------------------
HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL page, ULONG options)
{
    Add("CreatePS %ld %ld %ldx%ld %#lx", (long)hab, (long)hdc, (long)page->cx, (long)page->cy, (long)options);
    return FailCreatePS ? NULLHANDLE : 2000 + hdc;
}
BOOL GpiDestroyPS(HPS hps)
{
    Add("DestroyPS %ld", (long)hps);
    return TRUE;
}
BOOL GpiAssociate(HPS hps, HDC hdc)
{
    Add("Associate %ld %ld", (long)hps, (long)hdc);
    // The attempt is logged even for a null handle; only the result tells the caller it failed.
    return hps != NULLHANDLE;
}
BOOL GpiSetMix(HPS hps, LONG mix)
{
    Add("SetMix %ld %ld", (long)hps, (long)mix);
    return hps != NULLHANDLE;
}
BOOL GpiSetBackMix(HPS hps, LONG mix)
{
    Add("SetBackMix %ld %ld", (long)hps, (long)mix);
    return hps != NULLHANDLE;
}
// The drawing calls do not log their presentation space, so the same picture gives the same lines
// whichever one is used.
BOOL GpiSetColor(HPS, LONG color)
{
    Add("Color %ld", (long)color);
    return TRUE;
}
BOOL GpiMove(HPS, PPOINTL p)
{
    Add("Move %ld %ld", (long)p->x, (long)p->y);
    return TRUE;
}
LONG GpiLine(HPS, PPOINTL p)
{
    Add("Line %ld %ld", (long)p->x, (long)p->y);
    return GPI_OK;
}
LONG GpiBox(HPS, LONG control, PPOINTL p, LONG h, LONG v)
{
    // A box that is not outlined and filled, or has rounded corners, adds an extra line that
    // Count("BadBox") finds.
    if (control != DRO_OUTLINEFILL || h != 0 || v != 0) Add("BadBox %ld %ld %ld", control, h, v);
    Add("Box %ld %ld", (long)p->x, (long)p->y);
    return GPI_OK;
}

// ----- Control program -----------------------------------------------------------------------
USHORT DosGetDateTime(PDATETIME dt)
{
    // Time stands still at Now until a test changes it.
    Log.push_back("DosGetDateTime");
    *dt = Now;
    return NO_ERROR;
}
