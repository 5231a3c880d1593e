// Input: mouse messages to the deepest window, activation by click, moving and sizing by the
// title bar and border, min/max buttons, keys to the focus, accelerators, system keys, menu
// keys, and refusal of input to disabled windows and windows outside a modal one.
#include "platform/host/host.h"
#include "platform/win/internal.h"
#include "platform/win/wm.h"
#include "tests/platform/win/fixture.h"

namespace wintest {
namespace {

constexpr ULONG kStd = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                       FCF_NOBYTEALIGN | FCF_ICON | FCF_ACCELTABLE;
constexpr ULONG kClock = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_NOBYTEALIGN;

class InputTest : public WinTest {
protected:
    RECTL rectOf(HWND h)
    {
        return desk.desktopRect(h);
    }
    std::vector<harness::Message> of(HWND h, USHORT msg)
    {
        std::vector<harness::Message> v;
        for (const auto& m : rec.messages())
            if (m.hwnd == h && m.msg == msg)
                v.push_back(m);
        return v;
    }
};

TEST_F(InputTest, ButtonMessagesCarryWindowCoordinates)
{
    HWND client;
    makeFrame(kClock, 100, 100, 200, 150, &client);
    RECTL c = rectOf(client);
    rec.clear();
    desk.click(c.xLeft + 7, c.yBottom + 9);
    // click: WM_MOUSEMOVE, WM_BUTTON1DOWN, WM_BUTTON1UP at (7, 9)
    EXPECT_SEQUENCE(rec.sequence(client), WM_MOUSEMOVE, WM_BUTTON1DOWN, WM_BUTTON1UP);
    auto down = of(client, WM_BUTTON1DOWN);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(reinterpret_cast<MPARAM>(down[0].mp1)), 7);
    EXPECT_EQ(SHORT2FROMMP(reinterpret_cast<MPARAM>(down[0].mp1)), 9);
    rec.clear();
    desk.doubleClick(c.xLeft + 7, c.yBottom + 9);
    EXPECT_SEQUENCE(rec.sequence(client, {WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK}), WM_BUTTON1DOWN,
                    WM_BUTTON1UP, WM_BUTTON1DBLCLK, WM_BUTTON1UP);
}

TEST_F(InputTest, ClickActivatesAndRaises)
{
    HWND c1, c2;
    HWND f1 = makeFrame(kClock, 10, 10, 200, 200, &c1);
    WinSetWindowULong(c1, 0, static_cast<ULONG>(CLR_GREEN));
    WinInvalidateRect(c1, nullptr, FALSE);
    makeFrame(kClock, 100, 100, 200, 200, &c2);
    EXPECT_EQ(desk.pel(150, 150), 0xFF0000u);
    desk.click(30, 30);  // on f1's client, below f2
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), f1);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), c1);
    EXPECT_EQ(desk.pel(150, 150), 0x00FF00u);
}

TEST_F(InputTest, DraggingTheTitleBarMoves)
{
    HWND client;
    HWND f = makeFrame(kClock, 100, 100, 200, 150, &client);
    RECTL t = rectOf(WinWindowFromID(f, FID_TITLEBAR));
    int x = (t.xLeft + t.xRight) / 2, y = (t.yBottom + t.yTop) / 2;
    rec.clear();
    desk.drag(x, y, x + 40, y - 30);
    RECTL r = rectOf(f);
    EXPECT_EQ(r.xLeft, 140);
    EXPECT_EQ(r.yBottom, 70);
    EXPECT_EQ(r.xRight - r.xLeft, 200);
    EXPECT_TRUE(rec.sequence(client, {WM_SIZE}).empty());  // a move does not size
    EXPECT_EQ(desk.pel(r.xLeft + 20, r.yBottom + 20), 0xFF0000u);
}

TEST_F(InputTest, DraggingTheBorderSizes)
{
    HWND client;
    HWND f = makeFrame(kClock, 100, 100, 200, 150, &client);
    rec.clear();
    // The right border, half way up.
    desk.drag(299, 175, 349, 175);
    RECTL r = rectOf(f);
    EXPECT_EQ(r.xLeft, 100);
    EXPECT_EQ(r.xRight, 350);
    EXPECT_EQ(r.yTop - r.yBottom, 150);
    EXPECT_SEQUENCE(rec.sequence(client, {WM_SIZE}), WM_SIZE);  // once, when the drag ends
    // The lower-left corner moves two edges.
    desk.drag(100, 100, 80, 90);
    r = rectOf(f);
    EXPECT_EQ(r.xLeft, 80);
    EXPECT_EQ(r.yBottom, 90);
    EXPECT_EQ(r.xRight, 350);
    EXPECT_EQ(r.yTop, 250);
}

