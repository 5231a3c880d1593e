// The picture of icon 205 and its encoding: the world outline rasterised onto a 64 x 64
// monochrome icon, shared by the generator and the tests that check the generated data.
//
// Layout: the map's own window of the globe (longitude -170 to 190, latitude -80 to 100) fills
// a band of 64 x 40 pels from row 12 to row 51 (rows counted from the bottom). In the band the
// icon is opaque: land white, sea black, like the map's light land on its dark sea. The rows
// above and below the band, and so all four corners, are transparent (AND 1, XOR 0).
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace icon {

constexpr int kSize = 64;
constexpr int kBandBottom = 12;  // first row of the map band
constexpr int kBandRows = 40;
constexpr int kBandTop = kBandBottom + kBandRows - 1;
constexpr double kWest = -170.0, kEast = 190.0, kSouth = -80.0, kNorth = 100.0;
constexpr std::size_t kFileSize = 1056;
constexpr int kHotSpot = 32;

struct Image {
    bool opaque[kSize][kSize] = {};  // [y][x], y upwards
    bool land[kSize][kSize] = {};
};

// Pel column and row of a point, as fractional pel coordinates (pel centres at .5).
inline double PelX(double lon)
{
    return (lon - kWest) * kSize / (kEast - kWest);
}
inline double PelY(double lat)
{
    return kBandBottom + (lat - kSouth) * kBandRows / (kNorth - kSouth);
}

struct Point {
    double x, y;
};

// Splits the outline table (latitude, longitude pairs; 888.0 between polygons, 999.0 at the
// end) into polygons of pel coordinates.
inline std::vector<std::vector<Point>> Polygons(const double* outline, std::size_t count)
{
    std::vector<std::vector<Point>> polygons(1);
    for (std::size_t i = 0; i < count;) {
        if (outline[i] >= 888.0) {
            if (outline[i] == 999.0)
                break;
            polygons.emplace_back();
            i++;
            continue;
        }
        if (i + 1 >= count)
            break;
        polygons.back().push_back({PelX(outline[i + 1]), PelY(outline[i])});
        i += 2;
    }
    return polygons;
}

// Even-odd test of a point against one polygon, closed from its last point to its first.
inline bool Inside(const std::vector<Point>& poly, double x, double y)
{
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point& a = poly[i];
        const Point& b = poly[j];
        if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y))
            in = !in;
    }
    return in;
}

// Land where a pel centre lies inside a polygon, and along every polygon edge, so that narrow
// islands keep at least a line of pels.
inline Image Render(const double* outline, std::size_t count)
{
    Image image;
    for (int y = kBandBottom; y <= kBandTop; y++)
        for (int x = 0; x < kSize; x++)
            image.opaque[y][x] = true;
    auto setLand = [&](double px, double py) {
        int x = (int)std::floor(px), y = (int)std::floor(py);
        if (x >= 0 && x < kSize && y >= kBandBottom && y <= kBandTop)
            image.land[y][x] = true;
    };
    for (const auto& poly : Polygons(outline, count)) {
        if (poly.size() < 2)
            continue;
        for (int y = kBandBottom; y <= kBandTop; y++)
            for (int x = 0; x < kSize; x++)
                if (Inside(poly, x + 0.5, y + 0.5))
                    image.land[y][x] = true;
        for (std::size_t i = 0; i < poly.size(); i++) {
            const Point& a = poly[i];
            const Point& b = poly[(i + 1) % poly.size()];
            int steps = 1 + (int)(4.0 * std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y)));
            for (int k = 0; k <= steps; k++)
                setLand(a.x + (b.x - a.x) * k / steps, a.y + (b.y - a.y) * k / steps);
        }
    }
    return image;
}

inline void PutUShort(std::array<uint8_t, kFileSize>& d, std::size_t at, unsigned v)
{
    d[at] = (uint8_t)(v & 0xFF);
    d[at + 1] = (uint8_t)((v >> 8) & 0xFF);
}
inline void PutULong(std::array<uint8_t, kFileSize>& d, std::size_t at, unsigned long v)
{
    PutUShort(d, at, (unsigned)(v & 0xFFFF));
    PutUShort(d, at + 2, (unsigned)((v >> 16) & 0xFFFF));
}

// The icon file: header "CI", info header, colour table black and white, then the XOR mask
// rows and the AND mask rows, bottom-up, 8 bytes a row, the leftmost pel in the high bit.
inline std::array<uint8_t, kFileSize> Encode(const Image& image)
{
    std::array<uint8_t, kFileSize> d{};
    d[0] = 'C';
    d[1] = 'I';
    PutULong(d, 2, kFileSize);
    PutUShort(d, 6, kHotSpot);
    PutUShort(d, 8, kHotSpot);
    PutULong(d, 10, 32);  // the bits follow the headers and the colour table
    PutULong(d, 14, 12);
    PutUShort(d, 18, kSize);
    PutUShort(d, 20, 2 * kSize);
    PutUShort(d, 22, 1);
    PutUShort(d, 24, 1);
    // Colour 0 black (26..28 stay zero), colour 1 white.
    d[29] = d[30] = d[31] = 0xFF;
    for (int y = 0; y < kSize; y++) {
        for (int x = 0; x < kSize; x++) {
            uint8_t bit = (uint8_t)(0x80 >> (x % 8));
            bool xorBit = image.opaque[y][x] && image.land[y][x];  // white land
            bool andBit = !image.opaque[y][x];
            if (xorBit)
                d[32 + y * 8 + x / 8] |= bit;
            if (andBit)
                d[32 + (kSize + y) * 8 + x / 8] |= bit;
        }
    }
    return d;
}

}  // namespace icon
