// Local time of a place: GMT from the system clock and the GMT_Offset setting, the place's time
// from GMT and its own offset, and the hand positions on the 60-step dial. 16-bit arithmetic.
#include "clock/clock.h"
#include "startup/veltrax.h"

// Brings a value into 0..range-1 when the standard corrections could not (offsets outside
// -23..23 hours or -59..59 minutes); values already in range are returned unchanged.
static SHORT ReduceIntoRange(SHORT value, SHORT range)
{
    int v = value % range;
    if (v < 0)
        v += range;
    return (SHORT)v;
}

void NormaliseTime(SHORT* hours, SHORT* minutes)
{
    SHORT h = *hours;
    SHORT m = *minutes;

    // The four corrections, each at most once and in this order: the minute carry reaches the
    // hours before the hours are wrapped.
    if (m > 59) {
        h = (SHORT)(h + 1);
        m = (SHORT)(m - 60);
    }
    if (m < 0) {
        h = (SHORT)(h - 1);
        m = (SHORT)(m + 60);
    }
    if (h > 23)
        h = (SHORT)(h - 24);
    if (h < 0)
        h = (SHORT)(h + 24);

    // Offsets beyond the usual limits can leave a value out of range; the hand tables are never
    // indexed outside 0..59, so such results are reduced modulo 24 and 60.
    *hours = ReduceIntoRange(h, 24);
    *minutes = ReduceIntoRange(m, 60);
}

void ComputeGmtTime(SHORT systemHours, SHORT systemMinutes, SHORT* gmtHours, SHORT* gmtMinutes)
{
    SHORT h = (SHORT)(systemHours + Settings.GmtOffsetHours);
    SHORT m = (SHORT)(systemMinutes + Settings.GmtOffsetMinutes);
    NormaliseTime(&h, &m);
    *gmtHours = h;
    *gmtMinutes = m;
}

void ComputeLocalTime(SHORT gmtHours, SHORT gmtMinutes, SHORT offsetHours, SHORT offsetMinutes, SHORT* localHours,
                      SHORT* localMinutes)
{
    SHORT h = (SHORT)(offsetHours + gmtHours);
    SHORT m = (SHORT)(offsetMinutes + gmtMinutes);
    NormaliseTime(&h, &m);
    *localHours = h;
    *localMinutes = m;
}

void ComputeHandPositions(SHORT localHours, SHORT localMinutes, SHORT* hourIndex, SHORT* minuteIndex, BOOL* pm)
{
    // The hour hand moves one step every 12 minutes and five steps an hour on a 12-hour dial.
    *minuteIndex = localMinutes;
    if (localHours <= 11) {
        *hourIndex = (SHORT)(localMinutes / 12 + localHours * 5);
        *pm = FALSE;
    } else {
        *hourIndex = (SHORT)(localMinutes / 12 + localHours * 5 - 60);
        *pm = TRUE;
    }
}
