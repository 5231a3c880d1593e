// The detailed outline's figures of bench/run: a full map paint with the detailed outline
// against the same paint with the classic one at 3840 x 2160 (and 1920 x 1080), timed in turns
// in one run, the once-per-size preparation, and the sizes of the outline's data. Prints
// "name value unit" lines, among them the heap allocations one paint makes once the outline is
// prepared (counted by this program's own operator new).
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/map/map_scene.h"
#include "map/map.h"
#include "startup/veltrax.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// The transform a paint of a client of that size computes.
void SetTransform(int width, int height)
{
    MapTransform.ScaleX = width / 360.0;
    MapTransform.ScaleY = height / 180.0;
    MapTransform.OffsetX = MapTransform.ScaleX * 170.0;
    MapTransform.OffsetY = MapTransform.ScaleY * 80.0;
}

bool MeasureSize(int width, int height)
{
    MapScene scene(width, height, false);
    if (scene.client.xRight != width || scene.client.yTop != height) {
        std::fprintf(stderr, "outline_figures: the map client could not be sized %dx%d\n", width, height);
        return false;
    }
    Settings.MapOutline = MAP_OUTLINE_DETAILED;
    scene.Paint();
    const LONG points = DetailedPreparedPoints();
    const int calls = std::max(3, (int)(2e7 / ((double)width * height)));
    std::vector<double> classic, detailed;
    for (int round = 0; round < 21; round++) {
        Settings.MapOutline = MAP_OUTLINE_CLASSIC;
        classic.push_back(MicrosecondsPerCall([&] { scene.Paint(); }, calls));
        Settings.MapOutline = MAP_OUTLINE_DETAILED;
        detailed.push_back(MicrosecondsPerCall([&] { scene.Paint(); }, calls));
    }
    // The preparation alone, for two sizes a pel apart in turn, so that each call does it.
    std::vector<double> prepare;
    int flip = 0;
    for (int round = 0; round < 7; round++)
        prepare.push_back(MicrosecondsPerCall(
            [&] {
                flip ^= 1;
                SetTransform(width - flip, height);
                PrepareDetailedOutline(width - flip, height);
            },
            5));
    SetTransform(width, height);
    PrepareDetailedOutline(width, height);
    // Heap allocations of one paint in its steady state, of each outline.
    long perPaint[2];
    for (int k = 0; k < 2; k++) {
        Settings.MapOutline = k ? MAP_OUTLINE_DETAILED : MAP_OUTLINE_CLASSIC;
        scene.Paint();
        const long before = allocations.load();
        scene.Paint();
        perPaint[k] = allocations.load() - before;
    }
    const double c = Median(classic), d = Median(detailed);
    std::printf("map_paint_%dx%d_classic_us  %.1f  us\n", width, height, c);
    std::printf("map_paint_%dx%d_detailed_us  %.1f  us\n", width, height, d);
    std::printf("map_paint_%dx%d_detailed_vs_classic  %.3f  ratio\n", width, height, d / c);
    std::printf("map_outline_prepare_%dx%d_us  %.1f  us\n", width, height, Median(prepare));
    std::printf("map_outline_drawn_points_%dx%d  %ld  points\n", width, height, (long)points);
    std::printf("map_paint_%dx%d_classic_allocations  %ld  allocations\n", width, height, perPaint[0]);
    std::printf("map_paint_%dx%d_detailed_allocations  %ld  allocations\n", width, height, perPaint[1]);
    std::fflush(stdout);
    return true;
}

}  // namespace

int main()
{
    std::printf("map_outline_detailed_rings  %d  rings\n", DETAILED_RINGS);
    std::printf("map_outline_detailed_points  %d  points\n", DETAILED_POINTS);
    std::printf("map_outline_detailed_bytes  %zu  bytes\n", sizeof DetailedOutline + sizeof DetailedRings);
    std::printf("map_outline_classic_points  %d  points\n", (WORLD_OUTLINE_VALUES - 18) / 2);
    std::printf("map_outline_classic_bytes  %zu  bytes\n", sizeof WorldOutline);
    bool ok = MeasureSize(1920, 1080);
    ok = MeasureSize(3840, 2160) && ok;
    return ok ? 0 : 1;
}
