// Menus on the headless desktop: choices by mouse, by keyboard and by mnemonic reach the
// client as WM_COMMAND; the system menu takes start-up's "~About" item and chooses it.
#include "tests/platform/controls/fixture.h"

namespace ctl {
namespace {

constexpr ULONG kFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX;

HWND SubmenuOf(HWND menu, USHORT id, BOOL deep = FALSE)
{
    MENUITEM mi{};
    if (!SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, deep), &mi)))
        return NULLHANDLE;
    return mi.hwndSubMenu;
}

class MenuTest : public ControlsTest {
protected:
    HWND client = NULLHANDLE;
    HWND frame = NULLHANDLE;
    HWND bar = NULLHANDLE;

    void SetUp() override
    {
        ControlsTest::SetUp();
        frame = MakeFrame(kFrameFlags, &client);
        bar = WinWindowFromID(frame, FID_MENU);
        ASSERT_TRUE(bar);
    }
};

TEST_F(MenuTest, MouseOpensPullDownAndChoosesItem)
{
    HWND beta = SubmenuOf(bar, kBeta);
    ASSERT_TRUE(beta);
    EXPECT_FALSE(WinIsWindowVisible(beta));

    ClickAt(ItemCentre(bar, kBeta));
    ASSERT_TRUE(WinIsWindowVisible(beta));
    // The pull-down hangs from the bottom of its bar item, drawn above the frame.
    RECTL item{};
    WinSendMsg(bar, MM_QUERYITEMRECT, MPFROM2SHORT(kBeta, FALSE), &item);
    RECTL pr = desk.desktopRect(beta), br = desk.desktopRect(bar);
    EXPECT_EQ(pr.yTop, br.yBottom + item.yBottom);
    EXPECT_EQ(pr.xLeft, br.xLeft + item.xLeft);
    POINTL first = ItemCentre(beta, kFirst);
    desk.mouseMove(first.x, first.y);
    EXPECT_EQ(desk.pel(pr.xLeft + 4, first.y), win::kHiliteColor);

    // A disabled item is not chosen and leaves the pull-down open.
    ClickAt(ItemCentre(beta, kDisabled));
    EXPECT_TRUE(WinIsWindowVisible(beta));
    EXPECT_TRUE(Commands(client).empty());

    ClickAt(ItemCentre(beta, kSecond));
    EXPECT_FALSE(WinIsWindowVisible(beta));
    EXPECT_EQ(Commands(client), std::vector<USHORT>{kSecond});
    for (const harness::Message& m : rec.messages()) {
        if (m.hwnd == client && m.msg == WM_COMMAND) {
            EXPECT_EQ(m.mp2, MAKEULONG(CMDSRC_MENU, TRUE));
        }
    }

    // A bar item without a pull-down is chosen by one click.
    ClickAt(ItemCentre(bar, kGo));
    EXPECT_EQ(Commands(client), (std::vector<USHORT>{kSecond, kGo}));

    // A click elsewhere closes an open pull-down and chooses nothing.
    HWND alpha = SubmenuOf(bar, kAlpha);
    ClickAt(ItemCentre(bar, kAlpha));
    EXPECT_TRUE(WinIsWindowVisible(alpha));
    desk.click(600, 20);
    EXPECT_FALSE(WinIsWindowVisible(alpha));
    EXPECT_EQ(Commands(client).size(), 2u);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP, FALSE), NULLHANDLE);

    // Pressing on the bar, dragging into the pull-down and releasing on an item chooses it.
    POINTL from = ItemCentre(bar, kAlpha);
    desk.mouseDown(from.x, from.y);
    POINTL to = ItemCentre(alpha, kTwo);
    desk.mouseMove(to.x, to.y);
    desk.mouseUp(to.x, to.y);
    EXPECT_EQ(Commands(client), (std::vector<USHORT>{kSecond, kGo, kTwo}));
    EXPECT_FALSE(WinIsWindowVisible(alpha));
}

