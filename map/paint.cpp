// The map's paint sequence: the projection of latitude and longitude to client pels, the
// filled world outline, and the order in which the overlays are drawn over it.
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
    LONG next = 0;

    GpiSetColor(MapPS, Settings.MapLandColor);
    while (next + 1 < count) {
        OutlineStart.y = ProjectY(values[next]);
        OutlineStart.x = ProjectX(values[next + 1]);
        next += 2;

        LONG n = 0;
        while (next < count && values[next] < POLYGON_CONTINUES) {
            if (next + 1 >= count)
                break;
            if (n < OUTLINE_POINTS) {
                OutlinePoints[n].y = ProjectY(values[next]);
                OutlinePoints[n].x = ProjectX(values[next + 1]);
                n = n + 1;
            }
            next += 2;
        }

        GpiMove(MapPS, &OutlineStart);
        GpiBeginArea(MapPS, OutlineAreaOptions);
        GpiPolyLine(MapPS, n, OutlinePoints);
        GpiEndArea(MapPS);

        if (next >= count || values[next] == OUTLINE_ENDS)
            return;
        next += 1;  // the 888.0 marker
    }
}

void DrawMap(void)
{
    if (MapOutlineDetailed)
        DrawDetailedOutline();
    else
        DrawOutline(WorldOutline, WORLD_OUTLINE_VALUES);
    DrawDayAndNight();

    if (MarkAllOn == 1 && MapMinimized == 0) {
        for (SHORT i = 0; i < LocationCount; i++)
            DrawMarker(i);
    }
    DrawSunSymbol();
    DrawLatitudeLines();
    DrawLongitudeLines();
    DrawLabels();
}

void PaintMap(HWND hwnd)
{
    RECTL update;
    RECTL client;
    HPS ps = WinBeginPaint(hwnd, NULLHANDLE, &update);

    if (MapMinimized != 1) {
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

        DrawMap();
    }
    WinEndPaint(ps);
}
