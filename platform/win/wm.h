// The window manager's core state: windows and their tree, classes, focus and activation,
// timers, the compositor's damage and the frame data. Shared by the core's own files only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/handles.h"
#include "platform/gpi/gpi.h"
#include "platform/host/host.h"
#include "platform/pm.h"
#include "platform/pmres.h"

namespace win {

struct WindowClass {
    std::string name;
    PFNWP proc = nullptr;
    ULONG style = 0;
    USHORT cbWindowData = 0;
};

enum class FrameState { Normal, Minimized, Maximized };

// What a frame window knows beyond the common window record.
struct FrameData {
    ULONG flags = 0;  // FCF_ flags it was made with
    HMODULE hmod = 0;
    USHORT idResources = 0;
    FrameState state = FrameState::Normal;
    RECTL restoreRect{};  // the normal position while minimised or maximised
    bool restoreValid = false;
    bool restoreToMax = false;  // a minimised frame that was maximised before
    int iconSlot = -1;          // its place in the icon row while minimised
    const ICONTPL* icon = nullptr;
    const ACCELTEMPLATE* accel = nullptr;
    HWND lastFocus = 0;  // the child that had the focus when the frame was last active
};

class WindowDevice;

struct Window {
    HWND hwnd = 0;
    std::string classKey;
    PFNWP proc = nullptr;
    ULONG classStyle = 0;
    ULONG style = 0;
    USHORT id = 0;
    HWND parent = 0;  // HWND_DESKTOP or HWND_OBJECT for top-level windows
    HWND owner = 0;
    std::vector<HWND> children;  // front (top of the z-order) first
    RECTL rect{};                // in the parent's coordinates
    std::string text;
    std::vector<uint8_t> words;
    bool destroying = false;

    // Painting.
    bool invalid = false;
    RECTL invalidRect{};  // window coordinates
    bool beginPaintCalled = false;
    bool eraseNeeded = true;  // WM_ERASEBACKGROUND is due before the next paint
    HDC windowDC = 0;         // the one WinOpenWindowDC gives
    HDC paintDC = 0;          // for paint and cached presentation spaces
    std::shared_ptr<WindowDevice> device;

    std::unique_ptr<gpi::Surface> surface;  // top-level windows only
    std::unique_ptr<FrameData> frame;       // WC_FRAME windows only

    LONG width() const
    {
        return rect.xRight - rect.xLeft;
    }
    LONG height() const
    {
        return rect.yTop - rect.yBottom;
    }
};

// The count of changes to what a window's drawing depends on: any window's rectangle,
// visibility or style, its place in the tree or the z-order, a window made or destroyed, a
// top-level surface resized or moved, the desktop's size. Every such change calls TreeChanged,
// and what was worked out from the tree under an older count is worked out again.
extern uint64_t treeGeneration;  // never reset, so that no cache made before a reset is current
inline uint64_t TreeGeneration()
{
    return treeGeneration;
}
inline void TreeChanged()
{
    ++treeGeneration;
}

// A device that draws a window into its top-level window's surface. The placement and where
// damage goes on the desktop are worked out from the tree once for each tree generation: a
// paint makes hundreds of drawing calls, each of which asks for them.
class WindowDevice : public gpi::Device {
public:
    explicit WindowDevice(HWND hwnd) : hwnd_(hwnd)
    {}
    void damaged(const RECTL& r) override;
    Placement placement() override;

private:
    void refresh();  // brings the cache below up to the tree generation
    HWND hwnd_;
    uint64_t generation_ = 0;  // of the cache; 0 is never current
    Placement placement_{nullptr, POINTL{0, 0}, RECTL{0, 0, 0, 0}};
    bool damageShown_ = false;       // whether damage reaches the desktop at all
    POINTL damageOffset_{0, 0};      // the window's (0, 0) on the desktop
    RECTL damageLimit_{0, 0, 0, 0};  // its top-level window's rectangle on the desktop
};

struct Timer {
    HWND hwnd;
    USHORT id;
    int64_t period;
    int64_t due;
};

// What a tracking of a frame does: nothing (no tracking), move it, or size it.
enum class TrackMode { None, Move, Size };

// The edges of a frame that sizing moves, as bits of an edge mask (a corner has two).
enum : unsigned { EdgeLeft = 1u, EdgeRight = 2u, EdgeBottom = 4u, EdgeTop = 8u };

// Pointer tracking of a frame (moving or sizing by mouse or keyboard).
struct Tracker {
    TrackMode mode = TrackMode::None;
    bool keyboard = false;
    HWND frame = 0;
    RECTL start{};          // the frame's rectangle when tracking began (desktop coordinates)
    RECTL current{};        // the rectangle being tracked
    POINTL anchor{};        // pointer position when tracking began
    unsigned edges = 0;     // the Edge bits being sized
    bool dragging = false;  // the pointer has moved far enough for the frame to follow it

