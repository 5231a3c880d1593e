// Span primitives of the rasterizer: rectangle fills, exactly clipped Bresenham lines with
// line patterns (also n device pels wide), and scanline polygon fills (even-odd and nonzero)
// with the pel-centre rule.
#include "platform/gpi/raster.h"

#include <algorithm>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace gpi::raster {
namespace {

using i128 = __int128;

// Coordinates within this bound keep every product of the set-up below 2^62, so 64-bit
// arithmetic gives what 128-bit does; a 128-bit division is a library call, several times
// slower, and the map makes thousands of them per paint.
constexpr int64_t kNarrow = int64_t(1) << 29;
inline bool Narrow(int64_t v)
{
    return v > -kNarrow && v < kNarrow;
}

// The pels i0..i1 of a line (see Line) left by the major and minor clips, and the minor
// step k and error err at pel i0; false when none is left. T is wide enough for the products.
template <typename T>
[[gnu::always_inline]] inline bool ClipLine(int64_t M0, int64_t m0, int64_t aM, int64_t am, int sM, int sm,
                                            int64_t bias, int64_t lo, int64_t hi, int64_t cM0, int64_t cM1, int64_t cm0,
                                            int64_t cm1, int64_t& first, int64_t& last, uint64_t& k, uint64_t& err)
{
    // Pel range allowed by the major clip.
    T i0 = sM > 0 ? T(cM0) - M0 : T(M0) - (cM1 - 1);
    T i1 = sM > 0 ? T(cM1) - 1 - M0 : T(M0) - cM0;
    // Minor offsets allowed by the minor clip, turned into a pel range.
    const T kmin = sm > 0 ? T(cm0) - m0 : T(m0) - (cm1 - 1);
    const T kmax = sm > 0 ? T(cm1) - 1 - m0 : T(m0) - cm0;
    if (am == 0) {
        if (kmin > 0 || kmax < 0)
            return false;
    } else {
        i0 = std::max(i0, CeilDiv<T>(2 * T(aM) * kmin - bias, 2 * T(am)));
        i1 = std::min(i1, FloorDiv<T>(2 * T(aM) * (kmax + 1) - bias - 1, 2 * T(am)));
    }
    i0 = std::max<T>(i0, lo);
    i1 = std::min<T>(i1, hi);
    if (i0 > i1)
        return false;
    k = 0;
    // A line without minor steps needs no division: 2 i0 am + bias is bias, below 2 aM.
    err = aM > 0 ? static_cast<uint64_t>(bias) : 0;
    if (aM > 0 && am > 0) {
        const T lim = 2 * T(aM);
        const T num = 2 * i0 * am + bias;
        k = static_cast<uint64_t>(num / lim);
        err = static_cast<uint64_t>(num % lim);
    }
    first = static_cast<int64_t>(i0);
    last = static_cast<int64_t>(i1);
    return true;
}

// Sixteen and four pels as one vector value, stored with memcpy (any alignment).
using Pels16 = uint32_t __attribute__((vector_size(64)));
using Pels4 = uint32_t __attribute__((vector_size(16)));

// A long overpainted span (64 pels or more), built for the wider vector stores too where the
// processor has them (the choice is made once, when the program is loaded): its first and last
// sixteen pels as one unaligned store each, the whole cache lines between as aligned ones, so
// that no loop runs pel by pel at either end.
[[gnu::target_clones("avx512f", "avx2", "default")]] void LongSpan(uint32_t* __restrict p, int n, uint32_t v)
{
    const Pels16 sixteen = Pels16{} + v;
    uint32_t* const e = p + n;
    std::memcpy(p, &sixteen, sizeof sixteen);
    auto* q = reinterpret_cast<uint32_t*>((reinterpret_cast<uintptr_t>(p) + 64) & ~uintptr_t(63));
    for (; q + 16 <= e; q += 16)
        std::memcpy(__builtin_assume_aligned(q, 64), &sixteen, sizeof sixteen);
    std::memcpy(e - 16, &sixteen, sizeof sixteen);
}

// Fills far larger than the processor's last-level cache cannot leave their pels in it: each
// ordinary store first reads its cache line from memory, only for the line to be pushed out
// again before anything reads it. Such fills write with non-temporal stores, which go to memory
// without that read, about twice as fast at 3840 x 2160; below the cache's size the ordinary
// stores win, since the pels are read again while they are still cached.
// The bound is fixed rather than asked of the system, which on virtual machines often reports
// a cache of the whole host: 16 MiB lies between a 1920 x 1080 surface (8 MiB, where streaming
// is slower) and a 3840 x 2160 one (32 MiB).
constexpr size_t kStreamingBytes = size_t(16) << 20;
// Spans of an area at least this long are streamed on such a surface: shorter ones are mostly
// the partial cache lines at their ends.
constexpr int kStreamingSpan = 256;

// One row of a streamed fill: the pels up to a 64-byte boundary and after the last one go as
// ordinary stores, the whole cache lines between as non-temporal ones. The caller fences.
void StreamSpan(uint32_t* p, int n, uint32_t v)
{
    for (; n > 0 && (reinterpret_cast<uintptr_t>(p) & 63) != 0; --n)
        *p++ = v;
#if defined(__x86_64__)
    const __m128i four = _mm_set1_epi32(static_cast<int>(v));
    for (; n >= 16; n -= 16, p += 16) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(p), four);
        _mm_stream_si128(reinterpret_cast<__m128i*>(p + 4), four);
        _mm_stream_si128(reinterpret_cast<__m128i*>(p + 8), four);
        _mm_stream_si128(reinterpret_cast<__m128i*>(p + 12), four);
    }
