// The remembered screen: written at Exit and at a quit (as a signal or the session's end brings
// it), put back at the next start; not without "#Remember     ON", not with a clock, mark or
// map option, not with --fresh; a damaged state file's good lines still count and --check
// names the bad ones.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "checker/check.h"
#include "dialogs/places.h"
#include "clock/clock.h"
#include "map/map.h"
#include "platform/dos/datapath.h"
#include "resources/resources.h"
#include "startup/statefile.h"
#include "startup/veltrax.h"
#include "tests/dialogs/scene.h"
#include "tests/support/program/program.h"

namespace {

// Gives back "<missing>" for a file that can't be opened, so a test can tell a state file that was
// never written from an empty one. Binary mode keeps line ends as they are on disk.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Pads or cuts the text to REFERENCE_LINE_LENGTH - 2 characters; the CR LF then brings each line
// to exactly REFERENCE_LINE_LENGTH bytes.
std::string Line(const std::string& text)
{
    std::string s = text;
    s.resize(REFERENCE_LINE_LENGTH - 2, ' ');
    return s + "\r\n";
}

// The order of places matters, because the tests address them by index: London is 0, Paris 1,
// Berlin 2. The setting line comes before them and takes no index.
std::string File(bool remember)
{
    std::string f = Line("* places");
    if (remember)
        f += Line("#Remember     ON");
    f += scene::LocationLine("  0  7 W 51 30 N  0.00", "London, England");
    f += scene::LocationLine("  2 20 E 48 52 N  1.00", "Paris, France");
    f += scene::LocationLine(" 13 25 E 52 30 N  1.00", "Berlin, Germany");
    return f;
}

// Gives each test its own temporary folder for the state file, so one test's remembered screen
// can't reach the next.
class RememberTest : public ::testing::Test {
protected:
    std::string stateFolder;
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/veltrax-state-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        stateFolder = folder;
        // The veltrax subfolder doesn't exist yet. A test that writes the state file itself,
        // before any program has run, must create it first.
        dos::SetUserFolders("", stateFolder + "/veltrax");
    }
    void TearDown() override
    {
        // The folders are global settings, so they are reset before the directory they point to is
        // removed.
        dos::SetUserFolders("", "");
        std::string command = "rm -rf '" + stateFolder + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }
    std::string StatePath() const
    {
        return stateFolder + "/veltrax/" STATE_FILE_NAME;
    }
    // A first run: a clock for Paris (moved), Berlin marked, the latitude lines, the map moved;
    // then the program ends as asked (Exit, or a quit from the host).
    void FirstRun(bool remember, bool byQuit)
    {
        // A failed ASSERT leaves FirstRun but not the test that called it, which goes on to its
        // own checks.
        testprogram::Program p(File(remember));
        ASSERT_TRUE(p.start());
        // Place 1 (Paris) goes into slot 2. Slots count from 0 here but from 1 in the state file,
        // hence "Clock 3" in kExpectedState.
        StartClock(1, 2, 'C');
        WinSetWindowPos(ClockState[2].FrameWindow, HWND_TOP, 300, 200, 130, 150, SWP_MOVE | SWP_SIZE);
        LocationTable[2].LocationStatus = STATUS_MARKED;
        // Sent, not posted: the latitude lines are switched before the call returns, ahead of the
        // end requested below.
        WinSendMsg(MapClient, WM_COMMAND, MPFROMSHORT(IDM_DRAWLATITUDE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
        WinSetWindowPos(MapFrame, HWND_TOP, 10, 70, 380, 260, SWP_MOVE | SWP_SIZE);
        p.desktop().pump();
        // Either way the request to end is queued before the message loop starts, so the loop has
        // something to stop it.
        if (byQuit)
            p.host().pushQuit();
        else
            WinPostMsg(MapClient, WM_COMMAND, MPFROMSHORT(IDM_EXIT), MPFROM2SHORT(CMDSRC_MENU, FALSE));
        p.runMessageLoop();
        p.finish();
    }
};

// Compared byte for byte, so order and spacing count. Window figures are x, y, width, height, then
// N for normal or M for minimised. "Grid 1 0" is latitude lines on, longitude lines off. Places
// are written by name and not by index; London, with neither clock nor mark, has no line.
const char kExpectedState[] =
    "* VELTRAX.STA: the screen as Veltrax was left, put back at its next start.\n"
    "Map 10 70 380 260 N\n"
    "Grid 1 0\n"
    "MarkAll 0\n"
    "DayNight 0\n"
    "Clock 3 N 300 200 130 150 Paris, France\n"
    "Mark Berlin, Germany\n";

TEST_F(RememberTest, KeptAtExitAndAtAQuitThenPutBack)
{
    for (bool byQuit : {false, true}) {
        SCOPED_TRACE(byQuit ? "a quit" : "Exit");
        FirstRun(true, byQuit);
        EXPECT_EQ(ReadFile(StatePath()), kExpectedState);

        testprogram::Program p(File(true));
        ASSERT_TRUE(p.start());
        // One character per place: blank for London, the slot digit 2 for Paris, '*' for the
        // marked Berlin.
        EXPECT_EQ(scene::StatusString(), " 2*");
        SWP swp;
        WinQueryWindowPos(ClockState[2].FrameWindow, &swp);
        EXPECT_EQ(std::vector<int>({swp.x, swp.y, swp.cx, swp.cy}), std::vector<int>({300, 200, 130, 150}));
        EXPECT_EQ(testprogram::WindowText(ClockState[2].FrameWindow), "Paris");
        WinQueryWindowPos(MapFrame, &swp);
        EXPECT_EQ(std::vector<int>({swp.x, swp.y, swp.cx, swp.cy}), std::vector<int>({10, 70, 380, 260}));
        EXPECT_EQ(LatitudeLinesOn, 1);
        EXPECT_EQ(LongitudeLinesOn, 0);
        // The setting is still on, so ending this program writes the state anew. The file is
        // removed afterwards so that the second round's FirstRun starts with nothing to put back.
        p.finish();
        ::unlink(StatePath().c_str());
    }
}

TEST_F(RememberTest, MinimisedWindowsComeBackMinimisedInTheirPlaces)
{
    {
        testprogram::Program p(File(true));
        ASSERT_TRUE(p.start());
        StartClock(0, 0, 'C');
        // Placed before it is minimised: these are the figures the state file must keep, not those
        // of the minimised window.
        WinSetWindowPos(ClockState[0].FrameWindow, HWND_TOP, 200, 250, 120, 140, SWP_MOVE | SWP_SIZE);
        WinSetWindowPos(ClockState[0].FrameWindow, HWND_TOP, 0, 0, 0, 0, SWP_MINIMIZE);
        WinSetWindowPos(MapFrame, HWND_TOP, 0, 0, 0, 0, SWP_MINIMIZE);
        p.desktop().pump();
        // No message loop has run here; the state is written all the same when the program is
        // finished.
        p.finish();
    }
    const std::string state = ReadFile(StatePath());
    // The map was never moved, so 2 60 400 280 is its place from the start, kept although it is
    // minimised.
    EXPECT_NE(state.find("Map 2 60 400 280 M\n"), std::string::npos) << state;
    EXPECT_NE(state.find("Clock 1 M 200 250 120 140 London, England\n"), std::string::npos) << state;
    testprogram::Program p(File(true));
    ASSERT_TRUE(p.start());
    EXPECT_EQ(MapMinimized, 1);
    EXPECT_EQ(ClockState[0].ClockMinimized, 1);
    // A minimised window keeps its normal rectangle in the QWS_ restore words. They are read as
    // unsigned, and the cast to SHORT restores the sign of a coordinate.
    EXPECT_EQ((SHORT)WinQueryWindowUShort(ClockState[0].FrameWindow, QWS_XRESTORE), 200);
    EXPECT_EQ((SHORT)WinQueryWindowUShort(ClockState[0].FrameWindow, QWS_CYRESTORE), 140);
}

TEST_F(RememberTest, NotKeptOrNotPutBack)
{
    // Without the setting nothing is written.
    FirstRun(false, false);
    EXPECT_EQ(ReadFile(StatePath()), "<missing>");

    // This one file serves all the cases below, so none of them may change it.
    FirstRun(true, false);
    struct Case {
        const char* what;
        std::vector<std::string> args;
    } cases[] = {
        {"--fresh", {"--fresh"}},
        {"a clock option", {"/C:Lon"}},
        {"a mark option", {"/l:Ber"}},
        {"a map option", {"/M"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testprogram::Program p(File(true));
        ASSERT_TRUE(p.start(c.args));
        // Tests for "not the remembered screen" instead of one fixed string, since the clock and
        // mark options put up something of their own.
        EXPECT_NE(scene::StatusString(), " 2*");
        EXPECT_EQ(ClockSlotsInUse[2], ' ');
        EXPECT_EQ(LatitudeLinesOn, 0);
        // Nothing changed on screen: the state is written again as it is now, so keep the file.
        Settings.Remember = FALSE;
    }
    // Starting without the remembered screen must leave the file itself untouched.
    EXPECT_EQ(ReadFile(StatePath()), kExpectedState);
}

// A user adds Kathmandu and Reykjavik with clocks from the Clock menu and ends the program:
// the next start reads the file with the two places and puts both clocks back, zoned.
TEST_F(RememberTest, PlacesAddedWithClocksComeBackAfterExit)
{
    // Declared outside the block because the second program starts from this text after the scene
    // is gone.
    std::string written;
    {
        scene::Scene s({Line("#Remember     ON"), scene::LocationLine("  0  7 W 51 30 N  0.00", "London, England")});
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the dialog needs it. The last two numbers of a town line count from 0 into the Z
        // and C lines: "1 1" gives Reykjavik the second of each, Iceland among them.
        std::ofstream(GAZETTEER_FILE_NAME, std::ios::binary) << "Z 345 Asia/Kathmandu\n"
                                                                "Z 0 Atlantic/Reykjavik\n"
                                                                "C Nepal\n"
                                                                "C Iceland\n"
                                                                "1662 5119 0 0 Kathmandu\n"
                                                                "3848 -1314 1 1 Reykjavik\n";
        for (const char* name : {"kathmandu", "reykjavik"}) {
            // The script is set before the command is given, because its steps play while the
            // command runs: first the name is typed, then Enter is pressed.
            s.script({[&s, name] {
                          for (const char* p = name; *p; p++)
                              scene::PushKey(s.host(), 0, (UCHAR)*p);
                      },
                      [&s] { scene::PushKey(s.host(), VK_ENTER); }});
            s.command(IDM_ADDLOCATION);
            ASSERT_TRUE(s.finished());
        }
        ASSERT_EQ(scene::StatusString(), " 01");
        written = ReadFile(REFERENCE_FILE_NAME);
        WinPostMsg(MapClient, WM_COMMAND, MPFROMSHORT(IDM_EXIT), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    }
    const std::string state = ReadFile(StatePath());
    // Slots 0 and 1 appear as clocks 1 and 2. The second stands 120 to the right of the first: 2 +
    // 120 = 122.
    EXPECT_NE(state.find("Clock 1 N 2 340 400 280 Kathmandu, Nepal\n"), std::string::npos) << state;
    EXPECT_NE(state.find("Clock 2 N 122 340 400 280 Reykjavik, Iceland\n"), std::string::npos) << state;

    testprogram::Program p(written);
    ASSERT_TRUE(p.start());
    EXPECT_EQ(scene::StatusString(), " 01");
    EXPECT_EQ(testprogram::WindowText(ClockState[0].FrameWindow), "Kathmandu");
    EXPECT_EQ(testprogram::WindowText(ClockState[1].FrameWindow), "Reykjavik");
    EXPECT_NE(ClockState[0].Zone, NULLHANDLE);
    EXPECT_NE(ClockState[1].Zone, NULLHANDLE);
}

TEST_F(RememberTest, ADamagedStateFileKeepsItsGoodLinesAndCheckNamesTheBadOnes)
{
    ASSERT_EQ(system(("mkdir -p '" + stateFolder + "/veltrax'").c_str()), 0);
    // Good lines stand between and after bad ones, which shows that reading goes on past a
    // mistake. The last line has no line end, as if writing had stopped midway.
    std::ofstream(StatePath(), std::ios::binary) << "* a state file with mistakes\n"
                                                    "Grid 1 1\n"
                                                    "Clock 9 N 1 2 3 4 Paris, France\n"     // no slot 9
                                                    "Clock 2 N 5 6 120 140 Tokyo, Japan\n"  // no such place now
                                                    "Window 1 2\n"                          // unknown
                                                    "Mark Paris, France\n"
                                                    "Map 1 2 x y N\n"
                                                    "Clock 4 M 5 6 120 140 Berl";  // cut short
    testprogram::Program p(File(true));
    ASSERT_TRUE(p.start());
    EXPECT_EQ(LatitudeLinesOn, 1);
    EXPECT_EQ(LongitudeLinesOn, 1);
    EXPECT_EQ(scene::StatusString(), " * ");
    // All eight slots are free: the lines for slots 9, 2 and 4 each failed for a different reason.
    EXPECT_EQ(std::string(ClockSlotsInUse), "        ");
    SWP swp;
    WinQueryWindowPos(MapFrame, &swp);
    EXPECT_EQ(swp.x, 2);  // the damaged map line left the map where the file puts it

    std::ostringstream out;
    // Called while the program is still up, since its end would write a new state over the damaged
    // file.
    checker::ReportStateFile(out);
    const std::string path = StatePath();
    EXPECT_EQ(out.str(),
              path +
                  ":3: warning (remembered screen): the line is skipped: it is damaged or of a kind this Veltrax "
                  "does not know\n" +
                  path +
                  ":5: warning (remembered screen): the line is skipped: it is damaged or of a kind this "
                  "Veltrax does not know\n" +
                  path +
                  ":7: warning (remembered screen): the line is skipped: it is damaged or of a kind this "
                  "Veltrax does not know\n" +
                  path +
                  ":8: warning (remembered screen): the line is skipped: it has no line end (the file was "
                  "cut)\n" +
                  path + ": the remembered screen, 8 lines, 4 skipped\n");
}

}  // namespace
