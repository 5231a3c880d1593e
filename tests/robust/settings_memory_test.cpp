// Window settings at the edges of what the reference file allows: the program starts with its
// windows at the sizes asked for, but holds pels only for what the desktop can show; a surface
// that can't be had goes through the program's own error reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clock/clock.h"
#include "platform/base/errors.h"
#include "platform/win/wm.h"
#include "startup/veltrax.h"
#include "tests/support/program/program.h"

namespace {

using testprogram::BundledFile;
using testprogram::Line;
using testprogram::Program;

// The bundled file with setting lines added after its own (a later line wins).
std::string WithSettings(const std::vector<std::string>& lines)
{
    std::string bytes = BundledFile();
    for (const std::string& l : lines)
        bytes += Line(l);
    return bytes;
}

const std::vector<std::string> kEightClocks = {"/C:Tokyo", "/C:Mumbai",   "/C:Mexico",  "/C:Shanghai",
                                               "/C:Sao",   "/C:New York", "/C:Karachi", "/c:Buenos"};

struct Case {
    const char* name;
    std::vector<std::string> settings;
};

TEST(WindowSettings, EveryAllowedSizeAndPlaceStartsWithinABoundOfTheDesktop)
{
    std::vector<std::string> farClocks;
    for (int k = 1; k <= 8; ++k)
        farClocks.push_back("#ClockPos" + std::to_string(k) + " 32767 -32768");
    const Case cases[] = {
        {"the bundled settings", {}},
        {"the largest map", {"#MapSize    32767 32767"}},
        {"the largest clocks", {"#ClockSize  32767 32767"}},
        {"large clocks", {"#ClockSize  8000 8000"}},
        {"a map reaching far off the lower left", {"#MapPosition -32768 -32768", "#MapSize    32767 32767"}},
        {"clocks wholly off the desktop", farClocks},
        {"negative sizes", {"#MapSize    -32768 -5", "#ClockSize  -1 -32768"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program p(WithSettings(c.settings));
        ASSERT_TRUE(p.start(kEightClocks));
        p.desktop().advance(2000);
        // Top-level windows: the map, eight clocks and the platform's menus.
        int windows = 0;
        for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE); h; h = WinQueryWindow(h, QW_NEXT, FALSE))
            ++windows;
        EXPECT_EQ(ClockSlotsInUse, std::string("********"));
        for (int k = 0; k < 8; ++k)
            EXPECT_TRUE(WinIsWindow(AnchorBlock, ClockState[k].FrameWindow)) << k;
        // Each window is as large as asked for (unless minimised) ...
        SWP swp;
        ASSERT_TRUE(WinQueryWindowPos(MapFrame, &swp));
        EXPECT_EQ(swp.cx, std::max<SHORT>(Settings.MapSizeCx, 0));
        EXPECT_EQ(swp.cy, std::max<SHORT>(Settings.MapSizeCy, 0));
        ASSERT_TRUE(WinQueryWindowPos(ClockState[0].FrameWindow, &swp));
        EXPECT_EQ(swp.cx, std::max<SHORT>(Settings.ClockSizeCx, 0));
        // ... but no window holds more pels than the desktop has, nor does the composed desktop.
        const size_t desktopBytes = size_t{640} * 480 * 4;
        EXPECT_LE(win::SurfaceBytes(), (windows + 1) * desktopBytes);
    }
}

TEST(WindowSettings, ASurfaceThatCantBeHadIsReportedThroughTheProgramsErrorBoxes)
{
    {
        // The first surface is the composed desktop's; the second is the map frame's.
        Program p(BundledFile());
        base::InjectFault("SurfaceAlloc", base::FaultMode::Once, 1);
        EXPECT_EQ(p.runMain(), 1);
        base::ClearFaults();
        EXPECT_NE(p.errorOutput().find("WinCreateStdWindow - Veltrax - There is not enough memory."), std::string::npos)
            << p.errorOutput();
        EXPECT_EQ(MapFrame, NULLHANDLE);
    }
    {
        // A clock whose frame can't be made is reported and the rest of the program runs on.
        Program p(BundledFile());
        ASSERT_TRUE(p.start({"/C:Mumbai"}));
        base::InjectFault("SurfaceAlloc", base::FaultMode::Once);
        StartClock(0, 1, 'C');  // Tokyo, the first place, in the second slot
        base::ClearFaults();
        p.desktop().pump();
        EXPECT_NE(p.errorOutput().find("WinCreateStdWindow - Clock - There is not enough memory."), std::string::npos)
            << p.errorOutput();
        EXPECT_EQ(ClockState[1].FrameWindow, NULLHANDLE);
        EXPECT_TRUE(WinIsWindow(AnchorBlock, ClockState[0].FrameWindow));
        EXPECT_TRUE(WinIsWindow(AnchorBlock, MapFrame));
    }
}

}  // namespace
