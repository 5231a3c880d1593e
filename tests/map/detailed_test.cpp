// The detailed outline as the real program paints it: its golden picture at 1280 x 720, the
// AUTO switch at 799 and 800 pels, the outline prepared again for a new size, and the bundled
// places against the detailed coast on a map maximised on a 1920 x 1080 screen.
// VELTRAX_DETAILED_PICTURE=FILE.png writes the golden picture (tests/map/detailed_picture.sh).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "map/map.h"
#include "platform/base/errors.h"
#include "platform/win/wm.h"
#include "startup/veltrax.h"
#include "tests/support/program/program.h"
#include "tests/support/program/reference_lines.h"

namespace {

// The bundled file with its #MapOutline line replaced by this one (or left out).
std::string BundledWithOutline(const std::string& line)
{
    std::string bytes = testprogram::BundledFile();
    const std::string key = "#MapOutline";
    for (size_t at = 0; at + REFERENCE_LINE_LENGTH <= bytes.size(); at += REFERENCE_LINE_LENGTH)
        if (bytes.compare(at, key.size(), key) == 0) {
            bytes.erase(at, REFERENCE_LINE_LENGTH);
            break;
        }
    return line.empty() ? bytes : testprogram::Line(line) + bytes;
}

// The map's client, every pel row by row from the bottom.
std::vector<uint32_t> ClientPels(testprogram::Program& program, int width, int height)
{
    std::vector<uint32_t> pels;
    pels.reserve(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            pels.push_back(program.desktop().windowPel(MapClient, x, y) & 0xFFFFFF);
    return pels;
}

uint64_t Checksum(const std::vector<uint32_t>& pels)
{
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : pels)
        for (int b = 0; b < 4; b++) {
            h ^= (p >> (8 * b)) & 0xFF;
            h *= 1099511628211ull;
        }
    return h;
}

// The map of a program on the given file, sized to width x height and painted with the
// overlays of the golden pictures: grid lines, a box for every place, eight names.
struct MapPicture {
    testprogram::Program program;
    MapPicture(const std::string& file, int width, int height) : program(file, width + 64, height + 96)
    {
        EXPECT_TRUE(program.start({}));
        DayNightOn = 0;
        LatitudeLinesOn = LongitudeLinesOn = MarkAllOn = 1;
        for (SHORT i = 0; i < 8 && i < LocationCount; i++)
            LocationTable[i].LocationStatus = (char)i;
        resize(width, height);
    }
    void resize(int width, int height)
    {
        testprogram::SizeMapClient(width, height);
        program.desktop().pump();
        // Painted again, so that the outline's boundary is always in the line type the grid
        // lines leave (the first paint after start draws it solid).
        WinInvalidateRect(MapClient, nullptr, FALSE);
        program.desktop().pump();
        RECTL now;
        WinQueryWindowRect(MapClient, &now);
        EXPECT_EQ(now.xRight, width);
        EXPECT_EQ(now.yTop, height);
    }
};

TEST(DetailedOutline, GoldenPictureAt1280x720)
{
    MapPicture map(testprogram::BundledFile(), 1280, 720);
    EXPECT_EQ(Settings.MapOutline, MAP_OUTLINE_AUTO);
    EXPECT_EQ(MapOutlineDetailed, 1);
    if (const char* path = std::getenv("VELTRAX_DETAILED_PICTURE")) {
        EXPECT_TRUE(map.program.desktop().writePng(path));
    }
    const uint64_t got = Checksum(ClientPels(map.program, 1280, 720));
    EXPECT_EQ(got, 0x2f8c2bfd4f217b65ull) << std::hex << "0x" << got;
}

// AUTO draws the classic outline up to 799 pels and the detailed one from 800, pel for pel as
// the two settings draw them at that width.
TEST(DetailedOutline, AutoSwitchesAt800Pels)
{
    struct Case {
        int width;
        const char* expected;  // the setting whose picture AUTO must give
    };
    const Case cases[] = {{799, "#MapOutline   CLASSIC"}, {800, "#MapOutline   DETAILED"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " pels wide");
        std::vector<uint32_t> automatic, expected, other;
        {
            MapPicture map(BundledWithOutline("#MapOutline   AUTO"), c.width, 400);
            EXPECT_EQ(MapOutlineDetailed, c.width >= 800 ? 1 : 0);
            automatic = ClientPels(map.program, c.width, 400);
        }
        {
            MapPicture map(BundledWithOutline(c.expected), c.width, 400);
            expected = ClientPels(map.program, c.width, 400);
        }
        {
            MapPicture map(BundledWithOutline(c.width >= 800 ? "#MapOutline   CLASSIC" : "#MapOutline   DETAILED"),
                           c.width, 400);
            other = ClientPels(map.program, c.width, 400);
        }
        EXPECT_TRUE(automatic == expected);
        EXPECT_FALSE(automatic == other) << "the two outlines draw the same picture";
    }
}

// A file without the line, and one whose word is none of the three, draw the classic outline
// at every width.
TEST(DetailedOutline, NoLineOrABadWordKeepsTheClassicOutline)
{
    std::vector<uint32_t> classic;
    {
        MapPicture map(BundledWithOutline("#MapOutline   CLASSIC"), 1000, 500);
        classic = ClientPels(map.program, 1000, 500);
    }
    for (const char* line : {"", "#MapOutline   auto", "#MapOutline   DETAIL"}) {
        SCOPED_TRACE(line);
        MapPicture map(BundledWithOutline(line), 1000, 500);
        EXPECT_EQ(Settings.MapOutline, MAP_OUTLINE_CLASSIC);
        EXPECT_EQ(MapOutlineDetailed, 0);
        EXPECT_TRUE(ClientPels(map.program, 1000, 500) == classic);
    }
}

// The land is painted from one region made with the outline; where no region can be had, the
// areas are filled one by one as the paint goes, and every device pel is the same, at scales 1
// and 2, whole and in bands.
TEST(DetailedOutline, TheLandRegionPaintsWhatTheAreasFill)
{
    for (int scale : {1, 2}) {
        std::vector<uint32_t> pictures[2];
        for (int failing = 0; failing < 2; failing++) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << (failing ? ", no region" : ", the region"));
            testprogram::Program program(BundledWithOutline("#MapOutline   DETAILED"), 1000 + 64, 560 + 96, scale);
            ASSERT_TRUE(program.start({}));
            DayNightOn = 0;
            // The outline is prepared again for the new size, without a region when failing.
            if (failing)
                base::InjectFault("RegionAlloc", base::FaultMode::Always);
            testprogram::SizeMapClient(1000, 560);
            program.desktop().pump();
            for (LONG bandFrom : {INT_MAX, 0}) {
                MapBandFromPels = bandFrom;
                WinInvalidateRect(MapClient, nullptr, FALSE);
                WinUpdateWindow(MapClient);
                const win::Window* top = win::TopLevelOf(win::Find(MapClient));
                ASSERT_TRUE(top && top->surface);
                if (bandFrom == INT_MAX)
                    pictures[failing] = top->surface->pels;
                else
                    EXPECT_TRUE(top->surface->pels == pictures[failing]) << "painted in bands";
            }
            MapBandFromPels = BAND_FROM_PELS;
            base::ClearFaults();
        }
        EXPECT_TRUE(pictures[0] == pictures[1]) << "scale " << scale;
    }
}

