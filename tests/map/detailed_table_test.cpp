// The detailed outline's tables: their counts against the generated sizes, the ranges of the
// values, the lake holes, the land drawn again at the map's two edges, and sample points of
// land and sea looked up in the rings.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "map/map.h"

namespace {

struct Ring {
    const SHORT* values;  // (latitude, longitude) pairs
    int points;
    bool hole;
};

std::vector<Ring> Rings()
{
    std::vector<Ring> rings;
    const SHORT* at = DetailedOutline;
    for (const OUTLINERING& r : DetailedRings) {
        rings.push_back({at, r.Points, r.Hole != 0});
        at += 2 * r.Points;
    }
    return rings;
}

double Lat(const Ring& r, int i)
{
    return r.values[2 * i] / (double)DETAILED_UNITS;
}
double Lon(const Ring& r, int i)
{
    return r.values[2 * i + 1] / (double)DETAILED_UNITS;
}

bool Inside(const Ring& r, double lat, double lon)
{
    bool inside = false;
    for (int i = 0, j = r.points - 1; i < r.points; j = i++)
        if ((Lat(r, i) > lat) != (Lat(r, j) > lat) &&
            lon < (Lon(r, j) - Lon(r, i)) * (lat - Lat(r, i)) / (Lat(r, j) - Lat(r, i)) + Lon(r, i))
            inside = !inside;
    return inside;
}

// Land by the even-odd rule over all rings, as the map fills them.
bool IsLand(double lat, double lon)
{
    bool land = false;
    for (const Ring& r : Rings())
        land ^= Inside(r, lat, lon);
    return land;
}

TEST(DetailedOutlineTable, CountsMatchTheGeneratedSizes)
{
    long points = 0;
    int largest = 0;
    for (const OUTLINERING& r : DetailedRings) {
        points += r.Points;
        largest = std::max<int>(largest, r.Points);
        EXPECT_GE(r.Points, 3);
        EXPECT_LE(r.Hole, 1);
    }
    EXPECT_EQ(points, DETAILED_POINTS);
    EXPECT_EQ(largest, DETAILED_LARGEST_RING);
    EXPECT_FALSE(DetailedRings[0].Hole) << "a hole must follow the land it lies in";
    // Far more than the classic outline's 481 points: the 1:50m land.
    EXPECT_GT(DETAILED_POINTS, 40000);
    EXPECT_GT(DETAILED_RINGS, 1000);
}

TEST(DetailedOutlineTable, ValuesLieInTheMapsLatitudesAndLongitudes)
{
    double west = 1e9, east = -1e9, south = 1e9, north = -1e9;
    for (const Ring& r : Rings())
        for (int i = 0; i < r.points; i++) {
            west = std::min(west, Lon(r, i));
            east = std::max(east, Lon(r, i));
            south = std::min(south, Lat(r, i));
            north = std::max(north, Lat(r, i));
        }
    EXPECT_GE(west, -180.5);
    EXPECT_LE(east, 190.5);
    EXPECT_GT(east, 189.5) << "the land past 180 E reaches the map's right edge";
    EXPECT_GE(south, -90.0);
    EXPECT_LE(north, 84.0);
    EXPECT_GT(north, 83.0);  // the north of Greenland
}

// Points of land and sea that a wrong ring order, a lost hole or a missing copy at the edges
// would get wrong.
TEST(DetailedOutlineTable, SamplePointsAreLandOrSea)
{
    struct Sample {
        const char* what;
        double lat, lon;
        bool land;
    };
    const Sample samples[] = {
        {"the Sahara", 23.0, 13.0, true},
        {"the middle of the Atlantic", 0.0, -30.0, false},
        {"the Caspian Sea, a hole in Eurasia", 42.0, 51.0, false},
        {"the Ural, beside the Caspian", 50.0, 56.0, true},
        {"the Red Sea", 20.0, 38.5, false},
        {"the heel of Italy", 40.5, 17.5, true},
        {"the Adriatic", 42.5, 16.0, false},
        {"Anatolia", 39.0, 33.0, true},
        {"Great Britain", 53.0, -1.5, true},
        {"Chukotka, drawn past 180 E", 66.0, 186.0, true},
        {"Chukotka again west of 170 W, by the left edge", 66.1, -170.3, true},
        {"Upolu (Samoa), drawn again past 180 E", -13.9, 188.3, true},
        {"the Bering Strait", 65.9, -168.9, false},
        {"Antarctica's coast band", -78.5, 0.0, true},
        {"the Ross Sea east of 180, drawn again", -75.0, 185.0, false},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(IsLand(s.lat, s.lon), s.land);
    }
}

TEST(DetailedOutlineTable, TheOnlyHoleIsTheCaspianSea)
{
    int holes = 0;
    for (const Ring& r : Rings()) {
        if (!r.hole)
            continue;
        holes++;
        EXPECT_TRUE(Inside(r, 42.0, 51.0));
    }
    EXPECT_EQ(holes, 1);
}

}  // namespace
