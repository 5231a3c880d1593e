// A headless desktop with the window manager up, a test client class that records what its
// windows receive, and small resources of the tests' own: a menu and a dialog template.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/gpi/gpi.h"
#include "platform/pm.h"
#include "platform/pmres.h"
#include "platform/win/internal.h"
#include "tests/support/harness.h"

namespace ctl {

// Menu 1: two pull-downs and a command on the bar.
constexpr USHORT kAlpha = 300, kOne = 301, kTwo = 302;
constexpr USHORT kBeta = 310, kFirst = 311, kDisabled = 312, kSecond = 313;
constexpr USHORT kGo = 320;
inline const MENUTPLITEM kAlphaItems[] = {
    {"~One", MIS_TEXT, 0, kOne, nullptr, 0},
    {"~Two\tF2", MIS_TEXT, 0, kTwo, nullptr, 0},
};
inline const MENUTPLITEM kBetaItems[] = {
    {"~First", MIS_TEXT, 0, kFirst, nullptr, 0},
    {nullptr, MIS_SEPARATOR, MIA_DISABLED, 0xFFFF, nullptr, 0},
    {"~Disabled", MIS_TEXT, MIA_DISABLED, kDisabled, nullptr, 0},
    {"~Second", MIS_TEXT, 0, kSecond, nullptr, 0},
};
inline const MENUTPLITEM kBarItems[] = {
    {"~Alpha", MIS_TEXT | MIS_SUBMENU, 0, kAlpha, kAlphaItems, 2},
    {"~Beta", MIS_TEXT | MIS_SUBMENU, 0, kBeta, kBetaItems, 4},
    {"~Go", MIS_TEXT, 0, kGo, nullptr, 0},
};
inline const MENUTEMPLATE kMenus[] = {{1, kBarItems, 3}};

// Dialog 50: "Other" is the first tab stop, "OK" the default button; a frame static to find
// on the screen; a list box that is no tab stop.
constexpr USHORT kOther = 11, kFrameStatic = 20, kList = 30;
inline const DLGTITEM kDialogItems[] = {
    {WC_BUTTON, "Other", kOther, 40, 4, 30, 12, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
    {WC_BUTTON, "OK", DID_OK, 4, 4, 30, 12, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT},
    {WC_STATIC, nullptr, kFrameStatic, 10, 30, 40, 20, WS_VISIBLE | SS_FGNDFRAME},
    {WC_STATIC, "Text", 0, 60, 30, 30, 8, WS_VISIBLE | SS_TEXT | DT_CENTER},
};
// Dialog 51: placed from the mouse pointer, with no title bar.
inline const DLGTEMPLATE kDialogs[] = {
    {50, "Test dialog", 20, 20, 100, 70, WS_CLIPSIBLINGS | FS_DLGBORDER, FCF_TITLEBAR, kDialogItems, 4},
    {51, nullptr, -16, 0, 90, 87, WS_CLIPSIBLINGS | FS_MOUSEALIGN | FS_DLGBORDER, 0, kDialogItems, 1},
};
inline const RESOURCES kResources = {kMenus, 1, nullptr, 0, kDialogs, 2, nullptr, 0, nullptr, 0};

// The client class; the fixture's recorder sees every message that reaches it.
inline MRESULT EXPENTRY ClientProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class ControlsTest : public ::testing::Test {
protected:
    harness::Desktop desk{640, 480, &kResources};
    harness::Recorder rec;  // records every message that reaches a window procedure
    HAB hab = 0;
    HMQ hmq = 0;

    void SetUp() override
    {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "TestClient", ClientProc, CS_SIZEREDRAW, 0);
    }
    void TearDown() override
    {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    // A shown, active frame with the client class, at (50, 50) sized 400 by 300.
    HWND MakeFrame(ULONG flags, HWND* client, USHORT resources = 1)
    {
        HWND frame =
            WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "TestClient", "Test", 0, 0, resources, client);
        WinSetWindowPos(frame, HWND_TOP, 50, 50, 400, 300, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
        desk.pump();
        return frame;
    }

    // The centre of a menu item on the desktop.
    POINTL ItemCentre(HWND menu, USHORT id)
    {
        RECTL r{};
        EXPECT_TRUE(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), &r)));
        RECTL m = desk.desktopRect(menu);
        return {m.xLeft + (r.xLeft + r.xRight) / 2, m.yBottom + (r.yBottom + r.yTop) / 2};
    }
    void ClickAt(POINTL p)
    {
        desk.click(p.x, p.y);
    }

    // The WM_COMMAND (or other message msg) ids that reached hwnd, in order.
    std::vector<USHORT> Commands(HWND hwnd, USHORT msg = WM_COMMAND)
    {
        std::vector<USHORT> ids;
        for (const harness::Message& m : rec.messages()) {
            if (m.hwnd == hwnd && m.msg == msg)
                ids.push_back(static_cast<USHORT>(m.mp1 & 0xFFFF));
        }
        return ids;
    }
};

}  // namespace ctl
