// The clock windows through a recording platform: starting a clock (window, presentation space,
// placing), the failures of each step, closing a clock, and the clock window procedure's slot
// lookup and messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "startup/veltrax.h"
#include "tests/clock/clock_recording.h"

namespace {

using Calls = std::vector<std::string>;
using recording::Errors;
using recording::Log;

std::string Text(const char* format, unsigned long a, unsigned long b = 0, unsigned long c = 0)
{
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

TEST(StartClock, CreatesPlacesAndSizesTheWindow)
{
    clockrec::Reset();
    recording::PlaceOffsetHours[1] = 5;
    recording::PlaceOffsetMinutes[1] = 30;
    recording::ClientRect = {0, 0, 110, 118};
    StartClock(1, 3, 'C');

    const CLOCKSTATE& clock = ClockState[3];
    HWND client = clock.ClientWindow;
    HWND frame = clock.FrameWindow;
    ASSERT_NE(client, NULLHANDLE);
    ASSERT_NE(frame, NULLHANDLE);
    HDC dc = clock.ClockDC;
    HPS ps = clock.ClockPS;
    EXPECT_EQ(Log, (Calls{
                       "CreateStdWindow 1 0x80000000 0x101b VELTRAXClock Place1 0 0 0",
                       // WM_CREATE, while the frame is being made:
                       Text("InvalidateRegion %lu 0 0", client),
                       Text("OpenWindowDC %lu", client),
                       Text("CreatePS 7 %lu 120x140 0x4008", dc),
                       Text("Associate %lu %lu", ps, dc),
                       Text("SetMix %lu 2", ps),
                       Text("SetBackMix %lu 2", ps),
                       Text("SetWindowPos %lu 3 360 340 120 140 0x8b", frame),
                       // WM_SIZE from the placing: the geometry of the recorded client.
                       Text("QueryWindowRect %lu", client),
                       // The map's Start item, shown as a slot is still free (MM_SETITEMATTR of
                       // item 210 and its submenus, MIA_DISABLED off).
                       Text("SendMsg %lu 0x192 %ld 16384", WinWindowFromID(MapFrame, FID_MENU), 0x10000L + 210),
                   }));
    EXPECT_EQ(LocationTable[1].LocationStatus, 3);
    EXPECT_STREQ(ClockSlotsInUse, "   *    ");
    EXPECT_EQ(CurrentClockSlot, 3);
    EXPECT_EQ(clock.OffsetHours, 5);
    EXPECT_EQ(clock.OffsetMinutes, 30);
    EXPECT_EQ(clock.ClockMinimized, 0);
    EXPECT_EQ(clock.FaceCentreX, 55);
    EXPECT_EQ(clock.FaceCentreY, 59);
    EXPECT_TRUE(Errors.empty());
}

TEST(StartClock, LowerCaseLetterOpensMinimised)
{
    clockrec::Reset();
    StartClock(0, 0, 'c');
    EXPECT_EQ(recording::Count(Text("SetWindowPos %lu 3 2 340 120 140 0x48b", ClockState[0].FrameWindow)), 1);
    EXPECT_EQ(ClockState[0].ClockMinimized, 1);
}

TEST(StartClock, IgnoresPlacesAndSlotsOutsideTheTables)
{
    clockrec::Reset(2);
    StartClock(2, 0, 'C');
    StartClock(-1, 0, 'C');
    StartClock(0, 8, 'C');
    StartClock(0, -1, 'C');
    EXPECT_TRUE(Log.empty());
    EXPECT_STREQ(ClockSlotsInUse, "        ");
}

TEST(StartClock, FailuresAreReportedAndTheStartStands)
{
    struct {
        const char* what;
        bool create, position, ps;
        Calls errors;
        bool hasPS;
    } cases[] = {
        {"frame", true, false, false, {"WinCreateStdWindow - Clock", "WinSetWindowPos - Clock"}, false},
        {"placing", false, true, false, {"WinSetWindowPos - Clock"}, true},
        {"presentation space", false, false, true, {"GpiCreatePS - Clock"}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        clockrec::Reset();
        ClockState[2].ClockPS = 4242;  // left by an earlier clock in the slot
        recording::FailCreateStdWindow = c.create;
        recording::FailSetWindowPos = c.position;
        recording::FailCreatePS = c.ps;
        StartClock(0, 2, 'C');
        EXPECT_EQ(Errors, c.errors);
        EXPECT_EQ(ClockSlotsInUse[2], '*');
        EXPECT_EQ(LocationTable[0].LocationStatus, 2);
        EXPECT_EQ(ClockState[2].ClockPS != NULLHANDLE, c.hasPS);
        EXPECT_NE(ClockState[2].ClockPS, 4242u);

        // The hands update never draws through a presentation space that is not this clock's.
        recording::Now.seconds = 0;
        Log.clear();
        UpdateClockHands();
        EXPECT_EQ(recording::Count("Line"), c.hasPS ? 8 : 0);  // erase and draw
    }
    // A clock without a presentation space still has its window validated when painted,
    // draws nothing itself, and the other clocks are updated as on a tick.
    clockrec::Reset();
    StartClock(0, 0, 'C');
    recording::FailCreatePS = true;
    StartClock(1, 1, 'C');
    recording::Now.seconds = 0;
    Log.clear();
    ClockWindowProc(ClockState[1].ClientWindow, WM_PAINT, MPVOID, MPVOID);
    EXPECT_EQ(recording::Count("BeginPaint"), 1);
    EXPECT_EQ(recording::Count("EndPaint"), 1);
    EXPECT_EQ(recording::Count("Fill"), 0);
    EXPECT_EQ(recording::Count("Line"), 8);  // slot 0 erased and redrawn

    // A failed frame is reported with the desktop as owner; a failed presentation space with
    // the clock window.
    clockrec::Reset();
    recording::FailCreatePS = true;
    StartClock(0, 0, 'C');
    EXPECT_EQ(recording::Count(Text("ErrorReport %lu", ClockState[0].ClientWindow)), 1);
}

TEST(ClockWindow, CloseFreesTheSlotAndTheFirstPlaceShowingIt)
{
    clockrec::Reset();
    StartClock(2, 1, 'C');
    StartClock(0, 4, 'C');
    LocationTable[3].LocationStatus = 1;  // a later place with the same status is not touched
    HWND client = ClockState[1].ClientWindow;
    HWND frame = ClockState[1].FrameWindow;
    HPS ps = ClockState[1].ClockPS;
    Log.clear();
    MRESULT result = ClockWindowProc(client, WM_CLOSE, MPVOID, MPVOID);
    EXPECT_EQ(result, (MRESULT)0);
    EXPECT_EQ(Log, (Calls{
                       Text("DestroyWindow %lu", frame),
                       Text("DestroyPS %lu", ps),  // WM_DESTROY of the client: its presentation space goes
                       Text("DefWindowProc %lu 0x2 0 0", client),
                       "InvalidateRegion 9 0 0",  // the map
                       Text("SendMsg %lu 0x192 %ld 16384", WinWindowFromID(MapFrame, FID_MENU), 0x10000L + 210),
                   }));
    EXPECT_STREQ(ClockSlotsInUse, "    *   ");
    EXPECT_EQ(LocationTable[2].LocationStatus, STATUS_BLANK);
    EXPECT_EQ(LocationTable[3].LocationStatus, 1);
    EXPECT_EQ(LocationTable[0].LocationStatus, 4);
    EXPECT_EQ(ClockState[1].ClockPS, NULLHANDLE);
    EXPECT_EQ(ClockState[1].ClientWindow, client);  // handles are kept after a stop
}

TEST(ClockWindow, CloseOfAClockWhosePlaceWasMarkedChangesNoPlace)
{
    clockrec::Reset();
    StartClock(1, 0, 'C');
    LocationTable[1].LocationStatus = STATUS_MARKED;
    ClockWindowProc(ClockState[0].ClientWindow, WM_CLOSE, MPVOID, MPVOID);
    EXPECT_STREQ(ClockSlotsInUse, "        ");
    for (SHORT p = 0; p < LocationCount; p++)
        EXPECT_EQ(LocationTable[p].LocationStatus, p == 1 ? STATUS_MARKED : STATUS_BLANK);
}

TEST(ClockWindow, SizeOfAnUnknownWindowRecomputesSlotZero)
{
    clockrec::Reset();
    StartClock(0, 0, 'C');
    StartClock(1, 1, 'C');
    recording::ClientRect = {0, 0, 60, 80};
    Log.clear();
    ClockWindowProc(9999, WM_SIZE, MPVOID, MPVOID);
    EXPECT_EQ(Log, (Calls{Text("QueryWindowRect %lu", ClockState[0].ClientWindow)}));
    EXPECT_EQ(ClockState[0].FaceCentreX, 30);
    EXPECT_EQ(ClockState[0].FaceCentreY, 40);
    EXPECT_EQ(ClockState[1].FaceCentreX, 50);  // from the start, 100 x 100
}

TEST(ClockWindow, PaintMinMaxAndEraseUseTheWindowsSlot)
{
    clockrec::Reset();
    StartClock(0, 0, 'C');
    StartClock(1, 5, 'C');
    HWND client = ClockState[5].ClientWindow;

    ClockWindowProc(client, WM_PAINT, MPVOID, MPVOID);
    EXPECT_EQ(CurrentClockSlot, 5);
    EXPECT_EQ(recording::Count(Text("Fill %lu 0 0 100 100 -1", ClockState[5].ClockPS)), 1);  // slot 5's face is black

    SWP swp = {};
    swp.fs = SWP_MINIMIZE | SWP_MOVE;
    EXPECT_EQ(ClockWindowProc(client, WM_MINMAXFRAME, MPFROMP(&swp), MPVOID), (MRESULT)0);
    EXPECT_EQ(ClockState[5].ClockMinimized, 1);
    swp.fs = SWP_RESTORE;
    ClockWindowProc(client, WM_MINMAXFRAME, MPFROMP(&swp), MPVOID);
    EXPECT_EQ(ClockState[5].ClockMinimized, 0);
    EXPECT_EQ(ClockState[0].ClockMinimized, 0);

    RECTL rect = {1, 2, 3, 4};
    Log.clear();
    EXPECT_EQ(ClockWindowProc(client, WM_ERASEBACKGROUND, MPFROMLONG(77), MPFROMP(&rect)), (MRESULT)FALSE);
    EXPECT_EQ(Log, (Calls{"Fill 77 1 2 3 4 -1"}));

    Log.clear();
    ClockWindowProc(client, WM_CHAR, MPVOID, MPVOID);
    EXPECT_EQ(Log, (Calls{Text("DefWindowProc %lu 0x7a 0 0", client)}));
    EXPECT_EQ(recording::Count("DefWindowProc"), 1);
}

}  // namespace
