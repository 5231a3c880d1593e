// DosGetDateTime: the host's wall clock (the machine's local time, or the headless host's
// virtual time) in the control program's date-and-time record.
#include "platform/host/host.h"
#include "platform/pm.h"

// Hot: it runs at every idle wake-up, and the linker keeps such functions together, so that a
// wake-up touches a few pages of code rather than twenty.
[[gnu::hot]] USHORT DosGetDateTime(PDATETIME pdatetime)
{
    if (!pdatetime)
        return ERROR_INVALID_PARAMETER;
    const host::WallTime t = host::current().wallClock();
    pdatetime->hours = static_cast<UCHAR>(t.hours);
    pdatetime->minutes = static_cast<UCHAR>(t.minutes);
    pdatetime->seconds = static_cast<UCHAR>(t.seconds);
    pdatetime->hundredths = static_cast<UCHAR>(t.hundredths);
    pdatetime->day = static_cast<UCHAR>(t.day);
    pdatetime->month = static_cast<UCHAR>(t.month);
    pdatetime->year = static_cast<USHORT>(t.year);
    pdatetime->timezone = static_cast<SHORT>(t.timezoneMinutes);
    pdatetime->weekday = static_cast<UCHAR>(t.weekday);
    return NO_ERROR;
}
