// Message boxes on the headless desktop: the text on standard error, the buttons of each
// style, Enter and Esc, the default answer when no input is left, and placement.
#include <algorithm>
#include <string>

#include "tests/platform/controls/fixture.h"

namespace ctl {
namespace {

class MessageBoxTest : public ControlsTest {
protected:
    void PushKey(unsigned vk, unsigned ch = 0)
    {
        desk.host().pushKey(vk, ch, 0, true);
        desk.host().pushKey(vk, ch, 0, false);
    }
};

std::vector<std::string> ChildTexts(HWND box)
{
    std::vector<std::string> out;
    for (HWND c = WinQueryWindow(box, QW_TOP, FALSE); c; c = WinQueryWindow(c, QW_NEXT, FALSE)) {
        char buf[32] = {};
        if (WinQueryWindowText(c, sizeof buf, buf) > 0)
            out.push_back(buf);
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(MessageBoxTest, WritesTextToStderrAndAnswersDefaultWithoutInput)
{
    testing::internal::CaptureStderr();
    USHORT r = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Line one\rLine two", "Caption", 0,
                             MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, MBID_NO);
    EXPECT_EQ(err, "Caption: Line one\nLine two\n");
}

TEST_F(MessageBoxTest, ButtonsKeysAndPlacement)
{
    struct Case {
        USHORT style;
        unsigned vk;
        std::vector<std::string> buttons;
        USHORT result;
    } cases[] = {
        {MB_OK | MB_ICONHAND, VK_NEWLINE, {"OK"}, MBID_OK},
        {MB_OKCANCEL, VK_ESC, {"Cancel", "OK"}, MBID_CANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON2, VK_NEWLINE, {"Cancel", "OK"}, MBID_CANCEL},
        {MB_ENTER | MB_ICONEXCLAMATION, VK_NEWLINE, {"Enter"}, MBID_ENTER},
        {MB_ENTERCANCEL, VK_ESC, {"Cancel", "Enter"}, MBID_CANCEL},
        // One button: Esc answers it, as Enter does.
        {MB_OK | MB_ICONHAND, VK_ESC, {"OK"}, MBID_OK},
        {MB_ENTER, VK_ESC, {"Enter"}, MBID_ENTER},
        // No Cancel button: Esc does nothing, and the box answers its default when input ends.
        {MB_YESNO | MB_DEFBUTTON2, VK_ESC, {"No", "Yes"}, MBID_NO},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, VK_ESC, {"Abort", "Ignore", "Retry"}, MBID_IGNORE},
        // Right moves the focus to the next button, Space presses it.
        {MB_YESNOCANCEL | MB_ICONASTERISK, VK_RIGHT, {"Cancel", "No", "Yes"}, MBID_NO},
    };
    for (const Case& c : cases) {
        std::vector<std::string> texts;
        std::string caption;
        RECTL rect{};
        bool ran = false;
        desk.onIdle([&] {
            if (ran)
                return false;
            ran = true;
            HWND box = WinQueryActiveWindow(HWND_DESKTOP, FALSE);
            texts = ChildTexts(box);
            char buf[32] = {};
            WinQueryWindowText(box, sizeof buf, buf);
            caption = buf;
            rect = desk.desktopRect(box);
            PushKey(c.vk);
            if (c.vk == VK_RIGHT)
                PushKey(VK_SPACE, ' ');
            return true;
        });
        testing::internal::CaptureStderr();
        USHORT r = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Some text", "Box", 0, c.style);
        testing::internal::GetCapturedStderr();
        desk.onIdle(nullptr);
        EXPECT_EQ(r, c.result) << c.style;
        EXPECT_EQ(texts, c.buttons) << c.style;
        EXPECT_EQ(caption, "Box");
        // Centred on the 640 by 480 desktop.
        EXPECT_LE(std::abs((rect.xLeft + rect.xRight) - 640), 1) << c.style;
        EXPECT_LE(std::abs((rect.yBottom + rect.yTop) - 480), 1) << c.style;
    }
}

// Esc closes a box of one button at once, as Enter does: the input after it is still waiting
// when the box has answered. A box of choices without Cancel stays open on Esc.
TEST_F(MessageBoxTest, EscClosesABoxOfOneButtonAtOnce)
{
    struct {
        USHORT style;
        size_t left;  // events still queued when the box has answered (Esc up, the move)
        USHORT result;
    } cases[] = {
        {MB_OK | MB_ICONHAND, 2, MBID_OK},
        {MB_ENTER, 2, MBID_ENTER},
        {MB_YESNO, 0, MBID_YES},
    };
    for (const auto& c : cases) {
        bool ran = false;
        desk.onIdle([&] {
            if (ran)
                return false;
            ran = true;
            PushKey(VK_ESC);
            desk.host().pushMouseMove(5, 5);
            return true;
        });
        testing::internal::CaptureStderr();
        USHORT r = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Some text", "Box", 0, c.style);
        testing::internal::GetCapturedStderr();
        desk.onIdle(nullptr);
        EXPECT_EQ(r, c.result) << c.style;
        EXPECT_EQ(desk.host().pendingEvents(), c.left) << c.style;
        desk.pump();
    }
}

TEST_F(MessageBoxTest, LongTextWrapsToASensibleWidth)
{
    std::string text = "\r\r";
    for (int i = 0; i < 40; ++i)
        text += "word ";
    RECTL rect{};
    desk.onIdle([&] {
        rect = desk.desktopRect(WinQueryActiveWindow(HWND_DESKTOP, FALSE));
        return false;
    });
    testing::internal::CaptureStderr();
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), "Help", 0, MB_ENTER | MB_ICONEXCLAMATION);
    testing::internal::GetCapturedStderr();
    desk.onIdle(nullptr);
    // 200 characters do not fit one line: the box stays narrower than the desktop and grows
    // in height instead (two empty lines and at least two of text).
    EXPECT_LT(rect.xRight - rect.xLeft, 500);
    EXPECT_GT(rect.yTop - rect.yBottom, 4 * gpi::DefaultFontMetrics().height);
}

