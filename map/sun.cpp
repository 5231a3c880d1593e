// The sun's position from a UTC instant by the low-precision solar equations of the NOAA solar
// calculator (after Meeus, Astronomical Algorithms): declination, equation of time, and the
// point on the earth where the sun stands overhead.
#include <math.h>

#include "map/map.h"

#define DEGREES (180.0 / M_PI)
#define RADIANS (M_PI / 180.0)
#define UNIX_EPOCH_JULIAN_DAY 2440587.5
#define J2000_JULIAN_DAY 2451545.0

// An angle in degrees brought to 0 <= a < 360.
static double Revolution(double a)
{
    a = fmod(a, 360.0);
    return a < 0.0 ? a + 360.0 : a;
}

void ComputeSunPosition(LONGLONG utcSeconds, SUNPOSITION* sun)
{
    // Julian centuries from J2000.0; universal time stands in for dynamical time, which is
    // about a minute ahead and moves the sun by less than 0.001 degree.
    double julianDay = (double)utcSeconds / 86400.0 + UNIX_EPOCH_JULIAN_DAY;
    double t = (julianDay - J2000_JULIAN_DAY) / 36525.0;

    double meanLongitude = Revolution(280.46646 + t * (36000.76983 + t * 0.0003032));
    double meanAnomaly = 357.52911 + t * (35999.05029 - 0.0001537 * t);
    double eccentricity = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
    double m = meanAnomaly * RADIANS;
    double centre = sin(m) * (1.914602 - t * (0.004817 + 0.000014 * t)) + sin(2.0 * m) * (0.019993 - 0.000101 * t) +
                    sin(3.0 * m) * 0.000289;
    double trueLongitude = meanLongitude + centre;

    // Nutation and aberration, by the one term of the node of the moon's orbit.
    double node = (125.04 - 1934.136 * t) * RADIANS;
    double apparentLongitude = trueLongitude - 0.00569 - 0.00478 * sin(node);
    double meanObliquity = 23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0;
    double obliquity = (meanObliquity + 0.00256 * cos(node)) * RADIANS;

    double lambda = apparentLongitude * RADIANS;
    sun->Declination = asin(sin(obliquity) * sin(lambda)) * DEGREES;
    sun->ApparentLongitude = Revolution(apparentLongitude);

    double y = tan(obliquity / 2.0);
    y *= y;
    double l0 = meanLongitude * RADIANS;
    double equation = y * sin(2.0 * l0) - 2.0 * eccentricity * sin(m) +
                      4.0 * eccentricity * y * sin(m) * cos(2.0 * l0) - 0.5 * y * y * sin(4.0 * l0) -
                      1.25 * eccentricity * eccentricity * sin(2.0 * m);
    sun->EquationOfTime = 4.0 * equation * DEGREES;

    // The sun is overhead where apparent solar time is noon: 15 degrees west for every hour of
    // universal time past 12:00, less the equation of time.
    LONGLONG secondsOfDay = utcSeconds % 86400;
    if (secondsOfDay < 0)
        secondsOfDay += 86400;
    double minutes = (double)secondsOfDay / 60.0 + sun->EquationOfTime;
    double longitude = Revolution(180.0 - minutes / 4.0);
    sun->SubsolarLongitude = longitude >= 180.0 ? longitude - 360.0 : longitude;
}
