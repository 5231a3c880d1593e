// The rasterizer's primitives on their own: Bresenham lines in every octant, exact clipping of
// lines that start far outside the surface, and scanline fills with the pel-centre rule.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gpi/raster.h"
#include "tests/platform/gpi/test_device.h"

namespace {

using gpi::Surface;
using gpi::raster::Line;
using gpi::raster::MakeTarget;
using gpi::raster::Mix;
using gpi::raster::Point64;
using gpitest::Picture;
using gpitest::Rows;

constexpr uint32_t kInk = 0x000000;
constexpr uint32_t kPaper = 0xFFFFFF;

TEST(RasterLine, EveryOctantHasBothEndsOnePelPerStepAndStaysOnTheIdealLine)
{
    const Point64 c{10, 10};
    const Point64 ends[] = {{17, 13}, {13, 17}, {7, 17}, {3, 13},  {3, 7},   {7, 3}, {13, 3},  {17, 7}, {18, 13},
                            {13, 18}, {2, 7},   {7, 2},  {20, 10}, {10, 20}, {0, 0}, {20, 20}, {10, 10}};
    for (const Point64 e : ends) {
        SCOPED_TRACE(testing::Message() << "to (" << e.x << ", " << e.y << ")");
        Surface s;
        s.resize(21, 21, kPaper);
        Line(MakeTarget(&s, 0, 0, 21, 21), c, e, kInk, Mix::Overpaint, gpi::raster::kSolidPattern, 0);
        const int64_t dx = e.x - c.x, dy = e.y - c.y;
        const bool xMajor = std::llabs(dx) >= std::llabs(dy);
        const int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
        EXPECT_EQ(s.at(static_cast<int>(c.x), static_cast<int>(c.y)), kInk);
        EXPECT_EQ(s.at(static_cast<int>(e.x), static_cast<int>(e.y)), kInk);
        int count = 0;
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 21; ++x) {
                if (s.at(x, y) != kInk)
                    continue;
                ++count;
                // Along the major axis the pel lies between the ends, across it within half a
                // pel of the ideal line.
                const double major = xMajor ? x - c.x : y - c.y;
                const double minor = xMajor ? y - c.y : x - c.x;
                const double dM = xMajor ? dx : dy, dm = xMajor ? dy : dx;
                if (steps == 0)
                    continue;
                EXPECT_GE(major / dM, 0.0) << x << "," << y;
                EXPECT_LE(major / dM, 1.0) << x << "," << y;
                EXPECT_LE(std::abs(minor - major * dm / dM), 0.5) << x << "," << y;
            }
        EXPECT_EQ(count, steps + 1) << Picture(s);
        // Drawn from the other end, the line covers the same pels.
        Surface r;
        r.resize(21, 21, kPaper);
        Line(MakeTarget(&r, 0, 0, 21, 21), e, c, kInk, Mix::Overpaint, gpi::raster::kSolidPattern, 0);
        EXPECT_EQ(Picture(r), Picture(s));
    }
}

TEST(RasterLine, ShallowLinePels)
{
    Surface s;
    s.resize(9, 4, kPaper);
    Line(MakeTarget(&s, 0, 0, 9, 4), {0, 0}, {8, 3}, kInk, Mix::Overpaint, gpi::raster::kSolidPattern, 0);
    EXPECT_EQ(Picture(s), Rows({
                              ".......##",
                              ".....##..",
                              "..###....",
                              "##.......",
                          }));
}

// The minor offset a line puts at major step i, computed on its own for comparison: the
// nearest pel, a tie going to the lower minor coordinate (sm is the minor direction).
int64_t MinorAt(int64_t i, int64_t aM, int64_t am, int sm)
{
    const __int128 bias = sm > 0 ? aM - 1 : aM;
    return static_cast<int64_t>((2 * static_cast<__int128>(i) * am + bias) / (2 * static_cast<__int128>(aM)));
}

