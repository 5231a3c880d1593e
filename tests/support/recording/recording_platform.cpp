// The recording stand-in's log and settings, and the window-manager, graphics and control-program
// calls it records. Windows are plain counters; the frames it makes are remembered with their
// clients so that placing and destroying a frame reaches its client's procedure.
#include "tests/support/recording/recording_platform.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace recording {
// Records platform calls as text in the order they arrive, and returns canned results that a test
// sets beforehand. A test calls Reset, sets the result and failure variables, runs the program
// code, then compares Log, either directly or through Only, Drawing and Count. Creating, placing
// and destroying a frame also calls WindowProc synchronously, so entries made by the procedure
// land after the entry of the call that caused them. All state is global and unlocked, so whatever
// one test leaves behind is seen by the next until Reset runs.
std::vector<std::string> Log;
std::vector<std::vector<POINTL>> PolyLines;
std::vector<std::string> Errors;
RECTL ClientRect;
RECTL UpdateRect;
DATETIME Now;
SHORT ZoneMinutesEast;
bool FailCreateStdWindow, FailSetWindowPos, FailCreatePS;
PFNWP WindowProc;
const HPS* PlainColorPS;

namespace {
constexpr HWND FirstWindow = 100;
// Each WinCreateStdWindow call takes two numbers, frame first and then client: 100 and 101 after
// Reset, then 102 and 103. A creation that is made to fail uses up its two as well.
HWND nextWindow = FirstWindow;
// The frames WinCreateStdWindow made and not yet destroyed, with their clients.
std::vector<std::pair<HWND, HWND>> frames;

// Searches by frame only, so a client's own handle gives NULLHANDLE just as an unknown or already
// destroyed window does. Callers read that as "no procedure to notify".
HWND ClientOfFrame(HWND frame)
{
    for (const auto& [f, client] : frames) {
        if (f == frame)
            return client;
    }
    return NULLHANDLE;
}
}  // namespace

void Reset()
{
    Log.clear();
    PolyLines.clear();
    Errors.clear();
    ClientRect = UpdateRect = {0, 0, 100, 100};
    Now = DATETIME{};
    ZoneMinutesEast = 0;
    FailCreateStdWindow = FailSetWindowPos = FailCreatePS = false;
    WindowProc = nullptr;
    PlainColorPS = nullptr;
    nextWindow = FirstWindow;
    // The windows are forgotten without WM_DESTROY; a suite that wants that message must destroy
    // its frames before calling Reset.
    frames.clear();
}

void Record(const char* format, ...)
{
    // An entry is cut at 199 characters, because vsnprintf keeps the last byte for the terminator.
    char text[200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Log.push_back(text);
}

std::vector<std::string> Only(const std::vector<std::string>& prefixes)
{
    std::vector<std::string> out;
    for (const std::string& s : Log) {
        for (const std::string& p : prefixes) {
            // rfind with position 0 can match only at the start, which makes this a prefix test
            // that does not scan the whole entry.
            if (s.rfind(p, 0) == 0) {
                out.push_back(s);
                // Stops at the first match so that an entry fitting two prefixes is listed once.
                break;
            }
        }
    }
    return out;
}

std::vector<std::string> Drawing()
{
    // Matching is by prefix, so "Line" also takes in "LineType" entries, while "PolyLine" and
    // "Text" entries stay out.
    return Only({"Color", "Move", "Line", "Box", "Fill"});
}

// The prefix need not end at a word: "Move 1" counts "Move 165 138" too, so add a trailing space
// to pin down a whole number.
int Count(const std::string& prefix)
{
    int n = 0;
    for (const std::string& s : Log)
        n += s.rfind(prefix, 0) == 0;
    return n;
}
}  // namespace recording

using namespace recording;

// ----- Window manager --------------------------------------------------------------------------
HWND WinCreateStdWindow(HWND parent, ULONG style, PULONG flags, PCSZ cls, PCSZ title, ULONG clientStyle, HMODULE hmod,
                        USHORT id, PHWND client)
{
    Record("CreateStdWindow %lu %#lx %#lx %s %s %lu %lu %u", (unsigned long)parent, (unsigned long)style,
           (unsigned long)*flags, cls, title, (unsigned long)clientStyle, (unsigned long)hmod, (unsigned)id);
    HWND frame = nextWindow++;
    HWND made = nextWindow++;
    // WM_CREATE arrives before the pair is remembered and before the caller has either handle, so
    // the procedure can rely only on the window number passed to it.
    if (WindowProc)
        WindowProc(made, WM_CREATE, MPVOID, MPVOID);
    // The simulated failure comes after WM_CREATE. The pair is not stored and *client is left
    // untouched, so no WM_SIZE or WM_DESTROY follows for that client.
    if (FailCreateStdWindow)
        return NULLHANDLE;
    frames.emplace_back(frame, made);
    *client = made;
    return frame;
}

