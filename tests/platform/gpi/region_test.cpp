// Paths and regions: a path's region paints exactly the pels its area fills, at every scale and
// origin; the combining modes give their sets and complexities, unions in any order among them;
// and the calls refuse what they must.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/base/errors.h"
#include "platform/gpi/gpi.h"
#include "tests/platform/gpi/test_device.h"

namespace {

using gpitest::TestDevice;

// Each test draws or combines regions through the Gpi calls on an in-memory device, then compares
// the surface pel by pel with an expectation reached another way: an area filled from the same
// figures, or plain rectangle arithmetic. Space bundles one device with its presentation space and
// turns point and rectangle lists into paths and regions, while RegionTest resets the library's
// state around each test. Surfaces start white and painting is black, so a pel that isn't kWhite
// has been painted. Rectangles are half open: the left and bottom edges belong to them, the right
// and top edges don't.
constexpr uint32_t kWhite = 0xFFFFFF;

// A w by h window on a test device of its own, at a given scale and origin. It has no destructor
// to release its handles, so it relies on the fixture's reset.
struct Space {
    std::shared_ptr<TestDevice> dev;
    HPS hps = NULLHANDLE;

    Space(int w, int h, int scale = 1, POINTL origin = {0, 0})
    {
        // The device is widened by the origin so that the shifted window still fits: a 30 by 22
        // window at origin (3, 2) needs 33 by 24. The clip rectangle is counted from the origin,
        // so it stays at 0, 0, w, h.
        dev = std::make_shared<TestDevice>(w + origin.x, h + origin.y, kWhite, scale);
        dev->org = origin;
        dev->clipRect = {0, 0, w, h};
        SIZEL page{w, h};
        hps = GpiCreatePS(0, gpi::CreateDeviceContext(dev), &page, PU_PELS | GPIA_ASSOC);
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and so
        // can't be used in a constructor. A test goes on after a failure here.
        EXPECT_NE(hps, NULLHANDLE);
        GpiSetMix(hps, FM_OVERPAINT);
        GpiSetColor(hps, CLR_BLACK);
    }
    // The figures' moves and lines, the first point of each its move.
    void figures(const std::vector<std::vector<POINTL>>& figs)
    {
        // Each figure needs at least one point. The polyline starts at the current position, so
        // the first point is left out of its list. The closing side isn't drawn either: four
        // points give one move and three lines, and the area or path closes the figure.
        for (const auto& f : figs) {
            POINTL first = f[0];
            GpiMove(hps, &first);
            std::vector<POINTL> rest(f.begin() + 1, f.end());
            GpiPolyLine(hps, (LONG)rest.size(), rest.data());
        }
    }
    // Records the figures as path 1 and converts it to a region. The move before GpiBeginPath
    // gives the same starting position as the area route in the comparison test. A failed step
    // doesn't stop the function, so callers check the returned handle against HRGN_ERROR. The list
    // must not be empty.
    HRGN pathRegion(const std::vector<std::vector<POINTL>>& figs, LONG options)
    {
        POINTL first = figs[0][0];
        GpiMove(hps, &first);
        EXPECT_TRUE(GpiBeginPath(hps, 1));
        figures(figs);
        EXPECT_TRUE(GpiEndPath(hps));
        return GpiPathToRegion(hps, 1, options);
    }
    // Takes the list by value because the call wants a pointer to non-const rectangles. An empty
    // list gives an empty region, which the tests use as a destination for GpiCombineRegion.
    HRGN rects(std::vector<RECTL> r)
    {
        return GpiCreateRegion(hps, (LONG)r.size(), r.data());
    }
};

// Clearing the last error as well as the state keeps a code left by an earlier test from being
// read as this one's.
class RegionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gpi::ResetState();
        base::ClearLastError();
    }
    void TearDown() override
    {
        gpi::ResetState();
    }
};

