// The SDL host without a real display: input translation, the scale it opens at, and
// presentation into the window surface through SDL's dummy video driver (scale, letterbox,
// damage only).
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "platform/gpi/gpi.h"
#include "platform/host/headless/headless_host.h"
#include "platform/host/sdl/sdl_host.h"
#include "platform/host/sdl/sdl_input.h"
#include "platform/pm.h"
#include "platform/win/queue.h"
#include "platform/win/wm.h"

// Under the leak checker: the message-bus library that SDL's video start-up brings in keeps an
// allocation to the end of the process. Only that library is excused.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

namespace {

using host::EventKind;
using host::InputEvent;
using host::sdl::InputTranslator;
using host::sdl::Placement;

SDL_Event KeyEvent(bool down, SDL_Keycode sym, Uint16 mod = 0)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event TextEvent(const char* utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    return e;
}

SDL_Event ButtonEvent(bool down, Uint8 button, int x, int y, Uint8 clicks = 1)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// A left press at window pel (wx, wy) of the window comes out of the host as a press at
// desktop point (x, y).
void ExpectPressAt(host::Host& h, SDL_Window* window, int wx, int wy, int x, int y)
{
    SDL_Event click = ButtonEvent(true, SDL_BUTTON_LEFT, wx, wy);
    click.button.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&click);
    InputEvent ev;
    ASSERT_TRUE(h.nextEvent(ev, 0));
    EXPECT_EQ(ev.kind, EventKind::MouseDown);
    EXPECT_EQ(ev.x, x);
    EXPECT_EQ(ev.y, y);
}

TEST(SdlPlacement, WholeScaleCentredAndWindowPelsToDesktopPels)
{
    // 640 x 480 in a 1400 x 1000 window: scale 2, bars of 60 left and right, 20 above and below.
    Placement p = host::sdl::PlaceDesktop(640, 480, 1400, 1000);
    EXPECT_EQ(p.scale, 2);
    EXPECT_EQ(p.offsetX, 60);
    EXPECT_EQ(p.offsetY, 20);
    // A window too small for scale 1 still gets 1, showing its top-left part.
    Placement small = host::sdl::PlaceDesktop(640, 480, 300, 200);
    EXPECT_EQ(small.scale, 1);
    EXPECT_EQ(small.offsetX, 0);
    EXPECT_EQ(small.offsetY, 0);

    struct Case {
        int wx, wy, x, y;
    } cases[] = {
        {60, 20, 0, 479},                           // the top-left desktop pel
        {61, 21, 0, 479},                           // the same pel at scale 2
        {62, 22, 1, 478},     {1339, 979, 639, 0},  // the bottom-right desktop pel
        {10, 5, 0, 479},                            // in the bars: clamped to the edge
        {-30, 2000, 0, 0},                          // outside the window during a drag
        {5000, -7, 639, 479},
    };
    for (const Case& c : cases) {
        int x = -1, y = -1;
        host::sdl::WindowToDesktop(p, c.wx, c.wy, x, y);
        EXPECT_EQ(x, c.x) << "window " << c.wx << "," << c.wy;
        EXPECT_EQ(y, c.y) << "window " << c.wx << "," << c.wy;
    }
}