#endif
    for (int i = 0; i < n; ++i)
        p[i] = v;
}

// Makes the streamed stores visible before any later store, as ordinary stores are.
inline void EndStreaming()
{
#if defined(__x86_64__)
    _mm_sfence();
#endif
}

// The span loops are kept plain so that the compiler vectorises them. Short overpainted spans
// (a marker box's rows, the gaps between the land's spans on a small map) cost less as a few
// overlapping 64-bit stores than as the vector loop with its set-up.
template <Mix M>
inline void SpanT(uint32_t* __restrict p, int n, uint32_t v)
{
    if constexpr (M == Mix::Overpaint) {
        if (n < 8) {
            const uint64_t pair = v | static_cast<uint64_t>(v) << 32;
            if (n >= 4) {
                std::memcpy(p, &pair, 8);
                std::memcpy(p + 2, &pair, 8);
                std::memcpy(p + n - 4, &pair, 8);
                std::memcpy(p + n - 2, &pair, 8);
            } else if (n >= 2) {
                std::memcpy(p, &pair, 8);
                std::memcpy(p + n - 2, &pair, 8);
            } else if (n == 1) {
                p[0] = v;
            }
            return;
        }
        if (n >= 64) {
            LongSpan(p, n, v);
            return;
        }
        // 8 to 63 pels: stores of four pels from either end, overlapping in the middle, so
        // that the work depends on the length only in three steps.
        const Pels4 four = Pels4{} + v;
        uint32_t* const e = p + n;
        auto put = [&](uint32_t* at) { std::memcpy(at, &four, sizeof four); };
        put(p);
        put(p + 4);
        put(e - 8);
        put(e - 4);
        if (n <= 16)
            return;
        put(p + 8);
        put(p + 12);
        put(e - 16);
        put(e - 12);
        if (n <= 32)
            return;
        for (int i = 16; i < 32; i += 4) {
            put(p + i);
            put(e - 4 - i);
        }
    } else if constexpr (M == Mix::Xor) {
        for (int i = 0; i < n; ++i)
            p[i] ^= v;
    } else if constexpr (M == Mix::Or) {
        for (int i = 0; i < n; ++i)
            p[i] |= v;
    } else if constexpr (M == Mix::And) {
        for (int i = 0; i < n; ++i)
            p[i] &= v;
    }
}

template <Mix M>
inline void Put(uint32_t& p, uint32_t v)
{
    if constexpr (M == Mix::Overpaint)
        p = v;
    else if constexpr (M == Mix::Xor)
        p ^= v;
    else if constexpr (M == Mix::Or)
        p |= v;
    else if constexpr (M == Mix::And)
        p &= v;
}

template <Mix M>
void RectT(Surface& s, int x0, int y0, int x1, int y1, uint32_t v)
{
    const int n = x1 - x0;
    if constexpr (M == Mix::Overpaint) {
        if (static_cast<size_t>(n) * static_cast<size_t>(y1 - y0) * sizeof(uint32_t) >= kStreamingBytes) {
            for (int y = y0; y < y1; ++y)
                StreamSpan(s.row(y) + x0, n, v);
            EndStreaming();
            return;
        }
    }
    for (int y = y0; y < y1; ++y)
        SpanT<M>(s.row(y) + x0, n, v);
}

// Steps count pels from index idx; the minor step is taken whenever the error reaches lim.
template <Mix M>
void WalkT(uint32_t* base, int64_t idx, int64_t count, int64_t stepMajor, int64_t stepMinor, uint64_t err, uint64_t inc,
           uint64_t lim, uint32_t v, uint16_t pattern, unsigned bit)
{
    for (int64_t c = 0; c < count; ++c) {
        if ((pattern >> (bit & 15)) & 1)
            Put<M>(base[idx], v);
        ++bit;
        idx += stepMajor;
        err += inc;
        if (err >= lim) {
            err -= lim;
            idx += stepMinor;
        }
    }
}

// Steps count pels of a horizontal or vertical line from index idx, step apart. The dotted
// pattern (every other pel) goes straight from one drawn pel to the next, which keeps a long
// dotted line to one store per drawn pel.
template <Mix M>
void WalkAxisT(uint32_t* base, int64_t idx, int64_t count, int64_t step, uint32_t v, uint16_t pattern, unsigned bit)
{
    if (pattern == kSolidPattern) {
        for (int64_t c = 0; c < count; ++c)
            Put<M>(base[idx + c * step], v);
    } else if (pattern == 0x5555 || pattern == 0xAAAA) {
        for (int64_t c = ((pattern >> (bit & 15)) & 1) ? 0 : 1; c < count; c += 2)
            Put<M>(base[idx + c * step], v);
    } else {
        for (int64_t c = 0; c < count; ++c, ++bit)
            if ((pattern >> (bit & 15)) & 1)
                Put<M>(base[idx + c * step], v);
    }
}

}  // namespace

void FillSpan(uint32_t* p, int n, uint32_t v, Mix mix)
{
    switch (mix) {
    case Mix::Overpaint:
        SpanT<Mix::Overpaint>(p, n, v);
        break;
    case Mix::Xor:
        SpanT<Mix::Xor>(p, n, v);
        break;
    case Mix::Or:
        SpanT<Mix::Or>(p, n, v);
        break;
    case Mix::And:
        SpanT<Mix::And>(p, n, v);
        break;
    case Mix::LeaveAlone:
        break;
    }
}