TEST(RasterLine, FarOffLinesClipToExactlyTheirVisiblePels)
{
    struct Case {
        Point64 a, b;
    } cases[] = {
        {{-100000, -37000}, {12, 9}},         // ends inside
        {{-100000, 5}, {100000, 7}},          // crosses the whole surface
        {{3, -100000}, {9, 100000}},          // steep, crosses
        {{-(1LL << 30), 3}, {1LL << 30, 8}},  // huge coordinates
        {{1LL << 30, 1LL << 30}, {-(1LL << 30), -(1LL << 30) + 6}},
        {{-(1LL << 31), -(1LL << 31)}, {(1LL << 31) - 1, (1LL << 31) - 1}},  // the diagonal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.a.x << "," << c.a.y << ")-(" << c.b.x << "," << c.b.y << ")");
        Surface s;
        s.resize(20, 14, kPaper);
        // The clip leaves a one-pel frame of the surface that must stay untouched.
        Line(MakeTarget(&s, 1, 1, 19, 13), c.a, c.b, kInk, Mix::Overpaint, gpi::raster::kSolidPattern, 0);
        const int64_t dx = c.b.x - c.a.x, dy = c.b.y - c.a.y;
        const bool xMajor = std::llabs(dx) >= std::llabs(dy);
        const int64_t aM = std::llabs(xMajor ? dx : dy), am = std::llabs(xMajor ? dy : dx);
        const int sM = (xMajor ? dx : dy) < 0 ? -1 : 1, sm = (xMajor ? dy : dx) < 0 ? -1 : 1;
        int drawn = 0;
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 20; ++x) {
                const int64_t M = xMajor ? x : y, m = xMajor ? y : x;
                const int64_t i = (M - (xMajor ? c.a.x : c.a.y)) * sM;
                const bool onLine = i >= 0 && i <= aM && (xMajor ? c.a.y : c.a.x) + sm * MinorAt(i, aM, am, sm) == m;
                const bool inClip = x >= 1 && x < 19 && y >= 1 && y < 13;
                EXPECT_EQ(s.at(x, y) == kInk, onLine && inClip) << x << "," << y << "\n" << Picture(s);
                drawn += s.at(x, y) == kInk;
            }
        EXPECT_GT(drawn, 0);
    }
}

TEST(RasterLine, PatternBitsFollowThePhaseAndSkippedEnds)
{
    Surface s;
    s.resize(10, 1, kPaper);
    const auto t = MakeTarget(&s, 0, 0, 10, 1);
    // Dots from phase 0 on pels 0..4; the next line skips its first pel and runs on at phase 5.
    const uint64_t n = Line(t, {0, 0}, {4, 0}, kInk, Mix::Overpaint, 0x5555, 0);
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(Line(t, {4, 0}, {9, 0}, kInk, Mix::Overpaint, 0x5555, n, true), 5u);
    EXPECT_EQ(Picture(s), "#.#.#.#.#.\n");
}

