// The list box on the headless desktop: sorted insertion through LM_INSERTITEM, multiple
// selection by mouse and keys, the LM_QUERYSELECTION walk, LN_ENTER, scrolling.
#include <cstring>

#include "tests/platform/controls/fixture.h"

namespace ctl {
namespace {

constexpr USHORT kListId = 5;

class ListBoxTest : public ControlsTest {
protected:
    HWND client = NULLHANDLE;
    HWND list = NULLHANDLE;
    static constexpr int kRows = 8;

    int RowHeight()
    {
        return gpi::DefaultFontMetrics().height + 2;
    }
    void SetUp() override
    {
        ControlsTest::SetUp();
        MakeFrame(FCF_TITLEBAR, &client);
        list =
            WinCreateWindow(client, WC_LISTBOX, nullptr, WS_VISIBLE | LS_MULTIPLESEL, 10, 10, 200,
                            static_cast<SHORT>(kRows * RowHeight() + 2), client, HWND_TOP, kListId, nullptr, nullptr);
        ASSERT_TRUE(list);
        desk.pump();
    }
    SHORT Insert(const char* text, SHORT where = LIT_SORTASCENDING)
    {
        return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(where), MPFROMP(text))));
    }
    std::vector<int> Selection()
    {
        std::vector<int> out;
        SHORT p = LIT_FIRST;
        while ((p = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(p), MPVOID)))) !=
               LIT_NONE) {
            out.push_back(p);
            if (out.size() > 100)
                break;
        }
        return out;
    }
    // The centre of visible row r on the desktop.
    POINTL Row(int r)
    {
        RECTL d = desk.desktopRect(list);
        return {d.xLeft + 20, d.yTop - 1 - r * RowHeight() - RowHeight() / 2};
    }
    int Notifications(USHORT code)
    {
        int n = 0;
        for (const harness::Message& m : rec.messages()) {
            if (m.hwnd == client && m.msg == WM_CONTROL && m.mp1 == MAKEULONG(kListId, code))
                ++n;
        }
        return n;
    }
    SHORT Top()
    {
        return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, MPVOID, MPVOID)));
    }
};

TEST_F(ListBoxTest, InsertionAndTextQueries)
{
    EXPECT_EQ(Insert("Paris"), 0);
    EXPECT_EQ(Insert("Oslo"), 0);
    EXPECT_EQ(Insert("Paris "), 2);  // the trailing blank sorts it after "Paris"
    EXPECT_EQ(Insert("Paris"), 2);   // a duplicate goes after the one it equals
    EXPECT_EQ(Insert("Athens", LIT_END), 4);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID)), 5);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(3), MPVOID)), 6);

    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    // At most max - 1 characters and the NUL.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(3, 4), MPFROMP(buf))), 3);
    EXPECT_STREQ(buf, "Par");
    EXPECT_EQ(buf[4], 'x');
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(3, sizeof buf), MPFROMP(buf))), 6);
    EXPECT_STREQ(buf, "Paris ");
    EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(9), MPVOID))),
              LIT_ERROR);

    WinSendMsg(list, LM_DELETEALL, MPVOID, MPVOID);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, MPVOID, MPVOID)), 0);
    EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID))),
              LIT_NONE);
}

TEST_F(ListBoxTest, MultipleSelectionByMouseAndKeys)
{
    for (const char* t : {"e", "d", "c", "b", "a"})
        Insert(t);
    // Clicked in the order 3, 0: the walk gives list order.
    ClickAt(Row(3));
    ClickAt(Row(0));
    EXPECT_EQ(Selection(), (std::vector<int>{0, 3}));
    ClickAt(Row(3));  // a second click deselects
    EXPECT_EQ(Selection(), std::vector<int>{0});
    EXPECT_EQ(Notifications(LN_SELECT), 3);
    // Home, Down and Space select row 1; End and Space row 4; Home and Space deselect row 0.
    desk.key(VK_HOME);
    desk.key(VK_DOWN);
    desk.key(VK_SPACE);
    desk.key(VK_END);
    desk.key(VK_SPACE);
    EXPECT_EQ(Selection(), (std::vector<int>{0, 1, 4}));
    desk.key(VK_HOME);
    desk.key(VK_SPACE);
    EXPECT_EQ(Selection(), (std::vector<int>{1, 4}));
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE));
    EXPECT_EQ(Selection(), (std::vector<int>{1, 2, 4}));
    // A selected row is drawn in the selection colour (looked at right of its text).
    LONG right = desk.desktopRect(list).xRight - 4;
    EXPECT_EQ(desk.pel(right, Row(1).y), win::kHiliteColor);
    EXPECT_EQ(desk.pel(right, Row(0).y), win::kWindowColor);
}