// Draws the same figures twice on two equal spaces, once as an area and once as a path turned into
// a region and painted, and requires identical surfaces. The area fill is the reference, so no
// expected picture is written down.
TEST_F(RegionTest, APathsRegionPaintsExactlyThePelsItsAreaFills)
{
    struct Case {
        const char* what;
        std::vector<std::vector<POINTL>> figures;
    } cases[] = {
        {"a slanted quadrilateral", {{{1, 1}, {27, 4}, {22, 19}, {3, 15}}}},
        {"land with a lake and an island in it",
         {{{0, 0}, {29, 1}, {28, 20}, {1, 19}}, {{6, 4}, {22, 5}, {20, 16}, {7, 15}}, {{11, 8}, {16, 8}, {14, 12}}}},
        {"a star crossing itself", {{{2, 2}, {15, 19}, {27, 2}, {0, 13}, {29, 12}}}},
        {"two overlapping figures", {{{-5, 3}, {20, 0}, {18, 17}}, {{8, 6}, {34, 9}, {25, 21}}}},
        {"a sliver and a figure mostly off the window", {{{3, 5}, {26, 6}, {3, 6}}, {{-40, -9}, {6, 12}, {-30, 40}}}},
    };
    const POINTL origins[] = {{0, 0}, {3, 2}};
    for (int scale : {1, 2, 3}) {
        for (const POINTL& origin : origins) {
            for (const Case& c : cases) {
                // The two rules must really differ for some figures. The land, lake and island all
                // run the same way round, so the pel at (10, 10), in the lake but off the island,
                // is enclosed twice: the alternate rule leaves it open, the winding rule fills it.
                for (LONG options : {FPATH_ALTERNATE, FPATH_WINDING}) {
                    SCOPED_TRACE(::testing::Message() << c.what << ", scale " << scale << ", origin " << origin.x << " "
                                                      << origin.y << ", options " << options);
                    Space filled(30, 22, scale, origin), painted(30, 22, scale, origin);
                    POINTL first = c.figures[0][0];
                    GpiMove(filled.hps, &first);
                    GpiBeginArea(filled.hps, options == FPATH_WINDING ? BA_WINDING : BA_ALTERNATE);
                    filled.figures(c.figures);
                    GpiEndArea(filled.hps);
                    const HRGN region = painted.pathRegion(c.figures, options);
                    ASSERT_NE(region, HRGN_ERROR);
                    // Cleared just before painting so that the single report expected below can
                    // only come from GpiPaintRegion.
                    painted.dev->damage.clear();
                    ASSERT_EQ(GpiPaintRegion(painted.hps, region), GPI_OK);
                    long pels = 0;
                    for (int y = 0; y < filled.dev->surf.height; y++)
                        for (int x = 0; x < filled.dev->surf.width; x++) {
                            ASSERT_EQ(painted.dev->surf.at(x, y), filled.dev->surf.at(x, y))
                                << "device pel " << x << " " << y;
                            pels += filled.dev->surf.at(x, y) != kWhite;
                        }
                    // Two blank surfaces would also match, so the figure must have left some pels.
                    EXPECT_GT(pels, 0);
                    // The damage covers every painted pel.
                    ASSERT_EQ(painted.dev->damage.size(), 1u);
                    const RECTL d = painted.dev->damage[0];
                    for (int y = 0; y < painted.dev->surf.height; y++)
                        for (int x = 0; x < painted.dev->surf.width; x++) {
                            // Damage is in window coordinates, the loop in device pels. At scale 3
                            // and origin x 3, device column 11 is 11 / 3 - 3 = 0, the window's
                            // first column; columns 0 to 8 come out negative and lie outside the
                            // window.
                            const int px = x / scale - origin.x, py = y / scale - origin.y;
                            if (painted.dev->surf.at(x, y) != kWhite) {
                                ASSERT_TRUE(px >= d.xLeft && px < d.xRight && py >= d.yBottom && py < d.yTop)
                                    << px << " " << py;
                            }
                        }
                    EXPECT_TRUE(GpiDestroyRegion(painted.hps, region));
                }
            }
        }
    }
}