TEST_F(MenuTest, ClickOnTheBarOfAnInactiveFrameOpensThePullDown)
{
    HWND other;
    ULONG flags = FCF_TITLEBAR;
    HWND front = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "TestClient", "Front", 0, 0, 0, &other);
    WinSetWindowPos(front, HWND_TOP, 300, 20, 300, 200, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    desk.pump();
    ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), front);
    HWND alpha = SubmenuOf(bar, kAlpha);
    ClickAt(ItemCentre(bar, kAlpha));
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), frame);
    EXPECT_TRUE(WinIsWindowVisible(alpha));
    ClickAt(ItemCentre(alpha, kTwo));
    EXPECT_EQ(Commands(client), std::vector<USHORT>{kTwo});
}

TEST_F(MenuTest, KeyboardArrowsEnterMnemonicsAndEsc)
{
    HWND alpha = SubmenuOf(bar, kAlpha), beta = SubmenuOf(bar, kBeta);
    WinSetFocus(HWND_DESKTOP, client);

    // F10 selects "Alpha"; Right moves to "Beta"; Down opens it on "First"; Down skips the
    // separator and the disabled item; Enter chooses "Second".
    desk.key(VK_F10);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYSELITEMID, 0, 0)), kAlpha);
    desk.key(VK_RIGHT);
    desk.key(VK_DOWN);
    EXPECT_TRUE(WinIsWindowVisible(beta));
    desk.key(VK_DOWN);
    desk.key(VK_NEWLINE);
    EXPECT_FALSE(WinIsWindowVisible(beta));
    EXPECT_EQ(Commands(client), std::vector<USHORT>{kSecond});
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), client);

    // Mnemonics: "b" opens "Beta", "f" chooses "First".
    desk.key(VK_F10);
    desk.type("b");
    EXPECT_TRUE(WinIsWindowVisible(beta));
    desk.type("f");
    EXPECT_EQ(Commands(client), (std::vector<USHORT>{kSecond, kFirst}));

    // Esc closes one level at a time; after the second nothing is selected any more.
    desk.key(VK_F10);
    desk.key(VK_DOWN);
    EXPECT_TRUE(WinIsWindowVisible(alpha));
    desk.key(VK_ESC);
    EXPECT_FALSE(WinIsWindowVisible(alpha));
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYSELITEMID, 0, 0)), kAlpha);
    desk.key(VK_ESC);
    desk.key(VK_NEWLINE);
    EXPECT_EQ(Commands(client).size(), 2u);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), client);

    // Left from the first bar item goes round to the system menu, Right from it back again.
    HWND sys = WinWindowFromID(frame, FID_SYSMENU);
    HWND sysPull = SubmenuOf(sys, SC_SYSMENU);
    desk.key(VK_F10);
    desk.key(VK_LEFT);
    EXPECT_TRUE(WinIsWindowVisible(sysPull));
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYSELITEMID, 0, 0)), static_cast<USHORT>(MID_NONE));
    desk.key(VK_RIGHT);
    EXPECT_FALSE(WinIsWindowVisible(sysPull));
    EXPECT_TRUE(WinIsWindowVisible(alpha));
    desk.key(VK_ESC);
    desk.key(VK_ESC);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), client);
}

