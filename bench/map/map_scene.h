// The scene both map benchmarks measure: the program started on the bundled reference file at
// a fixed instant, its map client sized to width x height, grid lines on and every place boxed;
// and the timing helpers they share.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

#include "map/map.h"
#include "startup/veltrax.h"
#include "tests/support/program/program.h"
#include "tests/support/program/reference_lines.h"

struct MapScene {
    testprogram::Program program;
    RECTL client{};

    // With labels, the first eight places carry the clock slots' names and colours. The desktop
    // is drawn at scale device pels to the pel.
    MapScene(int width, int height, bool labels, int scale = 1)
        : program(testprogram::BundledFile(), width + 64, height + 96, scale)
    {
        host::WallTime noon;
        noon.year = 2026, noon.month = 3, noon.day = 20, noon.hours = 12;
        program.host().setWallClock(noon);
        program.start({});
        SetDayAndNight(0);  // the bundled file turns it on; each figure says what it measures
        // The bundled file's outline follows the width; the figures measure the classic one
        // unless they say otherwise.
        Settings.MapOutline = MAP_OUTLINE_CLASSIC;
        testprogram::SizeMapClient(width, height);
        LatitudeLinesOn = LongitudeLinesOn = MarkAllOn = 1;
        for (SHORT i = 0; i < LocationCount; i++)
            LocationTable[i].LocationStatus = labels && i < CLOCK_SLOTS ? (char)i : STATUS_BLANK;
        program.desktop().pump();
        WinQueryWindowRect(MapClient, &client);
    }

    void Paint()
    {
        WinInvalidateRect(MapClient, nullptr, FALSE);
        WinUpdateWindow(MapClient);
    }

    void Fill()
    {
        HPS ps = WinGetPS(MapClient);
        WinFillRect(ps, &client, CLR_DARKBLUE);
        WinReleasePS(ps);
    }
};

// The mean time of one call over that many calls, after one call that warms the caches.
template <typename F>
double MicrosecondsPerCall(F f, int calls)
{
    f();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; i++)
        f();
    auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count() / calls;
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
