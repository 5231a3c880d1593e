// Fills of a 3840 x 2160 surface through the graphics layer (the window manager's rectangle
// fill, a filled box, a large area, dotted grid lines) next to std::fill of the same pels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "platform/gpi/gpi.h"

namespace {

// One pass over this surface is 3840 * 2160 = 8,294,400 pels, or 33,177,600 bytes at four bytes a
// pel.
constexpr int kW = 3840, kH = 2160;

// A device that is nothing but memory: drawing lands in surf, where a benchmark can also read or
// fill the pels directly, and damage reports are dropped because no window shows them.
class BenchDevice : public gpi::Device {
public:
    BenchDevice()
    {
        surf.resize(kW, kH, 0);
    }
    Placement placement() override
    {
        return {&surf, POINTL{0, 0}, RECTL{0, 0, kW, kH}};
    }
    void damaged(const RECTL&) override
    {}
    gpi::Surface surf;
};

// The presentation space draws through the device context into dev. The destructor's body runs
// before the members are destroyed, so the layer's state is reset while dev is still held.
struct Fixture {
    Fixture()
    {
        dev = std::make_shared<BenchDevice>();
        hdc = gpi::CreateDeviceContext(dev);
        SIZEL page{kW, kH};
        hps = GpiCreatePS(0, hdc, &page, PU_PELS | GPIA_ASSOC);
    }
    ~Fixture()
    {
        gpi::ResetState();
    }
    std::shared_ptr<BenchDevice> dev;
    HDC hdc;
    HPS hps;
};

void SetBytes(benchmark::State& state)
{
    // The cast comes first so the whole product is 64-bit; in int it would overflow at 65
    // iterations.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 4);
}

void BM_StdFill(benchmark::State& state)
{
    Fixture f;
    uint32_t v = 0x000080;
    for (auto _ : state) {
        std::fill(f.dev->surf.pels.begin(), f.dev->surf.pels.end(), v);
        // Flips between 0x000080 and 0x00007F, so each pass stores a value the pels do not already
        // hold.
        v ^= 0x0000FF;
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_StdFill)->Unit(benchmark::kMillisecond);

void BM_FillRect(benchmark::State& state)
{
    Fixture f;
    LONG c = CLR_DARKBLUE;
    for (auto _ : state) {
        gpi::FillRect(f.hps, RECTL{0, 0, kW, kH}, c);
        c = c == CLR_DARKBLUE ? CLR_BLUE : CLR_DARKBLUE;
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_FillRect)->Unit(benchmark::kMillisecond);

void BM_GpiBoxFill(benchmark::State& state)
{
    Fixture f;
    LONG c = CLR_DARKBLUE;
    for (auto _ : state) {
        GpiSetColor(f.hps, c);
        // GpiBox includes both corners, hence 3839 and 2159, where a RECTL's right and top lie one
        // past the last pel.
        POINTL a{0, 0}, b{kW - 1, kH - 1};
        GpiMove(f.hps, &a);
        GpiBox(f.hps, DRO_OUTLINEFILL, &b, 0, 0);
        c = c == CLR_DARKBLUE ? CLR_BLUE : CLR_DARKBLUE;
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}
BENCHMARK(BM_GpiBoxFill)->Unit(benchmark::kMillisecond);

// An irregular 64-sided polygon reaching past the edges and covering nearly all of the surface
// (the share is reported), filled with its boundary drawn.
void BM_LargeArea(benchmark::State& state)
{
    Fixture f;
    POINTL pts[64];
    for (int i = 0; i < 64; ++i) {
        const double a = i * 6.283185307179586 / 64;
        const double r = (i % 2) ? 1.36 : 1.30;
        // Point 0 is at x = 1920 + 1.30 * 1920 = 4416, past the right edge, but point 8, on the
        // diagonal, is near (3684, 2072), so the surface's corners stay uncovered.
        pts[i] = {static_cast<LONG>(kW / 2 + r * kW / 2 * __builtin_cos(a)),
                  static_cast<LONG>(kH / 2 + r * kH / 2 * __builtin_sin(a))};
    }
    LONG c = CLR_PALEGRAY;
    for (auto _ : state) {
        GpiSetColor(f.hps, c);
        // Starting at the last vertex makes the polyline's 64 segments close the polygon.
        GpiMove(f.hps, &pts[63]);
        GpiBeginArea(f.hps, BA_BOUNDARY | BA_ALTERNATE);
        GpiPolyLine(f.hps, 64, pts);
        GpiEndArea(f.hps);
        c = c == CLR_PALEGRAY ? CLR_WHITE : CLR_PALEGRAY;
        benchmark::ClobberMemory();
    }
    SetBytes(state);
    // The loop flips c after drawing, so the colour last drawn is the other one.
    const uint32_t last = gpi::ColorToRgb(c == CLR_PALEGRAY ? CLR_WHITE : CLR_PALEGRAY);
    const auto& pels = f.dev->surf.pels;
    state.counters["covered"] = static_cast<double>(std::count(pels.begin(), pels.end(), last)) / pels.size();
}
BENCHMARK(BM_LargeArea)->Unit(benchmark::kMillisecond);

// The map's dotted grid at this size: 19 latitude and 38 longitude lines.
void BM_DottedGrid(benchmark::State& state)
{
    Fixture f;
    GpiSetLineType(f.hps, LINETYPE_DOT);
    for (auto _ : state) {
        for (int lat = -90; lat <= 90; lat += 10) {
            POINTL a{-kW / 36, (lat + 80) * kH / 180}, b{kW, (lat + 80) * kH / 180};
            GpiMove(f.hps, &a);
            GpiLine(f.hps, &b);
        }
        for (int lon = -180; lon <= 190; lon += 10) {
            // Multiplying before dividing keeps the spacing even: kW / 360 alone truncates to 10.
            // Longitude -180 gives x = -106 and 190 gives 3840, both just off the surface.
            POINTL a{(lon + 170) * kW / 360, -kH / 18}, b{(lon + 170) * kW / 360, 170 * kH / 180};
            GpiMove(f.hps, &a);
            GpiLine(f.hps, &b);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DottedGrid)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
