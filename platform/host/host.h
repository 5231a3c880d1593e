// The host interface: the one place the platform meets the machine. A host owns the desktop
// framebuffer (or, with native windows, a window of its own for every top-level window), presents
// damaged rectangles, delivers input events, tells the time and beeps. Hosts: host/x11 (native
// windows or the box on X), host/sdl (the box without X) and host/headless (memory, for tests).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Desktop pels as 0x00RRGGBB. Row 0 is the TOP row of the desktop (as on a screen), at pels;
// row y is at pels + y * stride. The window manager's desktop coordinates have y upwards: it
// flips when composing, or shares its composed desktop (see Host::shareDesktop), whose rows lie
// bottom row first in memory, so that the stride is negative.
//
// The framebuffer holds scale device pels to the desktop's pel each way: width, height, rows
// and rectangles are in device pels, and the window manager draws at that resolution (the
// host shows the framebuffer one to one). At scale 1 a host may still enlarge it on screen.
struct Framebuffer {
    uint32_t* pels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // in pels; negative when the rows lie bottom row first
    int scale = 1;
    uint32_t* row(int y) const
    {
        return pels + static_cast<std::ptrdiff_t>(y) * stride;
    }
    // The desktop's size in its own pels.
    int desktopWidth() const
    {
        return width / scale;
    }
    int desktopHeight() const
    {
        return height / scale;
    }
};

// A rectangle in framebuffer rows and columns (top-down), right and bottom exclusive.
struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Quit: the user or the system asks the program to end (a signal, the window closed).
// InputEnded: no more input will ever come (a headless run whose script is used up); loops end
// on it as on Quit, but it asks nothing to end.
// The Window kinds come only from a host with native windows: the user (through the screen's own
// window manager) moved or sized a window, asked it to close, activated or left it, minimised
// or restored it. WindowsStacked: the screen's z-order of the program's windows changed (the
// user raised one through the screen's window manager, or another client restacked it); the
// host's stackingOrder() tells the new one. WorkAreaChanged: the screen's work area changed
// (a panel came or went); workArea() tells the new one.
enum class EventKind {
    None,
    MouseMove,
    MouseDown,
    MouseUp,
    Wheel,
    Key,
    Quit,
    InputEnded,
    WindowPlaced,
    WindowClose,
    WindowActive,
    WindowMinimized,
    WindowRestored,
    WindowsStacked,
    WorkAreaChanged
};

// A native window, as the host numbers it; 0 is none.
using WindowId = uint32_t;

// Modifier bits of an input event.
enum : unsigned { ModShift = 1, ModCtrl = 2, ModAlt = 4 };

struct InputEvent {
    EventKind kind = EventKind::None;
    // The native window the event is addressed to (0: none, or a host without native windows).
    // WindowActive: down tells whether it became active (true) or the screen's focus left the
    // program's windows (false). WindowPlaced: x, y is its lower-left corner on the desktop.
    WindowId window = 0;
    int width = 0, height = 0;  // WindowPlaced: the window's new size
    // Mouse: desktop pels with y upwards (0 at the bottom row), already scaled.
    int x = 0, y = 0;
    int button = 0;  // 1 left, 2 right, 3 middle
    int clicks = 1;  // 2 on the second press of a double click
    int wheel = 0;   // notches, + away from the user
    // Keys: a virtual key (the platform's VK_ value) or 0, and/or a character (code page 437).
    bool down = true;
    bool repeat = false;
    unsigned vk = 0;
    unsigned ch = 0;
    unsigned mods = 0;
};

enum class PointerShape { Arrow, Wait, Move, SizeNS, SizeWE, SizeNWSE, SizeNESW, Text };

// What a native window is for: a frame of its own, a dialog or message box that belongs to its
// owner (modal or not), or a pop-up menu that lies over everything while it is open.
enum class WindowRole { Frame, Dialog, Popup };
enum class WindowState { Normal, Minimized, Maximized };

