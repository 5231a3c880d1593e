// The map's projection, paint sequence and outline walk, and the overlays (grid lines, marker
// boxes, labels), checked call by call over the recording stand-in for the platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "map/map.h"
#include "startup/veltrax.h"
#include "tests/map/map_recording.h"

using recording::Log;

namespace {

class MapPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        maprec::Reset();
    }

    // A full paint of a client of the given size; the log starts afresh after it.
    void PaintAt(LONG width, LONG height)
    {
        recording::ClientRect = {0, 0, width, height};
        PaintMap(maprec::MapWindow);
    }
    void PaintAndClear(LONG width, LONG height)
    {
        PaintAt(width, height);
        Log.clear();
        recording::PolyLines.clear();
    }
};

// ----- Projection -------------------------------------------------------------------------------

TEST_F(MapPaint, ProjectsTheWorkedExamplesWithTruncationTowardZero)
{
    PaintAndClear(360, 180);
    EXPECT_EQ(MapTransform.ScaleX, 1.0);
    EXPECT_EQ(MapTransform.ScaleY, 1.0);
    EXPECT_EQ(MapTransform.OffsetX, 170.0);
    EXPECT_EQ(MapTransform.OffsetY, 80.0);

    struct {
        double lat, lon;
        LONG x, y;
    } cases[] = {
        {58.5, -5.0, 165, 138},
        {-80.0, -175.0, -5, 0},
        {67.0, 190.0, 360, 147},
        {0.0, -170.5, 0, 80},     // -0.5 truncates to 0, not -1
        {-80.9, -170.9, 0, 0},    // -0.9 gives 0
        {-85.5, -175.5, -5, -5},  // -5.5 gives -5
        {12.9 - 80.0, 12.9 - 170.0, 12, 12},
    };
    for (auto& c : cases) {
        EXPECT_EQ(ProjectX(c.lon), c.x) << "lon " << c.lon;
        EXPECT_EQ(ProjectY(c.lat), c.y) << "lat " << c.lat;
    }
}

TEST_F(MapPaint, StretchesEachAxisWithTheClientAndUsesItsOrigin)
{
    recording::ClientRect = {5, 7, 725, 187};  // 720 by 180
    PaintMap(maprec::MapWindow);
    EXPECT_EQ(MapTransform.ScaleX, 2.0);
    EXPECT_EQ(MapTransform.ScaleY, 1.0);
    EXPECT_EQ(MapTransform.OffsetX, 340.0);
    EXPECT_EQ(MapTransform.OffsetY, 80.0);
    EXPECT_EQ(ProjectX(190.0), 720);
    EXPECT_EQ(ProjectY(100.0), 180);
}

TEST_F(MapPaint, ZeroWidthOrHeightProjectsEveryPointOntoTheEdgeAndCompletes)
{
    for (bool zeroWidth : {true, false}) {
        SCOPED_TRACE(zeroWidth ? "zero width" : "zero height");
        maprec::Reset();
        PaintAt(zeroWidth ? 0 : 360, zeroWidth ? 180 : 0);
        EXPECT_EQ(zeroWidth ? MapTransform.ScaleX : MapTransform.ScaleY, 0.0);
        EXPECT_EQ(zeroWidth ? MapTransform.OffsetX : MapTransform.OffsetY, 0.0);
        ASSERT_EQ(recording::PolyLines.size(), 18u);
        for (const auto& line : recording::PolyLines)
            for (const POINTL& p : line)
                ASSERT_EQ(zeroWidth ? p.x : p.y, 0);
        EXPECT_EQ(Log.back(), "EndPaint 77");
    }
}

// ----- Paint sequence ---------------------------------------------------------------------------

