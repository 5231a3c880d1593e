// Presentation spaces through the program's graphics calls: attributes, dotted lines and
// polylines, boxes, areas, clipping against the device and cached spaces, damage, mixes, the
// colour table and the handling of bad and stale handles.
#include <gtest/gtest.h>

#include "platform/base/errors.h"
#include "platform/gpi/gpi.h"
#include "tests/platform/gpi/test_device.h"

namespace {

using gpitest::Picture;
using gpitest::Rows;
using gpitest::TestDevice;

// Fixture for drawing tests on a small in-memory surface. SetUp opens a 10 x 8 device with one
// associated space. Tests draw through the helpers or direct calls, then compare pic() with a
// drawn map whose top string is the highest row, since y runs upward. Single pels are read with
// surf.at, and touched regions from the damage list. Tests may change the device's origin, clip or
// surface flag between calls.
class PsTest : public ::testing::Test {
protected:
    // Replaces the device, its context and the space, so a test may call it again for another
    // size. The graphics state is reset before new handles are made, and errors and injected
    // faults left by an earlier test are cleared so they cannot fail the creation below.
    void open(int w, int h)
    {
        gpi::ResetState();
        base::ClearLastError();
        base::ClearFaults();
        dev = std::make_shared<TestDevice>(w, h);
        hdc = gpi::CreateDeviceContext(dev);
        SIZEL page{w, h};
        hps = GpiCreatePS(0, hdc, &page, PU_PELS | GPIA_ASSOC);
        // A fatal assertion leaves only the function it stands in. From SetUp it still keeps the
        // test body from running; in a test that calls open itself, the body would carry on.
        ASSERT_NE(hps, NULLHANDLE);
    }
    void SetUp() override
    {
        open(10, 8);
    }
    void TearDown() override
    {
        gpi::ResetState();
    }

    // Sets where the next line, box or figure starts. It also restarts the line type's pattern,
    // and inside an area it begins a new figure.
    void move(LONG x, LONG y)
    {
        POINTL p{x, y};
        ASSERT_TRUE(GpiMove(hps, &p));
    }
    // Draws from the current position and leaves it at the end point, so calls can be chained
    // without a move between them.
    void line(LONG x, LONG y)
    {
        POINTL p{x, y};
        ASSERT_EQ(GpiLine(hps, &p), GPI_OK);
    }
    // GpiBox takes only the opposite corner; the first one is the current position, hence the
    // move. Both corners belong to the box, so 3,3 to 3,3 is a single pel.
    void box(LONG control, LONG x0, LONG y0, LONG x1, LONG y1)
    {
        move(x0, y0);
        POINTL p{x1, y1};
        ASSERT_EQ(GpiBox(hps, control, &p, 0, 0), GPI_OK);
    }
    std::string pic()
    {
        return Picture(dev->surf);
    }

