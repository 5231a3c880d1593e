// Message boxes on the headless desktop: the text on standard error, the buttons of each
// style, Enter and Esc, the default answer when no input is left, and placement.
#include <algorithm>
#include <string>

#include "tests/platform/controls/fixture.h"

namespace ctl {
namespace {

class MessageBoxTest : public ControlsTest {
protected:
    void PushKey(unsigned vk, unsigned ch = 0) {
        desk.host().pushKey(vk, ch, 0, true);
        desk.host().pushKey(vk, ch, 0, false);
    }
};

std::vector<std::string> ChildTexts(HWND box) {
    std::vector<std::string> out;
    for (HWND c = WinQueryWindow(box, QW_TOP, FALSE); c; c = WinQueryWindow(c, QW_NEXT, FALSE)) {
        char buf[32] = {};
        if (WinQueryWindowText(c, sizeof buf, buf) > 0) out.push_back(buf);
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(MessageBoxTest, WritesTextToStderrAndAnswersDefaultWithoutInput) {
    testing::internal::CaptureStderr();
    USHORT r = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Line one\rLine two", "Caption", 0,
                             MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, MBID_NO);
    EXPECT_EQ(err, "Caption: Line one\nLine two\n");
}

TEST_F(MessageBoxTest, ButtonsKeysAndPlacement) {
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
            if (ran) return false;
            ran = true;
            HWND box = WinQueryActiveWindow(HWND_DESKTOP, FALSE);
            texts = ChildTexts(box);
            char buf[32] = {};
            WinQueryWindowText(box, sizeof buf, buf);
            caption = buf;
            rect = desk.desktopRect(box);
            PushKey(c.vk);
            if (c.vk == VK_RIGHT) PushKey(VK_SPACE, ' ');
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

TEST_F(MessageBoxTest, LongTextWrapsToASensibleWidth) {
    std::string text = "\r\r";
    for (int i = 0; i < 40; ++i) text += "word ";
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

TEST(MessageBoxWithoutWindows, FailsSoftlyToTheDefault) {
    harness::Desktop desk;  // no WinInitialize: no window can be made
    testing::internal::CaptureStderr();
    USHORT r = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Early", "E R R O R", 0, MB_OKCANCEL | MB_DEFBUTTON2);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r, MBID_CANCEL);
    EXPECT_EQ(err, "E R R O R: Early\n");
}

}  // namespace
}  // namespace ctl
