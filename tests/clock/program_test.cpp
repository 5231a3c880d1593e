// The clocks in the running program: the clock requests of the command line, closing a clock
// window, the map's timer driving the hands, and failed clock windows with the program going on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "platform/base/errors.h"
#include "platform/gpi/gpi.h"
#include "startup/veltrax.h"
#include "tests/support/program/program.h"

namespace {

using testprogram::Line;
using testprogram::PlaceLine;
using testprogram::Program;
using testprogram::WindowText;

std::string ReferenceFile()
{
    return Line("#ClockSize  120 140") + PlaceLine(0, 7, 'W', 51, 30, 'N', " 0.00", "London, England") +
           PlaceLine(2, 20, 'E', 48, 52, 'N', " 1.00", "Paris, France") +
           PlaceLine(139, 45, 'E', 35, 40, 'N', " 9.00", "Tokyo, Japan");
}

const SHORT kLondon = 0, kParis = 1, kTokyo = 2;

bool Minimised(HWND frame)
{
    return (WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED) != 0;
}

// Counts the map client's paint messages, by subclassing it.
int MapPaints = 0;
PFNWP MapProcedure = nullptr;
MRESULT EXPENTRY CountingMapProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_PAINT)
        MapPaints++;
    return MapProcedure(hwnd, msg, mp1, mp2);
}

TEST(ClockRequests, SlotsFollowTheAcceptedRequests)
{
    {
        Program program(ReferenceFile());
        ASSERT_TRUE(program.start({"/c:Lon", "/C:Par"}));
        EXPECT_STREQ(ClockSlotsInUse, "**      ");
        EXPECT_EQ(LocationTable[kLondon].LocationStatus, 0);
        EXPECT_EQ(LocationTable[kParis].LocationStatus, 1);
        EXPECT_EQ(WindowText(ClockState[0].FrameWindow), "London");
        EXPECT_EQ(WindowText(ClockState[1].FrameWindow), "Paris");
        EXPECT_TRUE(Minimised(ClockState[0].FrameWindow));
        EXPECT_EQ(ClockState[0].ClockMinimized, 1);
        EXPECT_FALSE(Minimised(ClockState[1].FrameWindow));
        EXPECT_EQ(ClockState[1].ClockMinimized, 0);
        RECTL frame = program.desktop().desktopRect(ClockState[1].FrameWindow);
        EXPECT_EQ(frame.xLeft, Settings.ClockPosX[1]);
        EXPECT_EQ(frame.yBottom, Settings.ClockPosY[1]);
        EXPECT_EQ(frame.xRight - frame.xLeft, 120);
        EXPECT_EQ(frame.yTop - frame.yBottom, 140);
    }
    {
        Program program(ReferenceFile());
        ASSERT_TRUE(program.start({"/c:Xyz", "/C:Par"}));
        EXPECT_STREQ(ClockSlotsInUse, " *      ");
        EXPECT_EQ(LocationTable[kParis].LocationStatus, 1);
        EXPECT_EQ(LocationTable[kLondon].LocationStatus, STATUS_BLANK);
    }
    {
        // A mark and a clock for one place: the clock's slot wins.
        Program program(ReferenceFile());
        ASSERT_TRUE(program.start({"/l:Tok", "/C:Tok"}));
        EXPECT_EQ(LocationTable[kTokyo].LocationStatus, 0);
    }
}

