// Checks icon 205: the icon format's headers and size, that the committed data is what the
// generator makes from the current world outline, and that land and sea fall where they are.
#include <gtest/gtest.h>

#include <cstring>

#include "map/map.h"
#include "resources/resources.h"
#include "tools/icon/icon_image.h"

namespace {

unsigned U16(const BYTE* d, int at)
{
    return d[at] | (d[at + 1] << 8);
}
unsigned long U32(const BYTE* d, int at)
{
    return U16(d, at) | ((unsigned long)U16(d, at + 2) << 16);
}

const ICONTPL* MapIcon()
{
    for (USHORT i = 0; i < VeltraxResources.cIcons; i++)
        if (VeltraxResources.icons[i].id == ID_MAPRESOURCES)
            return &VeltraxResources.icons[i];
    return nullptr;
}

// The AND and XOR bits of a pel, x from the left, y from the bottom.
bool Bit(const BYTE* d, int row, int x)
{
    return (d[32 + row * 8 + x / 8] >> (7 - x % 8)) & 1;
}
bool AndBit(const BYTE* d, int x, int y)
{
    return Bit(d, 64 + y, x);
}
bool XorBit(const BYTE* d, int x, int y)
{
    return Bit(d, y, x);
}

TEST(MapIcon, HeadersAndSize)
{
    const ICONTPL* icon = MapIcon();
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->cbData, 1056u);
    const BYTE* d = icon->data;
    EXPECT_EQ(d[0], 'C');
    EXPECT_EQ(d[1], 'I');
    EXPECT_EQ(U32(d, 2), 1056u);  // total size
    EXPECT_EQ(U16(d, 6), 32u);    // hot spot
    EXPECT_EQ(U16(d, 8), 32u);
    EXPECT_EQ(U32(d, 10), 32u);  // offset of the bits: 14 + 12 + 6
    EXPECT_EQ(U32(d, 14), 12u);  // info header size
    EXPECT_EQ(U16(d, 18), 64u);
    EXPECT_EQ(U16(d, 20), 128u);  // AND and XOR masks
    EXPECT_EQ(U16(d, 22), 1u);
    EXPECT_EQ(U16(d, 24), 1u);
    const BYTE colours[6] = {0, 0, 0, 0xFF, 0xFF, 0xFF};  // black, white
    EXPECT_EQ(std::memcmp(d + 26, colours, 6), 0);
}

TEST(MapIcon, GeneratedFromTheWorldOutline)
{
    const ICONTPL* icon = MapIcon();
    ASSERT_NE(icon, nullptr);
    auto expected = icon::Encode(icon::Render(WorldOutline, WORLD_OUTLINE_VALUES));
    EXPECT_EQ(std::memcmp(icon->data, expected.data(), expected.size()), 0)
        << "resources/icon205.cpp is stale: build and run the target veltrax_icon";
}

// The corners and the rows outside the map band are transparent; the band is opaque.
TEST(MapIcon, MasksTransparentOutsideTheMapBand)
{
    const BYTE* d = MapIcon()->data;
    for (int y = 0; y < 64; y++) {
        bool band = y >= icon::kBandBottom && y <= icon::kBandTop;
        for (int x = 0; x < 64; x++) {
            ASSERT_EQ(AndBit(d, x, y), !band) << x << "," << y;
            if (!band) {
                ASSERT_FALSE(XorBit(d, x, y)) << x << "," << y;  // leaves the screen as it is
            }
        }
    }
}

// Pels well inside continents are white land, pels in open ocean black sea.
TEST(MapIcon, LandAndSeaWhereTheyBelong)
{
    const BYTE* d = MapIcon()->data;
    struct Place {
        const char* what;
        double lat, lon;
        bool land;
    } places[] = {
        {"central Africa", 5, 20, true},       {"central Asia", 50, 90, true},    {"Brazil", -10, -50, true},
        {"central Australia", -25, 135, true}, {"North America", 45, -100, true}, {"Antarctica", -75, 0, true},
        {"Pacific", 0, -140, false},           {"Indian Ocean", -20, 80, false},  {"North Atlantic", 30, -40, false},
        {"South Atlantic", -30, -15, false},   {"above the pole", 95, 0, false},
    };
    for (const Place& p : places) {
        int x = (int)icon::PelX(p.lon), y = (int)icon::PelY(p.lat);
        EXPECT_FALSE(AndBit(d, x, y)) << p.what;
        EXPECT_EQ(XorBit(d, x, y), p.land) << p.what << " at pel " << x << "," << y;
    }
}

}  // namespace