TEST_F(MenuTest, AttributesAndDeletionChangeWhatCanBeChosen)
{
    HWND alpha = SubmenuOf(bar, kAlpha);
    // Disabled through the bar, searching its pull-downs: Down then opens on "Two".
    EXPECT_TRUE(SHORT1FROMMR(
        WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(kOne, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED))));
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMATTR, MPFROM2SHORT(kOne, TRUE), MPFROMSHORT(0xFFFF))),
              MIA_DISABLED);
    EXPECT_FALSE(
        SHORT1FROMMR(WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(kOne, FALSE), MPFROM2SHORT(MIA_DISABLED, 0))));
    desk.key(VK_F10);
    desk.key(VK_DOWN);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(alpha, MM_QUERYSELITEMID, 0, 0)), kTwo);
    desk.key(VK_NEWLINE);
    EXPECT_EQ(Commands(client), std::vector<USHORT>{kTwo});
    // A deleted item is gone from the pull-down and from every query.
    WinSendMsg(bar, MM_DELETEITEM, MPFROM2SHORT(kTwo, TRUE), MPVOID);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(alpha, MM_QUERYITEMCOUNT, 0, 0)), 1);
    MENUITEM mi{};
    EXPECT_FALSE(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(kTwo, TRUE), &mi)));
    // Deleting a bar item with a pull-down destroys the pull-down too.
    WinSendMsg(bar, MM_DELETEITEM, MPFROM2SHORT(kAlpha, FALSE), MPVOID);
    EXPECT_FALSE(WinIsWindow(hab, alpha));
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), 0)), kBeta);
}

// A search through the pull-downs finds an item two levels down, and ends even in a menu
// tree that loops (the nested pull-down's item given the pull-down above it): an id that no
// menu holds is reported missing.
TEST_F(MenuTest, SearchingPullDownsGoesDeepAndEndsInATreeThatLoops)
{
    constexpr USHORT kDeep = 0x4321;
    HWND alpha = SubmenuOf(bar, kAlpha);
    HWND nested =
        WinCreateWindow(HWND_DESKTOP, WC_MENU, nullptr, 0, 0, 0, 0, 0, alpha, HWND_TOP, kOne, nullptr, nullptr);
    ASSERT_TRUE(nested);
    MENUITEM mi{};
    mi.iPosition = MIT_END;
    mi.afStyle = MIS_TEXT;
    mi.id = kDeep;
    ASSERT_EQ(SHORT1FROMMR(WinSendMsg(nested, MM_INSERTITEM, &mi, MPFROMP("Deep"))), 0);
    ASSERT_TRUE(SHORT1FROMMR(WinSendMsg(alpha, MM_QUERYITEM, MPFROM2SHORT(kOne, FALSE), &mi)));
    mi.hwndSubMenu = nested;
    ASSERT_TRUE(SHORT1FROMMR(WinSendMsg(alpha, MM_SETITEM, MPFROM2SHORT(0, FALSE), &mi)));
    EXPECT_TRUE(SHORT1FROMMR(WinSendMsg(bar, MM_ISITEMVALID, MPFROM2SHORT(kDeep, TRUE), 0)));
    EXPECT_FALSE(SHORT1FROMMR(WinSendMsg(alpha, MM_ISITEMVALID, MPFROM2SHORT(kDeep, FALSE), 0)));
    char text[8] = {};
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMTEXT, MPFROM2SHORT(kDeep, sizeof text), MPFROMP(text))), 4);
    EXPECT_STREQ(text, "Deep");

    MENUITEM back{};
    ASSERT_TRUE(SHORT1FROMMR(WinSendMsg(nested, MM_QUERYITEM, MPFROM2SHORT(kDeep, FALSE), &back)));
    back.hwndSubMenu = alpha;
    ASSERT_TRUE(SHORT1FROMMR(WinSendMsg(nested, MM_SETITEM, MPFROM2SHORT(0, FALSE), &back)));
    EXPECT_FALSE(SHORT1FROMMR(WinSendMsg(bar, MM_ISITEMVALID, MPFROM2SHORT(0x7777, TRUE), 0)));
    EXPECT_TRUE(SHORT1FROMMR(WinSendMsg(bar, MM_ISITEMVALID, MPFROM2SHORT(kDeep, TRUE), 0)));
    back.hwndSubMenu = NULLHANDLE;
    EXPECT_TRUE(SHORT1FROMMR(WinSendMsg(nested, MM_SETITEM, MPFROM2SHORT(0, FALSE), &back)));
}

