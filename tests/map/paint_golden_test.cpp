// The whole map as the real program paints it over 399 places (outline with its
// boundary, grid lines, every place boxed, eight names in their clock colours) at several
// client sizes, pel for pel against a checksum of the picture kept from a known-good build,
// so that a faster fill or line path cannot change one pel of what the map shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "map/map.h"
#include "startup/veltrax.h"
#include "tests/support/program/program.h"
#include "tests/support/program/reference_lines.h"

namespace {

// The places the picture was kept with: the bundled file of 399 places as it was then, so
// that a change of the bundled places leaves the picture to compare alike.
std::string GoldenPlaces()
{
    std::ifstream in(VELTRAX_GOLDEN_PLACES, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (bytes.str().empty())
        throw std::runtime_error("cannot read " VELTRAX_GOLDEN_PLACES);
    return bytes.str();
}

// FNV-1a over every pel of the map's client, row by row from the bottom.
uint64_t PaintChecksum(int width, int height, bool repaint)
{
    testprogram::Program program(GoldenPlaces(), width + 64, height + 96);
    EXPECT_TRUE(program.start({}));
    testprogram::SizeMapClient(width, height);
    LatitudeLinesOn = LongitudeLinesOn = MarkAllOn = 1;
    // The day picture: the bundled file starts day and night on.
    DayNightOn = 0;
    for (SHORT i = 0; i < 8 && i < LocationCount; i++)
        LocationTable[i].LocationStatus = (char)i;
    program.desktop().pump();
    // A second paint draws the outline's boundary in the line type the grid lines left.
    if (repaint) {
        WinInvalidateRect(MapClient, nullptr, FALSE);
        program.desktop().pump();
    }
    RECTL now;
    WinQueryWindowRect(MapClient, &now);
    EXPECT_EQ(now.xRight, width);
    EXPECT_EQ(now.yTop, height);
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            uint32_t p = program.desktop().windowPel(MapClient, x, y);
            for (int b = 0; b < 4; b++) {
                h ^= (p >> (8 * b)) & 0xFF;
                h *= 1099511628211ull;
            }
        }
    return h;
}

TEST(MapPaintGolden, EveryPelAsBeforeAtSeveralSizes)
{
    struct Case {
        int width, height;
        bool repaint;
        uint64_t checksum;
    };
    const Case cases[] = {
        {400, 280, false, 0xda1d779a2b6f07fbull},  {400, 280, true, 0x571adc60d0cb6697ull},
        {211, 127, true, 0xea08e419d124454full},   {1000, 333, true, 0x4623834ed1694eebull},
        {1920, 1080, true, 0x8d3ce249dd0d9897ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.repaint ? " repainted" : ""));
        const uint64_t got = PaintChecksum(c.width, c.height, c.repaint);
        EXPECT_EQ(got, c.checksum) << std::hex << "0x" << got;
    }
}

}  // namespace
