// The map as drawn on the headless desktop by the real program: sea and land, marker boxes,
// label colours, dotted grid lines in their colours, the layering of outline, grid and labels,
// and a minimised map. The map frame is sized so that its client is 360 x 180 pels, where a
// degree is a pel: longitude lon is column lon + 170 and latitude lat is row lat + 80.
#include <gtest/gtest.h>

#include "map/map.h"
#include "platform/gpi/gpi.h"
#include "startup/veltrax.h"
#include "tests/support/program/program.h"
#include "tests/support/program/startup_state.h"

namespace {

using testprogram::Lines;
using testprogram::PlaceLine;
using testprogram::Program;

const uint32_t kSea = gpi::ColorToRgb(CLR_DARKBLUE);
const uint32_t kLand = gpi::ColorToRgb(CLR_PALEGRAY);
const uint32_t kBox = gpi::ColorToRgb(CLR_YELLOW);
const uint32_t kBlack = gpi::ColorToRgb(CLR_BLACK);
const uint32_t kBrown = gpi::ColorToRgb(CLR_BROWN);

std::string Reference()
{
    return Lines({"* map pixel tests"}) + PlaceLine(0, 0, 'E', 0, 0, 'N', "0.00", "Origin, Gulf of Guinea") +
           PlaceLine(140, 0, 'W', 30, 0, 'N', "-10.00", "Pacific, Ocean") +
           PlaceLine(20, 0, 'E', 5, 0, 'N', "1.00", "Bangui, Central Africa");
}

class MapPixels : public ::testing::Test {
protected:
    Program program{Reference()};

