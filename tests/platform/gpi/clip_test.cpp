// GpiSetClipRectangle: every kind of drawing, cut to the rectangle, gives inside it exactly the
// pels the same drawing gives without it and leaves every pel outside as it was, at device
// scales 1 and 2; NULL lifts the limit, and a bad handle is refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/gpi/gpi.h"
#include "tests/platform/gpi/test_device.h"

namespace {

using gpitest::TestDevice;

// The page in platform pels. With the default origin {3, 2} the window's clip is 37 by 28, so it
// ends at the surface's edge.
constexpr int kWidth = 40, kHeight = 30;

// Draws on a fresh white surface, with the clip rectangle when one is given, and returns it.
gpi::Surface Draw(const std::function<void(HPS)>& draw, int scale, const RECTL* clip, POINTL origin = {3, 2})
{
    // Start from fresh state, so that nothing set by the preceding drawing carries over into this
    // one.
    gpi::ResetState();
    auto dev = std::make_shared<TestDevice>(kWidth, kHeight, 0xFFFFFF, scale);
    dev->org = origin;
    dev->clipRect = {0, 0, kWidth - origin.x, kHeight - origin.y};
    HDC hdc = gpi::CreateDeviceContext(dev);
    SIZEL page{kWidth, kHeight};
    HPS hps = GpiCreatePS(0, hdc, &page, PU_PELS | GPIA_ASSOC);
    // Not an ASSERT, which gtest allows only in functions returning void: a failure is recorded
    // and the drawing goes on.
    EXPECT_NE(hps, NULLHANDLE);
    GpiSetMix(hps, FM_OVERPAINT);
    if (clip) {
        EXPECT_TRUE(GpiSetClipRectangle(hps, const_cast<PRECTL>(clip)));
    }
    draw(hps);
    // Returned as a copy, so the caller can keep the unclipped surface while later calls reset the
    // state and draw again.
    return dev->surf;
}

// Needs at least one point. The first becomes the current position and the rest go to one
// GpiPolyLine, so four points give three lines whose pattern can run on.
void Polyline(HPS hps, std::initializer_list<POINTL> points)
{
    POINTL first = *points.begin();
    GpiMove(hps, &first);
    std::vector<POINTL> rest(points.begin() + 1, points.end());
    GpiPolyLine(hps, (LONG)rest.size(), rest.data());
}

struct Case {
    const char* what;
    std::function<void(HPS)> draw;
};

// Built once. Each drawing runs on a new space and so sets its own colour, line type and mix where
// it needs other than the defaults.
const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        {"a dotted slanted polyline",
         [](HPS hps) {
             GpiSetColor(hps, CLR_RED);
             GpiSetLineType(hps, LINETYPE_DOT);
             // Starts at device column -1 (-4 + 3), off the surface. Dots restarted at the clip's
             // edge would differ from the unclipped line.
             Polyline(hps, {{-4, 1}, {30, 25}, {33, 3}, {2, 14}});
         }},
        {"an area with its dotted boundary and a hole",
         [](HPS hps) {
             GpiSetColor(hps, CLR_DARKGREEN);
             GpiSetLineType(hps, LINETYPE_DOT);
             POINTL start{2, 1};
             GpiMove(hps, &start);
             GpiBeginArea(hps, BA_BOUNDARY | BA_ALTERNATE);
             Polyline(hps, {{2, 1}, {34, 4}, {29, 26}, {6, 22}});
             // This triangle lies wholly within the first figure, so the alternate rule leaves it
             // open.
             Polyline(hps, {{12, 9}, {20, 9}, {16, 17}});
             GpiEndArea(hps);
         }},
        {"boxes filled and outlined",
         [](HPS hps) {
             GpiSetColor(hps, CLR_BLUE);
             POINTL a{1, 3}, b{25, 19}, c{8, 27}, d{30, 6};
             GpiMove(hps, &a);
             GpiBox(hps, DRO_OUTLINEFILL, &b, 0, 0);
             GpiSetLineType(hps, LINETYPE_SHORTDASH);
             GpiMove(hps, &c);
             // The corners run from upper left to lower right here, unlike the first box.
             GpiBox(hps, DRO_OUTLINE, &d, 0, 0);
         }},
        {"text",
         [](HPS hps) {
             GpiSetColor(hps, CLR_BLACK);
             POINTL at{1, 9};
             GpiCharStringAt(hps, &at, 6, (PCH) "Wgjq$T");
         }},
        {"a region of a path's two figures, painted in exclusive or",
         [](HPS hps) {
             POINTL start{-3, 2};
             GpiMove(hps, &start);
             GpiBeginPath(hps, 1);
             Polyline(hps, {{-3, 2}, {35, 6}, {26, 28}});
             Polyline(hps, {{4, 20}, {31, 1}, {33, 24}});
             GpiEndPath(hps);
             HRGN region = GpiPathToRegion(hps, 1, FPATH_ALTERNATE);
             GpiSetColor(hps, CLR_DARKCYAN);
             // In exclusive or a pel painted twice turns back, so clipping that painted
             // overlapping pieces would show.
             GpiSetMix(hps, FM_XOR);
             GpiPaintRegion(hps, region);
             // The region made from the path belongs to this drawing and is freed here.
             GpiDestroyRegion(hps, region);
         }},
        {"colours replaced, all and on the checkerboard",
         [](HPS hps) {
             GpiSetColor(hps, CLR_PALEGRAY);
             POINTL a{0, 0}, b{20, 27};
             GpiMove(hps, &a);
             GpiBox(hps, DRO_FILL, &b, 0, 0);
             // Two pairs, old colour then new. The gray box ends near x 20, so both rectangles
             // cover gray and white.
             LONG pairs[] = {CLR_WHITE, CLR_BLACK, CLR_PALEGRAY, CLR_DARKGRAY};
             RECTL all{4, 2, 30, 14}, board{-2, 13, 33, 26};
             GpiRecolorRects(hps, 1, &all, 2, pairs, RCR_ALL);
             // The board must not shift with the clip's corner, or the pels inside would differ.
             GpiRecolorRects(hps, 1, &board, 2, pairs, RCR_CHECKERBOARD);
         }},
    };
    return cases;
}

