// The compositor: the desktop background, the top-level surfaces in z-order, the titles under
// icons and the tracking outline, composed only where damaged and presented only there.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/win/internal.h"
#include "platform/win/wm.h"

namespace win {
namespace {

constexpr size_t kMaxDamageRects = 16;

// The title under a minimised frame's icon: the width of an icon slot centred under the icon,
// kept inside the desktop.
RECTL TitleUnder(const RECTL& icon)
{
    LONG cx = (icon.xLeft + icon.xRight) / 2;
    RECTL t{cx - kIconSlotWidth / 2, icon.yBottom - 18, cx + kIconSlotWidth / 2, icon.yBottom - 2};
    LONG width = W().desktop.width();
    if (width >= kIconSlotWidth) {
        if (t.xLeft < 0)
            t = Offset(t, -t.xLeft, 0);
        if (t.xRight > width)
            t = Offset(t, width - t.xRight, 0);
    }
    return t;
}

bool Minimized(const Window* w)
{
    return w->frame && w->frame->state == FrameState::Minimized;
}

// Copies the part area (desktop pels) of a surface whose pel (0, 0) lies at desktop (sx0, sy0)
// into the composed desktop; both are at the same device scale.
void Blit(gpi::Surface& dst, const gpi::Surface& src, const RECTL& area, LONG sx0, LONG sy0)
{
    const LONG n = dst.scale;
    const LONG ox = sx0 * n, oy = sy0 * n;
    const LONG x0 = std::max(area.xLeft * n, ox), x1 = std::min(area.xRight * n, ox + src.width);
    if (x0 >= x1)
        return;
    for (LONG y = area.yBottom * n; y < area.yTop * n; ++y) {
        LONG sy = y - oy;
        if (sy < 0 || sy >= src.height)
            continue;
        std::memcpy(dst.row(y) + x0, src.row(sy) + (x0 - ox), static_cast<size_t>(x1 - x0) * 4);
    }
}

}  // namespace

// The title centred under the icon, cut to the slot; the active frame's on the active title
// colour. Drawn into target with desktop point (0, 0) at its pel origin, inside clip (target's
// pels).
void DrawIconTitle(gpi::Surface& target, const RECTL& clip, POINTL origin, const Window* w)
{
    RECTL t = TitleUnder(w->rect);
    RECTL in = Intersect(clip, Offset(t, origin.x, origin.y));
    if (IsEmpty(in))
        return;
    const gpi::FontMetrics& fm = gpi::DefaultFontMetrics();
    std::string text = FitText(w->text, static_cast<int>(t.xRight - t.xLeft) - 4);
    int len = static_cast<int>(text.size());
    int width = gpi::TextWidth(text.c_str(), len);
    LONG x = (t.xLeft + t.xRight - width) / 2;
    LONG base = t.yBottom + (t.yTop - t.yBottom - fm.height) / 2 + fm.descent;
    gpi::Painter q(target, in, origin);
    if (W().active == w->hwnd && len > 0)
        q.fillRect(RECTL{x - 2, t.yBottom, x + width + 2, t.yTop}, kActiveTitleColor);
    q.text(x, base, text.c_str(), len, kTitleTextColor);
}

RECTL IconTitleOf(const Window* w)
{
    return TitleUnder(w->rect);
}

RECTL IconRect(int slot, int desktopWidth)
{
    int perRow = std::max(1, desktopWidth / kIconSlotWidth);
    int col = slot % perRow, row = slot / perRow;
    LONG x = col * kIconSlotWidth + (kIconSlotWidth - kIconSize) / 2;
    LONG y = row * kIconRowHeight + 20;
    return RECTL{x, y, x + kIconSize, y + kIconSize};
}

bool IconHit(HWND hwnd, LONG x, LONG y)
{
    Window* w = Find(hwnd);
    if (!w || !IsTopLevel(w) || !Minimized(w) || !(w->style & WS_VISIBLE))
        return false;
    return Contains(w->rect, x, y) || Contains(TitleUnder(w->rect), x, y);
}

std::string FitText(const std::string& text, int width)
{
    auto measure = [](const std::string& s) { return gpi::TextWidth(s.c_str(), static_cast<int>(s.size())); };
    if (measure(text) <= width)
        return text;
    std::string cut = text;
    while (!cut.empty() && measure(cut + "...") > width)
        cut.pop_back();
    while (!cut.empty() && cut.back() == ' ')
        cut.pop_back();
    return cut + "...";
}

RECTL IconTitleRect(int slot, int desktopWidth)
{
    return TitleUnder(IconRect(slot, desktopWidth));
}

int FreeIconSlot()
{
    Wm& wm = W();
    std::vector<bool> used;
    for (HWND c : wm.desktop.children) {
        Window* w = Find(c);
        if (w && Minimized(w) && w->frame->iconSlot >= 0) {
            if (used.size() <= static_cast<size_t>(w->frame->iconSlot))
                used.resize(w->frame->iconSlot + 1);
            used[w->frame->iconSlot] = true;
        }
    }
    for (size_t i = 0; i < used.size(); ++i)
        if (!used[i])
            return static_cast<int>(i);
    return static_cast<int>(used.size());
}

namespace {

int64_t Pels(const RECTL& r)
{
    return int64_t(r.xRight - r.xLeft) * (r.yTop - r.yBottom);
}

// Puts a (not empty) into the list, merged with every rectangle it overlaps, which takes in one
// that it lies in.
void Absorb(std::vector<RECTL>& list, RECTL a)
{
    bool merged = true;
    while (merged) {
        merged = false;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (!IsEmpty(Intersect(*it, a))) {
                a = Union(a, *it);
                list.erase(it);
                merged = true;
                break;
            }
        }
    }
    list.push_back(a);
}

}  // namespace

