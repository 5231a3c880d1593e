// The SDL host in a real X window (run under an X server of its own): every window pel read back
// from the server after presents, an expose and a resize, against the framebuffer scaled, and
// no window-sized image in the process.
#include <gtest/gtest.h>

#include <csignal>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// The host's names come before the X library's, whose macros (None, Bool, ...) would clash.
#include "platform/host/sdl/sdl_host.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern "C" const char* __lsan_default_suppressions()
{
    // The message-bus library that SDL's video start-up brings in keeps an allocation to the end
    // of the process; the X library keeps its locale and extension data to the end as well.
    return "leak:libdbus-1.so\nleak:libX11.so\n";
}

namespace {

// The window as it should look: each presented framebuffer pel as scale x scale window pels at
// the desktop's offset, everything else black.
class Model {
public:
    void reset(int w, int h, int scale, int offsetX, int offsetY)
    {
        w_ = w;
        h_ = h;
        scale_ = scale;
        offsetX_ = offsetX;
        offsetY_ = offsetY;
        pels_.assign(static_cast<size_t>(w) * h, 0);
    }
    void show(const host::Framebuffer& fb, const host::Rect& r)
    {
        for (int y = std::max(0, r.y0); y < std::min(fb.height, r.y1); ++y)
            for (int x = std::max(0, r.x0); x < std::min(fb.width, r.x1); ++x)
                for (int ky = 0; ky < scale_; ++ky)
                    for (int kx = 0; kx < scale_; ++kx) {
                        const int wx = offsetX_ + x * scale_ + kx, wy = offsetY_ + y * scale_ + ky;
                        if (wx < w_ && wy < h_)
                            pels_[static_cast<size_t>(wy) * w_ + wx] = fb.pels[y * fb.stride + x];
                    }
    }
    uint32_t at(int x, int y) const
    {
        return pels_[static_cast<size_t>(y) * w_ + x];
    }

private:
    int w_ = 0, h_ = 0, scale_ = 1, offsetX_ = 0, offsetY_ = 0;
    std::vector<uint32_t> pels_;
};

// A desktop size, the scale it opens at, and whether the host shows rows given to it bottom row
// first (as the window manager's composed desktop). The larger desktop's rows go to the server
// in several requests.
struct Opening {
    int width, height, scale;
    bool shared;
};

class SdlX11Host : public ::testing::TestWithParam<Opening> {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no X server (run under with_xvfb.sh)";
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("WAYLAND_DISPLAY");
        host::SdlOptions o;
        o.desktopWidth = GetParam().width;
        o.desktopHeight = GetParam().height;
        o.scale = GetParam().scale;
        o.pixelated = true;  // the server enlarges the desktop drawn at one pel
        std::string error;
        host_ = host::CreateSdlHost(o, error);
        ASSERT_NE(host_, nullptr) << error;
        if (GetParam().shared) {
            rows_.assign(static_cast<size_t>(o.desktopWidth) * o.desktopHeight, 0);
            ASSERT_TRUE(host_->shareDesktop(rows_.data()));
            ASSERT_LT(host_->framebuffer().stride, 0);
        }
        for (Uint32 id = 1; id < 16 && !window_; ++id)
            window_ = SDL_GetWindowFromID(id);
        ASSERT_NE(window_, nullptr);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window_, &info));
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        display_ = info.info.x11.display;
        xwindow_ = info.info.x11.window;
        Drain();
    }
    void TearDown() override
    {
        host_.reset();
    }

    // Takes every event the host has, waiting a little for the server's answers.
    void Drain()
    {
        XSync(display_, False);
        host::InputEvent ev;
        while (host_->nextEvent(ev, 150)) {
        }
    }
    // Fills the framebuffer with a pattern of its own for each tone.
    void Paint(uint32_t tone)
    {
        host::Framebuffer& fb = host_->framebuffer();
        for (int y = 0; y < fb.height; ++y)
            for (int x = 0; x < fb.width; ++x)
                fb.pels[y * fb.stride + x] =
                    (tone * 0x2F1D3B + 0x010305 * static_cast<uint32_t>(y * 16 + x)) & 0xFFFFFF;
    }
    // Something else draws over the whole window and the server asks for all of it again.
    void ScribbleAndExpose(int w, int h)
    {
        GC gc = XCreateGC(display_, xwindow_, 0, nullptr);
        XSetForeground(display_, gc, 0xFFFFFF);
        XFillRectangle(display_, xwindow_, gc, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
        XFreeGC(display_, gc);
        XClearArea(display_, xwindow_, 0, 0, 0, 0, True);
        Drain();
    }
    // Every window pel as the server has it, against the model.
    void ExpectWindow(const Model& model, int w, int h, const std::string& when)
    {
        XWindowAttributes a{};
        ASSERT_TRUE(XGetWindowAttributes(display_, xwindow_, &a));
        ASSERT_EQ(a.width, w) << when;
        ASSERT_EQ(a.height, h) << when;
        XImage* image =
            XGetImage(display_, xwindow_, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr) << when;
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t got = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
                if (got != model.at(x, y) && ++wrong <= 5)
                    ADD_FAILURE() << when << ": window pel " << x << "," << y << " is " << std::hex << got << ", not "
                                  << model.at(x, y);
            }
        XDestroyImage(image);
        EXPECT_EQ(wrong, 0) << when;
    }

    std::vector<uint32_t> rows_;  // before the host, which may show them to its end
    std::unique_ptr<host::Host> host_;
    SDL_Window* window_ = nullptr;
    Display* display_ = nullptr;
    Window xwindow_ = 0;
};

