// Frame windows: creation with their controls, placing, erasing, minimising to the icon row
// (with and without an icon), restoring, maximising, closing, destroying, and the composed
// desktop (z-order, icon row, idle presents nothing).
#include "platform/gpi/gpi.h"
#include "platform/win/internal.h"
#include "platform/win/wm.h"
#include "tests/platform/win/fixture.h"

namespace wintest {
namespace {

constexpr ULONG kStd = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                       FCF_NOBYTEALIGN | FCF_ICON | FCF_ACCELTABLE;  // what the map frame uses
constexpr ULONG kClock = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_NOBYTEALIGN;
constexpr uint32_t kRed = 0xFF0000;

// A client that validates without drawing, so that what the frame erased stays visible.
MRESULT EXPENTRY BlankProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_ERASEBACKGROUND)
        return MRFROMSHORT(EraseAnswer);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

SWP gMinMax{};
MRESULT EXPENTRY MinMaxSpy(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_MINMAXFRAME)
        gMinMax = *static_cast<PSWP>(mp1);
    return ClientProc(hwnd, msg, mp1, mp2);
}

class FrameTest : public WinTest {
protected:
    SIZEL clientSize(HWND client)
    {
        RECTL r;
        WinQueryWindowRect(client, &r);
        return SIZEL{r.xRight, r.yTop};
    }
};

TEST_F(FrameTest, CreatesTheControlsItsFlagsAskFor)
{
    struct Case {
        ULONG flags;
        bool title, sys, minmax, menu;
    } cases[] = {
        {kStd, true, true, true, true},
        {kClock, true, true, true, false},
        {FCF_TITLEBAR, true, false, false, false},
        {FCF_DLGBORDER, false, false, false, false},
    };
    for (const Case& c : cases) {
        HWND client = 0;
        ULONG flags = c.flags;
        HWND f = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "TestClient", "T", 0, 0, kRes, &client);
        ASSERT_NE(f, 0u) << std::hex << c.flags;
        EXPECT_EQ(WinWindowFromID(f, FID_CLIENT), client);
        EXPECT_EQ(WinWindowFromID(f, FID_TITLEBAR) != 0, c.title) << std::hex << c.flags;
        EXPECT_EQ(WinWindowFromID(f, FID_SYSMENU) != 0, c.sys) << std::hex << c.flags;
        EXPECT_EQ(WinWindowFromID(f, FID_MINMAX) != 0, c.minmax) << std::hex << c.flags;
        EXPECT_EQ(WinWindowFromID(f, FID_MENU) != 0, c.menu) << std::hex << c.flags;
        EXPECT_EQ(WinQueryWindow(client, QW_PARENT, FALSE), f);
        WinDestroyWindow(f);
    }
    // A menu that the module does not have fails the creation.
    ULONG flags = FCF_MENU;
    EXPECT_EQ(WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "TestClient", "T", 0, 0, 99, nullptr), 0u);
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_RESOURCE_NOT_FOUND);
}

TEST_F(FrameTest, CreatingAndPlacingAStandardWindow)
{
    HWND client = 0;
    ULONG flags = kStd;
    HWND f = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "TestClient", "T", 0, 0, kRes, &client);
    ASSERT_NE(client, 0u);
    // WinCreateStdWindow: the client is made while the call runs.
    EXPECT_SEQUENCE(rec.sequence(client), WM_CREATE);
    rec.clear();
    ASSERT_TRUE(WinSetWindowPos(f, HWND_TOP, 20, 30, 300, 200, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE));
    // WinSetWindowPos(0x008B): the client is sized during the call and gets the focus.
    EXPECT_SEQUENCE(rec.sequence(client), WM_SIZE, WM_SETFOCUS);
    EXPECT_SEQUENCE(rec.sequence(f, {WM_SIZE, WM_ACTIVATE}), WM_SIZE, WM_ACTIVATE);
    SIZEL s = clientSize(client);
    EXPECT_LT(s.cx, 300);
    EXPECT_GT(s.cx, 280);
    EXPECT_LT(s.cy, 200 - win::TitleHeight());
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), f);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), client);
    rec.clear();
    desk.pump();
    // The queue: the frame paints and has the client erase, then the client paints.
    EXPECT_SEQUENCE(rec.sequence(client, {WM_ERASEBACKGROUND, WM_PAINT}), WM_ERASEBACKGROUND, WM_PAINT);
    RECTL d = desk.desktopRect(client);
    EXPECT_EQ(desk.pel(d.xLeft + 5, d.yBottom + 5), kRed);
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(f, &swp));
    EXPECT_EQ(swp.x, 20);
    EXPECT_EQ(swp.y, 30);
    EXPECT_EQ(swp.cx, 300);
    EXPECT_EQ(swp.cy, 200);
}

