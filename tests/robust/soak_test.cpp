// The soak: eight clocks for days of virtual time at one tick a second. At every minute
// boundary each clock's hands stand where an independent reckoning of its place's local time
// puts them, and the memory the program and platform hold does not grow. One day in the suite;
// VELTRAX_SOAK_DAYS=7 runs the week (see the README).
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "platform/win/wm.h"
#include "startup/veltrax.h"
#include "tests/support/program/program.h"

namespace {

// The places the clocks show, with the zone whose rules give their civil time. Their local
// time is reckoned here by the C library's own reading of the time-zone database, apart from
// the program's.
struct SoakPlace {
    const char* request;  // the command-line option that starts its clock
    const char* zone;
};
const SoakPlace kPlaces[CLOCK_SLOTS] = {
    {"/C:Tokyo", "Asia/Tokyo"},        {"/C:Mumbai", "Asia/Kolkata"},
    {"/C:London", "Europe/London"},    {"/C:Shanghai", "Asia/Shanghai"},
    {"/C:Sydney", "Australia/Sydney"}, {"/C:New York", "America/New_York"},
    {"/C:Karachi", "Asia/Karachi"},    {"/C:Buenos", "America/Argentina/Buenos_Aires"},
};

// The soak starts on 2026-03-28 at 23:58:30 UTC: the first boundary is a change of day, London
// moves to summer time on the first day (01:00 UTC on 29 March), and in the week Sydney leaves
// summer time (16:00 UTC on 4 April).
constexpr int64_t kStartUtc = 1774742310;

// Minutes past local midnight at a place at an instant (whole minutes since 1970 UTC).
int LocalMinutes(const SoakPlace& place, int64_t utcMinutes)
{
    setenv("TZ", place.zone, 1);
    tzset();
    const time_t t = static_cast<time_t>(utcMinutes * 60);
    struct tm local {};
    localtime_r(&t, &local);
    return local.tm_hour * 60 + local.tm_min;
}

LONG FacePel(double scale, LONG centre, LONG unit)
{
    return static_cast<LONG>(scale * unit + centre);
}

TEST(Soak, EightClocksKeepTimeAndMemoryLevelForDays)
{
    const char* daysText = std::getenv("VELTRAX_SOAK_DAYS");
    const int days = daysText ? std::max(1, std::atoi(daysText)) : 1;
    const char* machineZone = std::getenv("TZ");
    const std::string savedZone = machineZone ? machineZone : "";
    testprogram::Program p(testprogram::BundledFile());
    p.host().setUtc(kStartUtc);
    std::vector<std::string> args;
    for (const SoakPlace& place : kPlaces)
        args.push_back(place.request);
    ASSERT_TRUE(p.start(args));
    int64_t utcSeconds = kStartUtc;

    size_t surfaces = 0, heap = 0;
    int boundaries = 0;
    for (int64_t tick = 0; tick < int64_t{days} * 86400; ++tick) {
        p.desktop().advance(1000);
        ++utcSeconds;
        if (utcSeconds % 60 != 0)
            continue;
        ++boundaries;
        const int64_t utcMinutes = utcSeconds / 60;
        for (int k = 0; k < CLOCK_SLOTS; ++k) {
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
                FAIL() << kPlaces[k].request << " at " << (utcSeconds - kStartUtc) / 86400 << "d " << local / 60 << ":"
                       << minute << " local: minute tip (" << c.MinuteTip.x << ", " << c.MinuteTip.y << ") wanted ("
                       << wantMinute.x << ", " << wantMinute.y << "), hour tip (" << c.HourTip.x << ", " << c.HourTip.y
                       << ") wanted (" << wantHour.x << ", " << wantHour.y << ")";
            }
        }
        // Memory, hourly: the first hour sets the level (with a small allowance for the
        // allocator's bookkeeping) and nothing may grow past it.
        if (utcMinutes % 60 != 0)
            continue;
        const size_t nowSurfaces = win::SurfaceBytes(), nowHeap = mallinfo2().uordblks;
        if (surfaces == 0) {
            surfaces = nowSurfaces;
            heap = nowHeap;
            continue;
        }
        ASSERT_EQ(nowSurfaces, surfaces) << "after " << tick / 3600 << " h";
        ASSERT_LE(nowHeap, heap + 64 * 1024) << "after " << tick / 3600 << " h: the heap grew";
    }
    if (machineZone)
        setenv("TZ", savedZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(boundaries, days * 1440);
    std::printf("soak: %d day(s), %d minute boundaries checked for 8 clocks, heap %zu bytes at the end\n", days,
                boundaries, static_cast<size_t>(mallinfo2().uordblks));
}

}  // namespace