// Each corner of the sizing border moves its two edges and no other, and shows the diagonal
// pointer along it, both while the pointer hovers there and while the drag runs; the top edge
// alone moves only the top.
TEST_F(InputTest, DraggingEachCornerSizesItsTwoEdges)
{
    struct Case {
        const char* what;
        int x, y, dx, dy;
        RECTL want;
        host::PointerShape shape;
    } cases[] = {
        {"lower left", 100, 100, -20, -10, {80, 90, 300, 250}, host::PointerShape::SizeNESW},
        {"lower right", 299, 100, 20, -10, {100, 90, 320, 250}, host::PointerShape::SizeNWSE},
        {"upper left", 100, 249, -20, 10, {80, 100, 300, 260}, host::PointerShape::SizeNWSE},
        {"upper right", 299, 249, 20, 10, {100, 100, 320, 260}, host::PointerShape::SizeNESW},
        {"top", 200, 249, 20, 10, {100, 100, 300, 260}, host::PointerShape::SizeNS},
    };
    for (const Case& c : cases) {
        HWND client;
        HWND f = makeFrame(kClock, 100, 100, 200, 150, &client);
        desk.mouseMove(c.x, c.y);
        EXPECT_EQ(desk.host().pointer(), c.shape) << c.what << ": hovering";
        desk.mouseDown(c.x, c.y);
        EXPECT_EQ(desk.host().pointer(), c.shape) << c.what << ": dragging";
        desk.mouseMove(c.x + c.dx, c.y + c.dy);
        desk.mouseUp(c.x + c.dx, c.y + c.dy);
        RECTL r = rectOf(f);
        EXPECT_EQ(r.xLeft, c.want.xLeft) << c.what;
        EXPECT_EQ(r.yBottom, c.want.yBottom) << c.what;
        EXPECT_EQ(r.xRight, c.want.xRight) << c.what;
        EXPECT_EQ(r.yTop, c.want.yTop) << c.what;
        WinDestroyWindow(f);
    }
}

TEST_F(InputTest, MinAndMaxButtons)
{
    HWND client;
    HWND f = makeFrame(kStd, 100, 100, 300, 200, &client);
    RECTL mm = rectOf(WinWindowFromID(f, FID_MINMAX));
    int T = mm.yTop - mm.yBottom, y = mm.yBottom + T / 2;
    desk.click(mm.xRight - T / 2, y);  // maximise, the rightmost button
    EXPECT_TRUE(WinQueryWindowULong(f, QWL_STYLE) & WS_MAXIMIZED);
    mm = rectOf(WinWindowFromID(f, FID_MINMAX));
    desk.click(mm.xRight - T / 2, mm.yBottom + T / 2);  // now it restores
    EXPECT_FALSE(WinQueryWindowULong(f, QWL_STYLE) & WS_MAXIMIZED);
    EXPECT_EQ(rectOf(f).xLeft, 100);
    mm = rectOf(WinWindowFromID(f, FID_MINMAX));
    desk.click(mm.xLeft + T / 2, mm.yBottom + T / 2);
    EXPECT_TRUE(WinQueryWindowULong(f, QWL_STYLE) & WS_MINIMIZED);
    // A press that leaves the button before the release does nothing.
    desk.doubleClick(rectOf(f).xLeft + 5, rectOf(f).yBottom + 5);
    EXPECT_FALSE(WinQueryWindowULong(f, QWL_STYLE) & WS_MINIMIZED) << "double click on the icon restores";
    mm = rectOf(WinWindowFromID(f, FID_MINMAX));
    desk.drag(mm.xLeft + T / 2, mm.yBottom + T / 2, mm.xLeft - 40, mm.yBottom - 40);
    EXPECT_FALSE(WinQueryWindowULong(f, QWL_STYLE) & WS_MINIMIZED);
}