TEST_F(FrameTest, EraseAnswerDecidesWhetherTheFrameErases)
{
    WinRegisterClass(hab, "Blank", BlankProc, CS_SIZEREDRAW, 0);
    for (BOOL answer : {TRUE, FALSE}) {
        EraseAnswer = answer;
        HWND client;
        ULONG flags = FCF_TITLEBAR;
        HWND f = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "Blank", "T", 0, 0, 0, &client);
        WinSetWindowPos(f, HWND_TOP, 0, 0, 100, 100, SWP_SIZE | SWP_MOVE | SWP_SHOW);
        desk.pump();
        EXPECT_EQ(desk.windowPel(client, 10, 10) == 0xFFFFFF, answer == TRUE) << answer;
        WinDestroyWindow(f);
    }
}

TEST_F(FrameTest, SizeChangeRepaintsAndErasesTheClient)
{
    HWND client;
    HWND f = makeFrame(kClock, 10, 10, 120, 140, &client);
    rec.clear();
    WinSetWindowPos(f, 0, 0, 0, 160, 150, SWP_SIZE);
    desk.pump();
    // WinSetWindowPos(SWP_SIZE) on a CS_SIZEREDRAW client
    EXPECT_SEQUENCE(rec.sequence(client, {WM_SIZE, WM_ERASEBACKGROUND, WM_PAINT}), WM_SIZE, WM_ERASEBACKGROUND,
                    WM_PAINT);
    rec.clear();
    WinSetWindowPos(f, 0, 50, 60, 0, 0, SWP_MOVE);  // a move alone repaints nothing
    desk.pump();
    EXPECT_TRUE(rec.sequence(client, {WM_SIZE, WM_PAINT}).empty());
    EXPECT_EQ(desk.pel(60 + 20, 60 + 20), kRed);
}

