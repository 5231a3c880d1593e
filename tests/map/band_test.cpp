// The map painted in bands against the same paint in one pass, every device pel of the map's
// surface: classic and detailed outline, day and night, scales 1 and 2, whole paints and paints
// of a part, bands whose edges cut through the land, and sizes on both sides of the size from
// which a paint is banded.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "map/map.h"
#include "platform/win/wm.h"
#include "startup/veltrax.h"
#include "tests/support/program/program.h"
#include "tests/support/program/reference_lines.h"

namespace {

struct Case {
    const char* what;
    LONG width, height;
    int scale;
    SHORT outline;  // MAP_OUTLINE_CLASSIC or MAP_OUTLINE_DETAILED
    SHORT night;
    LONG bandRows;  // 0: the band the program chooses itself
    bool partial;   // a paint of part of the map, over a picture that is not the map's
};

class MapBands : public ::testing::TestWithParam<Case> {};

// Paints the map (whole, or the part the case gives over a scribbled client) and returns the
// pels of the map's surface, banded or not.
std::vector<uint32_t> PaintedPels(const Case& c, bool banded)
{
    MapBandFromPels = banded ? (c.bandRows > 0 ? 0 : BAND_FROM_PELS) : INT_MAX;
    MapBandPels = c.bandRows > 0 ? c.bandRows * c.width : BAND_PELS;
    if (c.partial) {
        // Both paints draw over the same wrong picture, so that whatever one draws outside its
        // update rectangle and the other does not shows too.
        HPS ps = WinGetPS(MapClient);
        RECTL all{0, 0, c.width, c.height};
        WinFillRect(ps, &all, CLR_RED);
        WinReleasePS(ps);
        RECTL part{c.width / 7, c.height / 5 + 3, c.width - c.width / 4, c.height};
        WinInvalidateRect(MapClient, &part, FALSE);
    } else {
        WinInvalidateRect(MapClient, nullptr, FALSE);
    }
    WinUpdateWindow(MapClient);
    win::Window* top = win::TopLevelOf(win::Find(MapClient));
    EXPECT_TRUE(top && top->surface);
    return top && top->surface ? top->surface->pels : std::vector<uint32_t>{};
}

TEST_P(MapBands, TheBandedPaintIsThePaintInOnePassPelForPel)
{
    const Case& c = GetParam();
    testprogram::Program program(testprogram::BundledFile(), c.width + 64, c.height + 96, c.scale);
    host::WallTime noon;
    noon.year = 2026, noon.month = 6, noon.day = 2, noon.hours = 9, noon.minutes = 41;
    program.host().setWallClock(noon);
    ASSERT_TRUE(program.start({}));
    SetDayAndNight(c.night);
    Settings.MapOutline = c.outline;
    testprogram::SizeMapClient(c.width, c.height);
    LatitudeLinesOn = LongitudeLinesOn = MarkAllOn = 1;
    for (SHORT i = 0; i < LocationCount; i++)
        LocationTable[i].LocationStatus = i < CLOCK_SLOTS ? (char)i : STATUS_BLANK;
    program.desktop().pump();
    RECTL client;
    WinQueryWindowRect(MapClient, &client);
    ASSERT_EQ(client.xRight, c.width);
    ASSERT_EQ(client.yTop, c.height);

    const std::vector<uint32_t> plain = PaintedPels(c, false);
    const std::vector<uint32_t> banded = PaintedPels(c, true);
    MapBandPels = BAND_PELS;
    MapBandFromPels = BAND_FROM_PELS;
    ASSERT_EQ(plain.size(), banded.size());
    const win::Window* top = win::TopLevelOf(win::Find(MapClient));
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < plain.size(); i++)
        if (plain[i] != banded[i] && differ++ == 0)
            first = i;
    EXPECT_EQ(differ, 0u) << c.what << ": first at device pel (" << first % top->surface->width << ", "
                          << first / top->surface->width << ")";
}

// Bands of a few rows put their edges inside nearly every land area. 1024 x 1024 is the
// smallest square map that is banded of itself (BAND_FROM_PELS), 1024 x 1023 the largest
// below it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapBands,
    ::testing::Values(Case{"classic, day, 7-row bands", 392, 232, 1, MAP_OUTLINE_CLASSIC, 0, 7, false},
                      Case{"classic, night, 7-row bands", 392, 232, 1, MAP_OUTLINE_CLASSIC, 1, 7, false},
                      Case{"classic, night, one-row bands", 300, 150, 1, MAP_OUTLINE_CLASSIC, 1, 1, false},
                      Case{"classic, night, part, 11-row bands", 392, 232, 1, MAP_OUTLINE_CLASSIC, 1, 11, true},
                      Case{"classic, night, scale 2, 5-row bands", 392, 232, 2, MAP_OUTLINE_CLASSIC, 1, 5, false},
                      Case{"classic, night, scale 2, part", 392, 232, 2, MAP_OUTLINE_CLASSIC, 1, 9, true},
                      Case{"detailed, night, 13-row bands", 900, 500, 1, MAP_OUTLINE_DETAILED, 1, 13, false},
                      Case{"detailed, day, one-row bands", 1200, 600, 1, MAP_OUTLINE_DETAILED, 0, 1, false},
                      Case{"detailed, day, part, 6-row bands", 900, 500, 1, MAP_OUTLINE_DETAILED, 0, 6, true},
                      Case{"detailed, night, scale 2, 10-row bands", 500, 300, 2, MAP_OUTLINE_DETAILED, 1, 10, false},
                      Case{"detailed, night, at the size that bands", 1024, 1024, 1, MAP_OUTLINE_DETAILED, 1, 0, false},
                      Case{"classic, night, part, at the size that bands", 1024, 1024, 1, MAP_OUTLINE_CLASSIC, 1, 0,
                           true},
                      Case{"detailed, night, just below it", 1024, 1023, 1, MAP_OUTLINE_DETAILED, 1, 0, false}));

TEST(MapBandRows, ThePaintIsBandedFromTheThresholdOn)
{
    // With the shading the bands are of BAND_PELS; without it DAY_BAND_FACTOR times taller.
    const SHORT before = DayNightOn;
    for (SHORT shading = 0; shading <= 1; shading++) {
        DayNightOn = shading;
        const LONG pels = shading ? BAND_PELS : BAND_PELS * DAY_BAND_FACTOR;
        EXPECT_EQ(MapBandRows(392, 232), 0);
        EXPECT_EQ(MapBandRows(1024, 1023), 0);
        EXPECT_EQ(MapBandRows(1024, 1024), pels / 1024);
        EXPECT_EQ(MapBandRows(3840, 2160), pels / 3840);
        EXPECT_EQ(MapBandRows(BAND_FROM_PELS, 1), 1);  // a band is a row at least
    }
    DayNightOn = before;
}

}  // namespace
