// The window manager's native mode on the headless twin of a screen with native windows: every
// top-level window its own host window (place, title, state, icon, z-order, pels), the host's
// window events (moved, closed, activated, minimised and restored by the screen) and the same
// pictures as on the one desktop.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/win/internal.h"
#include "platform/win/wm.h"
#include "tests/platform/win/fixture.h"

namespace wintest {
namespace {

constexpr ULONG kMapFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                            FCF_NOBYTEALIGN | FCF_ICON | FCF_ACCELTABLE;
constexpr ULONG kClockFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_NOBYTEALIGN;
constexpr uint32_t kRed = 0xFF0000;

// The client's WM_CLOSE messages, to see a close request arrive.
int gCloses = 0;
MRESULT EXPENTRY CloseSpy(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CLOSE) {
        ++gCloses;
        return 0;
    }
    return ClientProc(hwnd, msg, mp1, mp2);
}

// A desktop of its own per test: native (the default) or the one desktop of today.
class Native {
public:
    explicit Native(bool native = true, int width = 800, int height = 600, int scale = 1)
        : desk(width, height, &kResources, scale, native)
    {
        gCloses = 0;
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "TestClient", ClientProc, CS_SIZEREDRAW, 4);
        WinRegisterClass(hab, "CloseSpy", CloseSpy, CS_SIZEREDRAW, 4);
    }
    ~Native()
    {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    HWND frame(ULONG flags, int x, int y, int cx, int cy, const char* title, HWND* client = nullptr,
               const char* cls = "TestClient")
    {
        HWND c = 0;
        HWND f = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, cls, title, 0, 0, kRes, &c);
        EXPECT_NE(f, 0u);
        EXPECT_TRUE(WinSetWindowPos(f, HWND_TOP, x, y, cx, cy, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE));
        if (client)
            *client = c;
        settle();
        return f;
    }
    // Pumps and lets the window manager present what is damaged, as before a wait.
    void settle()
    {
        desk.pump();
        win::Compose();
    }
    host::HeadlessHost& host()
    {
        return desk.host();
    }
    host::WindowId id(HWND hwnd)
    {
        auto it = win::W().native.find(hwnd);
        return it == win::W().native.end() ? 0 : it->second.id;
    }
    const host::HeadlessHost::NativeWindow& window(HWND hwnd)
    {
        const auto* w = host().window(id(hwnd));
        static const host::HeadlessHost::NativeWindow kNone;
        EXPECT_NE(w, nullptr) << "no host window";
        return w ? *w : kNone;
    }

    harness::Desktop desk;
    HAB hab = 0;
    HMQ hmq = 0;
};

// Two frames that do not overlap, the second one active.
struct Scene {
    HWND map, clock;
};
Scene MakeScene(Native& n)
{
    Scene s;
    s.map = n.frame(kMapFlags, 10, 20, 300, 200, "Map");
    s.clock = n.frame(kClockFlags, 400, 300, 120, 140, "Clock");
    return s;
}

// The device pels (rows top-down) of rectangle r of the one desktop at its scale.
std::vector<uint32_t> BoxPels(Native& box, const RECTL& r, int scale)
{
    win::Compose();
    std::vector<uint32_t> p;
    for (LONG y = r.yTop * scale - 1; y >= r.yBottom * scale; --y)
        for (LONG x = r.xLeft * scale; x < r.xRight * scale; ++x)
            p.push_back(box.host().devicePel(static_cast<int>(x), static_cast<int>(y)));
    return p;
}

// How many of a host window's presented pels differ from the one desktop's.
int Differing(const host::HeadlessHost::NativeWindow& w, const std::vector<uint32_t>& boxPels)
{
    if (boxPels.size() != static_cast<size_t>(w.pelsWidth) * w.pelsHeight)
        return -1;
    int differing = 0;
    for (int y = 0; y < w.pelsHeight; ++y)
        for (int x = 0; x < w.pelsWidth; ++x)
            differing += w.pel(x, y) != boxPels[static_cast<size_t>(y) * w.pelsWidth + x];
    return differing;
}