TEST_F(FrameTest, CommandsReachingTheFrameGoToTheClient)
{
    HWND client;
    HWND f = makeFrame(kStd, 10, 10, 200, 150, &client);
    rec.clear();
    WinSendMsg(f, WM_COMMAND, MPFROMSHORT(42), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    ASSERT_EQ(rec.sequence(client).size(), 1u);
    EXPECT_EQ(rec.messages().back().msg, WM_COMMAND);
    EXPECT_EQ(rec.messages().back().mp1, 42u);
}

TEST_F(FrameTest, MinimiseAndRestoreWithoutIconKeepsALiveClient)
{
    WinRegisterClass(hab, "Spy", MinMaxSpy, CS_SIZEREDRAW, 4);
    HWND client;
    ULONG flags = kClock;
    HWND f = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "Spy", "Paris", 0, 0, 0, &client);
    WinSetWindowPos(f, HWND_TOP, 100, 200, 120, 140, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    desk.pump();
    SIZEL normal = clientSize(client);
    rec.clear();
    WinSendMsg(f, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    // SC_MINIMIZE: the client hears first, then it is sized to the icon.
    EXPECT_SEQUENCE(rec.sequence(client, {WM_MINMAXFRAME, WM_SIZE}), WM_MINMAXFRAME, WM_SIZE);
    EXPECT_TRUE(gMinMax.fs & SWP_MINIMIZE);
    EXPECT_EQ(gMinMax.cx, win::kIconSize);
    SIZEL icon = clientSize(client);
    EXPECT_EQ(icon.cx, win::kIconSize);
    EXPECT_EQ(icon.cy, win::kIconSize);
    RECTL r = desk.desktopRect(f);
    EXPECT_LT(r.yTop, win::kIconRowHeight);  // in the icon row
    EXPECT_GE(r.yBottom, 0);
    EXPECT_TRUE(WinIsWindowVisible(client));
    desk.pump();
    // The client paints its own icon; the title is written beneath it.
    EXPECT_EQ(desk.pel(r.xLeft + 16, r.yBottom + 16), kRed);
    bool titleInk = false;
    for (int y = r.yBottom - 18; y < r.yBottom; ++y)
        for (int x = r.xLeft - 20; x < r.xRight + 20; ++x)
            titleInk |= desk.pel(x, y) == win::kTitleTextColor;
    EXPECT_TRUE(titleInk);
    SWP swp;
    WinQueryWindowPos(f, &swp);
    EXPECT_TRUE(swp.fs & SWP_MINIMIZE);
    rec.clear();
    WinSendMsg(f, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), 0);
    EXPECT_SEQUENCE(rec.sequence(client, {WM_MINMAXFRAME, WM_SIZE}), WM_MINMAXFRAME, WM_SIZE);
    EXPECT_TRUE(gMinMax.fs & SWP_RESTORE);
    EXPECT_EQ(clientSize(client).cx, normal.cx);
    EXPECT_EQ(clientSize(client).cy, normal.cy);
    r = desk.desktopRect(f);
    EXPECT_EQ(r.xLeft, 100);
    EXPECT_EQ(r.yBottom, 200);
    desk.pump();
    // The icon row is desktop again.
    RECTL iconAt = win::IconRect(0, 640);
    EXPECT_EQ(desk.pel(iconAt.xLeft + 16, iconAt.yBottom + 16), win::kDesktopColor);
}

TEST_F(FrameTest, MinimisedFrameWithIconShowsTheIcon)
{
    HWND client;
    HWND f = makeFrame(kStd, 100, 100, 300, 200, &client);
    WinSetWindowPos(f, 0, 0, 0, 0, 0, SWP_MINIMIZE);
    desk.pump();
    EXPECT_FALSE(WinIsWindowVisible(client));
    RECTL r = desk.desktopRect(f);
    EXPECT_EQ(r.xRight - r.xLeft, win::kIconSize);
    // The test icon: black on the left half, white on the right.
    EXPECT_EQ(desk.pel(r.xLeft + 4, r.yBottom + 16), 0x000000u);
    EXPECT_EQ(desk.pel(r.xLeft + 28, r.yBottom + 16), 0xFFFFFFu);
    // The hidden client draws nothing over the icon, even through a space of its own.
    HPS hps = WinGetPS(client);
    RECTL all{0, 0, 1000, 1000};
    WinFillRect(hps, &all, CLR_RED);
    WinReleasePS(hps);
    EXPECT_EQ(desk.pel(r.xLeft + 28, r.yBottom + 16), 0xFFFFFFu);
    // A second minimised frame takes the next place in the row.
    HWND c2;
    HWND f2 = makeFrame(kClock, 50, 50, 100, 100, &c2);
    WinSetWindowPos(f2, 0, 0, 0, 0, 0, SWP_MINIMIZE);
    RECTL r2 = desk.desktopRect(f2);
    EXPECT_EQ(r2.yBottom, r.yBottom);
    EXPECT_EQ(r2.xLeft - r.xLeft, win::kIconSlotWidth);
    // Double click restores.
    desk.doubleClick(r.xLeft + 10, r.yBottom + 10);
    r = desk.desktopRect(f);
    EXPECT_EQ(r.xLeft, 100);
    EXPECT_EQ(r.xRight, 400);
    EXPECT_TRUE(WinIsWindowVisible(client));
}

// Titles under icons: centred under the icon when they fit, cut with "..." to the icon's
// slot when they do not, never over the neighbour's slot or off the desktop; the active
// frame's title on the active title colour.
TEST_F(FrameTest, IconTitlesStayInTheirSlotsAndShowTheActiveFrame)
{
    HWND c1, c2;
    HWND f1 = makeFrame(kClock, 100, 100, 200, 150, &c1, "- - THE VELTRAX - -");
    HWND f2 = makeFrame(kClock, 300, 100, 200, 150, &c2, "Tokyo");
    WinSetWindowPos(f1, 0, 0, 0, 0, 0, SWP_MINIMIZE);
    WinSetWindowPos(f2, 0, 0, 0, 0, 0, SWP_MINIMIZE);
    desk.pump();
    // The columns holding title text in the title row, split at the slot boundary, which
    // no text reaches.
    const LONG w = win::kIconSlotWidth;
    RECTL row = win::IconTitleRect(0, 640);
    struct Span {
        LONG first = -1, last = -1;
    } s0, s1;
    for (LONG x = 0; x < 3 * w; ++x)
        for (LONG y = row.yBottom; y < row.yTop; ++y)
            if (desk.pel(x, y) == win::kTitleTextColor) {
                EXPECT_TRUE(x < w - 2 || x > w + 1) << x;
                Span& s = x < w ? s0 : s1;
                if (s.first < 0)
                    s.first = x;
                s.last = x;
            }
    ASSERT_GE(s0.first, 0);
    ASSERT_GE(s1.first, 0);
    // The long title fills its slot short of both edges; the short one is centred in its own.
    EXPECT_GT(s0.first, 0);
    EXPECT_GT(s0.last - s0.first, w / 2);
    EXPECT_LT(s1.last, 2 * w);
    EXPECT_NEAR((s1.first + s1.last) / 2.0, w + w / 2.0, 2.0);

    RECTL t0 = win::IconTitleRect(0, 640), t1 = win::IconTitleRect(1, 640);
    LONG mid = (t0.yBottom + t0.yTop) / 2;
    WinSetActiveWindow(HWND_DESKTOP, f2);
    desk.pump();
    EXPECT_EQ(desk.pel(s1.first - 1, mid), win::kActiveTitleColor);
    EXPECT_EQ(desk.pel(s0.first - 1, mid), win::kDesktopColor);
    WinSetActiveWindow(HWND_DESKTOP, f1);
    desk.pump();
    EXPECT_EQ(desk.pel(s1.first - 1, mid), win::kDesktopColor);
    EXPECT_EQ(desk.pel(s0.first - 1, mid), win::kActiveTitleColor);
    EXPECT_EQ(t1.xLeft - t0.xLeft, w);

    // An icon dragged to the desktop's edge keeps its title on the desktop.
    RECTL r = desk.desktopRect(f1);
    desk.drag(r.xLeft + 16, r.yBottom + 16, 14, 200);
    r = desk.desktopRect(f1);
    ASSERT_LT(r.xLeft, 5);
    LONG first = -1;
    for (LONG x = 0; x < 2 * w && first < 0; ++x)
        for (LONG y = r.yBottom - 18; y < r.yBottom - 2; ++y)
            if (desk.pel(x, y) == win::kTitleTextColor)
                first = x;
    EXPECT_GT(first, 0);
}

// A title longer than its title bar is cut to whole letters and "...", short of both ends; a
// short one is centred.
TEST_F(FrameTest, LongTitleIsCutToTheTitleBar)
{
    for (const char* title : {"Yuzhno Sakhalinsk, Russia", "Rome"}) {
        HWND client;
        HWND f = makeFrame(kClock, 100, 100, 120, 140, &client, title);
        RECTL tb = desk.desktopRect(WinWindowFromID(f, FID_TITLEBAR));
        LONG first = -1, last = -1;
        for (LONG x = tb.xLeft; x < tb.xRight; ++x)
            for (LONG y = tb.yBottom; y < tb.yTop; ++y)
                if (desk.pel(x, y) == win::kTitleTextColor) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
        ASSERT_GE(first, 0) << title;
        EXPECT_GE(first, tb.xLeft + 2) << title;
        EXPECT_LT(last, tb.xRight - 2) << title;
        EXPECT_NEAR((first + last) / 2.0, (tb.xLeft + tb.xRight) / 2.0, 3.0) << title;
        WinDestroyWindow(f);
    }
}

TEST_F(FrameTest, MinimisedStartRestoresToTheGivenPlace)
{
    HWND client;
    ULONG flags = kStd;
    HWND f = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "TestClient", "T", 0, 0, kRes, &client);
    rec.clear();
    // The map started with /m: 0x008B | SWP_MINIMIZE.
    WinSetWindowPos(f, HWND_TOP, 2, 60, 400, 280, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE | SWP_MINIMIZE);
    EXPECT_SEQUENCE(rec.sequence(client, {WM_MINMAXFRAME}), WM_MINMAXFRAME);
    EXPECT_LT(desk.desktopRect(f).yTop, win::kIconRowHeight);
    WinSetWindowPos(f, 0, 0, 0, 0, 0, SWP_RESTORE);
    RECTL r = desk.desktopRect(f);
    EXPECT_EQ(r.xLeft, 2);
    EXPECT_EQ(r.yBottom, 60);
    EXPECT_EQ(r.xRight, 402);
    EXPECT_EQ(r.yTop, 340);
}