void AddDamage(const RECTL& r)
{
    Wm& wm = W();
    RECTL a = Intersect(r, wm.desktop.rect);
    if (IsEmpty(a))
        return;
    // Inside the last rectangle (as the drawings of a paint are, after its first fill) the list
    // would end as it is.
    if (!wm.damage.empty()) {
        const RECTL& b = wm.damage.back();
        if (b.xLeft <= a.xLeft && b.xRight >= a.xRight && b.yBottom <= a.yBottom && b.yTop >= a.yTop)
            return;
    }
    Absorb(wm.damage, a);
    // Too many: the two rectangles whose union adds the fewest pels become one, until the list
    // fits, so that drawings far apart (the hands of clocks in windows of their own across the
    // screen) are not sent as the one rectangle around them all.
    while (wm.damage.size() > kMaxDamageRects) {
        size_t first = 0, second = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < wm.damage.size(); ++i)
            for (size_t j = i + 1; j < wm.damage.size(); ++j) {
                const int64_t added = Pels(Union(wm.damage[i], wm.damage[j])) - Pels(wm.damage[i]) - Pels(wm.damage[j]);
                if (added < best) {
                    best = added;
                    first = i;
                    second = j;
                }
            }
        const RECTL both = Union(wm.damage[first], wm.damage[second]);
        wm.damage.erase(wm.damage.begin() + static_cast<std::ptrdiff_t>(second));
        wm.damage.erase(wm.damage.begin() + static_cast<std::ptrdiff_t>(first));
        Absorb(wm.damage, both);
    }
}

void DamageWindow(const Window* w)
{
    if (!w || !IsVisible(w))
        return;
    const Window* top = w;
    while (top && !IsTopLevel(top))
        top = Find(top->parent);
    if (!top || top->parent != HWND_DESKTOP)
        return;
    AddDamage(DesktopRect(w));
    if (top == w && Minimized(w))
        AddDamage(TitleUnder(w->rect));
}