TEST(ClockClose, FreesItsSlotAndPlaceDestroysTheFrameAndRepaintsTheMap)
{
    Program program(ReferenceFile());
    ASSERT_TRUE(program.start({"/C:Lon", "/C:Lon", "/C:Par"}));
    EXPECT_STREQ(ClockSlotsInUse, "***     ");
    EXPECT_EQ(LocationTable[kLondon].LocationStatus, 1);  // the later of its two clocks
    MapProcedure = WinSubclassWindow(MapClient, CountingMapProc);
    MapPaints = 0;

    // The older London clock, through its system menu's Close: no place shows slot 0.
    HWND older = ClockState[0].FrameWindow;
    WinPostMsg(older, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    program.desktop().pump();
    EXPECT_STREQ(ClockSlotsInUse, " **     ");
    EXPECT_FALSE(WinIsWindow(AnchorBlock, older));
    EXPECT_EQ(LocationTable[kLondon].LocationStatus, 1);
    EXPECT_EQ(LocationTable[kParis].LocationStatus, 2);
    EXPECT_EQ(MapPaints, 1);
    EXPECT_EQ(ClockState[0].ClockPS, NULLHANDLE);  // released with its window

    // The newer one: London becomes a plain place again; Paris keeps running.
    HWND newer = ClockState[1].FrameWindow;
    EXPECT_EQ(WinSendMsg(ClockState[1].ClientWindow, WM_CLOSE, MPVOID, MPVOID), (MRESULT)0);
    program.desktop().pump();
    EXPECT_STREQ(ClockSlotsInUse, "  *     ");
    EXPECT_FALSE(WinIsWindow(AnchorBlock, newer));
    EXPECT_EQ(LocationTable[kLondon].LocationStatus, STATUS_BLANK);
    EXPECT_EQ(MapPaints, 2);
    EXPECT_TRUE(WinIsWindow(AnchorBlock, ClockState[2].FrameWindow));

    // A WM_SIZE for a window no slot records recomputes slot 0 from slot 0's own client (whose
    // window is gone now: its geometry stays as it was).
    ClockState[2].FaceCentreX = 0;
    LONG slot0 = ClockState[0].FaceCentreX;
    ClockWindowProc(MapClient, WM_SIZE, MPVOID, MPVOID);
    EXPECT_EQ(ClockState[0].FaceCentreX, slot0);
    EXPECT_EQ(ClockState[2].FaceCentreX, 0);
    WinSubclassWindow(MapClient, MapProcedure);
}

TEST(ClockTimer, TheMapTimerMovesTheHandsAtSecondZeroOnly)
{
    Program program(ReferenceFile());
    program.desktop().setTime(12, 0, 30);
    ASSERT_TRUE(program.start({"/C:Lon", "/C:Tok"}));
    ASSERT_NE(ClockState[0].ClockPS, NULLHANDLE);
    POINTL tipAtStart = ClockState[0].MinuteTip;
    host::HeadlessHost& host = program.desktop().host();
    const int64_t frames = host.presentedFrames();

    // The ticks of the other seconds draw nothing, so the desktop shows no frame for them.
    program.desktop().advance(29000);  // ticks up to 12:00:59
    EXPECT_EQ(host.presentedFrames(), frames);
    EXPECT_EQ(ClockState[0].MinuteTip.x, tipAtStart.x);

    // Both clocks redraw in the one tick, and the desktop shows them in one frame.
    program.desktop().advance(1000);  // the tick of 12:01:00
    EXPECT_EQ(host.presentedFrames(), frames + 1);
    EXPECT_EQ(ClockState[0].MinuteTip.x,
              (LONG)((double)ClockState[0].FaceScaleX * MinuteTipX[1] + ClockState[0].FaceCentreX));
    EXPECT_NE(ClockState[0].MinuteTip.x, tipAtStart.x);
}

// The error boxes written to standard error ("E R R O R: <message> - <platform text>"), each as
// its message without the platform's text.
std::vector<std::string> ErrorMessages(const std::string& output)
{
    const std::string caption = "E R R O R: ";
    std::vector<std::string> messages;
    for (size_t at = output.find(caption); at != std::string::npos; at = output.find(caption, at + 1)) {
        const size_t text = at + caption.size();
        const size_t end = output.find(" - ", output.find(" - ", text) + 3);
        messages.push_back(output.substr(text, end == std::string::npos ? end : end - text));
    }
    return messages;
}

// A clock whose window, placing or presentation space fails: its error boxes, the slot it
// still holds, whether it draws; then the next clock starts and draws as usual and the timer
// still moves the working clock.
TEST(ClockFailures, TheProgramGoesOnAfterAFailedClock)
{
    struct {
        const char* call;
        std::vector<std::string> reports;
        bool drawn;
    } cases[] = {
        {"WinCreateStdWindow", {"WinCreateStdWindow - Clock", "WinSetWindowPos - Clock"}, false},
        {"WinSetWindowPos", {"WinSetWindowPos - Clock"}, true},
        {"GpiCreatePS", {"GpiCreatePS - Clock"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        Program program(ReferenceFile());
        program.desktop().setTime(9, 59, 58);
        ASSERT_TRUE(program.start({"/C:Par"}));
        program.desktop().onIdle([&program] {
            program.host().pushKey(VK_NEWLINE, '\r');
            return true;
        });
        base::InjectFault(c.call, base::FaultMode::Once);
        StartClock(kLondon, 1, 'C');
        base::ClearFaults();
        program.desktop().pump();
        program.desktop().onIdle([] { return false; });
        EXPECT_EQ(ErrorMessages(program.errorOutput()), c.reports) << program.errorOutput();
        EXPECT_STREQ(ClockSlotsInUse, "**      ");
        EXPECT_EQ(LocationTable[kLondon].LocationStatus, 1);
        EXPECT_EQ(ClockState[1].ClockPS != NULLHANDLE, c.drawn);

        // The next clock starts and draws as usual.
        StartClock(kTokyo, 2, 'C');
        program.desktop().pump();
        ASSERT_NE(ClockState[2].ClockPS, NULLHANDLE);
        EXPECT_EQ(program.desktop().windowPel(ClockState[2].ClientWindow, 1, 1),
                  gpi::ColorToRgb(Settings.ClockFaceColor[2]));

        // The timer runs on through second 0 and the working clock still moves.
        LONG tip = ClockState[0].MinuteTip.x;
        program.desktop().advance(3000);
        EXPECT_NE(ClockState[0].MinuteTip.x, tip);
        EXPECT_FALSE(program.finished());
    }
}

}  // namespace