    bool active() const
    {
        return mode != TrackMode::None;
    }
    bool sizing() const
    {
        return mode == TrackMode::Size;
    }
};

// What the window manager last told a host with native windows about one top-level window.
struct NativeWindow {
    host::WindowId id = 0;
    host::Place place{};
    bool placed = false;
    bool shown = false;
    host::WindowState state = host::WindowState::Normal;
    std::string title;
    bool iconGiven = false;  // the frame's icon resource is the window's icon picture
    // A minimised frame on a screen whose window manager does not take it: its icon and the
    // title under it, composed as the desktop shows them.
    gpi::Surface iconWindow;
};

// All platform state of the window manager. One instance; Reset() brings it back to start.
struct Wm {
    base::HandleTable<Window> windows{base::TagWindow};
    Window desktop;
    Window object;
    std::map<std::string, WindowClass> classes;
    HAB hab = 0;
    HMQ hmq = 0;
    bool initialised = false;

    std::deque<QMSG> posted;
    std::deque<QMSG> input;  // messages made from host input, not yet retrieved
    std::vector<Timer> timers;

    HWND focus = 0;
    HWND active = 0;
    HWND capture = 0;
    std::vector<HWND> modal;  // innermost last

    // False only while no window can have an invalid area that the search for WM_PAINT would
    // find: set whenever a window is invalidated, added or has its style set, cleared when a
    // search of the whole desktop found none.
    bool paintScan = true;

    std::vector<RECTL> damage;         // desktop coordinates
    gpi::Surface composed;             // the desktop, y upwards, as last composed
    host::Host* sharedWith = nullptr;  // the host that shows composed as its framebuffer
    std::vector<std::unique_ptr<Window>> graveyard;
    int dispatchDepth = 0;

    std::map<HMODULE, const RESOURCES*> resources;
    HPOINTER pointer = 0;
    host::PointerShape shownShape = host::PointerShape::Arrow;

    // Input state.
    POINTL mouse{};
    unsigned buttons = 0;
    bool altAlone = false;
    Tracker tracker;

    std::function<void(HWND, USHORT, MPARAM, MPARAM)> observer;

