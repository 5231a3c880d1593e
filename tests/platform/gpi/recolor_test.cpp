// GpiRecolorRects on tiny surfaces: which pels change, the first matching pair winning, the
// checkerboard in window coordinates, several rectangles in one call, clipping, damage and the
// calls it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/gpi/gpi.h"
#include "tests/platform/gpi/test_device.h"

namespace {

using gpitest::Picture;
using gpitest::Rows;
using gpitest::TestDevice;

// '.' white, '#' black, and the colours the cases use.
const std::map<uint32_t, char> kLegend = {
    {gpi::ColorToRgb(CLR_DARKBLUE), 'b'}, {gpi::ColorToRgb(CLR_PALEGRAY), 'g'}, {gpi::ColorToRgb(CLR_DARKGRAY), 'd'},
    {gpi::ColorToRgb(CLR_RED), 'r'},      {gpi::ColorToRgb(CLR_YELLOW), 'y'},
};

class RecolorTest : public ::testing::Test {
protected:
    void open(int w, int h, POINTL origin = {0, 0})
    {
        gpi::ResetState();
        base::ClearLastError();
        dev = std::make_shared<TestDevice>(w, h);
        dev->org = origin;
        dev->clipRect = {0, 0, w - origin.x, h - origin.y};
        hdc = gpi::CreateDeviceContext(dev);
        SIZEL page{w, h};
        hps = GpiCreatePS(0, hdc, &page, PU_PELS | GPIA_ASSOC);
        ASSERT_NE(hps, NULLHANDLE);
    }
    void SetUp() override
    {
        open(10, 6);
    }
    void TearDown() override
    {
        gpi::ResetState();
    }

    // Sea on the left half, land on the right, a yellow pel on each side.
    void seaAndLand()
    {
        RECTL all{0, 0, 10, 6};
        ASSERT_TRUE(gpi::FillRect(hps, all, CLR_DARKBLUE));
        RECTL land{5, 0, 10, 6};
        ASSERT_TRUE(gpi::FillRect(hps, land, CLR_PALEGRAY));
        RECTL a{2, 2, 3, 3}, b{7, 3, 8, 4};
        ASSERT_TRUE(gpi::FillRect(hps, a, CLR_YELLOW));
        ASSERT_TRUE(gpi::FillRect(hps, b, CLR_YELLOW));
    }
    std::string pic()
    {
        return Picture(dev->surf, kLegend);
    }

