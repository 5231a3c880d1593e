// The automatic check box on the headless desktop: a click or Space turns it over and tells
// the owner, BM_SETCHECK and BM_QUERYCHECK, and the cross drawn only while it is checked.
#include "tests/platform/controls/fixture.h"

namespace ctl {
namespace {

constexpr USHORT kBoxId = 9;

class CheckBoxTest : public ControlsTest {
protected:
    HWND client = NULLHANDLE;
    HWND box = NULLHANDLE;
    void SetUp() override
    {
        ControlsTest::SetUp();
        MakeFrame(FCF_TITLEBAR, &client);
        box = WinCreateWindow(client, WC_BUTTON, "Start a clock", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 10, 10,
                              120, 20, client, HWND_TOP, kBoxId, nullptr, nullptr);
        ASSERT_TRUE(box);
        desk.pump();
    }
    bool Checked()
    {
        return SHORT1FROMMR(WinSendMsg(box, BM_QUERYCHECK, MPVOID, MPVOID)) == 1;
    }
    int Clicks()
    {
        int n = 0;
        for (const harness::Message& m : rec.messages())
            if (m.hwnd == client && m.msg == WM_CONTROL && m.mp1 == MAKEULONG(kBoxId, BN_CLICKED))
                ++n;
        return n;
    }
    // Text-coloured pels inside the square at the left (the cross), the frame left out.
    int CrossPels()
    {
        const gpi::FontMetrics& fm = gpi::DefaultFontMetrics();
        int side = fm.ascent + fm.descent;
        int bottom = (20 - side) / 2;
        int n = 0;
        for (int y = bottom + 1; y < bottom + side - 1; ++y)
            for (int x = 1; x < side - 1; ++x)
                n += desk.windowPel(box, x, y) == win::kTextColor;
        return n;
    }
};

TEST_F(CheckBoxTest, ClickAndSpaceTurnItOver)
{
    EXPECT_FALSE(Checked());
    EXPECT_EQ(CrossPels(), 0);
    RECTL r = desk.desktopRect(box);
    desk.click(static_cast<int>(r.xLeft) + 5, static_cast<int>(r.yBottom) + 10);
    EXPECT_TRUE(Checked());
    EXPECT_GT(CrossPels(), 0);
    EXPECT_EQ(Clicks(), 1);
    desk.key(VK_SPACE);
    EXPECT_FALSE(Checked());
    EXPECT_EQ(CrossPels(), 0);
    EXPECT_EQ(Clicks(), 2);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(box, BM_SETCHECK, MPFROMSHORT(1), MPVOID)), 0);
    desk.pump();
    EXPECT_TRUE(Checked());
    EXPECT_GT(CrossPels(), 0);
    EXPECT_EQ(Clicks(), 2);  // setting it from the program tells no one
}

}  // namespace
}  // namespace ctl