TEST_F(MapPaint, FillsTheUpdateRectangleThenDrawsTheWholeOutlineIntoTheMapPS)
{
    recording::UpdateRect = {10, 20, 30, 40};
    PaintAt(360, 180);
    std::vector<std::string> start(Log.begin(), Log.begin() + 8);
    EXPECT_EQ(start, (std::vector<std::string>{
                         "BeginPaint 9 0",         // WinBeginPaint(map, NULLHANDLE, &update)
                         "Fill 77 10 20 30 40 9",  // the update rectangle in MapBackgroundColor
                         "QueryWindowRect 9",
                         "Color 15",      // MapLandColor, once, on MapPS
                         "Move 165 138",  // Great Britain's first point
                         "BeginArea 1",
                         "PolyLine 24",
                         "EndArea",
                     }));
    EXPECT_EQ(Log.back(), "EndPaint 77");
    EXPECT_EQ(recording::Count("Color"), 1);
    EXPECT_EQ(recording::Count("Fill"), 1);

    // One area per polygon, each given the points after its first.
    const size_t counts[] = {24, 11, 205, 9, 5, 20, 9, 5, 9, 6, 10, 75, 5, 4, 5, 27, 12, 22};
    ASSERT_EQ(recording::PolyLines.size(), std::size(counts));
    for (size_t k = 0; k < std::size(counts); k++)
        EXPECT_EQ(recording::PolyLines[k].size(), counts[k]) << k;
    EXPECT_EQ(recording::Count("BeginArea 1"), 18);
    EXPECT_EQ(recording::Count("EndArea"), 18);

    // Great Britain closes on its first point; the Eurasian polygon reaches the right edge.
    EXPECT_EQ(recording::PolyLines[0].front().x, 167);
    EXPECT_EQ(recording::PolyLines[0].back().x, 165);
    EXPECT_EQ(recording::PolyLines[0].back().y, 138);
    LONG right = 0;
    for (const POINTL& p : recording::PolyLines[2])
        right = std::max(right, p.x);
    EXPECT_EQ(right, 360);
}

// ----- Outline walk -----------------------------------------------------------------------------

TEST_F(MapPaint, AnyMarkerFrom888EndsAPolygonButOnly999EndsTheTable)
{
    PaintAndClear(360, 180);
    const double table[] = {0, 0, 10, 10, 20, 0, 900.0, 5, 5, 6, 6, 999.0, 1, 1, 888.0};
    DrawOutline(table, (LONG)std::size(table));
    EXPECT_EQ(recording::Only({"Move", "PolyLine"}),
              (std::vector<std::string>{"Move 170 80", "PolyLine 2", "Move 175 85", "PolyLine 1"}));
    EXPECT_EQ(recording::PolyLines[0][1].x, 170);
    EXPECT_EQ(recording::PolyLines[0][1].y, 100);
}

TEST_F(MapPaint, OverlongPolygonIsCutToTheBufferAndTheWalkGoesOn)
{
    PaintAndClear(360, 180);
    std::vector<double> table = {0, 0};
    for (int i = 1; i <= 300; i++) {
        table.push_back(i % 50);
        table.push_back(i % 90);
    }
    table.insert(table.end(), {888.0, 1, 2, 3, 4, 999.0});
    DrawOutline(table.data(), (LONG)table.size());
    EXPECT_EQ(recording::Only({"Move", "PolyLine"}),
              (std::vector<std::string>{"Move 170 80", "PolyLine 250", "Move 172 81", "PolyLine 1"}));
    // The buffer holds the first 250 points after the start point.
    EXPECT_EQ(recording::PolyLines[0][249].x, 170 + 250 % 90);
    EXPECT_EQ(recording::PolyLines[0][249].y, 80 + 250 % 50);
}

TEST_F(MapPaint, TableWithoutItsEndMarkerStopsAtItsLastValue)
{
    PaintAndClear(360, 180);
    const double table[] = {0, 0, 1, 1, 888.0, 2, 2, 3};
    DrawOutline(table, (LONG)std::size(table));
    EXPECT_EQ(recording::Only({"Move", "PolyLine"}),
              (std::vector<std::string>{"Move 170 80", "PolyLine 1", "Move 172 82", "PolyLine 0"}));
}

// ----- Grid lines -------------------------------------------------------------------------------