    // Starts the program and sizes the map frame so that its client is width x height.
    void Start(const std::vector<std::string>& args, LONG width = 360, LONG height = 180)
    {
        ASSERT_TRUE(program.start(args));
        testprogram::SizeMapClient(width, height);
        program.desktop().pump();
        RECTL client;
        WinQueryWindowRect(MapClient, &client);
        ASSERT_EQ(client.xRight - client.xLeft, width);
        ASSERT_EQ(client.yTop - client.yBottom, height);
    }
    void Repaint()
    {
        WinInvalidateRect(MapClient, nullptr, FALSE);
        program.desktop().pump();
    }
    uint32_t At(int x, int y)
    {
        return program.desktop().windowPel(MapClient, x, y);
    }
    // The pels of a rectangle (right and top exclusive) that have the colour.
    int CountIn(int x0, int y0, int x1, int y1, uint32_t rgb)
    {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                n += At(x, y) == rgb;
        return n;
    }
};

TEST_F(MapPixels, SeaAndLandWhereTheAnswerIsCertain)
{
    Start({});
    EXPECT_EQ(MapTransform.ScaleX, 1.0);
    EXPECT_EQ(MapTransform.ScaleY, 1.0);
    struct {
        const char* where;
        int lat, lon;
        uint32_t rgb;
    } cases[] = {
        {"the English Midlands", 52, -2, kLand},
        {"central Africa", 5, 20, kLand},
        {"central Australia", -25, 134, kLand},
        {"Siberia", 62, 100, kLand},
        {"Brazil", -10, -50, kLand},
        {"mid-Pacific", 0, -140, kSea},
        {"the South Atlantic", -30, -15, kSea},
        {"the Indian Ocean", -20, 80, kSea},
    };
    for (auto& c : cases)
        EXPECT_EQ(At(c.lon + 170, c.lat + 80), c.rgb) << c.where;
    // Above the North Pole (the top 1/18 of the client) there is only sea.
    EXPECT_EQ(CountIn(0, 170, 360, 180, kSea), 360 * 10);
}

TEST_F(MapPixels, MarkedPlaceHasItsBoxAndAWhiteNameOnTheSea)
{
    Start({"/l:Origin"});
    // The place at (0, 0): box (169, 81)-(171, 79), text from (175, 77).
    EXPECT_EQ(CountIn(169, 79, 172, 82, kBox), 9);
    EXPECT_EQ(CountIn(168, 78, 173, 83, kBox), 9);  // and nothing of it outside
    const auto& font = gpi::DefaultFontMetrics();
    const int textWidth = gpi::TextWidth("Origin", 6);
    const uint32_t white = gpi::ColorToRgb(CLR_WHITE);
    EXPECT_GT(CountIn(175, 77 - font.descent, 175 + textWidth, 77 + font.ascent, white), 6);
    EXPECT_EQ(CountIn(172, 77 - font.descent, 175, 77 + font.ascent, white), 0);
    EXPECT_EQ(CountIn(175, 77 + font.ascent, 175 + textWidth, 77 + font.ascent + 3, white), 0);
}

TEST_F(MapPixels, PlaceWithAClockIsNamedInItsClockFaceColour)
{
    Start({"/c:Pacific", "/l:Bangui"});
    ASSERT_EQ(LocationTable[1].LocationStatus, 0);
    const auto& font = gpi::DefaultFontMetrics();
    // Pacific at (30, -140): corner (29, 111); its name from (35, 107) in slot 0's face colour.
    EXPECT_EQ(CountIn(29, 109, 32, 112, kBox), 9);
    const uint32_t face = gpi::ColorToRgb(Settings.ClockFaceColor[0]);
    EXPECT_GT(CountIn(35, 107 - font.descent, 35 + gpi::TextWidth("Pacific", 7), 107 + font.ascent, face), 6);
    // Bangui at (5, 20) is marked: corner (189, 86), its name in white from (195, 82) over land.
    EXPECT_EQ(CountIn(189, 84, 192, 87, kBox), 9);
    EXPECT_GT(CountIn(195, 82 - font.descent, 195 + gpi::TextWidth("Bangui", 6), 82 + font.ascent,
                      gpi::ColorToRgb(CLR_WHITE)),
              6);
}

TEST_F(MapPixels, GridLinesAreDottedOverLandWithEquatorAndPrimeMeridianInTheirColours)
{
    Start({"/l:Origin"});
    EXPECT_EQ(GpiQueryLineType(MapPS), LINETYPE_DEFAULT);
    LatitudeLinesOn = LongitudeLinesOn = 1;
    Repaint();

    // A row or column of a dotted line: some pels of the line's colour, the others what lies
    // beneath; none of another colour, except where the lines of the other direction cross.
    auto dotted = [&](bool row, int at, int from, int to, uint32_t line, uint32_t beneath) {
        int drawn = 0, under = 0, other = 0;
        for (int i = from; i < to; i++) {
            if (i % 10 == 0)
                continue;
            uint32_t p = row ? At(i, at) : At(at, i);
            drawn += p == line;
            under += p == beneath;
            other += p != line && p != beneath;
        }
        EXPECT_GT(drawn, (to - from) / 4) << (row ? "row " : "column ") << at;
        EXPECT_GT(under, (to - from) / 4) << (row ? "row " : "column ") << at;
        EXPECT_EQ(other, 0) << (row ? "row " : "column ") << at;
    };
    dotted(true, 80, 0, 85, kBrown, kSea);        // the equator over the Pacific
    dotted(true, 90, 0, 80, kBlack, kSea);        // latitude 10 over the Pacific
    dotted(true, 90, 190, 205, kBlack, kLand);    // latitude 10 over Africa
    dotted(false, 170, 100, 114, kBrown, kLand);  // the prime meridian through the Sahara
    dotted(false, 30, 120, 138, kBlack, kSea);    // longitude -140 in the North Pacific
    dotted(false, 210, 100, 115, kBlack, kLand);  // longitude 40 through Arabia
    // Where the lines cross, the meridian is on top.
    EXPECT_EQ(At(30, 80), kBlack);
    EXPECT_EQ(At(170, 90), kBrown);
    // Above the pole only the meridians, up to the pole's row.
    EXPECT_EQ(CountIn(0, 171, 360, 180, kSea), 360 * 9);

    // The labelled place is drawn over the grid: where equator and prime meridian cross, its box.
    EXPECT_EQ(At(170, 80), kBox);
    EXPECT_EQ(CountIn(169, 79, 172, 82, kBox), 9);

    // The dotted line type stays set on the map's presentation space once grid lines were drawn.
    LatitudeLinesOn = LongitudeLinesOn = 0;
    Repaint();
    EXPECT_EQ(GpiQueryLineType(MapPS), LINETYPE_DOT);
    EXPECT_EQ(At(170, 85), kLand);
}

TEST_F(MapPixels, MinimisedMapPaintsNothingAndKeepsItsTransform)
{
    Start({});
    WinSetWindowPos(MapFrame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
    program.desktop().pump();
    EXPECT_EQ(MapMinimized, 1);

    // A paint while minimised (the client is at most icon-sized then) leaves the transform of
    // the last full paint.
    WinInvalidateRect(MapClient, nullptr, FALSE);
    WinSendMsg(MapClient, WM_PAINT, MPVOID, MPVOID);
    program.desktop().pump();
    EXPECT_EQ(MapTransform.ScaleX, 1.0);
    EXPECT_EQ(MapTransform.ScaleY, 1.0);
    EXPECT_EQ(MapTransform.OffsetX, 170.0);
    EXPECT_EQ(MapTransform.OffsetY, 80.0);

    WinSetWindowPos(MapFrame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
    program.desktop().pump();
    EXPECT_EQ(MapMinimized, 0);
    EXPECT_EQ(At(5 + 170, 20 + 80), kLand);

    // While the flag is set a paint draws nothing at all, not even the sea, the grid lines or
    // the boxes of a marked place with Mark All on: every pel stays as the last paint left it.
    std::vector<uint32_t> before;
    for (int y = 0; y < 180; y++)
        for (int x = 0; x < 360; x++)
            before.push_back(At(x, y));
    MapMinimized = 1;
    LatitudeLinesOn = LongitudeLinesOn = MarkAllOn = 1;
    LocationTable[0].LocationStatus = STATUS_MARKED;
    Repaint();
    int changed = 0;
    for (int y = 0; y < 180; y++)
        for (int x = 0; x < 360; x++)
            changed += At(x, y) != before[y * 360 + x];
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(MapTransform.OffsetX, 170.0);
    EXPECT_EQ(MapTransform.OffsetY, 80.0);
}

}  // namespace