void FillRect(const Target& t, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t rgb, Mix mix)
{
    if (t.empty() || mix == Mix::LeaveAlone)
        return;
    const Target c = t.clipped(x0, y0, x1, y1);
    if (c.empty())
        return;
    const int cx0 = c.x0, cy0 = c.y0, cx1 = c.x1, cy1 = c.y1;
    Surface& s = *t.surface;
    switch (mix) {
    case Mix::Overpaint:
        RectT<Mix::Overpaint>(s, cx0, cy0, cx1, cy1, rgb);
        break;
    case Mix::Xor:
        RectT<Mix::Xor>(s, cx0, cy0, cx1, cy1, rgb);
        break;
    case Mix::Or:
        RectT<Mix::Or>(s, cx0, cy0, cx1, cy1, rgb);
        break;
    case Mix::And:
        RectT<Mix::And>(s, cx0, cy0, cx1, cy1, rgb);
        break;
    case Mix::LeaveAlone:
        break;
    }
}

namespace {

// Where a line's visible pels are: count pels from (x, y), each a major step on, and a minor
// step too whenever the error reaches lim; the first takes pattern bit bit.
struct Walk {
    int64_t x, y, count;
    bool xMajor;
    int sM, sm;
    uint64_t err, inc, lim;
    unsigned bit;
    int sub;  // pels of the first pattern bit already stepped over, where a bit covers several
};

// The set-up shared by the line writers; false when no pel is visible (stepped is set anyway).
// Kept inline: the map draws thousands of short lines, and a call costs as much as a few pels.
[[gnu::always_inline]] inline bool SetUpLine(const Target& t, Point64 a, Point64 b, uint64_t phase, int64_t skipHead,
                                             int64_t skipTail, int stretch, uint64_t& stepped, Walk& w)
{
    const int64_t dx = b.x - a.x, dy = b.y - a.y;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    // Major and minor axes: the major coordinate advances by one every pel, the minor one by
    // floor((2 i am + bias) / (2 aM)) after i pels: rounded to the nearest, and a tie goes to the
    // lower minor coordinate, so a line covers the same pels drawn in either direction.
    const int64_t M0 = xMajor ? a.x : a.y, m0 = xMajor ? a.y : a.x;
    const int64_t dM = xMajor ? dx : dy, dm = xMajor ? dy : dx;
    const int64_t aM = dM < 0 ? -dM : dM, am = dm < 0 ? -dm : dm;
    const int sM = dM < 0 ? -1 : 1, sm = dm < 0 ? -1 : 1;
    const int64_t bias = sm > 0 ? aM - 1 : aM;
    const int64_t n = aM;  // pels 0..n
    const int64_t lo = skipHead, hi = n - skipTail;
    stepped = hi >= lo ? static_cast<uint64_t>(hi - lo + 1) : 0;
    if (stepped == 0 || t.empty())
        return false;
    // The line's pels lie within the box of its ends: a box off the clip shows none, found
    // without the clip's divisions (a picture drawn in bands meets many such lines).
    if (std::max(a.x, b.x) < t.x0 || std::min(a.x, b.x) >= t.x1 || std::max(a.y, b.y) < t.y0 ||
        std::min(a.y, b.y) >= t.y1)
        return false;

    const int64_t cM0 = xMajor ? t.x0 : t.y0, cM1 = xMajor ? t.x1 : t.y1;
    const int64_t cm0 = xMajor ? t.y0 : t.x0, cm1 = xMajor ? t.y1 : t.x1;
    int64_t i0 = 0, i1 = 0;
    uint64_t err = 0, k = 0;
    if (std::min(a.x, b.x) >= t.x0 && std::max(a.x, b.x) < t.x1 && std::min(a.y, b.y) >= t.y0 &&
        std::max(a.y, b.y) < t.y1) {
        // A line inside the clip keeps all its pels, and the minor step at its first one needs no
        // division: 2 i0 am + bias is below (i0 + 1) times 2 aM, and i0 is the pels skipped at the
        // head (none or one, or a wide line's n), so a few subtractions find it.
        i0 = lo;
        i1 = hi;
        if (aM > 0) {
            const uint64_t lim = 2 * static_cast<uint64_t>(aM);
            uint64_t num = 2 * static_cast<uint64_t>(i0) * static_cast<uint64_t>(am) + static_cast<uint64_t>(bias);
            for (; num >= lim; num -= lim)
                ++k;
            err = num;
        }
    } else {
        const bool narrow = Narrow(a.x) && Narrow(a.y) && Narrow(b.x) && Narrow(b.y) && Narrow(cM0) && Narrow(cM1) &&
                            Narrow(cm0) && Narrow(cm1);
        if (narrow ? !ClipLine<int64_t>(M0, m0, aM, am, sM, sm, bias, lo, hi, cM0, cM1, cm0, cm1, i0, i1, k, err)
                   : !ClipLine<i128>(M0, m0, aM, am, sM, sm, bias, lo, hi, cM0, cM1, cm0, cm1, i0, i1, k, err))
            return false;
    }
    const int64_t major = M0 + sM * static_cast<int64_t>(i0);
    const int64_t minor = m0 + sm * static_cast<int64_t>(k);
    w.x = xMajor ? major : minor;
    w.y = xMajor ? minor : major;
    w.count = static_cast<int64_t>(i1 - i0 + 1);
    w.xMajor = xMajor;
    w.sM = sM;
    w.sm = sm;
    w.err = err;
    w.inc = 2 * static_cast<uint64_t>(am);
    w.lim = aM > 0 ? 2 * static_cast<uint64_t>(aM) : 1;
    if (stretch == 1) {
        w.bit = static_cast<unsigned>((phase + static_cast<uint64_t>(i0 - lo)) & 15);
        w.sub = 0;
    } else {
        w.bit = static_cast<unsigned>((phase + static_cast<uint64_t>(i0 - lo) / stretch) & 15);
        w.sub = static_cast<int>((i0 - lo) % stretch);
    }
    return true;
}

}  // namespace

