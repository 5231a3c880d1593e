// Day and night on the map: the night side recoloured in the night colours, the band of civil
// twilight as a checkerboard of day and night, the sun at the point where it stands overhead,
// and the minute check that repaints the map when the terminator has moved by a pel.
#include <math.h>

#include "clock/clock.h"
#include "map/map.h"
#include "resources/resources.h"
#include "startup/veltrax.h"

#define RADIANS (M_PI / 180.0)
#define DEGREES (180.0 / M_PI)
#define CIVIL_TWILIGHT (-6.0)  // the sun's altitude where civil twilight ends, degrees
#define POLE_LATITUDE 89.9999  // rows beyond the poles are shaded as the pole is
#define SHADE_RUNS 6           // night, twilight east and twilight west, each in up to two parts
#define SUN_RAYS 8

// The column runs of one map row that the shading recolours: [Start, End) with the options of
// GpiRecolorRects (all pels for night, the checkerboard for twilight).
typedef struct _SHADERUN {
    LONG Start, End;
    ULONG Options;
} SHADERUN;

typedef struct _SHADEROW {
    SHORT Count;
    SHADERUN Runs[SHADE_RUNS];
} SHADEROW;

// What one instant gives at the current transform: the sun, and the place of its symbol.
typedef struct _SHADING {
    SUNPOSITION Sun;
    double SinDeclination, CosDeclination;
    double SinTwilight;
    POINTL SunPoint;
} SHADING;

// The instant the picture on the screen shows: taken by every paint of the whole map, kept by
// paints of a part of it so that the parts agree, and moved on by the minute check.
static LONGLONG ShownInstant;
static BOOL ShownValid;
static SHADING Shading;
static LONG RecolorPairs[4];

// Rectangles wait here, night and twilight apart, and go to the platform in batches.
#define RECOLOR_BATCH 64
static RECTL NightRects[RECOLOR_BATCH];
static RECTL TwilightRects[RECOLOR_BATCH];
static LONG NightCount;
static LONG TwilightCount;

static const POINTL SunRays[SUN_RAYS] = {{3, 0}, {-3, 0}, {0, 3}, {0, -3}, {2, 2}, {-2, 2}, {2, -2}, {-2, -2}};

// The UTC minute now: the map, like the clocks, changes only at second 0.
static LONGLONG MinuteNow(void)
{
    LONGLONG now = QueryGmtSeconds();
    LONGLONG second = now % 60;
    if (second < 0)
        second += 60;
    return now - second;
}

static void PrepareShading(SHADING* shading, LONGLONG instant)
{
    ComputeSunPosition(instant, &shading->Sun);
    shading->SinDeclination = sin(shading->Sun.Declination * RADIANS);
    shading->CosDeclination = cos(shading->Sun.Declination * RADIANS);
    shading->SinTwilight = sin(CIVIL_TWILIGHT * RADIANS);
    // The map runs from 170 degrees west to 190 east: a sun west of its left edge is drawn at
    // its place east of the date line.
    double longitude = shading->Sun.SubsolarLongitude;
    if (longitude < -170.0)
        longitude += 360.0;
    shading->SunPoint.x = ProjectX(longitude);
    shading->SunPoint.y = ProjectY(shading->Sun.Declination);
}

// Half the length of the row's arc where the sun is above the altitude whose sine is given:
// the hour angle H of cos(H) = (sin(h0) - sin(lat) sin(decl)) / (cos(lat) cos(decl)), degrees,
// 0 when the sun never rises above it on this latitude and 180 when it never sets below it.
static double HalfArc(const SHADING* shading, double sinAltitude, double sinLatitude, double cosLatitude)
{
    double c = (sinAltitude - sinLatitude * shading->SinDeclination) / (cosLatitude * shading->CosDeclination);
    if (c >= 1.0)
        return 0.0;
    if (c <= -1.0)
        return 180.0;
    return acos(c) * DEGREES;
}

// The first column whose centre lies at or east of the longitude, within 0 to width.
static LONG ColumnAt(double longitude, LONG width)
{
    double x = ceil(longitude * MapTransform.ScaleX + MapTransform.OffsetX - 0.5);
    if (x < 0.0)
        return 0;
    if (x > (double)width)
        return width;
    return (LONG)x;
}

static void AddRun(SHADEROW* row, LONG start, LONG end, ULONG options)
{
    if (start >= end || row->Count >= SHADE_RUNS)
        return;
    row->Runs[row->Count].Start = start;
    row->Runs[row->Count].End = end;
    row->Runs[row->Count].Options = options;
    row->Count++;
}

