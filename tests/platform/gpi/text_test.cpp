// Text on its baseline in the default font, the font's metrics, code page 437, the background
// mix of text, and the Painter's primitives including the monochrome icon decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/base/codepage.h"
#include "platform/gpi/font.h"
#include "platform/gpi/gpi.h"
#include "tests/platform/gpi/test_device.h"

namespace {

using gpitest::Picture;
using gpitest::Rows;
using gpitest::TestDevice;

// Tally of the pels that differ from the paper. With no ink at all, left stays at 1 << 30 and
// right at -1, so a bound such as "left is at least 3" or "right is at most 5" holds for an empty
// picture; check a count first.
struct Ink {
    int above = 0, on = 0, below = 0;  // pels of ink above, on and below the baseline row
    int left = 1 << 30, right = -1;
};

// Row 0 is the bottom of the surface, so a larger y is above the baseline. The baseline is a
// surface row, which equals the page's y only at scale 1 with the origin at (0, 0), as in the
// fixture below.
Ink InkAround(const gpi::Surface& s, int baseline, uint32_t paper)
{
    Ink ink;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.at(x, y) != paper) {
                (y > baseline ? ink.above : y == baseline ? ink.on : ink.below)++;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
    return ink;
}

// Gives each test a 40 x 30 white surface at scale 1 and a presentation space whose units are
// pels, so page and surface coordinates agree. The state is reset before the device context is
// made, because handles made earlier would not belong to the fresh state. Tests keep dev to
// repaint the surface, change the clip and read the damage.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gpi::ResetState();
        dev = std::make_shared<TestDevice>(40, 30);
        hdc = gpi::CreateDeviceContext(dev);
        SIZEL page{40, 30};
        hps = GpiCreatePS(0, hdc, &page, PU_PELS | GPIA_ASSOC);
        ASSERT_NE(hps, NULLHANDLE);
    }
    void TearDown() override
    {
        gpi::ResetState();
    }
    std::shared_ptr<TestDevice> dev;
    HDC hdc = NULLHANDLE;
    HPS hps = NULLHANDLE;
};

TEST(Font, MetricsAreThoseOfASmallSystemFont)
{
    // The bounds below describe a loaded font file, so the test stops here when there is none.
    ASSERT_TRUE(gpi::font::FontLoaded());
    const gpi::FontMetrics& m = gpi::DefaultFontMetrics();
    EXPECT_GE(m.height, 15);
    EXPECT_LE(m.height, 16);
    // The text cell reaches from descent rows below the baseline to ascent rows above it, and the
    // overpaint test computes its rows that way.
    EXPECT_EQ(m.height, m.ascent + m.descent);
    EXPECT_GE(m.averageWidth, 6);
    EXPECT_LE(m.averageWidth, 7);
    EXPECT_GE(m.maxWidth, m.averageWidth);
    // A string's width is the plain sum of its advances, with no kerning between neighbours.
    EXPECT_EQ(gpi::TextWidth("ab", 2), gpi::TextWidth("a", 1) + gpi::TextWidth("b", 1));
    EXPECT_GT(gpi::TextWidth("W", 1), gpi::TextWidth("i", 1));
}

TEST(Font, CodePage437BytesMapToTheirCharacters)
{
    // Includes bytes that are control codes in ASCII, such as 0x01 and 0x7F, which have printable
    // characters here.
    const struct {
        uint8_t byte;
        uint32_t cp;
    } table[] = {{'A', 'A'},     {0x01, 0x263A}, {0x7F, 0x2302}, {0x80, 0x00C7}, {0x81, 0x00FC},
                 {0x9B, 0x00A2}, {0xA5, 0x00D1}, {0xB0, 0x2591}, {0xC4, 0x2500}, {0xDB, 0x2588},
                 {0xE1, 0x00DF}, {0xE3, 0x03C0}, {0xF8, 0x00B0}, {0xFE, 0x25A0}, {0xFF, 0x00A0}};
    for (const auto& c : table)
        EXPECT_EQ(base::Cp437ToUnicode(c.byte), c.cp) << int(c.byte);
    // The accented letters have ink of their own, unlike their plain letters.
    const auto& plain = gpi::font::GetGlyph('u');
    // 0x81 is u with a diaeresis; top counts rows up from the baseline, so the marks must make it
    // larger.
    const auto& accented = gpi::font::GetGlyph(0x81);
    EXPECT_FALSE(accented.bits.empty());
    EXPECT_GT(accented.top, plain.top);
}

// Whether the font library is mapped into this process.
bool FreeTypeMapped()
{
    // An unreadable map counts as not mapped. The caller first asserts that the library is mapped,
    // so such a system fails there instead of passing the later check for nothing.
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps)
        return false;
    char line[512];
    bool found = false;
    while (std::fgets(line, sizeof line, maps))
        if (std::strstr(line, "libfreetype"))
            found = true;
    std::fclose(maps);
    return found;
}

