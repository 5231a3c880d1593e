// The SDL host: the desktop framebuffer in one real window scaled by a whole factor, drawn on
// the X server where it can and into SDL's window surface (no renderer) elsewhere, with input,
// cursors, a beep and the machine's clock. SDL is loaded and the window opened on a second
// thread while the program starts (see SdlHostStart).
#include "platform/host/sdl/sdl_host.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/folders.h"
#include "platform/host/sdl/sdl_api.h"
#include "platform/host/sdl/sdl_input.h"
#include "platform/host/sdl/sdl_x11.h"

namespace host {
namespace {

using sdl::InputTranslator;
using sdl::Placement;
using sdl::Sdl;

// The longest tone a beep plays, in milliseconds, so that a careless caller cannot queue minutes.
constexpr int kMaxBeepMs = 2000;

int64_t MonotonicMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The window itself; it calls SDL through the loader's table, Sdl. The constructor sets up what
// needs no SDL (the clocks, and the framebuffer when its scale is known without the display);
// openWindow does the rest, on whichever thread is given the job.
class SdlHost final : public Host {
public:
    explicit SdlHost(const SdlOptions& o);
    ~SdlHost() override;

    // Loads SDL, starts its video and opens and shows the window. A framebuffer not made yet
    // is made as soon as the display has been measured, and madeFramebuffer is called then. On
    // failure it leaves nothing open (no window, SDL shut down) and sets error (one line).
    bool openWindow(std::string& error, const std::function<void()>& madeFramebuffer);
    // Whether the framebuffer has been made; without it, framebuffer() must not be used.
    bool hasFramebuffer() const
    {
        return fb_.width > 0;
    }
    // Makes the framebuffer at scale device pels to the desktop's pel (all black).
    void makeFramebuffer(int scale);
    // Frees what SDL keeps for the calling thread (its error text), on a thread SDL did not
    // make and that is about to end.
    static void endThread()
    {
        if (Sdl.loaded())
            Sdl->SDL_TLSCleanup();
    }
    // Called on the program's thread once it owns the opened window: the framebuffer, drawn
    // meanwhile, goes to the window in full.
    void takeOver()
    {
        redrawAll();
    }

    Framebuffer& framebuffer() override
    {
        return fb_;
    }
    bool shareDesktop(uint32_t* bottomRow) override
    {
        ShareDesktopRows(fb_, pels_, bottomRow);
        return true;
    }
    void present(const Rect* rects, int count) override;
    bool nextEvent(InputEvent& ev, int64_t timeoutMs) override;
    // Milliseconds since the host was made, from the machine's monotonic clock.
    int64_t nowMs() override
    {
        return MonotonicMs() - startMs_;
    }
    WallTime wallClock() override;
    void beep(int frequencyHz, int durationMs) override;
    void setTitle(const std::string& title) override;
    void setIcon(const uint32_t* argb, int width, int height) override;
    void setPointer(PointerShape shape) override;

private:
    // Chooses how the window is drawn and draws its first frame; false (with error) when it
    // cannot be drawn at all.
    bool startDrawing(std::string& error);
    // What the window is drawn into, at the window's current size: the X window itself, or SDL's
    // window surface, fetched again when the window's size changed. fresh tells that the size
    // (or the surface) is new, so that nothing of the desktop is shown yet. False when there is
    // nothing to draw into.
    bool canvas(bool& fresh);
    // The desktop's placement in a window of the given size, for drawing and input alike.
    void place(int windowWidth, int windowHeight);
    // Draws framebuffer rectangle r (clipped to the desktop) into the surface and gives the
    // window rectangle it covered; false when nothing of it is visible.
    bool drawRect(const Rect& r, SDL_Rect& out);
    // Black bars and the whole desktop, then the whole window to the screen.
    void redrawAll();
    void closeAudioWhenDone(bool force);
    void handleWindowEvent(const SDL_WindowEvent& w);
    // One event within timeoutMs (-1: no limit) by waiting on the X connection; 0 for none.
    int waitX11(SDL_Event& e, int64_t timeoutMs);