TEST_F(ListBoxTest, DoubleClickAndEnterSendLnEnter)
{
    for (const char* t : {"a", "b", "c"})
        Insert(t);
    POINTL r = Row(2);
    desk.doubleClick(r.x, r.y);
    EXPECT_EQ(Notifications(LN_ENTER), 1);
    EXPECT_EQ(Selection(), std::vector<int>{2});  // the first press selected it, the second did not undo it
    desk.key(VK_NEWLINE);
    EXPECT_EQ(Notifications(LN_ENTER), 2);
    // Enter is the list's own: the owner does not get it as a key as well.
    for (const harness::Message& m : rec.messages()) {
        if (m.hwnd == client && m.msg == WM_CHAR) {
            USHORT vk = static_cast<USHORT>(m.mp2 >> 16);
            EXPECT_NE(vk, VK_NEWLINE);
            EXPECT_NE(vk, VK_ENTER);
        }
    }
}

// Left and Right are the list's own too: in a dialog they would otherwise move the focus
// away to the buttons of its group.
TEST_F(ListBoxTest, SideArrowsStayInTheList)
{
    for (const char* t : {"a", "b", "c"})
        Insert(t);
    WinSetFocus(HWND_DESKTOP, list);
    rec.clear();
    desk.key(VK_LEFT);
    desk.key(VK_RIGHT);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), list);
    for (const harness::Message& m : rec.messages()) {
        if (m.hwnd == client && m.msg == WM_CHAR && !(m.mp1 & KC_KEYUP)) {
            USHORT vk = static_cast<USHORT>(m.mp2 >> 16);
            EXPECT_NE(vk, VK_LEFT);
            EXPECT_NE(vk, VK_RIGHT);
        }
    }
}

TEST_F(ListBoxTest, LongListScrollsByWheelKeysAndScrollBar)
{
    HWND bar = WinWindowFromID(list, FID_VERTSCROLL);
    ASSERT_TRUE(bar);
    for (int i = 0; i < 5; ++i)
        Insert(std::to_string(10 + i).c_str());
    desk.pump();
    EXPECT_FALSE(WinIsWindowVisible(bar));  // everything fits
    for (int i = 5; i < 30; ++i)
        Insert(std::to_string(10 + i).c_str());
    desk.pump();
    EXPECT_TRUE(WinIsWindowVisible(bar));
    ClickAt(Row(0));
    POINTL c = Row(3);
    desk.wheel(c.x, c.y, -1);  // towards the user: further down the list
    EXPECT_EQ(Top(), 3);
    desk.wheel(c.x, c.y, 5);
    EXPECT_EQ(Top(), 0);
    desk.key(VK_END);
    EXPECT_EQ(Top(), 30 - kRows);
    desk.key(VK_PAGEUP);  // the cursor goes up kRows - 1 rows, to the top row: no scrolling yet
    EXPECT_EQ(Top(), 30 - kRows);
    desk.key(VK_PAGEUP);
    EXPECT_EQ(Top(), 30 - kRows - (kRows - 1));
    desk.key(VK_HOME);
    EXPECT_EQ(Top(), 0);
    // The scroll bar's lower arrow scrolls one row.
    RECTL b = desk.desktopRect(bar);
    desk.click((b.xLeft + b.xRight) / 2, b.yBottom + 2);
    EXPECT_EQ(Top(), 1);
    // Held down, the arrow repeats: once at the press, then after 400 ms every 50 ms.
    desk.mouseDown((b.xLeft + b.xRight) / 2, b.yBottom + 2);
    desk.advance(399);
    EXPECT_EQ(Top(), 2);
    desk.advance(1 + 3 * 50);
    desk.mouseUp((b.xLeft + b.xRight) / 2, b.yBottom + 2);
    EXPECT_EQ(Top(), 2 + 4);
    desk.advance(500);
    EXPECT_EQ(Top(), 6);  // and stops with the release
    WinSendMsg(list, LM_SETTOPINDEX, MPFROMSHORT(100), MPVOID);
    EXPECT_EQ(Top(), 30 - kRows);
}

}  // namespace
}  // namespace ctl