// The scale the window opens at: the one asked for when its window fits the screen; by
// default the largest whose window with its frame (or room for one, before the window manager
// has said) fits the usable part, or the one the screen's resolution prefers when that fits; a
// window larger than the screen is refused with the reason.
TEST(SdlPlacement, TheScaleIsOneWhoseWindowFitsTheScreen)
{
    struct {
        int w, h, requested, screenW, screenH, usableW, usableH, top, sides;
        int scale;
        const char* says;
        int preferred = 0;
    } cases[] = {
        {640, 480, 0, 1920, 1080, 1920, 1040, 30, 2, 2, nullptr},
        {640, 480, 2, 1920, 1080, 1920, 1040, 30, 2, 2, nullptr},
        {640, 480, 3, 1920, 1080, 1920, 1040, 30, 2, 0,
         "--scale=3 makes a window of 1920 x 1440 pels, larger "
         "than the 1920 x 1080 screen (--scale=2 fits)"},
        // 512 rows twice are 1024: without room for the title bar, 2 would put it off the top.
        {640, 512, 0, 1920, 1080, 1920, 1050, -1, -1, 1, nullptr},
        {640, 512, 0, 1920, 1080, 1920, 1080, 0, 0, 2, nullptr},
        {640, 480, 0, 1024, 768, 1024, 768, -1, -1, 1, nullptr},
        // Larger than the usable part, but not than the screen: shown at 1.
        {1024, 768, 0, 1024, 768, 1024, 740, -1, -1, 1, nullptr},
        {2000, 1000, 0, 1920, 1080, 1920, 1080, 0, 0, 0,
         "the desktop of 2000 x 1000 pels is larger than the 1920 x "
         "1080 screen"},
        {2000, 1000, 1, 1920, 1080, 1920, 1080, 0, 0, 0, "--scale=1 makes a window of 2000 x 1000 pels"},
        // A 192 dpi screen prefers 2 where 4 would fit, a 288 dpi one 3 where only 2 fits; a
        // scale given wins over both, and what is too large is refused as before.
        {640, 480, 0, 3840, 2160, 3840, 2120, 30, 2, 2, nullptr, 2},
        {640, 480, 0, 1920, 1080, 1920, 1040, 30, 2, 2, nullptr, 3},
        {640, 480, 0, 1920, 1080, 1920, 1040, 30, 2, 2, nullptr, 1},
        {640, 480, 4, 3840, 2160, 3840, 2120, 30, 2, 4, nullptr, 2},
        {640, 480, 3, 1920, 1080, 1920, 1040, 30, 2, 0, "(--scale=2 fits)", 3},
        {1024, 768, 0, 1024, 768, 1024, 740, -1, -1, 1, nullptr, 2},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(host::ChooseScale(c.w, c.h, c.requested, c.screenW, c.screenH, c.usableW, c.usableH, c.top, c.sides,
                                    error, c.preferred),
                  c.scale)
            << c.w << "x" << c.h << " at " << c.requested << " preferring " << c.preferred << ": " << error;
        if (c.says)
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
        else
            EXPECT_EQ(error, "");
    }
}

