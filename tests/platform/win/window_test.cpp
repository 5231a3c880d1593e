// Windows and the calls around them: creation, destruction and stale handles, window words,
// subclassing, strings, error information, fault injection, switch entry, pointers, alarm.
#include <cstring>

#include "platform/base/errors.h"
#include "tests/platform/win/fixture.h"

namespace wintest {
namespace {

// Exercises window calls against the fixture's desktop and checks three things: what the call
// returns, which messages the recorder rec logged, and what WinGetLastError reports. Tests that
// compare messages after setup clear rec first, so that creation traffic doesn't count. Two window
// procedures hand their findings to the tests through globals: SpyProc fills gSeen during
// WM_CREATE, and SubProc counts in gSubclassed and forwards through gOld. Since WinGetLastError
// also clears the error, each check of it has to follow the failing call directly.
struct Seen {
    PVOID ctlData = nullptr;
    CREATESTRUCT cs{};
};
Seen gSeen;

MRESULT EXPENTRY SpyProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    // WM_CREATE carries the control data in mp1 and a pointer to the CREATESTRUCT in mp2. The
    // structure is copied by value so the test can read it after WinCreateWindow returns, but
    // pszText and pCtlData inside it are still plain pointers. The message then goes on to the
    // default procedure, whose zero result lets creation continue.
    if (msg == WM_CREATE) {
        gSeen.ctlData = mp1;
        gSeen.cs = *static_cast<CREATESTRUCT*>(mp2);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class WindowTest : public WinTest {};

TEST_F(WindowTest, CreateGivesControlDataAndCreateStruct)
{
    ASSERT_TRUE(WinRegisterClass(hab, "Spy", SpyProc, 0, 0));
    int data = 42;
    HWND w = WinCreateWindow(HWND_DESKTOP, "Spy", "text", 0, 10, 20, 30, 40, 0, HWND_TOP, 77, &data, nullptr);
    ASSERT_NE(w, 0u);
    // The same address must arrive by both routes, as mp1 and as pCtlData. Pointers are compared,
    // not the value 42.
    EXPECT_EQ(gSeen.ctlData, &data);
    EXPECT_EQ(gSeen.cs.pCtlData, &data);
    EXPECT_EQ(gSeen.cs.id, 77);
    EXPECT_EQ(gSeen.cs.x, 10);
    EXPECT_EQ(gSeen.cs.cy, 40);
    EXPECT_STREQ(gSeen.cs.pszText, "text");
    EXPECT_EQ(gSeen.cs.hwndParent, HWND_DESKTOP);
    // WM_CREATE -> WM_SIZE (the window was made with a size)
    EXPECT_SEQUENCE(rec.sequence(w), WM_CREATE, WM_SIZE);
    RECTL r;
    ASSERT_TRUE(WinQueryWindowRect(w, &r));
    // The rectangle is in the window's own coordinates, starting at 0,0. A 30 by 40 window placed
    // at 10,20 therefore gives a right edge of 30, not 40.
    EXPECT_EQ(r.xRight, 30);
    EXPECT_EQ(r.yTop, 40);
    EXPECT_EQ(WinQueryWindowUShort(w, QWS_ID), 77);
    char buf[8];
    // The returned length leaves out the terminating NUL: 4 for "text", which takes 5 of the 8
    // bytes.
    EXPECT_EQ(WinQueryWindowText(w, sizeof buf, buf), 4);
    EXPECT_STREQ(buf, "text");
}

TEST_F(WindowTest, UnknownClassFails)
{
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "Nope", nullptr, 0, 0, 0, 1, 1, 0, HWND_TOP, 1, nullptr, nullptr), 0u);
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_CLASS_NOT_FOUND);
}

