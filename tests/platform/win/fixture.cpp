// The window-manager tests' shared desktop, client class and resources.
#include "tests/platform/win/fixture.h"

namespace wintest {

// Builds an icon in memory, joins it with menus, accelerators and strings in kResources, and runs
// the platform around each test. The fixture's desktop takes kResources before the constructor
// body registers the client class; makeFrame then creates frames of that class, and ClientProc
// paints their clients as the desktop is pumped.
std::vector<BYTE> MakeIcon()
{
    const int cx = 32, cy = 32, stride = 4;
    // Headers and two three-byte colours take 32 bytes, the two masks 4 * 32 each: 288 bytes in
    // all.
    std::vector<BYTE> d(14 + 12 + 6 + stride * cy * 2, 0);
    auto put16 = [&](size_t o, unsigned v) {
        d[o] = v & 0xFF;
        d[o + 1] = (v >> 8) & 0xFF;
    };
    auto put32 = [&](size_t o, unsigned v) {
        put16(o, v & 0xFFFF);
        put16(o + 2, v >> 16);
    };
    d[0] = 'C';
    d[1] = 'I';
    put32(2, static_cast<unsigned>(d.size()));
    put16(6, 16);
    put16(8, 16);
    put32(10, 14 + 12 + 6);
    put32(14, 12);
    put16(18, cx);
    // The height covers both masks stacked in one bitmap, so 32 rows are given as 64.
    put16(20, cy * 2);
    put16(22, 1);
    put16(24, 1);
    // Colour table: black, white.
    d[29] = d[30] = d[31] = 0xFF;
    size_t bits = 32;
    for (int y = 0; y < cy; ++y) {
        // XOR rows: right half white (bits set); AND rows: all 0 (opaque).
        d[bits + y * stride + 2] = 0xFF;
        d[bits + y * stride + 3] = 0xFF;
    }
    return d;
}

namespace {
// Must stay above kIcons, which keeps a pointer into this vector and its size.
const std::vector<BYTE> kIconBits = MakeIcon();
const MENUTPLITEM kFileItems[] = {
    {"~Quit", MIS_TEXT, 0, kCmdQuit, nullptr, 0},
};
const MENUTPLITEM kBar[] = {
    {"~File", MIS_TEXT | MIS_SUBMENU, 0, 6, kFileItems, 1},
    {"~Help", MIS_TEXT, 0, kCmdHelp, nullptr, 0},
};
const MENUTEMPLATE kMenus[] = {{kRes, kBar, 2}};
const ACCEL kAccels[] = {{AF_VIRTUALKEY, VK_F1, kCmdHelp}, {AF_VIRTUALKEY, VK_F3, kCmdQuit}};
const ACCELTEMPLATE kAccelTables[] = {{kRes, kAccels, 2}};
const STRINGTPL kStrings[] = {{10, "Hello"}, {11, ""}};
const ICONTPL kIcons[] = {{kRes, kIconBits.data(), static_cast<ULONG>(kIconBits.size())}};
}  // namespace

const RESOURCES kResources = {kMenus, 1, kAccelTables, 1, nullptr, 0, kStrings, 2, kIcons, 1};

BOOL EraseAnswer = FALSE;

MRESULT EXPENTRY ClientProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT: {
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, 0, &r);
        // Zero means no colour was set, so a client cannot ask for colour value 0.
        LONG color = static_cast<LONG>(WinQueryWindowULong(hwnd, 0));
        RECTL all;
        WinQueryWindowRect(hwnd, &all);
        WinFillRect(hps, &all, color ? color : CLR_RED);
        WinEndPaint(hps);
        return 0;
    }
    case WM_ERASEBACKGROUND:
        return MRFROMSHORT(EraseAnswer);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

WinTest::WinTest()
{
    // The answer is a global, so a value left by an earlier test is reset here.
    EraseAnswer = FALSE;
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "TestClient", ClientProc, CS_SIZEREDRAW, 4);
}

WinTest::~WinTest()
{
    // The queue goes before its anchor block. A test that has already ended the platform itself
    // zeroes both handles first.
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

HWND WinTest::makeFrame(ULONG flags, int x, int y, int cx, int cy, HWND* client, const char* title)
{
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "TestClient", title, 0, 0, kRes, client);
    EXPECT_NE(frame, 0u);
    EXPECT_TRUE(WinSetWindowPos(frame, HWND_TOP, x, y, cx, cy, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE));
    // Paints the new frame now, so callers can read its pels at once; tests recording messages
    // clear the recorder afterwards.
    desk.pump();
    return frame;
}

}  // namespace wintest
