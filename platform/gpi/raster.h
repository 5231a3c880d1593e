// The rasterizer's span primitives: everything here works in surface coordinates on a target
// whose clip rectangle lies inside the surface. Each primitive clips once, then writes only
// pels that are visible, so the inner loops carry no bounds tests.
#pragma once

#include <algorithm>
#include <cstdint>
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
    bool empty() const { return surface == nullptr || x0 >= x1 || y0 >= y1; }
    // The part of this target that lies in the rectangle [x0, x1) x [y0, y1).
    Target clipped(int64_t rx0, int64_t ry0, int64_t rx1, int64_t ry1) const {
        return Target{surface, static_cast<int>(std::max<int64_t>(rx0, x0)),
                      static_cast<int>(std::max<int64_t>(ry0, y0)), static_cast<int>(std::min<int64_t>(rx1, x1)),
                      static_cast<int>(std::min<int64_t>(ry1, y1))};
    }
};

// Builds a target from a surface and a clip, trimming the clip to the surface. Inline: every
// drawing call makes one.
inline Target MakeTarget(Surface* surface, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    Target t;
    if (!surface) return t;
    t.surface = surface;
    t.x0 = static_cast<int>(std::clamp<int64_t>(x0, 0, surface->width));
    t.y0 = static_cast<int>(std::clamp<int64_t>(y0, 0, surface->height));
    t.x1 = static_cast<int>(std::clamp<int64_t>(x1, t.x0, surface->width));
    t.y1 = static_cast<int>(std::clamp<int64_t>(y1, t.y0, surface->height));
    return t;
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
void RecolorRect(const Target& t, int64_t x0, int64_t y0, int64_t x1, int64_t y1, const uint32_t* from,
                 const uint32_t* to, int pairs, bool checkerboard, int64_t parity);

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

// Colour replacements (as RecolorRect makes them) waiting for a band of rows [y0, y1), kept by
// row in the order they apply. A row can then be written in its replaced colours at once, and a
// pel drawn over it take the colour it would have had drawn first and replaced after.
class BandRecolors {
public:
    struct Run {
        int y, xa, xb;
        const uint32_t* from;
        const uint32_t* to;
        int pairs;
        bool checkerboard;
        int64_t parity;
        // The replacement of one pel that it looks at.
        uint32_t apply(uint32_t v) const {
            for (int k = 0; k < pairs; ++k)
                if (v == from[k]) return to[k];
            return v;
        }
    };
    void begin(int y0, int y1);
    // The replacement of RecolorRect over [x0, x1) x [y0, y1) (inside the target), for the
    // band's rows; from and to must stay valid while the band is written.
    void add(int x0, int y0, int x1, int y1, const uint32_t* from, const uint32_t* to, int pairs, bool checkerboard,
             int64_t parity);
    void sort();  // after the last add
    bool empty() const { return runs_.empty(); }
    // Whether every row has at most kFewRuns runs and no two of them overlap (as the night
    // shading's never do): only then can DeferredFill write the rows with them.
    static constexpr size_t kFewRuns = 8;
    bool disjoint() const;
    // The runs of row y, in the order they apply.
    const Run* rowBegin(int y) const {
        const size_t r = static_cast<size_t>(y - y0_);
        return sorted_.data() + (r == 0 ? 0 : rowEnd_[r - 1]);
    }
    const Run* rowEnd(int y) const { return sorted_.data() + rowEnd_[static_cast<size_t>(y - y0_)]; }

private:
    int y0_ = 0, y1_ = 0;
    std::vector<Run> runs_, sorted_;
    std::vector<int> rowEnd_;
};

// Line with the overpaint mix, each pel in the colour rgb takes once the replacements of its
// row apply (the line is drawn where they have been written already).
uint64_t LineRecolored(const Target& t, Point64 a, Point64 b, uint32_t rgb, uint16_t pattern, uint64_t phase,
                       bool skipFirst, bool skipLast, const BandRecolors& recolors);

// A fill of a rectangle in one colour whose pels are written later, together with the spans of
// area fills in one other colour that come over it: each row is then written once, the
// background between the spans and the spans over it, rather than the whole rectangle first
// and a quarter of it again.
class DeferredFill {
public:
    void begin(Surface* surface, int x0, int y0, int x1, int y1, uint32_t rgb);
    bool active() const { return surface_ != nullptr; }
    // Whether the deferred rectangle is the clip of target t (the fill then may run under it).
    bool covers(const Target& t) const;
    // Whether spans in rgb may be added: the first colour added stays the only one.
    bool takes(uint32_t rgb) const { return !hasOver_ || over_ == rgb; }
    void setOver(uint32_t rgb) {
        over_ = rgb;
        hasOver_ = true;
    }
    // Adds the span [xa, xb) of row y (inside the rectangle) in the colour over.
    void addSpan(int y, int xa, int xb) { spans_.push_back({y, xa, xb}); }
    // Writes every row, the spans over the background, and ends the deferral; cancel ends it
    // without writing. For writing in bands: sortSpans once, then writeRows for each band,
    // with the band's colour replacements applied as the rows are written when recolors is set
    // (they must be disjoint).
    void finish();
    void sortSpans();
    void writeRows(int y0, int y1, const BandRecolors* recolors = nullptr);
    void cancel();
    Surface* surface() const { return surface_; }

private:
    struct Span {
        int y, xa, xb;
    };
    // A part of a row with the same replacements throughout: the colours that the background
    // and the span colour end as, on even and odd x (v[0], v[1] and v[2], v[3]).
    struct Piece {
        int xa, xb;
        uint32_t v[4];
    };
    void writeRecoloredRow(uint32_t* row, int y, size_t begin, size_t end, const BandRecolors& recolors);
    void writePieces(uint32_t* row, size_t begin, size_t end);  // the row's spans over pieces_
    Surface* surface_ = nullptr;
    int x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
    uint32_t rgb_ = 0, over_ = 0;
    bool hasOver_ = false;
    std::vector<Span> spans_, sorted_;
    std::vector<int> rowStart_;
    std::vector<Piece> pieces_;  // of the recoloured row being written
};

// Fills the closed figures (each implicitly closed back to its first point) with the pel
// centre rule: the pel at integer (x, y) is filled when that point lies inside, left and
// bottom edges included, right and top excluded, so polygons that share an edge neither
// overlap nor leave a gap. Even-odd unless winding is set (nonzero rule).
class PolygonFiller {
public:
    // With under (a deferred fill that covers t and takes rgb, and the overpaint mix), the
    // spans are added to it rather than written.
    void fill(const Target& t, const std::vector<std::vector<Point64>>& figures, bool winding, uint32_t rgb, Mix mix,
              DeferredFill* under = nullptr);

private:
    struct Edge {
        int64_t yStart, yEnd;  // scanlines [yStart, yEnd)
        int64_t x, rem;        // floor of the crossing and its remainder (0 <= rem < dy)
        int64_t q, r, dy;      // per-scanline step: q whole pels plus r / dy
        int64_t cross;         // the first pel centre at or right of the crossing
        int dir;               // +1 upwards, -1 downwards
    };
    std::vector<Edge> edges_;
    std::vector<Edge*> active_;  // in the order of their crossings
};

}  // namespace gpi::raster
