// A recording stand-in for the window-manager and graphics calls of the map code, and for the
// clock hands update, the menu commands and the error box that the map window calls into.
#include "tests/map/recording_platform.h"

#include <cstdio>
#include <cstring>

#include "map/map.h"
#include "startup/veltrax.h"

namespace maprec {
std::vector<std::string> Log;
std::vector<std::vector<POINTL>> PolyLines;
// At 360 x 180 a degree is one pel, so expected coordinates can be worked out by hand: longitude 0
// falls in column 170, latitude 0 in row 80.
RECTL ClientRect = {0, 0, 360, 180};
RECTL UpdateRect = {0, 0, 360, 180};
bool FailCreatePS;
std::vector<std::string> Errors;

// The five values are passed to snprintf whatever the format uses, and those it doesn't name are
// ignored. Each conversion must be for a long, which is why callers cast handles and coordinates.
// An entry is cut at 159 characters.
static void Add(const char* format, long a = 0, long b = 0, long c = 0, long d = 0, long e = 0)
{
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c, d, e);
    Log.push_back(text);
}

void Reset()
{
    Log.clear();
    PolyLines.clear();
    Errors.clear();
    FailCreatePS = false;
    ClientRect = {0, 0, 360, 180};
    UpdateRect = {0, 0, 360, 180};
    MapTransform = MAPTRANSFORM{};
    // Drawing functions can be called straight away, without the window creation that would make
    // the presentation space. GpiSetColor compares against this handle too.
    MapPS = CreatedPS;
    MapDC = NULLHANDLE;
    OutlineAreaOptions = BA_BOUNDARY;
    MapMinimized = LatitudeLinesOn = LongitudeLinesOn = MarkAllOn = 0;
    Settings = DefaultSettings;
    std::memset(LocationTable, 0, sizeof LocationTable);
    LocationCount = 0;
}

void AddPlace(const char* line, char status)
{
    LOCATIONRECORD& r = LocationTable[LocationCount++];
    // Blanks first, because the copy below brings no terminator along: a line of 40 characters
    // leaves columns 40 onward blank, and a longer one is cut at RECORD_TEXT_LENGTH.
    std::memset(r.Text, ' ', RECORD_TEXT_LENGTH);
    std::memcpy(r.Text, line, std::min<size_t>(std::strlen(line), RECORD_TEXT_LENGTH));
    r.Terminator = 0;
    r.LocationStatus = status;
}

std::vector<std::string> Only(const std::vector<std::string>& prefixes)
{
    std::vector<std::string> out;
    for (const std::string& s : Log) {
        for (const std::string& p : prefixes) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. "Line" also picks up "LineType 1", while "Line " with its blank does not.
            if (s.rfind(p, 0) == 0) {
                out.push_back(s);
                // An entry that fits two of the prefixes is still listed once.
                break;
            }
        }
    }
    return out;
}

int Count(const std::string& prefix)
{
    int n = 0;
    for (const std::string& s : Log) n += s.rfind(prefix, 0) == 0;
    return n;
}
}  // namespace maprec

using namespace maprec;

// ----- Entry points of other parts of the program ----------------------------------------------
void ErrorReport(HWND owner, const char* message)
{
    // The text is kept apart because Add formats numbers only; the log entry shows when the report
    // came and for which owner.
    Errors.push_back(message);
    Add("ErrorReport %ld", (long)owner);
}

void UpdateClockHands(void)
{
    Add("UpdateClockHands");
}

MRESULT MapCommand(HWND hwnd, USHORT command)
{
    Add("MapCommand %ld %ld", (long)hwnd, (long)command);
    return 0;
}

// ----- Window manager --------------------------------------------------------------------------
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL update)
{
    Add("BeginPaint %ld %ld", (long)hwnd, (long)hps);
    *update = UpdateRect;
    // Differs from CreatedPS, so the log shows whether a call went to the paint's space or to the
    // map's own.
    return PaintPS;
}