TEST(NativeWindows, EachFrameIsAHostWindowWithItsTitlePlaceAndTheOneDesktopsPels)
{
    // At scale 2 each window's picture is at device pels, twice its place each way, and every
    // one of them is the one desktop's at scale 2: after the first frame, and after a repaint
    // of one client alone, which is presented in device pels of its own rectangle.
    const RECTL rects[2] = {{10, 20, 310, 220}, {400, 300, 520, 440}};
    const char* titles[2] = {"Map", "Clock"};
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        std::vector<uint32_t> boxPels[2][2];  // [frame][before, after the repaint]
        {
            Native box(false, 800, 600, scale);
            Scene s = MakeScene(box);
            box.settle();
            for (int i = 0; i < 2; ++i)
                boxPels[i][0] = BoxPels(box, rects[i], scale);
            WinSetWindowULong(WinWindowFromID(s.clock, FID_CLIENT), 0, CLR_BLUE);
            WinInvalidateRect(WinWindowFromID(s.clock, FID_CLIENT), nullptr, FALSE);
            box.settle();
            for (int i = 0; i < 2; ++i)
                boxPels[i][1] = BoxPels(box, rects[i], scale);
        }
        Native n(true, 800, 600, scale);
        Scene s = MakeScene(n);
        const HWND frames[2] = {s.map, s.clock};
        for (int i = 0; i < 2; ++i) {
            const auto& w = n.window(frames[i]);
            EXPECT_TRUE(w.shown);
            EXPECT_EQ(w.title, titles[i]);
            EXPECT_EQ(w.spec.role, host::WindowRole::Frame);
            const RECTL& r = rects[i];
            EXPECT_EQ(w.place, (host::Place{r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom}));
            ASSERT_EQ(w.pelsWidth, (r.xRight - r.xLeft) * scale);
            ASSERT_EQ(w.pelsHeight, (r.yTop - r.yBottom) * scale);
            EXPECT_EQ(Differing(w, boxPels[i][0]), 0) << titles[i];
        }
        const int mapPresents = n.window(s.map).presents;
        WinSetWindowULong(WinWindowFromID(s.clock, FID_CLIENT), 0, CLR_BLUE);
        WinInvalidateRect(WinWindowFromID(s.clock, FID_CLIENT), nullptr, FALSE);
        n.settle();
        EXPECT_EQ(n.window(s.map).presents, mapPresents);  // only the clock was damaged
        RECTL client;
        WinQueryWindowRect(WinWindowFromID(s.clock, FID_CLIENT), &client);
        WinMapWindowPoints(WinWindowFromID(s.clock, FID_CLIENT), s.clock, reinterpret_cast<POINTL*>(&client), 2);
        const LONG frameHeight = rects[1].yTop - rects[1].yBottom;
        const host::Rect expected{
            static_cast<int>(client.xLeft) * scale, static_cast<int>(frameHeight - client.yTop) * scale,
            static_cast<int>(client.xRight) * scale, static_cast<int>(frameHeight - client.yBottom) * scale};
        ASSERT_EQ(n.host().lastPresented().size(), 1u);
        const host::Rect got = n.host().lastPresented()[0];
        EXPECT_EQ((std::vector<int>{got.x0, got.y0, got.x1, got.y1}),
                  (std::vector<int>{expected.x0, expected.y0, expected.x1, expected.y1}));
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(Differing(n.window(frames[i]), boxPels[i][1]), 0) << titles[i] << " after the repaint";
        // The map's icon resource is its icon picture; the clock has none while it is shown.
        EXPECT_EQ(n.window(s.map).iconWidth, 32);
        EXPECT_EQ(n.window(s.clock).iconWidth, 0);
        // No desktop is composed: only the windows hold pels.
        EXPECT_EQ(n.host().framebuffer().pels, nullptr);
        EXPECT_TRUE(win::W().composed.pels.empty());
        // The z-order, the top first, and the active frame the host was asked for.
        EXPECT_EQ(n.host().stacking(), (std::vector<host::WindowId>{n.id(s.clock), n.id(s.map)}));
        EXPECT_EQ(n.host().activated(), n.id(s.clock));
    }
}

