// The map window procedure: what each message is handed to, in which order, with which result.
#include <gtest/gtest.h>

#include "map/map.h"
#include "startup/veltrax.h"
#include "tests/map/map_recording.h"

using maprec::MapWindow;
using recording::Log;

namespace {

class MapWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        maprec::Reset();
        AnchorBlock = 5;
    }
    uintptr_t Send(USHORT msg, MPARAM mp1 = MPVOID, MPARAM mp2 = MPVOID)
    {
        return (uintptr_t)MapWindowProc(MapWindow, msg, mp1, mp2);
    }
};

TEST_F(MapWindowTest, CreateMakesThePresentationSpaceAndSetsTheAreaOptions)
{
    OutlineAreaOptions = BA_NOBOUNDARY | BA_WINDING;
    MapPS = NULLHANDLE;
    EXPECT_EQ(Send(WM_CREATE), 0u);
    EXPECT_EQ(Log, (std::vector<std::string>{
                       "InvalidateRegion 9 0 0",  // the whole window, children not included
                       "OpenWindowDC 9",
                       "CreatePS 5 1009 400x350 0x4008",  // pels, associated, normal
                       "Associate 3009 1009",
                       "SetMix 3009 2",  // overpaint
                   }));
    EXPECT_EQ(MapPS, maprec::CreatedPS);
    EXPECT_EQ(MapDC, maprec::WindowDC);
    EXPECT_EQ(CreateMapPS(MapWindow), 1);

    // Every land polygon the next paint draws is an area with its boundary, filled by the
    // even-odd rule.
    Log.clear();
    EXPECT_EQ(Send(WM_PAINT), 0u);
    EXPECT_EQ(recording::Count("BeginArea"), 18);
    EXPECT_EQ(recording::Count(std::string("BeginArea ") + std::to_string(BA_BOUNDARY | BA_ALTERNATE)), 18);
}

TEST_F(MapWindowTest, FailedPresentationSpaceIsReportedAndCreationGoesOn)
{
    recording::FailCreatePS = true;
    EXPECT_EQ(Send(WM_CREATE), 0u);
    EXPECT_EQ(recording::Errors, (std::vector<std::string>{"GpiCreatePS - Veltrax"}));
    EXPECT_EQ(recording::Only({"ErrorReport", "Associate", "SetMix"}),
              (std::vector<std::string>{"ErrorReport 9", "Associate 0 1009", "SetMix 0 2"}));
    EXPECT_EQ(MapPS, NULLHANDLE);
    EXPECT_EQ(OutlineAreaOptions, 1u);
}

TEST_F(MapWindowTest, CommandsFrom207To223GoToTheMapCommandsAndOthersToTheDefault)
{
    struct {
        MPARAM mp1;
        const char* call;
        uintptr_t result;
    } cases[] = {
        {MPFROMSHORT(206), "DefWindowProc 9 0x20 206 3", 0x5A},
        {MPFROMSHORT(207), "MapCommand 9 207", 0},
        {MPFROM2SHORT(213, 1), "MapCommand 9 213", 0},  // the id is the low 16 bits
        {MPFROMSHORT(220), "MapCommand 9 220", 0},
        {MPFROMSHORT(221), "MapCommand 9 221", 0},
        {MPFROMSHORT(222), "MapCommand 9 222", 0},
        {MPFROMSHORT(223), "MapCommand 9 223", 0},
        {MPFROMSHORT(224), "DefWindowProc 9 0x20 224 3", 0x5A},
    };
    for (auto& c : cases) {
        Log.clear();
        EXPECT_EQ(Send(WM_COMMAND, c.mp1, MPFROMSHORT(3)), c.result) << c.call;
        EXPECT_EQ(Log, (std::vector<std::string>{c.call}));
    }
}

TEST_F(MapWindowTest, PaintTimerAndCloseAreHandledAndReturnZero)
{
    EXPECT_EQ(Send(WM_PAINT), 0u);
    EXPECT_EQ(Log.front(), "BeginPaint 9 0");
    EXPECT_EQ(Log.back(), "EndPaint 77");

    // The clocks are updated for any timer, also while the map is minimised.
    for (SHORT minimised : {0, 1}) {
        MapMinimized = minimised;
        Log.clear();
        EXPECT_EQ(Send(WM_TIMER, MPFROMSHORT(1)), 0u);
        EXPECT_EQ(Send(WM_TIMER, MPFROMSHORT(7)), 0u);
        EXPECT_EQ(Log, (std::vector<std::string>{"UpdateClockHands", "UpdateClockHands"}));
    }

    // With day and night on, the minute check follows the clocks on every tick; it decides
    // itself whether the minute has come and whether the map is minimised.
    DayNightOn = 1;
    for (SHORT minimised : {0, 1}) {
        MapMinimized = minimised;
        Log.clear();
        EXPECT_EQ(Send(WM_TIMER, MPFROMSHORT(1)), 0u);
        EXPECT_EQ(Log, (std::vector<std::string>{"UpdateClockHands", "UpdateDayAndNight 9"}));
    }

    Log.clear();
    EXPECT_EQ(Send(WM_CLOSE), 0u);
    EXPECT_EQ(Log, (std::vector<std::string>{"PostMsg 9 0x2a 0 0"}));
}

TEST_F(MapWindowTest, MinMaxFrameFollowsTheMinimiseFlagThenGoesToTheDefault)
{
    struct {
        USHORT fs;
        SHORT minimised;
    } cases[] = {
        {SWP_MINIMIZE, 1},
        {0x1000, 0},  // restore
        {SWP_MINIMIZE | 0x0003, 1},
        {0x0800, 0},  // maximise
    };
    for (auto& c : cases) {
        SWP swp{};
        swp.fs = c.fs;
        Log.clear();
        EXPECT_EQ(Send(WM_MINMAXFRAME, MPFROMP(&swp)), 0x5Au);
        EXPECT_EQ(MapMinimized, c.minimised) << std::hex << c.fs;
        ASSERT_EQ(Log.size(), 1u);
        EXPECT_EQ(Log[0].rfind("DefWindowProc 9 0x46 ", 0), 0u) << Log[0];
    }
}

TEST_F(MapWindowTest, EraseBackgroundFillsWithTheMapBackgroundAndReturnsFalse)
{
    Settings.MapBackgroundColor = CLR_DARKRED;
    RECTL rect = {1, 2, 30, 40};
    EXPECT_EQ(Send(WM_ERASEBACKGROUND, MPFROMLONG(123), MPFROMP(&rect)), (uintptr_t)FALSE);
    EXPECT_EQ(Log, (std::vector<std::string>{"Fill 123 1 2 30 40 10"}));
}

TEST_F(MapWindowTest, OtherMessagesGoToTheDefault)
{
    EXPECT_EQ(Send(WM_SIZE, MPFROMLONG(4), MPFROMLONG(5)), 0x5Au);
    EXPECT_EQ(Log, (std::vector<std::string>{"DefWindowProc 9 0x7 4 5"}));
}

}  // namespace