// The columns whose centres lie on the arc of longitudes [west, east): the map shows exactly
// one turn, from 170 degrees west, so an arc is at most two runs of columns.
static void AddArc(SHADEROW* row, double west, double east, LONG width, ULONG options)
{
    if (east - west <= 0.0)
        return;
    if (east - west >= 360.0) {
        AddRun(row, 0, width, options);
        return;
    }
    double turns = floor((west + 170.0) / 360.0);
    west -= 360.0 * turns;
    east -= 360.0 * turns;
    AddRun(row, ColumnAt(west, width), ColumnAt(east < 190.0 ? east : 190.0, width), options);
    if (east > 190.0)
        AddRun(row, 0, ColumnAt(east - 360.0, width), options);
}

// The latitude of a map row's pel centres; rows beyond a pole take the pole's.
static double RowLatitude(LONG y)
{
    double latitude = ((double)y + 0.5 - MapTransform.OffsetY) / MapTransform.ScaleY;
    if (latitude > POLE_LATITUDE)
        return POLE_LATITUDE;
    if (latitude < -POLE_LATITUDE)
        return -POLE_LATITUDE;
    return latitude;
}

// The night and twilight runs of one map row.
static void ShadeRow(LONG y, LONG width, SHADEROW* row)
{
    double latitude = RowLatitude(y);
    double sinLatitude = sin(latitude * RADIANS);
    double cosLatitude = cos(latitude * RADIANS);
    double day = HalfArc(&Shading, 0.0, sinLatitude, cosLatitude);
    double twilight = HalfArc(&Shading, Shading.SinTwilight, sinLatitude, cosLatitude);
    double sun = Shading.Sun.SubsolarLongitude;

    row->Count = 0;
    AddArc(row, sun + twilight, sun + 360.0 - twilight, width, RCR_ALL);
    AddArc(row, sun + day, sun + twilight, width, RCR_CHECKERBOARD);
    AddArc(row, sun - twilight, sun - day, width, RCR_CHECKERBOARD);
}

static BOOL SameRuns(const SHADEROW* a, const SHADEROW* b)
{
    if (a->Count != b->Count)
        return FALSE;
    for (SHORT i = 0; i < a->Count; i++)
        if (a->Runs[i].Start != b->Runs[i].Start || a->Runs[i].End != b->Runs[i].End ||
            a->Runs[i].Options != b->Runs[i].Options)
            return FALSE;
    return TRUE;
}

static void FlushRects(void)
{
    if (NightCount > 0)
        GpiRecolorRects(MapPS, NightCount, NightRects, 2, RecolorPairs, RCR_ALL);
    if (TwilightCount > 0)
        GpiRecolorRects(MapPS, TwilightCount, TwilightRects, 2, RecolorPairs, RCR_CHECKERBOARD);
    NightCount = 0;
    TwilightCount = 0;
}

static void RecolorRuns(const SHADEROW* row, LONG bottom, LONG top)
{
    for (SHORT i = 0; i < row->Count; i++) {
        BOOL night = row->Runs[i].Options == RCR_ALL;
        if ((night ? NightCount : TwilightCount) == RECOLOR_BATCH)
            FlushRects();
        RECTL* r = night ? &NightRects[NightCount++] : &TwilightRects[TwilightCount++];
        r->xLeft = row->Runs[i].Start;
        r->xRight = row->Runs[i].End;
        r->yBottom = bottom;
        r->yTop = top;
    }
}

static LONG MapWidth(void)
{
    return (LONG)(MapTransform.ScaleX * 360.0 + 0.5);
}

static LONG MapHeight(void)
{
    return (LONG)(MapTransform.ScaleY * 180.0 + 0.5);
}

// The rows shaded so far in this paint: rows below ShadedTop are recoloured; the rows from
// PendingBottom to NextRow have the runs of Pending and wait for a row that differs.
static LONG NextRow;
static LONG ShadedTop;
static LONG PendingBottom;
static SHADEROW Pending;

// Recolours the part of rows [bottom, top) with the runs that no earlier call recoloured.
static void RecolorAbove(const SHADEROW* row, LONG bottom, LONG top)
{
    if (bottom < ShadedTop)
        bottom = ShadedTop;
    if (bottom < top)
        RecolorRuns(row, bottom, top);
}

// Recolours the night and twilight of the rows below top (at most the map's height) that are
// not yet recoloured. Each row's runs are worked out once per paint, however many calls the
// paint makes; rows with the same runs as the row below are recoloured together, one rectangle
// per run.
static void ShadeRowsBelow(LONG top)
{
    LONG width = MapWidth();
    LONG height = MapHeight();
    SHADEROW row;

    if (top > height)
        top = height;
    for (; NextRow < top; NextRow++) {
        ShadeRow(NextRow, width, &row);
        if (NextRow > 0 && SameRuns(&row, &Pending))
            continue;
        if (NextRow > 0)
            RecolorAbove(&Pending, PendingBottom, NextRow);
        Pending = row;
        PendingBottom = NextRow;
    }
    if (NextRow > 0)
        RecolorAbove(&Pending, PendingBottom, NextRow);
    if (NextRow > ShadedTop)
        ShadedTop = NextRow;
    FlushRects();
}