// A checked item shows a check mark in the pull-down's left margin, before its text: a tick two
// pels thick, in the item's text colour (white on the highlight), and nothing else changes.
// MM_SETITEMATTR sets and clears it (through the bar only when asked to search its pull-downs),
// MM_QUERYITEMATTR reports it.
TEST_F(MenuTest, CheckedItemShowsACheckMarkBeforeItsText)
{
    // The mark, top row first, at the lower-left corner of its box.
    const char* const kMark[] = {
        "......X", ".....XX", "X...XX.", "XX.XX..", ".XXX...", "..X....",
    };
    const int kMarkW = 7, kMarkH = 6;
    HWND alpha = SubmenuOf(bar, kAlpha);
    desk.key(VK_F10);
    desk.key(VK_DOWN);  // Alpha open, "One" selected
    ASSERT_TRUE(WinIsWindowVisible(alpha));
    RECTL item{};
    ASSERT_TRUE(SHORT1FROMMR(WinSendMsg(alpha, MM_QUERYITEMRECT, MPFROM2SHORT(kTwo, FALSE), &item)));
    RECTL pr = desk.desktopRect(alpha);
    RECTL r{pr.xLeft + item.xLeft, pr.yBottom + item.yBottom, pr.xLeft + item.xRight, pr.yBottom + item.yTop};
    auto snap = [&] {
        std::vector<uint32_t> v;
        for (LONG y = r.yBottom; y < r.yTop; ++y)
            for (LONG x = r.xLeft; x < r.xRight; ++x)
                v.push_back(desk.pel(x, y));
        return v;
    };
    const LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
    auto at = [&](const std::vector<uint32_t>& v, LONG x, LONG y) { return v[y * w + x]; };
    std::vector<uint32_t> plain = snap();
    LONG firstInk = w;
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x)
            if (at(plain, x, y) == win::kTextColor)
                firstInk = std::min(firstInk, x);

    EXPECT_FALSE(SHORT1FROMMR(
        WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(kTwo, FALSE), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED))));
    EXPECT_TRUE(SHORT1FROMMR(
        WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(kTwo, TRUE), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED))));
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMATTR, MPFROM2SHORT(kTwo, TRUE), MPFROMSHORT(MIA_CHECKED))),
              MIA_CHECKED);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(alpha, MM_QUERYITEMATTR, MPFROM2SHORT(kTwo, FALSE), MPFROMSHORT(MIA_DISABLED))),
              0);
    desk.pump();
    std::vector<uint32_t> checked = snap();
    // The pels that changed form exactly the mark, in the text colour, left of the text.
    LONG x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x)
            if (at(checked, x, y) != at(plain, x, y)) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                EXPECT_EQ(at(checked, x, y), win::kTextColor) << x << "," << y;
            }
    ASSERT_EQ(x1 - x0 + 1, kMarkW);
    ASSERT_EQ(y1 - y0 + 1, kMarkH);
    EXPECT_LT(x1 + 1, firstInk);
    EXPECT_GT(x0, 0);
    auto expectMark = [&](const std::vector<uint32_t>& v, uint32_t ink, uint32_t paper) {
        for (int row = 0; row < kMarkH; ++row)
            for (int col = 0; col < kMarkW; ++col)
                EXPECT_EQ(at(v, x0 + col, y1 - row), kMark[row][col] == 'X' ? ink : paper) << col << "," << row;
    };
    expectMark(checked, win::kTextColor, win::kFaceColor);
    // Selected, the mark is drawn in the highlight's text colour.
    desk.key(VK_DOWN);
    ASSERT_EQ(SHORT1FROMMR(WinSendMsg(alpha, MM_QUERYSELITEMID, 0, 0)), kTwo);
    expectMark(snap(), win::kHiliteTextColor, win::kHiliteColor);
    // Cleared, the item is drawn as before, every pel.
    desk.key(VK_UP);
    EXPECT_TRUE(
        SHORT1FROMMR(WinSendMsg(alpha, MM_SETITEMATTR, MPFROM2SHORT(kTwo, FALSE), MPFROM2SHORT(MIA_CHECKED, 0))));
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMATTR, MPFROM2SHORT(kTwo, TRUE), MPFROMSHORT(MIA_CHECKED))), 0);
    desk.pump();
    EXPECT_EQ(snap(), plain);
}

