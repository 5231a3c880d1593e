// The headless host: the desktop in memory, a virtual monotonic clock and wall clock, scripted
// input and counters of what the window manager asked for. Tests and snapshots run on it. Made
// with native windows, it is the twin of a host that shows each top-level window on its own:
// it keeps every window's place, state, title, icon and pels, as a screen would.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/host/host.h"

namespace host {

// Writes the framebuffer (rows top-down) as an 8-bit RGB PNG, each pel as enlarge x enlarge
// pels of the picture. On failure returns false and, when error is given, a one-line reason.
bool WritePng(const std::string& path, const Framebuffer& fb, std::string* error = nullptr, int enlarge = 1);

class HeadlessHost : public Host {
public:
    // A desktop of width x height pels, drawn at scale device pels to the pel. With native,
    // every top-level window is a window of its own on a screen of the given size and the
    // framebuffer has no pels.
    explicit HeadlessHost(int width = 640, int height = 480, int scale = 1, bool native = false);

    // A native window as the screen shows it.
    struct NativeWindow {
        WindowSpec spec;
        Place place;
        bool shown = false;
        WindowState state = WindowState::Normal;
        std::string title;
        std::vector<uint32_t> pels;  // rows top-down, pelsWidth pels each, as last presented
        int pelsWidth = 0, pelsHeight = 0;
        std::vector<uint32_t> icon;  // 0xAARRGGBB, rows top-down
        int iconWidth = 0, iconHeight = 0;
        int iconChanges = 0;
        int presents = 0;
        // The pel at window (x, y), y downwards from the top row; 0 outside what was presented.
        uint32_t pel(int x, int y) const;
    };

    // Host.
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
    // (a) a queued event is returned; else, when timeoutMs is 0 (a poll), false. Otherwise
    // (b) the idle hook runs, if there is one: if it queued an event that event is returned,
    // and if it did something else (returned true) the answer is false so the caller looks
    // at its own queue again; (c) else an EventKind::InputEnded event: no more input will
    // ever come. A scripted quit (pushQuit) is an EventKind::Quit, as a signal is on a screen.
    bool nextEvent(InputEvent& ev, int64_t timeoutMs) override;
    int64_t nowMs() override
    {
        return nowMs_;
    }
    WallTime wallClock() override;
    void beep(int frequencyHz, int durationMs) override;
    void setTitle(const std::string& title) override
    {
        title_ = title;
    }
    void setIcon(const uint32_t* argb, int width, int height) override;
    void setPointer(PointerShape shape) override
    {
        pointer_ = shape;
        ++pointerChanges_;
    }
    // Nobody sees this screen: a message box's text goes to standard error as well.
    bool echoMessageBox(const char* caption, const char* text) override
    {
        PrintMessageBox(caption, text);
        return true;
    }
    bool nativeWindows() const override
    {
        return native_;
    }
    bool iconifies() const override
    {
        return iconifies_;
    }
    Place workArea() override;
    WindowId createWindow(const WindowSpec& spec) override;
    void destroyWindow(WindowId id) override;
    void placeWindow(WindowId id, const Place& place) override;
    void showWindow(WindowId id, bool visible) override;
    void setWindowState(WindowId id, WindowState state) override;
    void setWindowTitle(WindowId id, const std::string& title) override;
    void setWindowIcon(WindowId id, const uint32_t* argb, int width, int height) override;
    void stackWindows(const WindowId* topFirst, int count) override;
    std::vector<WindowId> stackingOrder() override
    {
        return stacking_;
    }
    void activateWindow(WindowId id) override
    {
        activated_ = id;
        ++activations_;
    }
    void presentWindow(WindowId id, const Framebuffer& pels, const Rect* rects, int count) override;
    bool beginMoveResize(WindowId id, unsigned edges, int x, int y) override;
    void textInput(bool on) override
    {
        textInput_ = on;
    }

    // The native screen. What the screen's window manager does: take minimised windows (true by
    // default), move and size windows itself (false by default), keep panels clear (the work
    // area, by default the whole screen).
    void setIconifies(bool on)
    {
        iconifies_ = on;
    }
    void setMovesWindows(bool on)
    {
        movesWindows_ = on;
    }
    // A change of the work area is told in native mode, as the X host tells it.
    void setWorkArea(const Place& area)
    {
        const bool changed = !(area == workArea_);
        workArea_ = area;
        if (changed && native_) {
            InputEvent ev;
            ev.kind = EventKind::WorkAreaChanged;
            push(ev);
        }
    }
    const std::map<WindowId, NativeWindow>& windows() const
    {
        return windows_;
    }
    const NativeWindow* window(WindowId id) const;
    // The shown window with this title (nullptr: none).
    const NativeWindow* windowTitled(const std::string& title) const;
    WindowId idTitled(const std::string& title) const;
    // The z-order the screen shows, the top one first: as the program last stacked it, or as
    // the screen's window manager restacked it since.
    const std::vector<WindowId>& stacking() const
    {
        return stacking_;
    }
    int stackings() const
    {
        return stackings_;
    }  // how often the program stacked its windows
    WindowId activated() const
    {
        return activated_;
    }  // the last window asked to be active
    int activations() const
    {
        return activations_;
    }
    bool textInputOn() const
    {
        return textInput_;
    }
    // The last move or size handed to the window manager: window, edges, or 0 for none.
    WindowId moveResizeWindow() const
    {
        return moveResizeId_;
    }
    unsigned moveResizeEdges() const
    {
        return moveResizeEdges_;
    }
    // The screen as a picture: the shown, not minimised windows bottom to top over background,
    // rows top-down, the screen's size in device pels (scale x the desktop's each way).
    std::vector<uint32_t> screen(uint32_t background) const;
    // What the screen's window manager tells the program.
    void pushWindowPlaced(WindowId id, const Place& place);
    void pushWindowEvent(EventKind kind, WindowId id, bool down = true);
    // The screen's window manager restacks the program's windows (the top one first; windows
    // it leaves out keep their places below): the screen shows that order, and the program
    // hears of it.
    void pushRestack(const std::vector<WindowId>& topFirst);