TEST_F(WindowTest, DestroyReachesParentThenChildrenAndLeavesStaleHandles)
{
    HWND parent =
        WinCreateWindow(HWND_DESKTOP, "TestClient", nullptr, 0, 0, 0, 50, 50, 0, HWND_TOP, 1, nullptr, nullptr);
    HWND child =
        WinCreateWindow(parent, "TestClient", nullptr, WS_VISIBLE, 0, 0, 10, 10, parent, HWND_TOP, 2, nullptr, nullptr);
    ASSERT_NE(child, 0u);
    rec.clear();
    ASSERT_TRUE(WinDestroyWindow(parent));
    // One message per window and nothing else: a destroy that sent extra messages, or skipped the
    // child, would fail here.
    ASSERT_EQ(rec.messages().size(), 2u);
    EXPECT_EQ(rec.messages()[0].hwnd, parent);  // WinDestroyWindow(parent): parent first
    EXPECT_EQ(rec.messages()[1].hwnd, child);
    EXPECT_EQ(rec.messages()[1].msg, WM_DESTROY);
    // The child's handle must be as dead as the parent's, although only the parent was passed to
    // WinDestroyWindow. Each call has to fail by its return value and not reach a procedure.
    for (HWND h : {parent, child}) {
        RECTL r;
        EXPECT_FALSE(WinIsWindow(hab, h));
        EXPECT_FALSE(WinQueryWindowRect(h, &r));
        EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_INVALID_HWND);
        EXPECT_FALSE(WinDestroyWindow(h));
        EXPECT_EQ(WinSendMsg(h, WM_USER, 0, 0), nullptr);
        EXPECT_FALSE(WinPostMsg(h, WM_USER, 0, 0));
    }
    // A new window in the freed slot gets a different handle; the old one stays stale.
    HWND again = WinCreateWindow(HWND_DESKTOP, "TestClient", nullptr, 0, 0, 0, 5, 5, 0, HWND_TOP, 1, nullptr, nullptr);
    EXPECT_NE(again, parent);
    EXPECT_NE(again, child);
    EXPECT_FALSE(WinIsWindow(hab, parent));
    EXPECT_FALSE(WinIsWindow(hab, 0x12345));
}

TEST_F(WindowTest, PostedMessagesOfADestroyedWindowAreDropped)
{
    HWND w = WinCreateWindow(HWND_DESKTOP, "TestClient", nullptr, 0, 0, 0, 5, 5, 0, HWND_TOP, 1, nullptr, nullptr);
    WinPostMsg(w, WM_USER, 0, 0);
    WinDestroyWindow(w);
    // Drops what the destruction itself logged, so anything recorded during the pump could only
    // come from the queue.
    rec.clear();
    desk.pump();
    EXPECT_TRUE(rec.messages().empty());
}

TEST_F(WindowTest, WindowWordsAndStyle)
{
    HWND w =
        WinCreateWindow(HWND_DESKTOP, "TestClient", nullptr, WS_DISABLED, 0, 0, 5, 5, 0, HWND_TOP, 1, nullptr, nullptr);
    EXPECT_EQ(WinQueryWindowULong(w, QWL_USER), 0u);
    EXPECT_TRUE(WinSetWindowULong(w, QWL_USER, 0xDEADBEEF));
    EXPECT_EQ(WinQueryWindowULong(w, QWL_USER), 0xDEADBEEFu);
    // A ULONG at offset 4 would take bytes 4 to 7, while the class's window words end at byte 3.
    EXPECT_FALSE(WinSetWindowULong(w, 4, 1));  // the class has 4 bytes only
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_PARAMETER_OUT_OF_RANGE);
    EXPECT_TRUE(WinQueryWindowULong(w, QWL_STYLE) & WS_DISABLED);
    EXPECT_FALSE(WinIsWindowEnabled(w));
    WinEnableWindow(w, TRUE);
    EXPECT_TRUE(WinIsWindowEnabled(w));
}

// SubProc calls this without a null check, so it must hold the earlier procedure before a message
// reaches SubProc.
PFNWP gOld = nullptr;
int gSubclassed = 0;
MRESULT EXPENTRY SubProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_USER)
        ++gSubclassed;
    return gOld(hwnd, msg, mp1, mp2);
}

