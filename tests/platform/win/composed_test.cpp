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
    CopyingHost(int w, int h) : HeadlessHost(w, h) {}
    bool shareDesktop(uint32_t*) override { return false; }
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

}  // namespace
