// The map suite's reset, and stand-ins for the clock hands update and the menu commands that the
// map window hands messages to: they only record the call.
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
    MapMinimized = LatitudeLinesOn = LongitudeLinesOn = MarkAllOn = 0;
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
