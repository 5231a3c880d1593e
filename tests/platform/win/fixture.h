// Shared by the window-manager tests: a desktop with the platform up, a plain client class
// and small resources (a menu, an accelerator table, an icon and strings).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/harness.h"

namespace wintest {

constexpr USHORT kRes = 5;      // menu, accelerator table and icon id
constexpr USHORT kCmdHelp = 7;  // F1
constexpr USHORT kCmdQuit = 8;  // F3

// A 32 x 32 icon: black on the left half, white on the right, no transparent pels.
std::vector<BYTE> MakeIcon();
extern const RESOURCES kResources;

// The client class "TestClient": CS_SIZEREDRAW, 4 bytes of window data, fills its window in
// the colour kept in window word 0 (CLR_RED unless set) and answers WM_ERASEBACKGROUND with
// EraseAnswer.
extern BOOL EraseAnswer;
MRESULT EXPENTRY ClientProc(HWND, USHORT, MPARAM, MPARAM);

class WinTest : public ::testing::Test {
protected:
    WinTest();
    ~WinTest() override;
    // A standard window with the given flags at (x, y, cx, cy), shown and active.
    HWND makeFrame(ULONG flags, int x, int y, int cx, int cy, HWND* client, const char* title = "Test");

    harness::Desktop desk{640, 480, &kResources};
    harness::Recorder rec;
    HAB hab = 0;
    HMQ hmq = 0;
};

}  // namespace wintest