// The order matters: text is drawn while the library is mapped, the scale is announced, and only
// then is the font settled, so that glyphs of both scales can be rendered beforehand.
TEST_F(TextTest, SettlingTheFontKeepsEveryGlyphAndLetsTheLibraryGo)
{
    const char text[] = "Veltrax";
    POINTL at{1, 10};
    dev->surf.resize(40, 30, 0xFFFFFF);
    ASSERT_EQ(GpiCharStringAt(hps, &at, 7, const_cast<char*>(text)), GPI_OK);
    const std::string before = Picture(dev->surf);
    ASSERT_TRUE(FreeTypeMapped());
    // The window manager tells the font its device scale at start-up.
    gpi::font::UseScale(2);

    gpi::font::SettleFont();
    EXPECT_FALSE(FreeTypeMapped());
    EXPECT_TRUE(gpi::font::FontLoaded());
    // Glyphs first asked for after settling were rendered while the library was there.
    for (int ch = 0x21; ch < 0x7F; ++ch) {
        const auto& g = gpi::font::GetGlyph(static_cast<uint8_t>(ch));
        // The range 0x21 to 0x7E leaves out the space, which has no ink.
        EXPECT_NE(std::count(g.bits.begin(), g.bits.end(), 1), 0) << "no ink in " << char(ch);
    }
    EXPECT_FALSE(gpi::font::GetGlyph(0x82).bits.empty());  // e acute
    // So were those of the device scale in use, at twice the size: not the glyphs at scale 1
    // enlarged, which is all a glyph first asked for after settling could be.
    int rendered = 0;
    for (int ch = 0x21; ch < 0x7F; ++ch) {
        const auto& one = gpi::font::GetGlyph(static_cast<uint8_t>(ch));
        const auto& two = gpi::font::GetGlyph(static_cast<uint8_t>(ch), 2);
        // Comparing sizes first also keeps the indexes below in range. If one is 2 wide and 3
        // high, pel (c 3, r 5) of two is compared with bits[2 * 2 + 1] of one.
        bool enlarged = two.width == 2 * one.width && two.rows == 2 * one.rows;
        for (int r = 0; enlarged && r < two.rows; ++r)
            for (int c = 0; enlarged && c < two.width; ++c)
                enlarged = two.bits[r * two.width + c] == one.bits[(r / 2) * one.width + c / 2];
        rendered += !enlarged;
    }
    // Of the 94 characters up to 13 may equal their enlargement, as a simple bar could.
    EXPECT_GT(rendered, 80);
    // Text draws as it did.
    dev->surf.resize(40, 30, 0xFFFFFF);
    ASSERT_EQ(GpiCharStringAt(hps, &at, 7, const_cast<char*>(text)), GPI_OK);
    EXPECT_EQ(Picture(dev->surf), before);
}

TEST_F(TextTest, TextSitsOnItsBaselineAndAdvancesThePosition)
{
    const int baseline = 10;
    // The flag tells whether ink is expected below the baseline; one descending letter is enough.
    // The escape \x90 ends before j because j is not a hex digit; a letter from a to f would be
    // absorbed into it.
    const struct {
        const char* text;
        bool descender;
    } cases[] = {{"x", false}, {"H", false}, {"p", true}, {"gy", true}, {"\x90j", true}};  // \x90 is E acute
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Without fresh paper and an empty damage list, the previous string's ink would be counted
        // and the single-rectangle check would fail.
        dev->surf.resize(40, 30, 0xFFFFFF);
        dev->damage.clear();
        POINTL at{3, baseline};
        const int len = static_cast<int>(std::strlen(c.text));
        ASSERT_EQ(GpiCharStringAt(hps, &at, len, const_cast<char*>(c.text)), GPI_OK);
        const Ink ink = InkAround(dev->surf, baseline, 0xFFFFFF);
        EXPECT_GT(ink.above, 0) << Picture(dev->surf);
        EXPECT_GT(ink.on, 0) << Picture(dev->surf);
        if (c.descender)
            EXPECT_GT(ink.below, 0) << Picture(dev->surf);
        else
            EXPECT_EQ(ink.below, 0) << Picture(dev->surf);
        EXPECT_GE(ink.left, 3);
        POINTL pos;
        ASSERT_TRUE(GpiQueryCurrentPosition(hps, &pos));
        EXPECT_EQ(pos.x, 3 + gpi::TextWidth(c.text, len));
        EXPECT_EQ(pos.y, baseline);
        // Ink may overhang the advance by one pel: with a width of 7 the position becomes 10, the
        // cell ends at column 9, and ink in column 10 still passes.
        EXPECT_LT(ink.right, pos.x + 1);
        // The damage reported covers every pel of ink.
        ASSERT_EQ(dev->damage.size(), 1u);
        const RECTL d = dev->damage[0];
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                if (dev->surf.at(x, y) != 0xFFFFFF) {
                    EXPECT_TRUE(x >= d.xLeft && x < d.xRight && y >= d.yBottom && y < d.yTop) << x << "," << y;
                }
    }
}

