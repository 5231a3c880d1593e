// The Painter: plain raster primitives in a window's coordinates for the platform's own
// drawing (frames, menus, controls), and the decoder of the monochrome icon format.
#include <algorithm>

#include "platform/gpi/font.h"
#include "platform/gpi/gpi.h"
#include "platform/gpi/raster.h"

namespace gpi {
namespace {

// Reads two bytes low byte first, whatever the host's byte order or the alignment of p; the caller
// must have checked that they lie inside the data.
uint16_t U16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p)
{
    // The top byte is widened to unsigned before the shift, since a value of 128 or more would
    // otherwise reach the sign bit of an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint32_t kFileHeader = 14;
constexpr uint32_t kInfoHeader = 12;
constexpr uint32_t kColorTable = 6;

}  // namespace

// The surface is held by reference, so it must outlive the Painter; its scale is read afresh at
// each call.
Painter::Painter(Surface& surface, const RECTL& clip, POINTL origin) : surface_(surface), clip_(clip), origin_(origin)
{}

namespace {
int ScaleOf(const Surface& s)
{
    // At least 1, because the icon code divides by it.
    return std::max(1, s.scale);
}
// The clip (platform pels) as device pels.
raster::Target TargetOf(Surface& s, const RECTL& clip)
{
    const int64_t n = ScaleOf(s);
    return raster::MakeTarget(&s, clip.xLeft * n, clip.yBottom * n, clip.xRight * n, clip.yTop * n);
}
}  // namespace

void Painter::fillRect(const RECTL& r, uint32_t rgb)
{
    // The 64-bit n and casts keep the sums and products from overflowing LONG. With origin 10 and
    // scale 2, a span of 2 to 5 becomes device pels 24 to 30, right edge exclusive.
    const int64_t n = ScaleOf(surface_);
    raster::FillRect(TargetOf(surface_, clip_), (int64_t(r.xLeft) + origin_.x) * n,
                     (int64_t(r.yBottom) + origin_.y) * n, (int64_t(r.xRight) + origin_.x) * n,
                     (int64_t(r.yTop) + origin_.y) * n, rgb, raster::Mix::Overpaint);
}

void Painter::frameRect(const RECTL& r, uint32_t rgb)
{
    // An empty rectangle must stop here, or the edge strips below would still paint pels outside
    // it.
    if (r.xLeft >= r.xRight || r.yBottom >= r.yTop)
        return;
    fillRect({r.xLeft, r.yBottom, r.xRight, r.yBottom + 1}, rgb);
    fillRect({r.xLeft, r.yTop - 1, r.xRight, r.yTop}, rgb);
    fillRect({r.xLeft, r.yBottom, r.xLeft + 1, r.yTop}, rgb);
    fillRect({r.xRight - 1, r.yBottom, r.xRight, r.yTop}, rgb);
}

// The platform's lines are pel art (bevels, check marks): enlarged pel for pel.
void Painter::line(POINTL a, POINTL b, uint32_t rgb)
{
    // The ends stay in platform pels, and the scale goes along as an argument; only the target is
    // already in device pels.
    raster::BlockLine(TargetOf(surface_, clip_), {int64_t(a.x) + origin_.x, int64_t(a.y) + origin_.y},
                      {int64_t(b.x) + origin_.x, int64_t(b.y) + origin_.y}, ScaleOf(surface_), rgb);
}

void Painter::pixel(int x, int y, uint32_t rgb)
{
    const int64_t n = ScaleOf(surface_);
    const int64_t sx = (int64_t(x) + origin_.x) * n, sy = (int64_t(y) + origin_.y) * n;
    raster::FillRect(TargetOf(surface_, clip_), sx, sy, sx + n, sy + n, rgb, raster::Mix::Overpaint);
}

int Painter::text(int x, int baseline, const char* text, int length, uint32_t rgb)
{
    if (!text || length <= 0)
        return 0;
    // As with lines, pen and baseline are passed unscaled.
    return static_cast<int>(font::DrawText(TargetOf(surface_, clip_), int64_t(x) + origin_.x,
                                           int64_t(baseline) + origin_.y, text, length, rgb, raster::Mix::Overpaint,
                                           ScaleOf(surface_)));
}

void Painter::icon(int x, int y, int width, int height, const uint8_t* data, uint32_t size)
{
    // Guarantees 32 bytes, enough for every fixed-offset read of the headers and the two colours
    // below.
    if (!data || width <= 0 || height <= 0 || size < kFileHeader + kInfoHeader + kColorTable)
        return;
    if (data[0] != 'C' || data[1] != 'I')
        return;
    const uint32_t offBits = U32(data + 10);
    const uint8_t* info = data + kFileHeader;
    if (U32(info) != kInfoHeader || U16(info + 8) != 1 || U16(info + 10) != 1)
        return;
    // The stored height counts both masks stacked, so 64 rows make an icon 32 high.
    const int cx = U16(info + 4), rows = U16(info + 6), cy = rows / 2;
    if (cx == 0 || cy == 0)
        return;
    // Mask rows are padded to whole 32-bit words: 33 columns take 8 bytes.
    const uint32_t rowBytes = ((static_cast<uint32_t>(cx) + 31) / 32) * 4;
    // Testing offBits first keeps size - offBits from wrapping; both masks must then fit in what
    // remains.
    if (offBits > size || uint64_t(rowBytes) * 2 * cy > size - offBits)
        return;
    const uint8_t* ct = data + kFileHeader + kInfoHeader;
    const uint32_t colors[2] = {(uint32_t(ct[0]) << 16) | (uint32_t(ct[1]) << 8) | ct[2],
                                (uint32_t(ct[3]) << 16) | (uint32_t(ct[4]) << 8) | ct[5]};
    const uint8_t* xorMask = data + offBits;
    const uint8_t* andMask = xorMask + size_t(rowBytes) * cy;

    const raster::Target t = TargetOf(surface_, clip_);
    if (t.empty())
        return;
    // In device pels; device pel (i, j) of the icon shows the icon's pel (i / n, j / n) at
    // scale 1, so that the icon is that picture enlarged pel for pel.
    const int64_t n = ScaleOf(surface_);
    const int64_t sx = (int64_t(x) + origin_.x) * n, sy = (int64_t(y) + origin_.y) * n;
    // Clipping in icon-relative coordinates keeps sx + i inside the target: with sx = -6 and a
    // target starting at 0, i starts at 6.
    const int64_t i0 = std::max<int64_t>(0, t.x0 - sx), i1 = std::min<int64_t>(width * n, t.x1 - sx);
    const int64_t j0 = std::max<int64_t>(0, t.y0 - sy), j1 = std::min<int64_t>(height * n, t.y1 - sy);
    for (int64_t j = j0; j < j1; ++j) {
        const size_t srcRow = static_cast<size_t>(j / n * cy / height);
        const uint8_t* xr = xorMask + srcRow * rowBytes;
        const uint8_t* ar = andMask + srcRow * rowBytes;
        uint32_t* row = surface_.row(static_cast<int>(sy + j));
        for (int64_t i = i0; i < i1; ++i) {
            // Dividing by n first gives a whole block one source pel. With n = 2, cx = 32 and
            // width = 16, i = 4 and i = 5 both give column 4.
            const int64_t c = i / n * cx / width;
            // The leftmost pel is the highest bit of its byte, so column 4 is bit 3.
            const int bit = 7 - static_cast<int>(c & 7);
            const bool a = (ar[c >> 3] >> bit) & 1, v = (xr[c >> 3] >> bit) & 1;
            uint32_t& p = row[sx + i];
            // A clear AND bit paints one of the two colours; a set one leaves the pel alone, or
            // inverts it when the XOR bit is set too.
            if (!a)
                p = colors[v];
            else if (v)
                p ^= 0xFFFFFF;
        }
    }
}

}  // namespace gpi
