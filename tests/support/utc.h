// Instants for tests that work in civil time: a UTC date and time as seconds since 1970, reckoned
// by the C library so that it is independent of the program's own calendar code.
#pragma once

#include <ctime>

#include "platform/pm.h"

namespace testtime {

// The instant of the UTC date and time, in whole seconds since 1970-01-01 00:00 UTC.
inline LONGLONG Utc(int year, int month, int day, int hours, int minutes)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hours;
    tm.tm_min = minutes;
    return static_cast<LONGLONG>(timegm(&tm));
}

}  // namespace testtime