TEST_F(WindowTest, SubclassReturnsThePreviousProcedure)
{
    HWND w = WinCreateWindow(HWND_DESKTOP, "TestClient", nullptr, 0, 0, 0, 5, 5, 0, HWND_TOP, 1, nullptr, nullptr);
    gOld = WinSubclassWindow(w, SubProc);
    EXPECT_EQ(gOld, &ClientProc);
    WinSendMsg(w, WM_USER, 0, 0);
    EXPECT_EQ(gSubclassed, 1);
    // Putting the old procedure back returns the one being replaced, and takes SubProc out of the
    // path for the window's later messages.
    EXPECT_EQ(WinSubclassWindow(w, gOld), &SubProc);
}

TEST_F(WindowTest, DefaultProcedurePassesKeysToTheOwnerAndSystemCommandsToTheFrame)
{
    HWND owner = WinCreateWindow(HWND_DESKTOP, "TestClient", nullptr, 0, 0, 0, 5, 5, 0, HWND_TOP, 1, nullptr, nullptr);
    HWND w = WinCreateWindow(HWND_DESKTOP, "TestClient", nullptr, 0, 0, 0, 5, 5, owner, HWND_TOP, 2, nullptr, nullptr);
    rec.clear();
    // Both windows are children of the desktop, so only the owner link can bring the key to the
    // other window.
    WinSendMsg(w, WM_CHAR, MPFROMSHORT(KC_CHAR), MPFROM2SHORT('x', 0));
    EXPECT_SEQUENCE(rec.sequence(owner), WM_CHAR);
    HWND client;
    HWND frame = makeFrame(FCF_TITLEBAR | FCF_MINBUTTON, 10, 10, 100, 100, &client);
    // Sent to the client, yet it is the frame whose style must change: the command has to travel
    // up through the default procedure.
    WinSendMsg(client, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), 0);
    EXPECT_TRUE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED);
}

TEST_F(WindowTest, LoadStringKeepsWithinTheMaximum)
{
    struct Case {
        USHORT id;
        SHORT max;
        SHORT length;
        const char* text;
    } cases[] = {
        {10, 30, 5, "Hello"},  // fits
        {10, 6, 5, "Hello"},   // exactly: five characters and the NUL
        {10, 5, 4, "Hell"},    // at most max - 1 characters
        {10, 1, 0, ""},        // room for the NUL only
        {11, 10, 0, ""},       // an empty string
        {99, 10, 0, ""},       // no such string
    };
    for (const Case& c : cases) {
        char buf[32];
        // The filler makes a stray write visible. With id 10 and max 5, "Hell" and its NUL fill
        // buf[0] to buf[4], and buf[5] must still be 'x'. The buffer must stay longer than the
        // largest max, here 30, for buf[c.max] to exist.
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(WinLoadString(hab, 0, c.id, c.max, buf), c.length) << c.id << "/" << c.max;
        EXPECT_STREQ(buf, c.text) << c.id << "/" << c.max;
        EXPECT_EQ(buf[c.max], 'x') << "wrote past the maximum";
    }
}

TEST_F(WindowTest, ErrorInfoBlockLayout)
{
    // Starts from no error, so the null result below doesn't depend on earlier calls.
    base::ClearLastError();
    EXPECT_EQ(WinGetErrorInfo(hab), nullptr);
    RECTL r;
    WinQueryWindowRect(0x1234, &r);
    PERRINFO info = WinGetErrorInfo(hab);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(ERRORIDERROR(info->idError), PMERR_INVALID_HWND);
    const char* base = reinterpret_cast<const char*>(info);
    USHORT off;
    // Two steps lead to the text: offaoffszMsg locates an array of offsets, and its first entry
    // locates the string. Both count from the start of the block. memcpy reads the entry without
    // assuming alignment.
    std::memcpy(&off, base + info->offaoffszMsg, sizeof off);
    EXPECT_EQ(std::string(base + off), base::ErrorText(info->idError));
    EXPECT_TRUE(WinFreeErrorInfo(info));
    // WinGetLastError reports and clears.
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_INVALID_HWND);
    EXPECT_EQ(WinGetLastError(hab), 0u);
    EXPECT_EQ(WinGetErrorInfo(hab), nullptr);
}