TEST_F(MapPaint, LatitudeLinesRunSouthToNorthDottedWithTheEquatorInItsColour)
{
    PaintAndClear(360, 180);
    Settings.LatitudeLineColor = CLR_RED;
    Settings.EquatorColor = CLR_GREEN;
    LatitudeLinesOn = 1;
    DrawLatitudeLines();
    ASSERT_EQ(Log.size(), 19u * 4);
    for (int k = 0; k < 19; k++) {
        int latitude = -90 + 10 * k;
        int y = latitude + 80;
        std::vector<std::string> line(Log.begin() + 4 * k, Log.begin() + 4 * k + 4);
        EXPECT_EQ(line, (std::vector<std::string>{
                            "Color " + std::to_string(latitude == 0 ? CLR_GREEN : CLR_RED), "LineType 1",
                            "Move -10 " + std::to_string(y),  // from longitude -180
                            "Line 360 " + std::to_string(y),  // to longitude 190, the right edge
                        }));
    }
}

TEST_F(MapPaint, LongitudeLinesRunWestToEastDottedWithThePrimeMeridianInItsColour)
{
    PaintAndClear(360, 180);
    Settings.LongitudeLineColor = CLR_PINK;
    Settings.PrimeMeridianColor = CLR_CYAN;
    LongitudeLinesOn = 1;
    DrawLongitudeLines();
    ASSERT_EQ(Log.size(), 38u * 4);
    for (int k = 0; k < 38; k++) {
        int longitude = -180 + 10 * k;
        std::string x = std::to_string(longitude + 170);
        std::vector<std::string> line(Log.begin() + 4 * k, Log.begin() + 4 * k + 4);
        EXPECT_EQ(line, (std::vector<std::string>{
                            "Color " + std::to_string(longitude == 0 ? CLR_CYAN : CLR_PINK), "LineType 1",
                            "Move " + x + " -10",  // from latitude -90
                            "Line " + x + " 170",  // to the North Pole's row
                        }));
    }
}

TEST_F(MapPaint, GridLinesNeedTheirFlagAndAMapThatIsNotMinimised)
{
    PaintAndClear(360, 180);
    struct {
        SHORT on, minimised;
        size_t calls;
    } cases[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 4}};
    for (auto& c : cases) {
        LatitudeLinesOn = LongitudeLinesOn = c.on;
        MapMinimized = c.minimised;
        Log.clear();
        DrawLatitudeLines();
        EXPECT_EQ(Log.size(), 19 * c.calls) << "on " << c.on << " minimised " << c.minimised;
        Log.clear();
        DrawLongitudeLines();
        EXPECT_EQ(Log.size(), 38 * c.calls) << "on " << c.on << " minimised " << c.minimised;
    }
}

// ----- Markers and labels -----------------------------------------------------------------------

