// A window's device keeps its placement and where its damage goes from one change of the window
// tree to the next: after every kind of change, what it gives must be what a walk of the tree
// gives now, and a drawing through a space held across the change must match one made through
// a device that looks everything up afresh.
#include <functional>
#include <memory>

#include "platform/gpi/gpi.h"
#include "platform/win/internal.h"
#include "platform/win/wm.h"
#include "tests/platform/win/fixture.h"

namespace wintest {
namespace {

class DeviceCacheTest : public WinTest {};

// While a window is being destroyed its device has no surface any more: what the device gave
// when WM_DESTROY arrived.
win::WindowDevice* gDying = nullptr;
gpi::Surface* gSurfaceAtDestroy = nullptr;
PFNWP gDyingBase = nullptr;
MRESULT EXPENTRY DyingProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_DESTROY && gDying)
        gSurfaceAtDestroy = gDying->placement().surface;
    return gDyingBase(hwnd, msg, mp1, mp2);
}

// The placement of window hwnd as a walk of the tree gives it now, with no cache: the oracle for
// what the window's device keeps.
gpi::Device::Placement FreshPlacement(HWND hwnd)
{
    gpi::Device::Placement at{nullptr, POINTL{0, 0}, RECTL{0, 0, 0, 0}};
    win::Window* w = win::Find(hwnd);
    if (!w)
        return at;
    win::Window* top = win::TopLevelOf(w);
    if (!w->destroying && top)
        at.surface = top->surface.get();
    // The surface may begin inside its window (where the window reaches off the desktop).
    at.origin = win::OriginInTopLevel(w);
    if (top && top->surface) {
        at.origin.x -= top->surface->left;
        at.origin.y -= top->surface->bottom;
    }
    // A window that is not shown has nothing to draw on; each ancestor up to the top-level
    // window clips, in this window's coordinates.
    if (!win::IsVisible(w))
        return at;
    RECTL c{0, 0, w->width(), w->height()};
    LONG dx = 0, dy = 0;
    for (win::Window* v = w; v && !win::IsTopLevel(v);) {
        dx += v->rect.xLeft;
        dy += v->rect.yBottom;
        win::Window* p = win::Find(v->parent);
        if (!p)
            break;
        c = win::Intersect(c, RECTL{-dx, -dy, p->width() - dx, p->height() - dy});
        v = p;
    }
    at.clip = c;
    return at;
}