    SdlOptions options_;
    SDL_Window* window_ = nullptr;
    // On X with RENDER the server scales the desktop into the window; SDL's window surface,
    // a window-sized image in this process, is then never made.
    std::unique_ptr<sdl::X11Presenter> x11_;
    SDL_Surface* surface_ = nullptr;
    int surfaceW_ = 0, surfaceH_ = 0;
    Framebuffer fb_;
    std::vector<uint32_t> pels_;
    std::vector<SDL_Rect> updates_;
    // For surfaces that are not 32-bit XRGB: a shadow in that format, blitted over.
    SDL_Surface* shadow_ = nullptr;
    InputTranslator translator_;
    std::vector<InputEvent> translated_;
    std::deque<InputEvent> pending_;
    SDL_Cursor* cursors_[8] = {};  // one per PointerShape, made when first shown
    PointerShape pointer_ = PointerShape::Arrow;
    // Audio, opened on the first beep and closed once the tone has played.
    bool audioOk_ = true;  // false once opening a device failed
    SDL_AudioDeviceID audio_ = 0;
    SDL_AudioSpec audioSpec_{};
    int64_t audioCloseAt_ = 0;
    // The X connection, when the window is on X: waited on directly (see waitX11).
    void* xdisplay_ = nullptr;
    int xfd_ = -1;
    // The wall clock's offset from the machine's, in nanoseconds (non-zero only with --at).
    int64_t clockOffsetNs_ = 0;
    // Whether SDL's video was started (and so is shut down with the host).
    bool started_ = false;
    int64_t startMs_ = 0;
};

// SDL turns SIGINT and SIGTERM into its quit event, so that the program ends through its
// normal teardown; a hang-up (the terminal or session went away) is passed on as SIGTERM to end
// it the same way. A hang-up that was ignored when the program started stays ignored.
struct sigaction gHangUpBefore {};
bool gHangUpTaken = false;

void HangUpAsTerminate(int)
{
    ::kill(::getpid(), SIGTERM);
}

void TakeHangUp()
{
    struct sigaction now {};
    if (gHangUpTaken || ::sigaction(SIGHUP, nullptr, &now) != 0 || now.sa_handler != SIG_DFL)
        return;
    struct sigaction hup {};
    hup.sa_handler = HangUpAsTerminate;
    sigemptyset(&hup.sa_mask);
    if (::sigaction(SIGHUP, &hup, &gHangUpBefore) == 0)
        gHangUpTaken = true;
}

void GiveBackHangUp()
{
    if (gHangUpTaken)
        ::sigaction(SIGHUP, &gHangUpBefore, nullptr);
    gHangUpTaken = false;
}

// On X the host waits on the connection itself, not in SDL, and SDL's own handlers only note a
// signal for its next pump: one that came just before the wait would sleep with it, and as long
// as no X event came, the quit would never be seen. So there SIGINT and SIGTERM are taken over
// from SDL and wake the wait through a pipe, which the wait watches beside the connection.
int gQuitPipe[2] = {-1, -1};
struct sigaction gQuitBefore[2]{};
bool gQuitTaken = false;
constexpr int kQuitSignals[2] = {SIGINT, SIGTERM};

void QuitSignalled(int)
{
    const int saved = errno;
    const char byte = 'q';
    (void)!::write(gQuitPipe[1], &byte, 1);
    errno = saved;
}

// Installs the handlers and makes the pipe; false (nothing changed) when either fails.
bool TakeQuitSignals()
{
    if (gQuitTaken)
        return true;
    if (::pipe2(gQuitPipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return false;
    struct sigaction quit {};
    quit.sa_handler = QuitSignalled;
    sigemptyset(&quit.sa_mask);
    quit.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i)
        if (::sigaction(kQuitSignals[i], &quit, &gQuitBefore[i]) != 0) {
            for (int j = 0; j < i; ++j)
                ::sigaction(kQuitSignals[j], &gQuitBefore[j], nullptr);
            ::close(gQuitPipe[0]);
            ::close(gQuitPipe[1]);
            gQuitPipe[0] = gQuitPipe[1] = -1;
            return false;
        }
    gQuitTaken = true;
    return true;
}

// Gives SDL its handlers back (it resets them when it shuts down) and closes the pipe.
void GiveBackQuitSignals()
{
    if (!gQuitTaken)
        return;
    for (int i = 0; i < 2; ++i)
        ::sigaction(kQuitSignals[i], &gQuitBefore[i], nullptr);
    ::close(gQuitPipe[0]);
    ::close(gQuitPipe[1]);
    gQuitPipe[0] = gQuitPipe[1] = -1;
    gQuitTaken = false;
}

// Empties the pipe; true when a quit signal had come.
bool TakeQuitSignalled()
{
    char bytes[16];
    bool any = false;
    while (::read(gQuitPipe[0], bytes, sizeof bytes) > 0)
        any = true;
    return any;
}

SdlHost::~SdlHost()
{
    GiveBackQuitSignals();
    GiveBackHangUp();
    if (!started_)
        return;
    closeAudioWhenDone(true);
    for (SDL_Cursor* c : cursors_)
        if (c)
            Sdl->SDL_FreeCursor(c);
    if (shadow_)
        Sdl->SDL_FreeSurface(shadow_);
    x11_.reset();  // its picture of the window goes before the window
    if (window_)
        Sdl->SDL_DestroyWindow(window_);
    Sdl->SDL_Quit();
}

// Points standard error at /dev/null for its lifetime.
class QuietStderr {
public:
    QuietStderr()
    {
        std::fflush(stderr);
        saved_ = dup(2);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0)
            dup2(null, 2);
        if (null >= 0)
            close(null);
    }
    ~QuietStderr()
    {
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

SdlHost::SdlHost(const SdlOptions& o) : options_(o), translator_(Placement{}), startMs_(MonotonicMs())
{
    options_.desktopWidth = std::max(1, options_.desktopWidth);
    options_.desktopHeight = std::max(1, options_.desktopHeight);
    // The scale (not to be pixelated) is the framebuffer's own: the desktop is drawn at the
    // screen's resolution and shown one to one. A pixelated desktop is drawn at one pel. The
    // host's own choice of scale waits for the display (see openWindow).
    if (options_.pixelated || options_.scale > 0)
        makeFramebuffer(options_.pixelated ? 1 : options_.scale);

    clockOffsetNs_ = ClockOffsetNs(options_);
}

void SdlHost::makeFramebuffer(int scale)
{
    const int w = options_.desktopWidth * scale, h = options_.desktopHeight * scale;
    pels_.assign(static_cast<size_t>(w) * h, 0);
    fb_.pels = pels_.data();
    fb_.width = w;
    fb_.height = h;
    fb_.stride = w;
    fb_.scale = scale;
}

bool SdlHost::openWindow(std::string& error, const std::function<void()>& madeFramebuffer)
{
    if (!Sdl.load(error))
        return false;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // Drawing straight into the window surface costs a fraction of what an accelerated
    // (here: software GL) renderer does, in memory, threads and time per frame.
    Sdl->SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Sdl->SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    Sdl->SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    Sdl->SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    Sdl->SDL_SetHint(SDL_HINT_APP_NAME, options_.appName.c_str());
    // Only a real display will do: without this SDL falls back to a driver that draws
    // nowhere. SDL_VIDEODRIVER, when set, chooses as usual.
    if (!driver || !*driver) {
        std::string order;
        if (display && *display)
            order = "x11";
        if (wayland && *wayland)
            order += order.empty() ? "wayland" : ",wayland";
        Sdl->SDL_SetHint(SDL_HINT_VIDEODRIVER, order.c_str());
    }
    if (Sdl->SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = "cannot open the display";
        if (display && *display)
            error += std::string(" ") + display;
        error += std::string(" (") + Sdl->SDL_GetError() + ")";
        return false;
    }
    started_ = true;
    TakeHangUp();

    // The window opens hidden at the desktop's size, to be measured on its display, and is
    // sized to the scale before it is shown.
    const int w = options_.desktopWidth, h = options_.desktopHeight;
    window_ = Sdl->SDL_CreateWindow(options_.appName.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                    SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window_) {
        error = std::string("cannot open a window: ") + Sdl->SDL_GetError();
        Sdl->SDL_Quit();
        started_ = false;
        return false;
    }
    // The factor asked for, or the one the display's resolution asks for, or the largest whose
    // window, with its frame, fits the usable display; a window larger than the screen is
    // refused.
    const int requested = options_.scale;
    const int screen = std::max(0, Sdl->SDL_GetWindowDisplayIndex(window_));
    SDL_Rect bounds{0, 0, w * std::max(1, requested), h * std::max(1, requested)};
    Sdl->SDL_GetDisplayBounds(screen, &bounds);
    SDL_Rect usable = bounds;
    if (Sdl->SDL_GetDisplayUsableBounds(screen, &usable) != 0)
        usable = bounds;
    int top = -1, left = -1, bottom = 0, right = 0;
    if (Sdl->SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0)
        top = left = -1;
    float dpi = 0;
    const int preferred =
        Sdl->SDL_GetDisplayDPI(screen, &dpi, nullptr, nullptr) == 0 && dpi > 0 ? ScaleFromDpi(dpi) : 0;
    const int scale =
        host::ChooseScale(w, h, requested, bounds.w, bounds.h, usable.w, usable.h, top, left, error, preferred);
    if (scale == 0) {
        Sdl->SDL_DestroyWindow(window_);
        window_ = nullptr;
        Sdl->SDL_Quit();
        started_ = false;
        return false;
    }
    // The scale chosen here is drawn at the device's resolution as one given would be; the
    // program, waiting for its framebuffer, goes on.
    if (!hasFramebuffer()) {
        makeFramebuffer(scale);
        if (madeFramebuffer)
            madeFramebuffer();
    }
    Sdl->SDL_SetWindowSize(window_, w * scale, h * scale);
    Sdl->SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    Sdl->SDL_SetWindowMinimumSize(window_, std::min(fb_.width, 160), std::min(fb_.height, 120));
    Sdl->SDL_ShowWindow(window_);
    // Where the frames go: the X server where it can (see startDrawing); the first one is
    // drawn when the window is taken over.
    if (!startDrawing(error)) {
        // A window that cannot be drawn into is taken down again, not left on the screen.
        x11_.reset();
        if (shadow_)
            Sdl->SDL_FreeSurface(shadow_);
        shadow_ = nullptr;
        Sdl->SDL_DestroyWindow(window_);
        window_ = nullptr;
        Sdl->SDL_Quit();
        started_ = false;
        return false;
    }
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (Sdl->SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) {
        xdisplay_ = info.info.x11.display;
        xfd_ = sdl::X11ConnectionFd(info.info.x11.display);
        // Without the pipe the wait goes to SDL, whose handlers then stay.
        if (!TakeQuitSignals()) {
            xdisplay_ = nullptr;
            xfd_ = -1;
        }
    }
#endif
    return true;
}

bool SdlHost::startDrawing(std::string& error)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (Sdl->SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
        x11_ = sdl::X11Presenter::Create(info.info.x11.display, info.info.x11.window, fb_.width, fb_.height);
#endif
    bool fresh = false;
    if (!canvas(fresh)) {
        error = std::string("cannot draw into the window: ") + Sdl->SDL_GetError();
        return false;
    }
    return true;
}

void SdlHost::place(int windowWidth, int windowHeight)
{
    surfaceW_ = windowWidth;
    surfaceH_ = windowHeight;
    sdl::Placement p = sdl::PlaceDesktop(fb_.width, fb_.height, windowWidth, windowHeight);
    p.deviceScale = fb_.scale;
    translator_.setPlacement(p);
}

bool SdlHost::canvas(bool& fresh)
{
    fresh = false;
    if (x11_) {
        int w = 0, h = 0;
        Sdl->SDL_GetWindowSize(window_, &w, &h);
        if (w <= 0 || h <= 0)
            return false;
        if (w != surfaceW_ || h != surfaceH_) {
            place(w, h);
            fresh = true;
        }
        return true;
    }
    SDL_Surface* s = Sdl->SDL_GetWindowSurface(window_);
    if (!s)
        return false;
    if (s != surface_ || s->w != surfaceW_ || s->h != surfaceH_) {
        fresh = true;
        surface_ = s;
        place(s->w, s->h);
        if (shadow_) {
            Sdl->SDL_FreeSurface(shadow_);
            shadow_ = nullptr;
        }
        const SDL_PixelFormat* f = s->format;
        const bool direct = f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF;
        if (!direct) {
            shadow_ = Sdl->SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_XRGB8888);
            if (!shadow_)
                return false;
        }
    }
    return true;
}

bool SdlHost::drawRect(const Rect& r, SDL_Rect& out)
{
    const Placement& p = translator_.placement();
    const int x0 = std::max(0, r.x0), y0 = std::max(0, r.y0);
    const int x1 = std::min(fb_.width, r.x1), y1 = std::min(fb_.height, r.y1);
    if (x0 >= x1 || y0 >= y1)
        return false;
    const int s = p.scale;
    // The window pels the rectangle covers, clipped to the window.
    const int wx0 = std::max(0, p.offsetX + x0 * s), wx1 = std::min(surfaceW_, p.offsetX + x1 * s);
    const int wy0 = std::max(0, p.offsetY + y0 * s), wy1 = std::min(surfaceH_, p.offsetY + y1 * s);
    if (wx0 >= wx1 || wy0 >= wy1)
        return false;

    SDL_Surface* target = shadow_ ? shadow_ : surface_;
    const uint32_t alpha = target->format->Amask;
    uint8_t* base = static_cast<uint8_t*>(target->pixels);
    const int pitch = target->pitch;
    const int n = wx1 - wx0;
    for (int wy = wy0; wy < wy1;) {
        const int row = (wy - p.offsetY) / s;
        uint32_t* dst = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(wy) * pitch) + wx0;
        const uint32_t* src = fb_.row(row);
        int col = (wx0 - p.offsetX) / s;
        int rep = s - (wx0 - p.offsetX) % s;  // window pels left of the current desktop pel
        if (s == 1) {
            for (int i = 0; i < n; ++i)
                dst[i] = src[col + i] | alpha;
        } else if (s == 2) {
            // The common factor on today's screens: each desktop pel becomes one pair, written
            // as one 64-bit value so that the loop has no branch per pel.
            int i = 0;
            if (rep == 1)
                dst[i++] = src[col++] | alpha;  // the right half of a cut pair
            const int pairs = (n - i) / 2;
            for (int k = 0; k < pairs; ++k) {
                const uint64_t v = src[col + k] | alpha;
                const uint64_t two = v | (v << 32);
                std::memcpy(dst + i + 2 * k, &two, 8);
            }
            i += 2 * pairs;
            col += pairs;
            if (i < n)
                dst[i] = src[col] | alpha;  // the left half of a cut pair
        } else {
            for (int i = 0; i < n; ++i) {
                dst[i] = src[col] | alpha;
                if (--rep == 0) {
                    ++col;
                    rep = s;
                }
            }
        }
        // The other window rows of the same desktop row are copies of this one.
        const int rowEnd = std::min(wy1, p.offsetY + (row + 1) * s);
        for (int copy = wy + 1; copy < rowEnd; ++copy)
            std::memcpy(base + static_cast<size_t>(copy) * pitch + static_cast<size_t>(wx0) * 4, dst,
                        static_cast<size_t>(n) * 4);
        wy = rowEnd;
    }
    out = SDL_Rect{wx0, wy0, wx1 - wx0, wy1 - wy0};
    return true;
}

void SdlHost::present(const Rect* rects, int count)
{
    if (!window_ || count <= 0)
        return;
    bool fresh = false;
    if (!canvas(fresh))
        return;
    if (fresh) {
        redrawAll();  // a new size or surface shows nothing of the desktop yet
        return;
    }
    if (x11_) {
        const Placement& p = translator_.placement();
        for (int i = 0; i < count; ++i) {
            // Clipped to the desktop here; the server clips to the window.
            const Rect& r = rects[i];
            const Rect c{std::max(0, r.x0), std::max(0, r.y0), std::min(fb_.width, r.x1), std::min(fb_.height, r.y1)};
            x11_->draw(fb_, c, p.scale, p.offsetX, p.offsetY);
        }
        x11_->flush();
        return;
    }
    const bool lock = SDL_MUSTLOCK(surface_);
    if (lock && Sdl->SDL_LockSurface(surface_) != 0)
        return;
    updates_.clear();
    for (int i = 0; i < count; ++i) {
        SDL_Rect out;
        if (drawRect(rects[i], out))
            updates_.push_back(out);
    }
    if (lock)
        Sdl->SDL_UnlockSurface(surface_);
    if (updates_.empty())
        return;
    if (shadow_)
        for (SDL_Rect u : updates_)
            Sdl->SDL_BlitSurface(shadow_, &u, surface_, &u);
    Sdl->SDL_UpdateWindowSurfaceRects(window_, updates_.data(), static_cast<int>(updates_.size()));
}

void SdlHost::redrawAll()
{
    bool fresh = false;
    if (!canvas(fresh))
        return;
    const Placement& p = translator_.placement();
    // The desktop's part of the window; the rest is black bars.
    const int dx0 = p.offsetX, dy0 = p.offsetY;
    const int dx1 = std::min(surfaceW_, dx0 + fb_.width * p.scale);
    const int dy1 = std::min(surfaceH_, dy0 + fb_.height * p.scale);
    if (x11_) {
        x11_->fillBlack(0, 0, surfaceW_, dy0);
        x11_->fillBlack(0, dy1, surfaceW_, surfaceH_);
        x11_->fillBlack(0, dy0, dx0, dy1);
        x11_->fillBlack(dx1, dy0, surfaceW_, dy1);
        x11_->draw(fb_, Rect{0, 0, fb_.width, fb_.height}, p.scale, p.offsetX, p.offsetY);
        x11_->flush();
        return;
    }
    SDL_Surface* target = shadow_ ? shadow_ : surface_;
    const bool lock = SDL_MUSTLOCK(target);
    if (lock && Sdl->SDL_LockSurface(target) != 0)
        return;
    const uint32_t black = target->format->Amask;
    auto* base = static_cast<uint8_t*>(target->pixels);
    for (int y = 0; y < surfaceH_; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * target->pitch);
        if (y < dy0 || y >= dy1) {
            std::fill(row, row + surfaceW_, black);
        } else {
            std::fill(row, row + std::min(dx0, surfaceW_), black);
            if (dx1 < surfaceW_)
                std::fill(row + dx1, row + surfaceW_, black);
        }
    }
    SDL_Rect unused;
    drawRect(Rect{0, 0, fb_.width, fb_.height}, unused);
    if (lock)
        Sdl->SDL_UnlockSurface(target);
    if (shadow_)
        Sdl->SDL_BlitSurface(shadow_, nullptr, surface_, nullptr);
    Sdl->SDL_UpdateWindowSurface(window_);
}

void SdlHost::handleWindowEvent(const SDL_WindowEvent& w)
{
    switch (w.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
        redrawAll();
        break;
    default:
        break;
    }
}

int SdlHost::waitX11(SDL_Event& e, int64_t timeoutMs)
{
    // Events SDL already holds (pushed, or read by an earlier pump) come first.
    if (Sdl->SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        return 1;
#if defined(SDL_VIDEO_DRIVER_X11)
    // Pumping SDL reads the X connection several times over; most calls come when nothing is
    // there, so look first: at what the X library has queued already, then at the socket.
    if (sdl::X11QueuedEvents(xdisplay_) == 0) {
        pollfd p[2] = {{xfd_, POLLIN, 0}, {gQuitPipe[0], POLLIN, 0}};
        const int wait = timeoutMs < 0 ? -1 : static_cast<int>(std::min<int64_t>(timeoutMs, INT_MAX));
        const int ready = ::poll(p, 2, wait);
        if (ready > 0 && (p[1].revents & POLLIN) && TakeQuitSignalled()) {
            e = SDL_Event{};
            e.type = SDL_QUIT;
            return 1;
        }
        if (ready == 0)
            return 0;
    }
#else
    (void)timeoutMs;
#endif
    Sdl->SDL_PumpEvents();
    return Sdl->SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0 ? 1 : 0;
}

bool SdlHost::nextEvent(InputEvent& ev, int64_t timeoutMs)
{
    const int64_t start = nowMs();
    const int64_t deadline = timeoutMs < 0 ? INT64_MAX : start + timeoutMs;
    for (;;) {
        if (!pending_.empty()) {
            ev = pending_.front();
            pending_.pop_front();
            return true;
        }
        const int64_t now = nowMs();
        closeAudioWhenDone(false);
        int64_t until = deadline;
        if (audio_)
            until = std::min(until, audioCloseAt_);
        SDL_Event e;
        int got;
        if (xfd_ >= 0) {
            got = waitX11(e, until == INT64_MAX ? -1 : std::max<int64_t>(0, until - now));
        } else if (until == INT64_MAX) {
            got = Sdl->SDL_WaitEvent(&e);
        } else if (until <= now) {
            got = Sdl->SDL_PollEvent(&e);
        } else {
            got = Sdl->SDL_WaitEventTimeout(&e, static_cast<int>(std::min<int64_t>(until - now, INT_MAX)));
        }
        if (!got) {
            if (nowMs() >= deadline)
                return false;
            continue;
        }
        if (e.type == SDL_WINDOWEVENT) {
            handleWindowEvent(e.window);
            continue;
        }
        translated_.clear();
        translator_.translate(e, translated_);
        for (const InputEvent& t : translated_)
            pending_.push_back(t);
    }
}

WallTime SdlHost::wallClock()
{
    const int64_t ns = RealtimeNs() + clockOffsetNs_;
    WallTime w = LocalWallTime(ns / 1000000000);
    w.hundredths = static_cast<int>((ns % 1000000000) / 10000000);
    return w;
}

void SdlHost::closeAudioWhenDone(bool force)
{
    if (!audio_)
        return;
    if (force || nowMs() >= audioCloseAt_) {
        // The audio subsystem keeps a device-watching thread: shut it down with the device.
        Sdl->SDL_CloseAudioDevice(audio_);
        Sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audio_ = 0;
    }
}

void SdlHost::beep(int frequencyHz, int durationMs)
{
    if (durationMs <= 0 || frequencyHz <= 0)
        return;
    durationMs = std::min(durationMs, kMaxBeepMs);
    if (!audioOk_)
        return;  // no audio device: the beep is silent
    if (!audio_) {
        // The sound libraries report a missing device on standard error; that is no error
        // here, so their messages are held back while the device is opened.
        QuietStderr quiet;
        if (Sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            audioOk_ = false;  // do not try again at every beep
            return;
        }
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        audio_ = Sdl->SDL_OpenAudioDevice(nullptr, 0, &want, &audioSpec_,
                                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (!audio_) {
            Sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
            audioOk_ = false;
            return;
        }
        Sdl->SDL_PauseAudioDevice(audio_, 0);
    }
    // A square wave with a few milliseconds of fade at each end, so that it does not click.
    const int rate = audioSpec_.freq;
    const int channels = std::max<int>(1, audioSpec_.channels);
    const int frames = static_cast<int>(static_cast<int64_t>(rate) * durationMs / 1000);
    const int fade = std::max(1, rate / 200);
    const double period = static_cast<double>(rate) / frequencyHz;
    std::vector<int16_t> samples(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const double phase = std::fmod(i, period) / period;
        double v = phase < 0.5 ? 0.25 : -0.25;
        const int edge = std::min(i, frames - 1 - i);
        if (edge < fade)
            v *= static_cast<double>(edge) / fade;
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i) * channels + c] = static_cast<int16_t>(v * 32767);
    }
    Sdl->SDL_QueueAudio(audio_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
    // Keep the device for the tone plus its buffer, then let it go (it holds a thread).
    audioCloseAt_ = std::max(audioCloseAt_, nowMs() + durationMs + 250);
}

void SdlHost::setTitle(const std::string& title)
{
    if (window_)
        Sdl->SDL_SetWindowTitle(window_, title.c_str());
}

void SdlHost::setIcon(const uint32_t* argb, int width, int height)
{
    if (!window_ || !argb || width <= 0 || height <= 0)
        return;
    SDL_Surface* s = Sdl->SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32, width * 4,
                                                             SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        return;
    Sdl->SDL_SetWindowIcon(window_, s);  // SDL copies the pels
    Sdl->SDL_FreeSurface(s);
}

void SdlHost::setPointer(PointerShape shape)
{
    const auto index = static_cast<size_t>(shape);
    if (index >= std::size(cursors_))
        return;
    if (shape == pointer_ && cursors_[index])
        return;
    if (!cursors_[index]) {
        SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
        switch (shape) {
        case PointerShape::Arrow:
            id = SDL_SYSTEM_CURSOR_ARROW;
            break;
        case PointerShape::Wait:
            id = SDL_SYSTEM_CURSOR_WAIT;
            break;
        case PointerShape::Move:
            id = SDL_SYSTEM_CURSOR_SIZEALL;
            break;
        case PointerShape::SizeNS:
            id = SDL_SYSTEM_CURSOR_SIZENS;
            break;
        case PointerShape::SizeWE:
            id = SDL_SYSTEM_CURSOR_SIZEWE;
            break;
        case PointerShape::SizeNWSE:
            id = SDL_SYSTEM_CURSOR_SIZENWSE;
            break;
        case PointerShape::SizeNESW:
            id = SDL_SYSTEM_CURSOR_SIZENESW;
            break;
        case PointerShape::Text:
            id = SDL_SYSTEM_CURSOR_IBEAM;
            break;
        }
        cursors_[index] = Sdl->SDL_CreateSystemCursor(id);
        if (!cursors_[index])
            return;
    }
    Sdl->SDL_SetCursor(cursors_[index]);
    pointer_ = shape;
}

// Opens the window on a second thread while the program starts, and hands it to the
// program's thread at the first call that needs it.
//
// SDL is used by one thread at a time: the opening thread until it reports, then only the
// program's thread, which takes the window over after joining it (so everything the opening
// thread did is visible to it). SDL asks that events be pumped on the thread that started
// video; on X11 and Wayland, the drivers used here, nothing is bound to that thread (SDL makes
// the X library thread-safe before it connects, and neither driver keeps per-thread state),
// so the hand-over is sound there; SDL's error text is per thread and is taken on the opening
// thread. Starting the X input method, SDL switches the process's locale to the user's for
// a moment: the program's thread keeps its own copy of the locale until the hand-over, so
// that its number formatting and parsing never see the switch.
class SdlHostStart final : public SdlWindowHost {
public:
    explicit SdlHostStart(const SdlOptions& o) : options_(o), window_(std::make_unique<SdlHost>(o))
    {
        framebufferReady_ = framebufferSeen_ = window_->hasFramebuffer();
        ownLocale_ = duplocale(LC_GLOBAL_LOCALE);
        if (ownLocale_)
            previousLocale_ = uselocale(ownLocale_);
        opener_ = std::thread([this] { open(); });
    }
    ~SdlHostStart() override
    {
        if (opener_.joinable())
            opener_.join();
        giveBackLocale();
        window_.reset();
    }

    bool waitOpen(std::string& error) override
    {
        ready(-1);
        if (failed_) {
            error = error_;
            return false;
        }
        return take(0);
    }
    bool opened(std::string& error) override
    {
        ready(-1);
        if (failed_)
            error = error_;
        return !failed_;
    }

    // A framebuffer whose scale the host chooses is made once the display has been measured:
    // the first call waits for that (or for the opening to fail: it is then made at scale 1,
    // and the program ends at its first need of the window).
    Framebuffer& framebuffer() override
    {
        if (!framebufferSeen_) {
            std::unique_lock<std::mutex> lock(mutex_);
            doneChanged_.wait(lock, [this] { return framebufferReady_; });
            framebufferSeen_ = true;
        }
        return window_->framebuffer();
    }
    // The opening thread reads only the framebuffer's size, which sharing leaves as it is.
    bool shareDesktop(uint32_t* bottomRow) override
    {
        framebuffer();
        return window_->shareDesktop(bottomRow);
    }
    void present(const Rect* rects, int count) override
    {
        // Before the window is there the frame stays in the framebuffer: the whole of it is
        // drawn when the window is taken over.
        if (take(0))
            window_->present(rects, count);
    }
    bool nextEvent(InputEvent& ev, int64_t timeoutMs) override
    {
        if (!taken_) {
            // No input can come before the window exists; a wait for input waits for it.
            const int64_t start = nowMs();
            if (!take(timeoutMs))
                return false;
            if (timeoutMs > 0)
                timeoutMs = std::max<int64_t>(0, timeoutMs - (nowMs() - start));
        }
        return window_->nextEvent(ev, timeoutMs);
    }
    int64_t nowMs() override
    {
        return window_->nowMs();
    }
    WallTime wallClock() override
    {
        return window_->wallClock();
    }
    void beep(int frequencyHz, int durationMs) override
    {
        if (take(-1))
            window_->beep(frequencyHz, durationMs);
    }
    void setTitle(const std::string& title) override
    {
        if (take(0)) {
            window_->setTitle(title);
            return;
        }
        title_ = title;
        titleSet_ = true;
    }
    void setIcon(const uint32_t* argb, int width, int height) override
    {
        if (take(0)) {
            window_->setIcon(argb, width, height);
            return;
        }
        if (!argb || width <= 0 || height <= 0)
            return;
        icon_.assign(argb, argb + static_cast<size_t>(width) * height);
        iconWidth_ = width;
        iconHeight_ = height;
    }
    void setPointer(PointerShape shape) override
    {
        if (take(0)) {
            window_->setPointer(shape);
            return;
        }
        pointer_ = shape;
        pointerSet_ = true;
    }

private:
    // The opening thread's work.
    void open()
    {
        if (options_.beforeOpen)
            options_.beforeOpen();
        std::string error;
        const bool ok = window_->openWindow(error, [this] { announceFramebuffer(); });
        SdlHost::endThread();
        if (!window_->hasFramebuffer())
            window_->makeFramebuffer(1);
        std::lock_guard<std::mutex> lock(mutex_);
        framebufferReady_ = true;
        failed_ = !ok;
        error_ = error;
        done_ = true;
        doneChanged_.notify_all();
    }
    // Tells the program's thread, on the opening thread, that the framebuffer has been made.
    void announceFramebuffer()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        framebufferReady_ = true;
        doneChanged_.notify_all();
    }
    // Waits up to timeoutMs (-1: no limit, 0: only looks) for the opening thread to finish;
    // true when it has.
    bool ready(int64_t timeoutMs)
    {
        if (joined_)
            return true;
        std::unique_lock<std::mutex> lock(mutex_);
        if (timeoutMs < 0)
            doneChanged_.wait(lock, [this] { return done_; });
        else if (timeoutMs > 0)
            doneChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return done_; });
        if (!done_)
            return false;
        lock.unlock();
        opener_.join();
        joined_ = true;
        giveBackLocale();
        return true;
    }
    // True when the window is the program's thread's to use, taking it over the first time;
    // false when it is not open yet after timeoutMs. A window that could not be opened ends
    // the program here.
    bool take(int64_t timeoutMs)
    {
        if (taken_)
            return true;
        if (!ready(timeoutMs))
            return false;
        if (failed_) {
            if (options_.openFailed)
                options_.openFailed(error_);
            else
                std::fprintf(stderr, "%s\n", error_.c_str());
            std::fflush(nullptr);
            std::_Exit(1);
        }
        taken_ = true;
        if (titleSet_)
            window_->setTitle(title_);
        if (!icon_.empty())
            window_->setIcon(icon_.data(), iconWidth_, iconHeight_);
        if (pointerSet_)
            window_->setPointer(pointer_);
        title_.clear();
        icon_.clear();
        icon_.shrink_to_fit();
        window_->takeOver();
        return true;
    }
    void giveBackLocale()
    {
        if (!ownLocale_)
            return;
        uselocale(previousLocale_);
        freelocale(ownLocale_);
        ownLocale_ = nullptr;
    }

    SdlOptions options_;
    std::unique_ptr<SdlHost> window_;
    std::thread opener_;
    // What the opening thread reports, under mutex_.
    std::mutex mutex_;
    std::condition_variable doneChanged_;
    bool done_ = false;
    bool failed_ = false;
    bool framebufferReady_ = false;
    std::string error_;
    // The program's thread only.
    bool joined_ = false;
    bool taken_ = false;
    bool framebufferSeen_ = false;
    locale_t ownLocale_ = nullptr;
    locale_t previousLocale_ = nullptr;
    // Calls made before the window was there, made again when it is taken over.
    std::string title_;
    bool titleSet_ = false;
    std::vector<uint32_t> icon_;
    int iconWidth_ = 0, iconHeight_ = 0;
    PointerShape pointer_ = PointerShape::Arrow;
    bool pointerSet_ = false;
};

}  // namespace

