// The clock suite's reset of the recorder, the start-up stand-in and the clock state.
#include "tests/clock/clock_recording.h"

#include <cstring>

#include "clock/clock.h"
#include "startup/veltrax.h"

namespace clockrec {
void Reset(int places)
{
    recording::Reset();
    recording::WindowProc = ClockWindowProc;
    recording::ResetPlaceOffsets();
    std::memcpy(ClockSlotsInUse, "        ", 9);
    std::memset(ClockState, 0, sizeof ClockState);
    CurrentClockSlot = 0;
    recording::ResetSettingsAndPlaces();
    recording::AddNumberedPlaces(places);
}
}  // namespace clockrec