TEST_F(InputTest, KeysGoToTheFocusWindowWithTheirFlags)
{
    HWND client;
    makeFrame(kClock, 100, 100, 200, 150, &client);
    rec.clear();
    desk.type("a");
    desk.key(VK_LEFT, host::ModShift);
    auto chars = of(client, WM_CHAR);
    ASSERT_EQ(chars.size(), 6u);  // a down, a up, shift down, left down, left up, shift up
    USHORT fs = SHORT1FROMMP(reinterpret_cast<MPARAM>(chars[0].mp1));
    EXPECT_TRUE(fs & KC_CHAR);
    EXPECT_FALSE(fs & KC_KEYUP);
    EXPECT_EQ(SHORT1FROMMP(reinterpret_cast<MPARAM>(chars[0].mp2)), 'a');
    EXPECT_TRUE(SHORT1FROMMP(reinterpret_cast<MPARAM>(chars[1].mp1)) & KC_KEYUP);
    USHORT left = SHORT1FROMMP(reinterpret_cast<MPARAM>(chars[3].mp1));
    EXPECT_TRUE(left & KC_VIRTUALKEY);
    EXPECT_TRUE(left & KC_SHIFT);
    EXPECT_EQ(SHORT2FROMMP(reinterpret_cast<MPARAM>(chars[3].mp2)), VK_LEFT);
    EXPECT_EQ((chars[3].mp1 >> 16) & 0xFF, 1u);  // repeat count
}

TEST_F(InputTest, AcceleratorsBecomeCommandsForTheClient)
{
    HWND client;
    HWND f = makeFrame(kStd, 100, 100, 300, 200, &client);
    rec.clear();
    desk.key(VK_F1);
    desk.key(VK_F3);
    auto cmds = of(client, WM_COMMAND);
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].mp1, kCmdHelp);
    EXPECT_EQ(cmds[1].mp1, kCmdQuit);
    EXPECT_EQ(SHORT1FROMMP(reinterpret_cast<MPARAM>(cmds[0].mp2)), CMDSRC_ACCELERATOR);
    EXPECT_EQ(of(f, WM_COMMAND).size(), 2u);  // through the frame
    // A frame without an accelerator table: the key reaches the client as a character.
    HWND c2;
    makeFrame(kClock, 10, 10, 100, 100, &c2);
    rec.clear();
    desk.key(VK_F1);
    EXPECT_TRUE(of(c2, WM_COMMAND).empty());
    EXPECT_EQ(of(c2, WM_CHAR).size(), 2u);
}

TEST_F(InputTest, SystemKeys)
{
    HWND client;
    HWND f = makeFrame(kStd, 100, 100, 300, 200, &client);
    desk.key(VK_F9, host::ModAlt);  // Alt+F9 minimises
    EXPECT_TRUE(WinQueryWindowULong(f, QWL_STYLE) & WS_MINIMIZED);
    WinSetFocus(HWND_DESKTOP, f);
    desk.key(VK_F5, host::ModAlt);  // Alt+F5 restores
    EXPECT_FALSE(WinQueryWindowULong(f, QWL_STYLE) & WS_MINIMIZED);
    EXPECT_EQ(rectOf(f).xLeft, 100);
    desk.key(VK_F10, host::ModAlt);  // Alt+F10 maximises
    EXPECT_TRUE(WinQueryWindowULong(f, QWL_STYLE) & WS_MAXIMIZED);
    desk.key(VK_F5, host::ModAlt);
    // Alt+F7 moves with the arrows; Enter keeps the place.
    desk.key(VK_F7, host::ModAlt);
    desk.key(VK_RIGHT);
    desk.key(VK_RIGHT);
    desk.key(VK_UP);
    desk.key(VK_ENTER);
    EXPECT_EQ(rectOf(f).xLeft, 116);
    EXPECT_EQ(rectOf(f).yBottom, 108);
    // Esc gives the move up.
    desk.key(VK_F7, host::ModAlt);
    desk.key(VK_LEFT);
    desk.key(VK_ESC);
    EXPECT_EQ(rectOf(f).xLeft, 116);
    // Alt+F8: the first arrow picks the edge, the next ones move it.
    desk.key(VK_F8, host::ModAlt);
    desk.key(VK_RIGHT);
    desk.key(VK_RIGHT);
    desk.key(VK_ENTER);
    EXPECT_EQ(rectOf(f).xRight - rectOf(f).xLeft, 316);
    // Alt+Esc brings the bottom frame to the front.
    HWND c2;
    makeFrame(kClock, 400, 300, 100, 100, &c2);
    desk.key(VK_ESC, host::ModAlt);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), f);
    // Alt+F4 closes: WM_CLOSE to the client, whose default ends the loop.
    rec.clear();
    desk.key(VK_F4, host::ModAlt);
    EXPECT_EQ(of(client, WM_CLOSE).size(), 1u);
    EXPECT_TRUE(desk.quitPending());
}

