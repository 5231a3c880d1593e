// The SDL host: the desktop framebuffer in one real window scaled by a whole factor, drawn on
// the X server where it can and into SDL's window surface (no renderer) elsewhere, with input,
// cursors, a beep and the machine's clock.
#include "platform/host/sdl/sdl_host.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <deque>
#include <vector>

#include "platform/host/sdl/sdl_input.h"
#include "platform/host/sdl/sdl_x11.h"

namespace host {
namespace {

using sdl::InputTranslator;
using sdl::Placement;

// The longest tone a beep plays, in milliseconds, so that a careless caller cannot queue minutes.
constexpr int kMaxBeepMs = 2000;

class SdlHost final : public Host {
public:
    explicit SdlHost(const SdlOptions& o) : options_(o), translator_(Placement{}) {}
    ~SdlHost() override;

    bool open(std::string& error);

    Framebuffer& framebuffer() override { return fb_; }
    bool shareDesktop(uint32_t* bottomRow) override {
        ShareDesktopRows(fb_, pels_, bottomRow);
        return true;
    }
    void present(const Rect* rects, int count) override;
    bool nextEvent(InputEvent& ev, int64_t timeoutMs) override;
    int64_t nowMs() override { return static_cast<int64_t>(SDL_GetTicks64()); }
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
    // Whether the memory freed during start-up was given back (done at the first idle wait).
    bool trimmed_ = false;
};

// SDL turns SIGINT and SIGTERM into its quit event, so that the program ends through its
// normal teardown; a hang-up (the terminal or session went away) is passed on as SIGTERM to end
// it the same way. A hang-up that was ignored when the program started stays ignored.
struct sigaction gHangUpBefore {};
bool gHangUpTaken = false;

void HangUpAsTerminate(int) { ::kill(::getpid(), SIGTERM); }

void TakeHangUp() {
    struct sigaction now {};
    if (gHangUpTaken || ::sigaction(SIGHUP, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) return;
    struct sigaction hup {};
    hup.sa_handler = HangUpAsTerminate;
    sigemptyset(&hup.sa_mask);
    if (::sigaction(SIGHUP, &hup, &gHangUpBefore) == 0) gHangUpTaken = true;
}

void GiveBackHangUp() {
    if (gHangUpTaken) ::sigaction(SIGHUP, &gHangUpBefore, nullptr);
    gHangUpTaken = false;
}

SdlHost::~SdlHost() {
    GiveBackHangUp();
    closeAudioWhenDone(true);
    for (SDL_Cursor* c : cursors_)
        if (c) SDL_FreeCursor(c);
    if (shadow_) SDL_FreeSurface(shadow_);
    x11_.reset();  // its picture of the window goes before the window
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

// Points standard error at /dev/null for its lifetime.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(2);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, 2);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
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

int64_t RealtimeNs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool SdlHost::open(std::string& error) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if ((!display || !*display) && (!wayland || !*wayland) && (!driver || !*driver)) {
        error = "no display to open a window on (DISPLAY is not set)";
        return false;
    }
    // Drawing straight into the window surface costs a fraction of what an accelerated
    // (here: software GL) renderer does, in memory, threads and time per frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_APP_NAME, options_.appName.c_str());
    // SDL asks the session bus for an input method at start. Without a bus address the bus
    // library would try to launch a bus of its own (a fork and an exec, milliseconds of the
    // start-up); with no session named there is none to ask, so say so.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    // Only a real display will do: without this SDL falls back to a driver that draws
    // nowhere. SDL_VIDEODRIVER, when set, chooses as usual.
    if (!driver || !*driver) {
        std::string order;
        if (display && *display) order = "x11";
        if (wayland && *wayland) order += order.empty() ? "wayland" : ",wayland";
        SDL_SetHint(SDL_HINT_VIDEODRIVER, order.c_str());
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = "cannot open the display";
        if (display && *display) error += std::string(" ") + display;
        error += std::string(" (") + SDL_GetError() + ")";
        return false;
    }
    TakeHangUp();

    const int w = std::max(1, options_.desktopWidth);
    const int h = std::max(1, options_.desktopHeight);
    pels_.assign(static_cast<size_t>(w) * h, 0);
    fb_.pels = pels_.data();
    fb_.width = w;
    fb_.height = h;
    fb_.stride = w;

    window_ = SDL_CreateWindow(options_.appName.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    int scale = options_.scale;
    if (scale <= 0) {
        // The largest whole factor whose window, with its frame, fits the usable display.
        SDL_Rect usable{0, 0, w, h};
        const int screen = std::max(0, SDL_GetWindowDisplayIndex(window_));
        if (SDL_GetDisplayUsableBounds(screen, &usable) != 0) SDL_GetDisplayBounds(screen, &usable);
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
        scale = std::max(1, std::min((usable.w - left - right) / w, (usable.h - top - bottom) / h));
    }
    SDL_SetWindowSize(window_, w * scale, h * scale);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_SetWindowMinimumSize(window_, std::min(w, 160), std::min(h, 120));
    SDL_ShowWindow(window_);
    // The first frame, drawn on the X server where it can (see startDrawing).
    if (!startDrawing(error)) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) {
        xdisplay_ = info.info.x11.display;
        xfd_ = sdl::X11ConnectionFd(info.info.x11.display);
    }
#endif

    if (options_.atGiven && options_.atYear != 0) {
        // The clock starts at the given local date and time and runs on from there.
        const int64_t now = RealtimeNs();
        tm local{};
        local.tm_year = options_.atYear - 1900;
        local.tm_mon = options_.atMonth - 1;
        local.tm_mday = options_.atDay;
        local.tm_hour = options_.atSeconds / 3600;
        local.tm_min = options_.atSeconds / 60 % 60;
        local.tm_sec = options_.atSeconds % 60;
        local.tm_isdst = -1;
        clockOffsetNs_ = static_cast<int64_t>(mktime(&local)) * 1000000000 - now;
    } else if (options_.atGiven) {
        // The clock starts at the given time of today and runs on from there.
        const int64_t now = RealtimeNs();
        time_t t = static_cast<time_t>(now / 1000000000);
        tm local{};
        localtime_r(&t, &local);
        const int64_t sinceMidnightNs =
            (static_cast<int64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000000000 +
            now % 1000000000;
        clockOffsetNs_ = static_cast<int64_t>(options_.atSeconds) * 1000000000 - sinceMidnightNs;
    }
    return true;
}

bool SdlHost::startDrawing(std::string& error) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
        x11_ = sdl::X11Presenter::Create(info.info.x11.display, info.info.x11.window, fb_.width, fb_.height);
#endif
    bool fresh = false;
    if (!canvas(fresh)) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    redrawAll();
    return true;
}

void SdlHost::place(int windowWidth, int windowHeight) {
    surfaceW_ = windowWidth;
    surfaceH_ = windowHeight;
    translator_.setPlacement(sdl::PlaceDesktop(fb_.width, fb_.height, windowWidth, windowHeight));
}

bool SdlHost::canvas(bool& fresh) {
    fresh = false;
    if (x11_) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w <= 0 || h <= 0) return false;
        if (w != surfaceW_ || h != surfaceH_) {
            place(w, h);
            fresh = true;
        }
        return true;
    }
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return false;
    if (s != surface_ || s->w != surfaceW_ || s->h != surfaceH_) {
        fresh = true;
        surface_ = s;
        place(s->w, s->h);
        if (shadow_) {
            SDL_FreeSurface(shadow_);
            shadow_ = nullptr;
        }
        const SDL_PixelFormat* f = s->format;
        const bool direct = f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF;
        if (!direct) {
            shadow_ = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_XRGB8888);
            if (!shadow_) return false;
        }
    }
    return true;
}

