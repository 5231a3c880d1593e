// Scenarios of the map's menu commands on the headless desktop: the Select Location dialog
// driven by scripted clicks, the clocks they start and stop, what is drawn at once and what is
// left to the next paint, and the menus and accelerator keys that send the commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "clock/clock.h"
#include "dialogs/dialogs.h"
#include "map/map.h"
#include "resources/resources.h"
#include "startup/veltrax.h"
#include "tests/dialogs/scene.h"

using namespace scene;

namespace {

Scene::Step ClickButton(Scene& s, USHORT id)
{
    return [&s, id] {
        HWND dlg = ActiveDialog(IDD_SELECT);
        ASSERT_NE(dlg, NULLHANDLE);
        PushClickOn(s.desk(), WinWindowFromID(dlg, id));
    };
}

Scene::Step ClickItem(Scene& s, const std::string& start)
{
    return [&s, start] {
        HWND dlg = ActiveDialog(IDD_SELECT);
        ASSERT_NE(dlg, NULLHANDLE);
        int item = FindItem(dlg, start);
        ASSERT_GE(item, 0) << start;
        POINTL p = ItemPoint(s.desk(), dlg, item);
        PushClick(s.host(), p.x, p.y);
    };
}

// Runs a command whose dialog chooses the given places and confirms.
void Choose(Scene& s, USHORT command, std::vector<std::string> places)
{
    std::vector<Scene::Step> steps;
    for (const std::string& p : places)
        steps.push_back(ClickItem(s, p));
    steps.push_back(ClickButton(s, IDC_ENTER));
    s.script(steps);
    s.command(command);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.idleWithoutScript(), 0);
}

// The items a command's dialog lists; the dialog is then cancelled.
std::vector<std::string> Listed(Scene& s, USHORT command)
{
    std::vector<std::string> items;
    s.script({[&] { items = ListItems(ActiveDialog(IDD_SELECT)); }, ClickButton(s, IDC_CANCEL)});
    s.command(command);
    EXPECT_TRUE(s.finished());
    return items;
}

bool Listed(const std::vector<std::string>& items, int place)
{
    return std::find(items.begin(), items.end(), PlaceText(place)) != items.end();
}

std::string Title(HWND frame)
{
    return WindowText(frame);
}

void Repaint(Scene& s)
{
    WinInvalidateRegion(MapClient, NULLHANDLE, FALSE);
    s.desk().pump();
    s.resetCounts();
}

RECTL MapRect()
{
    RECTL r;
    WinQueryWindowRect(MapClient, &r);
    return r;
}

RECTL Row(LONG y)
{
    return RECTL{0, y, MapRect().xRight, y + 1};
}
RECTL Column(LONG x)
{
    return RECTL{x, 0, x + 1, MapRect().yTop};
}

// ----- Cancel --------------------------------------------------------------------------------

TEST(MapCommands, CancelInEveryModeChangesAndDrawsNothing)
{
    for (USHORT command : {IDM_STARTCLOCK, IDM_MARK, IDM_STOPCLOCK, IDM_UNMARK}) {
        SCOPED_TRACE(command);
        Scene s;
        LocationTable[London].LocationStatus = '*';
        StartClock(Paris, 3, 'C');
        Repaint(s);
        // What an earlier showing left must not be acted on either.
        std::fill(std::begin(SelectionList), std::end(SelectionList), (SHORT)Tokyo);
        std::string statuses = StatusString();
        std::string slots = ClockSlotsInUse;
        std::vector<uint32_t> before = s.mapPels();
        s.script({ClickButton(s, IDC_CANCEL)});
        s.command(command);
        EXPECT_TRUE(s.finished());
        EXPECT_EQ(StatusString(), statuses);
        EXPECT_EQ(std::string(ClockSlotsInUse), slots);
        EXPECT_EQ(s.mapPaints(), 0);
        EXPECT_TRUE(s.mapPels() == before);
    }
}

// ----- Start and stop ------------------------------------------------------------------------