TEST_F(InputTest, MenuKeysStartMenuMode)
{
    HWND client;
    HWND f = makeFrame(kStd, 100, 100, 300, 200, &client);
    HWND menu = WinWindowFromID(f, FID_MENU);
    HWND sys = WinWindowFromID(f, FID_SYSMENU);
    struct Case {
        const char* what;
        unsigned vk;
        unsigned mods;
        HWND target;
    } cases[] = {
        {"F10", VK_F10, 0, menu},
        {"a lone Alt", VK_ALT, 0, menu},
        {"Alt+Space", VK_SPACE, host::ModAlt, sys},
    };
    for (const Case& c : cases) {
        rec.clear();
        desk.key(c.vk, c.mods);
        EXPECT_EQ(of(c.target, MM_STARTMENUMODE).size(), 1u) << c.what;
        desk.key(VK_ESC);
        desk.key(VK_ESC);
        WinSetFocus(HWND_DESKTOP, client);
    }
    // Alt and a letter goes to the menu bar as a mnemonic.
    rec.clear();
    desk.keyChar('f', host::ModAlt);
    EXPECT_FALSE(of(menu, WM_CHAR).empty());
}

// A minimised frame hides its menu bar: F10 and a lone Alt open its system menu above the
// icon instead, and Alt with a letter of the bar opens nothing.
TEST_F(InputTest, MenuKeysOfAMinimisedFrameOpenItsSystemMenu)
{
    HWND client;
    HWND f = makeFrame(kStd, 100, 100, 300, 200, &client);
    HWND menu = WinWindowFromID(f, FID_MENU);
    auto pullDown = [](HWND m, USHORT id) {
        MENUITEM mi{};
        WinSendMsg(m, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), &mi);
        return mi.hwndSubMenu;
    };
    HWND sysPull = pullDown(WinWindowFromID(f, FID_SYSMENU), SC_SYSMENU);
    HWND filePull = pullDown(menu, 6);
    ASSERT_TRUE(sysPull && filePull);
    WinSetWindowPos(f, 0, 0, 0, 0, 0, SWP_MINIMIZE);
    WinSetActiveWindow(HWND_DESKTOP, f);
    desk.pump();
    RECTL icon = rectOf(f);
    for (unsigned vk : {VK_F10, VK_ALT}) {
        desk.key(vk);
        EXPECT_TRUE(WinIsWindowVisible(sysPull)) << vk;
        EXPECT_GE(rectOf(sysPull).yBottom, icon.yTop) << vk;
        EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYSELITEMID, 0, 0)), static_cast<USHORT>(MID_NONE)) << vk;
        desk.key(VK_ESC);
        EXPECT_FALSE(WinIsWindowVisible(sysPull)) << vk;
    }
    desk.keyChar('f', host::ModAlt);
    EXPECT_FALSE(WinIsWindowVisible(filePull));
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP, FALSE), NULLHANDLE);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYSELITEMID, 0, 0)), static_cast<USHORT>(MID_NONE));
}