// Drawings in many windows across the screen are each sent as the little they changed: the
// damage of eight windows, three spots in each, outnumbers the rectangles the window manager
// keeps, and the nearest ones merge rather than all into the one rectangle around them.
TEST(NativeWindows, ManySmallDrawingsAcrossTheScreenAreSentSmall)
{
    Native n(true, 1000, 700);
    std::vector<HWND> clients;
    for (int i = 0; i < 8; i++) {
        HWND client = 0;
        n.frame(kClockFlags, 20 + (i % 4) * 240, 40 + (i / 4) * 320, 120, 140, "Clock", &client);
        clients.push_back(client);
    }
    const int64_t before = n.host().presentedPels();
    for (HWND c : clients) {
        RECTL r;
        WinQueryWindowRect(c, &r);
        HPS ps = WinGetPS(c);
        GpiSetColor(ps, CLR_RED);
        for (POINTL p : {POINTL{1, 1}, POINTL{r.xRight - 3, 1}, POINTL{1, r.yTop - 3}}) {
            POINTL q{p.x + 1, p.y + 1};
            GpiMove(ps, &p);
            GpiBox(ps, DRO_FILL, &q, 0, 0);
        }
        WinReleasePS(ps);
    }
    n.settle();
    const int64_t sent = n.host().presentedPels() - before;
    EXPECT_GT(sent, 8 * 3 * 4);
    EXPECT_LT(sent, 8 * 120 * 140 / 10) << "the windows were sent whole";
    for (HWND c : clients) {
        RECTL r;
        WinQueryWindowRect(c, &r);
        const auto& w = n.window(WinQueryWindow(c, QW_PARENT, FALSE));
        // Each spot reached the screen: the client's pel (1, 1) and the two other corners' spots,
        // at their place in the frame's host window (rows top-down).
        POINTL origin{0, 0};
        WinMapWindowPoints(c, WinQueryWindow(c, QW_PARENT, FALSE), &origin, 1);
        for (POINTL p : {POINTL{1, 1}, POINTL{r.xRight - 3, 1}, POINTL{1, r.yTop - 3}})
            EXPECT_EQ(w.pel(origin.x + p.x, w.pelsHeight - 1 - (origin.y + p.y)) & 0xFFFFFF, kRed) << p.x << " " << p.y;
    }
}

TEST(NativeWindows, HostWindowsFollowTheProgramsChanges)
{
    Native n;
    Scene s = MakeScene(n);
    const host::WindowId clock = n.id(s.clock);
    WinSetWindowText(s.clock, "Renamed");
    WinSetWindowPos(s.clock, 0, 50, 60, 0, 0, SWP_MOVE);
    WinSetActiveWindow(HWND_DESKTOP, s.map);
    n.settle();
    EXPECT_EQ(n.window(s.clock).title, "Renamed");
    EXPECT_EQ(n.window(s.clock).place, (host::Place{50, 60, 120, 140}));
    EXPECT_EQ(n.host().activated(), n.id(s.map));
    EXPECT_EQ(n.host().stacking().front(), n.id(s.map));
    WinShowWindow(s.clock, FALSE);
    n.settle();
    EXPECT_FALSE(n.window(s.clock).shown);
    EXPECT_EQ(n.host().stacking(), (std::vector<host::WindowId>{n.id(s.map)}));
    WinDestroyWindow(s.clock);
    n.settle();
    EXPECT_EQ(n.host().window(clock), nullptr);
}

