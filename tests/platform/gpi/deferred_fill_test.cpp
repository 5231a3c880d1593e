// The deferred fill of a whole cached space: whatever is drawn after it, by the same space or by
// another on the same device, the surface must end pel for pel as when the fill is written at
// once (the reference draws the same with the fill through a space that is not cached).
#include <gtest/gtest.h>

#include <functional>

#include "platform/base/errors.h"
#include "platform/gpi/gpi.h"
#include "tests/platform/gpi/test_device.h"

namespace {

using gpitest::TestDevice;

// Large enough for the fill to be deferred (256 Ki pels and more).
constexpr int kWidth = 640, kHeight = 480;

// Two spaces on one device: fill draws the whole-clip fill, draw the rest (the map's paint
// space and its own window space).
struct Scene {
    std::shared_ptr<TestDevice> dev = std::make_shared<TestDevice>(kWidth, kHeight, 0x123456);
    HDC hdc = NULLHANDLE;
    HPS fill = NULLHANDLE;
    HPS draw = NULLHANDLE;
};

// One drawing after the fill.
using Step = std::function<void(Scene&)>;

using gpitest::Area;

// A star whose middle even-odd leaves open, and a band that overlaps it and runs off the surface.
const Step Star = [](Scene& s) {
    Area(s.draw, BA_BOUNDARY | BA_ALTERNATE, {{40, 20}, {160, 220}, {280, 20}, {10, 150}, {310, 150}}, CLR_PALEGRAY);
};
const Step Band = [](Scene& s) {
    Area(s.draw, BA_BOUNDARY | BA_WINDING, {{-30, 100}, {kWidth + 30, 90}, {kWidth + 30, 130}, {-30, kHeight + 20}}, CLR_PALEGRAY,
         LINETYPE_SOLID);
};
const Step RedTriangle = [](Scene& s) { Area(s.draw, BA_BOUNDARY, {{100, 0}, {200, kHeight - 1}, {300, 0}}, CLR_RED); };
const Step XorTriangle = [](Scene& s) {
    ASSERT_TRUE(GpiSetMix(s.draw, FM_XOR));
    Area(s.draw, BA_ALTERNATE, {{0, 0}, {kWidth - 1, 120}, {0, kHeight - 1}}, CLR_PALEGRAY);  // the colour of the others
    ASSERT_TRUE(GpiSetMix(s.draw, FM_OVERPAINT));
};
const Step XorLine = [](Scene& s) {
    ASSERT_TRUE(GpiSetMix(s.draw, FM_XOR));
    ASSERT_TRUE(GpiSetColor(s.draw, CLR_WHITE));
    POINTL a{0, 5}, b{kWidth - 1, kHeight - 10};
    ASSERT_TRUE(GpiMove(s.draw, &a));
    ASSERT_EQ(GpiLine(s.draw, &b), GPI_OK);
    ASSERT_TRUE(GpiSetMix(s.draw, FM_OVERPAINT));
};
const Step AreaOnFillSpace = [](Scene& s) { Area(s.fill, BA_BOUNDARY, {{5, 5}, {60, 200}, {120, 5}}, CLR_PALEGRAY); };
// The night shading's replacements: overlapping rectangles (so that their order counts), the
// checkerboard, and a pair that turns the sea into the land's colour before the land's own pair.
const Step Recolor = [](Scene& s) {
    RECTL all[] = {{0, 0, 200, kHeight}, {150, 30, kWidth, 90}};
    LONG night[] = {CLR_DARKBLUE, CLR_BLACK, CLR_PALEGRAY, CLR_DARKGRAY};
    ASSERT_EQ(GpiRecolorRects(s.draw, 2, all, 2, night, RCR_ALL), GPI_OK);
    RECTL board[] = {{180, 0, 260, kHeight}, {-10, 200, kWidth + 80, 230}};
    LONG twilight[] = {CLR_BLACK, CLR_PALEGRAY, CLR_PALEGRAY, CLR_RED};
    ASSERT_EQ(GpiRecolorRects(s.draw, 2, board, 2, twilight, RCR_CHECKERBOARD), GPI_OK);
};
// Boxes filled, outlined (dotted and solid) and both, in the overpaint and xor mixes, some reaching off the
// surface and one flat (a line); one drawn by the space that filled.
const Step Boxes = [](Scene& s) {
    struct Box {
        HPS Scene::*ps;
        POINTL a, b;
        LONG control, mix, color, lineType;
    } boxes[] = {
        {&Scene::draw, {30, 200}, {32, 198}, DRO_OUTLINEFILL, FM_OVERPAINT, CLR_RED, LINETYPE_DOT},
        {&Scene::draw, {100, 20}, {300, 230}, DRO_OUTLINE, FM_OVERPAINT, CLR_YELLOW, LINETYPE_DOT},
        {&Scene::draw, {-20, 190}, {40, 260}, DRO_FILL, FM_XOR, CLR_WHITE, LINETYPE_SOLID},
        {&Scene::draw, {150, 100}, {250, 100}, DRO_OUTLINE, FM_OVERPAINT, CLR_BLACK, LINETYPE_SHORTDASH},
        {&Scene::draw, {60, 60}, {90, 80}, DRO_OUTLINE, FM_XOR, CLR_WHITE, LINETYPE_SOLID},  // corners once each
        {&Scene::fill, {200, 190}, {kWidth - 2, kHeight - 1}, DRO_OUTLINEFILL, FM_OVERPAINT, CLR_GREEN, LINETYPE_DOT},
    };
    for (const Box& b : boxes) {
        const HPS ps = s.*b.ps;
        ASSERT_TRUE(GpiSetColor(ps, b.color));
        ASSERT_TRUE(GpiSetMix(ps, b.mix));
        ASSERT_TRUE(GpiSetLineType(ps, b.lineType));
        POINTL a = b.a, c = b.b;
        ASSERT_TRUE(GpiMove(ps, &a));
        ASSERT_EQ(GpiBox(ps, b.control, &c, 0, 0), GPI_OK);
        ASSERT_TRUE(GpiSetMix(ps, FM_OVERPAINT));
    }
};
// Dotted grid lines across the whole surface and beyond it (so across every band), a polyline
// whose pattern runs on from line to line, and a dashed diagonal in the xor mix.
const Step Lines = [](Scene& s) {
    ASSERT_TRUE(GpiSetLineType(s.draw, LINETYPE_DOT));
    for (LONG x = -1; x <= kWidth; x += 37) {
        ASSERT_TRUE(GpiSetColor(s.draw, x == 110 ? CLR_RED : CLR_WHITE));
        POINTL a{x, -10}, b{x, kHeight + 10};
        ASSERT_TRUE(GpiMove(s.draw, &a));
        ASSERT_EQ(GpiLine(s.draw, &b), GPI_OK);
    }
    for (LONG y = 0; y < kHeight; y += 23) {
        POINTL a{-3, y}, b{kWidth + 3, y};
        ASSERT_TRUE(GpiMove(s.draw, &a));
        ASSERT_EQ(GpiLine(s.draw, &b), GPI_OK);
    }
    // Short ones on the rows around an edge between two bands (at this size).
    for (LONG y = 198; y < 208; ++y) {
        POINTL a{2 * y - 380, y}, b{2 * y - 370, y};
        ASSERT_TRUE(GpiMove(s.draw, &a));
        ASSERT_EQ(GpiLine(s.draw, &b), GPI_OK);
        POINTL c{2 * y - 360, y}, d{2 * y - 355, y};
        ASSERT_TRUE(GpiMove(s.draw, &c));
        ASSERT_EQ(GpiBox(s.draw, DRO_FILL, &d, 0, 0), GPI_OK);
    }
    POINTL start{10, 230};
    POINTL path[] = {{60, 120}, {61, 10}, {200, 60}, {kWidth - 1, kHeight - 1}};
    ASSERT_TRUE(GpiMove(s.draw, &start));
    ASSERT_EQ(GpiPolyLine(s.draw, 4, path), GPI_OK);
    ASSERT_TRUE(GpiSetMix(s.draw, FM_XOR));
    ASSERT_TRUE(GpiSetLineType(s.draw, LINETYPE_DASHDOT));
    POINTL a{0, kHeight - 1}, b{kWidth - 1, 0};
    ASSERT_TRUE(GpiMove(s.draw, &a));
    ASSERT_EQ(GpiLine(s.draw, &b), GPI_OK);
    ASSERT_TRUE(GpiSetMix(s.draw, FM_OVERPAINT));
};
// The device's clip shrinks after the fill (as when a window is covered): the fill was made for
// the old clip and is written there; the area then draws in the new one.
const Step ClipShrinks = [](Scene& s) { s.dev->clipRect = {50, 40, 200, 180}; };

void Draw(Scene& s, bool cachedFill, const std::vector<Step>& steps, bool flushBeforeRelease)
{
    gpi::ResetState();
    base::ClearLastError();
    s.dev->org = POINTL{1, 2};  // the window starts inside its surface: the board follows the window
    s.hdc = gpi::CreateDeviceContext(s.dev);
    SIZEL page{kWidth, kHeight};
    s.draw = GpiCreatePS(0, s.hdc, &page, PU_PELS | GPIA_ASSOC);
    s.fill = cachedFill ? gpi::CreateCachedPS(s.hdc, RECTL{0, 0, kWidth, kHeight})
                        : GpiCreatePS(0, s.hdc, &page, PU_PELS | GPIA_ASSOC);
    ASSERT_NE(s.fill, NULLHANDLE);
    ASSERT_TRUE(gpi::FillRect(s.fill, RECTL{-5, -5, kWidth + 5, kHeight + 5}, CLR_DARKBLUE));
    for (const Step& step : steps)
        step(s);
    if (flushBeforeRelease) {
        gpi::FlushDeferredFill();  // a reader of the surface while the space is still open
        return;
    }
    if (cachedFill)
        gpi::ReleaseCachedPS(s.fill);
    else
        GpiDestroyPS(s.fill);
}

long Differing(const gpi::Surface& a, const gpi::Surface& b)
{
    long n = 0;
    for (size_t i = 0; i < a.pels.size(); ++i)
        n += a.pels[i] != b.pels[i];
    return n;
}

TEST(DeferredFill, EndsAsTheFillWrittenAtOnce)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool flushBeforeRelease;
    };
    const Case cases[] = {
        {"nothing over the fill", {}, false},
        {"areas in one colour, even-odd and nonzero, dotted and solid boundaries", {Star, Band}, false},
        {"an area in a second colour", {Star, RedTriangle, Band}, false},
        {"an area with the xor mix", {Star, XorTriangle, Band}, false},
        {"a line between areas", {Star, XorLine, Band}, false},
        {"an area by the space that filled", {AreaOnFillSpace, Star}, false},
        {"the device's clip changes", {Star, ClipShrinks, Band}, false},
        {"colour replacements over the areas", {Star, Band, Recolor}, false},
        {"an area after the replacements", {Star, Recolor, Band, RedTriangle}, false},
        {"replacements on the fill alone, read while open", {Recolor}, true},
        {"read while the space is open", {Star, Band}, true},
        {"lines and boxes after the areas and replacements", {Star, Band, Recolor, Boxes, Lines}, false},
        {"lines and boxes on the fill alone, read while open", {Lines, Boxes}, true},
        {"a replacement after a line", {Star, Lines, Recolor}, false},
        {"an area after a box", {Star, Boxes, Band}, false},
        {"a box after the device's clip changes", {Star, Recolor, ClipShrinks, Boxes, Lines}, false},
    };
    for (const Case& c : cases) {
        Scene reference, deferred;
        Draw(reference, false, c.steps, c.flushBeforeRelease);
        Draw(deferred, true, c.steps, c.flushBeforeRelease);
        EXPECT_EQ(Differing(reference.dev->surf, deferred.dev->surf), 0) << c.name;
    }
    gpi::ResetState();
}