TEST_F(MenuTest, SystemMenuTakesAboutAsStartUpAddsIt)
{
    HWND sys = WinWindowFromID(frame, FID_SYSMENU);
    ASSERT_TRUE(sys);
    // The calls start-up makes, in its order.
    USHORT id = SHORT1FROMMR(WinSendMsg(sys, MM_ITEMIDFROMPOSITION, MPVOID, MPVOID));
    EXPECT_EQ(id, SC_SYSMENU);
    MENUITEM mi{};
    WinSendMsg(sys, MM_QUERYITEM, MPFROM2SHORT(id, TRUE), MPFROMP(&mi));
    HWND pull = mi.hwndSubMenu;
    ASSERT_TRUE(pull);
    MENUITEM add{};
    add.iPosition = MIT_END;
    add.afStyle = MIS_SEPARATOR;
    WinSendMsg(pull, MM_INSERTITEM, MPFROMP(&add), MPVOID);
    add.afStyle = MIS_TEXT;
    add.id = 209;
    WinSendMsg(pull, MM_INSERTITEM, MPFROMP(&add), MPFROMP("~About"));

    std::vector<USHORT> ids;
    int n = SHORT1FROMMR(WinSendMsg(pull, MM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (int i = 0; i < n; ++i)
        ids.push_back(SHORT1FROMMR(WinSendMsg(pull, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), MPVOID)));
    EXPECT_EQ(ids,
              (std::vector<USHORT>{SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0xFFFF, SC_CLOSE, 0, 209}));
    char text[32] = {};
    WinSendMsg(sys, MM_QUERYITEMTEXT, MPFROM2SHORT(209, sizeof text), MPFROMP(text));
    EXPECT_STREQ(text, "~About");
    WinSendMsg(sys, MM_QUERYITEMTEXT, MPFROM2SHORT(SC_CLOSE, sizeof text), MPFROMP(text));
    EXPECT_STREQ(text, "~Close\tAlt+F4");

    // The button at the left of the title bar opens the pull-down; Restore does not apply to
    // a frame in its normal state.
    ClickAt({desk.desktopRect(sys).xLeft + 3, desk.desktopRect(sys).yBottom + 3});
    ASSERT_TRUE(WinIsWindowVisible(pull));
    EXPECT_EQ(
        SHORT1FROMMR(WinSendMsg(sys, MM_QUERYITEMATTR, MPFROM2SHORT(SC_RESTORE, TRUE), MPFROMSHORT(MIA_DISABLED))),
        MIA_DISABLED);
    ClickAt(ItemCentre(pull, 209));
    EXPECT_FALSE(WinIsWindowVisible(pull));
    EXPECT_EQ(Commands(client), std::vector<USHORT>{209});
    EXPECT_TRUE(Commands(client, WM_SYSCOMMAND).empty());

    // A system command goes to the frame as WM_SYSCOMMAND: Minimize minimises it.
    ClickAt({desk.desktopRect(sys).xLeft + 3, desk.desktopRect(sys).yBottom + 3});
    ClickAt(ItemCentre(pull, SC_MINIMIZE));
    EXPECT_TRUE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED);
}

