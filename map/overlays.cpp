// The map's overlays: dotted latitude and longitude lines every 10 degrees, the marker box of a
// place, and the names of the places that are marked or carry a clock.
#include "map/map.h"
#include "startup/veltrax.h"

#include <cstring>

// Shared by the routines: the start of a grid line or a box's upper-left corner, and the end of
// a grid line or a box's lower-right corner (which DrawLabels then moves to the text start).
static POINTL FirstPoint;
static POINTL SecondPoint;

void DrawLatitudeLines(void)
{
    if (LatitudeLinesOn == 0 || MapMinimized == 1)
        return;

    LONG x1 = ProjectX(-180.0);
    LONG x2 = ProjectX(190.0);
    for (SHORT latitude = -90; latitude <= 90; latitude += 10) {
        GpiSetColor(MapPS, latitude == 0 ? Settings.EquatorColor : Settings.LatitudeLineColor);
        LONG y = ProjectY(latitude);
        FirstPoint.x = x1;
        FirstPoint.y = y;
        SecondPoint.x = x2;
        SecondPoint.y = y;
        GpiSetLineType(MapPS, LINETYPE_DOT);
        GpiMove(MapPS, &FirstPoint);
        GpiLine(MapPS, &SecondPoint);
    }
}

void DrawLongitudeLines(void)
{
    if (LongitudeLinesOn == 0 || MapMinimized == 1)
        return;

    double d = MapTransform.ScaleY * 90.0;
    LONG y1 = (LONG)(MapTransform.OffsetY - d);
    LONG y2 = (LONG)(MapTransform.OffsetY + d);
    for (SHORT longitude = -180; longitude <= 190; longitude += 10) {
        GpiSetColor(MapPS, longitude == 0 ? Settings.PrimeMeridianColor : Settings.LongitudeLineColor);
        LONG x = ProjectX(longitude);
        FirstPoint.x = x;
        FirstPoint.y = y1;
        SecondPoint.x = x;
        SecondPoint.y = y2;
        GpiSetLineType(MapPS, LINETYPE_DOT);
        GpiMove(MapPS, &FirstPoint);
        GpiLine(MapPS, &SecondPoint);
    }
}

// A 3 by 3 box within a pel of the place's position; the 1.0 is added (or subtracted) before
// the truncation. Leaves the place's name in NameBuffer and the lower-right corner in
// SecondPoint for DrawLabels.
void DrawMarker(SHORT index)
{
    ParseLocationCoordinates(index);
    GpiSetColor(MapPS, Settings.MarkerBoxColor);

    FirstPoint.y = (LONG)(PlaceLatitude * MapTransform.ScaleY + MapTransform.OffsetY + 1.0);
    FirstPoint.x = (LONG)(PlaceLongitude * MapTransform.ScaleX + MapTransform.OffsetX - 1.0);
    SecondPoint.y = FirstPoint.y - 2;
    SecondPoint.x = FirstPoint.x + 2;

    GpiMove(MapPS, &FirstPoint);
    GpiBox(MapPS, DRO_OUTLINEFILL, &SecondPoint, 0, 0);
}

// A status that is neither '*' nor a clock slot cannot come from the program's own operations;
// should one appear, its name takes the marker label colour rather than reading a colour from
// outside the eight slots.
static LONG LabelColor(char status)
{
    if (IsClockSlotStatus(status))
        return Settings.ClockFaceColor[(UCHAR)status];
    return Settings.MarkerLabelColor;
}

void DrawLabels(void)
{
    if (MapMinimized == 1)
        return;

    for (SHORT i = 0; i < LocationCount; i++) {
        char status = LocationTable[i].LocationStatus;
        if (status == STATUS_BLANK)
            continue;
        DrawMarker(i);
        GpiSetColor(MapPS, status == STATUS_MARKED ? Settings.MarkerLabelColor : LabelColor(status));
        SecondPoint.x += 4;
        SecondPoint.y -= 2;
        GpiMove(MapPS, &SecondPoint);
        GpiCharString(MapPS, (LONG)strlen(NameBuffer), NameBuffer);
    }
}
