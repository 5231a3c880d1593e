// Regions as runs per row: the union by appending and sorting once, the other operations by a
// sweep along each row of the two regions' runs.
#include "platform/gpi/region.h"

#include <algorithm>

#include "platform/pm.h"

namespace gpi {
namespace {

using raster::RowSpan;

// Appends the run [x0, x1) of row y, joining it to the last run where they touch.
void Put(std::vector<RowSpan>& out, int32_t y, int32_t x0, int32_t x1)
{
    if (x0 >= x1)
        return;
    // Callers must feed a row's runs from left to right, since only the last run is looked at and
    // its left end never moves. Touching counts as joining: [2, 5) then [5, 9) becomes [2, 9).
    if (!out.empty() && out.back().y == y && out.back().x1 >= x0) {
        out.back().x1 = std::max(out.back().x1, x1);
        return;
    }
    out.push_back({y, x0, x1});
}

// The runs of one row of a and b combined: walks the places where either changes, inside or
// out, and keeps what op keeps.
template <typename Keep>
void CombineRow(const RowSpan* a, const RowSpan* ae, const RowSpan* b, const RowSpan* be, int32_t y, Keep keep,
                std::vector<RowSpan>& out)
{
    // Before the first edge both flags are false, and none of the callers' keep functions accepts
    // that, so the stretch from INT32_MIN is never written. With a = [0, 10), b = [4, 6) and "a
    // and not b", the edges 0, 4, 6, 10 yield [0, 4) and [6, 10).
    bool inA = false, inB = false;
    int32_t x = INT32_MIN;
    while (a != ae || b != be) {
        const int32_t na = a != ae ? (inA ? a->x1 : a->x0) : INT32_MAX;
        const int32_t nb = b != be ? (inB ? b->x1 : b->x0) : INT32_MAX;
        const int32_t next = std::min(na, nb);
        if (keep(inA, inB))
            Put(out, y, x, next);
        x = next;
        // Both lists are tested, not one or the other, so that edges at the same x flip together
        // and keep never sees a state half changed. A list moves on only when its run closes.
        if (na == next) {
            if (inA)
                ++a;
            inA = !inA;
        }
        if (nb == next) {
            if (inB)
                ++b;
            inB = !inB;
        }
    }
}

// Both inputs must be sorted by row and x. A row found in one input only gives the other an empty
// range, so keep still decides about it.
template <typename Keep>
std::vector<RowSpan> CombineRuns(const std::vector<RowSpan>& a, const std::vector<RowSpan>& b, Keep keep)
{
    std::vector<RowSpan> out;
    out.reserve(a.size() + b.size());
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        const int32_t y = std::min(i < a.size() ? a[i].y : INT32_MAX, j < b.size() ? b[j].y : INT32_MAX);
        size_t ie = i, je = j;
        while (ie < a.size() && a[ie].y == y)
            ++ie;
        while (je < b.size() && b[je].y == y)
            ++je;
        CombineRow(a.data() + i, a.data() + ie, b.data() + j, b.data() + je, y, keep, out);
        i = ie;
        j = je;
    }
    return out;
}

}  // namespace

void Region::grow(const RowSpan& r)
{
    x0_ = std::min<int64_t>(x0_, r.x0);
    x1_ = std::max<int64_t>(x1_, r.x1);
    y0_ = std::min<int64_t>(y0_, r.y);
    // The box excludes its top row, hence the + 1, widened first so that it cannot overflow.
    y1_ = std::max<int64_t>(y1_, int64_t(r.y) + 1);
    counted_ += r.x1 - r.x0;
}

