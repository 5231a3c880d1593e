// The sun's position against published values. The instants of the 2026 equinoxes and
// solstices are those of the U.S. Naval Observatory's table of Earth's seasons (to the minute,
// UT); at them the sun's apparent longitude is 0, 90, 180 and 270 degrees, its declination 0
// at the equinoxes and plus or minus the obliquity of the ecliptic (23 deg 26 min, 23.44 deg,
// for 2026 in the almanac) at the solstices. The equation of time at its four turning points
// of the year (-14 min 15 s about 11 February, +3 min 41 s about 14 May, -6 min 30 s about
// 26 July, +16 min 25 s about 3 November) is the almanac's, as tables of the equation of time
// quote it.
#include <gtest/gtest.h>

#include <cmath>

#include "map/map.h"

namespace {

// Seconds since 1970-01-01 00:00 UTC for a date and time of 2026 (a common year that began on
// a Thursday, day 20454 since 1970).
LONGLONG At2026(int month, int day, int hours, int minutes)
{
    static const int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    LONGLONG days = 20454 + before[month - 1] + day - 1;
    return days * 86400 + hours * 3600 + minutes * 60;
}

// The difference of two angles in degrees, brought to -180 to 180.
double AngleBetween(double a, double b)
{
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0)
        d -= 360.0;
    if (d < -180.0)
        d += 360.0;
    return d;
}

TEST(SunPosition, SeasonsOf2026)
{
    struct {
        const char* what;
        int month, day, hours, minutes;
        double longitude, declination;
    } cases[] = {
        {"March equinox", 3, 20, 14, 46, 0.0, 0.0},
        {"June solstice", 6, 21, 8, 24, 90.0, 23.44},
        {"September equinox", 9, 23, 0, 5, 180.0, 0.0},
        {"December solstice", 12, 21, 20, 50, 270.0, -23.44},
    };
    for (auto& c : cases) {
        SUNPOSITION sun;
        ComputeSunPosition(At2026(c.month, c.day, c.hours, c.minutes), &sun);
        // Near the instants the sun moves one degree a day, so a minute is 0.0007 degree.
        EXPECT_NEAR(AngleBetween(sun.ApparentLongitude, c.longitude), 0.0, 0.01) << c.what;
        EXPECT_NEAR(sun.Declination, c.declination, 0.05) << c.what;
        EXPECT_GE(sun.ApparentLongitude, 0.0) << c.what;
        EXPECT_LT(sun.ApparentLongitude, 360.0) << c.what;
    }
}

TEST(SunPosition, EquationOfTimeAtItsTurningPointsAndTheSunOverheadAtNoon)
{
    struct {
        int month, day;
        double minutes;
    } cases[] = {
        {2, 11, -(14 + 15 / 60.0)},
        {5, 14, 3 + 41 / 60.0},
        {7, 26, -(6 + 30 / 60.0)},
        {11, 3, 16 + 25 / 60.0},
    };
    for (auto& c : cases) {
        SUNPOSITION sun;
        ComputeSunPosition(At2026(c.month, c.day, 12, 0), &sun);
        EXPECT_NEAR(sun.EquationOfTime, c.minutes, 0.2) << c.month << "-" << c.day;
        // At 12:00 UT apparent noon is at Greenwich less the equation of time: with the sun
        // fast (positive) it has already passed and stands overhead west of Greenwich, a
        // quarter of a degree for every minute.
        EXPECT_NEAR(sun.SubsolarLongitude, -c.minutes / 4.0, 0.05) << c.month << "-" << c.day;
    }
}

TEST(SunPosition, TheSubsolarLongitudeRunsWestAndStaysWithinOneTurn)
{
    // On 2026-09-23 the equation of time grows from +7.4 to +7.8 minutes, which moves the sun
    // by less than 0.1 degree over the day. Each UT hour moves it 15 degrees west; just before
    // midnight UT it stands east of the date line again, given as -180 to below 180.
    struct {
        int hours, minutes;
        double longitude;
    } cases[] = {
        {0, 0, 180.0 - 7.44 / 4.0},
        {6, 0, 90.0 - 7.44 / 4.0},
        {18, 0, -90.0 - 7.44 / 4.0},
        {23, 59, 180.0 + 0.25 - 7.44 / 4.0},
    };
    for (auto& c : cases) {
        SUNPOSITION sun;
        ComputeSunPosition(At2026(9, 23, c.hours, c.minutes), &sun);
        EXPECT_NEAR(AngleBetween(sun.SubsolarLongitude, c.longitude), 0.0, 0.1) << c.hours << ":" << c.minutes;
        EXPECT_GE(sun.SubsolarLongitude, -180.0);
        EXPECT_LT(sun.SubsolarLongitude, 180.0);
    }
    // Before 1970 the instant is negative: 1969-12-31 12:00 UT is noon, the sun near Greenwich.
    SUNPOSITION sun;
    ComputeSunPosition(-12 * 3600, &sun);
    EXPECT_NEAR(sun.SubsolarLongitude, -sun.EquationOfTime / 4.0, 1e-9);
    EXPECT_NEAR(sun.Declination, -23.1, 0.1);
}

}  // namespace