// With slots 2 and 6 free, the first two chosen places in list order (Berlin, London) get them;
// Tokyo is skipped. The new names are drawn at once in their clocks' face colours.
// Places chosen while slots are free take them in list order; when some find none, a box says
// how many were started.
TEST(MapCommands, StartFillsTheFreeSlotsInListOrder)
{
    Scene s;
    std::memcpy(ClockSlotsInUse, "** *** *", CLOCK_SLOTS);
    std::vector<std::string> told;
    s.script({ClickItem(s, "Tokyo"), ClickItem(s, "London"), ClickItem(s, "Berlin"), ClickButton(s, IDC_ENTER), [&] {
                  HWND box = WinQueryActiveWindow(HWND_DESKTOP, FALSE);
                  told = ChildTexts(box);
                  PushKey(s.host(), VK_NEWLINE);
              }});
    s.command(IDM_STARTCLOCK);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.idleWithoutScript(), 0);
    EXPECT_EQ(told.front(), "OK") << "a box of one button";
    EXPECT_NE(s.errorOutput().find("2 of the 3 places chosen have a clock now: all 8 clock slots are in use."),
              std::string::npos)
        << s.errorOutput();
    EXPECT_EQ(StatusString(), "6 2   ");  // London 6, Berlin 2, Tokyo left alone
    EXPECT_STREQ(ClockSlotsInUse, "********");
    EXPECT_EQ(Title(ClockState[2].FrameWindow), "Berlin");
    EXPECT_EQ(Title(ClockState[6].FrameWindow), "London");
    EXPECT_EQ(s.mapPaints(), 0);
    EXPECT_GT(s.countMapPels(s.labelArea(Berlin), Settings.ClockFaceColor[2]), 0);
    EXPECT_GT(s.countMapPels(s.labelArea(London), Settings.ClockFaceColor[6]), 0);
    EXPECT_EQ(s.countMapPels(s.markerBox(Tokyo), Settings.MarkerBoxColor), 0);
}