bool SdlHost::drawRect(const Rect& r, SDL_Rect& out) {
    const Placement& p = translator_.placement();
    const int x0 = std::max(0, r.x0), y0 = std::max(0, r.y0);
    const int x1 = std::min(fb_.width, r.x1), y1 = std::min(fb_.height, r.y1);
    if (x0 >= x1 || y0 >= y1) return false;
    const int s = p.scale;
    // The window pels the rectangle covers, clipped to the window.
    const int wx0 = std::max(0, p.offsetX + x0 * s), wx1 = std::min(surfaceW_, p.offsetX + x1 * s);
    const int wy0 = std::max(0, p.offsetY + y0 * s), wy1 = std::min(surfaceH_, p.offsetY + y1 * s);
    if (wx0 >= wx1 || wy0 >= wy1) return false;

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
            for (int i = 0; i < n; ++i) dst[i] = src[col + i] | alpha;
        } else if (s == 2) {
            // The common factor on today's screens: each desktop pel becomes one pair, written
            // as one 64-bit value so that the loop has no branch per pel.
            int i = 0;
            if (rep == 1) dst[i++] = src[col++] | alpha;  // the right half of a cut pair
            const int pairs = (n - i) / 2;
            for (int k = 0; k < pairs; ++k) {
                const uint64_t v = src[col + k] | alpha;
                const uint64_t two = v | (v << 32);
                std::memcpy(dst + i + 2 * k, &two, 8);
            }
            i += 2 * pairs;
            col += pairs;
            if (i < n) dst[i] = src[col] | alpha;  // the left half of a cut pair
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

void SdlHost::present(const Rect* rects, int count) {
    if (!window_ || count <= 0) return;
    bool fresh = false;
    if (!canvas(fresh)) return;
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
    if (lock && SDL_LockSurface(surface_) != 0) return;
    updates_.clear();
    for (int i = 0; i < count; ++i) {
        SDL_Rect out;
        if (drawRect(rects[i], out)) updates_.push_back(out);
    }
    if (lock) SDL_UnlockSurface(surface_);
    if (updates_.empty()) return;
    if (shadow_)
        for (SDL_Rect u : updates_) SDL_BlitSurface(shadow_, &u, surface_, &u);
    SDL_UpdateWindowSurfaceRects(window_, updates_.data(), static_cast<int>(updates_.size()));
}

void SdlHost::redrawAll() {
    bool fresh = false;
    if (!canvas(fresh)) return;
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
    if (lock && SDL_LockSurface(target) != 0) return;
    const uint32_t black = target->format->Amask;
    auto* base = static_cast<uint8_t*>(target->pixels);
    for (int y = 0; y < surfaceH_; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * target->pitch);
        if (y < dy0 || y >= dy1) {
            std::fill(row, row + surfaceW_, black);
        } else {
            std::fill(row, row + std::min(dx0, surfaceW_), black);
            if (dx1 < surfaceW_) std::fill(row + dx1, row + surfaceW_, black);
        }
    }
    SDL_Rect unused;
    drawRect(Rect{0, 0, fb_.width, fb_.height}, unused);
    if (lock) SDL_UnlockSurface(target);
    if (shadow_) SDL_BlitSurface(shadow_, nullptr, surface_, nullptr);
    SDL_UpdateWindowSurface(window_);
}