TEST(NativeWindows, AFramePlacedOffTheWorkAreaIsMovedOntoIt)
{
    Native n;
    n.host().setWorkArea(host::Place{0, 40, 800, 530});  // panels at the bottom and the top
    struct Case {
        int x, y;
        host::Place expected;
    } cases[] = {
        {700, 500, {680, 430, 120, 140}},  // past the right and the top
        {-50, 0, {0, 40, 120, 140}},       // past the left and the bottom panel
        {100, 100, {100, 100, 120, 140}},  // inside: stays
    };
    for (const Case& c : cases) {
        HWND f = n.frame(kClockFlags, c.x, c.y, 120, 140, "Clock");
        EXPECT_EQ(n.window(f).place, c.expected) << c.x << "," << c.y;
        SWP swp;
        WinQueryWindowPos(f, &swp);
        EXPECT_EQ(swp.x, c.expected.x);
        EXPECT_EQ(swp.y, c.expected.y);
        WinDestroyWindow(f);
    }
    // Maximise fills the work area, and the new one when a panel goes; a normal frame stays.
    HWND map = n.frame(kMapFlags, 10, 60, 300, 200, "Map");
    HWND clock = n.frame(kClockFlags, 100, 100, 120, 140, "Clock");
    WinSetWindowPos(map, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
    n.settle();
    EXPECT_EQ(n.window(map).place, (host::Place{0, 40, 800, 530}));
    EXPECT_EQ(n.window(map).state, host::WindowState::Maximized);
    n.host().setWorkArea(host::Place{0, 0, 800, 570});
    n.settle();
    EXPECT_EQ(n.window(map).place, (host::Place{0, 0, 800, 570}));
    EXPECT_EQ(n.window(map).state, host::WindowState::Maximized);
    EXPECT_EQ(n.window(clock).place, (host::Place{100, 100, 120, 140}));
    // Restored, it has its own place again.
    WinSetWindowPos(map, 0, 0, 0, 0, 0, SWP_RESTORE);
    n.settle();
    EXPECT_EQ(n.window(map).place, (host::Place{10, 60, 300, 200}));
}

TEST(NativeWindows, MinimisedFramesAreTakenByTheScreenWithTheirLiveIcon)
{
    Native n;
    Scene s = MakeScene(n);
    WinSetWindowPos(s.clock, 0, 0, 0, 0, 0, SWP_MINIMIZE);
    WinSetWindowPos(s.map, 0, 0, 0, 0, 0, SWP_MINIMIZE);
    n.settle();
    const auto& clock = n.window(s.clock);
    EXPECT_EQ(clock.state, host::WindowState::Minimized);
    EXPECT_TRUE(clock.shown);
    // The clock has no icon resource: its client, painted at icon size, is the picture.
    ASSERT_EQ(clock.iconWidth, 32);
    ASSERT_EQ(clock.iconHeight, 32);
    for (uint32_t p : clock.icon)
        ASSERT_EQ(p, 0xFF000000u | kRed);
    // A repaint of the minimised client gives the screen the new picture.
    const int changes = clock.iconChanges;
    HWND client = WinWindowFromID(s.clock, FID_CLIENT);
    WinSetWindowULong(client, 0, CLR_BLUE);
    WinInvalidateRect(client, nullptr, FALSE);
    n.settle();
    EXPECT_GT(n.window(s.clock).iconChanges, changes);
    EXPECT_EQ(n.window(s.clock).icon[0], 0xFF0000FFu);
    // The map keeps its icon resource: black on the left half, white on the right.
    const auto& map = n.window(s.map);
    ASSERT_EQ(map.iconWidth, 32);
    EXPECT_EQ(map.icon[0], 0xFF000000u);
    EXPECT_EQ(map.icon[31], 0xFFFFFFFFu);
    // Restored from the taskbar: the frame comes back where it was.
    n.host().pushWindowEvent(host::EventKind::WindowRestored, n.id(s.clock));
    n.settle();
    SWP swp;
    WinQueryWindowPos(s.clock, &swp);
    EXPECT_FALSE(swp.fs & SWP_MINIMIZE);
    EXPECT_EQ(swp.x, 400);
    EXPECT_EQ(swp.cx, 120);
    EXPECT_EQ(n.window(s.clock).state, host::WindowState::Normal);
    EXPECT_EQ(n.window(s.clock).place, (host::Place{400, 300, 120, 140}));
    // Minimised by the screen (the window manager's own button): the frame minimises.
    n.host().pushWindowEvent(host::EventKind::WindowMinimized, n.id(s.clock));
    n.settle();
    WinQueryWindowPos(s.clock, &swp);
    EXPECT_TRUE(swp.fs & SWP_MINIMIZE);
}

TEST(NativeWindows, WithoutAWindowManagerMinimisedFramesAreIconWindowsAlongTheBottom)
{
    // The icon window's picture is the one desktop's icon with its title under it.
    std::vector<uint32_t> boxPels;
    RECTL icon = win::IconRect(0, 800);
    RECTL area = win::Union(icon, win::IconTitleRect(0, 800));
    {
        Native box(false);
        HWND clock = box.frame(kClockFlags, 400, 300, 120, 140, "Clock");
        WinSetWindowPos(clock, 0, 0, 0, 0, 0, SWP_MINIMIZE);
        box.settle();
        for (LONG y = area.yTop - 1; y >= area.yBottom; --y)
            for (LONG x = area.xLeft; x < area.xRight; ++x)
                boxPels.push_back(box.desk.pel(x, y));
    }
    Native n;
    n.host().setIconifies(false);
    HWND clock = n.frame(kClockFlags, 400, 300, 120, 140, "Clock");
    WinSetWindowPos(clock, 0, 0, 0, 0, 0, SWP_MINIMIZE);
    n.settle();
    const auto& w = n.window(clock);
    EXPECT_EQ(w.state, host::WindowState::Normal);  // the screen never hears of a minimise
    EXPECT_EQ(w.place, (host::Place{area.xLeft, area.yBottom, area.xRight - area.xLeft, area.yTop - area.yBottom}));
    ASSERT_EQ(w.pelsWidth, area.xRight - area.xLeft);
    ASSERT_EQ(w.pelsHeight, area.yTop - area.yBottom);
    int differing = 0;
    for (int y = 0; y < w.pelsHeight; ++y)
        for (int x = 0; x < w.pelsWidth; ++x)
            differing += w.pel(x, y) != boxPels[static_cast<size_t>(y) * w.pelsWidth + x];
    EXPECT_EQ(differing, 0);
    // A double click on the icon window, addressed to it, restores the frame.
    const LONG cx = (icon.xLeft + icon.xRight) / 2, cy = (icon.yBottom + icon.yTop) / 2;
    host::InputEvent down;
    down.kind = host::EventKind::MouseDown;
    down.window = n.id(clock);
    down.x = cx;
    down.y = cy;
    down.button = 1;
    host::InputEvent up = down;
    up.kind = host::EventKind::MouseUp;
    up.down = false;
    n.host().push(down);
    n.host().push(up);
    down.clicks = 2;
    n.host().push(down);
    n.host().push(up);
    n.settle();
    EXPECT_EQ(n.window(clock).place, (host::Place{400, 300, 120, 140}));
}

TEST(NativeWindows, TheScreensMovesClosesAndActivationsReachTheFrames)
{
    Native n;
    HWND client = 0;
    HWND map = n.frame(kMapFlags, 10, 20, 300, 200, "Map");
    HWND clock = n.frame(kClockFlags, 400, 300, 120, 140, "Clock", &client, "CloseSpy");
    // Moved and sized by the window manager: seen by WinQueryWindowPos, not echoed back.
    n.host().pushWindowPlaced(n.id(clock), host::Place{600, 100, 150, 160});
    n.settle();
    SWP swp;
    WinQueryWindowPos(clock, &swp);
    EXPECT_EQ(swp.x, 600);
    EXPECT_EQ(swp.y, 100);
    EXPECT_EQ(swp.cx, 150);
    EXPECT_EQ(swp.cy, 160);
    EXPECT_EQ(n.window(clock).pelsWidth, 150);  // presented again at the new size
    // Activated by a click elsewhere or the taskbar, and left for another program.
    const int asked = n.host().activations();
    n.host().pushWindowEvent(host::EventKind::WindowActive, n.id(map), true);
    n.settle();
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), map);
    EXPECT_EQ(n.host().activations(), asked);  // the screen's own activation is not asked back
    // The screen's focus leaving a frame that is no longer active (the program activated
    // another one meanwhile) leaves the active frame as it is.
    n.host().pushWindowEvent(host::EventKind::WindowActive, n.id(clock), false);
    n.settle();
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), map);
    n.host().pushWindowEvent(host::EventKind::WindowActive, n.id(map), false);
    n.settle();
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), 0u);
    // The window manager's close button closes as Close in the system menu: the client hears
    // WM_CLOSE.
    n.host().pushWindowEvent(host::EventKind::WindowClose, n.id(clock));
    n.settle();
    EXPECT_EQ(gCloses, 1);
}