uint64_t Line(const Target& t, Point64 a, Point64 b, uint32_t rgb, Mix mix, uint16_t pattern, uint64_t phase,
              bool skipFirst, bool skipLast)
{
    uint64_t stepped = 0;
    Walk w;
    if (!SetUpLine(t, a, b, phase, skipFirst ? 1 : 0, skipLast ? 1 : 0, 1, stepped, w) || mix == Mix::LeaveAlone ||
        pattern == 0)
        return stepped;
    Surface& s = *t.surface;
    const int64_t width = s.width;
    const int64_t idx = w.y * width + w.x;
    const int64_t count = w.count;
    const int64_t stepMajor = w.xMajor ? w.sM : w.sM * width, stepMinor = w.xMajor ? w.sm * width : w.sm;

    if (w.inc == 0 && w.xMajor && pattern == kSolidPattern) {  // a plain horizontal span
        FillSpan(s.row(static_cast<int>(w.y)) + (w.sM > 0 ? w.x : w.x - count + 1), static_cast<int>(count), rgb, mix);
        return stepped;
    }
    uint32_t* base = s.pels.data();
    const uint64_t err = w.err, inc = w.inc, limit = w.lim;
    const unsigned bit = w.bit;
    if (inc == 0) {  // horizontal or vertical: no minor steps
        switch (mix) {
        case Mix::Overpaint:
            WalkAxisT<Mix::Overpaint>(base, idx, count, stepMajor, rgb, pattern, bit);
            break;
        case Mix::Xor:
            WalkAxisT<Mix::Xor>(base, idx, count, stepMajor, rgb, pattern, bit);
            break;
        case Mix::Or:
            WalkAxisT<Mix::Or>(base, idx, count, stepMajor, rgb, pattern, bit);
            break;
        case Mix::And:
            WalkAxisT<Mix::And>(base, idx, count, stepMajor, rgb, pattern, bit);
            break;
        case Mix::LeaveAlone:
            break;
        }
        return stepped;
    }
    switch (mix) {
    case Mix::Overpaint:
        WalkT<Mix::Overpaint>(base, idx, count, stepMajor, stepMinor, err, inc, limit, rgb, pattern, bit);
        break;
    case Mix::Xor:
        WalkT<Mix::Xor>(base, idx, count, stepMajor, stepMinor, err, inc, limit, rgb, pattern, bit);
        break;
    case Mix::Or:
        WalkT<Mix::Or>(base, idx, count, stepMajor, stepMinor, err, inc, limit, rgb, pattern, bit);
        break;
    case Mix::And:
        WalkT<Mix::And>(base, idx, count, stepMajor, stepMinor, err, inc, limit, rgb, pattern, bit);
        break;
    case Mix::LeaveAlone:
        break;
    }
    return stepped;
}