// Each mode's set, pel by pel, on two rectangle regions that overlap, and the complexity the
// call returns.
TEST_F(RegionTest, CombiningModesGiveTheirSetsAndComplexities)
{
    // The overlap is {4, 3, 7, 5}, a single rectangle, hence RGN_RECT for the intersection. The
    // union, the exclusive or and the difference all have a corner cut out or added, so no one
    // rectangle can describe them.
    const RECTL a{1, 1, 7, 5}, b{4, 3, 10, 8};
    auto in = [](const RECTL& r, int x, int y) { return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop; };
    struct Case {
        LONG mode;
        // The mode's rule for one pel, given whether it is in the first and in the second source.
        // CRGN_COPY ignores the second.
        bool (*keep)(bool, bool);
        LONG complexity;
    } cases[] = {
        {CRGN_OR, [](bool p, bool q) { return p || q; }, RGN_COMPLEX},
        {CRGN_XOR, [](bool p, bool q) { return p != q; }, RGN_COMPLEX},
        {CRGN_AND, [](bool p, bool q) { return p && q; }, RGN_RECT},
        {CRGN_DIFF, [](bool p, bool q) { return p && !q; }, RGN_COMPLEX},
        {CRGN_COPY, [](bool p, bool) { return p; }, RGN_RECT},
    };
    for (int scale : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", scale " << scale);
            Space s(12, 10, scale);
            // Made anew for each space, since a region keeps the scale it was created at and can't
            // be combined across scales.
            const HRGN ra = s.rects({a}), rb = s.rects({b}), dest = s.rects({});
            EXPECT_EQ(GpiCombineRegion(s.hps, dest, ra, rb, c.mode), c.complexity);
            ASSERT_EQ(GpiPaintRegion(s.hps, dest), GPI_OK);
            for (int y = 0; y < s.dev->surf.height; y++)
                for (int x = 0; x < s.dev->surf.width; x++) {
                    const bool expected = c.keep(in(a, x / scale, y / scale), in(b, x / scale, y / scale));
                    ASSERT_EQ(s.dev->surf.at(x, y), expected ? 0x000000u : kWhite) << x << " " << y;
                }
        }
    }
    Space s(12, 10);
    const HRGN left = s.rects({{0, 0, 3, 4}}), right = s.rects({{3, 0, 6, 4}}), apart = s.rects({{8, 0, 9, 1}});
    const HRGN dest = s.rects({});
    // The halves share the edge x = 3 without overlapping: columns 0 to 2 and 3 to 5 must merge
    // into one rectangle, not stay as two that touch.
    EXPECT_EQ(GpiCombineRegion(s.hps, dest, left, right, CRGN_OR), RGN_RECT) << "two halves make one rectangle";
    EXPECT_EQ(GpiCombineRegion(s.hps, dest, left, apart, CRGN_AND), RGN_NULL);
    EXPECT_EQ(GpiCombineRegion(s.hps, dest, dest, dest, CRGN_XOR), RGN_NULL);
    // Here the destination is also both sources, so the result must not disturb the operands while
    // they are still being read.
    EXPECT_EQ(GpiCombineRegion(s.hps, left, left, left, CRGN_OR), RGN_RECT) << "a region joined to itself";
}

// Rectangles joined one by one in a random order, touching and overlapping, then cut by a
// difference: the same pels as the rectangles drawn, whatever the order.
TEST_F(RegionTest, UnionsInAnyOrderGiveTheSamePels)
{
    // The fixed seed repeats the same boxes on each run with the same standard library, so the
    // round number in a failure message is enough to find the case again.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> at(-3, 24);
    for (int round = 0; round < 40; round++) {
        Space s(24, 20);
        std::vector<RECTL> boxes;
        for (int k = 0; k < 12; k++) {
            const int x = at(random), y = at(random);
            // No box is ever empty. The remainder keeps the sign of a negative draw, so % 7 gives
            // -3 to 6 and the width runs from 1 to 10; likewise the height runs from 1 to 8. Boxes
            // may lie partly or wholly outside the window, where painting is clipped.
            boxes.push_back({x, y, x + 1 + at(random) % 7 + 3, y + 1 + at(random) % 5 + 3});
        }
        const RECTL hole{5, 5, 12, 9};
        const HRGN land = s.rects({});
        for (const RECTL& r : boxes) {
            const HRGN one = s.rects({r});
            // Joined as the first or the second, so that the region being built is either.
            if (round % 2)
                ASSERT_NE(GpiCombineRegion(s.hps, land, land, one, CRGN_OR), RGN_ERROR);
            else
                ASSERT_NE(GpiCombineRegion(s.hps, land, one, land, CRGN_OR), RGN_ERROR);
            GpiDestroyRegion(s.hps, one);
        }
        const HRGN cut = s.rects({hole});
        ASSERT_NE(GpiCombineRegion(s.hps, land, land, cut, CRGN_DIFF), RGN_ERROR);
        ASSERT_EQ(GpiPaintRegion(s.hps, land), GPI_OK);
        for (int y = 0; y < 20; y++)
            for (int x = 0; x < 24; x++) {
                bool expected = false;
                for (const RECTL& r : boxes)
                    expected |= x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
                // Taken away after all boxes are joined, in the same order as the region calls; a
                // box joined after the cut could fill the hole again.
                expected &= !(x >= hole.xLeft && x < hole.xRight && y >= hole.yBottom && y < hole.yTop);
                ASSERT_EQ(s.dev->surf.at(x, y), expected ? 0x000000u : kWhite) << round << ": " << x << " " << y;
            }
    }
}