TEST(NativeWindows, DraggingATitleIsHandedToTheWindowManagerOrFollowedHere)
{
    for (bool wmMoves : {true, false}) {
        Native n;
        n.host().setMovesWindows(wmMoves);
        HWND clock = n.frame(kClockFlags, 400, 300, 120, 140, "Clock");
        HWND title = WinWindowFromID(clock, FID_TITLEBAR);
        RECTL t = n.desk.desktopRect(title);
        const int x = (t.xLeft + t.xRight) / 2, y = (t.yBottom + t.yTop) / 2;
        n.host().pushMouseDown(x, y);
        n.host().pushMouseMove(x - 100, y - 50);
        n.host().pushMouseMove(x - 200, y - 100);
        n.host().pushMouseUp(x - 200, y - 100);
        n.settle();
        if (wmMoves) {
            EXPECT_EQ(n.host().moveResizeWindow(), n.id(clock));
            EXPECT_EQ(n.host().moveResizeEdges(), 0u);
            EXPECT_EQ(n.window(clock).place, (host::Place{400, 300, 120, 140}));
        } else {
            EXPECT_EQ(n.host().moveResizeWindow(), 0u);
            EXPECT_EQ(n.window(clock).place, (host::Place{200, 200, 120, 140}));
        }
    }
}