TEST_F(TextTest, TextDrawsInTheColourAndOnlyOverpaintsItsCellWhenAsked)
{
    ASSERT_TRUE(GpiSetColor(hps, CLR_RED));
    POINTL at{2, 8};
    ASSERT_EQ(GpiCharStringAt(hps, &at, 2, const_cast<char*>("Hi")), GPI_OK);
    // The default background mix leaves the paper alone: only red ink and white paper.
    for (uint32_t p : dev->surf.pels)
        EXPECT_TRUE(p == 0xFFFFFF || p == 0xFF0000) << std::hex << p;
    // A following string continues where the first ended.
    POINTL pos;
    ASSERT_TRUE(GpiQueryCurrentPosition(hps, &pos));
    ASSERT_TRUE(GpiSetBackMix(hps, BM_OVERPAINT));
    ASSERT_TRUE(GpiSetBackColor(hps, CLR_BLUE));
    // Takes no point, so it starts at pos; the colour is still red, now over a blue cell.
    ASSERT_EQ(GpiCharString(hps, 1, const_cast<char*>(".")), GPI_OK);
    const gpi::FontMetrics& m = gpi::DefaultFontMetrics();
    const int w = gpi::TextWidth(".", 1);
    for (int y = 0; y < 30; ++y)
        for (int x = pos.x; x < 40; ++x) {
            // Half-open on both axes: a descent of 3 and an ascent of 12 give rows 5 to 19.
            const bool cell = x < pos.x + w && y >= 8 - m.descent && y < 8 + m.ascent;
            const uint32_t p = dev->surf.at(x, y);
            // Checks both directions: inside the cell each pel is back colour or ink, outside it
            // neither.
            EXPECT_EQ(p == 0x0000FF || p == 0xFF0000, cell) << x << "," << y;
        }
    EXPECT_EQ(GpiCharString(hps, -1, const_cast<char*>("x")), GPI_ERROR);
}

TEST_F(TextTest, TextClipsToTheDevice)
{
    // Takes effect after SetUp because placement() returns the current clipRect on each call.
    dev->clipRect = {0, 0, 6, 30};
    POINTL at{-4, 10};
    ASSERT_EQ(GpiCharStringAt(hps, &at, 4, const_cast<char*>("WWWW")), GPI_OK);
    const Ink ink = InkAround(dev->surf, 10, 0xFFFFFF);
    // Guards the next check, which an empty picture would pass with right at -1.
    EXPECT_GT(ink.on + ink.above, 0);
    EXPECT_LE(ink.right, 5);
}

TEST(Painter, DrawsRelativeToItsOriginInsideItsClip)
{
    gpi::Surface s;
    s.resize(10, 6, 0xFFFFFF);
    // The clip is in surface coordinates while drawing is relative to the origin, so the frame
    // covers columns 2 to 6 and rows 1 to 4, and pixel (1, 1) lands on (3, 2).
    gpi::Painter p(s, RECTL{1, 1, 9, 6}, POINTL{2, 1});
    p.frameRect(RECTL{0, 0, 5, 4}, 0x000000);
    p.fillRect(RECTL{-5, -5, 1, 1}, 0x000000);  // clipped to the surface pel (1, 1)
    // Lands in column 8, the last inside the clip, and is cut after row 5.
    p.line(POINTL{6, 0}, POINTL{6, 10}, 0x000000);
    p.pixel(1, 1, 0x000000);
    EXPECT_EQ(Picture(s), Rows({
                              "........#.",
                              "..#####.#.",
                              "..#...#.#.",
                              "..##..#.#.",
                              ".######.#.",
                              "..........",
                          }));
}

TEST(Painter, IconMasksScaleByNearestNeighbour)
{
    gpi::Surface s;
    // On a red surface, screen pels stay red and inverted ones turn cyan, so neither can be
    // mistaken for the icon's black or white.
    s.resize(6, 6, 0xFF0000);
    gpi::Painter p(s, RECTL{0, 0, 6, 6});
    const auto icon = gpitest::TinyIcon();
    // Each of the 2 x 2 source pels becomes a 2 x 2 block, bottom row first.
    p.icon(1, 1, 4, 4, icon.data(), static_cast<uint32_t>(icon.size()));
    const std::map<uint32_t, char> legend = {{0xFF0000, 'r'}, {0x00FFFF, 'c'}};
    EXPECT_EQ(Picture(s, legend), Rows({
                                      "rrrrrr",
                                      "rrrccr",
                                      "rrrccr",
                                      "r##..r",
                                      "r##..r",
                                      "rrrrrr",
                                  }));
    // A truncated icon draws nothing rather than reading past its end.
    gpi::Surface t;
    t.resize(4, 4, 0xFF0000);
    gpi::Painter q(t, RECTL{0, 0, 4, 4});
    // The buffer keeps its 48 bytes, but the size passed is 47. The byte left out is only row
    // padding, yet the icon must still be refused whole.
    q.icon(0, 0, 4, 4, icon.data(), static_cast<uint32_t>(icon.size() - 1));
    for (uint32_t px : t.pels)
        EXPECT_EQ(px, 0xFF0000u);
}

}  // namespace