std::unique_ptr<SdlWindowHost> StartSdlHost(const SdlOptions& options, std::string& error)
{
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if ((!display || !*display) && (!wayland || !*wayland) && (!driver || !*driver)) {
        error = "no display to open a window on (DISPLAY is not set)";
        return nullptr;
    }
    // SDL asks the session bus for an input method at start. Without a bus address the bus
    // library would try to launch a bus of its own (a fork and an exec, milliseconds of the
    // start-up); with no session named there is none to ask, so say so. This is done here,
    // before the second thread exists, since changing the environment is not safe while
    // another thread may read it.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    host::OfferComposeCache(options.cacheFolder);
    // The library and its fifty dependencies are mapped here, before the second thread runs:
    // every mapping and protection change of a process with two running threads stops the
    // other thread's processor to flush its address cache, and on a virtual machine that
    // made the loading cost more than the program's whole start-up. A failure is kept and
    // reported where the opening thread asks again.
    std::string loadError;
    sdl::Sdl.load(loadError);
    return std::make_unique<SdlHostStart>(options);
}

std::unique_ptr<Host> CreateSdlHost(const SdlOptions& options, std::string& error)
{
    std::unique_ptr<SdlWindowHost> h = StartSdlHost(options, error);
    if (!h || !h->waitOpen(error))
        return nullptr;
    return h;
}

}  // namespace host
