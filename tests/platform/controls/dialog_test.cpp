// Dialogs on the headless desktop: the nested loop keeps timers running, the default dialog
// procedure dismisses on WM_COMMAND and Esc, Enter presses the push button with the focus or
// else the default one, and template controls land where their dialog units say.
#include <functional>

#include "platform/win/controls/models.h"
#include "tests/platform/controls/fixture.h"

namespace ctl {
namespace {

HWND g_dialog = NULLHANDLE;

MRESULT EXPENTRY TestDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_INITDLG)
        g_dialog = hwnd;
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

class DialogTest : public ControlsTest {
public:
    void SetUp() override
    {
        ControlsTest::SetUp();
        g_dialog = NULLHANDLE;
    }
    // Runs dialog 50; step runs once, the first time the dialog waits for input.
    USHORT Run(std::function<void()> step)
    {
        bool ran = false;
        desk.onIdle([&] {
            if (ran)
                return false;
            ran = true;
            step();
            return true;
        });
        USHORT r = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, 0, 50, nullptr);
        desk.onIdle(nullptr);
        EXPECT_TRUE(ran);
        return r;
    }
    void PushKey(unsigned vk, unsigned ch = 0, unsigned mods = 0)
    {
        desk.host().pushKey(vk, ch, mods, true);
        desk.host().pushKey(vk, ch, mods, false);
    }
    void PushClick(POINTL p)
    {
        desk.host().pushMouseDown(p.x, p.y);
        desk.host().pushMouseUp(p.x, p.y);
    }
    void PushPressAndLeave(POINTL p)
    {
        desk.host().pushMouseDown(p.x, p.y);
        desk.host().pushMouseMove(p.x, p.y + 40);
        desk.host().pushMouseUp(p.x, p.y + 40);
    }
    POINTL Centre(HWND hwnd)
    {
        RECTL r = desk.desktopRect(hwnd);
        return {(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
    }
};

TEST_F(DialogTest, NestedLoopStillDeliversTimers)
{
    HWND client;
    MakeFrame(FCF_TITLEBAR, &client);
    WinStartTimer(hab, client, 7, 100);
    int ticks = 0;
    bool escaped = false;
    desk.onIdle([&] {
        ticks = static_cast<int>(Commands(client, WM_TIMER).size());
        if (ticks < 3) {
            desk.host().advance(100);
        } else if (!escaped) {
            escaped = true;
            PushKey(VK_ESC);
        } else {
            return false;
        }
        return true;
    });
    USHORT r = WinDlgBox(HWND_DESKTOP, client, TestDlgProc, 0, 50, nullptr);
    desk.onIdle(nullptr);
    EXPECT_EQ(r, DID_CANCEL);
    EXPECT_GE(ticks, 3);
    EXPECT_FALSE(WinIsWindow(hab, g_dialog));
}

TEST_F(DialogTest, DefDlgProcDismissesWithTheCommandId)
{
    HWND focus = NULLHANDLE, other = NULLHANDLE;
    USHORT r = Run([&] {
        focus = WinQueryFocus(HWND_DESKTOP, FALSE);
        other = WinWindowFromID(g_dialog, kOther);
        WinPostMsg(g_dialog, WM_COMMAND, MPFROMSHORT(77), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    });
    EXPECT_EQ(r, 77);
    // The focus started on the first tab stop; WM_INITDLG was told of it.
    EXPECT_EQ(focus, other);
    for (const harness::Message& m : rec.messages()) {
        if (m.msg == WM_INITDLG) {
            EXPECT_EQ(m.mp1, other);
        }
    }
}

TEST_F(DialogTest, KeysAndClicksEndTheDialog)
{
    struct Case {
        const char* what;
        std::function<void(DialogTest&)> input;
        USHORT result;
    } cases[] = {
        // The focus is on the push button "Other": Enter presses it, not the default "OK".
        {"Enter", [](DialogTest& t) { t.PushKey(VK_NEWLINE, '\r'); }, kOther},
        {"Tab then Enter",
         [](DialogTest& t) {
             t.PushKey(VK_TAB);
             t.PushKey(VK_NEWLINE, '\r');
         },
         DID_OK},
        // With the focus on a control that is no push button, Enter presses the default one.
        {"Enter on a static",
         [](DialogTest& t) {
             WinSetFocus(HWND_DESKTOP, WinWindowFromID(g_dialog, kFrameStatic));
             t.PushKey(VK_NEWLINE, '\r');
         },
         DID_OK},
        {"Space presses the focused button", [](DialogTest& t) { t.PushKey(VK_SPACE, ' '); }, kOther},
        {"Tab then Space",
         [](DialogTest& t) {
             t.PushKey(VK_TAB);
             t.PushKey(VK_SPACE, ' ');
         },
         DID_OK},
        {"Backtab wraps round",
         [](DialogTest& t) {
             t.PushKey(VK_BACKTAB, 0, host::ModShift);
             t.PushKey(VK_SPACE, ' ');
         },
         DID_OK},
        // The arrows go round the push buttons of the group, passing over the statics.
        {"Right then Space",
         [](DialogTest& t) {
             t.PushKey(VK_RIGHT);
             t.PushKey(VK_SPACE, ' ');
         },
         DID_OK},
        {"Right twice goes round",
         [](DialogTest& t) {
             t.PushKey(VK_RIGHT);
             t.PushKey(VK_DOWN);
             t.PushKey(VK_NEWLINE, '\r');
         },
         kOther},
        {"Left goes round backwards",
         [](DialogTest& t) {
             t.PushKey(VK_LEFT);
             t.PushKey(VK_NEWLINE, '\r');
         },
         DID_OK},
        {"Esc", [](DialogTest& t) { t.PushKey(VK_ESC); }, DID_CANCEL},
        {"click on Other", [](DialogTest& t) { t.PushClick(t.Centre(WinWindowFromID(g_dialog, kOther))); }, kOther},
        {"close", [](DialogTest&) { WinPostMsg(g_dialog, WM_CLOSE, MPVOID, MPVOID); }, DID_CANCEL},
        // A press that leaves the button before the release presses nothing.
        {"press on Other, release outside",
         [](DialogTest& t) {
             t.PushPressAndLeave(t.Centre(WinWindowFromID(g_dialog, kOther)));
             t.PushKey(VK_ESC);
         },
         DID_CANCEL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run([&] { c.input(*this); }), c.result) << c.what;
    }
}

// The thicker border marks the button Enter would push: the default one, or the push button
// that has the focus instead.
TEST_F(DialogTest, DefaultBorderFollowsTheFocusedPushButton)
{
    uint32_t otherEdge = 0, okEdge = 0, otherEdgeLater = 0, okEdgeLater = 0;
    // The second ring of pels inside each button, at the middle of its bottom edge.
    auto ring = [&](USHORT id) {
        RECTL r = desk.desktopRect(WinWindowFromID(g_dialog, id));
        return desk.pel((r.xLeft + r.xRight) / 2, r.yBottom + 1);
    };
    USHORT r = Run([&] {
        otherEdge = ring(kOther);  // "Other" has the focus
        okEdge = ring(DID_OK);
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(g_dialog, kFrameStatic));
        desk.pump();
        otherEdgeLater = ring(kOther);
        okEdgeLater = ring(DID_OK);
        PushKey(VK_ESC);
    });
    EXPECT_EQ(r, DID_CANCEL);
    EXPECT_EQ(otherEdge, win::kBorderColor);
    EXPECT_NE(okEdge, win::kBorderColor);
    EXPECT_NE(otherEdgeLater, win::kBorderColor);
    EXPECT_EQ(okEdgeLater, win::kBorderColor);
}

TEST_F(DialogTest, NoMoreInputEndsWithCancel)
{
    desk.onIdle(nullptr);
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, 0, 50, nullptr), DID_CANCEL);
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, 0, 99, nullptr), DID_ERROR);  // no such template
}