namespace {

// Steps the pels of a walk as Line does, each pattern bit covering stretch pels, and draws
// each with copies - 1 more beside it along the minor axis.
template <Mix M>
void WalkStretchedT(Surface& s, const Walk& w, uint32_t v, uint16_t pattern, int stretch, int copies = 1)
{
    const int64_t width = s.width;
    int64_t idx = w.y * width + w.x;
    const int64_t stepMajor = w.xMajor ? w.sM : w.sM * width, stepMinor = w.xMajor ? w.sm * width : w.sm;
    // The copies lie side by side, one pel further along the minor axis each.
    const int64_t across = w.xMajor ? width : 1;
    uint32_t* base = s.pels.data();
    uint64_t err = w.err;
    unsigned bit = w.bit;
    int sub = w.sub;
    for (int64_t c = 0; c < w.count; ++c) {
        if ((pattern >> (bit & 15)) & 1)
            for (int j = 0; j < copies; ++j)
                Put<M>(base[idx + j * across], v);
        if (++sub == stretch) {
            sub = 0;
            ++bit;
        }
        idx += stepMajor;
        err += w.inc;
        if (err >= w.lim) {
            err -= w.lim;
            idx += stepMinor;
        }
    }
}

// Pels i0 to i1 of a patterned horizontal or vertical line at n device pels to the pel: pel i
// lies at along0 + step i along it, its block covers device pels [w0, w1) across it, and pel lo
// takes the pattern's bit phase.
struct AxisRun {
    bool horizontal;
    int64_t along0;
    int step, n;
    int64_t w0, w1, i0, i1;
    uint16_t pattern;
    uint64_t phase;
    int64_t lo;
};

// The blocks of the run's pels whose pattern bits are set, each cut to the clip along the line.
template <Mix M>
void AxisBlocksT(const Target& t, const AxisRun& run, uint32_t v)
{
    const bool horizontal = run.horizontal;
    const int64_t along0 = run.along0, w0 = run.w0, w1 = run.w1, lo = run.lo;
    const int step = run.step, n = run.n;
    const uint16_t pattern = run.pattern;
    const uint64_t phase = run.phase;
    Surface& s = *t.surface;
    const int64_t c0 = horizontal ? t.x0 : t.y0, c1 = horizontal ? t.x1 : t.y1;
    const int64_t width = s.width;
    uint32_t* base = s.pels.data();
    // Writes the rectangle [x0, x1) x [y0, y1); a row two pels wide goes as one 64-bit store.
    auto put = [&](int64_t x0, int64_t x1, int64_t y0, int64_t y1) {
        for (int64_t y = y0; y < y1; ++y) {
            uint32_t* row = base + y * width;
            if constexpr (M == Mix::Overpaint) {
                if (x1 - x0 == 2) {
                    const uint64_t two = v | (uint64_t(v) << 32);
                    std::memcpy(row + x0, &two, 8);
                    continue;
                }
            }
            for (int64_t x = x0; x < x1; ++x)
                Put<M>(row[x], v);
        }
    };
    auto block = [&](int64_t i) {
        const int64_t p = (along0 + step * i) * n;
        const int64_t d0 = std::max<int64_t>(p, c0), d1 = std::min<int64_t>(p + n, c1);
        if (horizontal)
            put(d0, d1, w0, w1);
        else
            put(w0, w1, d0, d1);
    };
    auto on = [&](int64_t i) { return (pattern >> ((phase + static_cast<uint64_t>(i - lo)) & 15)) & 1; };
    // Every other pel (the dotted type, the map's grid lines): only those drawn are visited.
    const bool alternate = pattern == 0x5555 || pattern == 0xAAAA;
    for (int64_t i = alternate && !on(run.i0) ? run.i0 + 1 : run.i0; i <= run.i1; i += alternate ? 2 : 1)
        if (alternate || on(i))
            block(i);
}

// A horizontal or vertical line at n device pels to the pel: the blocks of its pels lo to hi
// (counted from a) whose pattern bits are set; a solid one is one rectangle.
void AxisWideLine(const Target& t, Point64 a, Point64 b, int n, uint32_t rgb, Mix mix, uint16_t pattern, uint64_t phase,
                  int64_t lo, int64_t hi)
{
    const bool horizontal = a.y == b.y;
    const int64_t along0 = horizontal ? a.x : a.y, across = horizontal ? a.y : a.x;
    const int step = (horizontal ? b.x - a.x : b.y - a.y) < 0 ? -1 : 1;
    // The pels whose blocks reach the clip along the line, and the device pels across it.
    const int64_t c0 = horizontal ? t.x0 : t.y0, c1 = horizontal ? t.x1 : t.y1;
    const int64_t v0 = FloorDiv<int64_t>(c0, n), v1 = CeilDiv<int64_t>(c1, n) - 1;  // platform, both included
    int64_t i0 = step > 0 ? v0 - along0 : along0 - v1, i1 = step > 0 ? v1 - along0 : along0 - v0;
    i0 = std::max(i0, lo);
    i1 = std::min(i1, hi);
    const int64_t w0 = std::max<int64_t>(across * n, horizontal ? t.y0 : t.x0);
    const int64_t w1 = std::min<int64_t>(across * n + n, horizontal ? t.y1 : t.x1);
    if (i0 > i1 || w0 >= w1)
        return;
    // Device pels [d0, d1) along the line of pel i, clipped.
    auto along = [&](int64_t i, int64_t& d0, int64_t& d1) {
        const int64_t p = along0 + step * i;
        d0 = std::max<int64_t>(p * n, c0);
        d1 = std::min<int64_t>(p * n + n, c1);
    };
    if (pattern == kSolidPattern) {
        int64_t a0, a1, b0, b1;
        along(i0, a0, a1);
        along(i1, b0, b1);
        const int64_t d0 = std::min(a0, b0), d1 = std::max(a1, b1);
        if (horizontal)
            FillRect(t, d0, w0, d1, w1, rgb, mix);
        else
            FillRect(t, w0, d0, w1, d1, rgb, mix);
        return;
    }
    const AxisRun run{horizontal, along0, step, n, w0, w1, i0, i1, pattern, phase, lo};
    switch (mix) {
    case Mix::Overpaint:
        AxisBlocksT<Mix::Overpaint>(t, run, rgb);
        break;
    case Mix::Xor:
        AxisBlocksT<Mix::Xor>(t, run, rgb);
        break;
    case Mix::Or:
        AxisBlocksT<Mix::Or>(t, run, rgb);
        break;
    case Mix::And:
        AxisBlocksT<Mix::And>(t, run, rgb);
        break;
    case Mix::LeaveAlone:
        break;
    }
}

}  // namespace