// The system commands each frame's flags allow, as its system menu shows them and as the
// system keys carry them out.
TEST_F(MenuTest, SystemItemsFollowTheFrameFlags)
{
    struct Case {
        const char* what;
        ULONG flags;
        bool size, minimize, maximize;
    } cases[] = {
        {"sizing border and minimise button", FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON, true, true,
         false},
        {"dialog border, no buttons", FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, false, false, false},
        {"everything", kFrameFlags, true, true, true},
    };
    for (const Case& c : cases) {
        HWND cl;
        HWND f = MakeFrame(c.flags, &cl);
        HWND sys = WinWindowFromID(f, FID_SYSMENU);
        HWND pull = SubmenuOf(sys, SC_SYSMENU);
        ASSERT_TRUE(pull) << c.what;
        desk.key(VK_SPACE, host::ModAlt);
        ASSERT_TRUE(WinIsWindowVisible(pull)) << c.what;
        auto enabled = [&](USHORT id) {
            return !SHORT1FROMMR(
                WinSendMsg(pull, MM_QUERYITEMATTR, MPFROM2SHORT(id, FALSE), MPFROMSHORT(MIA_DISABLED)));
        };
        EXPECT_FALSE(enabled(SC_RESTORE)) << c.what;
        EXPECT_TRUE(enabled(SC_MOVE)) << c.what;
        EXPECT_EQ(enabled(SC_SIZE), c.size) << c.what;
        EXPECT_EQ(enabled(SC_MINIMIZE), c.minimize) << c.what;
        EXPECT_EQ(enabled(SC_MAXIMIZE), c.maximize) << c.what;
        EXPECT_TRUE(enabled(SC_CLOSE)) << c.what;
        // The mnemonic of a disabled item chooses nothing.
        desk.type("x");
        EXPECT_EQ(WinIsWindowVisible(pull), !c.maximize) << c.what;
        desk.key(VK_ESC);
        EXPECT_EQ((WinQueryWindowULong(f, QWL_STYLE) & WS_MAXIMIZED) != 0, c.maximize) << c.what;
        WinSetWindowPos(f, 0, 0, 0, 0, 0, SWP_RESTORE);
        // Alt+F8 and Alt+F10 do nothing where the items are disabled.
        desk.key(VK_F10, host::ModAlt);
        EXPECT_EQ((WinQueryWindowULong(f, QWL_STYLE) & WS_MAXIMIZED) != 0, c.maximize) << c.what;
        WinSetWindowPos(f, 0, 0, 0, 0, 0, SWP_RESTORE);
        desk.key(VK_F8, host::ModAlt);
        desk.key(VK_RIGHT);
        desk.key(VK_RIGHT);
        desk.key(VK_ENTER);
        EXPECT_EQ(desk.desktopRect(f).xRight - desk.desktopRect(f).xLeft, c.size ? 400 + 16 : 400) << c.what;
        WinDestroyWindow(f);
        desk.pump();
    }
}

// F10 on a frame without a menu bar opens its system menu; Esc closes it at once, and the
// frame stays active with the focus back on its client.
TEST_F(MenuTest, EscClosesTheSystemMenuAndGivesTheFocusBack)
{
    HWND cl;
    HWND f = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON, &cl);
    HWND sys = WinWindowFromID(f, FID_SYSMENU);
    HWND pull = SubmenuOf(sys, SC_SYSMENU);
    RECTL title = desk.desktopRect(WinWindowFromID(f, FID_TITLEBAR));
    ASSERT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), cl);
    for (unsigned second : {VK_ESC, VK_F10}) {
        desk.key(VK_F10);
        ASSERT_TRUE(WinIsWindowVisible(pull));
        desk.key(VK_DOWN);
        desk.key(second);
        EXPECT_FALSE(WinIsWindowVisible(pull));
        EXPECT_EQ(SHORT1FROMMR(WinSendMsg(sys, MM_QUERYSELITEMID, 0, 0)), static_cast<USHORT>(MID_NONE));
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), f);
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), cl);
        EXPECT_EQ(desk.pel(title.xLeft + 2, title.yBottom + 2), win::kActiveTitleColor);
        // Keys reach the client again.
        rec.clear();
        desk.type("a");
        EXPECT_FALSE(Commands(cl, WM_CHAR).empty());
    }
    // Choosing by keyboard leaves it the same way.
    desk.key(VK_F10);
    desk.type("m");  // Move: arrows move the outline, Enter keeps the place
    desk.key(VK_RIGHT);
    desk.key(VK_ENTER);
    EXPECT_EQ(desk.desktopRect(f).xLeft, 58);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), f);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), cl);
    EXPECT_EQ(desk.pel(title.xLeft + 10, title.yBottom + 2), win::kActiveTitleColor);
}

