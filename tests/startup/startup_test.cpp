// Start-up and shutdown of the whole program on the headless desktop: the map frame and its
// About item, the command-line requests, the failures that end start-up or are only
// reported, the map timer, the message loop, the teardown and the exit status.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "clock/clock.h"
#include "platform/base/errors.h"
#include "resources/resources.h"
#include "startup/veltrax.h"
#include "tests/support/program/program.h"

namespace {

using testprogram::Line;
using testprogram::PlaceLine;
using testprogram::Program;
using testprogram::WindowText;

std::string Places()
{
    return Line("* places") + PlaceLine(0, 8, 'W', 51, 30, 'N', "0.00", "London, England") +
           PlaceLine(2, 21, 'E', 48, 51, 'N', "1.00", "Paris, France") +
           PlaceLine(139, 42, 'E', 35, 41, 'N', "9.00", "Tokyo, Japan") +
           PlaceLine(0, 0, 'E', 0, 0, 'N', "0.00", "Lonely, Nowhere");
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

ULONG Style(HWND hwnd)
{
    return WinQueryWindowULong(hwnd, QWL_STYLE);
}

TEST(StartUp, AMissingReferenceFileEndsTheProgramWithItsErrorAndNoWindow)
{
    Program p(std::nullopt);
    EXPECT_EQ(p.runMain(), 1);
    EXPECT_TRUE(Contains(p.errorOutput(), "Veltrax - Location Reference File not found!  - ")) << p.errorOutput();
    EXPECT_EQ(MapFrame, NULLHANDLE);
    EXPECT_EQ(MapClient, NULLHANDLE);
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE), NULLHANDLE) << "no window was opened";
}

TEST(StartUp, ANormalStartShowsTheMapWithItsAboutItemAndSwitchEntry)
{
    Program p(Places());
    ASSERT_TRUE(p.start());
    ASSERT_NE(MapFrame, NULLHANDLE);
    ASSERT_NE(MapClient, NULLHANDLE);
    EXPECT_EQ(p.errorOutput(), "") << "no error box";

    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(MapFrame, &swp));
    EXPECT_EQ(swp.x, 2);
    EXPECT_EQ(swp.y, 60);
    EXPECT_EQ(swp.cx, 400);
    EXPECT_EQ(swp.cy, 280);
    EXPECT_TRUE(Style(MapFrame) & WS_VISIBLE);
    EXPECT_FALSE(Style(MapFrame) & WS_MINIMIZED);
    EXPECT_EQ(WindowText(MapFrame), "- - THE VELTRAX - -");
    EXPECT_STREQ(MapTitle, "- - THE VELTRAX - -");
    EXPECT_STREQ(ClockClassName, "VELTRAXClock");
    EXPECT_NE(WaitPointer, NULLHANDLE);
    EXPECT_EQ(p.host().title(), "Veltrax: A PM Demo") << "the switch-list entry";

    // The system menu's pull-down ends with a separator and "~About", command 209.
    HWND systemMenu = WinWindowFromID(MapFrame, FID_SYSMENU);
    ASSERT_NE(systemMenu, NULLHANDLE);
    const USHORT first = SHORT1FROMMR(WinSendMsg(systemMenu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), MPVOID));
    MENUITEM item;
    std::memset(&item, 0, sizeof item);
    WinSendMsg(systemMenu, MM_QUERYITEM, MPFROM2SHORT(first, TRUE), MPFROMP(&item));
    ASSERT_NE(item.hwndSubMenu, NULLHANDLE);
    const SHORT count = SHORT1FROMMR(WinSendMsg(item.hwndSubMenu, MM_QUERYITEMCOUNT, MPVOID, MPVOID));
    ASSERT_GE(count, 2);
    const USHORT last =
        SHORT1FROMMR(WinSendMsg(item.hwndSubMenu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(count - 1), MPVOID));
    EXPECT_EQ(last, IDM_ABOUT);
    char text[32] = "";
    WinSendMsg(item.hwndSubMenu, MM_QUERYITEMTEXT, MPFROM2SHORT(IDM_ABOUT, sizeof text), MPFROMP(text));
    EXPECT_STREQ(text, "~About");
    MENUITEM separator;
    std::memset(&separator, 0, sizeof separator);
    const USHORT beforeLast =
        SHORT1FROMMR(WinSendMsg(item.hwndSubMenu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(count - 2), MPVOID));
    WinSendMsg(item.hwndSubMenu, MM_QUERYITEM, MPFROM2SHORT(beforeLast, FALSE), MPFROMP(&separator));
    EXPECT_TRUE(separator.afStyle & MIS_SEPARATOR);

    const HWND frame = MapFrame;
    p.finish();
    EXPECT_FALSE(WinIsWindow(AnchorBlock, frame)) << "the teardown destroys the map frame";
}