void Region::add(const std::vector<RowSpan>& runs)
{
    for (const RowSpan& r : runs) {
        if (r.y < -kRegionReach || r.y >= kRegionReach)
            continue;
        const RowSpan cut{r.y, static_cast<int32_t>(std::max<int64_t>(r.x0, -kRegionReach)),
                          static_cast<int32_t>(std::min<int64_t>(r.x1, kRegionReach))};
        if (cut.x0 >= cut.x1)
            continue;
        if (sorted_ && !runs_.empty()) {
            const RowSpan& last = runs_.back();
            // The flag survives only if a gap lies between the runs: after [2, 5), a run from 6
            // keeps it, while one from 5 clears it so that sort() joins the two.
            sorted_ = last.y < cut.y || (last.y == cut.y && last.x1 < cut.x0);
        }
        runs_.push_back(cut);
        grow(cut);
    }
}

void Region::addRect(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    // Clamping before the loop bounds the number of rows built and makes the narrowing casts fit.
    x0 = std::max(x0, -kRegionReach);
    y0 = std::max(y0, -kRegionReach);
    x1 = std::min(x1, kRegionReach);
    y1 = std::min(y1, kRegionReach);
    std::vector<RowSpan> rows;
    for (int64_t y = y0; x0 < x1 && y < y1; ++y)
        rows.push_back({static_cast<int32_t>(y), static_cast<int32_t>(x0), static_cast<int32_t>(x1)});
    add(rows);
}

void Region::sort() const
{
    if (sorted_)
        return;
    // Runs with equal starts may come in either order, because Put keeps the larger right end.
    std::sort(runs_.begin(), runs_.end(),
              [](const RowSpan& a, const RowSpan& b) { return a.y < b.y || (a.y == b.y && a.x0 < b.x0); });
    std::vector<RowSpan> merged;
    merged.reserve(runs_.size());
    for (const RowSpan& r : runs_)
        Put(merged, r.y, r.x0, r.x1);
    runs_.swap(merged);
    sorted_ = true;
    // Overlaps are gone now, so the recount is exact; the box stays, as merging doesn't alter the
    // extent.
    counted_ = 0;
    for (const RowSpan& r : runs_)
        counted_ += r.x1 - r.x0;
}

const std::vector<RowSpan>& Region::runs() const
{
    sort();
    return runs_;
}

void Region::copy(const Region& a)
{
    if (&a == this)
        return;
    *this = a;
}

void Region::combine(const Region& a, const Region& b, Op op)
{
    if (op == Op::Or) {
        // Appending is enough; b's runs are copied first only when b is this region.
        if (&b == this) {
            // copy(a) would overwrite these runs, and add must not walk the vector it appends to.
            const std::vector<RowSpan> more = b.runs_;
            copy(a);
            add(more);
        } else {
            copy(a);
            add(b.runs_);
        }
        return;
    }
    // The result is built apart because a or b may be this region, which is reset below.
    std::vector<RowSpan> out;
    switch (op) {
    case Op::Xor:
        out = CombineRuns(a.runs(), b.runs(), [](bool x, bool y) { return x != y; });
        break;
    case Op::And:
        out = CombineRuns(a.runs(), b.runs(), [](bool x, bool y) { return x && y; });
        break;
    default:
        out = CombineRuns(a.runs(), b.runs(), [](bool x, bool y) { return x && !y; });
        break;
    }
    const int scale = scale_;
    *this = Region(scale);
    // Adding to the fresh region also rebuilds the box and count, which may have shrunk.
    add(out);
}

long Region::complexity() const
{
    if (runs_.empty())
        return RGN_NULL;
    // Runs that cannot cover their box even counting overlaps twice are no rectangle.
    if (counted_ < (x1_ - x0_) * (y1_ - y0_))
        return RGN_COMPLEX;
    // Overlaps can hide a hole: [0, 4) twice in row 0 and [0, 2) in row 1 count 10 against a box
    // of 8. Once merged, a rectangle has exactly one identical run in each consecutive row.
    sort();
    const RowSpan& first = runs_.front();
    for (size_t i = 0; i < runs_.size(); ++i) {
        const RowSpan& r = runs_[i];
        if (r.x0 != first.x0 || r.x1 != first.x1 || r.y != first.y + static_cast<int32_t>(i))
            return RGN_COMPLEX;
    }
    return RGN_RECT;
}

}  // namespace gpi