BOOL WinEndPaint(HPS hps)
{
    Add("EndPaint %ld", (long)hps);
    return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL rect)
{
    Add("QueryWindowRect %ld", (long)hwnd);
    *rect = ClientRect;
    return TRUE;
}

BOOL WinFillRect(HPS hps, PRECTL r, LONG color)
{
    // Six values, one more than Add takes.
    char text[160];
    std::snprintf(text, sizeof text, "Fill %ld %ld %ld %ld %ld %ld", (long)hps, (long)r->xLeft, (long)r->yBottom,
                  (long)r->xRight, (long)r->yTop, (long)color);
    Log.push_back(text);
    return TRUE;
}

BOOL WinInvalidateRegion(HWND hwnd, HRGN region, BOOL children)
{
    Add("InvalidateRegion %ld %ld %ld", (long)hwnd, (long)region, (long)children);
    return TRUE;
}

HDC WinOpenWindowDC(HWND hwnd)
{
    Add("OpenWindowDC %ld", (long)hwnd);
    return WindowDC;
}

BOOL WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    Add("PostMsg %ld %#lx %ld %ld", (long)hwnd, (long)msg, (long)(uintptr_t)mp1, (long)(uintptr_t)mp2);
    return TRUE;
}

MRESULT WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    Add("DefWindowProc %ld %#lx %ld %ld", (long)hwnd, (long)msg, (long)(uintptr_t)mp1, (long)(uintptr_t)mp2);
    // Unlike the 0 from MapCommand, so a caller can tell which of the two results was handed back.
    return (MRESULT)(uintptr_t)0x5A;
}

// ----- Graphics --------------------------------------------------------------------------------
HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL page, ULONG options)
{
    Add("CreatePS %ld %ld %ldx%ld %#lx", (long)hab, (long)hdc, (long)page->cx, (long)page->cy, (long)options);
    // The call is logged before it fails, and the null handle then makes GpiAssociate and
    // GpiSetMix return FALSE.
    return FailCreatePS ? NULLHANDLE : CreatedPS;
}

BOOL GpiAssociate(HPS hps, HDC hdc)
{
    Add("Associate %ld %ld", (long)hps, (long)hdc);
    return hps != NULLHANDLE;
}

BOOL GpiSetMix(HPS hps, LONG mix)
{
    Add("SetMix %ld %ld", (long)hps, (long)mix);
    return hps != NULLHANDLE;
}

BOOL GpiSetColor(HPS hps, LONG color)
{
    // The space is named only when it isn't the map's: with MapPS at 99, colour 15 on 77 gives
    // "Color 15 on PS 77".
    Add(hps == MapPS ? "Color %ld" : "Color %ld on PS %ld", (long)color, (long)hps);
    return TRUE;
}

BOOL GpiSetLineType(HPS, LONG type)
{
    Add("LineType %ld", (long)type);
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

LONG GpiPolyLine(HPS, LONG count, PPOINTL points)
{
    Add("PolyLine %ld", (long)count);
    // The points are copied, so the caller may reuse its array. A count of 0 adds an empty list,
    // which keeps one list per call.
    PolyLines.emplace_back(points, points + count);
    return GPI_OK;
}

BOOL GpiBeginArea(HPS, ULONG options)
{
    Add("BeginArea %ld", (long)options);
    return TRUE;
}

LONG GpiEndArea(HPS)
{
    Add("EndArea");
    return GPI_OK;
}

LONG GpiBox(HPS, LONG control, PPOINTL corner, LONG hround, LONG vround)
{
    Add("Box %ld %ld %ld %ld %ld", (long)control, (long)corner->x, (long)corner->y, (long)hround, (long)vround);
    return GPI_OK;
}

LONG GpiCharString(HPS, LONG count, PCH text)
{
    // The length comes from count alone, so the text needs no terminator; a count of 0 gives "Text
    // 0 " with the trailing blank.
    Log.push_back("Text " + std::to_string(count) + " " + std::string(text, (size_t)count));
    return GPI_OK;
}