TEST(MessageBoxWithoutWindows, FailsSoftlyToTheDefault)
{
    harness::Desktop desk;  // no WinInitialize: no window can be made
    testing::internal::CaptureStderr();
    USHORT r = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Early", "E R R O R", 0, MB_OKCANCEL | MB_DEFBUTTON2);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, MBID_CANCEL);
    EXPECT_EQ(err, "E R R O R: Early\n");
}

}  // namespace
}  // namespace ctl

namespace ctl {
namespace {

bool InsideOf(HWND hwnd, HWND frame)
{
    for (HWND w = hwnd; w && w != HWND_DESKTOP; w = WinQueryWindow(w, QW_PARENT, FALSE))
        if (w == frame)
            return true;
    return false;
}

// When a modal box ends, its owner's frame is active again and has the keyboard, whether the
// frame was minimised (its client hidden under the icon) or not, for message boxes and dialogs.
TEST_F(MessageBoxTest, EndingGivesActivationBackToTheOwnerFrame)
{
    for (bool minimised : {false, true}) {
        for (bool dialog : {false, true}) {
            SCOPED_TRACE(std::string(minimised ? "minimised" : "normal") + (dialog ? " dialog" : " message box"));
            HWND client;
            HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON, &client);
            if (minimised)
                WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
            desk.pump();
            ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), frame);
            bool ran = false;
            desk.onIdle([&] {
                if (ran)
                    return false;
                ran = true;
                PushKey(VK_NEWLINE);
                return true;
            });
            testing::internal::CaptureStderr();
            if (dialog)
                WinDlgBox(HWND_DESKTOP, client, WinDefDlgProc, 0, 50, nullptr);
            else
                WinMessageBox(HWND_DESKTOP, client, "Help text", "Help", 0, MB_ENTER);
            testing::internal::GetCapturedStderr();
            desk.onIdle(nullptr);
            ASSERT_TRUE(ran);
            EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP, FALSE), frame);
            HWND focus = WinQueryFocus(HWND_DESKTOP, FALSE);
            EXPECT_TRUE(InsideOf(focus, frame)) << focus;
            // A key goes to the frame's window with the focus, not nowhere.
            rec.clear();
            desk.keyChar('x');
            bool heard = false;
            for (const harness::Message& m : rec.messages())
                heard |= m.msg == WM_CHAR && InsideOf(m.hwnd, frame);
            EXPECT_TRUE(heard);
            WinDestroyWindow(frame);
        }
    }
}

}  // namespace
}  // namespace ctl