TEST(SdlPlacement, TheScreensResolutionAsksForTwoFrom192DpiAndThreeFrom288)
{
    const struct {
        double dpi;
        int scale;
    } cases[] = {{0, 1}, {96, 1}, {191.9, 1}, {192, 2}, {287.5, 2}, {288, 3}, {600, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(host::ScaleFromDpi(c.dpi), c.scale) << c.dpi << " dpi";
}

TEST(SdlInput, KeysGiveVirtualKeysAndModifiers)
{
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        unsigned vk;
        unsigned mods;
    } cases[] = {
        {SDLK_F1, 0, VK_F1, 0},
        {SDLK_F10, 0, VK_F10, 0},
        {SDLK_F12, 0, VK_F12, 0},
        {SDLK_RETURN, 0, VK_ENTER, 0},
        {SDLK_KP_ENTER, 0, VK_ENTER, 0},
        {SDLK_TAB, 0, VK_TAB, 0},
        {SDLK_TAB, KMOD_LSHIFT, VK_BACKTAB, host::ModShift},
        {SDLK_F4, KMOD_LALT, VK_F4, host::ModAlt},
        {SDLK_ESCAPE, 0, VK_ESC, 0},
        {SDLK_BACKSPACE, 0, VK_BACKSPACE, 0},
        {SDLK_DELETE, KMOD_RCTRL, VK_DELETE, host::ModCtrl},
        {SDLK_PAGEDOWN, 0, VK_PAGEDOWN, 0},
        {SDLK_UP, 0, VK_UP, 0},
        {SDLK_LALT, KMOD_LALT, VK_ALT, host::ModAlt},
        {SDLK_RSHIFT, KMOD_RSHIFT, VK_SHIFT, host::ModShift},
        {SDLK_LCTRL, KMOD_LCTRL, VK_CTRL, host::ModCtrl},
    };
    for (const Case& c : cases) {
        InputTranslator t(Placement{});
        std::vector<InputEvent> out;
        t.translate(KeyEvent(true, c.sym, c.mod), out);
        t.translate(KeyEvent(false, c.sym, c.mod), out);
        ASSERT_EQ(out.size(), 2u) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(out[0].kind, EventKind::Key);
        EXPECT_TRUE(out[0].down);
        EXPECT_FALSE(out[1].down);
        EXPECT_EQ(out[0].vk, c.vk) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(out[0].mods, c.mods) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(out[0].ch, 0u) << SDL_GetKeyName(c.sym);
    }
}

TEST(SdlInput, CharactersComeOnceWhetherFromTextOrFromTheKey)
{
    InputTranslator t(Placement{});
    std::vector<InputEvent> out;
    // A plain letter: the key itself gives nothing, the text event the character.
    t.translate(KeyEvent(true, SDLK_a), out);
    t.translate(TextEvent("a"), out);
    t.translate(KeyEvent(false, SDLK_a), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].vk, 0u);
    EXPECT_EQ(out[0].ch, unsigned('a'));

    // Alt+M: the key gives the letter, whether or not SDL sends text for it as well.
    out.clear();
    t.translate(KeyEvent(true, SDLK_m, KMOD_LALT), out);
    t.translate(TextEvent("m"), out);
    t.translate(KeyEvent(true, SDLK_x, KMOD_LALT | KMOD_LSHIFT), out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].ch, unsigned('m'));
    EXPECT_EQ(out[0].mods, unsigned(host::ModAlt));
    EXPECT_EQ(out[1].ch, unsigned('X'));

    // Space is a virtual key and its character in one event.
    out.clear();
    t.translate(KeyEvent(true, SDLK_SPACE), out);
    t.translate(TextEvent(" "), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].vk, unsigned(VK_SPACE));
    EXPECT_EQ(out[0].ch, unsigned(' '));

    // UTF-8 text to code page 437; characters it lacks are dropped.
    out.clear();
    t.translate(TextEvent("\xC3\xA9\xE2\x82\xAC\xC2\xB0Z"), out);  // e-acute, euro sign, degree, Z
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].ch, 0x82u);
    EXPECT_EQ(out[1].ch, 0xF8u);
    EXPECT_EQ(out[2].ch, unsigned('Z'));
}

TEST(SdlInput, MouseButtonsAndDoubleClicks)
{
    InputTranslator t(host::sdl::PlaceDesktop(640, 480, 1280, 960));
    std::vector<InputEvent> out;
    t.translate(ButtonEvent(true, SDL_BUTTON_LEFT, 100, 100, 1), out);
    t.translate(ButtonEvent(true, SDL_BUTTON_RIGHT, 100, 100, 1), out);
    t.translate(ButtonEvent(true, SDL_BUTTON_MIDDLE, 100, 100, 1), out);
    t.translate(ButtonEvent(true, SDL_BUTTON_LEFT, 100, 100, 2), out);
    t.translate(ButtonEvent(true, SDL_BUTTON_LEFT, 100, 100, 3), out);  // a third quick click
    t.translate(ButtonEvent(false, SDL_BUTTON_LEFT, 1279, 959, 1), out);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[0].button, 1);
    EXPECT_EQ(out[1].button, 2);
    EXPECT_EQ(out[2].button, 3);
    EXPECT_EQ(out[0].clicks, 1);
    EXPECT_EQ(out[3].clicks, 2);
    EXPECT_EQ(out[4].clicks, 1);
    EXPECT_EQ(out[0].kind, EventKind::MouseDown);
    EXPECT_EQ(out[0].x, 50);
    EXPECT_EQ(out[0].y, 429);
    EXPECT_EQ(out[5].kind, EventKind::MouseUp);
    EXPECT_EQ(out[5].x, 639);
    EXPECT_EQ(out[5].y, 0);
}