uint64_t WideLine(const Target& t, Point64 a, Point64 b, int n, uint32_t rgb, Mix mix, uint16_t pattern, uint64_t phase,
                  bool skipFirst, bool skipLast)
{
    if (n <= 1)
        return Line(t, a, b, rgb, mix, pattern, phase, skipFirst, skipLast);
    const int64_t dx = b.x - a.x, dy = b.y - a.y;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    const int64_t pels = std::max(adx, ady) + 1;
    const int64_t lo = skipFirst ? 1 : 0, hi = skipLast ? pels - 2 : pels - 1;
    const uint64_t stepped = hi >= lo ? static_cast<uint64_t>(hi - lo + 1) : 0;
    if (stepped == 0 || t.empty() || mix == Mix::LeaveAlone || pattern == 0)
        return stepped;
    if (adx == 0 || ady == 0) {
        AxisWideLine(t, a, b, n, rgb, mix, pattern, phase, lo, hi);
        return stepped;
    }
    // The line runs from the lower-left device pel of a's block to that of b's, lengthened by
    // n - 1 pels at the end of the larger major coordinate, so that it steps over n device
    // pels for every pel of the line at scale 1; n copies of it side by side along the minor
    // axis make it n pels wide.
    Point64 s{a.x * n, a.y * n}, e{b.x * n, b.y * n};
    const int64_t dM = xMajor ? dx : dy;
    int64_t& longer = dM >= 0 ? (xMajor ? e.x : e.y) : (xMajor ? s.x : s.y);
    longer += n - 1;
    const int64_t skipHead = lo * n, skipTail = (skipLast ? 1 : 0) * n;
    // Inside the clip with all its copies, the line is walked once for them all; otherwise each
    // copy is clipped by itself.
    const int64_t mx = xMajor ? 0 : n - 1, my = xMajor ? n - 1 : 0;
    const bool inside = std::min(s.x, e.x) >= t.x0 && std::max(s.x, e.x) + mx < t.x1 && std::min(s.y, e.y) >= t.y0 &&
                        std::max(s.y, e.y) + my < t.y1;
    const int copies = inside ? n : 1;
    for (int j = 0; j < n; j += copies) {
        const Point64 sj{s.x + (xMajor ? 0 : j), s.y + (xMajor ? j : 0)};
        const Point64 ej{e.x + (xMajor ? 0 : j), e.y + (xMajor ? j : 0)};
        uint64_t unused = 0;
        Walk w;
        if (!SetUpLine(t, sj, ej, phase, skipHead, skipTail, n, unused, w))
            continue;
        switch (mix) {
        case Mix::Overpaint:
            WalkStretchedT<Mix::Overpaint>(*t.surface, w, rgb, pattern, n, copies);
            break;
        case Mix::Xor:
            WalkStretchedT<Mix::Xor>(*t.surface, w, rgb, pattern, n, copies);
            break;
        case Mix::Or:
            WalkStretchedT<Mix::Or>(*t.surface, w, rgb, pattern, n, copies);
            break;
        case Mix::And:
            WalkStretchedT<Mix::And>(*t.surface, w, rgb, pattern, n, copies);
            break;
        case Mix::LeaveAlone:
            break;
        }
    }
    // A slanted line covers the blocks of its ends only in part; its end pels, where it draws
    // them, are given their whole blocks, so that lines joined in a polyline or a boundary
    // leave no notch at a corner. Exclusive or would undo the pels drawn twice: it has none.
    if (mix != Mix::Xor) {
        auto cap = [&](Point64 p, uint64_t bit) {
            if ((pattern >> (bit & 15)) & 1)
                FillRect(t, p.x * n, p.y * n, p.x * n + n, p.y * n + n, rgb, mix);
        };
        if (!skipFirst)
            cap(a, phase);
        if (!skipLast)
            cap(b, phase + static_cast<uint64_t>(pels - 1 - lo));
    }
    return stepped;
}

void BlockLine(const Target& t, Point64 a, Point64 b, int n, uint32_t rgb)
{
    if (n <= 1) {
        Line(t, a, b, rgb, Mix::Overpaint, kSolidPattern, 0);
        return;
    }
    if (t.empty())
        return;
    // The pels at scale 1 that reach the clip: its blocks, rounded outwards.
    Target blocks = t;
    blocks.x0 = static_cast<int>(FloorDiv<int64_t>(t.x0, n));
    blocks.y0 = static_cast<int>(FloorDiv<int64_t>(t.y0, n));
    blocks.x1 = static_cast<int>(CeilDiv<int64_t>(t.x1, n));
    blocks.y1 = static_cast<int>(CeilDiv<int64_t>(t.y1, n));
    uint64_t stepped = 0;
    Walk w;
    if (!SetUpLine(blocks, a, b, 0, 0, 0, 1, stepped, w))
        return;
    int64_t x = w.x, y = w.y;
    const int64_t mx = w.xMajor ? w.sM : 0, my = w.xMajor ? 0 : w.sM;
    const int64_t nx = w.xMajor ? 0 : w.sm, ny = w.xMajor ? w.sm : 0;
    uint64_t err = w.err;
    for (int64_t c = 0; c < w.count; ++c) {
        FillRect(t, x * n, y * n, x * n + n, y * n + n, rgb, Mix::Overpaint);
        x += mx;
        y += my;
        err += w.inc;
        if (err >= w.lim) {
            err -= w.lim;
            x += nx;
            y += ny;
        }
    }
}

namespace {

// Where a fill's spans go on a surface: written in the colour with the mix. Where the clip
// covers more than the cache holds, the rows of an area are no longer cached when it is filled
// (the background went out before it): long spans are streamed too. A clip within the cache (a
// band of a picture drawn in bands) keeps its rows there for what follows.
struct SurfaceSpans {
    Surface& s;
    uint32_t rgb;
    Mix mix;
    bool stream;

    SurfaceSpans(const Target& t, uint32_t rgb, Mix mix)
        : s(*t.surface),
          rgb(rgb),
          mix(mix),
          stream(static_cast<size_t>(t.x1 - t.x0) * static_cast<size_t>(t.y1 - t.y0) * sizeof(uint32_t) >=
                 kStreamingBytes)
    {}
    ~SurfaceSpans()
    {
        if (stream)
            EndStreaming();
    }
    uint32_t* row(int64_t y)
    {
        return s.row(static_cast<int>(y));
    }
    // Pels [xa, xb) of the row, xa < xb.
    void span(uint32_t* row, int64_t xa, int64_t xb)
    {
        if (mix == Mix::Overpaint && stream && xb - xa >= kStreamingSpan)
            StreamSpan(row + xa, static_cast<int>(xb - xa), rgb);
        else if (mix == Mix::Overpaint)
            SpanT<Mix::Overpaint>(row + xa, static_cast<int>(xb - xa), rgb);
        else
            FillSpan(row + xa, static_cast<int>(xb - xa), rgb, mix);
    }
};

// Where a fill's spans go for a region: appended as runs, a run that starts where the last one
// of its row ended joining it.
struct ListedSpans {
    std::vector<RowSpan>& out;

