// The cost of a full map paint (outline, grid lines, a box for every place, eight labels) on
// the headless desktop, against a plain fill of the same client area measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "map/map.h"
#include "startup/veltrax.h"
#include "tests/startup/fixture/program.h"

namespace {

std::string BundledReference()
{
    std::ifstream in(VELTRAX_DATA_DIR "/VELTRAX.REF", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The program started on the bundled reference file, with the map's client sized to
// width x height, grid lines on, every place boxed and the first eight places labelled in
// their clock colours.
struct MapScene {
    testprogram::Program program;
    RECTL client{};

    MapScene(int width, int height) : program(BundledReference(), width + 64, height + 96)
    {
        program.start({});
        RECTL now;
        SWP frame;
        WinQueryWindowRect(MapClient, &now);
        WinQueryWindowPos(MapFrame, &frame);
        WinSetWindowPos(MapFrame, NULLHANDLE, 0, 0, (SHORT)(frame.cx + width - now.xRight),
                        (SHORT)(frame.cy + height - now.yTop), SWP_SIZE | SWP_MOVE);
        LatitudeLinesOn = LongitudeLinesOn = MarkAllOn = 1;
        for (SHORT i = 0; i < 8 && i < LocationCount; i++) LocationTable[i].LocationStatus = (char)i;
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

template <typename F>
double MicrosecondsPerCall(F f, int calls)
{
    f();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; i++) f();
    auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count() / calls;
}

void BM_PaintMap(benchmark::State& state)
{
    MapScene scene((int)state.range(0), (int)state.range(1));
    if (scene.client.xRight != state.range(0) || scene.client.yTop != state.range(1)) {
        state.SkipWithError("the map client could not be given the size");
        return;
    }
    const double fill = MicrosecondsPerCall([&] { scene.Fill(); }, 200);
    for (auto _ : state) scene.Paint();
    const double paint = MicrosecondsPerCall([&] { scene.Paint(); }, 50);
    state.counters["places"] = LocationCount;
    state.counters["fill_us"] = fill;
    state.counters["paint_us"] = paint;
    state.counters["paint_to_fill"] = paint / fill;
}

void BM_PlainFill(benchmark::State& state)
{
    MapScene scene((int)state.range(0), (int)state.range(1));
    for (auto _ : state) scene.Fill();
}

BENCHMARK(BM_PaintMap)->Args({400, 280})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainFill)->Args({400, 280})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