TEST_F(FrameTest, MaximiseFillsTheDesktopAndRestoreReturns)
{
    HWND client;
    HWND f = makeFrame(kStd, 10, 20, 200, 150, &client);
    WinSendMsg(f, WM_SYSCOMMAND, MPFROMSHORT(SC_MAXIMIZE), 0);
    RECTL r = desk.desktopRect(f);
    EXPECT_EQ(r.xLeft, 0);
    EXPECT_EQ(r.yBottom, 0);
    EXPECT_EQ(r.xRight, 640);
    EXPECT_EQ(r.yTop, 480);
    EXPECT_TRUE(WinQueryWindowULong(f, QWL_STYLE) & WS_MAXIMIZED);
    WinSendMsg(f, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), 0);
    r = desk.desktopRect(f);
    EXPECT_EQ(r.xLeft, 10);
    EXPECT_EQ(r.yTop, 170);
}

TEST_F(FrameTest, CloseGoesToTheClientAndDefaultEndsTheLoop)
{
    HWND client;
    HWND f = makeFrame(kStd, 10, 20, 200, 150, &client);
    rec.clear();
    WinSendMsg(f, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), 0);
    desk.pump();
    EXPECT_SEQUENCE(rec.sequence(client, {WM_CLOSE}), WM_CLOSE);
    EXPECT_TRUE(desk.quitPending());
}