struct WindowSpec {
    WindowRole role = WindowRole::Frame;
    WindowId owner = 0;  // a dialog's or pop-up's owner window
    bool modal = false;
};

// A window's place on the desktop: its lower-left corner (y upwards, as the window manager
// counts) and its size, in desktop pels.
struct Place {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Place&) const = default;
};

// Local date and time as the machine's (or the virtual) clock gives it.
struct WallTime {
    int year = 1990, month = 1, day = 1, weekday = 1;  // weekday 0 = Sunday
    int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
    int timezoneMinutes = 0;  // minutes west of UTC, as the machine reports it
};

// The machine's local date and time at an instant (seconds since 1970 UTC), with its offset at
// that instant, by the machine's own zone rules (TZ honoured); hundredths are left at 0.
WallTime LocalWallTime(int64_t utcSeconds);

class Host {
public:
    virtual ~Host() = default;

    // The desktop framebuffer; its size is the desktop size and does not change.
    virtual Framebuffer& framebuffer() = 0;
    // Show the given framebuffer rectangles.
    virtual void present(const Rect* rects, int count) = 0;
    // Wait at most timeoutMs (-1: no limit, 0: do not wait) for the next input event.
    // Returns false when none came in that time.
    virtual bool nextEvent(InputEvent& ev, int64_t timeoutMs) = 0;
    // A monotonic clock in milliseconds, for timers.
    virtual int64_t nowMs() = 0;
    // The local wall-clock time.
    virtual WallTime wallClock() = 0;
    // A short error sound.
    virtual void beep(int frequencyHz, int durationMs) = 0;
    // The title and the pointer shape the host shows; headless hosts just remember them.
    virtual void setTitle(const std::string& title) = 0;
    virtual void setIcon(const uint32_t* argb, int width, int height) = 0;  // rows top-down, 0xAARRGGBB
    virtual void setPointer(PointerShape shape) = 0;
    // A message box opens with this caption and text (lines end at CR). A host may show it
    // elsewhere as well and then answers true: the headless host, whose screen nobody sees,
    // writes it to standard error. The default shows nothing more.
    virtual bool echoMessageBox(const char* caption, const char* text);
    // The window manager composes the desktop in memory of its own, the framebuffer's size,
    // bottom row first. A host that can show that memory as its framebuffer lets its own go,
    // points the framebuffer at the top row of bottomRow with a negative stride and answers
    // true; the window manager then composes straight into it, with no copy. nullptr (given
    // before that memory goes) makes the framebuffer the host's own again, holding the pels it
    // had. The default keeps the host's own framebuffer and answers false.
    virtual bool shareDesktop(uint32_t* bottomRow);

    // Native windows. A host that shows every top-level window as a window of its own on the
    // user's screen answers true; its framebuffer then has the screen's size in desktop pels and
    // no pels, and the window manager presents each window through the calls below. The
    // defaults are those of a host with one desktop: none of them does anything.
    virtual bool nativeWindows() const
    {
        return false;
    }
    // Whether the screen has a window manager that takes minimised windows (into a taskbar):
    // the window's own icon picture then shows it. Without one, a minimised frame stays on the
    // screen as an icon window.
    virtual bool iconifies() const
    {
        return false;
    }
    // The part of the desktop that frames may use (clear of panels); the whole desktop by default.
    virtual Place workArea();
    virtual WindowId createWindow(const WindowSpec& spec);
    virtual void destroyWindow(WindowId id);
    virtual void placeWindow(WindowId id, const Place& place);
    virtual void showWindow(WindowId id, bool visible);
    virtual void setWindowState(WindowId id, WindowState state);
    virtual void setWindowTitle(WindowId id, const std::string& title);
    // The window's icon picture, rows top-down, 0xAARRGGBB (empty: none).
    virtual void setWindowIcon(WindowId id, const uint32_t* argb, int width, int height);
    // The program's windows in z-order, the top one first.
    virtual void stackWindows(const WindowId* topFirst, int count);
    // The program's windows in the z-order the screen shows them, the top one first, as the
    // last WindowsStacked event found it: the windows the screen's window manager stacks (a
    // pop-up menu may be missing), none of another program's. Empty by default: a host that
    // does not know.
    virtual std::vector<WindowId> stackingOrder();
    // Asks the screen to make the window the active one.
    virtual void activateWindow(WindowId id);
    // Shows pels (the window's picture, its size, rows top-down) in the given rectangles (rows
    // and columns of the window, top-down).
    virtual void presentWindow(WindowId id, const Framebuffer& pels, const Rect* rects, int count);
    // Hands a move (edges 0) or a sizing of the given edges (bits: 1 left, 2 right, 4 bottom,
    // 8 top) of a window, started by the mouse at desktop (x, y), to the screen's window manager. False when it can't: the window
    // manager then tracks the pointer itself.
    virtual bool beginMoveResize(WindowId id, unsigned edges, int x, int y);
    // Whether a control that takes text has the focus (the host's input method is needed).
    virtual void textInput(bool on);
};