    int64_t row(int64_t y)
    {
        return y;
    }
    void span(int64_t y, int64_t xa, int64_t xb)
    {
        if (!out.empty() && out.back().y == y && out.back().x1 == xa)
            out.back().x1 = static_cast<int32_t>(xb);
        else
            out.push_back({static_cast<int32_t>(y), static_cast<int32_t>(xa), static_cast<int32_t>(xb)});
    }
};

}  // namespace

void PolygonFiller::fill(const Target& t, std::span<const std::vector<Point64>> figures, bool winding, uint32_t rgb,
                         Mix mix, int unit)
{
    if (t.empty() || mix == Mix::LeaveAlone)
        return;
    SurfaceSpans out(t, rgb, mix);
    if (unit == 2)
        fillT<2>(t.x0, t.y0, t.x1, t.y1, figures, winding, out);
    else
        fillT<1>(t.x0, t.y0, t.x1, t.y1, figures, winding, out);
}

void PolygonFiller::spans(int64_t x0, int64_t y0, int64_t x1, int64_t y1, std::span<const std::vector<Point64>> figures,
                          bool winding, int unit, std::vector<RowSpan>& out)
{
    if (x0 >= x1 || y0 >= y1)
        return;
    ListedSpans list{out};
    if (unit == 2)
        fillT<2>(x0, y0, x1, y1, figures, winding, list);
    else
        fillT<1>(x0, y0, x1, y1, figures, winding, list);
}

void FillSpans(const Target& t, std::span<const RowSpan> spans, int64_t dx, int64_t dy, uint32_t rgb, Mix mix)
{
    if (t.empty() || mix == Mix::LeaveAlone || spans.empty())
        return;
    // The spans of the rows in the clip: they are sorted by row.
    const auto first =
        std::lower_bound(spans.begin(), spans.end(), t.y0 - dy, [](const RowSpan& s, int64_t y) { return s.y < y; });
    SurfaceSpans out(t, rgb, mix);
    for (auto it = first; it != spans.end() && it->y + dy < t.y1; ++it) {
        const int64_t xa = std::max<int64_t>(it->x0 + dx, t.x0), xb = std::min<int64_t>(it->x1 + dx, t.x1);
        if (xa < xb)
            out.span(out.row(it->y + dy), xa, xb);
    }
}

namespace {

// The most crossings an area's scanlines keep at a time (4 MiB of them).
constexpr uint32_t kMostCrossings = uint32_t(1) << 20;

// Sorts a scanline's crossings: by insertion while they are few, which is the common case.
inline void SortCrossings(uint32_t* c, size_t n)
{
    auto order = [](uint32_t& a, uint32_t& b) {
        const uint32_t lo = std::min(a, b), hi = std::max(a, b);
        a = lo;
        b = hi;
    };
    if (n == 4) {  // the next commonest, by a network of compares without branches
        order(c[0], c[1]);
        order(c[2], c[3]);
        order(c[0], c[2]);
        order(c[1], c[3]);
        order(c[1], c[2]);
        return;
    }
    if (n > 24) {
        std::sort(c, c + n);
        return;
    }
    for (size_t i = 1; i < n; ++i) {
        const uint32_t v = c[i];
        size_t j = i;
        for (; j > 0 && c[j - 1] > v; --j)
            c[j] = c[j - 1];
        c[j] = v;
    }
}

// The scanlines [ys, ye) within the rows [first, end) that the edge from p to q crosses, with
// p below q (scanline y samples the points at height y * unit); none when ys >= ye.
template <int unit>
[[gnu::always_inline]] inline void EdgeRows(int64_t py, int64_t qy, int64_t first, int64_t end, int64_t& ys,
                                            int64_t& ye)
{
    ys = std::max<int64_t>(unit == 1 ? py : CeilDiv<int64_t>(py, unit), first);
    ye = std::min<int64_t>(unit == 1 ? qy : CeilDiv<int64_t>(qy, unit), end);
}

}  // namespace