TEST_F(FrameTest, DestroyingTheFrameTakesTheClientAndUncoversTheDesktop)
{
    HWND client;
    HWND f = makeFrame(kClock, 10, 20, 200, 150, &client);
    EXPECT_EQ(desk.pel(100, 80), kRed);
    rec.clear();
    ASSERT_TRUE(WinDestroyWindow(f));
    EXPECT_SEQUENCE(rec.sequence(client), WM_DESTROY);
    EXPECT_FALSE(WinIsWindow(hab, f));
    EXPECT_FALSE(WinIsWindow(hab, client));
    EXPECT_EQ(desk.pel(100, 80), win::kDesktopColor);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), 0u);
}

// Nothing of a destroyed minimised frame stays on the desktop: not its icon, not its title
// (which the active frame shows highlighted), whether it is destroyed itself or with its owner.
TEST_F(FrameTest, DestroyedIconLeavesNoTitleBehind)
{
    for (bool byOwner : {false, true}) {
        SCOPED_TRACE(byOwner ? "destroyed with its owner" : "destroyed itself");
        HWND ownerClient = 0;
        HWND owner = makeFrame(kClock, 300, 250, 200, 150, &ownerClient, "Owner");
        HWND client;
        HWND f = makeFrame(kClock, 100, 200, 120, 140, &client, "Paris");
        if (byOwner)
            win::Find(f)->owner = owner;  // as a dialog is owned by its frame
        WinSendMsg(f, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
        WinSetActiveWindow(HWND_DESKTOP, f);
        desk.pump();
        RECTL icon = desk.desktopRect(f), title = win::IconTitleRect(0, 640);
        ASSERT_EQ(icon.xLeft, win::IconRect(0, 640).xLeft);
        bool highlighted = false;
        for (LONG y = title.yBottom; y < title.yTop; ++y)
            for (LONG x = title.xLeft; x < title.xRight; ++x)
                highlighted |= desk.pel(x, y) == win::kActiveTitleColor;
        ASSERT_TRUE(highlighted);
        ASSERT_TRUE(WinDestroyWindow(byOwner ? owner : f));
        ASSERT_FALSE(WinIsWindow(hab, f));
        for (const RECTL& r : {icon, title})
            for (LONG y = r.yBottom; y < r.yTop; ++y)
                for (LONG x = r.xLeft; x < r.xRight; ++x)
                    ASSERT_EQ(desk.pel(x, y), win::kDesktopColor) << "at " << x << "," << y;
        if (!byOwner)
            WinDestroyWindow(owner);
    }
}

// A minimised frame with an icon (its client hidden) that opens a message box from a key: when
// the box ends, the frame is active again and its accelerators answer the next key.
TEST_F(FrameTest, EndedMessageBoxGivesTheKeyboardBackToTheMinimisedFrame)
{
    HWND client;
    HWND f = makeFrame(kStd, 10, 20, 300, 200, &client, "Map");
    WinSendMsg(f, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    desk.pump();
    ASSERT_FALSE(WinIsWindowVisible(client));
    ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), f);
    bool ran = false;
    desk.onIdle([&] {
        if (ran)
            return false;
        ran = true;
        desk.host().pushKey(VK_NEWLINE, 0, 0, true);
        desk.host().pushKey(VK_NEWLINE, 0, 0, false);
        return true;
    });
    testing::internal::CaptureStderr();
    WinMessageBox(HWND_DESKTOP, client, "Help text", "Help", 0, MB_ENTER);
    testing::internal::GetCapturedStderr();
    desk.onIdle(nullptr);
    ASSERT_TRUE(ran);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), f);
    rec.clear();
    desk.key(VK_F3);
    std::vector<uintptr_t> commands;
    for (const harness::Message& m : rec.messages())
        if (m.hwnd == client && m.msg == WM_COMMAND)
            commands.push_back(m.mp1 & 0xFFFF);
    EXPECT_EQ(commands, std::vector<uintptr_t>{kCmdQuit});
    WinDestroyWindow(f);
}

