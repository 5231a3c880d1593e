// The composed desktop as the host's framebuffer: a host that takes it shows it with no copy
// and gets its own pels back at the end; a host that does not gets the same pels copied.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/headless/headless_host.h"
#include "platform/win/wm.h"
#include "tests/platform/win/fixture.h"

namespace {

using wintest::WinTest;

// A host that keeps its own framebuffer.
class CopyingHost : public host::HeadlessHost {
public:
    CopyingHost(int w, int h) : HeadlessHost(w, h)
    {}
    bool shareDesktop(uint32_t*) override
    {
        return false;
    }
};

std::vector<uint32_t> Pels(const host::HeadlessHost& h, int w, int ht)
{
    std::vector<uint32_t> out;
    for (int y = 0; y < ht; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back(h.pel(x, y));
    return out;
}

TEST_F(WinTest, HostShowsTheComposedDesktopItselfAndKeepsItsPelsAtTheEnd)
{
    HWND client = 0;
    makeFrame(FCF_TITLEBAR | FCF_SIZEBORDER, 50, 60, 200, 150, &client);
    desk.pump();
    win::Compose();
    host::HeadlessHost& shared = desk.host();
    const host::Framebuffer& fb = shared.framebuffer();
    ASSERT_EQ(fb.stride, -640);
    EXPECT_EQ(fb.pels, win::W().composed.row(479));
    const std::vector<uint32_t> shown = Pels(shared, 640, 480);
    EXPECT_EQ(shared.pel(0, 0), win::W().composed.at(0, 0));
    EXPECT_NE(shared.pel(60, 70), shared.pel(5, 5));  // the frame is there, not only the background

    // Another host that keeps its own framebuffer gets the same desktop copied into it.
    CopyingHost other(640, 480);
    host::install(&other);
    win::AddDamage(RECTL{0, 0, 640, 480});
    win::Compose();
    EXPECT_EQ(other.framebuffer().stride, 640);
    EXPECT_EQ(Pels(other, 640, 480), shown);
    host::install(&shared);

    // At the end the host has its own framebuffer again, holding what it showed.
    WinDestroyMsgQueue(hmq);
    ASSERT_TRUE(WinTerminate(hab));
    hab = 0;
    hmq = 0;
    EXPECT_EQ(fb.stride, 640);
    EXPECT_EQ(Pels(shared, 640, 480), shown);
}

// The desktop of a frame with every frame control and of a minimised frame with its icon, all
// without text, composed at the given scale: its device pels (rows bottom-up) and the
// rectangles last presented.
std::vector<uint32_t> ComposedAt(int scale, std::vector<host::Rect>& presented)
{
    harness::Desktop desk(160, 120, &wintest::kResources, scale);
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "TestClient", wintest::ClientProc, CS_SIZEREDRAW, 4);
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON;
    HWND client = 0;
    const HWND frame =
        WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "TestClient", "", 0, 0, wintest::kRes, &client);
    WinSetWindowPos(frame, HWND_TOP, 30, 35, 120, 80, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    ULONG iconFlags = FCF_TITLEBAR | FCF_ICON;
    const HWND iconic =
        WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &iconFlags, "TestClient", "", 0, 0, wintest::kRes, &client);
    WinSetWindowPos(iconic, HWND_TOP, 0, 0, 0, 0, SWP_MINIMIZE);
    desk.pump();
    win::AddDamage(RECTL{0, 0, 160, 120});
    win::Compose();
    host::HeadlessHost& h = desk.host();
    std::vector<uint32_t> pels;
    for (int y = 0; y < 120 * scale; ++y)
        for (int x = 0; x < 160 * scale; ++x)
            pels.push_back(h.devicePel(x, y));
    presented = h.lastPresented();
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return pels;
}

// The window manager's own drawing is pel art: at scale 2 the composed desktop is the one at
// scale 1 enlarged pel for pel, and it is presented in rectangles of device pels.
TEST(ComposedAtScale, FramesAndIconsAreTheScaleOnePictureEnlarged)
{
    std::vector<host::Rect> presented1, presented2;
    const std::vector<uint32_t> one = ComposedAt(1, presented1), two = ComposedAt(2, presented2);
    ASSERT_EQ(two.size(), 4 * one.size());
    int wrong = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            wrong += two[static_cast<size_t>(y) * 320 + x] != one[static_cast<size_t>(y / 2) * 160 + x / 2];
    EXPECT_EQ(wrong, 0);
    EXPECT_NE(one[static_cast<size_t>(60) * 160 + 80], one[5]);  // the frame is there
    ASSERT_EQ(presented2.size(), presented1.size());
    for (size_t i = 0; i < presented1.size(); ++i) {
        EXPECT_EQ(presented2[i].x0, 2 * presented1[i].x0);
        EXPECT_EQ(presented2[i].y0, 2 * presented1[i].y0);
        EXPECT_EQ(presented2[i].x1, 2 * presented1[i].x1);
        EXPECT_EQ(presented2[i].y1, 2 * presented1[i].y1);
    }
}

}  // namespace