TEST(NativeWindows, KeyboardSizingResizesTheWindowItself)
{
    Native n;
    HWND clock = n.frame(kClockFlags, 400, 300, 120, 140, "Clock");
    WinPostMsg(clock, WM_SYSCOMMAND, MPFROMSHORT(SC_SIZE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    n.settle();
    n.desk.key(VK_RIGHT);
    n.desk.key(VK_RIGHT);
    EXPECT_EQ(n.window(clock).place.width, 136);  // no outline: the window follows each key
    n.desk.key(VK_ESC);
    EXPECT_EQ(n.window(clock).place, (host::Place{400, 300, 120, 140}));
}

TEST(NativeWindows, InputAddressedToAWindowGoesToThatWindow)
{
    Native n;
    HWND lower = 0, upper = 0;
    n.frame(kClockFlags, 100, 100, 200, 200, "Lower", &lower);
    n.frame(kClockFlags, 150, 150, 200, 200, "Upper", &upper);
    // Where they overlap the screen shows the lower one on top (another program raised it):
    // the press the host addressed to it is its own.
    host::InputEvent ev;
    ev.kind = host::EventKind::MouseDown;
    ev.window = n.id(WinQueryWindow(lower, QW_PARENT, FALSE));
    ev.x = 200;
    ev.y = 200;
    ev.button = 1;
    n.host().push(ev);
    n.settle();
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), WinQueryWindow(lower, QW_PARENT, FALSE));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), lower);
}

// The desktop's frames, the top first, as the z-order queries answer (its pull-downs left out).
std::vector<HWND> DesktopOrder()
{
    std::vector<HWND> order;
    for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE); h; h = WinQueryWindow(h, QW_NEXT, FALSE))
        if (WinWindowFromID(h, FID_TITLEBAR))
            order.push_back(h);
    return order;
}

