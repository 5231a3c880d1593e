// The hands update with eight running clocks of 120 x 140 on the headless desktop: an ordinary
// tick, which only reads the clock and tests the slots, and the tick of second 0, which erases
// and redraws every clock's hands; and the local time of the wall clock, which each tick reads,
// against the zone's lookup it saves.
#include <benchmark/benchmark.h>
#include <time.h>

#include "clock/clock.h"
#include "platform/host/host.h"
#include "startup/veltrax.h"
#include "tests/clock/clock_desktop.h"

namespace {

// Eight clocks in their slots, each client sized to 120 x 140 and painted.
void StartEightClocks(clocktest::ClockDesktop& desk)
{
    desk.desktop().setTime(10, 20, 30);
    for (SHORT slot = 0; slot < 8; slot++)
        StartClock(slot, slot, 'C');
    desk.desktop().pump();
    for (SHORT slot = 0; slot < 8; slot++)
        desk.setClientSize(slot, 120, 140);
}

bool AllClocksAre120By140()
{
    for (const CLOCKSTATE& clock : ClockState)
        if (clock.FaceCentreX != 60 || clock.FaceCentreY != 70 || clock.ClockPS == NULLHANDLE)
            return false;
    return true;
}

void BM_TickNothingToRedraw(benchmark::State& state)
{
    clocktest::ClockDesktop desk;
    StartEightClocks(desk);
    if (!AllClocksAre120By140())
        state.SkipWithError("the clocks are not 120 x 140");
    desk.desktop().setTime(10, 20, 30);
    for (auto _ : state)
        UpdateClockHands();
    state.SetItemsProcessed(state.iterations() * 8);  // clocks looked at
}
BENCHMARK(BM_TickNothingToRedraw);

void BM_MinuteTickEightClocks(benchmark::State& state)
{
    clocktest::ClockDesktop desk;
    StartEightClocks(desk);
    if (!AllClocksAre120By140())
        state.SkipWithError("the clocks are not 120 x 140");
    desk.desktop().setTime(10, 21, 0);
    for (auto _ : state)
        UpdateClockHands();
    state.SetItemsProcessed(state.iterations() * 8);  // clocks redrawn
}
BENCHMARK(BM_MinuteTickEightClocks);

// The same minute redraw with every clock's place in a zone of the time-zone database, each
// looked up at the redraw; its time over BM_MinuteTickEightClocks is the cost of zones.
void BM_MinuteTickEightZonedClocks(benchmark::State& state)
{
    static const char* const zones[8] = {"Europe/London",    "America/New_York",    "Australia/Sydney",
                                         "America/Santiago", "Australia/Lord_Howe", "Pacific/Chatham",
                                         "Asia/Kolkata",     "Asia/Kathmandu"};
    clocktest::ClockDesktop desk;
    for (SHORT place = 0; place < 8; place++)
        if (DosOpenZone(zones[place], &LocationZone[place]) != NO_ERROR)
            state.SkipWithError("no zone database");
    StartEightClocks(desk);
    if (!AllClocksAre120By140())
        state.SkipWithError("the clocks are not 120 x 140");
    for (const CLOCKSTATE& clock : ClockState)
        if (clock.Zone == NULLHANDLE)
            state.SkipWithError("a clock without its zone");
    desk.desktop().setTime(10, 21, 0);
    for (auto _ : state)
        UpdateClockHands();
    state.SetItemsProcessed(state.iterations() * 8);  // clocks redrawn
    for (SHORT place = 0; place < 8; place++)
        LocationZone[place] = NULLHANDLE;
}
BENCHMARK(BM_MinuteTickEightZonedClocks);

}  // namespace

// The local time of successive seconds, as the ticks ask for it: the zone is looked up once a
// minute, the other seconds of the minute come from that lookup.
void BM_LocalTimeEachSecond(benchmark::State& state)
{
    int64_t t = 1798761600;  // 2027-01-01 00:00 UTC
    for (auto _ : state) {
        benchmark::DoNotOptimize(host::LocalWallTime(t));
        ++t;
    }
}
BENCHMARK(BM_LocalTimeEachSecond);

// The same seconds, each looked up in the zone.
void BM_LocalTimeLookedUpEachSecond(benchmark::State& state)
{
    time_t t = 1798761600;
    for (auto _ : state) {
        tm local{};
        benchmark::DoNotOptimize(localtime_r(&t, &local));
        ++t;
    }
}
BENCHMARK(BM_LocalTimeLookedUpEachSecond);

BENCHMARK_MAIN();