    // Native windows (see native.cpp): each shown top-level window's host window, the z-order
    // and the active window the host was last told of.
    std::map<HWND, NativeWindow> native;
    std::vector<host::WindowId> nativeStack;
    HWND nativeActive = 0;
    uint64_t nativeGeneration = 0;  // the tree generation the host windows were last brought to
};

Wm& W();
// Destroys every window, stops every timer and forgets all state (the bindings too).
void ResetState();
// Installs a function told about every message that reaches a window procedure (sent or
// dispatched), before the procedure runs; nullptr removes it.
void SetMessageObserver(std::function<void(HWND, USHORT, MPARAM, MPARAM)> observer);

// Window lookup. Get sets PMERR_INVALID_HWND for a bad or stale handle.
Window* Find(HWND hwnd);  // no error
Window* Get(HWND hwnd);
bool IsDesktop(HWND hwnd);
bool IsTopLevel(const Window* w);
Window* TopLevelOf(Window* w);    // the window itself for top-level windows
bool IsVisible(const Window* w);  // it and all its ancestors are visible
bool IsEnabled(const Window* w);  // it and all its ancestors are enabled
bool IsFrame(const Window* w);
Window* ClientOf(Window* frame);
std::string ClassKey(PCSZ cls);  // a class name or "#n" for a WC_ value
bool IsClass(const Window* w, PCSZ cls);

// Calls a window's procedure (after telling the observer); 0 for a bad handle.
MRESULT CallProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

// Geometry.
POINTL OriginInTopLevel(const Window* w);  // the window's (0, 0) in its top-level's surface
RECTL DesktopRect(const Window* w);        // the window's rectangle on the desktop
RECTL Intersect(const RECTL& a, const RECTL& b);
RECTL Union(const RECTL& a, const RECTL& b);
bool IsEmpty(const RECTL& r);
RECTL Offset(const RECTL& r, LONG dx, LONG dy);
bool Contains(const RECTL& r, LONG x, LONG y);

// Tree changes used by the frame and the input layer.
// Moves and sizes, with WM_SIZE and repainting. False (PMERR_INSUFFICIENT_MEMORY) when a
// top-level window's surface for the new place can't be had: the window then stays as it was.
bool SetRect(Window* w, const RECTL& r);
// The part of a top-level window at r (desktop coordinates) that its surface covers: what of it
// lies on the desktop, in window coordinates; empty when none does.
RECTL SurfacePart(const RECTL& r);
// Gives a top-level window the surface for its rectangle r: a new one when the part it covers
// changes, or always when force is given. False when the memory can't be had (the surface is
// then as it was).
bool FitSurface(Window* w, const RECTL& r, bool force);
void SetVisible(Window* w, bool visible);
void BringToTop(Window* w);
void ActivateTopLevel(Window* w);  // activates and raises a top-level window
void SetFocusWindow(HWND hwnd);

// Painting and composing.
void Invalidate(Window* w, const RECTL* r, bool children);
void InvalidateTree(Window* w);
void Validate(Window* w);
void AddDamage(const RECTL& desktopRect);
void DamageWindow(const Window* w);  // the window's rectangle on the desktop, if shown
void Compose();                      // composes and presents what is damaged
// The bytes of pels the window manager holds: every top-level window's surface and the composed
// desktop. Bounded by the desktop's size times the number of top-level windows, plus one.
size_t SurfaceBytes();
// Whether the framebuffer is the composed desktop itself. ShareComposed offers it to the host
// (what the host shows is kept); UnshareComposed gives the host its own framebuffer back,
// before the composed desktop goes.
bool ShowsComposed(const host::Framebuffer& fb);
void ShareComposed();
void UnshareComposed();
HPS OpenPS(Window* w, const RECTL& clip);  // a cached presentation space on the window
void DestroyDCs(Window* w);

// Native windows: with a host that shows each top-level window on its own (see native.cpp).
bool NativeMode();
// Brings the host's windows in step with the top-level windows and presents the damage there.
void ComposeNative();
// The window under desktop (x, y) for input the host addressed to one of its windows.
Window* NativeWindowAt(host::WindowId id, LONG x, LONG y);
// A host window event (WindowPlaced, WindowClose, WindowActive, WindowMinimized, WindowRestored).
void HandleNativeEvent(const host::InputEvent& ev);
// Hands a mouse move or size of a frame to the screen's window manager; false when it can't.
bool NativeMoveResize(Window* frame, TrackMode mode, unsigned edges);
// The area frames may use: the host's work area, or the whole desktop.
RECTL WorkArea();
// Destroys every host window (before the window manager's state goes).
void ResetNative();

// The icon row.
constexpr int kIconSize = 32;  // the square a minimised frame occupies
constexpr int kIconSlotWidth = 70;
constexpr int kIconRowHeight = 60;
RECTL IconRect(int slot, int desktopWidth);
RECTL IconTitleRect(int slot, int desktopWidth);
// The part of a title that fits in width pels of the default font: all of it, or as much as
// fits followed by "..." (titles under icons and in title bars).
std::string FitText(const std::string& text, int width);
int FreeIconSlot();
// The title under a minimised frame's icon, on the desktop.
RECTL IconTitleOf(const Window* w);
// Draws that title into target, whose pel origin is desktop point (0, 0) moved by origin,
// inside clip (target's pels).
void DrawIconTitle(gpi::Surface& target, const RECTL& clip, POINTL origin, const Window* w);
// A frame's icon resource as 0xAARRGGBB rows top-down (empty: none).
std::vector<uint32_t> IconArgb(const ICONTPL* icon, int& width, int& height);

// Frames.
void RegisterFrameClasses(HAB hab);
void SetFrameState(Window* frame, FrameState state);
void FormatFrame(Window* frame);
int BorderWidth(const Window* frame);
int TitleHeight();
void StartTracking(Window* frame, TrackMode mode, bool keyboard, unsigned edges = 0);
void DrawTracking(gpi::Painter& p);

// Input.
void HandleHostEvent(const host::InputEvent& ev);
bool InModalFamily(const Window* w);
HWND ModalWindow();
void SetPointerShape(host::PointerShape shape);
HPOINTER SysPointer(SHORT iptr);

// A queue message for a window, stamped with the host's time (0 without a host) and the
// pointer's desktop position now. Every posted, input, paint, timer and quit message is made here.
QMSG MakeMessage(HWND hwnd, USHORT msg, MPARAM mp1 = 0, MPARAM mp2 = 0);

// Timers.
int64_t NextTimerDue();  // INT64_MAX without timers
// Retrieves the next message by the queue's rules (see queue.h).
// With wait, returns false only when stop is given and became true while the host was waited on.
// A WM_QUIT made from the host's end of input (not a quit it was asked for) sets *inputEnded.
bool NextMessage(QMSG* out, HWND hwndFilter, USHORT first, USHORT last, bool remove, bool wait,
                 bool* inputEnded = nullptr, const bool* stop = nullptr);

void SetError(USHORT code);
void ResetMiscState();  // pointers, accelerator tables and switch entries

}  // namespace win