    std::shared_ptr<TestDevice> dev;
    HDC hdc = NULLHANDLE;
    HPS hps = NULLHANDLE;
};

// Sea to black and land to dark gray over one rectangle or several in one call: each pair
// replaces only its own colour inside the rectangles, an empty rectangle is skipped, one damage
// report covers the call, and the current position and colour are left as they were.
TEST_F(RecolorTest, EachPairReplacesOnlyItsOwnColourAndOneCallGivesOneDamageReport)
{
    const struct {
        const char* what;
        std::vector<RECTL> rects;
        std::string picture;
        RECTL damage;
    } cases[] = {
        {"one rectangle",
         {{1, 1, 9, 5}},
         Rows({
             "bbbbbggggg",
             "b####ddddg",
             "b####ddydg",
             "b#y##ddddg",
             "b####ddddg",
             "bbbbbggggg",
         }),
         {1, 1, 9, 5}},
        {"several rectangles, one of them empty",
         {{0, 0, 2, 6}, {4, 4, 4, 6}, {8, 1, 10, 3}},
         Rows({
             "##bbbggggg",
             "##bbbggggg",
             "##bbbggygg",
             "##ybbgggdd",
             "##bbbgggdd",
             "##bbbggggg",
         }),
         {0, 0, 10, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(10, 6);
        seaAndLand();
        LONG pairs[] = {CLR_DARKBLUE, CLR_BLACK, CLR_PALEGRAY, CLR_DARKGRAY};
        std::vector<RECTL> rects = c.rects;
        dev->damage.clear();
        ASSERT_EQ(GpiRecolorRects(hps, (LONG)rects.size(), rects.data(), 2, pairs, RCR_ALL), GPI_OK);
        EXPECT_EQ(pic(), c.picture);
        ASSERT_EQ(dev->damage.size(), 1u);
        EXPECT_EQ(dev->damage[0].xLeft, c.damage.xLeft);
        EXPECT_EQ(dev->damage[0].yBottom, c.damage.yBottom);
        EXPECT_EQ(dev->damage[0].xRight, c.damage.xRight);
        EXPECT_EQ(dev->damage[0].yTop, c.damage.yTop);
        POINTL pos;
        ASSERT_TRUE(GpiQueryCurrentPosition(hps, &pos));
        EXPECT_EQ(pos.x, 0);
        EXPECT_EQ(GpiQueryColor(hps), CLR_DEFAULT);
    }
}

TEST_F(RecolorTest, TheFirstMatchingPairWinsAndNoPelIsReplacedTwice)
{
    // Blue to gray and gray to red in one call: blue pels become gray, not red. The same with
    // three pairs, which takes the general path.
    for (LONG count : {2, 3}) {
        seaAndLand();
        LONG pairs[] = {CLR_DARKBLUE, CLR_PALEGRAY, CLR_PALEGRAY, CLR_RED, CLR_YELLOW, CLR_DARKBLUE};
        RECTL r{0, 0, 10, 6};
        ASSERT_EQ(GpiRecolorRects(hps, 1, &r, count, pairs, RCR_ALL), GPI_OK);
        const char* yellow = count == 3 ? "b" : "y";
        std::string expected =
            Rows({"gggggrrrrr", "gggggrrrrr", "gggggrr?rr", "gg?ggrrrrr", "gggggrrrrr", "gggggrrrrr"});
        for (char& c : expected)
            if (c == '?')
                c = yellow[0];
        EXPECT_EQ(pic(), expected) << count << " pairs";
    }
}

TEST_F(RecolorTest, CheckerboardFollowsWindowCoordinatesAndTheClip)
{
    // The window's (0, 0) is surface (1, 0): window x + y even is surface x + y odd. The clip
    // (the window's nine columns) keeps surface column 0 as it was.
    open(10, 4, POINTL{1, 0});
    RECTL all{-1, 0, 9, 4};
    ASSERT_TRUE(gpi::FillRect(hps, all, CLR_DARKBLUE));
    LONG pairs[] = {CLR_DARKBLUE, CLR_BLACK};
    RECTL r{-5, 0, 20, 4};
    ASSERT_EQ(GpiRecolorRects(hps, 1, &r, 1, pairs, RCR_CHECKERBOARD), GPI_OK);
    EXPECT_EQ(pic(), Rows({
                         ".b#b#b#b#b",
                         ".#b#b#b#b#",
                         ".b#b#b#b#b",
                         ".#b#b#b#b#",
                     }));
    ASSERT_FALSE(dev->damage.empty());
    EXPECT_EQ(dev->damage.back().xLeft, 0);  // the damage is clipped to the window
    EXPECT_EQ(dev->damage.back().xRight, 9);
}

TEST_F(RecolorTest, RefusedCallsChangeNothing)
{
    seaAndLand();
    const std::string before = pic();
    LONG pairs[] = {CLR_DARKBLUE, CLR_BLACK, CLR_PALEGRAY, 99};
    LONG many[2 * (RCR_MAXPAIRS + 1)] = {};
    RECTL r{0, 0, 10, 6};
    struct {
        const char* what;
        HPS hps;
        PRECTL rect;
        LONG count;
        PLONG colors;
        ULONG options;
        uint32_t error;
    } cases[] = {
        {"bad handle", 12345, &r, 1, pairs, RCR_ALL, PMERR_INVALID_HPS},
        {"no rectangle", hps, nullptr, 1, pairs, RCR_ALL, PMERR_INV_LENGTH_OR_COUNT},
        {"negative count", hps, &r, -1, pairs, RCR_ALL, PMERR_INV_LENGTH_OR_COUNT},
        {"too many pairs", hps, &r, RCR_MAXPAIRS + 1, many, RCR_ALL, PMERR_INV_LENGTH_OR_COUNT},
        {"no colours", hps, &r, 1, nullptr, RCR_ALL, PMERR_INV_LENGTH_OR_COUNT},
        {"unknown option", hps, &r, 1, pairs, 0x0002, PMERR_INVALID_FLAG},
        {"invalid colour", hps, &r, 2, pairs, RCR_ALL, PMERR_INV_COLOR_ATTR},
    };
    for (auto& c : cases) {
        base::ClearLastError();
        EXPECT_EQ(GpiRecolorRects(c.hps, 1, c.rect, c.count, c.colors, c.options), GPI_ERROR) << c.what;
        EXPECT_EQ(ERRORIDERROR(base::LastError()), c.error) << c.what;
        EXPECT_EQ(pic(), before) << c.what;
    }
    ASSERT_TRUE(GpiBeginArea(hps, BA_NOBOUNDARY));
    EXPECT_EQ(GpiRecolorRects(hps, 1, &r, 1, pairs, RCR_ALL), GPI_ERROR);
    EXPECT_EQ(ERRORIDERROR(base::LastError()), PMERR_INV_IN_AREA);
    GpiEndArea(hps);
    EXPECT_EQ(GpiRecolorRects(hps, 1, &r, 0, nullptr, RCR_ALL), GPI_OK);     // nothing to replace
    EXPECT_EQ(GpiRecolorRects(hps, 0, nullptr, 1, pairs, RCR_ALL), GPI_OK);  // nowhere to replace it
    EXPECT_EQ(GpiRecolorRects(hps, -1, &r, 1, pairs, RCR_ALL), GPI_ERROR);
    EXPECT_EQ(pic(), before);
}

}  // namespace