// Every line a table of ends, clips, patterns, phases, skipped ends and mixes gives, against
// the pels worked out one at a time from the line's definition: lines inside the clip, on its
// edges, one pel across them and far outside; horizontal and vertical ones both ways; and
// patterns with a period of two and longer ones.
TEST(RasterLine, EveryLineMatchesItsPelsWorkedOutOneByOne)
{
    constexpr int kW = 23, kH = 17;
    const int clips[][4] = {{0, 0, kW, kH}, {3, 2, 19, 14}, {5, 5, 6, 16}};
    const uint16_t patterns[] = {gpi::raster::kSolidPattern, 0x5555, 0xAAAA, 0x0F0F, 0x24FF};
    const Mix mixes[] = {Mix::Overpaint, Mix::Xor, Mix::And};
    std::vector<std::pair<Point64, Point64>> lines = {
        {{3, 7}, {18, 7}}, {{18, 8}, {3, 8}},   {{5, 2}, {5, 13}},     {{6, 13}, {6, 2}},  {{2, 7}, {19, 7}},
        {{5, 1}, {5, 14}}, {{0, 16}, {22, 16}}, {{22, 0}, {22, 16}},   {{3, 2}, {18, 13}}, {{18, 13}, {3, 2}},
        {{4, 4}, {4, 4}},  {{-40, 9}, {60, 9}}, {{11, -50}, {11, 70}}, {{3, 3}, {9, 20}},  {{1, 15}, {21, 1}},
    };
    uint32_t seed = 12345;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int64_t>((seed >> 8) % static_cast<uint32_t>(n));
    };
    for (int i = 0; i < 40; ++i)
        lines.push_back({{next(kW + 6) - 3, next(kH + 6) - 3}, {next(kW + 6) - 3, next(kH + 6) - 3}});
    for (const auto& [a, b] : lines)
        for (const auto& c : clips)
            for (const uint16_t pattern : patterns)
                for (const Mix mix : mixes)
                    for (int skips = 0; skips < 4; ++skips) {
                        const uint64_t phase = static_cast<uint64_t>(next(32));
                        const bool skipFirst = skips & 1, skipLast = skips & 2;
                        SCOPED_TRACE(testing::Message()
                                     << "(" << a.x << "," << a.y << ")-(" << b.x << "," << b.y << ") clip " << c[0]
                                     << "," << c[1] << "," << c[2] << "," << c[3] << " pattern " << pattern << " phase "
                                     << phase << " skips " << skips << " mix " << static_cast<int>(mix));
                        Surface s;
                        s.resize(kW, kH, 0);
                        for (size_t k = 0; k < s.pels.size(); ++k)
                            s.pels[k] = 0x10101u * static_cast<uint32_t>(k % 200) + 0x3F0000u;
                        std::vector<uint32_t> expected = s.pels;
                        const uint32_t ink = 0x5A33C6;
                        const uint64_t stepped = Line(MakeTarget(&s, c[0], c[1], c[2], c[3]), a, b, ink, mix, pattern,
                                                      phase, skipFirst, skipLast);
                        const int64_t dx = b.x - a.x, dy = b.y - a.y;
                        const bool xMajor = std::llabs(dx) >= std::llabs(dy);
                        const int64_t aM = std::llabs(xMajor ? dx : dy), am = std::llabs(xMajor ? dy : dx);
                        const int sM = (xMajor ? dx : dy) < 0 ? -1 : 1, sm = (xMajor ? dy : dx) < 0 ? -1 : 1;
                        const int64_t lo = skipFirst ? 1 : 0, hi = skipLast ? aM - 1 : aM;
                        EXPECT_EQ(stepped, static_cast<uint64_t>(std::max<int64_t>(hi - lo + 1, 0)));
                        for (int64_t i = lo; i <= hi; ++i) {
                            if (!((pattern >> ((phase + static_cast<uint64_t>(i - lo)) & 15)) & 1))
                                continue;
                            const int64_t M = (xMajor ? a.x : a.y) + sM * i;
                            const int64_t m = (xMajor ? a.y : a.x) + sm * (aM > 0 ? MinorAt(i, aM, am, sm) : 0);
                            const int64_t x = xMajor ? M : m, y = xMajor ? m : M;
                            if (x < c[0] || x >= c[2] || y < c[1] || y >= c[3])
                                continue;
                            uint32_t& p = expected[static_cast<size_t>(y * kW + x)];
                            p = mix == Mix::Overpaint ? ink : mix == Mix::Xor ? p ^ ink : p & ink;
                        }
                        for (int y = 0; y < kH; ++y)
                            for (int x = 0; x < kW; ++x)
                                ASSERT_EQ(s.at(x, y), expected[static_cast<size_t>(y * kW + x)]) << x << "," << y;
                    }
}

// Rectangles of every width up to past the vector loop's, and around the width where long spans
// take their own loop, at every start within eight pels: each pel of the row and of the rows
// around it is checked, so a span that ends early or runs over shows.
TEST(RasterRect, EveryWidthWritesExactlyItsPels)
{
    constexpr int kW = 140;
    // Each side of every step of the span writer's forms: 8, 16, 32 and 64 pels.
    const int widths[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 15,
                          16, 17, 31, 32, 33, 47, 63, 64, 65, 71, 79, 80, 81, 130};
    for (const Mix mix : {Mix::Overpaint, Mix::Xor})
        for (int x = 0; x < 16; ++x)  // every start within a cache line
            for (const int n : widths) {
                SCOPED_TRACE(testing::Message() << "x " << x << " width " << n << " mix " << static_cast<int>(mix));
                Surface s;
                s.resize(kW, 3, 0x0F0F0F);
                gpi::raster::FillRect(MakeTarget(&s, 0, 0, kW, 3), x, 1, x + n, 2, 0xF0F0F0, mix);
                for (int y = 0; y < 3; ++y)
                    for (int i = 0; i < kW; ++i) {
                        const bool in = y == 1 && i >= x && i < x + n;
                        EXPECT_EQ(s.at(i, y), in ? (mix == Mix::Overpaint ? 0xF0F0F0u : 0xFFFFFFu) : 0x0F0F0Fu)
                            << i << "," << y;
                    }
            }
}

std::vector<std::vector<Point64>> Figure(std::initializer_list<Point64> pts)
{
    return {std::vector<Point64>(pts)};
}