// A frame with an icon hides its client while minimised; coming back from the icon, by key or
// by double click, gives the focus back to the client (never to a menu that held it meanwhile).
TEST_F(InputTest, RestoringFromTheIconGivesTheFocusBackToTheClient)
{
    HWND client;
    HWND f = makeFrame(kStd, 100, 100, 300, 200, &client);
    ASSERT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), client);
    desk.key(VK_F9, host::ModAlt);
    ASSERT_TRUE(WinQueryWindowULong(f, QWL_STYLE) & WS_MINIMIZED);
    EXPECT_NE(WinQueryFocus(HWND_DESKTOP, FALSE), client);
    desk.key(VK_F5, host::ModAlt);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), client);

    desk.key(VK_F9, host::ModAlt);
    RECTL icon = rectOf(f);
    desk.click(icon.xLeft + 5, icon.yBottom + 5);  // opens the icon's system menu
    desk.key(VK_ESC);
    desk.doubleClick(icon.xLeft + 5, icon.yBottom + 5);
    EXPECT_FALSE(WinQueryWindowULong(f, QWL_STYLE) & WS_MINIMIZED);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), client);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), f);
}

TEST_F(InputTest, DisabledAndNonModalWindowsRefuseClicks)
{
    HWND c1, c2;
    HWND f1 = makeFrame(kClock, 10, 10, 150, 150, &c1);
    HWND f2 = makeFrame(kClock, 300, 10, 150, 150, &c2);
    WinEnableWindow(f1, FALSE);
    int beeps = desk.host().beeps();
    rec.clear();
    desk.click(50, 50);
    EXPECT_EQ(desk.host().beeps(), beeps + 1);
    EXPECT_TRUE(of(c1, WM_BUTTON1DOWN).empty());
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), f2);
    WinEnableWindow(f1, TRUE);
    // While f2 runs a modal loop, clicks on f1 are refused and clicks on f2 arrive.
    bool done = false;
    int step = 0;
    desk.onIdle([&] {
        switch (step++) {
        case 0:
            desk.host().pushMouseDown(50, 50);
            desk.host().pushMouseUp(50, 50);
            return true;
        case 1:
            desk.host().pushMouseDown(350, 50);
            desk.host().pushMouseUp(350, 50);
            return true;
        default:
            done = true;
            return true;
        }
    });
    rec.clear();
    beeps = desk.host().beeps();
    EXPECT_TRUE(win::RunModalLoop(f2, &done));
    EXPECT_EQ(desk.host().beeps(), beeps + 1);
    EXPECT_TRUE(of(c1, WM_BUTTON1DOWN).empty());
    EXPECT_EQ(of(c2, WM_BUTTON1DOWN).size(), 1u);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), f2);
}

TEST_F(InputTest, SystemKeysAndAcceleratorsSpareWindowsOutsideTheModalOne)
{
    HWND client, c2;
    HWND f = makeFrame(kStd, 100, 100, 300, 200, &client);
    HWND box = makeFrame(kClock, 10, 10, 80, 80, &c2);
    WinSetFocus(HWND_DESKTOP, client);  // the outer frame stays active, as under a box
    bool done = false;
    int step = 0;
    desk.onIdle([&] {
        if (step++ == 0) {
            desk.host().pushKey(VK_F3, 0, 0, true);
            desk.host().pushKey(VK_F9, 0, host::ModAlt, true);
            return true;
        }
        done = true;
        return true;
    });
    rec.clear();
    EXPECT_TRUE(win::RunModalLoop(box, &done));
    EXPECT_TRUE(of(client, WM_COMMAND).empty());
    EXPECT_FALSE(WinQueryWindowULong(f, QWL_STYLE) & WS_MINIMIZED);
    EXPECT_TRUE(WinQueryWindowULong(box, QWL_STYLE) & WS_MINIMIZED);  // Alt+F9 went to the modal frame
}

TEST_F(InputTest, CaptureGetsTheMouseEverywhere)
{
    HWND c1, c2;
    makeFrame(kClock, 10, 10, 150, 150, &c1);
    makeFrame(kClock, 300, 10, 150, 150, &c2);
    WinSetCapture(HWND_DESKTOP, c1);
    rec.clear();
    desk.mouseMove(350, 50);
    auto moves = of(c1, WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    RECTL r = rectOf(c1);
    EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMP(reinterpret_cast<MPARAM>(moves[0].mp1))), 350 - r.xLeft);
    EXPECT_TRUE(of(c2, WM_MOUSEMOVE).empty());
    WinSetCapture(HWND_DESKTOP, 0);
    desk.mouseMove(351, 50);
    EXPECT_EQ(of(c2, WM_MOUSEMOVE).size(), 1u);
}

}  // namespace
}  // namespace wintest