// A host on SDL's dummy video driver, whose window surface is plain memory.
class SdlDummyHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        host::SdlOptions o;
        o.desktopWidth = 8;
        o.desktopHeight = 6;
        o.scale = 2;
        o.pixelated = true;  // the host enlarges the desktop drawn at one pel
        std::string error;
        host_ = host::CreateSdlHost(o, error);
        ASSERT_NE(host_, nullptr) << error;
        for (Uint32 id = 1; id < 16 && !window_; ++id)
            window_ = SDL_GetWindowFromID(id);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override
    {
        host_.reset();
        unsetenv("SDL_VIDEODRIVER");
    }
    uint32_t WindowPel(int x, int y)
    {
        SDL_Surface* s = SDL_GetWindowSurface(window_);
        return static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFF;
    }
    void Drain()
    {
        InputEvent ev;
        while (host_->nextEvent(ev, 0)) {
        }
    }

    std::unique_ptr<host::Host> host_;
    SDL_Window* window_ = nullptr;
};

TEST_F(SdlDummyHost, PresentScalesOnlyTheDamagedRectangle)
{
    host::Framebuffer& fb = host_->framebuffer();
    ASSERT_EQ(fb.width, 8);
    ASSERT_EQ(fb.height, 6);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 12);
    for (int y = 0; y < fb.height; ++y)
        for (int x = 0; x < fb.width; ++x)
            fb.pels[y * fb.stride + x] = 0x010000 * (y + 1) + 0x000100 * (x + 1);
    const host::Rect damage{2, 1, 4, 3};  // columns 2-3, rows 1-2
    host_->present(&damage, 1);
    for (int wy = 0; wy < 12; ++wy) {
        for (int wx = 0; wx < 16; ++wx) {
            const int x = wx / 2, y = wy / 2;
            const bool inside = x >= 2 && x < 4 && y >= 1 && y < 3;
            EXPECT_EQ(WindowPel(wx, wy), inside ? fb.pels[y * fb.stride + x] : 0u) << wx << "," << wy;
        }
    }
}

TEST_F(SdlDummyHost, PresentAtScaleTwoCoversEachRectangleExactly)
{
    // Rectangles at both edges, one column wide, the whole width, and one reaching past the
    // desktop: each round draws a new pattern and only its rectangle may change in the window.
    host::Framebuffer& fb = host_->framebuffer();
    const host::Rect rounds[] = {{0, 0, 1, 1}, {7, 5, 8, 6}, {3, 2, 4, 5}, {0, 1, 8, 2}, {5, 0, 12, 9}, {1, 3, 6, 6}};
    std::vector<uint32_t> expected(16 * 12, 0);
    uint32_t tone = 0;
    for (const host::Rect& r : rounds) {
        tone += 0x102030;
        for (int y = 0; y < fb.height; ++y)
            for (int x = 0; x < fb.width; ++x)
                fb.pels[y * fb.stride + x] = (tone + 0x000101 * (y * 8 + x)) & 0xFFFFFF;
        host_->present(&r, 1);
        for (int y = std::max(0, r.y0); y < std::min(fb.height, r.y1); ++y)
            for (int x = std::max(0, r.x0); x < std::min(fb.width, r.x1); ++x)
                for (int k = 0; k < 4; ++k)
                    expected[(2 * y + k / 2) * 16 + 2 * x + k % 2] = fb.pels[y * fb.stride + x];
        for (int wy = 0; wy < 12; ++wy)
            for (int wx = 0; wx < 16; ++wx)
                ASSERT_EQ(WindowPel(wx, wy), expected[wy * 16 + wx]) << r.x0 << "," << r.y0 << ": " << wx << "," << wy;
    }
}

TEST_F(SdlDummyHost, ResizedWindowIsLetterboxedAndInputFollows)
{
    host::Framebuffer& fb = host_->framebuffer();
    for (int i = 0; i < fb.width * fb.height; ++i)
        fb.pels[i] = 0xCCCCCC;
    const host::Rect all{0, 0, fb.width, fb.height};
    host_->present(&all, 1);
    // 8 x 6 in 30 x 20: scale 3 (24 x 18), bars of 3 left and right, 1 above and below.
    SDL_SetWindowSize(window_, 30, 20);
    Drain();
    for (int wy = 0; wy < 20; ++wy) {
        for (int wx = 0; wx < 30; ++wx) {
            const bool desk = wx >= 3 && wx < 27 && wy >= 1 && wy < 19;
            EXPECT_EQ(WindowPel(wx, wy), desk ? 0xCCCCCCu : 0u) << wx << "," << wy;
        }
    }
    ExpectPressAt(*host_, window_, 6, 1, 1, 5);  // desktop column 1, top row
}