TEST(RasterFill, PelCentreRuleLeavesNoGapsAndNoOverlapBetweenNeighbours)
{
    // Two triangles sharing a diagonal, and two more sharing a vertical edge, filled with XOR:
    // a pel filled twice or not at all would show.
    Surface s;
    s.resize(14, 11, 0x000000);
    const auto t = MakeTarget(&s, 0, 0, 14, 11);
    gpi::raster::PolygonFiller f;
    f.fill(t, Figure({{0, 0}, {10, 0}, {10, 10}}), false, kPaper, Mix::Xor);
    f.fill(t, Figure({{0, 0}, {10, 10}, {0, 10}}), false, kPaper, Mix::Xor);
    f.fill(t, Figure({{10, 0}, {13, 3}, {10, 7}}), false, kPaper, Mix::Xor);
    f.fill(t, Figure({{10, 7}, {13, 3}, {13, 10}}), false, kPaper, Mix::Xor);
    EXPECT_EQ(Picture(s), Rows({
                              "##############",
                              "..........##.#",
                              "..........#..#",
                              ".............#",
                              ".............#",
                              ".............#",
                              ".............#",
                              ".............#",
                              "............##",
                              "...........###",
                              "..........####",
                          }));
}

TEST(RasterFill, WindingFillsTheStarsCentreAndAlternateLeavesItOpen)
{
    // A five-pointed star drawn as one self-crossing figure.
    const std::vector<std::vector<Point64>> star = {{{20, 40}, {32, 2}, {1, 26}, {39, 26}, {8, 2}}};
    for (bool winding : {false, true}) {
        Surface s;
        s.resize(41, 41, kPaper);
        gpi::raster::PolygonFiller f;
        f.fill(MakeTarget(&s, 0, 0, 41, 41), star, winding, kInk, Mix::Overpaint);
        EXPECT_EQ(s.at(20, 20) == kInk, winding) << Picture(s);
        EXPECT_EQ(s.at(20, 36), kInk);   // the top point
        EXPECT_EQ(s.at(5, 25), kInk);    // the left point
        EXPECT_EQ(s.at(20, 5), kPaper);  // between the two feet
    }
}

// Figures of many edges that cross one another (so that the order of the crossings changes
// from scanline to scanline), several figures at once, reaching off the clip, in both rules:
// every pel against its centre tested on its own, the crossings at or left of it counted.
TEST(RasterFill, EveryPelMatchesItsCentreTestedOnItsOwn)
{
    constexpr int kW = 31, kH = 23;
    uint32_t seed = 777;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int64_t>((seed >> 8) % static_cast<uint32_t>(n));
    };
    for (int round = 0; round < 60; ++round) {
        std::vector<std::vector<Point64>> figures(1 + next(3));
        for (auto& f : figures) {
            const int n = 3 + static_cast<int>(next(12));
            for (int i = 0; i < n; ++i)
                f.push_back({next(kW + 10) - 5, next(kH + 10) - 5});
        }
        for (bool winding : {false, true}) {
            SCOPED_TRACE(testing::Message() << "round " << round << (winding ? " nonzero" : " even-odd"));
            Surface s;
            s.resize(kW, kH, kPaper);
            gpi::raster::PolygonFiller f;
            f.fill(MakeTarget(&s, 2, 1, kW - 3, kH - 2), figures, winding, kInk, Mix::Overpaint);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    int count = 0;
                    for (const auto& fig : figures)
                        for (size_t i = 0; i < fig.size(); ++i) {
                            Point64 p = fig[i], q = fig[(i + 1) % fig.size()];
                            int dir = 1;
                            if (p.y > q.y) {
                                std::swap(p, q);
                                dir = -1;
                            }
                            // The edge crosses scanline y when p.y <= y < q.y, at or left of x
                            // when p.x + (y - p.y) (q.x - p.x) / (q.y - p.y) <= x.
                            if (y < p.y || y >= q.y)
                                continue;
                            if ((y - p.y) * (q.x - p.x) <= (x - p.x) * (q.y - p.y))
                                count += winding ? dir : 1;
                        }
                    const bool inClip = x >= 2 && x < kW - 3 && y >= 1 && y < kH - 2;
                    const bool inside = inClip && (winding ? count != 0 : (count & 1) != 0);
                    ASSERT_EQ(s.at(x, y) == kInk, inside) << x << "," << y << "\n" << Picture(s);
                }
        }
    }
}