// The device pels of platform pel rows and columns inside the rectangle (window coordinates).
bool Inside(const gpi::Surface& s, int x, int y, const RECTL& r, POINTL origin)
{
    // Divide first, as the origin is in platform pels. At scale 2 with origin 3, device columns 16
    // and 17 give 5, while 15 gives 4.
    const int px = x / s.scale - origin.x, py = y / s.scale - origin.y;
    // Left and bottom are inside, right and top are not: {5, 5, 6, 6} holds the single pel (5, 5).
    return px >= r.xLeft && px < r.xRight && py >= r.yBottom && py < r.yTop;
}

TEST(ClipRectangle, DrawsExactlyTheUnclippedPelsInsideAndNothingOutside)
{
    const POINTL origin{3, 2};
    // One clip inside the window, one a single row high and wider than the window, one taller than
    // it.
    const RECTL clips[] = {{5, 7, 29, 12}, {-10, 11, 50, 12}, {0, 0, 18, 40}};
    for (int scale : {1, 2}) {
        for (const Case& c : Cases()) {
            const gpi::Surface whole = Draw(c.draw, scale, nullptr, origin);
            for (const RECTL& clip : clips) {
                const gpi::Surface cut = Draw(c.draw, scale, &clip, origin);
                long cutOff = 0, drawn = 0;
                for (int y = 0; y < whole.height; y++)
                    for (int x = 0; x < whole.width; x++) {
                        const bool in = Inside(whole, x, y, clip, origin);
                        const uint32_t expected = in ? whole.at(x, y) : 0xFFFFFF;
                        // Stops the test at the first wrong pel instead of reporting thousands.
                        ASSERT_EQ(cut.at(x, y), expected)
                            << c.what << " at scale " << scale << ", clip " << clip.xLeft << " " << clip.yBottom << " "
                            << clip.xRight << " " << clip.yTop << ", device pel " << x << " " << y;
                        cutOff += !in && whole.at(x, y) != 0xFFFFFF;
                        drawn += in && expected != 0xFFFFFF;
                    }
                // The case draws both inside the clip and outside it, so that both halves of the
                // comparison show something.
                EXPECT_GT(drawn, 0) << c.what << " " << scale;
                EXPECT_GT(cutOff, 0) << c.what << " " << scale;
            }
        }
    }
}

TEST(ClipRectangle, NullLiftsTheLimitAndABadHandleIsRefused)
{
    const RECTL clip{5, 5, 6, 6};
    auto draw = [&](HPS hps) {
        GpiSetColor(hps, CLR_BLACK);
        POINTL a{0, 0}, b{kWidth, kHeight};
        GpiMove(hps, &a);
        GpiBox(hps, DRO_FILL, &b, 0, 0);
        // Lifted midway through the drawing: the second box must appear, while what the first box
        // lost stays lost.
        EXPECT_TRUE(GpiSetClipRectangle(hps, nullptr));
        POINTL c{1, 1}, d{2, 2};
        GpiMove(hps, &c);
        GpiBox(hps, DRO_FILL, &d, 0, 0);
    };
    const gpi::Surface s = Draw(draw, 1, &clip, {0, 0});
    EXPECT_EQ(s.at(5, 5), 0x000000u);
    EXPECT_EQ(s.at(1, 1), 0x000000u);
    // (4, 4) is just outside the clip and (2, 3) just above the second box, so both stay white.
    EXPECT_EQ(s.at(4, 4), 0xFFFFFFu);
    EXPECT_EQ(s.at(2, 3), 0xFFFFFFu);

    // Cleared first, so that the error read below can only come from the refused call.
    base::ClearLastError();
    EXPECT_FALSE(GpiSetClipRectangle(12345, const_cast<PRECTL>(&clip)));
    EXPECT_EQ(ERRORIDERROR(base::LastError()), PMERR_INVALID_HPS);
}

}  // namespace
