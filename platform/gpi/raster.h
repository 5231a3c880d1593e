// The rasterizer's span primitives: everything here works in surface coordinates on a target
// whose clip rectangle lies inside the surface (device pels; the wide and block lines take
// their points at scale 1). Each primitive clips once, then writes only visible pels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gpi/gpi.h"

namespace gpi::raster {

// How a drawn pel combines with the one below.
enum class Mix { Overpaint, Xor, Or, And, LeaveAlone };

// A surface and the part of it that may be written (right and top exclusive, inside the
// surface). An empty clip writes nothing.
struct Target {
    Surface* surface = nullptr;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const
    {
        return surface == nullptr || x0 >= x1 || y0 >= y1;
    }
    // The part of this target that lies in the rectangle [x0, x1) x [y0, y1).
    Target clipped(int64_t rx0, int64_t ry0, int64_t rx1, int64_t ry1) const
    {
        return Target{surface, static_cast<int>(std::max<int64_t>(rx0, x0)),
                      static_cast<int>(std::max<int64_t>(ry0, y0)), static_cast<int>(std::min<int64_t>(rx1, x1)),
                      static_cast<int>(std::min<int64_t>(ry1, y1))};
    }
};

// Builds a target from a surface and a clip, trimming the clip to the surface. Inline: every
// drawing call makes one.
inline Target MakeTarget(Surface* surface, int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    Target t;
    if (!surface)
        return t;
    t.surface = surface;
    t.x0 = static_cast<int>(std::clamp<int64_t>(x0, 0, surface->width));
    t.y0 = static_cast<int>(std::clamp<int64_t>(y0, 0, surface->height));
    t.x1 = static_cast<int>(std::clamp<int64_t>(x1, t.x0, surface->width));
    t.y1 = static_cast<int>(std::clamp<int64_t>(y1, t.y0, surface->height));
    return t;
}

// Divisions rounded down and up, for any sign of a (b > 0).
template <typename T>
T FloorDiv(T a, T b)
{
    T q = a / b;
    if (a % b != 0 && a < 0)
        --q;
    return q;
}
template <typename T>
T CeilDiv(T a, T b)
{
    T q = a / b;
    if (a % b != 0 && a > 0)
        ++q;
    return q;
}

struct Point64 {
    int64_t x;
    int64_t y;
};

// Writes n pels from p with the mix; the loop vectorises.
void FillSpan(uint32_t* p, int n, uint32_t v, Mix mix);

// Fills the rectangle [x0, x1) x [y0, y1), clipped.
void FillRect(const Target& t, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t rgb, Mix mix);

// Replaces colours in the rectangle [x0, x1) x [y0, y1), clipped: a pel equal to from[k] takes
// to[k], for the first k below pairs that matches; other pels stay. With checkerboard, only the
// pels whose x + y + parity is even are looked at (parity moves the board, so that it can
// follow a window's coordinates rather than the surface's).
// The board's squares are cell x cell pels (at scale n, the blocks of the pels at scale 1),
// and then x + y above counts squares.
void RecolorRect(const Target& t, int64_t x0, int64_t y0, int64_t x1, int64_t y1, const uint32_t* from,
                 const uint32_t* to, int pairs, bool checkerboard, int64_t parity, int cell = 1);

// One pattern bit per pel along a line: bit (phase mod 16) of pattern tells whether the pel is
// drawn. 0xFFFF is solid.
constexpr uint16_t kSolidPattern = 0xFFFF;

// Draws the line from a to b through pel centres with integer Bresenham steps (the same pels
// whichever end it starts from), both ends
// included unless skipFirst / skipLast say otherwise (a line that continues a polyline skips
// its first pel, which the previous line drew). The first drawn pel takes pattern bit
// phase; the result is how many pels the line stepped over (drawn or not, visible or not), to
// be added to the phase of the next line. Only the visible pels are visited, and exactly the
// pels of the unclipped line, whatever the coordinates.
uint64_t Line(const Target& t, Point64 a, Point64 b, uint32_t rgb, Mix mix, uint16_t pattern, uint64_t phase,
              bool skipFirst = false, bool skipLast = false);

// Line drawn at n device pels to the pel of scale 1, from pel a to pel b given at scale 1 (pel
// (x, y) is the block [n x, n x + n) x [n y, n y + n)): the line steps through device pels from
// a's block to b's, n pels wide, and each pattern bit covers n pels along it, so that a dot is
// an n x n block. The first and last pel, phase and the result count pels at scale 1 as Line's
// do. At n of 1 it is Line.
uint64_t WideLine(const Target& t, Point64 a, Point64 b, int n, uint32_t rgb, Mix mix, uint16_t pattern, uint64_t phase,
                  bool skipFirst = false, bool skipLast = false);

// The solid overpainted line from pel a to pel b at scale 1, each of its pels drawn as its
// n x n block: the enlarged picture of the line, for pel art.
void BlockLine(const Target& t, Point64 a, Point64 b, int n, uint32_t rgb);

// A run of pels [x0, x1) of row y.
struct RowSpan {
    int32_t y;
    int32_t x0;
    int32_t x1;
};

// Writes the spans, sorted by row, moved by (dx, dy) and clipped.
void FillSpans(const Target& t, std::span<const RowSpan> spans, int64_t dx, int64_t dy, uint32_t rgb, Mix mix);

// Fills the closed figures (each implicitly closed back to its first point) with the pel
// centre rule: the pel at integer (x, y) is filled when that point lies inside, left and
// bottom edges included, right and top excluded, so polygons that share an edge neither
// overlap nor leave a gap. Even-odd unless winding is set (nonzero rule).
class PolygonFiller {
public:
    // The points are in units of 1 / unit pel (unit 1 or 2): pel (x, y) is filled when the
    // point (x * unit, y * unit) lies inside.
    void fill(const Target& t, std::span<const std::vector<Point64>> figures, bool winding, uint32_t rgb, Mix mix,
              int unit = 1);
    // Appends to out the pels the fill would write within [x0, x1) x [y0, y1) (of width below
    // 2^31), as runs row by row from the bottom, each row's from the left, none empty and none
    // touching the next; nothing is drawn.
    void spans(int64_t x0, int64_t y0, int64_t x1, int64_t y1, std::span<const std::vector<Point64>> figures,
               bool winding, int unit, std::vector<RowSpan>& out);

private:
    // The first pel whose centre lies at or right of an edge's crossing x + rem / dy (in units).
    template <int unit>
    static int64_t Crossing(int64_t x, int64_t rem)
    {
        if constexpr (unit == 1) {
            return x + (rem > 0 ? 1 : 0);
        } else {
            const int64_t whole = x >> 1;  // floor(x / 2), by an arithmetic shift
            return rem > 0 || (x & 1) ? whole + 1 : whole;
        }
    }
    // The fill for one unit, so that the scanline loop carries no test of it, into a surface or a
    // list of spans.
    template <int unit, typename Out>
    void fillT(int64_t x0, int64_t y0, int64_t x1, int64_t y1, std::span<const std::vector<Point64>> figures,
               bool winding, Out& out);
    // Scratch of a fill, kept from area to area: for each scanline of the area the count of its
    // crossings, then where its bucket in crossings_ starts; a crossing is its pel from the
    // clip's left (at most the clip's width) times two, plus one for an upward edge.
    std::vector<uint32_t> rows_;
    std::vector<uint32_t> crossings_;
};

}  // namespace gpi::raster
