// Drawing at a device scale of 2 on small surfaces, every pel checked. What is pel art or runs
// along the axes (fills, boxes, straight lines of each type, polylines, colour replacements,
// icons and the platform's own lines) is the picture at scale 1 enlarged pel for pel; areas,
// slanted lines and text are drawn at the device's resolution.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "platform/gpi/font.h"
#include "platform/gpi/gpi.h"
#include "tests/platform/gpi/test_device.h"

namespace {

using gpitest::Picture;
using gpitest::Rows;
using gpitest::TestDevice;

// A device of w x h platform pels at the given scale, with one presentation space on it.
struct Scene {
    Scene(int w, int h, int scale, POINTL origin = {0, 0}, RECTL clip = {0, 0, 0, 0})
    {
        dev = std::make_shared<TestDevice>(w, h, 0xFFFFFF, scale);
        dev->org = origin;
        if (clip.xRight > clip.xLeft)
            dev->clipRect = clip;
        hdc = gpi::CreateDeviceContext(dev);
        SIZEL page{w, h};
        hps = GpiCreatePS(0, hdc, &page, PU_PELS | GPIA_ASSOC);
    }
    ~Scene()
    {
        GpiDestroyPS(hps);
        gpi::DestroyDeviceContext(hdc);
    }
    std::shared_ptr<TestDevice> dev;
    HDC hdc = NULLHANDLE;
    HPS hps = NULLHANDLE;
};

void Move(HPS hps, LONG x, LONG y)
{
    POINTL p{x, y};
    ASSERT_TRUE(GpiMove(hps, &p));
}
void LineTo(HPS hps, LONG x, LONG y)
{
    POINTL p{x, y};
    ASSERT_EQ(GpiLine(hps, &p), GPI_OK);
}
void Box(HPS hps, LONG control, LONG x0, LONG y0, LONG x1, LONG y1)
{
    Move(hps, x0, y0);
    POINTL p{x1, y1};
    ASSERT_EQ(GpiBox(hps, control, &p, 0, 0), GPI_OK);
}

// Every device pel (x, y) of the scale-2 surface against pel (x / 2, y / 2) of the scale-1 one.
void ExpectEnlarged(const gpi::Surface& one, const gpi::Surface& two)
{
    ASSERT_EQ(two.width, 2 * one.width);
    ASSERT_EQ(two.height, 2 * one.height);
    int wrong = 0;
    for (int y = 0; y < two.height; ++y)
        for (int x = 0; x < two.width; ++x)
            if (two.at(x, y) != one.at(x / 2, y / 2) && ++wrong <= 3)
                ADD_FAILURE() << "device pel (" << x << ", " << y << ")";
    EXPECT_EQ(wrong, 0) << "at scale 1:\n" << Picture(one) << "at scale 2:\n" << Picture(two);
}

// The same drawing through a space at scale 1 and at scale 2, with the window's origin off the
// surface's corner and a clip that cuts the drawing.
void ExpectSameEnlarged(const std::function<void(HPS)>& draw)
{
    const POINTL origin{1, 1};
    const RECTL clip{-1, -1, 14, 8};  // window coordinates: the surface's left column, not its right one
    Scene one(16, 10, 1, origin, clip), two(16, 10, 2, origin, clip);
    ASSERT_NE(one.hps, NULLHANDLE);
    ASSERT_NE(two.hps, NULLHANDLE);
    draw(one.hps);
    draw(two.hps);
    ExpectEnlarged(one.dev->surf, two.dev->surf);
}

TEST(ScaleTwo, AxisAlignedDrawingIsTheScaleOnePictureEnlarged)
{
    const LONG types[] = {LINETYPE_DEFAULT,       LINETYPE_DOT,       LINETYPE_SHORTDASH,
                          LINETYPE_DASHDOT,       LINETYPE_DOUBLEDOT, LINETYPE_LONGDASH,
                          LINETYPE_DASHDOUBLEDOT, LINETYPE_SOLID,     LINETYPE_INVISIBLE};
    for (LONG type : types) {
        SCOPED_TRACE(testing::Message() << "line type " << type);
        // Lines of every length in both directions, the pattern running on from one to the next.
        ExpectSameEnlarged([&](HPS hps) {
            ASSERT_TRUE(GpiSetLineType(hps, type));
            ASSERT_TRUE(GpiSetColor(hps, CLR_BLACK));
            Move(hps, -3, 0);
            LineTo(hps, 15, 0);
            LineTo(hps, 15, 8);
            LineTo(hps, 0, 8);
            Move(hps, 2, 2);
            LineTo(hps, 2, 6);
            Move(hps, 12, 4);
            LineTo(hps, 4, 4);
            Move(hps, 7, 6);
            LineTo(hps, 7, 6);  // one pel
        });
    }
    const struct {
        const char* name;
        std::function<void(HPS)> draw;
    } cases[] = {
        {"a window fill",
         [](HPS hps) {
             const RECTL r{2, 1, 9, 20};
             ASSERT_TRUE(gpi::FillRect(hps, r, CLR_BLUE));
         }},
        {"filled, outlined and flat boxes",
         [](HPS hps) {
             ASSERT_TRUE(GpiSetColor(hps, CLR_RED));
             Box(hps, DRO_FILL, 1, 1, 4, 3);
             ASSERT_TRUE(GpiSetLineType(hps, LINETYPE_DOT));
             Box(hps, DRO_OUTLINE, 6, 0, 13, 6);
             Box(hps, DRO_OUTLINE, 2, 6, 5, 6);
             ASSERT_TRUE(GpiSetColor(hps, CLR_GREEN));
             Box(hps, DRO_OUTLINEFILL, 9, 2, 20, 4);
         }},
        {"lines and boxes mixed by exclusive or, each pel changed once",
         [](HPS hps) {
             ASSERT_TRUE(GpiSetColor(hps, CLR_BLUE));
             Box(hps, DRO_FILL, 0, 0, 10, 6);
             ASSERT_TRUE(GpiSetMix(hps, FM_XOR));
             ASSERT_TRUE(GpiSetColor(hps, CLR_YELLOW));
             Box(hps, DRO_OUTLINE, 2, 1, 12, 5);
             Move(hps, 1, 3);
             LineTo(hps, 13, 3);
             LineTo(hps, 13, 0);
         }},
        {"colour replacements, plain and on the checkerboard",
         [](HPS hps) {
             ASSERT_TRUE(GpiSetColor(hps, CLR_BLUE));
             Box(hps, DRO_FILL, 0, 0, 6, 8);
             RECTL rects[] = {{-2, 2, 9, 7}, {3, 0, 12, 4}};
             LONG plain[] = {CLR_BLUE, CLR_RED, CLR_WHITE, CLR_GREEN};
             ASSERT_EQ(GpiRecolorRects(hps, 1, rects, 2, plain, 0), GPI_OK);
             LONG board[] = {CLR_RED, CLR_BLACK, CLR_GREEN, CLR_DARKGREEN};
             ASSERT_EQ(GpiRecolorRects(hps, 1, rects + 1, 2, board, RCR_CHECKERBOARD), GPI_OK);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameEnlarged(c.draw);
    }
}

// The right triangle (0, 0), (4, 0), (0, 4): at scale 2 its corners are the centres of their
// blocks, device points (0.5, 0.5), (8.5, 0.5) and (0.5, 8.5), and its edges pass between
// device pels rather than platform pels.
TEST(ScaleTwo, AreaEdgesLieAtTheDevicesResolution)
{
    Scene s(5, 5, 2);
    gpitest::Area(s.hps, BA_ALTERNATE, {{0, 0}, {4, 0}, {0, 4}}, CLR_BLACK);
    EXPECT_EQ(Picture(s.dev->surf), Rows({
                                        "..........",
                                        "..........",
                                        ".#........",
                                        ".##.......",
                                        ".###......",
                                        ".####.....",
                                        ".#####....",
                                        ".######...",
                                        ".#######..",
                                        "..........",
                                    }));
    // With its boundary, the solid lines cover the blocks of the corners and edges whole.
    Scene b(5, 5, 2);
    gpitest::Area(b.hps, BA_BOUNDARY | BA_ALTERNATE, {{0, 0}, {4, 0}, {0, 4}}, CLR_BLACK, LINETYPE_SOLID);
    EXPECT_EQ(Picture(b.dev->surf), Rows({
                                        "##........",
                                        "##........",
                                        "###.......",
                                        "####......",
                                        "######....",
                                        "#######...",
                                        "########..",
                                        "########..",
                                        "##########",
                                        "##########",
                                    }));
}

// A slanted line steps through device pels, two wide along its minor axis, the same whichever
// end it starts from, and its end pels take their whole blocks; a dotted one keeps its pattern
// in platform pels, each dot 2 x 2.
TEST(ScaleTwo, SlantedLinesAreTwoDevicePelsWideAndDotsTwoByTwo)
{
    const std::string shallow = Rows({
        "......##",
        "..######",
        "######..",
        "##......",
    });
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "drawn from (3, 1)" : "drawn from (0, 0)");
        Scene s(4, 2, 2);
        ASSERT_TRUE(GpiSetColor(s.hps, CLR_BLACK));
        Move(s.hps, reversed ? 3 : 0, reversed ? 1 : 0);
        LineTo(s.hps, reversed ? 0 : 3, reversed ? 0 : 1);
        EXPECT_EQ(Picture(s.dev->surf), shallow);
    }
    Scene d(5, 5, 2);
    ASSERT_TRUE(GpiSetColor(d.hps, CLR_BLACK));
    ASSERT_TRUE(GpiSetLineType(d.hps, LINETYPE_DOT));
    Move(d.hps, 0, 0);
    LineTo(d.hps, 4, 4);
    EXPECT_EQ(Picture(d.dev->surf), Rows({
                                        "........##",
                                        "........##",
                                        "........#.",
                                        "..........",
                                        "....##....",
                                        "....##....",
                                        "..........",
                                        ".#........",
                                        "##........",
                                        "##........",
                                    }));
}

// A slanted line cut by the clip keeps exactly the pels of the whole line inside the clip,
// whatever part of it (or of its two copies side by side) the clip cuts off.
TEST(ScaleTwo, ClippedSlantedLinesKeepThePelsOfTheWholeLine)
{
    const POINTL ends[][2] = {{{0, 0}, {11, 3}}, {{1, 8}, {10, 0}}, {{2, 1}, {5, 8}}, {{11, 7}, {0, 6}}};
    const RECTL clips[] = {{3, 2, 9, 6}, {0, 0, 12, 1}, {0, 3, 12, 4}, {5, 0, 6, 9}};
    for (const auto& line : ends)
        for (const RECTL& clip : clips) {
            SCOPED_TRACE(testing::Message()
                         << "(" << line[0].x << ", " << line[0].y << ") to (" << line[1].x << ", " << line[1].y
                         << ") in " << clip.xLeft << "," << clip.yBottom << "," << clip.xRight << "," << clip.yTop);
            Scene whole(12, 9, 2), cut(12, 9, 2, {0, 0}, clip);
            for (Scene* sc : {&whole, &cut}) {
                ASSERT_TRUE(GpiSetColor(sc->hps, CLR_BLACK));
                ASSERT_TRUE(GpiSetLineType(sc->hps, LINETYPE_DASHDOT));
                Move(sc->hps, line[0].x, line[0].y);
                LineTo(sc->hps, line[1].x, line[1].y);
            }
            int wrong = 0;
            for (int y = 0; y < 18; ++y)
                for (int x = 0; x < 24; ++x) {
                    const bool in =
                        x >= 2 * clip.xLeft && x < 2 * clip.xRight && y >= 2 * clip.yBottom && y < 2 * clip.yTop;
                    wrong += cut.dev->surf.at(x, y) != (in ? whole.dev->surf.at(x, y) : 0xFFFFFFu);
                }
            EXPECT_EQ(wrong, 0) << Picture(whole.dev->surf) << Picture(cut.dev->surf);
        }
}

// Text at scale 2: the cell and the advance are the scale-1 ones doubled, and the ink is the
// glyph rendered for the device, placed at twice the pen position on twice the baseline.
TEST(ScaleTwo, TextKeepsItsCellsAndDrawsEachGlyphsDevicePels)
{
    const char text[] = "Ag";
    const int len = 2;
    const LONG x = 2, y = 6;
    Scene s(30, 20, 2);
    ASSERT_TRUE(GpiSetColor(s.hps, CLR_BLACK));
    ASSERT_TRUE(GpiSetBackColor(s.hps, CLR_YELLOW));
    ASSERT_TRUE(GpiSetBackMix(s.hps, BM_OVERPAINT));
    POINTL at{x, y};
    ASSERT_EQ(GpiCharStringAt(s.hps, &at, len, const_cast<PCH>(text)), GPI_OK);
    POINTL after{};
    ASSERT_TRUE(GpiQueryCurrentPosition(s.hps, &after));
    const int width = gpi::TextWidth(text, len);
    EXPECT_EQ(after.x, x + width);  // the advance in platform pels, as at scale 1
    const gpi::FontMetrics& m = gpi::DefaultFontMetrics();
    // The expected picture: paper, the cell in the back colour, the device glyphs' ink.
    std::vector<uint32_t> want(s.dev->surf.pels.size(), 0xFFFFFF);
    const int w2 = s.dev->surf.width;
    for (int py = 2 * (y - m.descent); py < 2 * (y + m.ascent); ++py)
        for (int px = 2 * x; px < 2 * (x + width); ++px)
            want[py * w2 + px] = 0xFFFF00;
    int pen = x;
    for (int i = 0; i < len; ++i) {
        const gpi::font::Glyph& g = gpi::font::GetGlyph(static_cast<uint8_t>(text[i]), 2);
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.width; ++c)
                if (g.bits[r * g.width + c])
                    want[(2 * y + g.top - 1 - r) * w2 + 2 * pen + g.left + c] = 0x000000;
        pen += gpi::font::GetGlyph(static_cast<uint8_t>(text[i])).advance;
    }
    int wrong = 0;
    for (size_t i = 0; i < want.size(); ++i)
        wrong += s.dev->surf.pels[i] != want[i];
    EXPECT_EQ(wrong, 0) << Picture(s.dev->surf, {{0xFFFF00, '-'}});
    if (!gpi::font::FontLoaded())
        GTEST_SKIP() << "no font file: the glyphs are the scale-1 ones enlarged";
    // Rendered for the device, not enlarged: some 2 x 2 block is part ink, part not.
    int mixed = 0;
    for (int py = 0; py + 1 < s.dev->surf.height; py += 2)
        for (int px = 0; px + 1 < w2; px += 2) {
            const int ink = (s.dev->surf.at(px, py) == 0) + (s.dev->surf.at(px + 1, py) == 0) +
                            (s.dev->surf.at(px, py + 1) == 0) + (s.dev->surf.at(px + 1, py + 1) == 0);
            mixed += ink > 0 && ink < 4;
        }
    EXPECT_GT(mixed, 0);
}