TEST(MapCommands, StartWithAllSlotsAndStopWithNoneShowNoDialog)
{
    struct Case {
        USHORT command;
        const char* slots;
    } cases[] = {{IDM_STARTCLOCK, "********"}, {IDM_STOPCLOCK, "        "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Scene s;
        std::memcpy(ClockSlotsInUse, c.slots, CLOCK_SLOTS);
        std::string statuses = StatusString();
        s.command(c.command);
        EXPECT_EQ(s.idleCalls(), 0) << "a dialog was shown";
        EXPECT_EQ(StatusString(), statuses);
        EXPECT_STREQ(ClockSlotsInUse, c.slots);
        EXPECT_EQ(s.mapPaints(), 0);
    }
}

// A second clock for London takes slot 1; Stop offers London once and stops the new clock; the
// older one then closes from its own window without changing any place.
TEST(MapCommands, SecondClockForAPlaceThenStopAndClose)
{
    Scene s;
    Choose(s, IDM_STARTCLOCK, {"London"});
    Choose(s, IDM_STARTCLOCK, {"London"});
    EXPECT_EQ(StatusString(), "1     ");
    EXPECT_STREQ(ClockSlotsInUse, "**      ");
    HWND older = ClockState[0].FrameWindow, newer = ClockState[1].FrameWindow;

    std::vector<std::string> items = Listed(s, IDM_STOPCLOCK);
    EXPECT_EQ(items, std::vector<std::string>{PlaceText(London)});

    s.resetCounts();
    Choose(s, IDM_STOPCLOCK, {"London"});
    EXPECT_EQ(StatusString(), "      ");
    EXPECT_STREQ(ClockSlotsInUse, "*       ");
    EXPECT_FALSE(WinIsWindow(AnchorBlock, newer));
    EXPECT_TRUE(WinIsWindow(AnchorBlock, older));
    EXPECT_GE(s.mapPaints(), 1) << "Stop invalidates the map";

    WinSendMsg(ClockState[0].ClientWindow, WM_CLOSE, MPVOID, MPVOID);
    s.desk().pump();
    EXPECT_STREQ(ClockSlotsInUse, "        ");
    EXPECT_EQ(StatusString(), "      ");
    EXPECT_FALSE(WinIsWindow(AnchorBlock, older));
}

// A chosen record that has no clock (the first of two with the same text, whose second has
// the clock) is skipped by Stop: nothing outside the eight slots is touched, nothing changes.
TEST(MapCommands, StopSkipsAChosenRecordWithoutAClock)
{
    Scene s({LocationLine(" 10 45 E 59 55 N  1.00", "Oslo, Norway"),
             LocationLine(" 10 45 E 59 55 N  1.00", "Oslo, Norway")});
    StartClock(1, 3, 'C');
    s.desk().pump();
    s.resetCounts();
    Choose(s, IDM_STOPCLOCK, {"Oslo"});
    EXPECT_EQ(SelectionList[0], 0);
    EXPECT_EQ(StatusString(), " 3");
    EXPECT_STREQ(ClockSlotsInUse, "   *    ");
    EXPECT_TRUE(WinIsWindow(AnchorBlock, ClockState[3].FrameWindow));
    EXPECT_EQ(s.mapPaints(), 0);
}

// ----- Marks and clocks on the same place ----------------------------------------------------

TEST(MapCommands, MarkAPlaceThatHasAClock)
{
    Scene s;
    StartClock(London, 0, 'C');
    Repaint(s);
    RECTL label = s.labelArea(London);
    EXPECT_GT(s.countMapPels(label, Settings.ClockFaceColor[0]), 0);

    Choose(s, IDM_MARK, {"London"});
    EXPECT_EQ(LocationTable[London].LocationStatus, '*');
    EXPECT_STREQ(ClockSlotsInUse, "*       ");
    EXPECT_TRUE(WinIsWindow(AnchorBlock, ClockState[0].FrameWindow)) << "the clock keeps running";
    EXPECT_EQ(s.mapPaints(), 0);
    EXPECT_GT(s.countMapPels(label, Settings.MarkerLabelColor), 0);
    EXPECT_EQ(s.countMapPels(label, Settings.ClockFaceColor[0]), 0);
    EXPECT_FALSE(Listed(Listed(s, IDM_STOPCLOCK), London));
}

TEST(MapCommands, StartForAMarkedPlace)
{
    Scene s;
    LocationTable[London].LocationStatus = '*';
    Repaint(s);
    RECTL label = s.labelArea(London);
    EXPECT_TRUE(Listed(Listed(s, IDM_UNMARK), London));

    Choose(s, IDM_STARTCLOCK, {"London"});
    EXPECT_EQ(LocationTable[London].LocationStatus, 0);
    EXPECT_GT(s.countMapPels(label, Settings.ClockFaceColor[0]), 0);
    EXPECT_EQ(s.countMapPels(label, Settings.MarkerLabelColor), 0);
    EXPECT_FALSE(Listed(Listed(s, IDM_UNMARK), London));
}

TEST(MapCommands, MarkDrawsAtOnceAndUnMarkRepaints)
{
    Scene s;
    Choose(s, IDM_MARK, {"Paris", "Tokyo"});
    EXPECT_EQ(StatusString(), " * *  ");
    EXPECT_EQ(s.mapPaints(), 0);
    EXPECT_GT(s.countMapPels(s.markerBox(Paris), Settings.MarkerBoxColor), 0);
    EXPECT_GT(s.countMapPels(s.labelArea(Tokyo), Settings.MarkerLabelColor), 0);

    std::vector<std::string> items = Listed(s, IDM_UNMARK);
    EXPECT_EQ(items, (std::vector<std::string>{PlaceText(Paris), PlaceText(Tokyo)}));
    s.resetCounts();
    Choose(s, IDM_UNMARK, {"Paris"});
    EXPECT_EQ(StatusString(), "   *  ");
    EXPECT_GE(s.mapPaints(), 1);
    EXPECT_EQ(s.countMapPels(s.markerBox(Paris), Settings.MarkerBoxColor), 0);
    EXPECT_GT(s.countMapPels(s.markerBox(Tokyo), Settings.MarkerBoxColor), 0);
}

// ----- Mark all, grid lines ------------------------------------------------------------------

TEST(MapCommands, UnMarkAllKeepsSingleMarks)
{
    Scene s;
    LocationTable[London].LocationStatus = '*';
    Repaint(s);
    EXPECT_EQ(s.countMapPels(s.markerBox(Tokyo), Settings.MarkerBoxColor), 0);
    s.command(IDM_MARKALL);
    EXPECT_EQ(MarkAllOn, 1);
    EXPECT_EQ(s.mapPaints(), 0);
    for (int i = 0; i < PlaceCount; i++)
        EXPECT_EQ(s.countMapPels(s.markerBox(i), Settings.MarkerBoxColor), 9) << i;
    EXPECT_EQ(s.countMapPels(s.labelArea(Tokyo), Settings.MarkerLabelColor), 0) << "boxes only";

    s.command(IDM_UNMARKALL);
    EXPECT_EQ(MarkAllOn, 0);
    EXPECT_GE(s.mapPaints(), 1);
    EXPECT_EQ(LocationTable[London].LocationStatus, '*');
    EXPECT_EQ(s.countMapPels(s.markerBox(London), Settings.MarkerBoxColor), 9);
    EXPECT_GT(s.countMapPels(s.labelArea(London), Settings.MarkerLabelColor), 0);
    EXPECT_EQ(s.countMapPels(s.markerBox(Tokyo), Settings.MarkerBoxColor), 0);
}

// While the map is minimised the commands set their flags and draw nothing; restoring it
// repaints the boxes and lines from the flags.
TEST(MapCommands, MarkAllAndGridLinesWhileMinimised)
{
    Scene s;
    WinSetWindowPos(MapFrame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
    s.desk().pump();
    ASSERT_EQ(MapMinimized, 1);
    std::vector<uint32_t> before = s.mapPels();
    s.resetCounts();
    // The hidden client shows nothing drawn while minimised, so the map's presentation space
    // tells: every drawing step sets a colour and moves the current position.
    for (USHORT command : {IDM_MARKALL, IDM_DRAWLATITUDE, IDM_DRAWLONGITUDE}) {
        SCOPED_TRACE(command);
        POINTL start{-7, -9}, now{};
        GpiSetColor(MapPS, CLR_PINK);
        GpiMove(MapPS, &start);
        s.command(command);
        EXPECT_EQ(GpiQueryColor(MapPS), CLR_PINK);
        ASSERT_TRUE(GpiQueryCurrentPosition(MapPS, &now));
        EXPECT_EQ(now.x, start.x);
        EXPECT_EQ(now.y, start.y);
    }
    EXPECT_EQ(MarkAllOn, 1);
    EXPECT_EQ(LatitudeLinesOn, 1);
    EXPECT_EQ(LongitudeLinesOn, 1);
    EXPECT_TRUE(s.mapPels() == before) << "something was drawn while minimised";

    WinSetWindowPos(MapFrame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
    s.desk().pump();
    ASSERT_EQ(MapMinimized, 0);
    EXPECT_GE(s.mapPaints(), 1);
    LONG equator = (LONG)MapTransform.OffsetY, meridian = (LONG)MapTransform.OffsetX;
    EXPECT_GT(s.countMapPels(Row(equator), Settings.EquatorColor), MapRect().xRight / 4);
    EXPECT_GT(s.countMapPels(Column(meridian), Settings.PrimeMeridianColor), MapRect().yTop / 4);
    EXPECT_EQ(s.countMapPels(s.markerBox(Berlin), Settings.MarkerBoxColor), 9);  // clear of the grid
}

// Each Draw command draws its lines at once, without a repaint, and then the labels over them:
// a marked place on the line keeps its whole box. A second Draw draws over the first: a line
// wiped in between comes back, and the box on it too.
TEST(MapCommands, DrawGridLinesDrawsTheLinesThenTheLabelsEveryTime)
{
    struct Case {
        USHORT command;
        SHORT* flag;
        bool rows;
    } cases[] = {
        {IDM_DRAWLATITUDE, &LatitudeLinesOn, true},
        {IDM_DRAWLONGITUDE, &LongitudeLinesOn, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The first place lies where the equator crosses the prime meridian.
        Scene s({LocationLine("  0  0 E  0  0 N  0.00", "Origin, Gulf of Guinea"),
                 LocationLine(" 13 25 E 52 30 N  1.00", "Berlin, Germany")});
        LocationTable[0].LocationStatus = STATUS_MARKED;
        Repaint(s);
        RECTL box = s.markerBox(0);
        ASSERT_EQ(s.countMapPels(box, Settings.MarkerBoxColor), 9);

        s.command(c.command);
        EXPECT_EQ(*c.flag, 1);
        EXPECT_EQ(s.mapPaints(), 0);
        LONG at = c.rows ? (LONG)MapTransform.OffsetY : (LONG)MapTransform.OffsetX;
        RECTL line = c.rows ? Row(at) : Column(at);
        LONG color = c.rows ? Settings.EquatorColor : Settings.PrimeMeridianColor;
        int dots = s.countMapPels(line, color);
        EXPECT_GT(dots, (c.rows ? MapRect().xRight : MapRect().yTop) / 4);
        EXPECT_EQ(s.countMapPels(box, Settings.MarkerBoxColor), 9) << "the label is drawn over the line";

        // A solid line in the sea colour over the grid line, through the box.
        POINTL a = c.rows ? POINTL{0, at} : POINTL{at, 0};
        POINTL b = c.rows ? POINTL{MapRect().xRight, at} : POINTL{at, MapRect().yTop};
        GpiSetColor(MapPS, Settings.MapBackgroundColor);
        GpiSetLineType(MapPS, LINETYPE_SOLID);
        GpiMove(MapPS, &a);
        GpiLine(MapPS, &b);
        ASSERT_EQ(s.countMapPels(line, color), 0);
        ASSERT_EQ(s.countMapPels(box, Settings.MarkerBoxColor), 6);

        s.command(c.command);
        EXPECT_EQ(*c.flag, 1);
        EXPECT_EQ(s.mapPaints(), 0);
        EXPECT_EQ(s.countMapPels(line, color), dots);
        EXPECT_EQ(s.countMapPels(box, Settings.MarkerBoxColor), 9);
    }
}

TEST(MapCommands, RemoveCommandsRepaintFromTheFlags)
{
    struct Case {
        USHORT draw, remove;
        SHORT* flag;
        bool rows;
    } cases[] = {
        {IDM_DRAWLATITUDE, IDM_REMOVELATITUDE, &LatitudeLinesOn, true},
        {IDM_DRAWLONGITUDE, IDM_REMOVELONGITUDE, &LongitudeLinesOn, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remove);
        Scene s;
        s.command(c.draw);
        RECTL line = c.rows ? Row((LONG)MapTransform.OffsetY) : Column((LONG)MapTransform.OffsetX);
        LONG color = c.rows ? Settings.EquatorColor : Settings.PrimeMeridianColor;
        EXPECT_GT(s.countMapPels(line, color), 0);
        s.command(c.remove);
        EXPECT_EQ(*c.flag, 0);
        EXPECT_GE(s.mapPaints(), 1);
        EXPECT_EQ(s.countMapPels(line, color), 0);
    }
}

// ----- Other commands ------------------------------------------------------------------------

TEST(MapCommands, ShowClocksGivesTheFocusInSlotOrder)
{
    Scene s;
    StartClock(Paris, 6, 'C');
    StartClock(London, 1, 'C');
    StartClock(Tokyo, 4, 'C');
    s.desk().pump();
    WinSetFocus(HWND_DESKTOP, MapClient);
    harness::Recorder recorder;
    s.command(IDM_SHOWCLOCKS);
    // Each running clock in turn, slot 1, then 4, then 6: the last one keeps the focus.
    std::vector<HWND> focused;
    for (const harness::Message& m : recorder.messages())
        if (m.msg == WM_SETFOCUS && m.mp2 != 0)
            focused.push_back(m.hwnd);
    EXPECT_EQ(focused,
              (std::vector<HWND>{ClockState[1].ClientWindow, ClockState[4].ClientWindow, ClockState[6].ClientWindow}));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP, FALSE), ClockState[6].ClientWindow);
}

TEST(MapCommands, ExitPostsQuit)
{
    Scene s;
    WinSendMsg(MapClient, WM_COMMAND, MPFROMSHORT(IDM_EXIT), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    QMSG q;
    EXPECT_TRUE(WinPeekMsg(AnchorBlock, &q, NULLHANDLE, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// A dialog that cannot be created (here: no template 258 in the bound resources) leaves no
// choice from an earlier showing for the commands to act on.
TEST(MapCommands, FailedDialogActsOnNothing)
{
    static const RESOURCES noDialogs = {};
    struct Case {
        USHORT command;
        const char* statuses;  // ' ', '*' or a slot digit, before and after
        const char* slots;
    } cases[] = {
        {IDM_MARK, "   ", "        "},
        {IDM_UNMARK, "* *", "        "},
        {IDM_STARTCLOCK, "   ", "        "},
        {IDM_STOPCLOCK, " 0 ", "*       "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Scene s(&noDialogs);
        LocationCount = 3;
        for (int i = 0; i < 3; i++) {
            std::memset(LocationTable[i].Text, ' ', RECORD_TEXT_LENGTH);
            char st = c.statuses[i];
            LocationTable[i].LocationStatus = st >= '0' && st <= '7' ? (char)(st - '0') : st;
        }
        std::memcpy(ClockSlotsInUse, c.slots, CLOCK_SLOTS);
        SelectionList[0] = 0;  // as an earlier showing left them
        SelectionList[1] = 1;
        SelectionList[2] = 2;
        MapCommand(HWND_DESKTOP, c.command);
        EXPECT_EQ(StatusString(), c.statuses);
        EXPECT_STREQ(ClockSlotsInUse, c.slots);
        EXPECT_EQ(SelectionList[0], -1);
    }
}

// ----- Through the menus and keys ------------------------------------------------------------

TEST(MapMenus, StartThroughTheClockMenu)
{
    Scene s;
    s.script({ClickItem(s, "Bombay"), ClickButton(s, IDC_ENTER)});
    PushKey(s.host(), 0, 'c', host::ModAlt);  // opens "~Clock"; its first item is selected
    PushKey(s.host(), VK_NEWLINE);
    s.desk().pump();
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(s.mapCommands(), std::vector<USHORT>{IDM_STARTCLOCK});
    EXPECT_EQ(LocationTable[Bombay].LocationStatus, 0);
    EXPECT_EQ(Title(ClockState[0].FrameWindow), "Bombay");
}

// F1 does what "~Help" does; F3 what "Exit Program" does; "Return to Program" changes nothing.
TEST(MapMenus, AcceleratorsAndReturnToProgram)
{
    struct Case {
        const char* what;
        std::function<void(Scene&)> keys;
        USHORT command;
        bool helpBox, quit;
    } cases[] = {
        {"F1", [](Scene& s) { PushKey(s.host(), VK_F1); }, IDM_HELP, true, false},
        {"~Help", [](Scene& s) { PushKey(s.host(), 0, 'h', host::ModAlt); }, IDM_HELP, true, false},
        {"~Help clicked",
         [](Scene& s) {
             HWND bar = WinWindowFromID(MapFrame, FID_MENU);
             RECTL r{};
             ASSERT_TRUE(WinSendMsg(bar, MM_QUERYITEMRECT, MPFROM2SHORT(IDM_HELP, FALSE), MPFROMP(&r)));
             RECTL b = s.desk().desktopRect(bar);
             PushClick(s.host(), b.xLeft + (r.xLeft + r.xRight) / 2, b.yBottom + (r.yBottom + r.yTop) / 2);
         },
         IDM_HELP, true, false},
        {"F3", [](Scene& s) { PushKey(s.host(), VK_F3); }, IDM_EXIT, false, true},
        {"Exit Program",
         [](Scene& s) {
             PushKey(s.host(), 0, 'e', host::ModAlt);
             PushKey(s.host(), VK_NEWLINE);
         },
         IDM_EXIT, false, true},
        {"Return to Program",
         [](Scene& s) {
             PushKey(s.host(), 0, 'e', host::ModAlt);
             PushKey(s.host(), VK_DOWN);
             PushKey(s.host(), VK_NEWLINE);
         },
         IDM_NOTHING, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        bool sawHelp = false;
        s.script({[&] {
            sawHelp = ActiveWindowTitled(MapTitle) != NULLHANDLE && ActiveWindowTitled(MapTitle) != MapFrame;
            PushKey(s.host(), VK_NEWLINE);
        }});
        std::string statuses = StatusString();
        c.keys(s);
        // Pump without letting WM_QUIT end anything, then look for it in the queue.
        s.desk().pump();
        QMSG q;
        bool quit = WinPeekMsg(AnchorBlock, &q, NULLHANDLE, WM_QUIT, WM_QUIT, PM_REMOVE);
        EXPECT_EQ(s.mapCommands(), std::vector<USHORT>{c.command});
        EXPECT_EQ(sawHelp, c.helpBox);
        EXPECT_EQ(s.finished(), c.helpBox);
        EXPECT_EQ(quit, c.quit);
        EXPECT_EQ(StatusString(), statuses);
        EXPECT_EQ(LatitudeLinesOn + LongitudeLinesOn + MarkAllOn, 0);
    }
}

}  // namespace