TEST_F(WindowTest, InjectedFaultsFailTheCallOnce)
{
    ULONG flags = FCF_TITLEBAR;
    SWCNTRL sw{};
    std::strcpy(sw.szSwtitle, "T");
    struct Case {
        const char* call;
        // Returns true when the call succeeds. Each one runs twice, so it must be repeatable after
        // a failed first run.
        std::function<bool()> run;
    } cases[] = {
        {"WinRegisterClass", [&] { return WinRegisterClass(hab, "X", ClientProc, 0, 0) != 0; }},
        {"WinCreateMsgQueue", [&] { return WinCreateMsgQueue(hab, 0) != 0; }},
        {"WinCreateStdWindow",
         [&] { return WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "TestClient", "t", 0, 0, 0, nullptr) != 0; }},
        {"WinSetWindowPos",
         [&] {
             // The fault is matched by call name, so creating the frame still works and only the
             // resize fails.
             HWND c, f = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "TestClient", "t", 0, 0, 0, &c);
             return WinSetWindowPos(f, HWND_TOP, 0, 0, 100, 100, SWP_SIZE) != 0;
         }},
        {"WinAddSwitchEntry", [&] { return WinAddSwitchEntry(&sw) != 0; }},
    };
    for (auto& c : cases) {
        base::InjectFault(c.call, base::FaultMode::Once);
        EXPECT_FALSE(c.run()) << c.call;
        // Also clears the error before the second run, which must succeed because FaultMode::Once
        // was used up by the first.
        EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_INJECTED_FAILURE) << c.call;
        EXPECT_TRUE(c.run()) << c.call << " fails again after a single fault";
    }
}

TEST_F(WindowTest, SwitchEntryTitlesTheHostWindow)
{
    HWND client;
    HWND frame = makeFrame(FCF_TITLEBAR | FCF_ICON, 10, 10, 100, 80, &client);
    SWCNTRL sw{};
    sw.hwnd = frame;
    sw.uchVisibility = SWL_VISIBLE;
    sw.fbJump = SWL_JUMPABLE;
    std::strcpy(sw.szSwtitle, "My Program");
    EXPECT_NE(WinAddSwitchEntry(&sw), 0u);
    EXPECT_EQ(desk.host().title(), "My Program");
    // The frame's icon becomes the host window's icon, rows top-down.
    ASSERT_EQ(desk.host().iconWidth(), 32);
    // Index 0 is the top left pel and index 31 the end of that same top row, the icon being 32
    // wide. Rows copied bottom-up would put other pels here.
    EXPECT_EQ(desk.host().icon()[0], 0xFF000000u);
    EXPECT_EQ(desk.host().icon()[31], 0xFFFFFFFFu);
}

TEST_F(WindowTest, PointerAndAlarmReachTheHost)
{
    HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
    HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
    ASSERT_NE(wait, 0u);
    EXPECT_NE(wait, arrow);
    EXPECT_TRUE(WinSetPointer(HWND_DESKTOP, wait));
    EXPECT_EQ(desk.host().pointer(), host::PointerShape::Wait);
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), wait);
    EXPECT_TRUE(WinSetPointer(HWND_DESKTOP, arrow));
    EXPECT_EQ(desk.host().pointer(), host::PointerShape::Arrow);
    // A handle that names no pointer is refused.
    EXPECT_FALSE(WinSetPointer(HWND_DESKTOP, 0x777));
    // Compared with the count beforehand, so beeps made earlier don't matter.
    int before = desk.host().beeps();
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    EXPECT_EQ(desk.host().beeps(), before + 1);
}

}  // namespace
}  // namespace wintest