BOOL WinSetWindowPos(HWND hwnd, HWND behind, SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT fs)
{
    Record("SetWindowPos %lu %lu %d %d %d %d %#x", (unsigned long)hwnd, (unsigned long)behind, x, y, cx, cy, fs);
    // The call is logged even when it fails, but a failed placing sends no WM_SIZE.
    if (FailSetWindowPos || hwnd == NULLHANDLE)
        return FALSE;
    HWND client = ClientOfFrame(hwnd);
    // Sent on each successful placing of a known frame, whatever fs says and even if the size is
    // unchanged.
    if (client != NULLHANDLE && WindowProc)
        WindowProc(client, WM_SIZE, MPVOID, MPVOID);
    return TRUE;
}

BOOL WinDestroyWindow(HWND hwnd)
{
    Record("DestroyWindow %lu", (unsigned long)hwnd);
    HWND client = ClientOfFrame(hwnd);
    if (client == NULLHANDLE)
        return TRUE;
    // The pair goes before WM_DESTROY is sent, so a procedure that destroys the same frame again
    // finds no client and the message is not repeated.
    std::erase(frames, std::pair<HWND, HWND>(hwnd, client));
    if (WindowProc)
        WindowProc(client, WM_DESTROY, MPVOID, MPVOID);
    return TRUE;
}

HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL update)
{
    Record("BeginPaint %lu %lu", (unsigned long)hwnd, (unsigned long)hps);
    if (update)
        *update = UpdateRect;
    return PaintPS;
}

BOOL WinEndPaint(HPS hps)
{
    Record("EndPaint %lu", (unsigned long)hps);
    return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL rect)
{
    Record("QueryWindowRect %lu", (unsigned long)hwnd);
    if (hwnd == NULLHANDLE)
        return FALSE;
    *rect = ClientRect;
    return TRUE;
}

BOOL WinFillRect(HPS hps, PRECTL r, LONG color)
{
    Record("Fill %lu %ld %ld %ld %ld %ld", (unsigned long)hps, (long)r->xLeft, (long)r->yBottom, (long)r->xRight,
           (long)r->yTop, (long)color);
    return hps != NULLHANDLE;
}

BOOL WinInvalidateRegion(HWND hwnd, HRGN region, BOOL children)
{
    Record("InvalidateRegion %lu %lu %ld", (unsigned long)hwnd, (unsigned long)region, (long)children);
    return TRUE;
}

HDC WinOpenWindowDC(HWND hwnd)
{
    Record("OpenWindowDC %lu", (unsigned long)hwnd);
    return WindowDCOf(hwnd);
}

BOOL WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    Record("PostMsg %lu %#lx %ld %ld", (unsigned long)hwnd, (unsigned long)msg, (long)(uintptr_t)mp1,
           (long)(uintptr_t)mp2);
    return TRUE;
}

// A frame control is a window of its own: the frame's handle and the control's id.
HWND WinWindowFromID(HWND parent, USHORT id)
{
    // The id fills the low 16 bits, so controls of different frames do not collide: frame 100 with
    // id 5 gives 6553605. The lookup itself is not logged.
    return parent == NULLHANDLE ? NULLHANDLE : parent * 0x10000u + id;
}

MRESULT WinSendMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    Record("SendMsg %lu %#lx %ld %ld", (unsigned long)hwnd, (unsigned long)msg, (long)(uintptr_t)mp1,
           (long)(uintptr_t)mp2);
    return 0;
}

// Answers a value no procedure returns of itself, so that a test sees whose result came back.
MRESULT WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    Record("DefWindowProc %lu %#lx %ld %ld", (unsigned long)hwnd, (unsigned long)msg, (long)(uintptr_t)mp1,
           (long)(uintptr_t)mp2);
    return (MRESULT)(uintptr_t)0x5A;
}

// ----- Graphics --------------------------------------------------------------------------------
HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL page, ULONG options)
{
    Record("CreatePS %lu %lu %ldx%ld %#lx", (unsigned long)hab, (unsigned long)hdc, (long)page->cx, (long)page->cy,
           (unsigned long)options);
    // The result can be traced back to its window: window 101 has device context 1101, whose
    // presentation space is 3101.
    return FailCreatePS ? NULLHANDLE : CreatedPSOf(hdc);
}

BOOL GpiDestroyPS(HPS hps)
{
    Record("DestroyPS %lu", (unsigned long)hps);
    return TRUE;
}

BOOL GpiAssociate(HPS hps, HDC hdc)
{
    Record("Associate %lu %lu", (unsigned long)hps, (unsigned long)hdc);
    return hps != NULLHANDLE;
}

BOOL GpiSetMix(HPS hps, LONG mix)
{
    Record("SetMix %lu %ld", (unsigned long)hps, (long)mix);
    return hps != NULLHANDLE;
}

