// The map's paint sequence: the projection of latitude and longitude to client pels, the
// filled world outline, and the order in which the overlays are drawn over it.
#include <limits.h>

#include "map/map.h"
#include "startup/veltrax.h"

MAPTRANSFORM MapTransform;
HPS MapPS;
HDC MapDC;
ULONG OutlineAreaOptions;
POINTL OutlinePoints[OUTLINE_POINTS];
POINTL OutlineStart;

SHORT MapMinimized;
SHORT LatitudeLinesOn;
SHORT LongitudeLinesOn;
SHORT MarkAllOn;
SHORT DayNightOn;
SHORT MapPaintedWhole;
LONG MapBandPels = BAND_PELS;
LONG MapBandFromPels = BAND_FROM_PELS;

// Both projections multiply first, then add the offset, and convert by truncation toward
// zero (a cast, never a rounding), so -0.9 gives 0 and -5.5 gives -5.
LONG ProjectX(double lon)
{
    return (LONG)(lon * MapTransform.ScaleX + MapTransform.OffsetX);
}

LONG ProjectY(double lat)
{
    return (LONG)(lat * MapTransform.ScaleY + MapTransform.OffsetY);
}

// Draws the polygons of an outline table: (latitude, longitude) pairs, each polygon ended by
// a marker of 888.0 or more; exactly 999.0 ends the table. Every polygon is its own area in
// the land colour. A polygon with more points than OutlinePoints holds is drawn with its
// first OUTLINE_POINTS points after the start point and the rest skipped up to its marker,
// and the walk never reads past the count of values, so damaged data cannot overrun either.
void DrawOutline(const double* values, LONG count)
{
    DrawOutlineRows(values, count, INT_MIN, INT_MAX);
}

// A polygon whose points all lie below bottom or at top and above draws no pel of the rows
// between (its fill and its boundary keep to the rows of its points), and is left out.
void DrawOutlineRows(const double* values, LONG count, LONG bottom, LONG top)
{
    LONG next = 0;

    GpiSetColor(MapPS, Settings.MapLandColor);
    while (next + 1 < count) {
        OutlineStart.y = ProjectY(values[next]);
        OutlineStart.x = ProjectX(values[next + 1]);
        next += 2;

        LONG n = 0;
        LONG lowest = OutlineStart.y;
        LONG highest = OutlineStart.y;
        while (next < count && values[next] < POLYGON_CONTINUES) {
            if (next + 1 >= count)
                break;
            if (n < OUTLINE_POINTS) {
                OutlinePoints[n].y = ProjectY(values[next]);
                OutlinePoints[n].x = ProjectX(values[next + 1]);
                if (OutlinePoints[n].y < lowest)
                    lowest = OutlinePoints[n].y;
                if (OutlinePoints[n].y > highest)
                    highest = OutlinePoints[n].y;
                n = n + 1;
            }
            next += 2;
        }

        if (highest >= bottom && lowest < top) {
            GpiMove(MapPS, &OutlineStart);
            GpiBeginArea(MapPS, OutlineAreaOptions);
            GpiPolyLine(MapPS, n, OutlinePoints);
            GpiEndArea(MapPS);
        }

        if (next >= count || values[next] == OUTLINE_ENDS)
            return;
        next += 1;  // the 888.0 marker
    }
}

// The land of the rows [bottom, top) at least.
static void DrawLand(LONG bottom, LONG top)
{
    if (MapOutlineDetailed)
        DrawDetailedOutlineRows(bottom, top);
    else
        DrawOutlineRows(WorldOutline, WORLD_OUTLINE_VALUES, bottom, top);
}

// What is drawn over the land and the shading, once over the whole picture.
static void DrawOverlays(void)
{
    if (MarkAllOn == 1 && MapMinimized == 0) {
        for (SHORT i = 0; i < LocationCount; i++)
            DrawMarker(i);
    }
    DrawSunSymbol();
    DrawLatitudeLines();
    DrawLongitudeLines();
    DrawLabels();
}

void DrawMap(void)
{
    DrawLand(INT_MIN, INT_MAX);
    DrawDayAndNight();
    DrawOverlays();
}

LONG MapBandRows(LONG width, LONG height)
{
    if (width <= 0 || height <= 0 || (LONGLONG)width * height < MapBandFromPels || MapBandPels <= 0)
        return 0;
    // Without the shading a band is passed over twice (the fill and the land), not three times,
    // and bands DAY_BAND_FACTOR times as tall paint faster: fewer bands, and what a band leaves
    // in the cache still serves its land.
    LONG pels = DayNightOn == 1 ? MapBandPels : MapBandPels * DAY_BAND_FACTOR;
    LONG rows = pels / width;
    return rows < 1 ? 1 : rows;
}

// The background, the land and the shading band by band from the bottom up, each band drawn
// whole before the next, so that its pels stay in the processor's cache from the fill to the
// shading instead of going out to memory and back for every pass; then the overlays once over
// the whole picture. Every band is clipped exactly, so the picture is the one DrawMap draws
// after the same fill, pel for pel.
static void DrawMapInBands(HPS ps, const RECTL* update, LONG width, LONG height, LONG rows)
{
    BOOL shading = BeginDayAndNight();
    RECTL band;

    band.xLeft = 0;
    band.xRight = width;
    for (LONG bottom = 0; bottom < height; bottom += rows) {
        band.yBottom = bottom;
        band.yTop = bottom + rows < height ? bottom + rows : height;
        GpiSetClipRectangle(ps, &band);
        GpiSetClipRectangle(MapPS, &band);
        WinFillRect(ps, (PRECTL)update, Settings.MapBackgroundColor);
        DrawLand(band.yBottom, band.yTop);
        if (shading)
            DrawDayAndNightBelow(band.yTop);
    }
    GpiSetClipRectangle(ps, NULL);
    GpiSetClipRectangle(MapPS, NULL);
    DrawOverlays();
}

void PaintMap(HWND hwnd)
{
    RECTL update;
    RECTL client;
    HPS ps = WinBeginPaint(hwnd, NULLHANDLE, &update);

    if (MapMinimized != 1) {
        // A paint whose update is large is drawn in bands; the others draw as they always did.
        LONG rows = MapBandRows(update.xRight - update.xLeft, update.yTop - update.yBottom);
        if (rows == 0)
            WinFillRect(ps, &update, Settings.MapBackgroundColor);
        WinQueryWindowRect(hwnd, &client);
        LONG width = client.xRight - client.xLeft;
        LONG height = client.yTop - client.yBottom;

        MapTransform.ScaleX = width / 360.0;
        MapTransform.ScaleY = height / 180.0;
        MapTransform.OffsetX = MapTransform.ScaleX * 170.0;
        MapTransform.OffsetY = MapTransform.ScaleY * 80.0;
        // The outline that the setting gives for this width; the detailed one is prepared
        // again only when the size has changed.
        MapOutlineDetailed = OutlineIsDetailed(width);
        if (MapOutlineDetailed)
            PrepareDetailedOutline(width, height);
        MapPaintedWhole =
            (update.xLeft <= 0 && update.yBottom <= 0 && update.xRight >= width && update.yTop >= height) ? 1 : 0;

        if (rows > 0)
            DrawMapInBands(ps, &update, width, height, MapBandRows(width, height));
        else
            DrawMap();
    }
    WinEndPaint(ps);
}