// A quit signal that comes while the host is not waiting (here: before the call) ends the next
// wait with a quit at once; no X event is needed to notice it.
TEST_P(SdlX11Host, AQuitSignalBeforeTheWaitEndsIt)
{
    ASSERT_EQ(std::raise(SIGTERM), 0);
    host::InputEvent ev;
    ASSERT_TRUE(host_->nextEvent(ev, 5000)) << "the wait slept through the signal";
    EXPECT_EQ(ev.kind, host::EventKind::Quit);
}

TEST_P(SdlX11Host, PresentsExposesAndResizesShowTheFramebufferScaled)
{
    const int dw = GetParam().width, dh = GetParam().height, scale = GetParam().scale;
    host::Framebuffer& fb = host_->framebuffer();
    ASSERT_EQ(fb.width, dw);
    ASSERT_EQ(fb.height, dh);
    int w = dw * scale, h = dh * scale;
    Model model;
    model.reset(w, h, scale, 0, 0);
    const host::Rect all{0, 0, dw, dh};
    Paint(1);
    host_->present(&all, 1);
    model.show(fb, all);
    ExpectWindow(model, w, h, "the whole desktop");

    // Each round paints a new pattern: only its rectangles may change in the window. Corners,
    // one column, one row, the whole width, one reaching past the desktop, and several at once.
    const std::vector<std::vector<host::Rect>> rounds = {
        {{0, 0, 1, 1}},
        {{dw - 1, dh - 1, dw, dh}},
        {{3, 2, 4, dh}},
        {{0, 1, dw, 2}},
        {{5, -2, dw + 7, dh + 2}},
        {{1, 3, 6, 6}},
        {{0, 0, 2, 2}, {dw - 2, dh - 2, dw, dh}, {6, 0, 7, dh}},
    };
    uint32_t tone = 1;
    for (const auto& rects : rounds) {
        Paint(++tone);
        host_->present(rects.data(), static_cast<int>(rects.size()));
        for (const host::Rect& r : rects)
            model.show(fb, r);
        ExpectWindow(model, w, h, "present " + std::to_string(rects[0].x0) + "," + std::to_string(rects[0].y0));
    }

    // The whole window is drawn again from the framebuffer (which changed since its last present).
    Paint(++tone);
    ScribbleAndExpose(w, h);
    model.show(fb, all);
    ExpectWindow(model, w, h, "after an expose");

    // A larger window: the largest whole scale that fits, centred, with black bars around:
    // scale 3, 2 pels of bar left, 3 right, 4 above and below.
    w = dw * 3 + 5;
    h = dh * 3 + 8;
    SDL_SetWindowPosition(window_, 0, 0);  // the server reads back only what is on its screen
    SDL_SetWindowSize(window_, w, h);
    Drain();
    model.reset(w, h, 3, 2, 4);
    model.show(fb, all);
    ExpectWindow(model, w, h, "after a resize");
    Paint(++tone);
    const host::Rect some{4, 1, 9, 5};
    host_->present(&some, 1);
    model.show(fb, some);
    ExpectWindow(model, w, h, "present after the resize");
    ScribbleAndExpose(w, h);
    model.show(fb, all);
    ExpectWindow(model, w, h, "an expose after the resize");

    // The window was drawn on the server: no window surface was shared with it.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        EXPECT_EQ(line.find("SYSV"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Openings, SdlX11Host,
                         ::testing::Values(Opening{13, 7, 1, false}, Opening{13, 7, 2, false},
                                           Opening{300, 200, 1, false}, Opening{300, 200, 2, false},
                                           Opening{13, 7, 2, true}, Opening{300, 200, 1, true}));

}  // namespace