// The map's order (areas, replacements, then boxes and lines) keeps the surface as it was until
// the fill is written: all of it waits to be written band by band.
TEST(DeferredFill, LinesAndBoxesAfterTheReplacementsWaitWithIt)
{
    Scene reference, deferred;
    Draw(reference, false, {Star, Band, Recolor, Boxes, Lines}, true);
    gpi::ResetState();
    deferred.dev->org = POINTL{1, 2};
    deferred.hdc = gpi::CreateDeviceContext(deferred.dev);
    SIZEL page{kWidth, kHeight};
    deferred.draw = GpiCreatePS(0, deferred.hdc, &page, PU_PELS | GPIA_ASSOC);
    deferred.fill = gpi::CreateCachedPS(deferred.hdc, RECTL{0, 0, kWidth, kHeight});
    ASSERT_TRUE(gpi::FillRect(deferred.fill, RECTL{0, 0, kWidth, kHeight}, CLR_DARKBLUE));
    for (const Step& step : {Star, Band, Recolor, Boxes, Lines})
        step(deferred);
    long written = 0;
    for (uint32_t p : deferred.dev->surf.pels)
        written += p != 0x123456u;
    EXPECT_EQ(written, 0);
    gpi::FlushDeferredFill();
    EXPECT_EQ(Differing(reference.dev->surf, deferred.dev->surf), 0);
    gpi::ResetState();
}

// A device that loses its surface before the space is released has nothing to show the fill
// on: it is dropped, and a later surface of the device is not written by it.
TEST(DeferredFill, IsDroppedWithTheDevicesSurface)
{
    Scene s;
    Draw(s, true, {Star}, true);
    gpi::ResetState();
    s.hdc = gpi::CreateDeviceContext(s.dev);
    const HPS cached = gpi::CreateCachedPS(s.hdc, RECTL{0, 0, kWidth, kHeight});
    ASSERT_TRUE(gpi::FillRect(cached, RECTL{0, 0, kWidth, kHeight}, CLR_RED));
    s.dev->hasSurface = false;
    gpi::ReleaseCachedPS(cached);
    s.dev->hasSurface = true;
    // What the first run left (the star over dark blue) is untouched.
    long red = 0;
    for (uint32_t p : s.dev->surf.pels)
        red += p == 0xFF0000u;
    EXPECT_EQ(red, 0);
    EXPECT_EQ(s.dev->surf.at(1, 2), 0x000080u);  // the window's (0, 0)
    gpi::ResetState();
}

}  // namespace