TEST_F(MapPaint, MarkerBoxAndLabelAddTheirPelBeforeTruncating)
{
    PaintAndClear(360, 180);
    struct {
        const char* line;
        std::vector<std::string> calls;
    } cases[] = {
        {"  0  0 E  0  0 N  5.30   Null Island, Atlantic",
         {
             "Color 6",           // MarkerBoxColor
             "Move 169 81",       // upper-left corner
             "Box 3 171 79 0 0",  // lower-right corner, outline and fill, square
             "Color -2",          // MarkerLabelColor for a marked place
             "Move 175 77",       // 4 right and 2 below the lower-right corner
             "Text 11 Null Island",
         }},
        // The place's x is 0.5 and its y -0.5: the corner is trunc(0.5 - 1.0) = 0 and
        // trunc(-0.5 + 1.0) = 0, not trunc(0.5) - 1 = -1 and trunc(-0.5) + 1 = 1.
        {"169 30 W 80 30 S -11.30  Edge, Southern Ocean",
         {"Color 6", "Move 0 0", "Box 3 2 -2 0 0", "Color -2", "Move 6 -4", "Text 4 Edge"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.line);
        recording::ResetSettingsAndPlaces();
        recording::AddPlace(c.line, '*');
        // Drawing a marker reads only the coordinates and the name: the time offset of the
        // last ParseLocation (a clock's) stays as it was.
        OffsetHours = 77;
        OffsetMinutes = -77;
        Log.clear();
        DrawLabels();
        EXPECT_EQ(Log, c.calls);
        EXPECT_EQ(OffsetHours, 77);
        EXPECT_EQ(OffsetMinutes, -77);
    }
}

TEST_F(MapPaint, LabelsTakeTheMarkerColourOrTheirClockFaceColour)
{
    PaintAndClear(360, 180);
    recording::AddPlace("  0  7 W 51 30 N  0.00   London, England", '*');
    recording::AddPlace(" 72 50 E 19  0 N  5.30   Bombay, India", ' ');
    recording::AddPlace(" 52 43 W 47 34 N -3.30   St. John's, Canada", 5);
    recording::AddPlace("  0  0 E  0  0 N  0.00   ,nameless", 0);
    recording::AddPlace("  1  0 E  1  0 N  0.00   Odd,", 9);  // not a status the program sets
    DrawLabels();
    EXPECT_EQ(recording::Only({"Color", "Move", "Text"}),
              (std::vector<std::string>{
                  // London: (-0.1167, 51.5) gives the corner (168, 132).
                  "Color 6",
                  "Move 168 132",
                  "Color -2",
                  "Move 174 128",
                  "Text 6 London",
                  // St. John's, clock slot 5: (-52.7167, 47.5667) gives (116, 128).
                  "Color 6",
                  "Move 116 128",
                  "Color -1",
                  "Move 122 124",
                  "Text 10 St. John's",
                  // Clock slot 0 and an empty name.
                  "Color 6",
                  "Move 169 81",
                  "Color 1",
                  "Move 175 77",
                  "Text 0 ",
                  // A status outside the slots is drawn in the marker label colour.
                  "Color 6",
                  "Move 170 82",
                  "Color -2",
                  "Move 176 78",
                  "Text 3 Odd",
              }));
}

TEST_F(MapPaint, LabelsAreNotDrawnWhileMinimisedOrWithoutPlaces)
{
    PaintAndClear(360, 180);
    DrawLabels();
    EXPECT_TRUE(Log.empty());
    recording::AddPlace("  0  0 E  0  0 N  0.00   Null Island,", '*');
    MapMinimized = 1;
    DrawLabels();
    EXPECT_TRUE(Log.empty());
}

// Day and night come between the outline and the overlays: the shading right after the last
// outline area, the sun after the mark-all boxes and before the grid lines and the labels. The
// shading is told whether the paint covers the whole map.
TEST_F(MapPaint, DayAndNightLieBetweenTheOutlineAndTheOverlays)
{
    recording::AddPlace(" 10  0 E 10  0 N  0.00   B,", '*');
    MarkAllOn = LatitudeLinesOn = LongitudeLinesOn = 1;
    DayNightOn = 1;
    PaintAt(360, 180);
    std::vector<std::string> order;
    for (const std::string& s :
         recording::Only({"EndArea", "DrawDayAndNight", "DrawSunSymbol", "Box", "Line ", "Text"}))
        if (order.empty() || order.back() != s.substr(0, 4))
            order.push_back(s.substr(0, 4));
    EXPECT_EQ(order, (std::vector<std::string>{"EndA", "Draw", "Box ", "Draw", "Line", "Box ", "Text"}));
    EXPECT_EQ(recording::Only({"DrawDayAndNight", "DrawSunSymbol"}),
              (std::vector<std::string>{"DrawDayAndNight whole 1", "DrawSunSymbol"}));

    struct {
        RECTL update;
        int whole;
    } cases[] = {
        {{0, 0, 360, 180}, 1}, {{-5, -5, 400, 200}, 1}, {{0, 0, 359, 180}, 0},
        {{1, 0, 360, 180}, 0}, {{0, 0, 360, 179}, 0},   {{0, 1, 360, 180}, 0},
    };
    for (auto& c : cases) {
        recording::UpdateRect = c.update;
        Log.clear();
        PaintAt(360, 180);
        char expected[40];
        std::snprintf(expected, sizeof expected, "DrawDayAndNight whole %d", c.whole);
        EXPECT_EQ(recording::Only({"DrawDayAndNight"}), std::vector<std::string>{expected});
    }
}

TEST_F(MapPaint, MarkAllDrawsNoBoxesWhileMinimised)
{
    PaintAndClear(360, 180);
    recording::AddPlace("  0  0 E  0  0 N  0.00   A,", ' ');
    MarkAllOn = 1;
    MapMinimized = 1;
    DrawMap();
    EXPECT_EQ(recording::Count("Box"), 0);
    EXPECT_EQ(recording::Count("BeginArea"), 18);
}

}  // namespace
