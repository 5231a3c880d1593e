// Fuzzes the place-line parser on one record, then the computations that use what it gives:
// Greenwich and local time with the place's offset, the hand positions, the map projection.
#include <cstdint>
#include <cstring>

#include "clock/clock.h"
#include "map/map.h"
#include "startup/veltrax.h"
#include "tests/support/program/startup_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    testprogram::ResetStartupState();
    // The first four bytes: the machine's time, the GMT offset setting and the map's size.
    const SHORT hours = static_cast<SHORT>(static_cast<int8_t>(data[0]));
    const SHORT minutes = static_cast<SHORT>(static_cast<int8_t>(data[1]));
    Settings.GmtOffsetHours = static_cast<SHORT>(static_cast<int8_t>(data[2]) % 24);
    Settings.GmtOffsetMinutes = static_cast<SHORT>(static_cast<int8_t>(data[3]) % 60);
    data += 4;
    size -= 4;
    LOCATIONRECORD& record = LocationTable[0];
    std::memset(record.Text, ' ', sizeof record.Text);
    std::memcpy(record.Text, data, size < sizeof record.Text ? size : sizeof record.Text);
    record.Terminator = '\0';
    record.LocationStatus = STATUS_BLANK;
    LocationCount = 1;
    ParseLocation(0);
    SHORT gmtH, gmtM, localH, localM, hourIndex, minuteIndex;
    BOOL pm;
    ComputeGmtTime(hours, minutes, &gmtH, &gmtM);
    ComputeLocalTime(gmtH, gmtM, OffsetHours, OffsetMinutes, &localH, &localM);
    ComputeHandPositions(localH, localM, &hourIndex, &minuteIndex, &pm);
    if (hourIndex < 0 || hourIndex >= 60 || minuteIndex < 0 || minuteIndex >= 60)
        __builtin_trap();
    (void)MinuteTipX[minuteIndex];
    (void)HourTipX[hourIndex];
    MapTransform.ScaleX = 400.0 / 360.0;
    MapTransform.ScaleY = 280.0 / 180.0;
    MapTransform.OffsetX = 200;
    MapTransform.OffsetY = 140;
    (void)ProjectX(PlaceLongitude);
    (void)ProjectY(PlaceLatitude);
    (void)FindPlace(NameBuffer);
    return 0;
}
