// What the checker knows of time zones: their names, their offsets now and in standard time,
// and the nearest names to a misspelt one. The offsets come through the platform's zone calls.
#pragma once

#include <string>
#include <vector>

#include "platform/pm.h"

namespace checker {

// The folder of the time-zone database: $TZDIR, or /usr/share/zoneinfo.
std::string ZoneDirectory();
// The seconds since 1970 UTC now, and the year (UTC) of that instant.
LONGLONG UtcNow();
int YearOf(LONGLONG utcSeconds);
// A zone's offset in minutes east at an instant, and its standard offset in a year: the
// smaller of its offsets in mid-January and mid-July.
int ZoneOffsetAt(HZONE zone, LONGLONG utcSeconds);
// Noon UTC on the 15th of a month (0 to 11) of a year.
LONGLONG MidMonth(int year, int month);
int StandardOffset(HZONE zone, int year);
// "+5 h 30 min" for 330, "-3 h 30 min" for -210.
std::string OffsetText(int minutes);
// Up to three names of the database nearest to the given one by edit distance (letter case
// counting half), nearest first; none when nothing is close.
std::vector<std::string> NearestZoneNames(const std::string& name);

}  // namespace checker