// An icon: one click opens its system menu above it, a double click restores the frame and a
// drag moves the icon without opening anything; the title under it answers the same way.
TEST_F(MenuTest, ClickOnAnIconOpensItsSystemMenu)
{
    HWND cl;
    HWND f = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON, &cl);
    HWND pull = SubmenuOf(WinWindowFromID(f, FID_SYSMENU), SC_SYSMENU);
    auto minimised = [&] { return (WinQueryWindowULong(f, QWL_STYLE) & WS_MINIMIZED) != 0; };
    WinSetWindowPos(f, 0, 0, 0, 0, 0, SWP_MINIMIZE);
    desk.pump();
    RECTL icon = desk.desktopRect(f);
    POINTL mid{(icon.xLeft + icon.xRight) / 2, (icon.yBottom + icon.yTop) / 2};

    desk.click(mid.x, mid.y);
    ASSERT_TRUE(WinIsWindowVisible(pull));
    EXPECT_GE(desk.desktopRect(pull).yBottom, icon.yTop);
    EXPECT_FALSE(
        SHORT1FROMMR(WinSendMsg(pull, MM_QUERYITEMATTR, MPFROM2SHORT(SC_RESTORE, FALSE), MPFROMSHORT(MIA_DISABLED))));
    EXPECT_TRUE(
        SHORT1FROMMR(WinSendMsg(pull, MM_QUERYITEMATTR, MPFROM2SHORT(SC_MINIMIZE, FALSE), MPFROMSHORT(MIA_DISABLED))));
    desk.key(VK_ESC);
    EXPECT_FALSE(WinIsWindowVisible(pull));
    EXPECT_TRUE(minimised());

    desk.click(mid.x, mid.y);
    ClickAt(ItemCentre(pull, SC_RESTORE));
    EXPECT_FALSE(minimised());

    WinSetWindowPos(f, 0, 0, 0, 0, 0, SWP_MINIMIZE);
    desk.pump();
    desk.doubleClick(mid.x, mid.y);
    EXPECT_FALSE(minimised());
    EXPECT_FALSE(WinIsWindowVisible(pull));
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP, FALSE), NULLHANDLE);

    // The title under the icon counts as the icon.
    WinSetWindowPos(f, 0, 0, 0, 0, 0, SWP_MINIMIZE);
    desk.pump();
    POINTL title{mid.x, icon.yBottom - 10};
    desk.click(title.x, title.y);
    EXPECT_TRUE(WinIsWindowVisible(pull));
    desk.key(VK_ESC);
    desk.doubleClick(title.x, title.y);
    EXPECT_FALSE(minimised());
    EXPECT_FALSE(WinIsWindowVisible(pull));

    // A press and release two pels apart is still a click: the icon stays and its menu opens.
    WinSetWindowPos(f, 0, 0, 0, 0, 0, SWP_MINIMIZE);
    desk.pump();
    desk.mouseDown(mid.x, mid.y);
    desk.mouseMove(mid.x + 2, mid.y - 2);
    desk.mouseUp(mid.x + 2, mid.y - 2);
    EXPECT_EQ(desk.desktopRect(f).xLeft, icon.xLeft);
    EXPECT_EQ(desk.desktopRect(f).yBottom, icon.yBottom);
    EXPECT_TRUE(WinIsWindowVisible(pull));
    desk.key(VK_ESC);

    desk.drag(mid.x, mid.y, mid.x + 100, mid.y + 100);
    EXPECT_EQ(desk.desktopRect(f).xLeft, icon.xLeft + 100);
    EXPECT_FALSE(WinIsWindowVisible(pull));
}

}  // namespace
}  // namespace ctl