// At --scale=2 without --pixelated the framebuffer is the device's: twice the desktop each
// way, shown one to one, and a click on a device pel is given in the desktop pel of its block.
TEST_F(SdlDummyHost, AtScaleTwoTheFramebufferIsTheDevicesAndInputIsInDesktopPels)
{
    host_.reset();
    host::SdlOptions o;
    o.desktopWidth = 8;
    o.desktopHeight = 6;
    o.scale = 2;
    std::string error;
    host_ = host::CreateSdlHost(o, error);
    ASSERT_NE(host_, nullptr) << error;
    window_ = nullptr;
    for (Uint32 id = 1; id < 16 && !window_; ++id)
        window_ = SDL_GetWindowFromID(id);
    ASSERT_NE(window_, nullptr);
    host::Framebuffer& fb = host_->framebuffer();
    ASSERT_EQ(fb.width, 16);
    ASSERT_EQ(fb.height, 12);
    EXPECT_EQ(fb.scale, 2);
    EXPECT_EQ(fb.desktopWidth(), 8);
    EXPECT_EQ(fb.desktopHeight(), 6);
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 12);
    for (int y = 0; y < fb.height; ++y)
        for (int x = 0; x < fb.width; ++x)
            fb.pels[y * fb.stride + x] = 0x010000 * (y + 1) + 0x000100 * (x + 1);
    const host::Rect all{0, 0, fb.width, fb.height};
    host_->present(&all, 1);
    for (int wy = 0; wy < 12; ++wy)
        for (int wx = 0; wx < 16; ++wx)
            ASSERT_EQ(WindowPel(wx, wy), fb.pels[wy * fb.stride + wx]) << wx << "," << wy;
    // Device pel (7, 3) lies in desktop column 3, row 1 from the top: y = 6 - 1 - 1.
    ExpectPressAt(*host_, window_, 7, 3, 3, 4);
}

// A white client with a diagonal line, under a title bar with text.
MRESULT EXPENTRY LinedClient(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    if (msg != WM_PAINT)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    RECTL r;
    HPS hps = WinBeginPaint(hwnd, 0, &r);
    WinQueryWindowRect(hwnd, &r);
    WinFillRect(hps, &r, CLR_WHITE);
    GpiSetColor(hps, CLR_BLACK);
    POINTL from{0, 0}, to{r.xRight - 1, r.yTop - 1};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
    WinEndPaint(hps);
    return 0;
}

// The desktop of one titled frame, composed by the window manager on the given host: the
// framebuffer's rows, top row first.
std::vector<uint32_t> DrawTitledFrame(host::Host& h)
{
    host::install(&h);
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Lined", LinedClient, 0, 0);
    ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
    HWND client = 0;
    const HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "Lined", "Crisp at 2", 0, 0, 0, &client);
    WinSetWindowPos(frame, HWND_TOP, 40, 30, 300, 200, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    win::PumpPending();
    win::AddDamage(RECTL{0, 0, 400, 300});
    win::Compose();
    const host::Framebuffer& fb = h.framebuffer();
    std::vector<uint32_t> rows;
    for (int y = 0; y < fb.height; ++y)
        rows.insert(rows.end(), fb.row(y), fb.row(y) + fb.width);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    win::ResetState();
    gpi::ResetState();
    host::install(nullptr);
    return rows;
}