// Points fb at the shared rows (bottomRow, width pels apart, bottom row first) and lets own go;
// or, for nullptr, copies what fb shows into own and points fb at that. For hosts whose
// framebuffer is own.
void ShareDesktopRows(Framebuffer& fb, std::vector<uint32_t>& own, uint32_t* bottomRow);

// Writes a message box's caption and text to standard error as "Caption: text", one line per
// line of the text.
void PrintMessageBox(const char* caption, const char* text);

// What every host with a real window is told of the host options.
struct WindowOptions {
    int desktopWidth = 640;
    int desktopHeight = 480;
    int scale = 0;  // 0: the host's own choice (the screen's resolution, or the largest that fits)
    // With a scale of 2 and more given, whether the desktop is drawn at one pel and enlarged
    // (true) or drawn at that many device pels to the pel (false).
    bool pixelated = false;
    bool atGiven = false;                    // --at was given: the wall clock starts at atSeconds past midnight
    int atSeconds = 0;                       // and runs on from there (an offset from the machine's clock)
    int atYear = 0, atMonth = 0, atDay = 0;  // the date it starts on; 0: today
    std::string appName;                     // the program's name: a window's first title
    // The program's folder in the user's cache folder (an absolute path), where the X library
    // may keep what it parsed once (the input method's compose table); empty: none is offered.
    std::string cacheFolder;
};

// The machine's realtime clock in nanoseconds since 1970 UTC.
int64_t RealtimeNs();
// The offset from the machine's clock at which the wall clock starts where --at says (a local
// date and time, or a time of today) and runs on from there; 0 without --at.
int64_t ClockOffsetNs(const WindowOptions& o);

// The scale a box window (one window holding the desktop) opens at: the one asked for (requested > 0), or the largest whose window
// with its frame fits the usable part of the screen. The frame's sizes are those the window
// manager gives (-1 when it has not said yet: room is kept for a title bar and borders). Returns
// 0 with the reason when the window would be larger than the screen. Without a request, a
// screen whose resolution asks for a scale (preferred > 1, see ScaleFromDpi) gets that one, or
// the largest that fits when its window does not.
int ChooseScale(int desktopWidth, int desktopHeight, int requested, int screenWidth, int screenHeight, int usableWidth,
                int usableHeight, int frameTop, int frameSides, std::string& error, int preferred = 0);

// The scale a screen of the given resolution (dots per inch) asks for: 2 from 192 dpi, 3 from
// 288, else 1.
int ScaleFromDpi(double dpi);

// The X input method parses its compose table (half a megabyte of text in UTF-8 locales) at
// every start. The X library keeps a parsed copy for a user who names a folder for it, and
// checks the copy against the table before using it: this offers it cacheFolder/compose
// (made when missing), unless the user named one already. Only a folder of this user's that
// nobody else may write is offered. For the hosts that open an X connection.
void OfferComposeCache(const std::string& cacheFolder);

// The host the platform uses. The entry point installs one before the program runs.
Host& current();
bool installed();
void install(Host* h);  // not owned; nullptr uninstalls

}  // namespace host
