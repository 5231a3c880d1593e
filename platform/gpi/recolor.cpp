// The rasterizer's colour replacement: within a rectangle, pels of given colours take other
// colours, over the whole rectangle or on the even squares of a checkerboard.
#include <algorithm>

#include "platform/gpi/raster.h"

namespace gpi::raster {
namespace {

// One or two pairs cover what the program asks for; the loops are plain selects on the
// original value (so the first matching pair wins) and vectorise, built for the wider vectors
// too where the processor has them (a map's night side is millions of pels).
[[gnu::target_clones("avx512f", "avx2", "default")]] void RecolorOne(uint32_t* __restrict p, int n, uint32_t f0,
                                                                     uint32_t t0)
{
    for (int i = 0; i < n; ++i) {
        const uint32_t v = p[i];
        p[i] = v == f0 ? t0 : v;
    }
}

[[gnu::target_clones("avx512f", "avx2", "default")]] void RecolorTwo(uint32_t* __restrict p, int n, uint32_t f0,
                                                                     uint32_t t0, uint32_t f1, uint32_t t1)
{
    for (int i = 0; i < n; ++i) {
        const uint32_t v = p[i];
        const uint32_t second = v == f1 ? t1 : v;
        p[i] = v == f0 ? t0 : second;
    }
}

// The checkerboard: only the pels at even i + phase change; the others keep their value. The
// select on the index's parity keeps the loop free of strides, so it vectorises too.
[[gnu::target_clones("avx512f", "avx2", "default")]] void RecolorTwoAlternate(uint32_t* __restrict p, int n,
                                                                              unsigned phase, uint32_t f0, uint32_t t0,
                                                                              uint32_t f1, uint32_t t1)
{
    for (int i = 0; i < n; ++i) {
        const uint32_t v = p[i];
        const uint32_t second = v == f1 ? t1 : v;
        const uint32_t replaced = v == f0 ? t0 : second;
        p[i] = ((static_cast<unsigned>(i) + phase) & 1u) ? v : replaced;
    }
}

uint32_t Replaced(uint32_t v, const uint32_t* from, const uint32_t* to, int pairs)
{
    for (int k = 0; k < pairs; ++k)
        if (v == from[k])
            return to[k];
    return v;
}

}  // namespace

void RecolorRect(const Target& t, int64_t x0, int64_t y0, int64_t x1, int64_t y1, const uint32_t* from,
                 const uint32_t* to, int pairs, bool checkerboard, int64_t parity, int cell)
{
    if (t.empty() || pairs <= 0)
        return;
    const Target c = t.clipped(x0, y0, x1, y1);
    if (c.empty())
        return;
    const int cx0 = c.x0, cy0 = c.y0, cx1 = c.x1, cy1 = c.y1;
    Surface& s = *t.surface;
    if (checkerboard && cell > 1) {
        // Squares of cell x cell pels: a row's squares alternate from the one its first pel is in.
        for (int y = cy0; y < cy1; ++y) {
            uint32_t* row = s.row(y);
            const int64_t rowSquare = FloorDiv<int64_t>(y, cell) + parity;
            for (int x = cx0; x < cx1;) {
                const int64_t square = FloorDiv<int64_t>(x, cell);
                const int end = static_cast<int>(std::min<int64_t>(cx1, (square + 1) * cell));
                if (((square + rowSquare) & 1) == 0)
                    for (int i = x; i < end; ++i)
                        row[i] = Replaced(row[i], from, to, pairs);
                x = end;
            }
        }
        return;
    }
    for (int y = cy0; y < cy1; ++y) {
        uint32_t* row = s.row(y);
        if (checkerboard) {
            // Whether the row's first pel lies on an odd square (x + y + parity odd).
            const unsigned phase = static_cast<unsigned>(((int64_t(cx0) + y + parity) % 2 + 2) % 2);
            if (pairs <= 2) {
                const uint32_t f1 = pairs == 2 ? from[1] : from[0], t1 = pairs == 2 ? to[1] : to[0];
                RecolorTwoAlternate(row + cx0, cx1 - cx0, phase, from[0], to[0], f1, t1);
            } else {
                for (int x = cx0 + static_cast<int>(phase); x < cx1; x += 2)
                    row[x] = Replaced(row[x], from, to, pairs);
            }
        } else if (pairs == 1) {
            RecolorOne(row + cx0, cx1 - cx0, from[0], to[0]);
        } else if (pairs == 2) {
            RecolorTwo(row + cx0, cx1 - cx0, from[0], to[0], from[1], to[1]);
        } else {
            for (int x = cx0; x < cx1; ++x)
                row[x] = Replaced(row[x], from, to, pairs);
        }
    }
}

}  // namespace gpi::raster
