// Window surfaces cover only the part of a top-level window that lies on the desktop: pels of
// windows reaching off any edge, moves that change the covered part, the memory held, and
// allocations that fail.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/base/errors.h"
#include "platform/gpi/gpi.h"
#include "platform/win/internal.h"
#include "platform/win/wm.h"
#include "tests/support/harness.h"

namespace {

constexpr int kDeskW = 16, kDeskH = 12;
constexpr int kWinW = 10, kWinH = 8;

// A different colour for every pel of the window, from its window coordinates.
uint32_t PatternAt(int x, int y)
{
    return 0x100000u * static_cast<uint32_t>(x + 1) + 0x000100u * static_cast<uint32_t>(y + 1) + 0x33u;
}

int gPaints = 0;

// Paints every pel of its window with PatternAt, one pel at a time, in window coordinates.
MRESULT EXPENTRY PatternProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_PAINT) {
        ++gPaints;
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
        SWP swp;
        WinQueryWindowPos(hwnd, &swp);
        // Only the pels that can be on the desktop, so that a huge window costs no more.
        gpi::Paint(hps, [&](gpi::Painter& p) {
            for (int y = std::max(0, -swp.y); y < std::min<int>(swp.cy, kDeskH - swp.y); ++y)
                for (int x = std::max(0, -swp.x); x < std::min<int>(swp.cx, kDeskW - swp.x); ++x)
                    p.pixel(x, y, PatternAt(x, y));
        });
        WinEndPaint(hps);
        return 0;
    }
    if (msg == WM_ERASEBACKGROUND)
        return 0;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class SurfaceTest : public ::testing::Test {
protected:
    SurfaceTest()
    {
        hab = WinInitialize(0);
        WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "Pattern", PatternProc, 0, 0);
        gPaints = 0;
    }
    ~SurfaceTest() override
    {
        base::ClearFaults();
    }

    // Every desktop pel: the pattern where the window is, the desktop's colour elsewhere.
    void ExpectDesktop(int wx, int wy, const char* where)
    {
        for (int y = 0; y < kDeskH; ++y)
            for (int x = 0; x < kDeskW; ++x) {
                const bool inside = x >= wx && x < wx + kWinW && y >= wy && y < wy + kWinH;
                const uint32_t want = inside ? PatternAt(x - wx, y - wy) : win::kDesktopColor;
                ASSERT_EQ(desk.pel(x, y), want) << where << ": desktop pel (" << x << ", " << y << ")";
            }
    }

    harness::Desktop desk{kDeskW, kDeskH};
    HAB hab = 0;
};

TEST_F(SurfaceTest, WindowsReachingOffEachEdgeShowTheirOwnPelsWhereverTheyAreMoved)
{
    HWND w = WinCreateWindow(HWND_DESKTOP, "Pattern", nullptr, WS_VISIBLE, -4, -3, kWinW, kWinH, 0, HWND_TOP, 1,
                             nullptr, nullptr);
    ASSERT_NE(w, NULLHANDLE);
    desk.pump();
    ExpectDesktop(-4, -3, "off the lower left");
    // Only the part on the desktop is held: 6 x 5 pels.
    win::Window* win = win::Find(w);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->surface->width, 6);
    EXPECT_EQ(win->surface->height, 5);

    struct Place {
        int x, y;
        const char* where;
    };
    const Place places[] = {
        {9, 7, "off the upper right"},      {3, 2, "wholly on the desktop"},    {-9, 5, "one column on the desktop"},
        {40, 40, "wholly off the desktop"}, {-4, -3, "back at the lower left"}, {6, -7, "off the bottom"},
    };
    for (const Place& p : places) {
        ASSERT_TRUE(WinSetWindowPos(w, HWND_TOP, p.x, p.y, 0, 0, SWP_MOVE));
        desk.pump();
        ExpectDesktop(p.x, p.y, p.where);
    }
}

TEST_F(SurfaceTest, MovingAWindowThatStaysOnTheDesktopKeepsItsSurfaceAndDoesNotRepaint)
{
    HWND w = WinCreateWindow(HWND_DESKTOP, "Pattern", nullptr, WS_VISIBLE, 1, 1, kWinW, kWinH, 0, HWND_TOP, 1, nullptr,
                             nullptr);
    desk.pump();
    const int paints = gPaints;
    ASSERT_TRUE(WinSetWindowPos(w, HWND_TOP, 5, 3, 0, 0, SWP_MOVE));
    desk.pump();
    EXPECT_EQ(gPaints, paints) << "the whole window was on the desktop before and after";
    ExpectDesktop(5, 3, "moved on the desktop");
}

TEST_F(SurfaceTest, HugeWindowsHoldNoMoreThanTheDesktop)
{
    const size_t desktopBytes = size_t{kDeskW} * kDeskH * 4;
    const size_t before = win::SurfaceBytes();
    for (int i = 0; i < 8; ++i)
        ASSERT_NE(WinCreateWindow(HWND_DESKTOP, "Pattern", nullptr, WS_VISIBLE, -16000, -16000, 32767, 32767, 0,
                                  HWND_TOP, static_cast<USHORT>(i + 1), nullptr, nullptr),
                  NULLHANDLE);
    desk.pump();
    EXPECT_LE(win::SurfaceBytes() - before, 8 * desktopBytes);
}

TEST_F(SurfaceTest, AWindowWhoseSurfaceCantBeHadIsRefusedAndAFailedResizeLeavesItWhole)
{
    base::InjectFault("SurfaceAlloc", base::FaultMode::Once);
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "Pattern", nullptr, WS_VISIBLE, 0, 0, kWinW, kWinH, 0, HWND_TOP, 1, nullptr,
                              nullptr),
              NULLHANDLE);
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_INSUFFICIENT_MEMORY);
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE), NULLHANDLE) << "no half-made window is left";

    HWND w = WinCreateWindow(HWND_DESKTOP, "Pattern", nullptr, WS_VISIBLE, 2, 2, kWinW, kWinH, 0, HWND_TOP, 1, nullptr,
                             nullptr);
    ASSERT_NE(w, NULLHANDLE);
    desk.pump();
    base::InjectFault("SurfaceAlloc", base::FaultMode::Always);
    EXPECT_FALSE(WinSetWindowPos(w, HWND_TOP, 0, 0, 14, 11, SWP_SIZE));
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_INSUFFICIENT_MEMORY);
    EXPECT_FALSE(WinSetWindowPos(w, HWND_TOP, -3, -3, 0, 0, SWP_MOVE)) << "the covered part would change";
    base::ClearFaults();
    desk.pump();
    ExpectDesktop(2, 2, "after the refused changes");
}

}  // namespace