// Hot: it runs at every idle wake-up, and the linker keeps such functions together, so that a
// wake-up touches a few pages of code rather than twenty.
[[gnu::hot]] void Compose()
{
    Wm& wm = W();
    if (!wm.initialised || !host::installed())
        return;
    if (NativeMode()) {
        ComposeNative();
        return;
    }
    if (wm.damage.empty())
        return;
    host::Host& h = host::current();
    host::Framebuffer& fb = h.framebuffer();
    if ((wm.composed.width != fb.width || wm.composed.height != fb.height) &&
        !wm.composed.resize(fb.width, fb.height, kDesktopColor))
        return;  // nothing can be composed without the memory; the damage waits
    if (!ShowsComposed(fb))
        ShareComposed();
    const bool shared = ShowsComposed(fb);
    const LONG n = wm.composed.scale;
    std::vector<host::Rect> out;
    for (const RECTL& r : wm.damage) {
        gpi::Painter p(wm.composed, r);
        p.fillRect(r, kDesktopColor);
        for (auto it = wm.desktop.children.rbegin(); it != wm.desktop.children.rend(); ++it) {
            Window* w = Find(*it);
            if (!w || !(w->style & WS_VISIBLE) || !w->surface)
                continue;
            RECTL area = Intersect(w->rect, r);
            if (!IsEmpty(area))
                Blit(wm.composed, *w->surface, area, w->rect.xLeft + w->surface->left,
                     w->rect.yBottom + w->surface->bottom);
            if (Minimized(w))
                DrawIconTitle(wm.composed, p.clip(), POINTL{0, 0}, w);
        }
        if (wm.tracker.active())
            DrawTracking(p);
        // The framebuffer's rows run top-down, in device pels; a host that shows the composed
        // desktop itself has them already.
        const RECTL d{r.xLeft * n, r.yBottom * n, r.xRight * n, r.yTop * n};
        if (!shared)
            for (LONG y = d.yBottom; y < d.yTop; ++y)
                std::memcpy(fb.row(fb.height - 1 - y) + d.xLeft, wm.composed.row(y) + d.xLeft,
                            static_cast<size_t>(d.xRight - d.xLeft) * 4);
        out.push_back(host::Rect{d.xLeft, fb.height - d.yTop, d.xRight, fb.height - d.yBottom});
    }
    wm.damage.clear();
    h.present(out.data(), static_cast<int>(out.size()));
}

bool ShowsComposed(const host::Framebuffer& fb)
{
    const gpi::Surface& c = W().composed;
    return fb.stride < 0 && c.width == fb.width && c.height == fb.height && c.height > 0 &&
           fb.pels == c.row(c.height - 1);
}

void ShareComposed()
{
    Wm& wm = W();
    if (!host::installed() || wm.composed.pels.empty())
        return;
    host::Host& h = host::current();
    const host::Framebuffer& fb = h.framebuffer();
    if (wm.composed.width != fb.width || wm.composed.height != fb.height)
        return;
    // The host's pels are copied over first, so that what it shows does not change.
    if (fb.pels && !ShowsComposed(fb))
        for (int y = 0; y < fb.height; ++y)
            std::memcpy(wm.composed.row(fb.height - 1 - y), fb.row(y), static_cast<size_t>(fb.width) * 4);
    if (h.shareDesktop(wm.composed.row(0)))
        wm.sharedWith = &h;
}

void UnshareComposed()
{
    Wm& wm = W();
    // Only the host that took the memory can still be pointing at it.
    if (wm.sharedWith && host::installed() && &host::current() == wm.sharedWith)
        wm.sharedWith->shareDesktop(nullptr);
    wm.sharedWith = nullptr;
}

size_t SurfaceBytes()
{
    Wm& wm = W();
    size_t total = wm.composed.bytes();
    wm.windows.forEach([&](uint32_t, const Window& w) {
        if (w.surface)
            total += w.surface->bytes();
    });
    return total;
}

void DrawTracking(gpi::Painter& p)
{
    const Tracker& t = W().tracker;
    if (NativeMode())
        return;  // native windows follow the tracking themselves
    if (!t.sizing() && !t.keyboard)
        return;  // a mouse move drags the window itself
    RECTL r = t.current;
    p.frameRect(r, 0x000000);
    p.frameRect(RECTL{r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1}, 0xFFFFFF);
    p.frameRect(RECTL{r.xLeft + 2, r.yBottom + 2, r.xRight - 2, r.yTop - 2}, 0x000000);
}

}  // namespace win
