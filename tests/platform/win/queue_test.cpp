// The message queue: priorities, paint synthesis, timers (due, coalesced, in a modal loop),
// the modal loop's early ends and WM_QUIT ending the main loop.
#include "platform/win/internal.h"
#include "tests/platform/win/fixture.h"

namespace wintest {
namespace {

class QueueTest : public WinTest {
protected:
    HWND plain(ULONG style = WS_VISIBLE, int cx = 40, int cy = 30)
    {
        return WinCreateWindow(HWND_DESKTOP, "TestClient", nullptr, style, 0, 0, cx, cy, 0, HWND_TOP, 1, nullptr,
                               nullptr);
    }
};

TEST_F(QueueTest, PostedThenPaintThenTimer)
{
    HWND w = plain();
    WinStartTimer(hab, w, 1, 100);
    desk.host().advance(100);
    WinPostMsg(w, WM_USER, 0, 0);
    WinPostMsg(w, WM_USER + 1, 0, 0);
    rec.clear();
    desk.pump();
    // The window is still invalid from its creation and its timer is due:
    EXPECT_SEQUENCE(rec.sequence(w), WM_USER, WM_USER + 1, WM_PAINT, WM_TIMER);
}

TEST_F(QueueTest, SentMessagesRunAtOnce)
{
    HWND w = plain();
    desk.pump();
    rec.clear();
    WinPostMsg(w, WM_USER, 0, 0);
    EXPECT_EQ(WinSendMsg(w, WM_USER + 1, 0, 0), nullptr);
    EXPECT_SEQUENCE(rec.sequence(w), WM_USER + 1);  // the posted one waits for the loop
    desk.pump();
    EXPECT_SEQUENCE(rec.sequence(w), WM_USER + 1, WM_USER);
}

TEST_F(QueueTest, PaintGivesTheUpdateRectangleAndValidates)
{
    HWND w = plain(WS_VISIBLE, 100, 100);
    desk.pump();
    RECTL a{10, 10, 20, 20}, b{50, 60, 70, 80};
    WinInvalidateRect(w, &a, FALSE);
    WinInvalidateRect(w, &b, FALSE);
    QMSG q;
    ASSERT_TRUE(WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(q.msg, WM_PAINT);
    RECTL upd;
    HPS hps = WinBeginPaint(w, 0, &upd);
    EXPECT_NE(hps, 0u);
    // One bounding rectangle per window.
    EXPECT_EQ(upd.xLeft, 10);
    EXPECT_EQ(upd.yBottom, 10);
    EXPECT_EQ(upd.xRight, 70);
    EXPECT_EQ(upd.yTop, 80);
    EXPECT_TRUE(WinEndPaint(hps));
    EXPECT_FALSE(WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE));
}

int gPaints = 0;
MRESULT EXPENTRY LazyProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_PAINT) {
        ++gPaints;  // never paints
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(QueueTest, AProcedureThatDoesNotPaintIsAskedOnce)
{
    WinRegisterClass(hab, "Lazy", LazyProc, 0, 0);
    gPaints = 0;
    WinCreateWindow(HWND_DESKTOP, "Lazy", nullptr, WS_VISIBLE, 0, 0, 10, 10, 0, HWND_TOP, 1, nullptr, nullptr);
    desk.pump();
    EXPECT_EQ(gPaints, 1);
}

TEST_F(QueueTest, HiddenWindowsArePaintedWhenShown)
{
    HWND w = plain(0);
    desk.pump();
    EXPECT_TRUE(rec.sequence(w, {WM_PAINT}).empty());
    WinShowWindow(w, TRUE);
    desk.pump();
    EXPECT_SEQUENCE(rec.sequence(w, {WM_PAINT}), WM_PAINT);
}

TEST_F(QueueTest, TimerFiresWhenDueAndLateTicksCoalesce)
{
    HWND w = plain();
    desk.pump();
    ASSERT_EQ(WinStartTimer(hab, w, 1, 1000), 1);
    rec.clear();
    desk.advance(999);
    EXPECT_TRUE(rec.sequence(w, {WM_TIMER}).empty());
    desk.advance(1);
    ASSERT_EQ(rec.sequence(w, {WM_TIMER}).size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(reinterpret_cast<MPARAM>(rec.messages().back().mp1)), 1);
    // Late by two and a half periods: one WM_TIMER, and the next one on the period's beat.
    desk.host().advance(3500);
    rec.clear();
    desk.pump();
    EXPECT_EQ(rec.sequence(w, {WM_TIMER}).size(), 1u);
    desk.advance(499);
    EXPECT_EQ(rec.sequence(w, {WM_TIMER}).size(), 1u);
    desk.advance(1);
    EXPECT_EQ(rec.sequence(w, {WM_TIMER}).size(), 2u);
    // A minute of time: sixty ticks.
    rec.clear();
    desk.advance(60000);
    EXPECT_EQ(rec.sequence(w, {WM_TIMER}).size(), 60u);
    EXPECT_TRUE(WinStopTimer(hab, w, 1));
    rec.clear();
    desk.advance(5000);
    EXPECT_TRUE(rec.sequence(w, {WM_TIMER}).empty());
    EXPECT_FALSE(WinStopTimer(hab, w, 1));
}

TEST_F(QueueTest, TimersAndPaintKeepFlowingInAModalLoop)
{
    HWND w = plain();
    HWND box = plain();
    desk.pump();
    WinStartTimer(hab, w, 1, 1000);
    bool done = false;
    int idles = 0;
    desk.onIdle([&] {
        if (++idles == 4) {
            done = true;
            return true;
        }
        desk.host().advance(1000);
        WinInvalidateRect(w, nullptr, FALSE);
        return true;
    });
    rec.clear();
    EXPECT_TRUE(win::RunModalLoop(box, &done));
    // Each idle moves the clock a period on and invalidates w; paint comes before the timer.
    EXPECT_SEQUENCE(rec.sequence(w), WM_PAINT, WM_TIMER, WM_PAINT, WM_TIMER, WM_PAINT, WM_TIMER);
}

TEST_F(QueueTest, ModalLoopEndsEarlyWithoutInputOrOnQuit)
{
    HWND box = plain();
    bool done = false;
    // No idle hook: the headless host says no more input will come.
    EXPECT_FALSE(win::RunModalLoop(box, &done));
    // WM_QUIT ends the loop and is posted again for the loop outside.
    WinPostMsg(0, WM_QUIT, 0, 0);
    EXPECT_FALSE(win::RunModalLoop(box, &done));
    QMSG q;
    EXPECT_FALSE(WinGetMsg(hab, &q, 0, 0, 0));
    EXPECT_EQ(q.msg, WM_QUIT);
}

TEST_F(QueueTest, QuitEndsTheMainLoopAfterWhatCameBefore)
{
    HWND w = plain();
    desk.pump();
    rec.clear();
    WinPostMsg(w, WM_USER, 0, 0);
    WinPostMsg(w, WM_QUIT, 0, 0);
    WinPostMsg(w, WM_USER + 1, 0, 0);
    QMSG q;
    int loops = 0;
    while (WinGetMsg(hab, &q, 0, 0, 0)) {
        WinDispatchMsg(hab, &q);
        ++loops;
    }
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(q.msg, WM_QUIT);
    EXPECT_SEQUENCE(rec.sequence(w), WM_USER);
    // What was posted after WM_QUIT is still there; then the headless host with nothing
    // scripted says no more input will come, and the loop ends again.
    ASSERT_TRUE(WinGetMsg(hab, &q, 0, 0, 0));
    EXPECT_EQ(q.msg, WM_USER + 1);
    EXPECT_FALSE(WinGetMsg(hab, &q, 0, 0, 0));
    EXPECT_FALSE(WinGetMsg(hab, &q, 0, 0, 0));
}

TEST_F(QueueTest, DefaultCloseEndsTheProgram)
{
    HWND w = plain();
    WinPostMsg(w, WM_CLOSE, 0, 0);
    desk.pump();
    EXPECT_TRUE(desk.quitPending());
}

}  // namespace
}  // namespace wintest