TEST(RasterFill, HugeAndOffSurfaceVerticesClipWithoutOverflow)
{
    Surface s;
    s.resize(8, 6, kPaper);
    gpi::raster::PolygonFiller f;
    // A half plane below the line from (-2^30, -2^30) to (2^30, 2^30): the diagonal's lower side.
    f.fill(MakeTarget(&s, 1, 1, 7, 5),
           Figure({{-(1LL << 30), -(1LL << 30)}, {1LL << 30, 1LL << 30}, {1LL << 30, -(1LL << 30)}}), false, kInk,
           Mix::Overpaint);
    EXPECT_EQ(Picture(s), Rows({
                              "........",
                              "....###.",
                              "...####.",
                              "..#####.",
                              ".######.",
                              "........",
                          }));
}

// An area whose scanlines have more crossings than the filler keeps at a time is filled in groups
// of scanlines: a comb of 1,200 teeth across 1,000 scanlines (2.4 million crossings) comes out as
// the same comb filled in bands of 50 scanlines, each of which fits in one group. Exclusive or
// shows a pel filled twice at a group's edge as well as one left out.
TEST(RasterFill, AnAreaOfVeryManyCrossingsIsFilledWhole)
{
    constexpr int kW = 97, kH = 1000;
    std::vector<Point64> comb;
    for (int i = 0; i < 1200; ++i) {
        comb.push_back({(i * 37) % kW, -3});
        comb.push_back({(i * 37 + 11) % kW, kH + 2});
    }
    Surface whole, banded;
    whole.resize(kW, kH, kPaper);
    banded.resize(kW, kH, kPaper);
    gpi::raster::PolygonFiller f;
    constexpr uint32_t kMark = 0x123456;
    f.fill(MakeTarget(&whole, 0, 0, kW, kH), {&comb, 1}, false, kMark, Mix::Xor);
    for (int y = 0; y < kH; y += 50)
        f.fill(MakeTarget(&banded, 0, y, kW, y + 50), {&comb, 1}, false, kMark, Mix::Xor);
    long inked = 0, wrong = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            inked += whole.at(x, y) != kPaper;
            wrong += whole.at(x, y) != banded.at(x, y);
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(inked, kW * kH / 4);  // the comb is there at all
}

// Fills larger than the cache go through non-temporal stores: the rows' ends on either side of
// the whole cache lines must come out as the ordinary fill's do. The surface is just over the
// 16 MiB where that starts.
TEST(RasterStreaming, LargeFillsWriteExactlyTheirPels)
{
    constexpr int kW = 4200, kH = 1040;
    const struct {
        int x0, x1;
    } cases[] = {{0, kW}, {1, kW - 1}, {15, kW - 15}, {17, kW - 17}};
    Surface s;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x0 << " to " << c.x1);
        s.resize(kW, kH, kPaper);
        gpi::raster::FillRect(MakeTarget(&s, 0, 0, kW, kH), c.x0, 5, c.x1, kH - 5, kInk, Mix::Overpaint);
        long wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool in = y >= 5 && y < kH - 5 && x >= c.x0 && x < c.x1;
                if (s.at(x, y) != (in ? kInk : kPaper))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// An area on a surface larger than the cache streams its long spans; its pels are still those
// whose centres lie inside, and its short spans (the narrow tip) and everything outside stay
// as the ordinary fill leaves them.
TEST(RasterStreaming, AreasOnLargeSurfacesKeepThePelCentreRule)
{
    constexpr int kW = 4200, kH = 1040;
    const std::vector<Point64> quad{{3, 2}, {4190, 40}, {4001, 1030}, {2100, 700}};
    Surface s;
    s.resize(kW, kH, kPaper);
    gpi::raster::PolygonFiller f;
    f.fill(MakeTarget(&s, 0, 0, kW, kH), {&quad, 1}, false, kInk, Mix::Overpaint);
    long wrong = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            int count = 0;
            for (size_t i = 0; i < quad.size(); ++i) {
                Point64 p = quad[i], q = quad[(i + 1) % quad.size()];
                if (p.y > q.y)
                    std::swap(p, q);
                if (y < p.y || y >= q.y)
                    continue;
                if ((y - p.y) * (q.x - p.x) <= (x - p.x) * (q.y - p.y))
                    ++count;
            }
            if (s.at(x, y) != ((count & 1) ? kInk : kPaper))
                ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
