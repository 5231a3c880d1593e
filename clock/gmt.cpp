// The UTC instant of a date-and-time reading: its date and time plus the GMT_Offset setting,
// or with "#GMT_Offset auto" the machine's own offset that the reading carries. The clocks of
// zoned places and the map's day and night both take their instant from here.
#include "clock/clock.h"
#include "startup/veltrax.h"

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
static LONGLONG DaysFromCivil(LONG year, LONG month, LONG day)
{
    LONGLONG y = month <= 2 ? year - 1 : year;
    LONGLONG era = (y >= 0 ? y : y - 399) / 400;
    LONGLONG yearOfEra = y - era * 400;
    LONGLONG dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    LONGLONG dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;

    return era * 146097 + dayOfEra - 719468;
}

LONGLONG GmtSecondsOf(const DATETIME* now)
{
    LONGLONG seconds = DaysFromCivil(now->year, now->month, now->day) * 86400 + (LONGLONG)now->hours * 3600 +
                       (LONGLONG)now->minutes * 60 + now->seconds;

    // The record's zone is in minutes west of Greenwich: adding it to local time gives UTC.
    if (Settings.GmtOffsetAuto)
        return seconds + (LONGLONG)now->timezone * 60;
    return seconds + (LONGLONG)Settings.GmtOffsetHours * 3600 + (LONGLONG)Settings.GmtOffsetMinutes * 60;
}

// Hot: it runs at every idle wake-up, and the linker keeps such functions together, so that a
// wake-up touches a few pages of code rather than twenty.
[[gnu::hot]] LONGLONG QueryGmtSeconds(void)
{
    DATETIME now;

    DosGetDateTime(&now);
    return GmtSecondsOf(&now);
}

void ComputeUpdateGmt(const DATETIME* now, LONGLONG* gmtSeconds, SHORT* gmtHours, SHORT* gmtMinutes)
{
    *gmtSeconds = GmtSecondsOf(now);
    if (!Settings.GmtOffsetAuto) {
        ComputeGmtTime((SHORT)now->hours, (SHORT)now->minutes, gmtHours, gmtMinutes);
        return;
    }
    // The hours and minutes of the instant itself; the reading's own offset is already in it.
    LONGLONG secondOfDay = *gmtSeconds % 86400;
    if (secondOfDay < 0)
        secondOfDay += 86400;
    *gmtHours = (SHORT)(secondOfDay / 3600);
    *gmtMinutes = (SHORT)(secondOfDay / 60 % 60);
}

void ComputeZoneOffset(HZONE zone, LONGLONG gmtSeconds, SHORT* offsetHours, SHORT* offsetMinutes)
{
    SHORT minutesEast;

    if (zone == NULLHANDLE || DosQueryZoneOffset(zone, gmtSeconds, &minutesEast) != 0)
        return;
    // Both parts carry the sign of the offset, as those of a place line do.
    *offsetHours = (SHORT)(minutesEast / 60);
    *offsetMinutes = (SHORT)(minutesEast % 60);
}
