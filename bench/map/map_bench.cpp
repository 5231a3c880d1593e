// The cost of a full map paint (outline, grid lines, a box for every place, eight labels) on
// the headless desktop, against a plain fill of the same client area measured in the same run;
// the same paint with day and night against it; and the live update of day and night over an
// hour of minutes against the eight clocks' redraw at second 0.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>
#include <fstream>
#include <sstream>

#include "clock/clock.h"
#include "map/map.h"
#include "startup/veltrax.h"
#include "bench/map/map_scene.h"

namespace {

void BM_PaintMap(benchmark::State& state)
{
    MapScene scene((int)state.range(0), (int)state.range(1), true);
    if (scene.client.xRight != state.range(0) || scene.client.yTop != state.range(1)) {
        state.SkipWithError("the map client could not be given the size");
        return;
    }
    const double fill = MicrosecondsPerCall([&] { scene.Fill(); }, 200);
    for (auto _ : state)
        scene.Paint();
    const double paint = MicrosecondsPerCall([&] { scene.Paint(); }, 50);
    state.counters["places"] = LocationCount;
    state.counters["fill_us"] = fill;
    state.counters["paint_us"] = paint;
    state.counters["paint_to_fill"] = paint / fill;
}

// The default map client's full repaint at a device scale of state.range(0).
void BM_PaintMapAtScale(benchmark::State& state)
{
    MapScene scene(392, 232, true, (int)state.range(0));
    for (auto _ : state)
        scene.Paint();
}

void BM_PlainFill(benchmark::State& state)
{
    MapScene scene((int)state.range(0), (int)state.range(1), true);
    for (auto _ : state)
        scene.Fill();
}

// The same scene with day and night on, against the paint without it. The two are timed in
// turns and compared by their medians, so that a busy machine slows both alike.
void BM_PaintMapDayAndNight(benchmark::State& state)
{
    MapScene scene((int)state.range(0), (int)state.range(1), true);
    if (scene.client.xRight != state.range(0) || scene.client.yTop != state.range(1)) {
        state.SkipWithError("the map client could not be given the size");
        return;
    }
    SetDayAndNight(1);
    for (auto _ : state)
        scene.Paint();
    std::vector<double> plain, shaded;
    for (int i = 0; i < 41; i++) {
        DayNightOn = 0;
        plain.push_back(MicrosecondsPerCall([&] { scene.Paint(); }, 3));
        DayNightOn = 1;
        shaded.push_back(MicrosecondsPerCall([&] { scene.Paint(); }, 3));
    }
    std::sort(plain.begin(), plain.end());
    std::sort(shaded.begin(), shaded.end());
    state.counters["plain_paint_us"] = plain[plain.size() / 2];
    state.counters["night_paint_us"] = shaded[shaded.size() / 2];
    state.counters["night_to_plain"] = shaded[shaded.size() / 2] / plain[plain.size() / 2];
}

// An hour of minute ticks with day and night on: at each second 0 the check, and the repaint
// when the terminator has moved a pel. Reported per minute, against the minute tick of eight
// running clocks in the same run.
void BM_MinuteUpdate(benchmark::State& state)
{
    MapScene scene((int)state.range(0), (int)state.range(1), true);
    for (SHORT slot = 0; slot < 8; slot++)
        StartClock(slot, slot, 'C');
    scene.program.desktop().pump();
    SetDayAndNight(1);
    scene.Paint();
    host::HeadlessHost& host = scene.program.host();
    // Minutes run on from noon (within the one day of the wall clock's date).
    int minute = 0;
    auto tick = [&] {
        minute++;
        host.setTimeOfDay((12 + minute / 60) % 24, minute % 60, 0);
        UpdateDayAndNight(MapClient);
        WinUpdateWindow(MapClient);
    };
    for (auto _ : state)
        tick();
    // The repaints of one hour, counted apart from the timing.
    int repaints = 0;
    {
        harness::Recorder recorder;
        for (int i = 0; i < 60; i++)
            tick();
        for (const harness::Message& m : recorder.messages())
            repaints += m.hwnd == MapClient && m.msg == WM_PAINT;
    }
    const double perMinute = MicrosecondsPerCall(tick, 300);
    host.setTimeOfDay(12, 30, 0);
    const double clocks = MicrosecondsPerCall([&] { UpdateClockHands(); }, 200);
    state.counters["update_us_per_minute"] = perMinute;
    state.counters["repaints_per_hour"] = repaints;
    state.counters["clocks_minute_us"] = clocks;
    state.counters["update_to_clocks"] = perMinute / clocks;
}

// The map client sizes measured: the default window's, two between and two screens'.
void MapSizes(benchmark::internal::Benchmark* b)
{
    static const int sizes[][2] = {{400, 280}, {632, 440}, {1272, 900}, {1920, 1080}, {3840, 2160}};
    for (const auto& s : sizes)
        b->Args({s[0], s[1]});
}

BENCHMARK(BM_PaintMap)->Apply(MapSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintMapDayAndNight)->Apply(MapSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MinuteUpdate)->Apply(MapSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintMapAtScale)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainFill)->Apply(MapSizes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