// The platform's own drawing through a Painter: icons, lines, pels and frames are pel art and
// are enlarged pel for pel; its fills take whole blocks.
TEST(ScaleTwo, IconsAndThePlatformsLinesAreEnlargedPelForPel)
{
    const auto icon = gpitest::TinyIcon();
    auto draw = [&](gpi::Surface& s) {
        gpi::Painter p(s, RECTL{0, 0, 11, 8}, POINTL{1, 0});
        p.fillRect(RECTL{-1, 0, 3, 2}, 0x0000FF);
        p.icon(0, 3, 4, 4, icon.data(), static_cast<uint32_t>(icon.size()));
        p.icon(5, 5, 2, 2, icon.data(), static_cast<uint32_t>(icon.size()));
        p.line(POINTL{5, 1}, POINTL{7, 3}, 0x000000);  // a check mark
        p.line(POINTL{7, 3}, POINTL{11, 0}, 0x000000);
        p.pixel(9, 6, 0xFF0000);
        p.frameRect(RECTL{3, 0, 10, 8}, 0x00FF00);
    };
    gpi::Surface one, two;
    one.resize(12, 8, 0xFF00FF);
    two.scale = 2;
    two.resize(24, 16, 0xFF00FF);
    draw(one);
    draw(two);
    ExpectEnlarged(one, two);
}

}  // namespace