    // Shared with the device context, so changes a test makes to origin, clip or surface after
    // open affect the drawing that follows.
    std::shared_ptr<TestDevice> dev;
    HDC hdc = NULLHANDLE;
    HPS hps = NULLHANDLE;
};

// The pattern is counted in pels along the path, and a joint counts once. The bottom row lights 0,
// 2, 4, then 6 and 8; a restart at x = 5 would have lit 5, 7 and 9 instead.
TEST_F(PsTest, DottedLineRunsOnAcrossConsecutiveLines)
{
    ASSERT_TRUE(GpiSetLineType(hps, LINETYPE_DOT));
    move(0, 0);
    line(5, 0);
    line(9, 0);
    // A polyline turning a corner keeps the pattern too; a move starts it afresh.
    move(0, 2);
    // Counting from (0, 2) as pel 0, the corner (4, 2) is pel 4, (4, 6) is pel 8 and (2, 6) is pel
    // 10, so these are lit, while the end point (1, 6) is pel 11 and stays blank.
    POINTL pts[] = {{4, 2}, {4, 6}, {1, 6}};
    ASSERT_EQ(GpiPolyLine(hps, 3, pts), GPI_OK);
    EXPECT_EQ(pic(), Rows({
                         "..........",
                         "..#.#.....",
                         "..........",
                         "....#.....",
                         "..........",
                         "#.#.#.....",
                         "..........",
                         "#.#.#.#.#.",
                     }));
    POINTL pos;
    ASSERT_TRUE(GpiQueryCurrentPosition(hps, &pos));
    EXPECT_EQ(pos.x, 1);
    EXPECT_EQ(pos.y, 6);
    EXPECT_EQ(GpiQueryLineType(hps), LINETYPE_DOT);  // attributes persist between drawings
}

// Xor exposes any pel written twice, because the second write undoes the first. A joint drawn by
// both of its lines would show as a gap at (6, 1) or (6, 5).
TEST_F(PsTest, XorPolylineDrawsEachJointOnce)
{
    ASSERT_TRUE(GpiSetMix(hps, FM_XOR));
    ASSERT_TRUE(GpiSetColor(hps, CLR_WHITE));  // white XOR white paper gives black
    move(1, 1);
    POINTL pts[] = {{6, 1}, {6, 5}, {1, 5}};
    ASSERT_EQ(GpiPolyLine(hps, 3, pts), GPI_OK);
    EXPECT_EQ(pic(), Rows({
                         "..........",
                         "..........",
                         ".######...",
                         "......#...",
                         "......#...",
                         "......#...",
                         ".######...",
                         "..........",
                     }));
    // The same figure again restores the paper exactly.
    move(1, 1);
    ASSERT_EQ(GpiPolyLine(hps, 3, pts), GPI_OK);
    EXPECT_EQ(pic(), gpitest::Rows({"..........", "..........", "..........", "..........", "..........", "..........",
                                    "..........", ".........."}));
}

// The corners may come in any order and both are inclusive: 8,5 to 5,2 covers columns 5 to 8 and
// rows 2 to 5, four pels each way. At two rows high an outline has no interior left, so it looks
// filled.
TEST_F(PsTest, BoxesIncludeBothCornersInEitherOrder)
{
    box(DRO_OUTLINEFILL, 1, 1, 3, 3);
    box(DRO_OUTLINEFILL, 8, 5, 5, 2);  // swapped corners
    box(DRO_OUTLINEFILL, 0, 6, 0, 6);  // equal corners: one pel
    box(DRO_OUTLINE, 4, 7, 9, 6);      // an outline two rows high
    EXPECT_EQ(pic(), Rows({
                         "....######",
                         "#...######",
                         ".....####.",
                         ".....####.",
                         ".###.####.",
                         ".###.####.",
                         ".###......",
                         "..........",
                     }));
    POINTL pos;
    ASSERT_TRUE(GpiQueryCurrentPosition(hps, &pos));
    EXPECT_EQ(pos.x, 4);  // a box leaves the current position at its first corner
    EXPECT_EQ(pos.y, 7);
}

// The dotted box is 5 by 7 pels, so its sides are 4 and 6 steps long. All are even, so each corner
// falls on a lit pel and the pattern meets itself after 20 steps.
TEST_F(PsTest, OutlineBoxIsHollowAndDottedOutlinesRunAround)
{
    box(DRO_OUTLINE, 0, 0, 4, 4);
    ASSERT_TRUE(GpiSetLineType(hps, LINETYPE_DOT));
    box(DRO_OUTLINE, 9, 0, 5, 6);
    EXPECT_EQ(pic(), Rows({
                         "..........",
                         ".....#.#.#",
                         "..........",
                         "######...#",
                         "#...#.....",
                         "#...##...#",
                         "#...#.....",
                         "######.#.#",
                     }));
    // A box without a corner point is refused with GPI_ERROR.
    EXPECT_EQ(GpiBox(hps, 0, nullptr, 0, 0), GPI_ERROR);
}

// The boundary adds the pels on the edges themselves, which is why (5, 0) and (0, 5) are set.
// Filling alone leaves out the right and top edges, as the areas without a boundary show.
TEST_F(PsTest, AreaFillsEvenOddWithItsBoundaryAndClosesOpenFigures)
{
    // An unclosed triangle: the area closes it with a straight edge back to its start.
    move(0, 0);
    ASSERT_TRUE(GpiBeginArea(hps, BA_BOUNDARY | BA_ALTERNATE));
    POINTL tri[] = {{5, 0}, {0, 5}};
    ASSERT_EQ(GpiPolyLine(hps, 2, tri), GPI_OK);
    ASSERT_EQ(GpiEndArea(hps), GPI_OK);
    EXPECT_EQ(pic(), Rows({
                         "..........",
                         "..........",
                         "#.........",
                         "##........",
                         "###.......",
                         "####......",
                         "#####.....",
                         "######....",
                     }));
    // The first GpiEndArea closed the area, so a second one has nothing to end and sets its own
    // error.
    EXPECT_EQ(GpiEndArea(hps), GPI_ERROR);
    EXPECT_EQ(ERRORIDERROR(base::LastError()), PMERR_INV_NOT_IN_AREA);
}

// Without a boundary, a square from 0 to 4 fills pels 0 to 3 and the next starts at 4, so the
// lobes meet at the corner without sharing a pel. The path passes (4, 4) twice and still counts as
// one figure.
TEST_F(PsTest, SelfTouchingAreaFillsBothLobesWithoutBoundary)
{
    // One figure whose two squares touch at (4, 4); filled by the pel-centre rule alone.
    move(0, 0);
    ASSERT_TRUE(GpiBeginArea(hps, BA_NOBOUNDARY | BA_ALTERNATE));
    POINTL pts[] = {{4, 0}, {4, 4}, {8, 4}, {8, 8}, {4, 8}, {4, 4}, {0, 4}, {0, 0}};
    ASSERT_EQ(GpiPolyLine(hps, 8, pts), GPI_OK);
    ASSERT_EQ(GpiEndArea(hps), GPI_OK);
    EXPECT_EQ(pic(), Rows({
                         "....####..",
                         "....####..",
                         "....####..",
                         "....####..",
                         "####......",
                         "####......",
                         "####......",
                         "####......",
                     }));
}

// Both squares run in the same direction, so the hole is crossed twice: even-odd leaves it open,
// whereas the nonzero rule would count 2 and fill it. The outer square covers pels 0 to 7 and the
// hole 2 to 5.
TEST_F(PsTest, AreaFiguresSplitAtMovesAndFillEvenOddTogether)
{
    // A square with a square hole, as two figures of one area.
    open(9, 9);
    move(0, 0);
    ASSERT_TRUE(GpiBeginArea(hps, BA_NOBOUNDARY));
    POINTL outer[] = {{8, 0}, {8, 8}, {0, 8}};
    ASSERT_EQ(GpiPolyLine(hps, 3, outer), GPI_OK);
    move(2, 2);
    POINTL inner[] = {{6, 2}, {6, 6}, {2, 6}};
    ASSERT_EQ(GpiPolyLine(hps, 3, inner), GPI_OK);
    // The refused call must not disturb the area in progress: the GpiEndArea below still succeeds
    // and fills both figures.
    EXPECT_FALSE(GpiBeginArea(hps, 0));  // no nesting
    EXPECT_EQ(ERRORIDERROR(base::LastError()), PMERR_INV_IN_AREA);
    ASSERT_EQ(GpiEndArea(hps), GPI_OK);
    EXPECT_EQ(pic(), Rows({
                         ".........",
                         "########.",
                         "########.",
                         "##....##.",
                         "##....##.",
                         "##....##.",
                         "##....##.",
                         "########.",
                         "########.",
                     }));
}

// The star's path winds twice round its centre. Two is even, so the alternate rule leaves (20, 20)
// white; it is not zero, so the winding rule fills it. The point (20, 36), near the top tip, is
// enclosed once and is black under both.
TEST_F(PsTest, WindingAreaFillsTheStarCentre)
{
    for (ULONG rule : {BA_ALTERNATE, BA_WINDING}) {
        // Each rule needs fresh white paper, or the second star would be drawn over the first.
        open(41, 41);
        move(20, 40);
        ASSERT_TRUE(GpiBeginArea(hps, rule));
        POINTL star[] = {{32, 2}, {1, 26}, {39, 26}, {8, 2}};
        ASSERT_EQ(GpiPolyLine(hps, 4, star), GPI_OK);
        ASSERT_EQ(GpiEndArea(hps), GPI_OK);
        EXPECT_EQ(dev->surf.at(20, 20) == 0, rule == BA_WINDING) << pic();
        EXPECT_EQ(dev->surf.at(20, 36), 0u);
    }
}

// Clipping must not change which pels a line passes through. The clip is in window coordinates, so
// window pel (0, 0) lands on surface pel (3, 2) and the diagonal ends at (6, 5).
TEST_F(PsTest, FarOffLineDrawsOnlyItsVisiblePelsInsideTheDeviceClip)
{
    // The window sits at (3, 2) in a larger surface and may draw only its own 6 x 4 pels.
    open(12, 8);
    dev->org = {3, 2};
    dev->clipRect = {0, 0, 6, 4};
    move(-100000, -100000);
    line(100000, 100000);
    // The line spans 2147483648 pels, one more than a signed 32-bit integer can hold, so the
    // length must be worked out in a wider type.
    move(-1073741824, 2);
    line(1073741824, 2);
    EXPECT_EQ(pic(), Rows({
                         "............",
                         "............",
                         "......#.....",
                         "...######...",
                         "....#.......",
                         "...#........",
                         "............",
                         "............",
                     }));
    // Each line adds one damage rectangle, in window coordinates and cut to the clip. Right and
    // top are exclusive, so the one-row line at y = 2 gives 0, 2, 6, 3.
    ASSERT_EQ(dev->damage.size(), 2u);
    const RECTL& d = dev->damage[1];
    EXPECT_EQ(d.xLeft, 0);
    EXPECT_EQ(d.yBottom, 2);
    EXPECT_EQ(d.xRight, 6);
    EXPECT_EQ(d.yTop, 3);
}

// The rectangle 2,1 to 5,3 excludes its right and top edges, leaving columns 2 to 4 and rows 1 and
// 2. The fill and the box both reach far beyond it, and the damage is cut down in the same way.
TEST_F(PsTest, CachedSpaceClipsToItsRectangleAndStartsWithDefaults)
{
    ASSERT_TRUE(GpiSetColor(hps, CLR_RED));
    const HPS cached = gpi::CreateCachedPS(hdc, RECTL{2, 1, 5, 3});
    ASSERT_NE(cached, NULLHANDLE);
    EXPECT_EQ(GpiQueryColor(cached), CLR_DEFAULT);
    ASSERT_TRUE(gpi::FillRect(cached, RECTL{0, 0, 10, 8}, CLR_BLACK));
    POINTL p{9, 7};
    POINTL o{0, 0};
    ASSERT_TRUE(GpiMove(cached, &o));
    ASSERT_EQ(GpiBox(cached, DRO_FILL, &p, 0, 0), GPI_OK);
    EXPECT_EQ(pic(), Rows({"..........", "..........", "..........", "..........", "..........", "..###.....",
                           "..###.....", ".........."}));
    ASSERT_EQ(dev->damage.size(), 2u);
    EXPECT_EQ(dev->damage[0].xLeft, 2);
    EXPECT_EQ(dev->damage[0].yTop, 3);
    gpi::ReleaseCachedPS(cached);
    // Releasing the space ends its handle, so later calls on it fail.
    EXPECT_FALSE(GpiSetColor(cached, CLR_BLUE));
    EXPECT_EQ(GpiQueryColor(hps), CLR_RED);  // the normal space keeps its own attributes
}

TEST_F(PsTest, PaintGivesAPainterInWindowCoordinatesWithTheSpacesClip)
{
    open(12, 8);
    dev->org = {2, 1};
    dev->clipRect = {0, 0, 8, 6};
    const HPS cached = gpi::CreateCachedPS(hdc, RECTL{1, 1, 20, 4});
    ASSERT_TRUE(gpi::Paint(cached, [](gpi::Painter& p) { p.fillRect(RECTL{-50, -50, 50, 50}, 0x000000); }));
    EXPECT_EQ(pic(), Rows({"............", "............", "............", "...#######..", "...#######..",
                           "...#######..", "............", "............"}));
    ASSERT_EQ(dev->damage.size(), 1u);
    EXPECT_EQ(dev->damage[0].xLeft, 1);
    EXPECT_EQ(dev->damage[0].yBottom, 1);
    EXPECT_EQ(dev->damage[0].xRight, 8);
    EXPECT_EQ(dev->damage[0].yTop, 4);
    gpi::ReleaseCachedPS(cached);
    EXPECT_FALSE(gpi::Paint(cached, [](gpi::Painter&) {}));
}

TEST_F(PsTest, StaleAndBadHandlesFailWithTheErrorSet)
{
    ASSERT_TRUE(GpiDestroyPS(hps));
    SIZEL page{10, 8};
    const HPS again = GpiCreatePS(0, hdc, &page, PU_PELS | GPIA_ASSOC);  // may reuse the slot
    ASSERT_NE(again, NULLHANDLE);
    // Even if the slot is reused, the handle value must differ; otherwise the calls below would
    // reach the new space through the old handle.
    ASSERT_NE(again, hps);
    POINTL p{1, 1};
    struct Call {
        const char* name;
        bool ok;
    } calls[] = {
        {"GpiSetColor", GpiSetColor(hps, CLR_RED) != 0},
        {"GpiMove", GpiMove(hps, &p) != 0},
        {"GpiLine", GpiLine(hps, &p) != GPI_ERROR},
        {"GpiBox", GpiBox(hps, DRO_FILL, &p, 0, 0) != GPI_ERROR},
        {"GpiCharString", GpiCharString(hps, 1, const_cast<char*>("A")) != GPI_ERROR},
        {"GpiBeginArea", GpiBeginArea(hps, 0) != 0},
        {"GpiDestroyPS", GpiDestroyPS(hps) != 0},
        {"FillRect", gpi::FillRect(hps, RECTL{0, 0, 2, 2}, CLR_RED)},
        {"bad handle", GpiSetMix(0x12345678, FM_XOR) != 0},
    };
    for (const Call& c : calls) {
        EXPECT_FALSE(c.ok) << c.name;
    }
    EXPECT_EQ(ERRORIDERROR(base::LastError()), PMERR_INVALID_HPS);
    // Blank paper shows that neither the stale handle nor the bad one drew through the new space.
    EXPECT_EQ(pic(), Rows({"..........", "..........", "..........", "..........", "..........", "..........",
                           "..........", ".........."}));
    // Bad attribute values fail with their own errors and leave the attribute alone.
    EXPECT_FALSE(GpiSetColor(again, 16));
    // Only the last error is kept, so each one is checked before the next failing call.
    EXPECT_EQ(ERRORIDERROR(base::LastError()), PMERR_INV_COLOR_ATTR);
    EXPECT_FALSE(GpiSetMix(again, 99));
    EXPECT_EQ(ERRORIDERROR(base::LastError()), PMERR_INV_MIX_ATTR);
    EXPECT_FALSE(GpiSetLineType(again, 9));
    EXPECT_EQ(ERRORIDERROR(base::LastError()), PMERR_INV_LINE_TYPE_ATTR);
    EXPECT_EQ(GpiQueryColor(again), CLR_DEFAULT);
}

TEST_F(PsTest, CreatePSHonoursInjectedFailureAndNeedsAValidDeviceContext)
{
    SIZEL page{10, 8};
    // The fault fires a single time, so the first creation fails and the same call then succeeds.
    base::InjectFault("GpiCreatePS", base::FaultMode::Once);
    EXPECT_EQ(GpiCreatePS(0, hdc, &page, PU_PELS | GPIA_ASSOC), NULLHANDLE);
    EXPECT_EQ(ERRORIDERROR(base::LastError()), PMERR_INJECTED_FAILURE);
    EXPECT_NE(GpiCreatePS(0, hdc, &page, PU_PELS | GPIA_ASSOC), NULLHANDLE);
    EXPECT_EQ(GpiCreatePS(0, 0x30001234, &page, PU_PELS | GPIA_ASSOC), NULLHANDLE);
    EXPECT_EQ(ERRORIDERROR(base::LastError()), PMERR_INVALID_HDC);
    EXPECT_FALSE(GpiAssociate(hps, 0x30001234));
    EXPECT_TRUE(GpiAssociate(hps, hdc));
    // A space made without association draws only once it is associated.
    const HPS loose = GpiCreatePS(0, hdc, &page, PU_PELS);
    ASSERT_NE(loose, NULLHANDLE);
    // A fill reports success even when the space has no device to draw on, so the result alone
    // does not show that pels were written; the surface has to be checked.
    EXPECT_TRUE(gpi::FillRect(loose, RECTL{0, 0, 1, 1}, CLR_BLACK));
    EXPECT_EQ(dev->surf.at(0, 0), 0xFFFFFFu);
    ASSERT_TRUE(GpiAssociate(loose, hdc));
    EXPECT_TRUE(gpi::FillRect(loose, RECTL{0, 0, 1, 1}, CLR_RED));
    EXPECT_EQ(dev->surf.at(0, 0), 0xFF0000u);
    // Once its device context is gone, a space still answers but draws nothing.
    gpi::DestroyDeviceContext(hdc);
    // Black would show over the red pel left at (0, 0) and the white one at (5, 5), so both are
    // checked. Unlike FillRect, Paint reports false when there is nothing to paint on.
    EXPECT_TRUE(gpi::FillRect(hps, RECTL{0, 0, 10, 8}, CLR_BLACK));
    EXPECT_EQ(dev->surf.at(0, 0), 0xFF0000u);
    EXPECT_EQ(dev->surf.at(5, 5), 0xFFFFFFu);
    EXPECT_FALSE(gpi::Paint(hps, [](gpi::Painter&) {}));
}

// Each index is checked three ways, since they could disagree: the direct lookup, a fill that
// takes the index as an argument, and a box that uses the space's current colour.
TEST_F(PsTest, ColourTableIsExact)
{
    const struct {
        LONG index;
        uint32_t rgb;
    } table[] = {
        {CLR_WHITE, 0xFFFFFF},   {CLR_BLACK, 0x000000},    {CLR_BACKGROUND, 0xFFFFFF}, {CLR_BLUE, 0x0000FF},
        {CLR_RED, 0xFF0000},     {CLR_PINK, 0xFF00FF},     {CLR_GREEN, 0x00FF00},      {CLR_CYAN, 0x00FFFF},
        {CLR_YELLOW, 0xFFFF00},  {CLR_NEUTRAL, 0x000000},  {CLR_DARKGRAY, 0x808080},   {CLR_DARKBLUE, 0x000080},
        {CLR_DARKRED, 0x800000}, {CLR_DARKPINK, 0x800080}, {CLR_DARKGREEN, 0x008000},  {CLR_DARKCYAN, 0x008080},
        {CLR_BROWN, 0x808000},   {CLR_PALEGRAY, 0xCCCCCC},
    };
    for (const auto& c : table) {
        // Adds the index to any failure message from this pass of the loop.
        SCOPED_TRACE(c.index);
        EXPECT_EQ(gpi::ColorToRgb(c.index), c.rgb);
        ASSERT_TRUE(gpi::FillRect(hps, RECTL{0, 0, 2, 2}, c.index));
        EXPECT_EQ(dev->surf.at(1, 1), c.rgb);
        ASSERT_TRUE(GpiSetColor(hps, c.index));
        box(DRO_OUTLINEFILL, 3, 3, 3, 3);
        EXPECT_EQ(dev->surf.at(3, 3), c.rgb);
    }
    // The default foreground is black.
    ASSERT_TRUE(GpiSetColor(hps, CLR_DEFAULT));
    box(DRO_FILL, 5, 5, 5, 5);
    EXPECT_EQ(dev->surf.at(5, 5), 0x000000u);
}

// Yellow over dark blue gives 0x000080 ^ 0xFFFF00 = 0xFFFF80, and the same box again brings back
// 0x000080. That second box also restores the uniform surface the final loop relies on.
TEST_F(PsTest, XorMixInvertsAndLeaveAloneDrawsNothing)
{
    ASSERT_TRUE(gpi::FillRect(hps, RECTL{0, 0, 10, 8}, CLR_DARKBLUE));
    ASSERT_TRUE(GpiSetMix(hps, FM_XOR));
    ASSERT_TRUE(GpiSetColor(hps, CLR_YELLOW));
    box(DRO_FILL, 0, 0, 1, 1);
    EXPECT_EQ(dev->surf.at(0, 0), 0x000080u ^ 0xFFFF00u);
    box(DRO_FILL, 0, 0, 1, 1);
    EXPECT_EQ(dev->surf.at(1, 1), 0x000080u);
    ASSERT_TRUE(GpiSetMix(hps, FM_LEAVEALONE));
    box(DRO_FILL, 0, 0, 9, 7);
    move(0, 0);
    line(9, 7);
    for (uint32_t p : dev->surf.pels)
        EXPECT_EQ(p, 0x000080u);
    EXPECT_EQ(GpiQueryMix(hps), FM_LEAVEALONE);
}

// Drawing without a surface still counts as success, because line() insists on GPI_OK. The
// position advances as usual, but no damage is recorded since nothing changed.
TEST_F(PsTest, NoSurfaceDrawsNothingButStillMovesThePosition)
{
    dev->hasSurface = false;
    move(1, 1);
    line(5, 6);
    POINTL pos;
    ASSERT_TRUE(GpiQueryCurrentPosition(hps, &pos));
    EXPECT_EQ(pos.x, 5);
    EXPECT_EQ(pos.y, 6);
    EXPECT_TRUE(dev->damage.empty());
}

}  // namespace
