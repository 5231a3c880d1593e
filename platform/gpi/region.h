// Regions: sets of device pels kept as runs per row, with the set operations the graphics
// calls combine them by, and painting through the rasterizer's span writer.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gpi/raster.h"

namespace gpi {

// How far a region reaches from its window's (0, 0), in device pels, each way.
constexpr int64_t kRegionReach = int64_t(1) << 15;

// A set of device pels at one scale, relative to its window's (0, 0). Its runs are read sorted
// by row and x, disjoint and never touching; a union only appends runs, which are put in that
// order when next read, so that many small areas joined one by one cost what joining them at
// once does.
class Region {
public:
    enum class Op { Or, Xor, And, Diff };

    explicit Region(int scale) : scale_(scale)
    {}
    int scale() const
    {
        return scale_;
    }
    // Adds runs (any order, overlapping or not), cut to the reach.
    void add(const std::vector<raster::RowSpan>& runs);
    // Adds the device pels [x0, x1) x [y0, y1), cut to the reach.
    void addRect(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
    // This region becomes a combined with b. Either may be this region.
    void combine(const Region& a, const Region& b, Op op);
    void copy(const Region& a);
    // RGN_NULL, RGN_RECT or RGN_COMPLEX.
    long complexity() const;
    const std::vector<raster::RowSpan>& runs() const;
    // The box around the pels, right and top exclusive; false when there are none.
    bool box(int64_t& x0, int64_t& y0, int64_t& x1, int64_t& y1) const
    {
        x0 = x0_, y0 = y0_, x1 = x1_, y1 = y1_;
        return !runs_.empty();
    }

private:
    void sort() const;
    void grow(const raster::RowSpan& r);

    int scale_;
    mutable std::vector<raster::RowSpan> runs_;
    mutable bool sorted_ = true;
    // The box around the runs, right and top exclusive, and the pels they count with overlaps
    // counted twice: the union is known not to be one rectangle when that falls short of the box.
    int64_t x0_ = INT64_MAX, y0_ = INT64_MAX, x1_ = INT64_MIN, y1_ = INT64_MIN;
    mutable int64_t counted_ = 0;
};

}  // namespace gpi