TEST(StartUp, SlashMStartsTheMapMinimisedAndTheLastMapOptionWins)
{
    struct {
        std::vector<std::string> args;
        bool minimised;
    } cases[] = {
        {{"/m"}, true}, {{"/M"}, false}, {{"/m", "/M"}, false}, {{"/minimise"}, true}, {{"/M", "/m"}, true},
    };
    for (const auto& c : cases) {
        Program p(Places());
        ASSERT_TRUE(p.start(c.args));
        EXPECT_EQ((Style(MapFrame) & WS_MINIMIZED) != 0, c.minimised) << c.args.back();
    }
}

TEST(StartUp, MarksThenClocksTakeTheirPlacesAndSlots)
{
    Program p(Places());
    ASSERT_TRUE(p.start({"/l:Lon", "/C:Par", "/c:Tok", "/c:Nowhere", "/C:Lon", "/l:Par", "/l:Lonely", "/l:lon"}));
    // Clock requests 0 Paris, 1 Tokyo, 2 no place (slot 2 stays free), 3 London.
    EXPECT_EQ(std::string(ClockSlotsInUse, CLOCK_SLOTS), "** *    ");
    EXPECT_EQ(LocationTable[0].LocationStatus, 3) << "London: marked, then its clock in slot 3";
    EXPECT_EQ(LocationTable[1].LocationStatus, 0) << "Paris";
    EXPECT_EQ(LocationTable[2].LocationStatus, 1) << "Tokyo";
    EXPECT_EQ(LocationTable[3].LocationStatus, STATUS_MARKED) << "Lonely";
    ASSERT_NE(ClockState[0].FrameWindow, NULLHANDLE);
    ASSERT_NE(ClockState[1].FrameWindow, NULLHANDLE);
    EXPECT_EQ(ClockState[2].FrameWindow, NULLHANDLE);
    EXPECT_EQ(WindowText(ClockState[0].FrameWindow), "Paris");
    EXPECT_EQ(WindowText(ClockState[1].FrameWindow), "Tokyo");
    EXPECT_FALSE(Style(ClockState[0].FrameWindow) & WS_MINIMIZED) << "/C: normal";
    EXPECT_TRUE(Style(ClockState[1].FrameWindow) & WS_MINIMIZED) << "/c: minimised";
}

// A name that matches no place is said on standard error, once for each request, as typed;
// a name typed in UTF-8 finds the place whose text the file wrote in UTF-8 or in the code page.
TEST(StartUp, ANameThatMatchesNoPlaceIsSaidAndUtf8NamesFindTheirPlaces)
{
    Program p(Places() + PlaceLine(8, 33, 'E', 47, 22, 'N', "1.00", "Z\xc3\xbcrich, Switzerland") +
              PlaceLine(10, 40, 'E', 53, 33, 'N', "1.00", "K\x94ln, Germany"));
    ASSERT_TRUE(p.start({"/C:Nowhere", "/l:Lon", "/L:Atlantis", "/C:Z\xc3\xbcri", "/c:K\xc3\xb6ln", "/C:Lon"}));
    EXPECT_EQ(LocationTable[4].LocationStatus, 1) << "Zurich, from its UTF-8 name";
    EXPECT_EQ(LocationTable[5].LocationStatus, 2) << "Cologne, whose line is in the code page";
    EXPECT_EQ(LocationTable[0].LocationStatus, 3);
    EXPECT_EQ(p.errorOutput(), "veltrax: no place matches Atlantis\nveltrax: no place matches Nowhere\n");
}

