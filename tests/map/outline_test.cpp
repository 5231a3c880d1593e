// The world outline table: its markers, polygon counts, ranges, first pairs, closure, precision
// and the Great Britain polygon point by point.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "map/map.h"

namespace {

// One outline with the value that ended it. Pairs hold latitude first, the reverse of x, y order.
struct Polygon {
    std::vector<std::pair<double, double>> pairs;  // (latitude, longitude)
    double marker;
};

// Splits the table as the map's outline walk does: pairs until a value of 888.0 or more.
std::vector<Polygon> Polygons()
{
    std::vector<Polygon> out;
    int i = 0;
    while (i < WORLD_OUTLINE_VALUES) {
        Polygon p;
        // Only the first value of a would-be pair is compared with the marker limit, so the walk
        // depends on staying in step: one value too many or too few would turn longitudes into
        // latitudes from there on. The bound on i + 1 keeps the pair's second read inside the
        // table.
        while (i + 1 < WORLD_OUTLINE_VALUES && WorldOutline[i] < POLYGON_CONTINUES) {
            p.pairs.emplace_back(WorldOutline[i], WorldOutline[i + 1]);
            i += 2;
        }
        // A table that runs out without a marker yields 0.0, which equals neither 888.0 nor 999.0,
        // so the marker test fails on it.
        p.marker = i < WORLD_OUTLINE_VALUES ? WorldOutline[i] : 0.0;
        // A marker takes one value, not two; stepping over it puts i on the next polygon's first
        // latitude.
        i += 1;
        out.push_back(p);
        if (p.marker == OUTLINE_ENDS)
            break;
    }
    return out;
}

// What one polygon must hold. The pair count includes the closing point where the outline repeats
// its first.
struct Expected {
    const char* region;
    size_t pairs;
    double latMin, latMax, lonMin, lonMax;
    double firstLat, firstLon;
};

// Rows stand in the table's order, since the tests match them to polygons by index. Longitudes may
// pass 180: Eurasia runs on to 190 rather than jumping to -170.
const Expected kRegions[] = {
    {"Great Britain", 25, 50.0, 58.5, -6.0, 1.6, 58.5, -5.0},
    {"Ireland", 12, 51.4, 55.2, -10.5, -5.4, 55.0, -6.0},
    {"Eurasia and Africa", 206, -35.0, 77.0, -17.0, 190.0, 71.0, 27.0},
    {"Corsica and Sardinia", 10, 39.0, 43.0, 8.4, 9.6, 43.0, 9.4},
    {"Madagascar", 6, -25.0, -13.0, 44.0, 50.5, -13.0, 49.0},
    {"Japan", 21, 31.0, 45.5, 129.5, 146.0, 45.5, 142.0},
    {"Sumatra and Java", 10, -9.0, 6.0, 95.0, 115.0, 6.0, 95.0},
    {"Borneo", 6, -4.0, 7.0, 109.0, 119.0, 2.0, 109.0},
    {"New Guinea", 10, -11.0, 0.0, 130.0, 151.0, 0.0, 130.0},
    {"Iceland", 7, 63.0, 66.5, -24.0, -14.0, 66.5, -23.0},
    {"Greenland", 11, 60.0, 83.0, -73.0, -15.0, 60.0, -44.0},
    {"North and South America", 76, -55.0, 71.0, -167.0, -34.0, 63.0, -77.0},
    {"Cuba", 6, 20.0, 23.0, -84.0, -74.0, 23.0, -82.0},
    {"Hispaniola", 5, 18.0, 20.0, -74.0, -68.0, 20.0, -73.0},
    {"Hawaii", 6, 19.0, 20.4, -156.1, -154.8, 19.6, -156.1},
    {"Australia", 28, -39.0, -10.5, 114.0, 154.0, -10.5, 142.0},
    {"New Zealand", 13, -47.0, -35.0, 166.0, 178.5, -35.0, 173.0},
    {"Antarctica", 23, -78.0, -63.0, -160.0, 170.0, -63.0, -56.0},
};

TEST(WorldOutline, HasEighteenPolygonsOf481PairsWithTheirMarkers)
{
    // 481 pairs make 962 values, and 18 markers bring them to 980.
    static_assert(sizeof WorldOutline / sizeof WorldOutline[0] == 980);
    std::vector<Polygon> polygons = Polygons();
    ASSERT_EQ(polygons.size(), 18u);
    size_t pairs = 0;
    for (size_t k = 0; k < polygons.size(); k++) {
        pairs += polygons[k].pairs.size();
        EXPECT_EQ(polygons[k].marker, k + 1 < polygons.size() ? 888.0 : 999.0) << kRegions[k].region;
    }
    EXPECT_EQ(pairs, 481u);
    EXPECT_EQ(WorldOutline[979], 999.0);

    // This count looks at every value whatever its position, so it also finds a marker that the
    // walk above took for a longitude.
    int continues = 0, ends = 0;
    for (double v : WorldOutline) {
        continues += v == 888.0;
        ends += v == 999.0;
    }
    EXPECT_EQ(continues, 17);
    EXPECT_EQ(ends, 1);
}

TEST(WorldOutline, EveryPolygonHasItsCountRangesFirstPairAndClosure)
{
    std::vector<Polygon> polygons = Polygons();
    // A mismatch must stop the test here, because the loop indexes kRegions by polygon number.
    ASSERT_EQ(polygons.size(), std::size(kRegions));
    size_t largest = 0;
    for (size_t k = 0; k < polygons.size(); k++) {
        const Expected& e = kRegions[k];
        const auto& p = polygons[k].pairs;
        SCOPED_TRACE(e.region);
        ASSERT_EQ(p.size(), e.pairs);
        // The first point is left out of the count: 206 pairs give 205.
        largest = std::max(largest, p.size() - 1);

        double latMin = 1e9, latMax = -1e9, lonMin = 1e9, lonMax = -1e9;
        for (auto [lat, lon] : p) {
            latMin = std::min(latMin, lat);
            latMax = std::max(latMax, lat);
            lonMin = std::min(lonMin, lon);
            lonMax = std::max(lonMax, lon);
        }
        // Exact comparison works because the values are only copied and compared, never
        // calculated.
        EXPECT_EQ(latMin, e.latMin);
        EXPECT_EQ(latMax, e.latMax);
        EXPECT_EQ(lonMin, e.lonMin);
        EXPECT_EQ(lonMax, e.lonMax);
        EXPECT_EQ(p.front().first, e.firstLat);
        EXPECT_EQ(p.front().second, e.firstLon);

        // Australia is the one outline expected to end away from its first point.
        bool closed = p.back() == p.front();
        EXPECT_EQ(closed, std::string(e.region) != "Australia");
        for (size_t i = 0; i + 1 < p.size(); i++)
            EXPECT_NE(p[i], p[i + 1]) << "a repeated point at pair " << i;
    }
    // The largest polygon fills 205 entries of the point buffer after its first point.
    EXPECT_EQ(largest, 205u);
    EXPECT_LE(largest, (size_t)OUTLINE_POINTS);
}

TEST(WorldOutline, ValuesHaveAtMostOneDecimalPlace)
{
    for (int i = 0; i < WORLD_OUTLINE_VALUES; i++) {
        // The tolerance absorbs binary rounding: 57.6 times 10 need not come out as exactly 576,
        // while a value such as 57.65 would miss by 0.5.
        double tenths = WorldOutline[i] * 10.0;
        EXPECT_NEAR(tenths, std::round(tenths), 1e-9) << "value " << i << " is " << WorldOutline[i];
    }
}

TEST(WorldOutline, AntarcticaRunsAlongLatitudeMinus78FromMinus160To170InOneEdge)
{
    const std::vector<Polygon> polygons = Polygons();
    // The reference points into the local vector, which therefore has to outlive it.
    const auto& p = polygons.back().pairs;
    int edges = 0;
    for (size_t i = 0; i + 1 < p.size(); i++) {
        auto a = p[i], b = p[i + 1];
        // From -160 to 170 is 330 degrees, and the absolute value accepts the edge in either
        // direction.
        if (a.first == -78.0 && b.first == -78.0 && std::fabs(a.second - b.second) == 330.0)
            edges++;
    }
    EXPECT_EQ(edges, 1);
}

TEST(WorldOutline, BeginsWithTheGreatBritainPolygon)
{
    // 25 pairs, the last repeating the first, and the marker: 51 values compared by raw table
    // position, without the splitting walk.
    const double britain[] = {
        58.5, -5,   58.5, -3,   57.6, -4, 57.7, -2, 56, -3,   56,   -2,   53,   0.5,  53,   1.6,  52,
        1.6,  51.5, 0.5,  51.2, 1.4,  51, 1,    50, -6, 51.4, -3.7, 51.8, -5.5, 52.4, -4,   53.3, -4.6,
        53.3, -3,   54.8, -3.8, 54.6, -5, 55.5, -5, 56, -6,   57.5, -6,   58,   -5.3, 58.5, -5,   888.0,
    };
    for (size_t i = 0; i < std::size(britain); i++)
        EXPECT_EQ(WorldOutline[i], britain[i]) << "value " << i;
}

}  // namespace