void SdlHost::handleWindowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED: redrawAll(); break;
        default: break;
    }
}

int SdlHost::waitX11(SDL_Event& e, int64_t timeoutMs) {
    // Events SDL already holds (pushed, or read by an earlier pump) come first.
    if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return 1;
#if defined(SDL_VIDEO_DRIVER_X11)
    // Pumping SDL reads the X connection several times over; most calls come when nothing is
    // there, so look first: at what the X library has queued already, then at the socket.
    if (sdl::X11QueuedEvents(xdisplay_) == 0) {
        pollfd p{xfd_, POLLIN, 0};
        const int wait = timeoutMs < 0 ? -1 : static_cast<int>(std::min<int64_t>(timeoutMs, INT_MAX));
        // A signal ends the wait early; the pump below then turns it into SDL's quit event.
        if (::poll(&p, 1, wait) == 0) return 0;
    }
#else
    (void)timeoutMs;
#endif
    SDL_PumpEvents();
    return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0 ? 1 : 0;
}

bool SdlHost::nextEvent(InputEvent& ev, int64_t timeoutMs) {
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
        if (audio_) until = std::min(until, audioCloseAt_);
        if (!trimmed_ && until > now) {
            // The first time the program has nothing to do, start-up is over: what it freed
            // (the reference file's text, fonts' working memory, temporary images) goes back
            // to the system instead of staying in the heap for the program's lifetime.
            malloc_trim(0);
            trimmed_ = true;
        }
        SDL_Event e;
        int got;
        if (xfd_ >= 0) {
            got = waitX11(e, until == INT64_MAX ? -1 : std::max<int64_t>(0, until - now));
        } else if (until == INT64_MAX) {
            got = SDL_WaitEvent(&e);
        } else if (until <= now) {
            got = SDL_PollEvent(&e);
        } else {
            got = SDL_WaitEventTimeout(&e, static_cast<int>(std::min<int64_t>(until - now, INT_MAX)));
        }
        if (!got) {
            if (nowMs() >= deadline) return false;
            continue;
        }
        if (e.type == SDL_WINDOWEVENT) {
            handleWindowEvent(e.window);
            continue;
        }
        translated_.clear();
        translator_.translate(e, translated_);
        for (const InputEvent& t : translated_) pending_.push_back(t);
    }
}

