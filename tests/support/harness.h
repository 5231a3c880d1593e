// Test harness: a headless desktop with the platform brought up, driven by scripted input and
// a virtual clock, with read-back of composed pels and a recorder of dispatched messages.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/headless/headless_host.h"
#include "platform/pm.h"
#include "platform/pmres.h"

namespace harness {

// A headless desktop for one test. The constructor installs a fresh headless host of the given
// size and binds resources as module 0 (nullptr: none); the destructor destroys every window,
// stops every timer and resets the platform's global state so the next test starts clean.
// The test (or the program code it runs) still calls WinInitialize / WinCreateMsgQueue.
class Desktop {
public:
    // A desktop of width x height pels drawn at scale device pels to the pel. With native, the
    // host is the twin of a screen with native windows (see HeadlessHost).
    explicit Desktop(int width = 640, int height = 480, const RESOURCES* resources = nullptr, int scale = 1,
                     bool native = false);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    host::HeadlessHost& host();

    // Dispatches posted messages, then paints and due timers, until nothing is pending.
    void pump();
    // Advances the virtual clock by ms in steps no larger than the next timer due, pumping
    // after each step, so every timer fires as it would in real time.
    void advance(int64_t ms);
    // Sets the wall clock (DosGetDateTime) without moving the monotonic timer clock.
    void setTime(int hours, int minutes, int seconds);

    // Input in desktop pels, y upwards. Each call queues the events and pumps.
    void mouseMove(int x, int y);
    void mouseDown(int x, int y, int button = 1);
    void mouseUp(int x, int y, int button = 1);
    void click(int x, int y, int button = 1);
    void doubleClick(int x, int y);
    void wheel(int x, int y, int notches);
    void key(unsigned vk, unsigned mods = 0);  // a virtual key pressed and released
    void type(const char* text);               // characters, one key each
    // A character key with modifiers (for example Alt and a mnemonic letter), pressed and
    // released; the modifier keys go down before it and up after it.
    void keyChar(unsigned ch, unsigned mods = 0);
    // Presses button 1 at (x0, y0), moves to (x1, y1) in a few steps and releases it there.
    void drag(int x0, int y0, int x1, int y1);
    // The virtual monotonic time in milliseconds.
    int64_t now();
    // True when a WM_QUIT is waiting: pumping stops in front of it, as a message loop would end.
    bool quitPending();

    // Runs fn each time a loop waits for input (for example inside a modal dialog). Queue
    // input from it with the host's push functions (not the pumping calls above). Return
    // false to leave the hook in place but say there is nothing more to do now.
    void onIdle(std::function<bool()> fn);

    // The composed desktop pel at (x, y), y upwards, after composing what is damaged.
    uint32_t pel(int x, int y);
    // What a window has drawn at window coordinates (x, y), even where it is covered.
    uint32_t windowPel(HWND hwnd, int x, int y);
    // The window's rectangle in desktop coordinates.
    RECTL desktopRect(HWND hwnd);
    bool writePng(const std::string& path);

private:
    std::unique_ptr<host::HeadlessHost> host_;
};

// One dispatched or sent message, as seen by a window procedure wrapped with Recorder::wrap.
struct Message {
    HWND hwnd;
    USHORT msg;
    uintptr_t mp1;
    uintptr_t mp2;
    bool operator==(const Message&) const = default;
};

// Records the messages that reach window procedures, in order: while it lives, every message
// sent or dispatched to any window is recorded before its procedure runs (one recorder at a
// time). record() may also be called directly.
class Recorder {
public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    void clear();
    const std::vector<Message>& messages() const;
    // Only the message numbers, for sequence comparisons; filter keeps the ones to compare.
    std::vector<USHORT> sequence(HWND hwnd, const std::vector<USHORT>& filter = {}) const;
    void record(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

private:
    std::vector<Message> messages_;
};

// Compares message sequences and prints expected against actual (with message names) on
// failure.
#define EXPECT_SEQUENCE(actual, ...) /* defined in harness.cpp-backed helper */ \
    harness::ExpectSequence(__FILE__, __LINE__, (actual), std::vector<USHORT>{__VA_ARGS__})
void ExpectSequence(const char* file, int line, const std::vector<USHORT>& actual, const std::vector<USHORT>& expected);
const char* MessageName(USHORT msg);

// Queues the key events of the modifier keys in mods (Shift, Ctrl, Alt, in that order), going
// down or coming up.
void PushModifiers(host::HeadlessHost& h, unsigned mods, bool down);

}  // namespace harness