    // The virtual clocks. The wall clock is a UTC instant that runs on with the monotonic clock
    // from where it was last set; it is shown in the machine's local time (the TZ variable as
    // the C library last read it), with the machine's offset at that instant.
    void setNow(int64_t ms)
    {
        nowMs_ = ms;
    }
    void advance(int64_t ms)
    {
        nowMs_ += ms;
    }
    void setWallClock(const WallTime& t);                    // the local date and time at the current moment
    void setUtc(int64_t utcSeconds);                         // the instant, seconds since 1970 UTC
    void setTimeOfDay(int hours, int minutes, int seconds);  // keeps the date

    // Scripted input, in desktop pels with y upwards.
    void push(const InputEvent& ev)
    {
        events_.push_back(ev);
    }
    void pushMouseMove(int x, int y, unsigned mods = 0);
    void pushMouseDown(int x, int y, int button = 1, int clicks = 1, unsigned mods = 0);
    void pushMouseUp(int x, int y, int button = 1, unsigned mods = 0);
    void pushWheel(int x, int y, int notches);
    // A key press (down) or release: a virtual key, a character or both.
    void pushKey(unsigned vk, unsigned ch, unsigned mods = 0, bool down = true, bool repeat = false);
    void pushQuit();
    size_t pendingEvents() const
    {
        return events_.size();
    }
    void clearEvents()
    {
        events_.clear();
    }
    // Runs when a loop would wait for input with nothing queued; returns true when it did
    // something (queued input, posted a message, moved the clock). nullptr removes it.
    void setIdleHook(std::function<bool()> hook)
    {
        idle_ = std::move(hook);
    }

    // What the window manager did.
    int beeps() const
    {
        return beeps_;
    }
    int lastBeepFrequency() const
    {
        return lastBeepHz_;
    }
    int64_t presentedFrames() const
    {
        return frames_;
    }
    int64_t presentedRects() const
    {
        return rects_;
    }
    int64_t presentedPels() const
    {
        return presentedPels_;
    }
    const std::vector<Rect>& lastPresented() const
    {
        return lastPresented_;
    }
    void resetCounters();
    const std::string& title() const
    {
        return title_;
    }
    PointerShape pointer() const
    {
        return pointer_;
    }
    int pointerChanges() const
    {
        return pointerChanges_;
    }
    const std::vector<uint32_t>& icon() const
    {
        return icon_;
    }
    int iconWidth() const
    {
        return iconW_;
    }
    int iconHeight() const
    {
        return iconH_;
    }

    // The framebuffer pel at desktop (x, y) with y upwards (at scale 2 and more, the lower-left
    // device pel of its block), and the device pel at (x, y) with y upwards.
    uint32_t pel(int x, int y) const
    {
        return devicePel(x * fb_.scale, y * fb_.scale);
    }
    uint32_t devicePel(int x, int y) const;
    bool writePng(const std::string& path, std::string* error = nullptr, int enlarge = 1) const
    {
        return WritePng(path, fb_, error, enlarge);
    }

private:
    bool native_ = false;
    bool iconifies_ = true;
    bool movesWindows_ = false;
    bool textInput_ = false;
    Place workArea_;
    std::map<WindowId, NativeWindow> windows_;
    std::vector<WindowId> stacking_;
    int stackings_ = 0;
    WindowId nextId_ = 1;
    WindowId activated_ = 0;
    int activations_ = 0;
    WindowId moveResizeId_ = 0;
    unsigned moveResizeEdges_ = 0;
    std::vector<uint32_t> pels_;
    Framebuffer fb_;
    std::deque<InputEvent> events_;
    std::function<bool()> idle_;
    int64_t nowMs_ = 0;
    // The wall clock as seconds since 1970-01-01 00:00 UTC at the moment wallBaseMs_.
    int64_t wallBaseSeconds_ = 0;
    int64_t wallBaseMs_ = 0;
    int beeps_ = 0;
    int lastBeepHz_ = 0;
    int64_t frames_ = 0;
    int64_t rects_ = 0;
    int64_t presentedPels_ = 0;
    std::vector<Rect> lastPresented_;
    std::string title_;
    PointerShape pointer_ = PointerShape::Arrow;
    int pointerChanges_ = 0;
    std::vector<uint32_t> icon_;
    int iconW_ = 0, iconH_ = 0;
};

}  // namespace host