// One long sequence in which later steps depend on earlier ones: the refused calls must leave the
// open path, the finished path and the region usable for the calls that follow.
TEST_F(RegionTest, CallsOutOfOrderOrWithBadHandlesAreRefused)
{
    Space s(8, 6);
    const std::vector<std::vector<POINTL>> square = {{{1, 1}, {5, 1}, {5, 4}, {1, 4}}};
    // Reads only the error number, without the severity packed beside it. It has to be called
    // before another call can replace the last error.
    auto error = [] { return ERRORIDERROR(base::LastError()); };

    EXPECT_FALSE(GpiEndPath(s.hps));
    EXPECT_EQ(error(), PMERR_INV_NOT_IN_PATH);
    EXPECT_EQ(GpiPathToRegion(s.hps, 1, FPATH_ALTERNATE), HRGN_ERROR);
    EXPECT_EQ(error(), PMERR_PATH_UNKNOWN);
    ASSERT_TRUE(GpiBeginPath(s.hps, 1));
    // The refusal must not end the path: GpiEndPath succeeds further down.
    EXPECT_FALSE(GpiBeginArea(s.hps, BA_ALTERNATE));
    EXPECT_EQ(error(), PMERR_INV_IN_PATH);
    EXPECT_EQ(GpiPathToRegion(s.hps, 1, FPATH_ALTERNATE), HRGN_ERROR);
    EXPECT_EQ(error(), PMERR_INV_IN_PATH);
    // Lines inside a path draw nothing.
    s.figures(square);
    EXPECT_TRUE(GpiEndPath(s.hps));
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 8; x++)
            ASSERT_EQ(s.dev->surf.at(x, y), kWhite);
    // An unknown option is refused without using up the path, as the next conversion still
    // succeeds.
    EXPECT_EQ(GpiPathToRegion(s.hps, 1, 0x10), HRGN_ERROR);
    EXPECT_EQ(error(), PMERR_INVALID_FLAG);
    const HRGN region = GpiPathToRegion(s.hps, 1, FPATH_ALTERNATE);
    ASSERT_NE(region, HRGN_ERROR);
    EXPECT_EQ(GpiPathToRegion(s.hps, 1, FPATH_ALTERNATE), HRGN_ERROR) << "the path went into the region";
    EXPECT_EQ(error(), PMERR_PATH_UNKNOWN);
    EXPECT_EQ(GpiCombineRegion(s.hps, region, region, region, 5), RGN_ERROR);
    EXPECT_EQ(error(), PMERR_INVALID_FLAG);

    // A region made at one scale is not painted at another.
    Space doubled(8, 6, 2);
    // The handle itself is accepted in another presentation space; the error names the scale, not
    // the handle.
    EXPECT_EQ(GpiPaintRegion(doubled.hps, region), GPI_ERROR);
    EXPECT_EQ(error(), PMERR_INV_REGION_SCALE);
    const HRGN other = doubled.rects({{0, 0, 2, 2}});
    EXPECT_EQ(GpiCombineRegion(s.hps, region, region, other, CRGN_OR), RGN_ERROR);
    EXPECT_EQ(error(), PMERR_INV_REGION_SCALE);
    for (int y = 0; y < doubled.dev->surf.height; y++)
        for (int x = 0; x < doubled.dev->surf.width; x++)
            ASSERT_EQ(doubled.dev->surf.at(x, y), kWhite);

    // A destroyed region's handle is stale everywhere.
    EXPECT_TRUE(GpiDestroyRegion(s.hps, region));
    EXPECT_FALSE(GpiDestroyRegion(s.hps, region));
    EXPECT_EQ(error(), PMERR_INV_HRGN);
    EXPECT_EQ(GpiPaintRegion(s.hps, region), GPI_ERROR);
    EXPECT_EQ(GpiCombineRegion(s.hps, other, other, region, CRGN_AND), RGN_ERROR);
    EXPECT_EQ(GpiCreateRegion(s.hps, -1, nullptr), HRGN_ERROR);
    EXPECT_EQ(error(), PMERR_INV_LENGTH_OR_COUNT);
    // A count of zero with no rectangles is valid in itself, so the bad presentation space handle
    // is the only reason to refuse.
    EXPECT_EQ(GpiCreateRegion(12345, 0, nullptr), HRGN_ERROR);
    EXPECT_EQ(error(), PMERR_INVALID_HPS);
}

}  // namespace