// Left to choose, the host opens a 400 x 300 desktop at 2 on the dummy driver's 1024 x 768
// display. The program's first look at the framebuffer, while the window is still opening,
// finds it at the chosen scale: the desktop is drawn at the device's resolution, pel for pel
// as the headless host draws it at 2, and shown one to one; pixelated, it is the headless
// picture at 1, shown enlarged. Either way a click comes in desktop pels.
TEST(SdlHostScale, AnAutomaticScaleIsDrawnAtTheDevicesResolutionUnlessPixelated)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::vector<uint32_t> headless[3];
    for (int scale : {1, 2}) {
        host::HeadlessHost h(400, 300, scale);
        headless[scale] = DrawTitledFrame(h);
    }
    // The picture at 2 is not the one at 1 enlarged (text and line are finer): the comparison
    // below tells the two apart.
    int finer = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            finer +=
                headless[2][static_cast<size_t>(y) * 800 + x] != headless[1][static_cast<size_t>(y / 2) * 400 + x / 2];
    ASSERT_GT(finer, 100);

    for (bool pixelated : {false, true}) {
        SCOPED_TRACE(pixelated ? "pixelated" : "at the device's resolution");
        host::SdlOptions o;
        o.desktopWidth = 400;
        o.desktopHeight = 300;
        o.pixelated = pixelated;
        std::string error;
        std::unique_ptr<host::SdlWindowHost> h = host::StartSdlHost(o, error);
        ASSERT_NE(h, nullptr) << error;
        const int scale = pixelated ? 1 : 2;
        const host::Framebuffer& fb = h->framebuffer();
        ASSERT_EQ(fb.width, 400 * scale);
        ASSERT_EQ(fb.height, 300 * scale);
        EXPECT_EQ(fb.scale, scale);
        const std::vector<uint32_t> drawn = DrawTitledFrame(*h);
        EXPECT_TRUE(drawn == headless[scale]);

        ASSERT_TRUE(h->waitOpen(error)) << error;
        SDL_Window* window = nullptr;
        for (Uint32 id = 1; id < 64 && !window; ++id)
            window = SDL_GetWindowFromID(id);
        ASSERT_NE(window, nullptr);
        SDL_Surface* s = SDL_GetWindowSurface(window);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->w, 800);
        ASSERT_EQ(s->h, 600);
        int wrong = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                wrong += (static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFF) !=
                         drawn[static_cast<size_t>(y / (2 / scale)) * fb.width + x / (2 / scale)];
        EXPECT_EQ(wrong, 0);

        // Window pel (401, 199) is desktop column 200, row 99 from the top: y = 300 - 1 - 99.
        ExpectPressAt(*h, window, 401, 199, 200, 200);
    }
    unsetenv("SDL_VIDEODRIVER");
}

// A scale given whose window is larger than the display is refused, in the scale given, with
// the one that fits.
TEST(SdlHostScale, AScaleTooLargeIsRefusedWithTheOneThatFits)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    host::SdlOptions o;
    o.desktopWidth = 400;
    o.desktopHeight = 300;
    o.scale = 3;
    std::string error;
    EXPECT_EQ(host::CreateSdlHost(o, error), nullptr);
    EXPECT_EQ(error, "--scale=3 makes a window of 1200 x 900 pels, larger than the 1024 x 768 screen (--scale=2 fits)");
    unsetenv("SDL_VIDEODRIVER");
}

TEST_F(SdlDummyHost, ClockStartsAtTheGivenTimeAndQuitComesThrough)
{
    host_.reset();
    host::SdlOptions o;
    o.desktopWidth = 8;
    o.desktopHeight = 6;
    o.scale = 1;
    o.atGiven = true;
    o.atSeconds = 13 * 3600 + 5 * 60 + 30;
    std::string error;
    host_ = host::CreateSdlHost(o, error);
    ASSERT_NE(host_, nullptr) << error;
    host::WallTime t = host_->wallClock();
    EXPECT_EQ(t.hours, 13);
    EXPECT_EQ(t.minutes, 5);
    EXPECT_GE(t.seconds, 30);
    EXPECT_LE(t.seconds, 31);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    InputEvent ev;
    ASSERT_TRUE(host_->nextEvent(ev, 0));
    EXPECT_EQ(ev.kind, EventKind::Quit);
    EXPECT_FALSE(host_->nextEvent(ev, 0));
}

// The number of a display with no server behind it, as ":N".
std::string DisplayWithNoServer()
{
    char socket[64];
    int n = 150;
    for (; n < 400; ++n) {
        std::snprintf(socket, sizeof socket, "/tmp/.X11-unix/X%d", n);
        if (access(socket, F_OK) != 0)
            break;
    }
    return ":" + std::to_string(n);
}