TEST_F(DialogTest, MouseAlignedDialogStartsAtThePointerAndStaysOnTheDesktop)
{
    const gpi::FontMetrics& fm = gpi::DefaultFontMetrics();
    LONG dx = win::controls::DialogUnitsX(-16, fm.averageWidth);
    LONG cx = win::controls::DialogUnitsX(90, fm.averageWidth), cy = win::controls::DialogUnitsY(87, fm.height);
    desk.mouseMove(300, 200);
    HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, 0, 51, nullptr);
    ASSERT_TRUE(dlg);
    RECTL r = desk.desktopRect(dlg);
    EXPECT_EQ(r.xLeft, 300 + dx);
    EXPECT_EQ(r.yBottom, 200);
    EXPECT_EQ(r.xRight - r.xLeft, cx);
    EXPECT_EQ(r.yTop - r.yBottom, cy);
    WinDestroyWindow(dlg);
    desk.mouseMove(635, 475);
    dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, TestDlgProc, 0, 51, nullptr);
    r = desk.desktopRect(dlg);
    EXPECT_EQ(r.xRight, 640);
    EXPECT_EQ(r.yTop, 480);
    WinDestroyWindow(dlg);
}

TEST_F(DialogTest, TemplateControlLandsAtItsConvertedRectangle)
{
    const gpi::FontMetrics& fm = gpi::DefaultFontMetrics();
    auto ux = [&](LONG v) { return win::controls::DialogUnitsX(v, fm.averageWidth); };
    auto uy = [&](LONG v) { return win::controls::DialogUnitsY(v, fm.height); };
    RECTL dlg{}, ctl{};
    SWP title{};
    std::vector<uint32_t> pels;
    Run([&] {
        dlg = desk.desktopRect(g_dialog);
        WinQueryWindowPos(WinWindowFromID(g_dialog, FID_TITLEBAR), &title);
        ctl = {dlg.xLeft + ux(10), dlg.yBottom + uy(30), dlg.xLeft + ux(10) + ux(40), dlg.yBottom + uy(30) + uy(20)};
        // Corners of the one-pel frame, and the pels just outside and inside it.
        pels = {desk.pel(ctl.xLeft, ctl.yBottom),        desk.pel(ctl.xRight - 1, ctl.yTop - 1),
                desk.pel(ctl.xLeft - 1, ctl.yBottom),    desk.pel(ctl.xLeft, ctl.yBottom - 1),
                desk.pel(ctl.xRight, ctl.yTop - 1),      desk.pel(ctl.xRight - 1, ctl.yTop),
                desk.pel(ctl.xLeft + 1, ctl.yBottom + 1)};
        WinPostMsg(g_dialog, WM_COMMAND, MPFROMSHORT(DID_OK), MPVOID);
    });
    EXPECT_EQ(dlg.xLeft, ux(20));
    EXPECT_EQ(dlg.yBottom, uy(20));
    EXPECT_EQ(dlg.xRight - dlg.xLeft, ux(100));
    // The title bar comes on top of the template's height.
    EXPECT_GT(title.cy, 0);
    EXPECT_EQ(dlg.yTop - dlg.yBottom, uy(70) + title.cy);
    ASSERT_EQ(pels.size(), 7u);
    EXPECT_EQ(pels[0], win::kTextColor);
    EXPECT_EQ(pels[1], win::kTextColor);
    for (int i = 2; i < 7; ++i)
        EXPECT_EQ(pels[i], win::kFaceColor) << i;
}

}  // namespace
}  // namespace ctl