// "Start a Location Clock..." is grey while every slot holds a clock, and shown again as soon
// as one is free, whichever way it was freed.
TEST(StartUp, TheStartItemIsGreyWhileNoSlotIsFree)
{
    auto grey = [] {
        return SHORT1FROMMR(WinSendMsg(WinWindowFromID(MapFrame, FID_MENU), MM_QUERYITEMATTR,
                                       MPFROM2SHORT(IDM_STARTCLOCK, TRUE), MPFROMSHORT(MIA_DISABLED))) != 0;
    };
    Program seven(Places());
    ASSERT_TRUE(seven.start({"/C:Lon", "/C:Par", "/C:Tok", "/C:Lon", "/C:Par", "/C:Tok", "/C:Lon"}));
    EXPECT_FALSE(grey()) << "a slot is free";
    seven.finish();

    Program p(Places());
    ASSERT_TRUE(p.start({"/C:Lon", "/C:Par", "/C:Tok", "/C:Lon", "/C:Par", "/C:Tok", "/C:Lon", "/c:Par"}));
    EXPECT_STREQ(ClockSlotsInUse, "********");
    EXPECT_TRUE(grey()) << "all eight slots are in use";
    WinSendMsg(ClockState[3].ClientWindow, WM_CLOSE, MPVOID, MPVOID);
    p.desktop().pump();
    EXPECT_STREQ(ClockSlotsInUse, "*** ****");
    EXPECT_FALSE(grey()) << "closing a clock frees its slot";
    StartClock(0, 3, 'C');
    EXPECT_TRUE(grey());
}

TEST(StartUp, ThePlaceNamedInTwoClockOptionsGetsTwoClocks)
{
    Program p(Places());
    ASSERT_TRUE(p.start({"/C:Par", "/C:Par"}));
    EXPECT_EQ(std::string(ClockSlotsInUse, CLOCK_SLOTS), "**      ");
    EXPECT_EQ(LocationTable[1].LocationStatus, 1) << "the later slot";
}

TEST(StartUp, FailuresThatEndStartUp)
{
    struct {
        const char* call;
        const char* text;  // nullptr: ends without a message
    } cases[] = {
        {"WinCreateMsgQueue", nullptr},
        {"WinRegisterClass", nullptr},  // always: the platform registers its own classes first
        {"WinCreateStdWindow", "WinCreateStdWindow - Veltrax - "},
    };
    for (const auto& c : cases) {
        Program p(Places());
        base::InjectFault(c.call,
                          std::string(c.call) == "WinRegisterClass" ? base::FaultMode::Always : base::FaultMode::Once);
        EXPECT_EQ(p.runMain(), 1) << c.call;
        base::ClearFaults();
        if (c.text)
            EXPECT_TRUE(Contains(p.errorOutput(), c.text)) << c.call << ": " << p.errorOutput();
        else
            EXPECT_EQ(p.errorOutput(), "") << c.call;
        EXPECT_EQ(MapFrame, NULLHANDLE) << c.call;
        EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE), NULLHANDLE) << c.call << ": a window was left";
    }
}

TEST(StartUp, FailuresThatAreOnlyReported)
{
    struct {
        const char* call;
        const char* text;
    } cases[] = {
        {"WinAddSwitchEntry", "WinAddSwitchEntry - Veltrax - "},
        {"GpiCreatePS", "GpiCreatePS - Veltrax - "},
    };
    for (const auto& c : cases) {
        Program p(Places());
        base::InjectFault(c.call, base::FaultMode::Once);
        ASSERT_TRUE(p.start({"/C:Tok"})) << c.call;
        base::ClearFaults();
        EXPECT_TRUE(Contains(p.errorOutput(), c.text)) << c.call << ": " << p.errorOutput();
        EXPECT_NE(MapFrame, NULLHANDLE) << c.call;
        EXPECT_TRUE(Style(MapFrame) & WS_VISIBLE) << c.call;
        EXPECT_NE(ClockState[0].FrameWindow, NULLHANDLE) << c.call << ": the clock requests still run";
    }
}

TEST(StartUp, F3EndsTheMessageLoopAndTheProgramEndsWithStatusZero)
{
    Program p(Places());
    // F3 is the Exit accelerator of the map frame (active after start-up); the mouse move
    // after it must still be queued when the loop ends, which shows that WM_QUIT ended it and
    // not the end of the input.
    p.host().pushKey(VK_F3, 0, 0, true);
    p.host().pushKey(VK_F3, 0, 0, false);
    p.host().pushMouseMove(300, 300);
    EXPECT_EQ(p.runMain({"/l:Lon"}), 0);
    EXPECT_GE(p.host().pendingEvents(), 1u);
    EXPECT_EQ(p.errorOutput(), "");
    EXPECT_FALSE(WinIsWindow(AnchorBlock, MapFrame));
}

