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

// Large enough for the fill to be deferred (64 Ki pels and more).
constexpr int kWidth = 320, kHeight = 240;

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
    Area(s.draw, BA_BOUNDARY | BA_WINDING, {{-30, 100}, {350, 90}, {350, 130}, {-30, 260}}, CLR_PALEGRAY,
         LINETYPE_SOLID);
};
const Step RedTriangle = [](Scene& s) { Area(s.draw, BA_BOUNDARY, {{100, 0}, {200, 239}, {300, 0}}, CLR_RED); };
const Step XorTriangle = [](Scene& s) {
    ASSERT_TRUE(GpiSetMix(s.draw, FM_XOR));
    Area(s.draw, BA_ALTERNATE, {{0, 0}, {319, 120}, {0, 239}}, CLR_PALEGRAY);  // the colour of the others
    ASSERT_TRUE(GpiSetMix(s.draw, FM_OVERPAINT));
};
const Step XorLine = [](Scene& s) {
    ASSERT_TRUE(GpiSetMix(s.draw, FM_XOR));
    ASSERT_TRUE(GpiSetColor(s.draw, CLR_WHITE));
    POINTL a{0, 5}, b{319, 230};
    ASSERT_TRUE(GpiMove(s.draw, &a));
    ASSERT_EQ(GpiLine(s.draw, &b), GPI_OK);
    ASSERT_TRUE(GpiSetMix(s.draw, FM_OVERPAINT));
};
const Step AreaOnFillSpace = [](Scene& s) { Area(s.fill, BA_BOUNDARY, {{5, 5}, {60, 200}, {120, 5}}, CLR_PALEGRAY); };
// The night shading's replacements: overlapping rectangles (so that their order counts), the
// checkerboard, and a pair that turns the sea into the land's colour before the land's own pair.
const Step Recolor = [](Scene& s) {
    RECTL all[] = {{0, 0, 200, 240}, {150, 30, 320, 90}};
    LONG night[] = {CLR_DARKBLUE, CLR_BLACK, CLR_PALEGRAY, CLR_DARKGRAY};
    ASSERT_EQ(GpiRecolorRects(s.draw, 2, all, 2, night, RCR_ALL), GPI_OK);
    RECTL board[] = {{180, 0, 260, 240}, {-10, 200, 400, 230}};
    LONG twilight[] = {CLR_BLACK, CLR_PALEGRAY, CLR_PALEGRAY, CLR_RED};
    ASSERT_EQ(GpiRecolorRects(s.draw, 2, board, 2, twilight, RCR_CHECKERBOARD), GPI_OK);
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
    };
    for (const Case& c : cases) {
        Scene reference, deferred;
        Draw(reference, false, c.steps, c.flushBeforeRelease);
        Draw(deferred, true, c.steps, c.flushBeforeRelease);
        EXPECT_EQ(Differing(reference.dev->surf, deferred.dev->surf), 0) << c.name;
    }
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