BOOL GpiSetBackMix(HPS hps, LONG mix)
{
    Record("SetBackMix %lu %ld", (unsigned long)hps, (long)mix);
    return hps != NULLHANDLE;
}

BOOL GpiSetColor(HPS hps, LONG color)
{
    // The pointer is followed at each call, so a test may set it before the variable it points to
    // has received its handle; that variable must outlive the drawing.
    if (PlainColorPS && hps != *PlainColorPS)
        Record("Color %ld on PS %lu", (long)color, (unsigned long)hps);
    else
        Record("Color %ld", (long)color);
    return TRUE;
}

BOOL GpiSetLineType(HPS, LONG type)
{
    Record("LineType %ld", (long)type);
    return TRUE;
}

BOOL GpiMove(HPS, PPOINTL p)
{
    Record("Move %ld %ld", (long)p->x, (long)p->y);
    return TRUE;
}

LONG GpiLine(HPS, PPOINTL p)
{
    Record("Line %ld %ld", (long)p->x, (long)p->y);
    return GPI_OK;
}

LONG GpiPolyLine(HPS, LONG count, PPOINTL points)
{
    Record("PolyLine %ld", (long)count);
    // The points are copied, so the caller may reuse its array. The log holds only the count; the
    // nth "PolyLine" entry belongs to the nth element here.
    PolyLines.emplace_back(points, points + count);
    return GPI_OK;
}

BOOL GpiBeginArea(HPS, ULONG options)
{
    Record("BeginArea %lu", (unsigned long)options);
    return TRUE;
}

LONG GpiEndArea(HPS)
{
    Record("EndArea");
    return GPI_OK;
}

BOOL GpiBeginPath(HPS, LONG path)
{
    Record("BeginPath %ld", (long)path);
    return TRUE;
}

BOOL GpiEndPath(HPS)
{
    Record("EndPath");
    return TRUE;
}

// Regions are numbered from 1 in the order they are made.
HRGN GpiPathToRegion(HPS, LONG path, LONG options)
{
    // Reset does not touch this counter, so the numbers run on through all tests in the same
    // process.
    static HRGN next = 0;
    Record("PathToRegion %ld %ld", (long)path, (long)options);
    return ++next;
}

HRGN GpiCreateRegion(HPS, LONG count, PRECTL)
{
    Record("CreateRegion %ld", (long)count);
    // Every region made here shares this one handle, and the rectangles are not logged, only their
    // count.
    return 1000;
}

LONG GpiCombineRegion(HPS, HRGN dest, HRGN a, HRGN b, LONG mode)
{
    Record("CombineRegion %lu %lu %lu %ld", (unsigned long)dest, (unsigned long)a, (unsigned long)b, (long)mode);
    return RGN_COMPLEX;
}

LONG GpiPaintRegion(HPS, HRGN region)
{
    Record("PaintRegion %lu", (unsigned long)region);
    return GPI_OK;
}

BOOL GpiDestroyRegion(HPS, HRGN region)
{
    Record("DestroyRegion %lu", (unsigned long)region);
    return TRUE;
}

LONG GpiBox(HPS, LONG control, PPOINTL corner, LONG hround, LONG vround)
{
    Record("Box %ld %ld %ld %ld %ld", (long)control, (long)corner->x, (long)corner->y, (long)hround, (long)vround);
    return GPI_OK;
}

LONG GpiCharString(HPS, LONG count, PCH text)
{
    // Takes exactly count bytes, so the text needs no terminator and is not subject to the length
    // limit in Record.
    Log.push_back("Text " + std::to_string(count) + " " + std::string(text, (size_t)count));
    return GPI_OK;
}

// ----- Control program -------------------------------------------------------------------------
USHORT DosGetDateTime(PDATETIME dt)
{
    Record("DosGetDateTime");
    *dt = Now;
    return NO_ERROR;
}

USHORT DosOpenZone(PCSZ zone, HZONE* phzone)
{
    Record("DosOpenZone %s", zone);
    *phzone = NULLHANDLE;
    // Since the handle given back is NULLHANDLE, passing it on to DosQueryZoneOffset yields
    // ERROR_INVALID_HANDLE. A test reaches ZoneMinutesEast by supplying a nonzero handle of its
    // own.
    return ERROR_FILE_NOT_FOUND;
}

USHORT DosQueryZoneOffset(HZONE zone, LONGLONG utcSeconds, PSHORT minutesEast)
{
    Record("DosQueryZoneOffset %lu %lld", (unsigned long)zone, utcSeconds);
    // On this path *minutesEast keeps the caller's value. For other handles the instant is only
    // logged, so the offset is the same for every date.
    if (zone == NULLHANDLE)
        return ERROR_INVALID_HANDLE;
    *minutesEast = ZoneMinutesEast;
    return NO_ERROR;
}