BOOL BeginDayAndNight(void)
{
    if (DayNightOn != 1 || MapMinimized == 1)
        return FALSE;
    // A paint of part of the map keeps the instant of the rest of the picture.
    if (MapPaintedWhole == 1 || !ShownValid) {
        ShownInstant = MinuteNow();
        ShownValid = TRUE;
    }
    PrepareShading(&Shading, ShownInstant);
    RecolorPairs[0] = Settings.MapBackgroundColor;
    RecolorPairs[1] = Settings.MapNightSeaColor;
    RecolorPairs[2] = Settings.MapLandColor;
    RecolorPairs[3] = Settings.MapNightLandColor;
    NextRow = 0;
    ShadedTop = 0;
    PendingBottom = 0;
    Pending.Count = 0;
    return TRUE;
}

void DrawDayAndNightBelow(LONG top)
{
    if (DayNightOn != 1 || MapMinimized == 1)
        return;
    ShadeRowsBelow(top);
}

void DrawDayAndNight(void)
{
    if (BeginDayAndNight())
        ShadeRowsBelow(MapHeight());
}

// Whether the terminator at the instant lies a pel or more from where the picture shows it. On
// every row its edges move with the sun's longitude and with the row's half arcs of day and of
// twilight (which change with the declination), so an edge moves by at most the sum of the two
// changes; the sun's symbol also moves with the declination.
static BOOL TerminatorMoved(LONGLONG instant)
{
    SHADING shown;
    SHADING now;
    PrepareShading(&shown, ShownInstant);
    PrepareShading(&now, instant);

    double along = fabs(now.Sun.SubsolarLongitude - shown.Sun.SubsolarLongitude);
    if (along > 180.0)
        along = 360.0 - along;
    if (fabs(now.Sun.Declination - shown.Sun.Declination) * MapTransform.ScaleY >= 1.0 ||
        now.SunPoint.x != shown.SunPoint.x || now.SunPoint.y != shown.SunPoint.y)
        return TRUE;
    double widest = 0.0;
    LONG height = MapHeight();
    for (LONG y = 0; y < height; y++) {
        double latitude = RowLatitude(y);
        double sinLatitude = sin(latitude * RADIANS);
        double cosLatitude = cos(latitude * RADIANS);
        double day =
            fabs(HalfArc(&now, 0.0, sinLatitude, cosLatitude) - HalfArc(&shown, 0.0, sinLatitude, cosLatitude));
        double twilight = fabs(HalfArc(&now, now.SinTwilight, sinLatitude, cosLatitude) -
                               HalfArc(&shown, shown.SinTwilight, sinLatitude, cosLatitude));
        if (day > widest)
            widest = day;
        if (twilight > widest)
            widest = twilight;
    }
    return (along + widest) * MapTransform.ScaleX >= 1.0;
}

// A yellow disc of 3 x 3 pels with eight one-pel rays, 7 x 7 pels in all.
void DrawSunSymbol(void)
{
    POINTL corner;
    POINTL other;

    if (DayNightOn != 1 || MapMinimized == 1)
        return;
    GpiSetColor(MapPS, CLR_YELLOW);
    corner.x = Shading.SunPoint.x - 1;
    corner.y = Shading.SunPoint.y + 1;
    other.x = Shading.SunPoint.x + 1;
    other.y = Shading.SunPoint.y - 1;
    GpiMove(MapPS, &corner);
    GpiBox(MapPS, DRO_OUTLINEFILL, &other, 0, 0);
    for (SHORT i = 0; i < SUN_RAYS; i++) {
        corner.x = Shading.SunPoint.x + SunRays[i].x;
        corner.y = Shading.SunPoint.y + SunRays[i].y;
        GpiMove(MapPS, &corner);
        GpiBox(MapPS, DRO_OUTLINEFILL, &corner, 0, 0);
    }
}

// Hot: it runs at every idle wake-up, and the linker keeps such functions together, so that a
// wake-up touches a few pages of code rather than twenty.
[[gnu::hot]] void UpdateDayAndNight(HWND hwnd)
{
    if (DayNightOn != 1 || MapMinimized == 1)
        return;
    LONGLONG now = QueryGmtSeconds();
    if (now % 60 != 0)
        return;
    if (!ShownValid || TerminatorMoved(now))
        WinInvalidateRegion(hwnd, NULLHANDLE, FALSE);
}

void SetDayAndNight(SHORT on)
{
    DayNightOn = on;
    ShownValid = FALSE;
    WinSendMsg(WinWindowFromID(MapFrame, FID_MENU), MM_SETITEMATTR, MPFROM2SHORT(IDM_DAYNIGHT, TRUE),
               MPFROM2SHORT(MIA_CHECKED, on ? MIA_CHECKED : 0));
    WinInvalidateRegion(MapClient, NULLHANDLE, FALSE);
}

void StartDayAndNight(void)
{
    if (Settings.MapNightPresent)
        SetDayAndNight(1);
}
