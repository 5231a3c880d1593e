// The soak: eight clocks for days of virtual time at one tick a second. At every minute
// boundary each clock's hands stand where an independent reckoning of its place's local time
// puts them, and the memory the program and platform hold does not grow. One day in the suite;
// VELTRAX_SOAK_DAYS=7 runs the week (see the README).
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "platform/win/wm.h"
#include "startup/veltrax.h"
#include "tests/startup/fixture/program.h"

namespace {

// The places the clocks show and how their local time follows from Greenwich time. Today each
// place has one fixed offset (the reference file's); a place with time-zone rules would add
// its zone here and LocalMinutes would take the rules' offset for the instant.
struct SoakPlace {
    const char* request;  // the command-line option that starts its clock
    int offsetMinutes;    // east of Greenwich
};
const SoakPlace kPlaces[8] = {
    {"/C:Tokyo", 9 * 60},      {"/C:Mumbai", 5 * 60 + 30}, {"/C:Mexico", -6 * 60}, {"/C:Shanghai", 8 * 60},
    {"/C:Sao", -3 * 60},       {"/C:New York", -5 * 60},   {"/C:Karachi", 5 * 60}, {"/C:Buenos", -3 * 60},
};

// Minutes past local midnight at a place, from minutes past Greenwich midnight.
int LocalMinutes(const SoakPlace& place, int64_t utcMinutes) {
    return static_cast<int>(((utcMinutes + place.offsetMinutes) % 1440 + 1440) % 1440);
}

std::string BundledFile() {
    std::ifstream in(VELTRAX_DATA_DIR "/VELTRAX.REF", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

LONG FacePel(double scale, LONG centre, LONG unit) { return static_cast<LONG>(scale * unit + centre); }

TEST(Soak, EightClocksKeepTimeAndMemoryLevelForDays) {
    const char* daysText = std::getenv("VELTRAX_SOAK_DAYS");
    const int days = daysText ? std::max(1, std::atoi(daysText)) : 1;
    testprogram::Program p(BundledFile());
    // The machine's clock on Greenwich time (the bundled file's GMT_Offset is 0 0), starting
    // just before midnight so that the first boundary is a change of day.
    p.host().setTimeOfDay(23, 58, 30);
    std::vector<std::string> args;
    for (const SoakPlace& place : kPlaces) args.push_back(place.request);
    ASSERT_TRUE(p.start(args));
    ASSERT_EQ(Settings.GmtOffsetHours, 0);
    ASSERT_EQ(Settings.GmtOffsetMinutes, 0);
    int64_t utcSeconds = 23 * 3600 + 58 * 60 + 30;

    size_t surfaces = 0, heap = 0;
    int boundaries = 0;
    for (int64_t tick = 0; tick < int64_t{days} * 86400; ++tick) {
        p.desktop().advance(1000);
        ++utcSeconds;
        if (utcSeconds % 60 != 0) continue;
        ++boundaries;
        const int64_t utcMinutes = utcSeconds / 60;
        for (int k = 0; k < 8; ++k) {
            const CLOCKSTATE& c = ClockState[k];
            const int local = LocalMinutes(kPlaces[k], utcMinutes);
            const int minute = local % 60;
            const int hour = (local / 60) % 12 * 5 + minute / 12;
            const POINTL wantMinute{FacePel(c.FaceScaleX, c.FaceCentreX, MinuteTipX[minute]),
                                    FacePel(c.FaceScaleY, c.FaceCentreY, MinuteTipY[minute])};
            const POINTL wantHour{FacePel(c.FaceScaleX, c.FaceCentreX, HourTipX[hour]),
                                  FacePel(c.FaceScaleY, c.FaceCentreY, HourTipY[hour])};
            if (c.MinuteTip.x != wantMinute.x || c.MinuteTip.y != wantMinute.y || c.HourTip.x != wantHour.x ||
                c.HourTip.y != wantHour.y) {
                FAIL() << kPlaces[k].request << " at " << utcSeconds / 86400 << "d " << local / 60 << ":" << minute
                       << " local: minute tip (" << c.MinuteTip.x << ", " << c.MinuteTip.y << ") wanted ("
                       << wantMinute.x << ", " << wantMinute.y << "), hour tip (" << c.HourTip.x << ", " << c.HourTip.y
                       << ") wanted (" << wantHour.x << ", " << wantHour.y << ")";
            }
        }
        // Memory, hourly: the first hour sets the level (with a small allowance for the
        // allocator's bookkeeping) and nothing may grow past it.
        if (utcMinutes % 60 != 0) continue;
        const size_t nowSurfaces = win::SurfaceBytes(), nowHeap = mallinfo2().uordblks;
        if (surfaces == 0) {
            surfaces = nowSurfaces;
            heap = nowHeap;
            continue;
        }
        ASSERT_EQ(nowSurfaces, surfaces) << "after " << tick / 3600 << " h";
        ASSERT_LE(nowHeap, heap + 64 * 1024) << "after " << tick / 3600 << " h: the heap grew";
    }
    EXPECT_EQ(boundaries, days * 1440);
    std::printf("soak: %d day(s), %d minute boundaries checked for 8 clocks, heap %zu bytes at the end\n", days,
                boundaries, static_cast<size_t>(mallinfo2().uordblks));
}

}  // namespace
