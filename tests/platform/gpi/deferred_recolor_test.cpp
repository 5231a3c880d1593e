// Colour replacements over a deferred fill on a surface wide enough that its rows are written in
// the replaced colours: the surface must end pel for pel as with the fill, the areas and the
// replacements each written at once (the reference draws through a space that is not cached).
#include <gtest/gtest.h>

#include "platform/gpi/gpi.h"
#include "tests/platform/gpi/test_device.h"

namespace {

using gpitest::TestDevice;

// Wide rows in several bands; large enough for the fill to be deferred (256 Ki pels and more).
constexpr int kWidth = 1280, kHeight = 216;

using gpitest::Area;

struct Replacement {
    std::vector<RECTL> rects;
    ULONG options;
};

// Fills the whole space, draws two areas with dotted and solid boundaries, then the replacements.
std::vector<uint32_t> Draw(bool cached, const std::vector<Replacement>& replacements)
{
    gpi::ResetState();
    auto dev = std::make_shared<TestDevice>(kWidth, kHeight, 0x123456);
    dev->org = POINTL{1, 2};  // the board follows the window, which starts inside its surface
    HDC hdc = gpi::CreateDeviceContext(dev);
    SIZEL page{kWidth, kHeight};
    HPS draw = GpiCreatePS(0, hdc, &page, PU_PELS | GPIA_ASSOC);
    HPS fill = cached ? gpi::CreateCachedPS(hdc, RECTL{0, 0, kWidth, kHeight})
                      : GpiCreatePS(0, hdc, &page, PU_PELS | GPIA_ASSOC);
    EXPECT_TRUE(gpi::FillRect(fill, RECTL{0, 0, kWidth, kHeight}, CLR_DARKBLUE));
    Area(draw, BA_BOUNDARY | BA_ALTERNATE, {{40, 3}, {400, 70}, {900, 2}, {10, 50}, {1270, 40}}, CLR_PALEGRAY,
         LINETYPE_DOT);
    Area(draw, BA_BOUNDARY | BA_WINDING, {{-30, 30}, {1300, 20}, {1300, 40}, {-30, 80}}, CLR_PALEGRAY, LINETYPE_SOLID);
    // The night's pairs, then the twilight's, which turn the night's sea into the land's colour.
    LONG night[] = {CLR_DARKBLUE, CLR_BLACK, CLR_PALEGRAY, CLR_DARKGRAY};
    LONG twilight[] = {CLR_BLACK, CLR_PALEGRAY, CLR_PALEGRAY, CLR_RED};
    bool first = true;
    for (const Replacement& r : replacements) {
        std::vector<RECTL> rects = r.rects;
        EXPECT_EQ(GpiRecolorRects(draw, (LONG)rects.size(), rects.data(), 2, first ? night : twilight, r.options),
                  GPI_OK);
        first = false;
    }
    if (cached)
        gpi::ReleaseCachedPS(fill);
    else
        GpiDestroyPS(fill);
    std::vector<uint32_t> pels = dev->surf.pels;
    gpi::ResetState();
    return pels;
}

TEST(DeferredRecolor, WideRowsEndAsEachWrittenAtOnce)
{
    struct Case {
        const char* name;
        std::vector<Replacement> replacements;
    };
    const Case cases[] = {
        {"night and twilight side by side, as the shading makes them",
         {{{{0, 0, 500, 37}, {0, 37, 520, 72}, {1100, 10, 1280, 60}}, RCR_ALL},
          {{{500, 0, 700, 37}, {520, 37, 731, 72}, {901, 5, 1100, 66}}, RCR_CHECKERBOARD}}},
        {"a checkerboard over the night, so that their order counts",
         {{{{0, 0, 800, 72}}, RCR_ALL}, {{{300, 10, 1000, 60}}, RCR_CHECKERBOARD}}},
        {"rectangles of one call that overlap", {{{{0, 0, 800, 72}, {600, 20, 1280, 50}}, RCR_ALL}}},
        {"replacements reaching only some rows of a band",
         {{{{100, 60, 300, 72}}, RCR_ALL}, {{{333, 1, 1279, 3}}, RCR_CHECKERBOARD}}},
    };
    for (const Case& c : cases) {
        const std::vector<uint32_t> reference = Draw(false, c.replacements);
        const std::vector<uint32_t> deferred = Draw(true, c.replacements);
        long differing = 0;
        for (size_t i = 0; i < reference.size(); ++i)
            differing += reference[i] != deferred[i];
        EXPECT_EQ(differing, 0) << c.name;
    }
}

}  // namespace
