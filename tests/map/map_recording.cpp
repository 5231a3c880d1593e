// The map suite's reset, and stand-ins for the clock hands update, the menu commands and the
// day-and-night steps that the map window and the paint hand over to: they only record the
// call (the day-and-night steps only while the shading is on, as the real ones draw only then).
#include "tests/map/map_recording.h"

#include "map/map.h"
#include "startup/veltrax.h"

namespace maprec {
void Reset()
{
    recording::Reset();
    recording::ClientRect = recording::UpdateRect = {0, 0, 360, 180};
    recording::PlainColorPS = &MapPS;
    MapTransform = MAPTRANSFORM{};
    MapPS = CreatedPS;
    MapDC = NULLHANDLE;
    OutlineAreaOptions = BA_BOUNDARY;
    MapMinimized = LatitudeLinesOn = LongitudeLinesOn = MarkAllOn = DayNightOn = 0;
    recording::ResetSettingsAndPlaces();
}
}  // namespace maprec

void UpdateClockHands(void)
{
    recording::Record("UpdateClockHands");
}

MRESULT MapCommand(HWND hwnd, USHORT command)
{
    recording::Record("MapCommand %lu %u", (unsigned long)hwnd, (unsigned)command);
    return 0;
}

void DrawDayAndNight(void)
{
    if (DayNightOn == 1)
        recording::Record("DrawDayAndNight whole %d", MapPaintedWhole);
}

BOOL BeginDayAndNight(void)
{
    if (DayNightOn == 1)
        recording::Record("BeginDayAndNight whole %d", MapPaintedWhole);
    return DayNightOn == 1;
}

void DrawDayAndNightBelow(LONG top)
{
    if (DayNightOn == 1)
        recording::Record("DrawDayAndNightBelow %ld", (long)top);
}

// The stand-in platform has no clip; a paint in bands records where each band is clipped.
BOOL GpiSetClipRectangle(HPS hps, PRECTL prcl)
{
    if (prcl)
        recording::Record("ClipRectangle %lu %ld %ld %ld %ld", (unsigned long)hps, (long)prcl->xLeft,
                          (long)prcl->yBottom, (long)prcl->xRight, (long)prcl->yTop);
    else
        recording::Record("ClipRectangle %lu none", (unsigned long)hps);
    return TRUE;
}

void DrawSunSymbol(void)
{
    if (DayNightOn == 1)
        recording::Record("DrawSunSymbol");
}

void UpdateDayAndNight(HWND hwnd)
{
    if (DayNightOn == 1)
        recording::Record("UpdateDayAndNight %lu", (unsigned long)hwnd);
}