TEST(SdlHostStart, CallsBeforeTheWindowIsOpenAreMadeWhenItIs)
{
    // The opening thread is held before it starts SDL until the calls below are made, so
    // that they certainly come before the window exists.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    host::SdlOptions o;
    o.desktopWidth = 8;
    o.desktopHeight = 6;
    o.scale = 1;
    o.appName = "First";
    o.beforeOpen = [released] { released.wait(); };
    std::string error;
    std::unique_ptr<host::SdlWindowHost> h = host::StartSdlHost(o, error);
    ASSERT_NE(h, nullptr) << error;

    host::Framebuffer& fb = h->framebuffer();
    ASSERT_EQ(fb.width, 8);
    ASSERT_EQ(fb.height, 6);
    for (int i = 0; i < fb.width * fb.height; ++i)
        fb.pels[i] = 0x010203 * (i + 1);
    const host::Rect corner{0, 0, 1, 1};
    h->present(&corner, 1);  // only one pel damaged: the whole frame must still come
    h->setTitle("Remembered");
    const uint32_t icon[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
    h->setIcon(icon, 2, 2);
    h->setPointer(host::PointerShape::Wait);  // the dummy driver has no pointer to look at afterwards
    // No input can come yet: a look returns at once, and a wait ends at its limit.
    InputEvent ev;
    EXPECT_FALSE(h->nextEvent(ev, 0));
    const int64_t before = h->nowMs();
    EXPECT_FALSE(h->nextEvent(ev, 30));
    EXPECT_GE(h->nowMs() - before, 30);
    release.set_value();

    ASSERT_TRUE(h->waitOpen(error)) << error;
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 64 && !window; ++id)
        window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Remembered");
    SDL_Surface* s = SDL_GetWindowSurface(window);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->w, 8);
    ASSERT_EQ(s->h, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFF, fb.pels[y * 8 + x])
                << x << "," << y;
    h.reset();
    unsetenv("SDL_VIDEODRIVER");
}

TEST(SdlHostStartDeathTest, AWindowThatCannotOpenEndsTheProgramWhenItIsNeeded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string name = DisplayWithNoServer();
    auto run = [&name] {
        setenv("DISPLAY", name.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        host::SdlOptions o;
        o.openFailed = [](const std::string& why) { std::fprintf(stderr, "reported: %s\n", why.c_str()); };
        std::string error;
        std::unique_ptr<host::SdlWindowHost> h = host::StartSdlHost(o, error);
        if (!h)
            std::_Exit(3);
        // Calls that need no window go on; the wait for input is where the failure shows.
        h->setTitle("Never shown");
        h->framebuffer().pels[0] = 0xFFFFFF;
        InputEvent ev;
        h->nextEvent(ev, -1);
        std::_Exit(4);  // not reached when the failure ends the process
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), "reported: cannot open the display " + name);
}

TEST(SdlHost, NoDisplayGivesNullAndOneLineError)
{
    const char* saved = std::getenv("DISPLAY");
    std::string keep = saved ? saved : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    std::string error;
    auto h = host::CreateSdlHost(host::SdlOptions{}, error);
    EXPECT_EQ(h, nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);

    // A display with no server behind it: SDL must not fall back to drawing nowhere.
    char socket[64], name[16];
    int n = 150;
    do {
        std::snprintf(socket, sizeof socket, "/tmp/.X11-unix/X%d", n);
        std::snprintf(name, sizeof name, ":%d", n);
        ++n;
    } while (n < 400 && access(socket, F_OK) == 0);
    setenv("DISPLAY", name, 1);
    std::string error2;
    auto h2 = host::CreateSdlHost(host::SdlOptions{}, error2);
    EXPECT_EQ(h2, nullptr);
    EXPECT_NE(error2.find(name), std::string::npos) << error2;
    EXPECT_EQ(error2.find('\n'), std::string::npos);

    if (saved)
        setenv("DISPLAY", keep.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

}  // namespace