WallTime SdlHost::wallClock() {
    const int64_t ns = RealtimeNs() + clockOffsetNs_;
    WallTime w = LocalWallTime(ns / 1000000000);
    w.hundredths = static_cast<int>((ns % 1000000000) / 10000000);
    return w;
}

void SdlHost::closeAudioWhenDone(bool force) {
    if (!audio_) return;
    if (force || nowMs() >= audioCloseAt_) {
        // The audio subsystem keeps a device-watching thread: shut it down with the device.
        SDL_CloseAudioDevice(audio_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audio_ = 0;
    }
}

void SdlHost::beep(int frequencyHz, int durationMs) {
    if (durationMs <= 0 || frequencyHz <= 0) return;
    durationMs = std::min(durationMs, kMaxBeepMs);
    if (!audioOk_) return;  // no audio device: the beep is silent
    if (!audio_) {
        // The sound libraries report a missing device on standard error; that is no error
        // here, so their messages are held back while the device is opened.
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            audioOk_ = false;  // do not try again at every beep
            return;
        }
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &audioSpec_,
                                     SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (!audio_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            audioOk_ = false;
            return;
        }
        SDL_PauseAudioDevice(audio_, 0);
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
        if (edge < fade) v *= static_cast<double>(edge) / fade;
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(i) * channels + c] = static_cast<int16_t>(v * 32767);
    }
    SDL_QueueAudio(audio_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
    // Keep the device for the tone plus its buffer, then let it go (it holds a thread).
    audioCloseAt_ = std::max(audioCloseAt_, nowMs() + durationMs + 250);
}

void SdlHost::setTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void SdlHost::setIcon(const uint32_t* argb, int width, int height) {
    if (!window_ || !argb || width <= 0 || height <= 0) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_SetWindowIcon(window_, s);  // SDL copies the pels
    SDL_FreeSurface(s);
}

void SdlHost::setPointer(PointerShape shape) {
    const auto index = static_cast<size_t>(shape);
    if (index >= std::size(cursors_)) return;
    if (shape == pointer_ && cursors_[index]) return;
    if (!cursors_[index]) {
        SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
        switch (shape) {
            case PointerShape::Arrow: id = SDL_SYSTEM_CURSOR_ARROW; break;
            case PointerShape::Wait: id = SDL_SYSTEM_CURSOR_WAIT; break;
            case PointerShape::Move: id = SDL_SYSTEM_CURSOR_SIZEALL; break;
            case PointerShape::SizeNS: id = SDL_SYSTEM_CURSOR_SIZENS; break;
            case PointerShape::SizeWE: id = SDL_SYSTEM_CURSOR_SIZEWE; break;
            case PointerShape::SizeNWSE: id = SDL_SYSTEM_CURSOR_SIZENWSE; break;
            case PointerShape::SizeNESW: id = SDL_SYSTEM_CURSOR_SIZENESW; break;
            case PointerShape::Text: id = SDL_SYSTEM_CURSOR_IBEAM; break;
        }
        cursors_[index] = SDL_CreateSystemCursor(id);
        if (!cursors_[index]) return;
    }
    SDL_SetCursor(cursors_[index]);
    pointer_ = shape;
}

}  // namespace

std::unique_ptr<Host> CreateSdlHost(const SdlOptions& options, std::string& error) {
    auto h = std::make_unique<SdlHost>(options);
    if (!h->open(error)) return nullptr;
    return h;
}

}  // namespace host
