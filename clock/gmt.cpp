// The UTC instant: the system clock's date and time with the GMT_Offset setting added, as
// seconds since 1970-01-01 00:00 UTC, for whatever needs the instant rather than a clock face.
#include "clock/clock.h"
#include "startup/veltrax.h"

// Days from 1970-01-01 to the given date of the Gregorian calendar (negative before it).
static LONGLONG DaysFromCivil(LONG year, LONG month, LONG day)
{
    LONG y = month <= 2 ? year - 1 : year;
    LONG era = (y >= 0 ? y : y - 399) / 400;
    LONG yearOfEra = y - era * 400;
    LONG dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    LONG dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return (LONGLONG)era * 146097 + dayOfEra - 719468;
}

LONGLONG QueryGmtSeconds(void)
{
    DATETIME now;
    DosGetDateTime(&now);
    LONGLONG seconds = DaysFromCivil(now.year, now.month, now.day) * 86400 + now.hours * 3600LL +
                       now.minutes * 60LL + now.seconds;
    return seconds + Settings.GmtOffsetHours * 3600LL + Settings.GmtOffsetMinutes * 60LL;
}