// A quit that comes while a message box is open (a signal to the program on a screen) closes
// the box and ends the program: the keys after it are never taken.
TEST(StartUp, AQuitWhileAMessageBoxIsOpenEndsTheProgram)
{
    Program p(Places());
    for (int round = 0; round < 2; ++round) {
        p.host().pushKey(VK_F1, 0, 0, true);
        p.host().pushKey(VK_F1, 0, 0, false);
        if (round == 0)
            p.host().pushQuit();
    }
    EXPECT_EQ(p.runMain(), 0);
    EXPECT_FALSE(WinIsWindow(AnchorBlock, MapFrame));
    EXPECT_EQ(p.host().pendingEvents(), 2u) << "the second F1 is still queued";
    const std::string help = p.errorOutput();
    EXPECT_NE(help.find("VELTRAX"), std::string::npos) << "the help box was shown: " << help;
    EXPECT_EQ(help.find("VELTRAX", help.find("VELTRAX") + 200), std::string::npos) << "once: " << help;
}

TEST(StartUp, TheMapTimerTicksOnceASecond)
{
    Program p(Places());
    ASSERT_TRUE(p.start());
    harness::Recorder recorder;
    auto ticks = [&] {
        int n = 0;
        for (const harness::Message& m : recorder.messages())
            n += m.hwnd == MapClient && m.msg == WM_TIMER && (m.mp1 & 0xFFFF) == 1;
        return n;
    };
    for (int second = 1; second <= 3; ++second) {
        p.desktop().advance(999);
        EXPECT_EQ(ticks(), second - 1) << "before second " << second;
        p.desktop().advance(1);
        EXPECT_EQ(ticks(), second) << "at second " << second;
    }
}

// What the map client finds when it is destroyed: whether the map timer still runs, and
// whether the message queue still holds a message posted before the teardown (destroying the
// queue throws its messages away).
struct AtDestroy {
    bool destroyed = false;
    bool timerRunning = false;
    bool queueHeldMessage = false;
};
AtDestroy g_atDestroy;
PFNWP g_mapProc = nullptr;
constexpr USHORT kQueueProbe = WM_USER + 7;

MRESULT EXPENTRY ProbingMapProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_DESTROY) {
        QMSG q;
        g_atDestroy.destroyed = true;
        // Stopping a timer that is no longer there fails; one still running is stopped here.
        g_atDestroy.timerRunning = WinStopTimer(AnchorBlock, hwnd, 1);
        g_atDestroy.queueHeldMessage = WinPeekMsg(AnchorBlock, &q, NULLHANDLE, kQueueProbe, kQueueProbe, PM_NOREMOVE);
    }
    return g_mapProc(hwnd, msg, mp1, mp2);
}

TEST(StartUp, AQuitMessageEndsTheLoopAndTheTeardownRunsInOrder)
{
    Program p(Places());
    ASSERT_TRUE(p.start());
    const HWND frame = MapFrame;
    WinPostMsg(MapClient, WM_QUIT, MPVOID, MPVOID);
    p.host().pushMouseMove(300, 300);
    p.runMessageLoop();
    EXPECT_EQ(p.host().pendingEvents(), 1u) << "ended by WM_QUIT";
    EXPECT_TRUE(WinIsWindow(AnchorBlock, frame)) << "the loop itself destroys nothing";

    // The teardown stops the timer, then destroys the map while the queue still exists.
    g_atDestroy = AtDestroy{};
    g_mapProc = WinSubclassWindow(MapClient, ProbingMapProc);
    ASSERT_TRUE(WinPostMsg(NULLHANDLE, kQueueProbe, MPVOID, MPVOID));
    p.finish();
    EXPECT_FALSE(WinIsWindow(AnchorBlock, frame));
    EXPECT_TRUE(g_atDestroy.destroyed);
    EXPECT_FALSE(g_atDestroy.timerRunning) << "the timer was not stopped before the map went";
    EXPECT_TRUE(g_atDestroy.queueHeldMessage) << "the queue was destroyed before the map";
}

}  // namespace