// Each scanline's crossings are put in a bucket of their own, edge by edge, and then each
// scanline is filled from its sorted bucket: an edge is stepped in one tight loop from its first
// scanline to its last, and no list of active edges is kept. Three passes over the points: the
// rows they reach, the count of each scanline's crossings, and the crossings themselves.
template <int unit, typename Out>
void PolygonFiller::fillT(int64_t x0, int64_t y0, int64_t x1, int64_t y1, std::span<const std::vector<Point64>> figures,
                          bool winding, Out& out)
{
    int64_t low = INT64_MAX, high = INT64_MIN;
    for (const auto& fig : figures) {
        for (const Point64& p : fig) {
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
    }
    if (low >= high)
        return;
    int64_t first = 0, end = 0;
    EdgeRows<unit>(low, high, y0, y1, first, end);
    if (first >= end)
        return;
    // rows_[k] gains one where an edge starts to cross and loses one after its last scanline
    // (modulo 2^32); the running sum of those counts then gives where each bucket starts.
    const size_t rows = static_cast<size_t>(end - first);
    rows_.assign(rows + 1, 0);
    for (const auto& fig : figures) {
        if (fig.empty())
            continue;
        int64_t py = fig.back().y;
        for (const Point64& q : fig) {
            int64_t ys = 0, ye = 0;
            EdgeRows<unit>(std::min(py, q.y), std::max(py, q.y), first, end, ys, ye);
            py = q.y;
            if (ys >= ye)
                continue;  // horizontal edges cross no scanline, and others none of the clip's
            ++rows_[static_cast<size_t>(ys - first)];
            --rows_[static_cast<size_t>(ye - first)];
        }
    }
    uint32_t active = 0;
    for (size_t k = 0; k < rows; ++k) {
        active += rows_[k];
        rows_[k] = active;  // now the count of scanline k's crossings
    }
    auto span = [&](auto row, uint32_t a, uint32_t b) {
        const int64_t xa = x0 + (a >> 1), xb = x0 + (b >> 1);
        if (xa < xb)
            out.span(row, xa, xb);
    };
    // The scanlines go in groups whose crossings together stay within kMostCrossings (a group
    // has one scanline at least), so that an area of many tall edges cannot make the buckets
    // large; an area of the map is one group.
    for (size_t k0 = 0; k0 < rows;) {
        size_t k1 = k0;
        uint32_t total = 0;
        do {
            const uint32_t n = rows_[k1];
            rows_[k1] = total;  // where the bucket of scanline k1 starts
            total += n;
            ++k1;
        } while (k1 < rows && total + rows_[k1] <= kMostCrossings);
        const int64_t from = first + static_cast<int64_t>(k0), to = first + static_cast<int64_t>(k1);
        k0 = k1;
        if (total == 0)
            continue;
        crossings_.resize(total);
        uint32_t* keys = crossings_.data();
        // A crossing is kept as its pel within the clip: one left of the clip counts at its left
        // edge and one right of it at its right edge, which keeps their order and the spans that
        // reach into the clip.
        for (const auto& fig : figures) {
            if (fig.empty())
                continue;
            Point64 prev = fig.back();
            for (const Point64& next : fig) {
                // The edge from its lower end p to its upper end q, chosen without a branch: the
                // direction of a detailed outline's edges is as good as random.
                const bool up = next.y > prev.y;
                const int64_t pick = -static_cast<int64_t>(up);  // all ones when the edge goes up
                const Point64 p{(prev.x & pick) | (next.x & ~pick), std::min(prev.y, next.y)};
                const Point64 q{(next.x & pick) | (prev.x & ~pick), std::max(prev.y, next.y)};
                prev = next;
                int64_t ys = 0, ye = 0;
                EdgeRows<unit>(p.y, q.y, from, to, ys, ye);
                if (ys >= ye)
                    continue;
                const int64_t dy = q.y - p.y, ddx = q.x - p.x;
                int64_t x = p.x, rem = 0;
                const int64_t rise = ys * unit - p.y;  // from the first point to the first scanline
                if (rise == 0) [[likely]] {
                    // The edge starts on a scanline: its first crossing is its first point.
                } else if (Narrow(rise) && Narrow(ddx)) {
                    const int64_t num = rise * ddx;
                    const int64_t fl = FloorDiv<int64_t>(num, dy);
                    x = p.x + fl;
                    rem = num - fl * dy;
                } else {
                    const i128 num = i128(rise) * ddx;
                    const i128 fl = FloorDiv<i128>(num, dy);
                    x = p.x + static_cast<int64_t>(fl);
                    rem = static_cast<int64_t>(num - fl * dy);
                }
                uint32_t* cursor = &rows_[static_cast<size_t>(ys - first)];
                const uint32_t dir = up ? 1 : 0;
                auto put = [&] {
                    const int64_t c = std::clamp<int64_t>(Crossing<unit>(x, rem), x0, x1);
                    keys[(*cursor)++] = static_cast<uint32_t>(c - x0) << 1 | dir;
                };
                put();
                if (ye - ys == 1)
                    continue;  // most of a detailed outline's edges: no step to work out
                // The step from one scanline to the next: sx whole units plus sr / dy.
                const int64_t sx = FloorDiv<int64_t>(ddx * unit, dy);
                const int64_t sr = ddx * unit - sx * dy;
                for (int64_t y = ys + 1; y < ye; ++y) {
                    ++cursor;
                    x += sx;
                    rem += sr;
                    const int64_t carry = rem >= dy ? 1 : 0;
                    x += carry;
                    rem -= carry * dy;
                    put();
                }
            }
        }
        // Now scanline k's bucket ends where k + 1's starts, at rows_[k].
        uint32_t begin = 0;
        for (size_t k = static_cast<size_t>(from - first); k < k1; begin = rows_[k], ++k) {
            uint32_t* c = keys + begin;
            const size_t n = rows_[k] - begin;
            if (n < 2)
                continue;
            const auto row = out.row(first + static_cast<int64_t>(k));
            if (n == 2) {  // the commonest scanline: one span either way
                span(row, std::min(c[0], c[1]), std::max(c[0], c[1]));
                continue;
            }
            SortCrossings(c, n);
            if (!winding) {
                for (size_t i = 0; i + 1 < n; i += 2)
                    span(row, c[i], c[i + 1]);
                continue;
            }
            int count = 0;
            for (size_t i = 0; i + 1 < n; ++i) {
                count += (c[i] & 1) ? 1 : -1;
                if (count != 0)
                    span(row, c[i], c[i + 1]);
            }
        }
    }
}

}  // namespace gpi::raster
