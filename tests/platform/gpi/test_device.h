// A test device over a small surface, and helpers that print a surface as rows of
// characters (top row first) so that a failing pixel test shows the whole picture.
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
    TestDevice(int w, int h, uint32_t fill = 0xFFFFFF)
    {
        surf.resize(w, h, fill);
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

}  // namespace gpitest
