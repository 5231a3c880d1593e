// A test device over a small surface (at a device scale of 1 or more), helpers that print a
// surface as rows of characters (top row first) so that a failing pixel test shows the whole
// picture, and a tiny icon.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpi/gpi.h"

namespace gpitest {

class TestDevice : public gpi::Device {
public:
    // w x h platform pels, at scale device pels to the pel.
    TestDevice(int w, int h, uint32_t fill = 0xFFFFFF, int scale = 1)
    {
        surf.scale = scale;
        surf.resize(w * scale, h * scale, fill);
        clipRect = {0, 0, w, h};
    }
    Placement placement() override
    {
        return {hasSurface ? &surf : nullptr, org, clipRect};
    }
    void damaged(const RECTL& r) override
    {
        damage.push_back(r);
    }

    gpi::Surface surf;
    POINTL org{0, 0};
    RECTL clipRect{};
    bool hasSurface = true;
    std::vector<RECTL> damage;
};

// Rows top-down; '.' for the background white, '#' for black, other colours by the legend,
// '?' for anything else.
inline std::string Picture(const gpi::Surface& s, const std::map<uint32_t, char>& legend = {})
{
    std::string out;
    for (int y = s.height - 1; y >= 0; --y) {
        for (int x = 0; x < s.width; ++x) {
            const uint32_t p = s.at(x, y);
            auto it = legend.find(p);
            out += it != legend.end() ? it->second : p == 0xFFFFFF ? '.' : p == 0x000000 ? '#' : '?';
        }
        out += '\n';
    }
    return out;
}

// Joins picture rows written in a test, top row first.
inline std::string Rows(std::initializer_list<const char*> rows)
{
    std::string out;
    for (const char* r : rows)
        (out += r) += '\n';
    return out;
}

// Draws one area through its points in a colour, its boundary in a line type (the first point
// is the current position the area starts from).
inline void Area(HPS hps, ULONG options, std::initializer_list<POINTL> points, LONG color, LONG lineType = LINETYPE_DOT)
{
    ASSERT_TRUE(GpiSetColor(hps, color));
    ASSERT_TRUE(GpiSetLineType(hps, lineType));
    POINTL first = *points.begin();
    ASSERT_TRUE(GpiMove(hps, &first));
    ASSERT_TRUE(GpiBeginArea(hps, options));
    for (auto it = points.begin() + 1; it != points.end(); ++it) {
        POINTL p = *it;
        ASSERT_EQ(GpiLine(hps, &p), GPI_OK);
    }
    ASSERT_EQ(GpiEndArea(hps), GPI_OK);
}

// A 2 x 2 icon: the XOR mask rows then the AND mask rows, bottom-up, each padded to 4 bytes.
inline std::vector<uint8_t> TinyIcon()
{
    std::vector<uint8_t> d(14 + 12 + 6 + 16, 0);
    auto put16 = [&](size_t at, uint16_t v) {
        d[at] = v & 0xFF;
        d[at + 1] = v >> 8;
    };
    auto put32 = [&](size_t at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    d[0] = 'C';
    d[1] = 'I';
    put32(2, static_cast<uint32_t>(d.size()));
    put32(10, 32);
    put32(14, 12);
    put16(18, 2);
    put16(20, 4);
    put16(22, 1);
    put16(24, 1);
    for (int i = 0; i < 3; ++i)
        d[29 + i] = 0xFF;  // black, white
    // Bottom row: (AND 0, XOR 0) black, (AND 0, XOR 1) white. Top row: (AND 1, XOR 0) screen,
    // (AND 1, XOR 1) inverted screen.
    d[32 + 0] = 0x40;   // XOR bottom row: .1
    d[32 + 4] = 0x40;   // XOR top row: .1
    d[32 + 8] = 0x00;   // AND bottom row: 00
    d[32 + 12] = 0xC0;  // AND top row: 11
    return d;
}

}  // namespace gpitest