bool Same(const RECTL& a, const RECTL& b)
{
    return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

// Where damage of r in window w's coordinates goes on the desktop, from the tree as it is now;
// nothing when w is not shown on the desktop.
std::vector<RECTL> FreshDamage(HWND hwnd, const RECTL& r)
{
    win::Window* w = win::Find(hwnd);
    if (!w || !win::IsVisible(w))
        return {};
    win::Window* top = win::TopLevelOf(w);
    if (!top || top->parent != HWND_DESKTOP)
        return {};
    const RECTL d = win::DesktopRect(w);
    const RECTL a = win::Intersect(win::Intersect(win::Offset(r, d.xLeft, d.yBottom), win::DesktopRect(top)),
                                   win::W().desktop.rect);
    if (win::IsEmpty(a))
        return {};
    return {a};
}

TEST_F(DeviceCacheTest, EveryKindOfTreeChangeReachesTheDevice)
{
    HWND client = 0;
    const HWND frame = makeFrame(FCF_TITLEBAR | FCF_SIZEBORDER, 100, 100, 200, 150, &client);
    const HWND child =
        WinCreateWindow(client, "TestClient", "", WS_VISIBLE, 10, 10, 60, 40, client, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(child, 0u);
    const HWND sibling =
        WinCreateWindow(client, "TestClient", "", WS_VISIBLE, 50, 30, 60, 40, client, HWND_BOTTOM, 2, nullptr, nullptr);
    ASSERT_NE(sibling, 0u);
    desk.pump();
    // Held across every change; the device's cache is filled through it before each one.
    const HPS held = WinGetPS(child);
    ASSERT_NE(held, 0u);
    std::shared_ptr<win::WindowDevice> device = win::Find(child)->device;
    ASSERT_TRUE(device);

    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"the child moves", [&] { WinSetWindowPos(child, 0, 30, 20, 0, 0, SWP_MOVE); }},
        {"the child grows past its parent", [&] { WinSetWindowPos(child, 0, 0, 0, 400, 300, SWP_SIZE); }},
        {"the child shrinks", [&] { WinSetWindowPos(child, 0, 0, 0, 50, 30, SWP_SIZE); }},
        {"the frame moves", [&] { WinSetWindowPos(frame, 0, 150, 120, 0, 0, SWP_MOVE); }},
        {"the frame moves partly off the desktop", [&] { WinSetWindowPos(frame, 0, -60, -40, 0, 0, SWP_MOVE); }},
        {"the frame is sized", [&] { WinSetWindowPos(frame, 0, 0, 0, 120, 90, SWP_SIZE); }},
        {"the frame moves back", [&] { WinSetWindowPos(frame, 0, 200, 100, 0, 0, SWP_MOVE); }},
        {"the child goes below its sibling", [&] { WinSetWindowPos(child, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER); }},
        {"the frame goes to the top", [&] { WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER); }},
        {"the client is hidden", [&] { WinShowWindow(client, FALSE); }},
        {"the client is shown", [&] { WinShowWindow(client, TRUE); }},
        {"the child's style loses WS_VISIBLE",
         [&] { WinSetWindowULong(child, QWL_STYLE, WinQueryWindowULong(child, QWL_STYLE) & ~WS_VISIBLE); }},
        {"the child's style gets it back",
         [&] { WinSetWindowULong(child, QWL_STYLE, WinQueryWindowULong(child, QWL_STYLE) | WS_VISIBLE); }},
        {"the frame is minimised", [&] { WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_MINIMIZE); }},
        {"the frame is restored", [&] { WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_RESTORE); }},
        {"the frame is hidden", [&] { WinShowWindow(frame, FALSE); }},
        {"the frame is shown", [&] { WinShowWindow(frame, TRUE); }},
        {"the sibling is destroyed", [&] { WinDestroyWindow(sibling); }},
    };
    const RECTL probe{-5, -5, 300, 300};
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        device->placement();
        device->damaged(RECTL{0, 0, 1, 1});
        c.apply();  // no pumping: a paint in between would refresh the device through its own space

        // What the device gives is what the tree gives now.
        const gpi::Device::Placement at = device->placement();
        const gpi::Device::Placement walked = FreshPlacement(child);
        EXPECT_EQ(at.surface, walked.surface);
        EXPECT_EQ(at.origin.x, walked.origin.x);
        EXPECT_EQ(at.origin.y, walked.origin.y);
        EXPECT_TRUE(Same(at.clip, walked.clip))
            << at.clip.xLeft << "," << at.clip.yBottom << "," << at.clip.xRight << "," << at.clip.yTop;
        win::W().damage.clear();
        device->damaged(probe);
        const std::vector<RECTL> expected = FreshDamage(child, probe);
        ASSERT_EQ(win::W().damage.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(Same(win::W().damage[i], expected[i]));

        // A fill through the held space, against the same fill through a fresh device.
        gpi::Surface* s = at.surface;
        if (!s)
            continue;
        const std::vector<uint32_t> before = s->pels;
        RECTL all{0, 0, 400, 300};
        ASSERT_TRUE(WinFillRect(held, &all, CLR_BLUE));
        const std::vector<uint32_t> drawn = s->pels;
        s->pels = before;
        const HDC freshDc = gpi::CreateDeviceContext(std::make_shared<win::WindowDevice>(child));
        const HPS fresh = gpi::CreateCachedPS(freshDc, RECTL{0, 0, 60, 40});
        ASSERT_TRUE(WinFillRect(fresh, &all, CLR_BLUE));
        gpi::ReleaseCachedPS(fresh);
        gpi::DestroyDeviceContext(freshDc);
        EXPECT_TRUE(s->pels == drawn);
        win::W().damage.clear();
    }
    WinReleasePS(held);

    // A window being destroyed, and then destroyed, has nothing to draw on and reports no damage.
    EXPECT_NE(device->placement().surface, nullptr);
    gDying = device.get();
    gSurfaceAtDestroy = FreshPlacement(child).surface;
    gDyingBase = WinSubclassWindow(child, DyingProc);
    WinDestroyWindow(child);
    gDying = nullptr;
    EXPECT_EQ(gSurfaceAtDestroy, nullptr);
    EXPECT_EQ(device->placement().surface, nullptr);
    win::W().damage.clear();
    device->damaged(probe);
    EXPECT_TRUE(win::W().damage.empty());
}

// A run of damage reports through the device leaves the damage list as the same reports made
// to the compositor one by one: reports inside the last rectangle, reaching past each of its
// edges, apart from it, and reaching off the top-level window.
TEST_F(DeviceCacheTest, DamageReportsLeaveTheListAsTheCompositorMakesIt)
{
    HWND client = 0;
    makeFrame(FCF_TITLEBAR | FCF_SIZEBORDER, 100, 100, 200, 150, &client);
    ASSERT_TRUE(WinGetPS(client));
    std::shared_ptr<win::WindowDevice> device = win::Find(client)->device;
    ASSERT_TRUE(device);
    const RECTL reports[] = {
        {10, 10, 100, 80}, {20, 20, 30, 30}, {10, 10, 100, 80}, {50, 20, 101, 30}, {9, 20, 30, 30},  {20, 20, 30, 81},
        {20, 9, 30, 30},   {150, 5, 160, 9}, {-50, -50, 5, 5},  {0, 0, 900, 900},  {30, 30, 40, 40},
    };
    for (size_t n = 1; n <= sizeof reports / sizeof reports[0]; ++n) {
        SCOPED_TRACE(testing::Message() << n << " reports");
        win::W().damage.clear();
        for (size_t i = 0; i < n; ++i)
            device->damaged(reports[i]);
        const std::vector<RECTL> viaDevice = win::W().damage;
        win::W().damage.clear();
        for (size_t i = 0; i < n; ++i)
            for (const RECTL& r : FreshDamage(client, reports[i]))
                win::AddDamage(r);
        ASSERT_EQ(viaDevice.size(), win::W().damage.size());
        for (size_t i = 0; i < viaDevice.size(); ++i)
            EXPECT_TRUE(Same(viaDevice[i], win::W().damage[i])) << i;
    }
}

}  // namespace
}  // namespace wintest