// The desktop's colour is none of the colour table's sixteen, so a minimised client that fills
// itself with any of them (a clock face in dark cyan) has a visible edge on the desktop.
TEST_F(FrameTest, MinimisedClientInAnyTableColourStandsOutFromTheDesktop)
{
    for (LONG c = CLR_WHITE; c <= CLR_PALEGRAY; ++c)
        EXPECT_NE(gpi::ColorToRgb(c), win::kDesktopColor) << c;
    HWND client;
    HWND f = makeFrame(kClock, 100, 200, 120, 140, &client, "Slot 7");
    WinSetWindowULong(client, 0, static_cast<ULONG>(CLR_DARKCYAN));
    WinSendMsg(f, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    desk.pump();
    RECTL icon = desk.desktopRect(client);
    ASSERT_EQ(icon.xRight - icon.xLeft, win::kIconSize);
    // Every pel of the icon is the face, every pel of a two-pel ring beside and above it is the
    // desktop (the title is below).
    for (LONG y = icon.yBottom; y < icon.yTop + 2; ++y)
        for (LONG x = icon.xLeft - 2; x < icon.xRight + 2; ++x) {
            bool inside = x >= icon.xLeft && x < icon.xRight && y < icon.yTop;
            ASSERT_EQ(desk.pel(x, y), inside ? 0x008080u : win::kDesktopColor) << x << "," << y;
        }
}

TEST_F(FrameTest, LaterActivatedFrameIsOnTop)
{
    HWND c1, c2;
    HWND f1 = makeFrame(kClock, 10, 10, 200, 200, &c1);
    WinSetWindowULong(c1, 0, static_cast<ULONG>(CLR_GREEN));
    HWND f2 = makeFrame(kClock, 100, 100, 200, 200, &c2);
    WinInvalidateRect(c1, nullptr, FALSE);
    desk.pump();
    EXPECT_EQ(desk.pel(150, 150), kRed);  // f2 covers the overlap
    EXPECT_EQ(desk.pel(50, 50), 0x00FF00u);
    WinSetFocus(HWND_DESKTOP, c1);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), f1);
    EXPECT_EQ(desk.pel(150, 150), 0x00FF00u);
    desk.pump();
    // The active frame's title bar has the active colour, the other the inactive one.
    RECTL t1 = desk.desktopRect(WinWindowFromID(f1, FID_TITLEBAR));
    RECTL t2 = desk.desktopRect(WinWindowFromID(f2, FID_TITLEBAR));
    EXPECT_EQ(desk.pel(t1.xLeft + 2, t1.yBottom + 2), win::kActiveTitleColor);
    EXPECT_EQ(desk.pel(t2.xRight - 2, t2.yTop - 2), win::kInactiveTitleColor);
}

TEST_F(FrameTest, IdleDesktopPresentsNothingAndChangesPresentOnlyDamage)
{
    HWND client;
    makeFrame(kStd, 10, 20, 200, 150, &client);
    WinStartTimer(hab, client, 1, 1000);
    desk.pump();
    desk.host().resetCounters();
    desk.advance(10000);  // ten ticks that draw nothing
    EXPECT_EQ(desk.host().presentedFrames(), 0);
    RECTL small{5, 5, 15, 15};
    WinInvalidateRect(client, &small, FALSE);
    desk.pump();
    EXPECT_EQ(desk.host().presentedFrames(), 1);
    // The client fills its whole window, but the paint is clipped to the invalid part: only
    // those pels are composed and presented.
    EXPECT_EQ(desk.host().presentedPels(), 100);
}

}  // namespace
}  // namespace wintest
