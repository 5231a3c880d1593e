// Device contexts and presentation spaces as handles, their drawing attributes, and the
// graphics calls of the program's interface: lines, polylines, areas, boxes and text, each
// clipped once against its device, drawn at the device's scale and reported to it as damage.
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/handles.h"
#include "platform/gpi/font.h"
#include "platform/gpi/gpi.h"
#include "platform/gpi/raster.h"
#include "platform/gpi/region.h"

namespace gpi {
namespace {

using raster::Mix;
using raster::Point64;

constexpr LONG kColorError = -255;  // what a colour query answers for a bad handle
constexpr LONG kAltError = -1;      // what mix and line type queries answer for a bad handle
constexpr uint32_t kRgbFlag = 0x01000000;

struct DeviceContext {
    std::shared_ptr<Device> device;
};

// Where one primitive draws: the device, its target clipped once (in device pels), the
// window's origin and the device transform's scale. Everything but the target is in platform
// pels; only here and in the rasterizer's calls below does a coordinate become a device pel.
struct DrawContext {
    Device* device = nullptr;
    raster::Target target;
    POINTL origin{0, 0};
    RECTL clip{0, 0, 0, 0};  // window coordinates
    int scale = 1;

    // A window point in the surface's platform pels.
    Point64 toSurface(const POINTL& p) const
    {
        return {int64_t(p.x) + origin.x, int64_t(p.y) + origin.y};
    }
    // A window point as a device pel edge: the lower-left corner of its block.
    Point64 toDevice(const POINTL& p) const
    {
        return {(int64_t(p.x) + origin.x) * scale, (int64_t(p.y) + origin.y) * scale};
    }
    // A window point where the area filler takes it: the centre of its block, in units of a half
    // device pel at scale 2 and more (the filler then samples pel centres at even units).
    Point64 toAreaPoint(const POINTL& p) const
    {
        const Point64 s = toSurface(p);
        if (scale == 1)
            return s;
        return {2 * scale * s.x + scale - 1, 2 * scale * s.y + scale - 1};
    }
    int areaUnit() const
    {
        return scale == 1 ? 1 : 2;
    }
    // The line from a to b (window points) at the device's resolution.
    uint64_t line(const POINTL& a, const POINTL& b, uint32_t rgb, Mix mix, uint16_t pattern, uint64_t phase,
                  bool skipFirst = false, bool skipLast = false) const
    {
        return raster::WideLine(target, toSurface(a), toSurface(b), scale, rgb, mix, pattern, phase, skipFirst,
                                skipLast);
    }
    // Reports the part of [x0, x1) x [y0, y1) (window coordinates) inside the clip as damage.
    void damage(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const
    {
        if (!device)
            return;
        RECTL r{static_cast<LONG>(std::max<int64_t>(x0, clip.xLeft)),
                static_cast<LONG>(std::max<int64_t>(y0, clip.yBottom)),
                static_cast<LONG>(std::min<int64_t>(x1, clip.xRight)),
                static_cast<LONG>(std::min<int64_t>(y1, clip.yTop))};
        if (r.xLeft < r.xRight && r.yBottom < r.yTop)
            device->damaged(r);
    }
};

// The figures of an area being built. Their point vectors are kept, cleared, from area to area,
// so that a paint that draws the same areas again allocates nothing.
class AreaFigures {
public:
    void clear()
    {
        count_ = 0;
    }
    bool empty() const
    {
        return count_ == 0;
    }
    size_t size() const
    {
        return count_;
    }
    std::vector<POINTL>& back()
    {
        return pool_[count_ - 1];
    }
    const std::vector<POINTL>* begin() const
    {
        return pool_.data();
    }
    const std::vector<POINTL>* end() const
    {
        return pool_.data() + count_;
    }
    // Starts the next figure at p.
    void start(const POINTL& p)
    {
        if (count_ == pool_.size())
            pool_.emplace_back();
        pool_[count_].clear();
        pool_[count_].push_back(p);
        ++count_;
    }
    void popBack()
    {
        --count_;
    }
    // Drops the figures of fewer than two points, keeping the order of the others.
    void dropShort()
    {
        size_t kept = 0;
        for (size_t i = 0; i < count_; ++i) {
            if (pool_[i].size() < 2)
                continue;
            if (kept != i)
                std::swap(pool_[kept], pool_[i]);
            ++kept;
        }
        count_ = kept;
    }

private:
    std::vector<std::vector<POINTL>> pool_;
    size_t count_ = 0;
};

struct PresentationSpace {
    HDC hdc = NULLHANDLE;
    bool cached = false;
    RECTL clip{0, 0, 0, 0};  // further clip of a cached space, window coordinates
    // The limit GpiSetClipRectangle puts on any space, window coordinates.
    bool limited = false;
    RECTL limit{0, 0, 0, 0};
    LONG color = CLR_DEFAULT;
    LONG backColor = CLR_DEFAULT;
    LONG mix = FM_DEFAULT;
    LONG backMix = BM_DEFAULT;
    LONG lineType = LINETYPE_DEFAULT;
    POINTL pos{0, 0};
    // The line pattern runs on from line to line; joined says the pel at pos was drawn by the
    // previous line with the present attributes, so the next line starts one pel further.
    uint64_t phase = 0;
    bool joined = false;
    bool inArea = false;
    ULONG areaFlags = 0;
    // A path being built takes the figures as an area does; once ended they wait in path.
    bool inPath = false;
    bool hasPath = false;
    AreaFigures figures;
    AreaFigures path;
    // The area's figures in surface coordinates and the filler's edge tables: scratch that keeps
    // its capacity from area to area and goes with the space.
    std::vector<std::vector<raster::Point64>> surfaceFigures;
    raster::PolygonFiller filler;
};

base::HandleTable<DeviceContext>& Dcs()
{
    static base::HandleTable<DeviceContext> t(base::TagDC);
    return t;
}
base::HandleTable<PresentationSpace>& Pss()
{
    static base::HandleTable<PresentationSpace> t(base::TagPS);
    return t;
}
base::HandleTable<Region>& Regions()
{
    static base::HandleTable<Region> t(base::TagRegion);
    return t;
}

// Whether moves and lines build figures (of an area or a path) rather than draw.
bool Building(const PresentationSpace& ps)
{
    return ps.inArea || ps.inPath;
}

PresentationSpace* GetPS(HPS hps)
{
    PresentationSpace* ps = Pss().get(hps);
    if (!ps)
        base::SetLastError(MAKEULONG(PMERR_INVALID_HPS, SEVERITY_ERROR));
    return ps;
}

void Fail(uint32_t code)
{
    base::SetLastError(MAKEULONG(code, SEVERITY_ERROR));
}

bool ValidColor(LONG c)
{
    return (c >= CLR_FALSE && c <= CLR_PALEGRAY) || (c & 0xFF000000) == kRgbFlag;
}

uint32_t Foreground(const PresentationSpace& ps)
{
    return ColorToRgb(ps.color);
}
uint32_t Background(const PresentationSpace& ps)
{
    return ColorToRgb(ps.backColor == CLR_DEFAULT ? CLR_BACKGROUND : ps.backColor);
}

Mix ForeMix(LONG m)
{
    switch (m) {
    case FM_XOR:
        return Mix::Xor;
    case FM_OR:
        return Mix::Or;
    case FM_AND:
        return Mix::And;
    case FM_LEAVEALONE:
        return Mix::LeaveAlone;
    default:
        return Mix::Overpaint;
    }
}
Mix BackMix(LONG m)
{
    switch (m) {
    case BM_OVERPAINT:
        return Mix::Overpaint;
    case BM_OR:
        return Mix::Or;
    default:
        return Mix::LeaveAlone;
    }
}

uint16_t Pattern(LONG lineType)
{
    switch (lineType) {
    case LINETYPE_DOT:
        return 0x5555;  // one on, one off
    case LINETYPE_SHORTDASH:
        return 0x0F0F;  // four on, four off
    case LINETYPE_DASHDOT:
        return 0x0CFF;  // eight on, two off, two on, four off
    case LINETYPE_DOUBLEDOT:
        return 0x0505;  // on, off, on, five off
    case LINETYPE_LONGDASH:
        return 0x0FFF;  // twelve on, four off
    case LINETYPE_DASHDOUBLEDOT:
        return 0x24FF;  // eight on, two off, one on, two off, one on, two off
    case LINETYPE_INVISIBLE:
        return 0;
    default:
        return raster::kSolidPattern;
    }
}

RECTL Intersect(const RECTL& a, const RECTL& b)
{
    RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
            std::min(a.yTop, b.yTop)};
    if (r.xLeft >= r.xRight || r.yBottom >= r.yTop)
        r = {0, 0, 0, 0};
    return r;
}

// False when the space has nothing to draw on now (no device context, no surface, or nothing of
// its clip left on the surface).
bool Resolve(const PresentationSpace& ps, DrawContext& dc)
{
    DeviceContext* ctx = Dcs().get(ps.hdc);
    if (!ctx || !ctx->device)
        return false;
    Device* dev = ctx->device.get();
    const Device::Placement at = dev->placement();
    Surface* s = at.surface;
    if (!s)
        return false;
    RECTL clip = at.clip;
    if (ps.cached)
        clip = Intersect(clip, ps.clip);
    if (ps.limited)
        clip = Intersect(clip, ps.limit);
    dc.device = dev;
    dc.origin = at.origin;
    dc.scale = std::max(1, s->scale);
    const int64_t n = dc.scale;
    dc.target =
        raster::MakeTarget(s, (int64_t(clip.xLeft) + dc.origin.x) * n, (int64_t(clip.yBottom) + dc.origin.y) * n,
                           (int64_t(clip.xRight) + dc.origin.x) * n, (int64_t(clip.yTop) + dc.origin.y) * n);
    // The clip as the surface trims it, back in window coordinates, for damage reports (a
    // surface is whole blocks of device pels, so the division is exact).
    dc.clip = {static_cast<LONG>(dc.target.x0 / n - dc.origin.x), static_cast<LONG>(dc.target.y0 / n - dc.origin.y),
               static_cast<LONG>(dc.target.x1 / n - dc.origin.x), static_cast<LONG>(dc.target.y1 / n - dc.origin.y)};
    return !dc.target.empty();
}

// Whether the window rectangle [x0, x1) x [y0, y1) has no device pel in the draw's target.
bool OffTarget(const DrawContext& dc, int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    const int64_t n = dc.scale;
    const raster::Target& t = dc.target;
    return (x1 + dc.origin.x) * n <= t.x0 || (x0 + dc.origin.x) * n >= t.x1 || (y1 + dc.origin.y) * n <= t.y0 ||
           (y0 + dc.origin.y) * n >= t.y1;
}

// A line from the current position in the present attributes; moves the position to p.
void DrawLineTo(PresentationSpace& ps, const POINTL& p)
{
    DrawContext dc;
    const uint16_t pattern = Pattern(ps.lineType);
    if (Resolve(ps, dc)) {
        ps.phase += dc.line(ps.pos, p, Foreground(ps), ForeMix(ps.mix), pattern, ps.phase, ps.joined);
        dc.damage(std::min(ps.pos.x, p.x), std::min(ps.pos.y, p.y), int64_t(std::max(ps.pos.x, p.x)) + 1,
                  int64_t(std::max(ps.pos.y, p.y)) + 1);
    } else {
        ps.phase += raster::Line(raster::Target{}, {ps.pos.x, ps.pos.y}, {p.x, p.y}, 0, Mix::Overpaint, pattern,
                                 ps.phase, ps.joined);
    }
    ps.pos = p;
    ps.joined = true;
}

void Unjoin(PresentationSpace& ps)
{
    ps.joined = false;
}

// Inside an area, lines only add points to the figure being built.
void AddAreaPoint(PresentationSpace& ps, const POINTL& p)
{
    if (ps.figures.empty())
        ps.figures.start(ps.pos);
    ps.figures.back().push_back(p);
    ps.pos = p;
}

// The boundary of one closed figure, the pattern running on around it from its first point.
void DrawFigureBoundary(const DrawContext& dc, const std::vector<POINTL>& pts, uint32_t rgb, Mix mix, uint16_t pattern)
{
    size_t n = pts.size();
    if (n > 1 && pts[n - 1].x == pts[0].x && pts[n - 1].y == pts[0].y)
        --n;
    if (n == 0)
        return;
    uint64_t phase = 0;
    if (n == 1) {
        dc.line(pts[0], pts[0], rgb, mix, pattern, 0);
        return;
    }
    // A side whose rows all lie off the clip only moves the pattern on by its pels; a figure
    // drawn in many bands has most of its sides so.
    const int64_t n64 = dc.scale;
    const int64_t below = raster::FloorDiv<int64_t>(dc.target.y0, n64) - dc.origin.y;
    const int64_t above = raster::CeilDiv<int64_t>(dc.target.y1, n64) - dc.origin.y;
    auto side = [&](const POINTL& a, const POINTL& b, bool skipFirst, bool skipLast) -> uint64_t {
        if (std::max(a.y, b.y) < below || std::min(a.y, b.y) >= above) {
            const int64_t pels = std::max(std::abs(int64_t(b.x) - a.x), std::abs(int64_t(b.y) - a.y)) + 1 -
                                 (skipFirst ? 1 : 0) - (skipLast ? 1 : 0);
            return pels > 0 ? static_cast<uint64_t>(pels) : 0;
        }
        return dc.line(a, b, rgb, mix, pattern, phase, skipFirst, skipLast);
    };
    for (size_t i = 0; i + 1 < n; ++i)
        phase += side(pts[i], pts[i + 1], i > 0, false);
    if (n > 2)
        side(pts[n - 1], pts[0], true, true);
}

// A surface of some MiB is walked whole by every full repaint; in pages of 4 KiB its rows miss
// the address translation cache page after page, and a 3840 x 2160 map paints about a tenth
// faster in huge pages. The kernel is asked for them on the whole 2 MiB pages inside the new,
// still untouched buffer; it may refuse, and nothing else changes.
constexpr size_t kHugePageBytes = size_t(2) << 20;
constexpr size_t kHugePagesFrom = size_t(4) << 20;

void AskForHugePages(void* data, size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes < kHugePagesFrom)
        return;
    const uintptr_t start = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const uintptr_t end = (start + bytes) & ~(kHugePageBytes - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace

bool Surface::resize(int w, int h, uint32_t fill)
{
    w = std::max(w, 0);
    h = std::max(h, 0);
    try {
        if (base::ShouldFail("SurfaceAlloc"))
            throw std::bad_alloc();
        // A new buffer of the exact size, so that a surface that shrinks gives its memory back.
        std::vector<uint32_t> fresh;
        const size_t count = static_cast<size_t>(w) * h;
        fresh.reserve(count);
        AskForHugePages(fresh.data(), count * sizeof(uint32_t));
        fresh.assign(count, fill);
        pels.swap(fresh);
    } catch (const std::bad_alloc&) {
        base::SetLastError(MAKEULONG(PMERR_INSUFFICIENT_MEMORY, SEVERITY_ERROR));
        return false;
    } catch (const std::length_error&) {
        base::SetLastError(MAKEULONG(PMERR_INSUFFICIENT_MEMORY, SEVERITY_ERROR));
        return false;
    }
    width = w;
    height = h;
    return true;
}

uint32_t ColorToRgb(LONG color)
{
    if ((color & 0xFF000000) == kRgbFlag)
        return static_cast<uint32_t>(color) & 0xFFFFFF;
    switch (color) {
    case CLR_TRUE:
        return 0xFFFFFF;
    case CLR_FALSE:
        return 0x000000;
    case CLR_DEFAULT:
        return 0x000000;
    case CLR_WHITE:
        return 0xFFFFFF;
    case CLR_BLACK:
        return 0x000000;
    case CLR_BACKGROUND:
        return 0xFFFFFF;
    case CLR_BLUE:
        return 0x0000FF;
    case CLR_RED:
        return 0xFF0000;
    case CLR_PINK:
        return 0xFF00FF;
    case CLR_GREEN:
        return 0x00FF00;
    case CLR_CYAN:
        return 0x00FFFF;
    case CLR_YELLOW:
        return 0xFFFF00;
    case CLR_NEUTRAL:
        return 0x000000;
    case CLR_DARKGRAY:
        return 0x808080;
    case CLR_DARKBLUE:
        return 0x000080;
    case CLR_DARKRED:
        return 0x800000;
    case CLR_DARKPINK:
        return 0x800080;
    case CLR_DARKGREEN:
        return 0x008000;
    case CLR_DARKCYAN:
        return 0x008080;
    case CLR_BROWN:
        return 0x808000;
    case CLR_PALEGRAY:
        return 0xCCCCCC;
    default:
        return 0x000000;
    }
}

HDC CreateDeviceContext(std::shared_ptr<Device> device)
{
    if (!device) {
        Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return NULLHANDLE;
    }
    auto dc = std::make_unique<DeviceContext>();
    dc->device = std::move(device);
    HDC h = Dcs().add(std::move(dc));
    if (!h)
        Fail(PMERR_INSUFFICIENT_MEMORY);
    return h;
}

void DestroyDeviceContext(HDC hdc)
{
    Dcs().remove(hdc);
}

HPS CreateCachedPS(HDC hdc, const RECTL& clip)
{
    if (!Dcs().get(hdc)) {
        Fail(PMERR_INVALID_HDC);
        return NULLHANDLE;
    }
    auto ps = std::make_unique<PresentationSpace>();
    ps->hdc = hdc;
    ps->cached = true;
    ps->clip = clip;
    HPS h = Pss().add(std::move(ps));
    if (!h)
        Fail(PMERR_INSUFFICIENT_MEMORY);
    return h;
}

void ReleaseCachedPS(HPS hps)
{
    Pss().remove(hps);
}

void ResetState()
{
    Regions().clear();
    Pss().clear();
    Dcs().clear();
}

bool FillRect(HPS hps, const RECTL& rect, LONG color)
{
    PresentationSpace* ps = GetPS(hps);
    if (!ps)
        return false;
    if (!ValidColor(color)) {
        Fail(PMERR_INV_COLOR_ATTR);
        return false;
    }
    DrawContext dc;
    if (Resolve(*ps, dc)) {
        const Point64 a = dc.toDevice({rect.xLeft, rect.yBottom}), b = dc.toDevice({rect.xRight, rect.yTop});
        raster::FillRect(dc.target, a.x, a.y, b.x, b.y, ColorToRgb(color), Mix::Overpaint);
        dc.damage(rect.xLeft, rect.yBottom, rect.xRight, rect.yTop);
    }
    return true;
}

bool Paint(HPS hps, const std::function<void(Painter&)>& f)
{
    PresentationSpace* ps = GetPS(hps);
    if (!ps)
        return false;
    DrawContext dc;
    if (!Resolve(*ps, dc))
        return false;
    const LONG n = dc.scale;
    Painter painter(*dc.target.surface, RECTL{dc.target.x0 / n, dc.target.y0 / n, dc.target.x1 / n, dc.target.y1 / n},
                    dc.origin);
    f(painter);
    dc.damage(dc.clip.xLeft, dc.clip.yBottom, dc.clip.xRight, dc.clip.yTop);
    return true;
}

}  // namespace gpi

using gpi::GetPS;
using gpi::PresentationSpace;
namespace raster = gpi::raster;

HPS GpiCreatePS(HAB, HDC hdc, PSIZEL, ULONG flOptions)
{
    if (base::ShouldFail("GpiCreatePS"))
        return NULLHANDLE;
    auto ps = std::make_unique<PresentationSpace>();
    if (flOptions & GPIA_ASSOC) {
        if (!gpi::Dcs().get(hdc)) {
            gpi::Fail(PMERR_INVALID_HDC);
            return NULLHANDLE;
        }
        ps->hdc = hdc;
    }
    HPS h = gpi::Pss().add(std::move(ps));
    if (!h)
        gpi::Fail(PMERR_INSUFFICIENT_MEMORY);
    return h;
}

BOOL GpiDestroyPS(HPS hps)
{
    if (!GetPS(hps))
        return FALSE;
    gpi::Pss().remove(hps);
    return TRUE;
}

BOOL GpiAssociate(HPS hps, HDC hdc)
{
    PresentationSpace* ps = GetPS(hps);
    if (!ps)
        return FALSE;
    if (hdc != NULLHANDLE && !gpi::Dcs().get(hdc)) {
        gpi::Fail(PMERR_INVALID_HDC);
        return FALSE;
    }
    ps->hdc = hdc;
    return TRUE;
}

namespace {

// What the attribute setters share: the presentation space, the check of the new value (else
// the error and FALSE), then the change. A change of an attribute that lines are drawn with
// (colour, mix, line type) ends the line join at the current position first. Gives the space,
// or nullptr when nothing was set.
PresentationSpace* SetAttribute(HPS hps, LONG PresentationSpace::*field, LONG value, bool valid, ERRORID error,
                                bool joinedLines, bool* changed = nullptr)
{
    PresentationSpace* ps = GetPS(hps);
    if (!ps)
        return nullptr;
    if (!valid) {
        gpi::Fail(error);
        return nullptr;
    }
    bool differs = ps->*field != value;
    if (differs && joinedLines)
        gpi::Unjoin(*ps);
    ps->*field = value;
    if (changed)
        *changed = differs;
    return ps;
}

bool ValidMix(LONG mix)
{
    switch (mix) {
    case FM_DEFAULT:
    case FM_OR:
    case FM_OVERPAINT:
    case FM_XOR:
    case FM_LEAVEALONE:
    case FM_AND:
        return true;
    default:
        return false;
    }
}

bool ValidBackMix(LONG mix)
{
    switch (mix) {
    case BM_DEFAULT:
    case BM_OR:
    case BM_OVERPAINT:
    case BM_LEAVEALONE:
        return true;
    default:
        return false;
    }
}

}  // namespace

BOOL GpiSetColor(HPS hps, LONG lColor)
{
    return SetAttribute(hps, &PresentationSpace::color, lColor, gpi::ValidColor(lColor), PMERR_INV_COLOR_ATTR, true) !=
           nullptr;
}

LONG GpiQueryColor(HPS hps)
{
    PresentationSpace* ps = GetPS(hps);
    return ps ? ps->color : gpi::kColorError;
}

BOOL GpiSetBackColor(HPS hps, LONG lColor)
{
    return SetAttribute(hps, &PresentationSpace::backColor, lColor, gpi::ValidColor(lColor), PMERR_INV_COLOR_ATTR,
                        false) != nullptr;
}

BOOL GpiSetMix(HPS hps, LONG lMixMode)
{
    return SetAttribute(hps, &PresentationSpace::mix, lMixMode, ValidMix(lMixMode), PMERR_INV_MIX_ATTR, true) !=
           nullptr;
}

LONG GpiQueryMix(HPS hps)
{
    PresentationSpace* ps = GetPS(hps);
    return ps ? ps->mix : gpi::kAltError;
}

BOOL GpiSetBackMix(HPS hps, LONG lMixMode)
{
    return SetAttribute(hps, &PresentationSpace::backMix, lMixMode, ValidBackMix(lMixMode), PMERR_INV_MIX_ATTR,
                        false) != nullptr;
}

LONG GpiQueryBackMix(HPS hps)
{
    PresentationSpace* ps = GetPS(hps);
    return ps ? ps->backMix : gpi::kAltError;
}

BOOL GpiSetLineType(HPS hps, LONG lLineType)
{
    bool changed = false;
    PresentationSpace* ps = SetAttribute(hps, &PresentationSpace::lineType, lLineType,
                                         lLineType >= LINETYPE_DEFAULT && lLineType <= LINETYPE_INVISIBLE,
                                         PMERR_INV_LINE_TYPE_ATTR, true, &changed);
    if (ps && changed)
        ps->phase = 0;  // a new line type starts at the beginning of its pattern
    return ps != nullptr;
}

LONG GpiQueryLineType(HPS hps)
{
    PresentationSpace* ps = GetPS(hps);
    return ps ? ps->lineType : gpi::kAltError;
}

BOOL GpiMove(HPS hps, PPOINTL pptl)
{
    PresentationSpace* ps = GetPS(hps);
    if (!ps)
        return FALSE;
    if (!pptl) {
        gpi::Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    if (gpi::Building(*ps)) {
        // A move inside an area closes the figure being built and starts the next one.
        if (!ps->figures.empty() && ps->figures.back().size() <= 1)
            ps->figures.popBack();
        ps->figures.start(*pptl);
    }
    ps->pos = *pptl;
    ps->phase = 0;
    ps->joined = false;
    return TRUE;
}

BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptl)
{
    PresentationSpace* ps = GetPS(hps);
    if (!ps)
        return FALSE;
    if (!pptl) {
        gpi::Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    *pptl = ps->pos;
    return TRUE;
}

LONG GpiLine(HPS hps, PPOINTL pptlEndPoint)
{
    PresentationSpace* ps = GetPS(hps);
    if (!ps)
        return GPI_ERROR;
    if (!pptlEndPoint) {
        gpi::Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return GPI_ERROR;
    }
    if (gpi::Building(*ps))
        gpi::AddAreaPoint(*ps, *pptlEndPoint);
    else
        gpi::DrawLineTo(*ps, *pptlEndPoint);
    return GPI_OK;
}

LONG GpiPolyLine(HPS hps, LONG lCount, PPOINTL aptlPoints)
{
    PresentationSpace* ps = GetPS(hps);
    if (!ps)
        return GPI_ERROR;
    if (lCount < 0 || (lCount > 0 && !aptlPoints)) {
        gpi::Fail(PMERR_INV_LENGTH_OR_COUNT);
        return GPI_ERROR;
    }
    for (LONG i = 0; i < lCount; ++i) {
        if (gpi::Building(*ps))
            gpi::AddAreaPoint(*ps, aptlPoints[i]);
        else
            gpi::DrawLineTo(*ps, aptlPoints[i]);
    }
    return GPI_OK;
}

BOOL GpiBeginArea(HPS hps, ULONG flOptions)
{
    PresentationSpace* ps = GetPS(hps);
    if (!ps)
        return FALSE;
    if (ps->inArea || ps->inPath) {
        gpi::Fail(ps->inArea ? PMERR_INV_IN_AREA : PMERR_INV_IN_PATH);
        return FALSE;
    }
    if (flOptions & ~(BA_BOUNDARY | BA_WINDING)) {
        gpi::Fail(PMERR_INVALID_FLAG);
        return FALSE;
    }
    ps->inArea = true;
    ps->areaFlags = flOptions;
    ps->figures.clear();
    ps->figures.start(ps->pos);
    return TRUE;
}

LONG GpiEndArea(HPS hps)
{
    PresentationSpace* ps = GetPS(hps);
    if (!ps)
        return GPI_ERROR;
    if (!ps->inArea) {
        gpi::Fail(PMERR_INV_NOT_IN_AREA);
        return GPI_ERROR;
    }
    ps->inArea = false;
    auto& figs = ps->figures;
    figs.dropShort();
    gpi::DrawContext dc;
    int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
    for (const auto& f : figs) {
        for (const POINTL& p : f) {
            x0 = std::min<int64_t>(x0, p.x);
            y0 = std::min<int64_t>(y0, p.y);
            x1 = std::max<int64_t>(x1, p.x);
            y1 = std::max<int64_t>(y1, p.y);
        }
    }
    // Its fill and its boundary lie in the blocks of the pels of the figures' box: an area
    // whose box is off the clip draws nothing, and is not given to the filler.
    if (!figs.empty() && gpi::Resolve(*ps, dc) && !gpi::OffTarget(dc, x0, y0, x1 + 1, y1 + 1)) {
        auto& surfaceFigs = ps->surfaceFigures;
        if (surfaceFigs.size() < figs.size())
            surfaceFigs.resize(figs.size());
        for (size_t i = 0; i < figs.size(); ++i) {
            surfaceFigs[i].clear();
            for (const POINTL& p : figs.begin()[i])
                surfaceFigs[i].push_back(dc.toAreaPoint(p));
        }
        const uint32_t rgb = gpi::Foreground(*ps);
        const raster::Mix mix = gpi::ForeMix(ps->mix);
        ps->filler.fill(dc.target, {surfaceFigs.data(), figs.size()}, (ps->areaFlags & BA_WINDING) != 0, rgb, mix,
                        dc.areaUnit());
        if (ps->areaFlags & BA_BOUNDARY) {
            const uint16_t pattern = gpi::Pattern(ps->lineType);
            for (const auto& f : figs)
                gpi::DrawFigureBoundary(dc, f, rgb, mix, pattern);
        }
        dc.damage(x0, y0, x1 + 1, y1 + 1);
    }
    // The last figure was closed back to its first point, which becomes the current position.
    if (!figs.empty())
        ps->pos = figs.back().front();
    figs.clear();
    ps->phase = 0;
    ps->joined = false;
    return GPI_OK;
}

LONG GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG, LONG)
{
    PresentationSpace* ps = GetPS(hps);
    if (!ps)
        return GPI_ERROR;
    if (!pptlPoint) {
        gpi::Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return GPI_ERROR;
    }
    if (lControl != DRO_FILL && lControl != DRO_OUTLINE && lControl != DRO_OUTLINEFILL) {
        gpi::Fail(PMERR_INVALID_FLAG);
        return GPI_ERROR;
    }
    const POINTL a = ps->pos, b = *pptlPoint;
    if (gpi::Building(*ps)) {  // inside an area a box is one more closed figure
        if (!ps->figures.empty() && ps->figures.back().size() <= 1)
            ps->figures.popBack();
        ps->figures.start(a);
        auto& box = ps->figures.back();
        box.push_back({b.x, a.y});
        box.push_back(b);
        box.push_back({a.x, b.y});
        ps->figures.start(a);
        return GPI_OK;
    }
    gpi::Unjoin(*ps);
    gpi::DrawContext dc;
    if (!gpi::Resolve(*ps, dc))
        return GPI_OK;
    const int64_t x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const int64_t y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    const uint32_t rgb = gpi::Foreground(*ps);
    const raster::Mix mix = gpi::ForeMix(ps->mix);
    if (lControl & DRO_FILL) {
        // The outline would only repaint filled pels in the same colour, so a filled box is
        // one rectangle, both corners included.
        const raster::Point64 s0 = dc.toSurface({static_cast<LONG>(x0), static_cast<LONG>(y0)});
        const int64_t n = dc.scale;
        raster::FillRect(dc.target, s0.x * n, s0.y * n, (s0.x + (x1 - x0) + 1) * n, (s0.y + (y1 - y0) + 1) * n, rgb,
                         mix);
    } else if (x0 == x1 || y0 == y1) {
        dc.line(a, b, rgb, mix, gpi::Pattern(ps->lineType), 0);
    } else {
        gpi::DrawFigureBoundary(dc, {a, {b.x, a.y}, b, {a.x, b.y}}, rgb, mix, gpi::Pattern(ps->lineType));
    }
    dc.damage(x0, y0, x1 + 1, y1 + 1);
    return GPI_OK;
}

LONG GpiCharString(HPS hps, LONG lCount, PCH pchString)
{
    PresentationSpace* ps = GetPS(hps);
    if (!ps)
        return GPI_ERROR;
    if (lCount < 0 || (lCount > 0 && !pchString)) {
        gpi::Fail(PMERR_INV_LENGTH_OR_COUNT);
        return GPI_ERROR;
    }
    if (gpi::Building(*ps)) {
        gpi::Fail(ps->inArea ? PMERR_INV_IN_AREA : PMERR_INV_IN_PATH);
        return GPI_ERROR;
    }
    gpi::Unjoin(*ps);
    const int length = static_cast<int>(lCount);
    const int64_t width = gpi::TextWidth(pchString, length);
    const gpi::FontMetrics& m = gpi::DefaultFontMetrics();
    gpi::DrawContext dc;
    if (length > 0 && gpi::Resolve(*ps, dc)) {
        const raster::Point64 p = dc.toSurface(ps->pos);
        const int64_t n = dc.scale;
        const raster::Mix back = gpi::BackMix(ps->backMix);
        if (back != raster::Mix::LeaveAlone)
            raster::FillRect(dc.target, p.x * n, (p.y - m.descent) * n, (p.x + width) * n, (p.y + m.ascent) * n,
                             gpi::Background(*ps), back);
        gpi::font::DrawText(dc.target, p.x, p.y, pchString, length, gpi::Foreground(*ps), gpi::ForeMix(ps->mix),
                            dc.scale);
        // Glyphs may reach outside their cell (accented capitals, overhangs): the damage is
        // the cell joined with the ink.
        int64_t x0 = 0, x1 = width, y0 = -m.descent, y1 = m.ascent, pen = 0;
        for (int i = 0; i < length; ++i) {
            const gpi::font::Glyph& g = gpi::font::GetGlyph(static_cast<uint8_t>(pchString[i]));
            if (!g.bits.empty()) {
                x0 = std::min<int64_t>(x0, pen + g.left);
                x1 = std::max<int64_t>(x1, pen + g.left + g.width);
                y0 = std::min<int64_t>(y0, g.top - g.rows);
                y1 = std::max<int64_t>(y1, g.top);
            }
            // The glyph drawn at the device's resolution may reach a little further.
            if (n > 1) {
                const gpi::font::Glyph& d = gpi::font::GetGlyph(static_cast<uint8_t>(pchString[i]), dc.scale);
                if (!d.bits.empty()) {
                    x0 = std::min<int64_t>(x0, pen + raster::FloorDiv<int64_t>(d.left, n));
                    x1 = std::max<int64_t>(x1, pen + raster::CeilDiv<int64_t>(d.left + d.width, n));
                    y0 = std::min<int64_t>(y0, raster::FloorDiv<int64_t>(d.top - d.rows, n));
                    y1 = std::max<int64_t>(y1, raster::CeilDiv<int64_t>(d.top, n));
                }
            }
            pen += g.advance;
        }
        dc.damage(ps->pos.x + x0, ps->pos.y + y0, ps->pos.x + x1, ps->pos.y + y1);
    }
    ps->pos.x = static_cast<LONG>(std::clamp<int64_t>(int64_t(ps->pos.x) + width, INT32_MIN, INT32_MAX));
    return GPI_OK;
}

LONG GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCH pchString)
{
    if (!GpiMove(hps, pptlPoint))
        return GPI_ERROR;
    return GpiCharString(hps, lCount, pchString);
}

LONG GpiRecolorRects(HPS hps, LONG lRects, PRECTL arcl, LONG lPairs, PLONG alColors, ULONG flOptions)
{
    PresentationSpace* ps = GetPS(hps);
    if (!ps)
        return GPI_ERROR;
    if (lRects < 0 || (lRects > 0 && !arcl) || lPairs < 0 || lPairs > RCR_MAXPAIRS || (lPairs > 0 && !alColors)) {
        gpi::Fail(PMERR_INV_LENGTH_OR_COUNT);
        return GPI_ERROR;
    }
    if (flOptions & ~RCR_CHECKERBOARD) {
        gpi::Fail(PMERR_INVALID_FLAG);
        return GPI_ERROR;
    }
    if (gpi::Building(*ps)) {
        gpi::Fail(ps->inArea ? PMERR_INV_IN_AREA : PMERR_INV_IN_PATH);
        return GPI_ERROR;
    }
    uint32_t from[RCR_MAXPAIRS], to[RCR_MAXPAIRS];
    for (LONG k = 0; k < lPairs; ++k) {
        if (!gpi::ValidColor(alColors[2 * k]) || !gpi::ValidColor(alColors[2 * k + 1])) {
            gpi::Fail(PMERR_INV_COLOR_ATTR);
            return GPI_ERROR;
        }
        from[k] = gpi::ColorToRgb(alColors[2 * k]);
        to[k] = gpi::ColorToRgb(alColors[2 * k + 1]);
    }
    gpi::DrawContext dc;
    if (lPairs == 0 || lRects == 0 || !gpi::Resolve(*ps, dc))
        return GPI_OK;
    // The board follows the window's coordinates: window x + y even is surface x + y minus the
    // origin's x + y even.
    const int64_t parity = -(int64_t(dc.origin.x) + dc.origin.y);
    int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
    for (LONG i = 0; i < lRects; ++i) {
        const RECTL& r = arcl[i];
        if (r.xLeft >= r.xRight || r.yBottom >= r.yTop)
            continue;
        const raster::Point64 a = dc.toDevice({r.xLeft, r.yBottom}), b = dc.toDevice({r.xRight, r.yTop});
        raster::RecolorRect(dc.target, a.x, a.y, b.x, b.y, from, to, static_cast<int>(lPairs),
                            (flOptions & RCR_CHECKERBOARD) != 0, parity, dc.scale);
        x0 = std::min<int64_t>(x0, r.xLeft);
        y0 = std::min<int64_t>(y0, r.yBottom);
        x1 = std::max<int64_t>(x1, r.xRight);
        y1 = std::max<int64_t>(y1, r.yTop);
    }
    // One damage report for the rectangles together: their bounding box.
    if (x0 < x1)
        dc.damage(x0, y0, x1, y1);
    return GPI_OK;
}

BOOL GpiSetClipRectangle(HPS hps, PRECTL prcl)
{
    PresentationSpace* ps = GetPS(hps);
    if (!ps)
        return FALSE;
    ps->limited = prcl != nullptr;
    if (prcl)
        ps->limit = *prcl;
    return TRUE;
}

namespace gpi {
namespace {

// The scale of the device pels a space draws in now; 1 while it has no surface.
int ScaleOf(const PresentationSpace& ps)
{
    DeviceContext* ctx = Dcs().get(ps.hdc);
    if (!ctx || !ctx->device)
        return 1;
    const Surface* s = ctx->device->placement().surface;
    return s ? std::max(1, s->scale) : 1;
}

Region* GetRegion(HRGN hrgn)
{
    Region* r = Regions().get(hrgn);
    if (!r)
        Fail(PMERR_INV_HRGN);
    return r;
}

// A region's handle; HRGN_ERROR when the table is full (or the failure is injected as the call
// "RegionAlloc").
HRGN AddRegion(std::unique_ptr<Region> r)
{
    const HRGN h = base::ShouldFail("RegionAlloc") ? 0 : Regions().add(std::move(r));
    if (h == 0) {
        Fail(PMERR_INSUFFICIENT_MEMORY);
        return HRGN_ERROR;
    }
    return h;
}

}  // namespace
}  // namespace gpi

BOOL GpiBeginPath(HPS hps, LONG lPath)
{
    PresentationSpace* ps = GetPS(hps);
    if (!ps)
        return FALSE;
    if (lPath != 1) {
        gpi::Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    if (gpi::Building(*ps)) {
        gpi::Fail(ps->inArea ? PMERR_INV_IN_AREA : PMERR_INV_IN_PATH);
        return FALSE;
    }
    ps->inPath = true;
    ps->hasPath = false;
    ps->path.clear();
    ps->figures.clear();
    ps->figures.start(ps->pos);
    return TRUE;
}

BOOL GpiEndPath(HPS hps)
{
    PresentationSpace* ps = GetPS(hps);
    if (!ps)
        return FALSE;
    if (!ps->inPath) {
        gpi::Fail(PMERR_INV_NOT_IN_PATH);
        return FALSE;
    }
    ps->inPath = false;
    ps->figures.dropShort();
    // As at the end of an area, the last figure is closed back to its first point.
    if (!ps->figures.empty())
        ps->pos = ps->figures.back().front();
    std::swap(ps->path, ps->figures);
    ps->figures.clear();
    ps->hasPath = true;
    ps->phase = 0;
    ps->joined = false;
    return TRUE;
}

HRGN GpiPathToRegion(HPS hps, LONG lPath, LONG lOptions)
{
    PresentationSpace* ps = GetPS(hps);
    if (!ps)
        return HRGN_ERROR;
    if (lPath != 1) {
        gpi::Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return HRGN_ERROR;
    }
    if (ps->inPath) {
        gpi::Fail(PMERR_INV_IN_PATH);
        return HRGN_ERROR;
    }
    if (!ps->hasPath) {
        gpi::Fail(PMERR_PATH_UNKNOWN);
        return HRGN_ERROR;
    }
    if (lOptions & ~FPATH_WINDING) {
        gpi::Fail(PMERR_INVALID_FLAG);
        return HRGN_ERROR;
    }
    // The figures in device units of the window itself, as an area's fill takes them.
    gpi::DrawContext dc;
    dc.scale = gpi::ScaleOf(*ps);
    auto& deviceFigs = ps->surfaceFigures;
    if (deviceFigs.size() < ps->path.size())
        deviceFigs.resize(ps->path.size());
    for (size_t i = 0; i < ps->path.size(); ++i) {
        deviceFigs[i].clear();
        for (const POINTL& p : ps->path.begin()[i])
            deviceFigs[i].push_back(dc.toAreaPoint(p));
    }
    std::vector<raster::RowSpan> runs;
    ps->filler.spans(-gpi::kRegionReach, -gpi::kRegionReach, gpi::kRegionReach, gpi::kRegionReach,
                     {deviceFigs.data(), ps->path.size()}, (lOptions & FPATH_WINDING) != 0, dc.areaUnit(), runs);
    ps->hasPath = false;
    ps->path.clear();
    auto region = std::make_unique<gpi::Region>(dc.scale);
    region->add(runs);
    return gpi::AddRegion(std::move(region));
}

HRGN GpiCreateRegion(HPS hps, LONG lCount, PRECTL arclRectangles)
{
    PresentationSpace* ps = GetPS(hps);
    if (!ps)
        return HRGN_ERROR;
    if (lCount < 0 || (lCount > 0 && !arclRectangles)) {
        gpi::Fail(PMERR_INV_LENGTH_OR_COUNT);
        return HRGN_ERROR;
    }
    const int64_t n = gpi::ScaleOf(*ps);
    auto region = std::make_unique<gpi::Region>(static_cast<int>(n));
    for (LONG i = 0; i < lCount; ++i) {
        const RECTL& r = arclRectangles[i];
        region->addRect(int64_t(r.xLeft) * n, int64_t(r.yBottom) * n, int64_t(r.xRight) * n, int64_t(r.yTop) * n);
    }
    return gpi::AddRegion(std::move(region));
}

LONG GpiCombineRegion(HPS hps, HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, LONG lMode)
{
    if (!GetPS(hps))
        return RGN_ERROR;
    gpi::Region* dest = gpi::GetRegion(hrgnDest);
    gpi::Region* a = dest ? gpi::GetRegion(hrgnSrc1) : nullptr;
    if (!a)
        return RGN_ERROR;
    if (lMode == CRGN_COPY) {
        if (a->scale() != dest->scale()) {
            gpi::Fail(PMERR_INV_REGION_SCALE);
            return RGN_ERROR;
        }
        dest->copy(*a);
        return dest->complexity();
    }
    gpi::Region::Op op;
    switch (lMode) {
    case CRGN_OR:
        op = gpi::Region::Op::Or;
        break;
    case CRGN_XOR:
        op = gpi::Region::Op::Xor;
        break;
    case CRGN_AND:
        op = gpi::Region::Op::And;
        break;
    case CRGN_DIFF:
        op = gpi::Region::Op::Diff;
        break;
    default:
        gpi::Fail(PMERR_INVALID_FLAG);
        return RGN_ERROR;
    }
    gpi::Region* b = gpi::GetRegion(hrgnSrc2);
    if (!b)
        return RGN_ERROR;
    if (a->scale() != dest->scale() || b->scale() != dest->scale()) {
        gpi::Fail(PMERR_INV_REGION_SCALE);
        return RGN_ERROR;
    }
    dest->combine(*a, *b, op);
    return dest->complexity();
}

LONG GpiPaintRegion(HPS hps, HRGN hrgn)
{
    PresentationSpace* ps = GetPS(hps);
    if (!ps)
        return GPI_ERROR;
    if (gpi::Building(*ps)) {
        gpi::Fail(ps->inArea ? PMERR_INV_IN_AREA : PMERR_INV_IN_PATH);
        return GPI_ERROR;
    }
    const gpi::Region* region = gpi::GetRegion(hrgn);
    if (!region)
        return GPI_ERROR;
    gpi::DrawContext dc;
    if (!gpi::Resolve(*ps, dc))
        return GPI_OK;
    if (region->scale() != dc.scale) {
        gpi::Fail(PMERR_INV_REGION_SCALE);
        return GPI_ERROR;
    }
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!region->box(x0, y0, x1, y1))
        return GPI_OK;
    const int64_t n = dc.scale;
    raster::FillSpans(dc.target, region->runs(), int64_t(dc.origin.x) * n, int64_t(dc.origin.y) * n,
                      gpi::Foreground(*ps), gpi::ForeMix(ps->mix));
    dc.damage(raster::FloorDiv<int64_t>(x0, n), raster::FloorDiv<int64_t>(y0, n), raster::CeilDiv<int64_t>(x1, n),
              raster::CeilDiv<int64_t>(y1, n));
    return GPI_OK;
}

BOOL GpiDestroyRegion(HPS hps, HRGN hrgn)
{
    if (!GetPS(hps))
        return FALSE;
    if (!gpi::GetRegion(hrgn))
        return FALSE;
    gpi::Regions().remove(hrgn);
    return TRUE;
}