// The simplified outline follows every change of size, of the width and of the height alone:
// each picture is the one a fresh start at that size paints.
TEST(DetailedOutline, PreparedAgainForEachNewSize)
{
    const int sizes[][2] = {{1200, 600}, {1200, 450}, {900, 450}, {1200, 600}};
    std::vector<std::vector<uint32_t>> fresh;
    for (const auto& s : sizes) {
        MapPicture map(BundledWithOutline("#MapOutline   DETAILED"), s[0], s[1]);
        fresh.push_back(ClientPels(map.program, s[0], s[1]));
    }
    MapPicture map(BundledWithOutline("#MapOutline   DETAILED"), 1200, 600);
    for (size_t i = 0; i < std::size(sizes); i++) {
        SCOPED_TRACE(testing::Message() << sizes[i][0] << "x" << sizes[i][1]);
        map.resize(sizes[i][0], sizes[i][1]);
        EXPECT_TRUE(ClientPels(map.program, sizes[i][0], sizes[i][1]) == fresh[i]);
    }
}

// Maximised on a 1920 x 1080 screen, the bundled file draws the detailed coastline, and every
// place lies on land or within one pel of it (a coastal place beside its coast). Lord Howe
// Island, which only the outline's few islands from the 1:10m land have, is looked at by name
// too: its island must be drawn where the place is.
TEST(DetailedOutline, BundledPlacesLieOnTheLandOfTheMaximisedMap)
{
    testprogram::Program program(testprogram::BundledFile(), 1920, 1080);
    ASSERT_TRUE(program.start({}));
    DayNightOn = 0;
    for (SHORT i = 0; i < LocationCount; i++)
        LocationTable[i].LocationStatus = STATUS_BLANK;
    WinSetWindowPos(MapFrame, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
    program.desktop().pump();
    RECTL client;
    WinQueryWindowRect(MapClient, &client);
    const int width = client.xRight, height = client.yTop;
    ASSERT_GE(width, 1800);
    ASSERT_GE(height, 900);
    ASSERT_EQ(MapOutlineDetailed, 1);
    RecordProperty("client", std::to_string(width) + "x" + std::to_string(height));

    auto pel = [&](LONG x, LONG y) { return program.desktop().windowPel(MapClient, x, y) & 0xFFFFFF; };
    const uint32_t land = pel(ProjectX(13.0), ProjectY(23.0));  // the Sahara
    const uint32_t sea = pel(ProjectX(-30.0), ProjectY(0.0));   // the middle of the Atlantic
    ASSERT_NE(land, sea);
    // The distance in pels (the larger of the two axes) from the place to the nearest land pel.
    auto distance = [&](LONG x, LONG y) {
        for (int d = 0; d <= 40; d++)
            for (int dy = -d; dy <= d; dy++)
                for (int dx = -d; dx <= d; dx++) {
                    if (std::abs(dx) != d && std::abs(dy) != d)
                        continue;
                    LONG px = x + dx, py = y + dy;
                    if (px >= 0 && py >= 0 && px < width && py < height && pel(px, py) == land)
                        return d;
                }
        return 99;
    };

    int onLand = 0, besideCoast = 0, lordHowe = -1;
    std::string outliers, coastal;
    std::vector<std::string> away;
    int westOfTheMap = 0;
    for (SHORT i = 0; i < LocationCount; i++) {
        ParseLocationCoordinates(i);
        // A place west of 170 W has its marker left of the map; its land is drawn again past
        // 180 E, where it is looked for instead.
        const double longitude = PlaceLongitude < -170.0 ? PlaceLongitude + 360.0 : PlaceLongitude;
        westOfTheMap += PlaceLongitude < -170.0;
        const LONG x = ProjectX(longitude), y = ProjectY(PlaceLatitude);
        const int d = distance(x, y);
        std::string name = NameBuffer;
        for (char& ch : name)
            ch = (ch >= 0x20 && ch < 0x7F) ? ch : '?';
        if (name == "Lord Howe Island")
            lordHowe = d;
        if (d == 0) {
            onLand++;
        } else if (d <= 1) {
            besideCoast++;
            coastal += name + "; ";
        } else {
            away.push_back(name);
            outliers += name + " " + std::to_string(d) + " pels off land; ";
        }
    }
    RecordProperty("west_of_the_map", westOfTheMap);
    RecordProperty("on_land", onLand);
    RecordProperty("beside_coast", besideCoast);
    RecordProperty("outliers", outliers);
    RecordProperty("coastal", coastal);
    std::printf(
        "%dx%d: %d places on land, %d within a pel of the coast, %zu farther (%d west of the map, looked "
        "for past 180 E): %s\nwithin a pel of the coast: %s\n",
        width, height, onLand, besideCoast, away.size(), westOfTheMap, outliers.c_str(), coastal.c_str());
    EXPECT_TRUE(away.empty()) << outliers;
    EXPECT_GE(lordHowe, 0) << "the bundled file no longer has Lord Howe Island";
    EXPECT_LE(lordHowe, 1);
}

}  // namespace