TEST(NativeWindows, TheScreensStackingIsTheZOrderTheProgramSees)
{
    Native n;
    Scene s = MakeScene(n);
    HWND other = n.frame(kClockFlags, 200, 100, 200, 200, "Other");  // over the map's right part
    // A frame never shown has no host window: the screen does not stack it.
    ULONG flags = kClockFlags;
    HWND hidden = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "TestClient", "Hidden", 0, 0, kRes, nullptr);
    n.settle();
    ASSERT_EQ(DesktopOrder(), (std::vector<HWND>{hidden, other, s.clock, s.map}));
    POINTL overlap{250, 150};
    EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &overlap, FALSE, FALSE), other);
    // The screen's window manager raises the map, then lowers the clock below it, without
    // activating either: the queries answer the screen's order, the hidden frame keeps its
    // place, and the host is not told the order it told.
    const int stackings = n.host().stackings();
    n.host().pushRestack({n.id(s.map), n.id(other), n.id(s.clock)});
    n.settle();
    EXPECT_EQ(DesktopOrder(), (std::vector<HWND>{hidden, s.map, other, s.clock}));
    EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &overlap, FALSE, FALSE), s.map);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), other);
    n.settle();
    EXPECT_EQ(n.host().stackings(), stackings);
    // Alt+Esc brings the bottom frame of the screen's order to the front.
    n.desk.key(VK_ESC, host::ModAlt);
    n.settle();
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), s.clock);
    // The program's own reorders still reach the host.
    EXPECT_GT(n.host().stackings(), stackings);
    EXPECT_EQ(n.host().stacking().front(), n.id(s.clock));
    // An order that changes nothing, or names windows the program no longer has, moves nothing.
    const host::WindowId gone = n.id(other);
    WinDestroyWindow(other);
    n.settle();
    const std::vector<HWND> before = DesktopOrder();
    const int stacked = n.host().stackings();
    n.host().pushRestack({gone, n.id(s.clock), n.id(s.map)});
    n.settle();
    EXPECT_EQ(DesktopOrder(), before);
    EXPECT_EQ(n.host().stackings(), stacked);
}

TEST(NativeWindows, DialogsMessageBoxesAndMenusBelongToTheirOwner)
{
    Native n;
    HWND map = n.frame(kMapFlags, 10, 20, 300, 200, "Map");
    // A pull-down of the menu bar: a pop-up of the map's, placed past the frame's edge when it
    // opens near it.
    WinSetWindowPos(map, 0, 10, 20, 100, 50, SWP_SIZE | SWP_MOVE);
    n.settle();
    HWND menu = WinWindowFromID(map, FID_MENU);
    WinSendMsg(menu, MM_STARTMENUMODE, MPFROMSHORT(TRUE), MPFROMSHORT(FALSE));
    n.settle();
    const host::HeadlessHost::NativeWindow* popup = nullptr;
    for (const auto& [id, w] : n.host().windows())
        if (w.spec.role == host::WindowRole::Popup && w.shown)
            popup = &w;
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->spec.owner, n.id(map));
    EXPECT_LT(popup->place.y, 20);  // below the frame's bottom edge
    n.desk.key(VK_ESC);
    n.desk.key(VK_ESC);
    // A modal message box is a modal dialog of the map's.
    bool seen = false;
    n.desk.onIdle([&] {
        if (seen)
            return false;
        seen = true;
        const auto* box = n.host().windowTitled("Caption");
        EXPECT_NE(box, nullptr);
        if (box) {
            EXPECT_EQ(box->spec.role, host::WindowRole::Dialog);
            EXPECT_EQ(box->spec.owner, n.id(map));
            EXPECT_TRUE(box->spec.modal);
        }
        n.host().pushKey(VK_ENTER, 0, 0, true);
        n.host().pushKey(VK_ENTER, 0, 0, false);
        return true;
    });
    WinMessageBox(HWND_DESKTOP, map, "Text", "Caption", 0, MB_OK);
    n.desk.onIdle(nullptr);
    EXPECT_TRUE(seen);
    n.settle();
    EXPECT_EQ(n.host().idTitled("Caption"), 0u);
}

}  // namespace
}  // namespace wintest
