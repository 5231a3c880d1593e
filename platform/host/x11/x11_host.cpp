// The X host: native windows (each top-level window an X window with our own frame look and
// the window-manager manners a desktop expects) or the box, drawn through server-side pixmaps
// that are the windows' backgrounds, so that the server repaints what was covered by itself.
#include "platform/host/x11/x11_host.h"

#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <vector>

#include "platform/base/folders.h"
#include "platform/base/codepage.h"
#include "platform/pm.h"
#include "platform/host/x11/x11_keys.h"
#include "platform/host/x11/x11_props.h"

namespace host {
namespace {

int64_t MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The command name for messages from the X library's handlers, which get no context.
std::string gCommand = "veltrax";

// A protocol error concerns one request: it is reported and the program goes on (a window the
// screen's window manager destroyed, a size the server refused).
int ReportError(Display* d, XErrorEvent* e)
{
    char text[160] = "";
    XGetErrorText(d, e->error_code, text, sizeof text);
    std::fprintf(stderr, "%s: X error: %s (request %d.%d, resource 0x%lx); going on\n", gCommand.c_str(), text,
                 e->request_code, e->minor_code, e->resourceid);
    return 0;
}

// The connection is gone: nothing can be shown any more, and the X library does not come back
// from here.
int DisplayLost(Display*)
{
    std::fprintf(stderr, "%s: lost the connection to the X display\n", gCommand.c_str());
    std::fflush(stderr);
    _exit(1);
}

// SIGINT and SIGTERM (and a hang-up) end the program through its teardown. They are held back
// (blocked) while the program works and let in only by the wait on the connection, which they
// then end: no signal is lost between a look at the flag and the wait, and an idle wake-up
// waits on the one socket.
volatile sig_atomic_t gQuitSignalled = 0;
sigset_t gHeldBefore;
bool gQuitTaken = false;
struct sigaction gQuitBefore[3]{};
bool gQuitHandled[3] = {};
constexpr int kQuitSignals[3] = {SIGINT, SIGTERM, SIGHUP};

void QuitSignalled(int)
{
    gQuitSignalled = 1;
}

void TakeQuitSignals()
{
    if (gQuitTaken)
        return;
    struct sigaction quit {};
    quit.sa_handler = QuitSignalled;
    sigemptyset(&quit.sa_mask);
    sigset_t held;
    sigemptyset(&held);
    for (int i = 0; i < 3; ++i) {
        struct sigaction now {};
        // A hang-up that was ignored when the program started stays ignored.
        if (kQuitSignals[i] == SIGHUP && (::sigaction(SIGHUP, nullptr, &now) != 0 || now.sa_handler != SIG_DFL))
            continue;
        gQuitHandled[i] = ::sigaction(kQuitSignals[i], &quit, &gQuitBefore[i]) == 0;
        if (gQuitHandled[i])
            sigaddset(&held, kQuitSignals[i]);
    }
    ::sigprocmask(SIG_BLOCK, &held, &gHeldBefore);
    gQuitTaken = true;
}

void GiveBackQuitSignals()
{
    if (!gQuitTaken)
        return;
    ::sigprocmask(SIG_SETMASK, &gHeldBefore, nullptr);
    for (int i = 0; i < 3; ++i)
        if (gQuitHandled[i])
            ::sigaction(kQuitSignals[i], &gQuitBefore[i], nullptr);
    for (bool& handled : gQuitHandled)
        handled = false;
    gQuitTaken = false;
}

// Whether a request failed while a shared-memory segment was being attached (a server that
// cannot reach this process's memory): the segment is then not used, and nothing is reported.
bool gAttachFailed = false;
int NoteAttachFailure(Display*, XErrorEvent*)
{
    gAttachFailed = true;
    return 0;
}

enum AtomName {
    A_WM_PROTOCOLS,
    A_WM_DELETE_WINDOW,
    A_WM_STATE,
    A_WM_CHANGE_STATE,
    A_UTF8_STRING,
    A_NET_WM_NAME,
    A_NET_WM_ICON_NAME,
    A_NET_WM_PID,
    A_NET_WM_ICON,
    A_NET_WM_WINDOW_TYPE,
    A_NET_WM_WINDOW_TYPE_NORMAL,
    A_NET_WM_WINDOW_TYPE_DIALOG,
    A_NET_WM_WINDOW_TYPE_POPUP_MENU,
    A_NET_WM_STATE,
    A_NET_WM_STATE_MODAL,
    A_NET_ACTIVE_WINDOW,
    A_NET_WM_MOVERESIZE,
    A_NET_WORKAREA,
    A_NET_CLIENT_LIST_STACKING,
    A_NET_SUPPORTED,
    A_NET_SUPPORTING_WM_CHECK,
    A_MOTIF_WM_HINTS,
    A_COUNT
};
const char* const kAtomNames[A_COUNT] = {
    "WM_PROTOCOLS",
    "WM_DELETE_WINDOW",
    "WM_STATE",
    "WM_CHANGE_STATE",
    "UTF8_STRING",
    "_NET_WM_NAME",
    "_NET_WM_ICON_NAME",
    "_NET_WM_PID",
    "_NET_WM_ICON",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_STATE",
    "_NET_WM_STATE_MODAL",
    "_NET_ACTIVE_WINDOW",
    "_NET_WM_MOVERESIZE",
    "_NET_WORKAREA",
    "_NET_CLIENT_LIST_STACKING",
    "_NET_SUPPORTED",
    "_NET_SUPPORTING_WM_CHECK",
    "_MOTIF_WM_HINTS",
};

constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                            KeyReleaseMask | StructureNotifyMask | FocusChangeMask;
constexpr int kDoubleClickMs = 400;
// Uploads from this size on go through shared memory where the server can reach it. Below
// it they go in the requests, a band of rows at a time through a small buffer that is kept:
// a segment made and let go for each upload costs more than the copy through the socket
// (its pages are new each time, and attaching, drawing and detaching wait on the server).
constexpr size_t kSharedUploadBytes = 2 * 1024 * 1024;
constexpr size_t kBandBytes = 64 * 1024;

// One X window: a native window, or the box.
struct XWindow {
    ::Window xid = 0;
    WindowSpec spec;
    Place place;
    bool wanted = false;  // shown, as the window manager asked
    bool mapped = false;
    WindowState state = WindowState::Normal;
    int unmapsExpected = 0;  // unmaps this host asked for itself
    // The background: the window's picture at the screen's pels (scale x the desktop's), and,
    // for a picture at fewer pels than the screen's (pixelated), the picture at its own pels
    // that the server enlarges into it.
    Pixmap background = 0;
    Pixmap source = 0;
    Picture backgroundPicture = 0, sourcePicture = 0;
    int pelsWidth = 0, pelsHeight = 0;
    Pixmap iconPixmap = 0;
    Pixmap iconMask = 0;
    // The root's child that holds the window (itself, or a window manager's frame), and what
    // the server last said of its place among the root's children and its geometry.
    ::Window frame = 0;
    XConfigureEvent lastConfigure{};
};

class X11Host final : public Host {
public:
    X11Host(Display* d, const X11Options& o);
    ~X11Host() override;

    Framebuffer& framebuffer() override
    {
        return fb_;
    }
    bool shareDesktop(uint32_t* bottomRow) override
    {
        if (native_)
            return false;
        ShareDesktopRows(fb_, pels_, bottomRow);
        return true;
    }
    void present(const Rect* rects, int count) override;
    bool nextEvent(InputEvent& ev, int64_t timeoutMs) override;
    bool sendRequests();  // true when events came in with them
    // Hot: it runs at every idle wake-up, and the linker keeps such functions together, so that a
    // wake-up touches a few pages of code rather than twenty.
    [[gnu::hot]] int64_t nowMs() override
    {
        return (MonotonicNs() - startNs_) / 1000000;
    }
    [[gnu::hot]] WallTime wallClock() override
    {
        const int64_t ns = RealtimeNs() + clockOffsetNs_;
        WallTime w = LocalWallTime(ns / 1000000000);
        w.hundredths = static_cast<int>((ns % 1000000000) / 10000000);
        return w;
    }
    void beep(int, int) override
    {
        XBell(dpy_, 0);
        XFlush(dpy_);
    }
    void setTitle(const std::string& title) override
    {
        if (!native_)
            setTitleOf(box_, title);
    }
    void setIcon(const uint32_t* argb, int width, int height) override
    {
        if (!native_)
            setIconOf(box_, argb, width, height);
    }
    void setPointer(PointerShape shape) override;

    bool nativeWindows() const override
    {
        return native_;
    }
    bool iconifies() const override
    {
        return wmRunning_;
    }
    Place workArea() override
    {
        return workArea_;
    }
    WindowId createWindow(const WindowSpec& spec) override;
    void destroyWindow(WindowId id) override;
    void placeWindow(WindowId id, const Place& place) override;
    void showWindow(WindowId id, bool visible) override;
    void setWindowState(WindowId id, WindowState state) override;
    void setWindowTitle(WindowId id, const std::string& title) override
    {
        if (XWindow* w = find(id))
            setTitleOf(*w, title);
    }
    void setWindowIcon(WindowId id, const uint32_t* argb, int width, int height) override
    {
        if (XWindow* w = find(id))
            setIconOf(*w, argb, width, height);
    }
    void stackWindows(const WindowId* topFirst, int count) override;
    void activateWindow(WindowId id) override;
    void presentWindow(WindowId id, const Framebuffer& pels, const Rect* rects, int count) override;
    bool beginMoveResize(WindowId id, unsigned edges, int x, int y) override;
    void textInput(bool on) override;

    bool ok() const
    {
        return ok_;
    }
    const std::string& error() const
    {
        return error_;
    }

private:
    // A window of the program's that is still on the server (one another client destroyed is
    // asked for nothing more).
    XWindow* find(WindowId id)
    {
        auto it = windows_.find(id);
        return it == windows_.end() || !it->second.xid ? nullptr : &it->second;
    }
    WindowId idOf(::Window xid, XWindow** out = nullptr);
    ::Window makeWindow(bool overrideRedirect);
    void setCommonProperties(::Window xid, Atom type);
    void setTitleOf(XWindow& w, const std::string& title);
    void setIconOf(XWindow& w, const uint32_t* argb, int width, int height);
    void placeX(XWindow& w, const Place& p);
    // Rectangles of pels (the picture's own size) into the window's background, then shown.
    void upload(XWindow& w, const Framebuffer& pels, const Rect* rects, int count);
    void freePixmaps(XWindow& w);  // the pictures' pixmaps, which go for a new size
    void freeIcon(XWindow& w);     // the icon's pixmap and mask, which stay until the window goes
    // Shared memory of at least bytes for an upload that is worth it (false: send it in the
    // request); freed again after the upload, so that an idle program holds none.
    bool sharedMemory(size_t bytes);
    void freeSharedMemory();
    void grabForPopups();
    void readWorkArea();
    // The z-order of the program's windows from the window manager's list, or from the root's
    // children; a WindowsStacked event when it changed.
    void readStacking();
    void rootEvent(const XEvent& e);
    std::vector<WindowId> stackingOrder() override
    {
        return stackingOrder_;
    }
    bool supported(Atom a) const
    {
        return std::find(supported_.begin(), supported_.end(), a) != supported_.end();
    }
    void sendToRoot(::Window xid, Atom type, long l0, long l1, long l2, long l3, long l4);
    // Turns one X event into host events, if any.
    void translate(XEvent& e);
    void pointerEvent(EventKind kind, const XWindow* w, WindowId id, int wx, int wy, int rx, int ry, unsigned state);
    void keyEvent(XKeyEvent& k, bool down);
    void desktopPoint(const XWindow* w, int wx, int wy, int rx, int ry, int& x, int& y) const;
    // The desktop's height in its own pels, whose rows the window manager counts upwards.
    int desktopHeight() const
    {
        return fb_.desktopHeight();
    }

    Display* dpy_;
    int screen_ = 0;
    ::Window root_ = 0;
    Visual* visual_ = nullptr;
    int depth_ = 24;
    Atom atoms_[A_COUNT] = {};
    std::vector<Atom> supported_;
    bool ok_ = true;
    std::string error_;
    bool native_ = true;
    bool wmRunning_ = false;
    bool renderOk_ = false;
    bool shmOk_ = false;
    XShmSegmentInfo shm_{};
    size_t shmBytes_ = 0;
    // Screen pels to the desktop's pel each way. The framebuffer and the windows' pictures
    // are drawn at that scale (fb_.scale), or pixelated at one pel and enlarged here.
    int scale_ = 1;
    int screenW_ = 0, screenH_ = 0;
    Framebuffer fb_;
    std::vector<uint32_t> pels_;
    Place workArea_;
    bool clientStacking_ = false;  // the window manager publishes its stacking of the clients
    std::vector<WindowId> stackingOrder_;
    XWindow box_;
    std::map<WindowId, XWindow> windows_;
    WindowId nextId_ = 1;
    std::deque<InputEvent> pending_;
    int64_t quietSinceNs_ = 0;       // when a wait last ended with nothing on the socket
    unsigned long sentSerial_ = 0;   // the next request's number when the requests were last sent
    Time userTime_ = CurrentTime;    // the server time of the user's last key or button
    std::vector<uint32_t> scratch_;  // rows of an upload, top-down and contiguous
    GC gc_ = nullptr;
    Cursor cursors_[8] = {};
    PointerShape pointer_ = PointerShape::Arrow;
    bool grabbed_ = false;
    // Double clicks: the last press.
    int lastButton_ = 0;
    int64_t lastPressMs_ = -1000000;
    int lastPressX_ = 0, lastPressY_ = 0;
    bool lastWasDouble_ = false;
    std::vector<bool> keysDown_ = std::vector<bool>(256, false);
    XIM im_ = nullptr;
    XIC ic_ = nullptr;
    int64_t startNs_ = MonotonicNs();
    int64_t clockOffsetNs_ = 0;
    std::string clientMachine_;
};

X11Host::X11Host(Display* d, const X11Options& o) : dpy_(d)
{
    gCommand = o.command.empty() ? "veltrax" : o.command;
    XSetErrorHandler(ReportError);
    XSetIOErrorHandler(DisplayLost);
    clockOffsetNs_ = ClockOffsetNs(o);
    screen_ = DefaultScreen(dpy_);
    root_ = RootWindow(dpy_, screen_);
    screenW_ = DisplayWidth(dpy_, screen_);
    screenH_ = DisplayHeight(dpy_, screen_);
    XInternAtoms(dpy_, const_cast<char**>(kAtomNames), A_COUNT, False, atoms_);
    // Pels are 0x00RRGGBB: the visual must be 24-bit true colour with those masks.
    XVisualInfo info{};
    if (!XMatchVisualInfo(dpy_, screen_, 24, TrueColor, &info) || info.red_mask != 0xFF0000 ||
        info.green_mask != 0xFF00 || info.blue_mask != 0xFF) {
        ok_ = false;
        error_ = "the X display has no 24-bit true-colour visual";
        return;
    }
    visual_ = info.visual;
    depth_ = 24;
    int eventBase = 0, errorBase = 0;
    renderOk_ = XRenderQueryExtension(dpy_, &eventBase, &errorBase);
    shmOk_ = XShmQueryExtension(dpy_);
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(dpy_, True, &detectable);
    // A window manager that follows the desktop conventions names a window of its own.
    {
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy_, root_, atoms_[A_NET_SUPPORTING_WM_CHECK], 0, 1, False, XA_WINDOW, &type, &format,
                               &n, &after, &data) == Success &&
            data && n == 1)
            wmRunning_ = true;
        if (data)
            XFree(data);
        data = nullptr;
        if (XGetWindowProperty(dpy_, root_, atoms_[A_NET_SUPPORTED], 0, 4096, False, XA_ATOM, &type, &format, &n,
                               &after, &data) == Success &&
            data) {
            const auto* a = reinterpret_cast<const Atom*>(data);
            supported_.assign(a, a + n);
        }
        if (data)
            XFree(data);
    }
    native_ = !o.box;
    // The scale the screen asks for (native), or the box's (given, or the largest that fits),
    // is drawn at the screen's resolution; with pixelated, at one pel and enlarged.
    bool enlarged = o.pixelated;
    int desktopW = 0, desktopH = 0;
    if (native_) {
        scale_ = o.scale > 0 ? o.scale : ScaleFromResources(XResourceManagerString(dpy_));
        desktopW = std::max(1, screenW_ / scale_);
        desktopH = std::max(1, screenH_ / scale_);
    } else {
        // The scale given, unless its window is larger than the screen, or the largest whose
        // window keeps room for the window manager's frame and a panel.
        scale_ = ChooseScale(o.desktopWidth, o.desktopHeight, o.scale, screenW_, screenH_, screenW_ - 8, screenH_ - 28,
                             -1, -1, error_);
        if (scale_ == 0) {
            ok_ = false;
            return;
        }
        desktopW = o.desktopWidth;
        desktopH = o.desktopHeight;
    }
    if (enlarged && scale_ > 1 && !renderOk_) {
        // The server can't enlarge: shown pel for pel.
        scale_ = 1;
        if (native_) {
            desktopW = screenW_;
            desktopH = screenH_;
        }
    }
    fb_.scale = enlarged ? 1 : scale_;
    fb_.width = desktopW * fb_.scale;
    fb_.height = desktopH * fb_.scale;
    fb_.stride = fb_.width;
    if (native_) {
        fb_.pels = nullptr;
        readWorkArea();
        // The root tells of a new work area and of the window manager's stacking; without the
        // window manager's list, the root's children tell of their own restacks.
        clientStacking_ = wmRunning_ && supported(atoms_[A_NET_CLIENT_LIST_STACKING]);
        XSelectInput(dpy_, root_, PropertyChangeMask | (clientStacking_ ? 0 : SubstructureNotifyMask));
    } else {
        pels_.assign(static_cast<size_t>(fb_.width) * fb_.height, 0);
        fb_.pels = pels_.data();
        workArea_ = Place{0, 0, desktopW, desktopH};
    }
    char host[256] = "";
    if (gethostname(host, sizeof host - 1) == 0)
        clientMachine_ = host;
    gc_ = XCreateGC(dpy_, root_, 0, nullptr);
    host::OfferComposeCache(o.cacheFolder);
    TakeQuitSignals();
    if (!native_) {
        box_.xid = makeWindow(false);
        box_.spec.role = WindowRole::Frame;
        setCommonProperties(box_.xid, atoms_[A_NET_WM_WINDOW_TYPE_NORMAL]);
        // The box keeps the screen's own decorations and its one size.
        XSizeHints* hints = XAllocSizeHints();
        hints->flags = PMinSize | PMaxSize;
        hints->min_width = hints->max_width = desktopW * scale_;
        hints->min_height = hints->max_height = desktopH * scale_;
        XSetWMNormalHints(dpy_, box_.xid, hints);
        XFree(hints);
        XResizeWindow(dpy_, box_.xid, desktopW * scale_, desktopH * scale_);
        setTitleOf(box_, o.appName);
        box_.place = Place{0, 0, desktopW, desktopH};
        box_.wanted = true;
        XMapWindow(dpy_, box_.xid);
    }
    XFlush(dpy_);
}

X11Host::~X11Host()
{
    freeSharedMemory();
    if (ic_)
        XDestroyIC(ic_);
    if (im_)
        XCloseIM(im_);
    for (auto& [id, w] : windows_) {
        freePixmaps(w);
        freeIcon(w);
        if (w.xid)
            XDestroyWindow(dpy_, w.xid);
    }
    if (box_.xid) {
        freePixmaps(box_);
        freeIcon(box_);
        XDestroyWindow(dpy_, box_.xid);
    }
    for (Cursor c : cursors_)
        if (c)
            XFreeCursor(dpy_, c);
    if (gc_)
        XFreeGC(dpy_, gc_);
    XCloseDisplay(dpy_);
    GiveBackQuitSignals();
}

void X11Host::readWorkArea()
{
    const Place was = workArea_;
    workArea_ = x11props::WorkAreaOf(x11props::ReadLongs(dpy_, root_, atoms_[A_NET_WORKAREA], XA_CARDINAL, 4), scale_,
                                     fb_.desktopWidth(), desktopHeight());
    if (native_ && !(workArea_ == was)) {
        InputEvent ev;
        ev.kind = EventKind::WorkAreaChanged;
        pending_.push_back(ev);
    }
}

void X11Host::readStacking()
{
    const std::vector<::Window> bottomFirst =
        clientStacking_ ? x11props::ReadLongs(dpy_, root_, atoms_[A_NET_CLIENT_LIST_STACKING], XA_WINDOW, 4096)
                        : x11props::RootChildren(dpy_, root_);
    std::vector<WindowId> order;
    for (auto it = bottomFirst.rbegin(); it != bottomFirst.rend(); ++it)
        for (const auto& [id, w] : windows_)
            if (w.xid && w.spec.role != WindowRole::Popup && (clientStacking_ ? w.xid : w.frame) == *it) {
                order.push_back(id);
                break;
            }
    if (order == stackingOrder_)
        return;
    stackingOrder_ = order;
    InputEvent ev;
    ev.kind = EventKind::WindowsStacked;
    pending_.push_back(ev);
}

void X11Host::rootEvent(const XEvent& e)
{
    if (e.type == PropertyNotify) {
        if (e.xproperty.atom == atoms_[A_NET_WORKAREA])
            readWorkArea();
        else if (e.xproperty.atom == atoms_[A_NET_CLIENT_LIST_STACKING] && clientStacking_)
            readStacking();
        return;
    }
    if ((e.type != ConfigureNotify && e.type != MapNotify) || clientStacking_)
        return;
    // A window on the root that holds one of the program's was restacked (or shown): the
    // server's order of the root's children has the new z-order. A notice of a move alone
    // (the same window above, another geometry), as a drag sends, asks nothing.
    const ::Window child = e.type == ConfigureNotify ? e.xconfigure.window : e.xmap.window;
    for (auto& [id, w] : windows_)
        if (w.xid && w.frame == child) {
            if (e.type == ConfigureNotify) {
                const XConfigureEvent &c = e.xconfigure, &was = w.lastConfigure;
                const bool moved = c.x != was.x || c.y != was.y || c.width != was.width || c.height != was.height;
                w.lastConfigure = c;
                if (moved && c.above == was.above)
                    return;
            }
            readStacking();
            return;
        }
}

::Window X11Host::makeWindow(bool overrideRedirect)
{
    XSetWindowAttributes a{};
    a.background_pixel = 0;
    a.border_pixel = 0;
    a.colormap = visual_ == DefaultVisual(dpy_, screen_) ? DefaultColormap(dpy_, screen_)
                                                         : XCreateColormap(dpy_, root_, visual_, AllocNone);
    a.event_mask = kEventMask;
    a.override_redirect = overrideRedirect ? True : False;
    a.save_under = overrideRedirect ? True : False;
    a.cursor = cursors_[static_cast<int>(pointer_)];
    unsigned long mask = CWBackPixel | CWBorderPixel | CWColormap | CWEventMask | CWOverrideRedirect | CWSaveUnder;
    if (a.cursor)
        mask |= CWCursor;
    return XCreateWindow(dpy_, root_, 0, 0, 1, 1, 0, depth_, InputOutput, visual_, mask, &a);
}

void X11Host::setCommonProperties(::Window xid, Atom type)
{
    XClassHint cls{const_cast<char*>("veltrax"), const_cast<char*>("Veltrax")};
    XSetClassHint(dpy_, xid, &cls);
    const long pid = static_cast<long>(getpid());
    XChangeProperty(dpy_, xid, atoms_[A_NET_WM_PID], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    if (!clientMachine_.empty()) {
        XTextProperty tp{};
        char* name = const_cast<char*>(clientMachine_.c_str());
        if (XStringListToTextProperty(&name, 1, &tp)) {
            XSetWMClientMachine(dpy_, xid, &tp);
            XFree(tp.value);
        }
    }
    Atom protocols[1] = {atoms_[A_WM_DELETE_WINDOW]};
    XSetWMProtocols(dpy_, xid, protocols, 1);
    XChangeProperty(dpy_, xid, atoms_[A_NET_WM_WINDOW_TYPE], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
    XWMHints* wm = XAllocWMHints();
    wm->flags = InputHint | StateHint;
    wm->input = True;
    wm->initial_state = NormalState;
    XSetWMHints(dpy_, xid, wm);
    XFree(wm);
}

WindowId X11Host::createWindow(const WindowSpec& spec)
{
    if (!native_)
        return 0;
    const bool popup = spec.role == WindowRole::Popup;
    XWindow w;
    w.spec = spec;
    w.xid = makeWindow(popup);
    if (!w.xid)
        return 0;
    w.frame = w.xid;
    const Atom type = popup                             ? atoms_[A_NET_WM_WINDOW_TYPE_POPUP_MENU]
                      : spec.role == WindowRole::Dialog ? atoms_[A_NET_WM_WINDOW_TYPE_DIALOG]
                                                        : atoms_[A_NET_WM_WINDOW_TYPE_NORMAL];
    setCommonProperties(w.xid, type);
    // Our own frame look: the screen's window manager draws no decorations.
    const long motif[5] = {2 /* decorations given */, 0, 0 /* none */, 0, 0};
    XChangeProperty(dpy_, w.xid, atoms_[A_MOTIF_WM_HINTS], atoms_[A_MOTIF_WM_HINTS], 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
    if (XWindow* owner = find(spec.owner))
        XSetTransientForHint(dpy_, w.xid, owner->xid);
    if (spec.modal) {
        const Atom modal = atoms_[A_NET_WM_STATE_MODAL];
        XChangeProperty(dpy_, w.xid, atoms_[A_NET_WM_STATE], XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&modal), 1);
    }
    const WindowId id = nextId_++;
    windows_.emplace(id, w);
    return id;
}

void X11Host::freePixmaps(XWindow& w)
{
    if (w.backgroundPicture)
        XRenderFreePicture(dpy_, w.backgroundPicture);
    if (w.sourcePicture)
        XRenderFreePicture(dpy_, w.sourcePicture);
    if (w.background)
        XFreePixmap(dpy_, w.background);
    if (w.source)
        XFreePixmap(dpy_, w.source);
    w.backgroundPicture = w.sourcePicture = 0;
    w.background = w.source = 0;
    w.pelsWidth = w.pelsHeight = 0;
}

void X11Host::freeIcon(XWindow& w)
{
    if (w.iconPixmap)
        XFreePixmap(dpy_, w.iconPixmap);
    if (w.iconMask)
        XFreePixmap(dpy_, w.iconMask);
    w.iconPixmap = w.iconMask = 0;
}

void X11Host::destroyWindow(WindowId id)
{
    auto it = windows_.find(id);
    if (it == windows_.end())
        return;
    freePixmaps(it->second);
    freeIcon(it->second);
    if (it->second.xid)
        XDestroyWindow(dpy_, it->second.xid);
    windows_.erase(it);
    grabForPopups();
}

void X11Host::placeX(XWindow& w, const Place& p)
{
    const int s = scale_;
    const int x = p.x * s, y = (desktopHeight() - (p.y + p.height)) * s;
    const unsigned width = static_cast<unsigned>(std::max(1, p.width * s));
    const unsigned height = static_cast<unsigned>(std::max(1, p.height * s));
    if (w.spec.role != WindowRole::Popup) {
        // The program's own place and size, which the screen's window manager should keep.
        XSizeHints* hints = XAllocSizeHints();
        hints->flags = USPosition | PPosition | USSize | PSize | PMinSize | PResizeInc;
        hints->x = x;
        hints->y = y;
        hints->width = static_cast<int>(width);
        hints->height = static_cast<int>(height);
        hints->min_width = hints->min_height = 16 * s;
        hints->width_inc = hints->height_inc = s;
        XSetWMNormalHints(dpy_, w.xid, hints);
        XFree(hints);
    }
    XMoveResizeWindow(dpy_, w.xid, x, y, width, height);
    w.place = p;
}

void X11Host::placeWindow(WindowId id, const Place& place)
{
    if (XWindow* w = find(id))
        placeX(*w, place);
}

void X11Host::grabForPopups()
{
    // While a pop-up menu is open, the pointer and the keyboard are ours: a press anywhere
    // reaches the menu, which closes when it is outside. A window can be grabbed for only once
    // the server shows it: until its MapNotify comes, this waits.
    ::Window popup = 0;
    bool wanted = false;
    for (auto& [id, w] : windows_)
        if (w.spec.role == WindowRole::Popup && w.wanted && w.xid) {
            wanted = true;
            if (w.mapped)
                popup = w.xid;
        }
    if (popup && !grabbed_) {
        const int pointer = XGrabPointer(dpy_, popup, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                         GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        const int keyboard = XGrabKeyboard(dpy_, popup, True, GrabModeAsync, GrabModeAsync, CurrentTime);
        grabbed_ = pointer == GrabSuccess || keyboard == GrabSuccess;
    } else if (!wanted && grabbed_) {
        XUngrabPointer(dpy_, CurrentTime);
        XUngrabKeyboard(dpy_, CurrentTime);
        grabbed_ = false;
    }
}

void X11Host::showWindow(WindowId id, bool visible)
{
    XWindow* w = find(id);
    if (!w || w->wanted == visible)
        return;
    w->wanted = visible;
    if (visible) {
        if (w->spec.role == WindowRole::Popup) {
            XMapRaised(dpy_, w->xid);
        } else {
            XWMHints* wm = XAllocWMHints();
            wm->flags = InputHint | StateHint | (w->iconPixmap ? IconPixmapHint | IconMaskHint : 0);
            wm->input = True;
            wm->initial_state = w->state == WindowState::Minimized ? IconicState : NormalState;
            wm->icon_pixmap = w->iconPixmap;
            wm->icon_mask = w->iconMask;
            XSetWMHints(dpy_, w->xid, wm);
            XFree(wm);
            XMapRaised(dpy_, w->xid);
        }
    } else {
        ++w->unmapsExpected;
        if (w->spec.role == WindowRole::Popup)
            XUnmapWindow(dpy_, w->xid);
        else
            XWithdrawWindow(dpy_, w->xid, screen_);
    }
    grabForPopups();
}

void X11Host::setWindowState(WindowId id, WindowState state)
{
    XWindow* w = find(id);
    if (!w || w->state == state)
        return;
    const WindowState from = w->state;
    w->state = state;
    if (!w->wanted)
        return;  // the state goes with the window when it is shown
    if (state == WindowState::Minimized && wmRunning_) {
        ++w->unmapsExpected;
        XIconifyWindow(dpy_, w->xid, screen_);
    } else if (from == WindowState::Minimized) {
        XMapRaised(dpy_, w->xid);
    }
}

void X11Host::setTitleOf(XWindow& w, const std::string& title)
{
    if (!w.xid)
        return;
    const std::string utf8 = Utf8FromCp437(title);
    XChangeProperty(dpy_, w.xid, atoms_[A_NET_WM_NAME], atoms_[A_UTF8_STRING], 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    XChangeProperty(dpy_, w.xid, atoms_[A_NET_WM_ICON_NAME], atoms_[A_UTF8_STRING], 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    // WM_NAME in Latin-1, which holds the code page's letters that matter for names.
    std::string latin;
    for (unsigned char c : title) {
        const uint32_t u = base::Cp437ToUnicode(c);
        latin += u >= 0x20 && u < 0x100 ? static_cast<char>(u) : '?';
    }
    XStoreName(dpy_, w.xid, latin.c_str());
    XSetIconName(dpy_, w.xid, latin.c_str());
}

void X11Host::setIconOf(XWindow& w, const uint32_t* argb, int width, int height)
{
    if (!w.xid)
        return;
    if (!argb || width <= 0 || height <= 0) {
        XDeleteProperty(dpy_, w.xid, atoms_[A_NET_WM_ICON]);
        return;
    }
    // The picture at 32 and 64 pels, nearest pel from what was given.
    const std::vector<long> data = x11props::NetWmIcon(argb, width, height);
    XChangeProperty(dpy_, w.xid, atoms_[A_NET_WM_ICON], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    // And as WM_HINTS' icon pixmap with the mask of its opaque pels, for window managers that
    // read only that: without the mask they show the clear pels as a black box.
    if (!w.iconPixmap)
        w.iconPixmap = XCreatePixmap(dpy_, root_, 32, 32, static_cast<unsigned>(depth_));
    std::vector<uint32_t> icon = x11props::IconAt(argb, width, height, 32);
    const std::vector<char> mask = x11props::OpaqueBits(icon, 32);
    if (w.iconMask)
        XFreePixmap(dpy_, w.iconMask);
    w.iconMask = XCreateBitmapFromData(dpy_, root_, mask.data(), 32, 32);
    for (uint32_t& p : icon)
        p &= 0xFFFFFF;
    XImage* img = XCreateImage(dpy_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                               reinterpret_cast<char*>(icon.data()), 32, 32, 32, 32 * 4);
    if (img) {
        XPutImage(dpy_, w.iconPixmap, gc_, img, 0, 0, 0, 0, 32, 32);
        img->data = nullptr;
        XDestroyImage(img);
    }
    XWMHints* wm = XGetWMHints(dpy_, w.xid);
    if (!wm)
        wm = XAllocWMHints();
    wm->flags |= IconPixmapHint | (w.iconMask ? IconMaskHint : 0);
    wm->icon_pixmap = w.iconPixmap;
    wm->icon_mask = w.iconMask;
    XSetWMHints(dpy_, w.xid, wm);
    XFree(wm);
}

void X11Host::stackWindows(const WindowId* topFirst, int count)
{
    std::vector<::Window> order;
    for (int i = 0; i < count; ++i)
        if (XWindow* w = find(topFirst[i])) {
            // With a window manager only pop-ups are ours to stack; it stacks the rest.
            if (!wmRunning_ || w->spec.role == WindowRole::Popup)
                order.push_back(w->xid);
        }
    if (order.empty())
        return;
    XRaiseWindow(dpy_, order.front());
    if (order.size() > 1)
        XRestackWindows(dpy_, order.data(), static_cast<int>(order.size()));
}

void X11Host::activateWindow(WindowId id)
{
    XWindow* w = find(id);
    if (!w || !w->wanted || w->spec.role == WindowRole::Popup)
        return;
    // A window that has the screen's focus already is active there: asking again would make
    // a window manager end what it is doing with it (a move it was handed).
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy_, &focus, &revert);
    if (focus == w->xid)
        return;
    if (wmRunning_ && supported(atoms_[A_NET_ACTIVE_WINDOW])) {
        // The request carries the time of the user's action that led to it (a window manager
        // that prevents focus stealing refuses a request without one), and the window of ours
        // that has the focus now, if any.
        XWindow* current = nullptr;
        idOf(focus, &current);
        sendToRoot(w->xid, atoms_[A_NET_ACTIVE_WINDOW], 1 /* an application */, static_cast<long>(userTime_),
                   current ? static_cast<long>(current->xid) : 0, 0, 0);
    } else if (w->mapped) {
        XRaiseWindow(dpy_, w->xid);
        XSetInputFocus(dpy_, w->xid, RevertToParent, CurrentTime);
    }
}

void X11Host::sendToRoot(::Window xid, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = xid;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

bool X11Host::beginMoveResize(WindowId id, unsigned edges, int x, int y)
{
    XWindow* w = find(id);
    if (!w || !wmRunning_ || !supported(atoms_[A_NET_WM_MOVERESIZE]))
        return false;
    // The directions of the convention: corners and sides clockwise from the top-left, 8 a move.
    const bool l = edges & 1, r = edges & 2, b = edges & 4, t = edges & 8;
    long dir = 8;
    if (t && l)
        dir = 0;
    else if (t && r)
        dir = 2;
    else if (b && r)
        dir = 4;
    else if (b && l)
        dir = 6;
    else if (t)
        dir = 1;
    else if (r)
        dir = 3;
    else if (b)
        dir = 5;
    else if (l)
        dir = 7;
    // The window manager takes the pointer: the press's own grab goes first, once the server
    // has dealt with all that came before it (a window manager handed the move while the press
    // it replayed is still on its way may drop it).
    XSync(dpy_, False);
    XUngrabPointer(dpy_, CurrentTime);
    sendToRoot(w->xid, atoms_[A_NET_WM_MOVERESIZE], x * scale_, (desktopHeight() - 1 - y) * scale_, dir, 1, 1);
    XFlush(dpy_);
    return true;
}

void X11Host::textInput(bool on)
{
    // The input method (and its compose table) is opened only when a text control needs it.
    if (on && !im_) {
        XSetLocaleModifiers("");
        im_ = XOpenIM(dpy_, nullptr, nullptr, nullptr);
    }
    if (on && im_ && !ic_) {
        // The input context belongs to the window that has the screen's focus (the text
        // control's frame), or in the box to the one window.
        ::Window xid = box_.xid;
        if (native_) {
            ::Window focus = 0;
            int revert = 0;
            XGetInputFocus(dpy_, &focus, &revert);
            XWindow* w = nullptr;
            idOf(focus, &w);
            xid = w ? w->xid : 0;
        }
        if (xid)
            ic_ = XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, xid, XNFocusWindow,
                            xid, nullptr);
    }
    if (ic_) {
        if (on)
            XSetICFocus(ic_);
        else
            XUnsetICFocus(ic_);
    }
}

void X11Host::setPointer(PointerShape shape)
{
    static const unsigned kShapes[8] = {
        XC_left_ptr,           XC_watch, XC_fleur, XC_sb_v_double_arrow, XC_sb_h_double_arrow, XC_bottom_right_corner,
        XC_bottom_left_corner, XC_xterm};
    const int i = static_cast<int>(shape);
    if (i < 0 || i >= 8)
        return;
    pointer_ = shape;
    if (!cursors_[i])
        cursors_[i] = XCreateFontCursor(dpy_, kShapes[i]);
    if (box_.xid)
        XDefineCursor(dpy_, box_.xid, cursors_[i]);
    for (auto& [id, w] : windows_)
        if (w.xid)
            XDefineCursor(dpy_, w.xid, cursors_[i]);
    XFlush(dpy_);
}

bool X11Host::sharedMemory(size_t bytes)
{
    if (!shmOk_)
        return false;
    if (shmBytes_ >= bytes)
        return true;
    freeSharedMemory();
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    void* at = shmat(id, nullptr, 0);
    shmctl(id, IPC_RMID, nullptr);  // gone once both sides let go
    if (at == reinterpret_cast<void*>(-1))
        return false;
    shm_.shmid = id;
    shm_.shmaddr = static_cast<char*>(at);
    shm_.readOnly = True;
    gAttachFailed = false;
    XErrorHandler before = XSetErrorHandler(NoteAttachFailure);
    XShmAttach(dpy_, &shm_);
    XSync(dpy_, False);
    XSetErrorHandler(before);
    if (gAttachFailed) {
        shmdt(shm_.shmaddr);
        shm_ = XShmSegmentInfo{};
        shmOk_ = false;  // a server elsewhere: every upload goes in the requests
        return false;
    }
    shmBytes_ = bytes;
    return true;
}

void X11Host::freeSharedMemory()
{
    if (!shmBytes_)
        return;
    XShmDetach(dpy_, &shm_);
    XSync(dpy_, False);
    shmdt(shm_.shmaddr);
    shm_ = XShmSegmentInfo{};
    shmBytes_ = 0;
}

void X11Host::upload(XWindow& w, const Framebuffer& pels, const Rect* rects, int count)
{
    // A picture at the screen's resolution goes up pel for pel; one at fewer pels (pixelated)
    // is enlarged by the server by the whole factor between them.
    const int s = std::max(1, scale_ / std::max(1, pels.scale));
    if (w.pelsWidth != pels.width || w.pelsHeight != pels.height || !w.background) {
        // A new size: new pixmaps, drawn whole below.
        freePixmaps(w);
        w.pelsWidth = pels.width;
        w.pelsHeight = pels.height;
        w.background = XCreatePixmap(dpy_, w.xid, static_cast<unsigned>(pels.width * s),
                                     static_cast<unsigned>(pels.height * s), static_cast<unsigned>(depth_));
        if (s > 1) {
            w.source = XCreatePixmap(dpy_, w.xid, static_cast<unsigned>(pels.width), static_cast<unsigned>(pels.height),
                                     static_cast<unsigned>(depth_));
            XRenderPictFormat* fmt = XRenderFindVisualFormat(dpy_, visual_);
            w.sourcePicture = XRenderCreatePicture(dpy_, w.source, fmt, 0, nullptr);
            w.backgroundPicture = XRenderCreatePicture(dpy_, w.background, fmt, 0, nullptr);
            // Nearest pel, a whole factor: the source is read at 1/scale of the destination.
            XTransform t{};
            t.matrix[0][0] = XDoubleToFixed(1.0 / s);
            t.matrix[1][1] = XDoubleToFixed(1.0 / s);
            t.matrix[2][2] = XDoubleToFixed(1.0);
            XRenderSetPictureTransform(dpy_, w.sourcePicture, &t);
        }
        XSetWindowBackgroundPixmap(dpy_, w.xid, w.background);
        static const Rect kAll{0, 0, INT_MAX, INT_MAX};
        rects = &kAll;
        count = 1;
    }
    const Drawable target = s > 1 ? w.source : w.background;
    for (int i = 0; i < count; ++i) {
        const Rect r{std::max(rects[i].x0, 0), std::max(rects[i].y0, 0), std::min(rects[i].x1, pels.width),
                     std::min(rects[i].y1, pels.height)};
        if (r.x0 >= r.x1 || r.y0 >= r.y1)
            continue;
        const int rw = r.x1 - r.x0, rh = r.y1 - r.y0;
        const size_t bytes = static_cast<size_t>(rw) * rh * 4;
        // The rows go top-down and contiguous (the picture's rows may run bottom-up, as a
        // surface's do): into shared memory for a large rectangle, where the server reads them
        // without a copy through the socket, else band by band into requests.
        if (bytes >= kSharedUploadBytes && sharedMemory(bytes)) {
            auto* rows = reinterpret_cast<uint32_t*>(shm_.shmaddr);
            for (int y = 0; y < rh; ++y)
                std::memcpy(rows + static_cast<size_t>(y) * rw, pels.row(r.y0 + y) + r.x0, static_cast<size_t>(rw) * 4);
            if (XImage* img = XShmCreateImage(dpy_, visual_, static_cast<unsigned>(depth_), ZPixmap, shm_.shmaddr,
                                              &shm_, static_cast<unsigned>(rw), static_cast<unsigned>(rh))) {
                XShmPutImage(dpy_, target, gc_, img, 0, 0, r.x0, r.y0, static_cast<unsigned>(rw),
                             static_cast<unsigned>(rh), False);
                XSync(dpy_, False);  // the server has read the memory before it is written again
                img->data = nullptr;
                XDestroyImage(img);
            }
        } else {
            const int band = std::max(1, static_cast<int>(kBandBytes / (static_cast<size_t>(rw) * 4)));
            // Grown only, never shrunk: a resize that grows it again would clear it again.
            const size_t need = static_cast<size_t>(rw) * std::min(band, rh);
            if (scratch_.size() < need)
                scratch_.resize(need);
            for (int y0 = 0; y0 < rh; y0 += band) {
                const int bh = std::min(band, rh - y0);
                for (int y = 0; y < bh; ++y)
                    std::memcpy(scratch_.data() + static_cast<size_t>(y) * rw, pels.row(r.y0 + y0 + y) + r.x0,
                                static_cast<size_t>(rw) * 4);
                XImage* img = XCreateImage(dpy_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                                           reinterpret_cast<char*>(scratch_.data()), static_cast<unsigned>(rw),
                                           static_cast<unsigned>(bh), 32, rw * 4);
                if (!img)
                    break;
                XPutImage(dpy_, target, gc_, img, 0, 0, r.x0, r.y0 + y0, static_cast<unsigned>(rw),
                          static_cast<unsigned>(bh));
                img->data = nullptr;
                XDestroyImage(img);
            }
        }
        if (s > 1)
            XRenderComposite(dpy_, PictOpSrc, w.sourcePicture, None, w.backgroundPicture, r.x0 * s, r.y0 * s, 0, 0,
                             r.x0 * s, r.y0 * s, static_cast<unsigned>(rw * s), static_cast<unsigned>(rh * s));
        XClearArea(dpy_, w.xid, r.x0 * s, r.y0 * s, static_cast<unsigned>(rw * s), static_cast<unsigned>(rh * s),
                   False);
    }
    // A segment is not kept: the next large upload is a different size more often than not.
    freeSharedMemory();
    // The pictures go out with the next wait's send, after every window is presented.
}

void X11Host::presentWindow(WindowId id, const Framebuffer& pels, const Rect* rects, int count)
{
    XWindow* w = find(id);
    if (w && pels.pels && count > 0)
        upload(*w, pels, rects, count);
}

void X11Host::present(const Rect* rects, int count)
{
    if (!native_ && count > 0)
        upload(box_, fb_, rects, count);
}

WindowId X11Host::idOf(::Window xid, XWindow** out)
{
    for (auto& [id, w] : windows_)
        if (w.xid == xid) {
            if (out)
                *out = &w;
            return id;
        }
    if (out)
        *out = box_.xid == xid ? &box_ : nullptr;
    return 0;
}

void X11Host::desktopPoint(const XWindow* w, int wx, int wy, int rx, int ry, int& x, int& y) const
{
    auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    if (native_) {
        x = floorDiv(rx, scale_);
        y = desktopHeight() - 1 - floorDiv(ry, scale_);
        return;
    }
    (void)w;
    x = std::clamp(floorDiv(wx, scale_), 0, fb_.desktopWidth() - 1);
    y = desktopHeight() - 1 - std::clamp(floorDiv(wy, scale_), 0, desktopHeight() - 1);
}

unsigned ModsOf(unsigned state)
{
    unsigned m = 0;
    if (state & ShiftMask)
        m |= ModShift;
    if (state & ControlMask)
        m |= ModCtrl;
    if (state & Mod1Mask)
        m |= ModAlt;
    return m;
}

void X11Host::pointerEvent(EventKind kind, const XWindow* w, WindowId id, int wx, int wy, int rx, int ry,
                           unsigned state)
{
    InputEvent ev;
    ev.kind = kind;
    ev.window = id;
    desktopPoint(w, wx, wy, rx, ry, ev.x, ev.y);
    ev.mods = ModsOf(state);
    pending_.push_back(ev);
}

void X11Host::keyEvent(XKeyEvent& k, bool down)
{
    char text[32] = "";
    KeySym sym = NoSymbol;
    int len = 0;
    if (down && ic_) {
        Status status = 0;
        len = Xutf8LookupString(ic_, &k, text, sizeof text - 1, &sym, &status);
        if (status == XBufferOverflow)
            len = 0;
    } else {
        len = XLookupString(&k, text, sizeof text - 1, &sym, nullptr);
    }
    text[std::max(0, len)] = '\0';
    const unsigned code = k.keycode & 0xFF;
    InputEvent ev;
    ev.kind = EventKind::Key;
    ev.down = down;
    ev.repeat = down && keysDown_[code];
    keysDown_[code] = down;
    ev.mods = ModsOf(k.state);
    // The key's meaning without Ctrl and Alt, so that Alt+letter and Ctrl+letter name the letter.
    const KeySym plain = XkbKeycodeToKeysym(dpy_, static_cast<KeyCode>(k.keycode), 0, (k.state & ShiftMask) ? 1 : 0);
    ev.vk = x11keys::VirtualKey(sym, (k.state & ShiftMask) != 0);
    if (down && ev.vk == 0) {
        uint32_t u = x11keys::UnicodeOf(sym);
        if ((k.state & (ControlMask | Mod1Mask)) && plain != NoSymbol)
            u = x11keys::UnicodeOf(plain);
        if (!u && ic_ && len > 0)
            u = static_cast<unsigned char>(text[0]) < 0x80 ? static_cast<unsigned char>(text[0]) : 0;
        ev.ch = base::Cp437FromUnicode(u);
    } else if (down && ev.vk == VK_SPACE) {
        ev.ch = ' ';
    }
    // Only key-ups of virtual keys are delivered (the window manager needs Alt's for the menu).
    if (ev.vk == 0 && (ev.ch == 0 || !down))
        return;
    pending_.push_back(ev);
}

void X11Host::translate(XEvent& e)
{
    if (ic_ && XFilterEvent(&e, None))
        return;
    if (native_ && e.xany.window == root_) {
        rootEvent(e);
        return;
    }
    XWindow* w = nullptr;
    const WindowId id = idOf(e.xany.window, &w);
    if (!w)
        return;
    switch (e.type) {
    case ButtonPress:
    case ButtonRelease:
        userTime_ = e.xbutton.time;
        break;
    case KeyPress:
    case KeyRelease:
        userTime_ = e.xkey.time;
        break;
    default:
        break;
    }
    switch (e.type) {
    case MotionNotify: {
        // Only the latest of a run of moves counts.
        while (XEventsQueued(dpy_, QueuedAlready) > 0) {
            XEvent next;
            XPeekEvent(dpy_, &next);
            if (next.type != MotionNotify || next.xmotion.window != e.xmotion.window)
                break;
            XNextEvent(dpy_, &e);
        }
        pointerEvent(EventKind::MouseMove, w, id, e.xmotion.x, e.xmotion.y, e.xmotion.x_root, e.xmotion.y_root,
                     e.xmotion.state);
        return;
    }
    case ButtonPress:
    case ButtonRelease: {
        const auto& b = e.xbutton;
        if (b.button == Button4 || b.button == Button5) {
            if (e.type != ButtonPress)
                return;
            pointerEvent(EventKind::Wheel, w, id, b.x, b.y, b.x_root, b.y_root, b.state);
            pending_.back().wheel = b.button == Button4 ? 1 : -1;
            return;
        }
        const int button = b.button == Button1 ? 1 : b.button == Button3 ? 2 : b.button == Button2 ? 3 : 0;
        if (!button)
            return;
        const bool down = e.type == ButtonPress;
        pointerEvent(down ? EventKind::MouseDown : EventKind::MouseUp, w, id, b.x, b.y, b.x_root, b.y_root, b.state);
        InputEvent& ev = pending_.back();
        ev.button = button;
        ev.down = down;
        if (down) {
            // Every second press of a run of quick clicks at one place is a double click.
            const int64_t t = static_cast<int64_t>(b.time);
            const bool dbl = !lastWasDouble_ && button == lastButton_ && t - lastPressMs_ <= kDoubleClickMs &&
                             std::abs(b.x_root - lastPressX_) <= 4 && std::abs(b.y_root - lastPressY_) <= 4;
            ev.clicks = dbl ? 2 : 1;
            lastWasDouble_ = dbl;
            lastButton_ = button;
            lastPressMs_ = t;
            lastPressX_ = b.x_root;
            lastPressY_ = b.y_root;
        }
        return;
    }
    case KeyPress:
        keyEvent(e.xkey, true);
        return;
    case KeyRelease:
        keyEvent(e.xkey, false);
        return;
    case ClientMessage:
        if (e.xclient.message_type == atoms_[A_WM_PROTOCOLS] &&
            static_cast<Atom>(e.xclient.data.l[0]) == atoms_[A_WM_DELETE_WINDOW]) {
            InputEvent ev;
            ev.kind = native_ ? EventKind::WindowClose : EventKind::Quit;
            ev.window = id;
            pending_.push_back(ev);
        }
        return;
    case ConfigureNotify: {
        if (!native_ || w->spec.role == WindowRole::Popup || w->state == WindowState::Minimized)
            return;
        // Where the window is on the screen: a window manager's own notice says so (in the
        // screen's coordinates), as does the server's for a window that is the screen's own
        // child. The server's notice of a window a window manager has taken in is relative
        // to its frame, which may still be on its way: it tells the size only.
        int rx = e.xconfigure.x, ry = e.xconfigure.y;
        if (!e.xconfigure.send_event && wmRunning_) {
            rx = w->place.x * scale_;
            ry = (desktopHeight() - (w->place.y + w->place.height)) * scale_;
        }
        const int s = scale_;
        const int width = e.xconfigure.width / s, height = e.xconfigure.height / s;
        const Place p{rx / s, desktopHeight() - (ry / s + height), width, height};
        if (p == w->place || width <= 0 || height <= 0)
            return;
        w->place = p;
        InputEvent ev;
        ev.kind = EventKind::WindowPlaced;
        ev.window = id;
        ev.x = p.x;
        ev.y = p.y;
        ev.width = p.width;
        ev.height = p.height;
        pending_.push_back(ev);
        return;
    }
    case MapNotify:
        w->mapped = true;
        if (native_ && w->state == WindowState::Minimized) {
            // Restored from the taskbar.
            w->state = WindowState::Normal;
            InputEvent ev;
            ev.kind = EventKind::WindowRestored;
            ev.window = id;
            pending_.push_back(ev);
        }
        if (w->spec.role == WindowRole::Popup)
            grabForPopups();
        return;
    case UnmapNotify:
        w->mapped = false;
        if (w->unmapsExpected > 0) {
            --w->unmapsExpected;
            return;
        }
        if (native_ && w->wanted && w->state != WindowState::Minimized && w->spec.role != WindowRole::Popup) {
            // Minimised by the screen's window manager (its own key or the taskbar).
            w->state = WindowState::Minimized;
            InputEvent ev;
            ev.kind = EventKind::WindowMinimized;
            ev.window = id;
            pending_.push_back(ev);
        }
        return;
    case FocusIn:
    case FocusOut: {
        const auto& f = e.xfocus;
        if (!native_ || f.mode == NotifyGrab || f.mode == NotifyUngrab || f.detail == NotifyPointer ||
            f.detail == NotifyInferior)
            return;
        InputEvent ev;
        ev.kind = EventKind::WindowActive;
        ev.window = id;
        ev.down = e.type == FocusIn;
        if (!ev.down) {
            // Only a focus that left for another program's window deactivates.
            ::Window focus = 0;
            int revert = 0;
            XGetInputFocus(dpy_, &focus, &revert);
            XWindow* now = nullptr;
            idOf(focus, &now);
            if (now || focus == w->xid)
                return;
        }
        pending_.push_back(ev);
        return;
    }
    case ReparentNotify:
        // Taken into a window manager's frame, or given back to the root.
        if (native_ && !clientStacking_ && e.xreparent.window == w->xid)
            w->frame = x11props::TopLevelOf(dpy_, root_, w->xid);
        return;
    case DestroyNotify:
        // Destroyed by someone else: reported, and forgotten.
        if (native_ && id) {
            std::fprintf(stderr, "%s: the X window 0x%lx was destroyed by another client\n", gCommand.c_str(),
                         static_cast<unsigned long>(w->xid));
            w->xid = 0;
        }
        return;
    default:
        return;
    }
}

[[gnu::hot]] bool X11Host::sendRequests()
{
    // No request since the last send: nothing waits in the library's buffer, and no reply can
    // have brought events with it. Then an idle wake-up makes no call to the server at all, nor
    // into the library: the display's own counters are read (one thread uses the display).
    if (NextRequest(dpy_) == sentSerial_)
        return false;
    XFlush(dpy_);  // also takes in what the socket holds, events read with a reply included
    sentSerial_ = NextRequest(dpy_);
    return QLength(dpy_) > 0;
}

[[gnu::hot]] bool X11Host::nextEvent(InputEvent& ev, int64_t timeoutMs)
{
    const int64_t deadline = timeoutMs < 0 ? -1 : nowMs() + timeoutMs;
    // The socket is read only when it may hold something: after the wait below said so, or for
    // a look without waiting, unless a wait found it empty a moment ago (what came since is
    // found by the next wait at once). An idle wake-up costs the wait and nothing more.
    bool readSocket = timeoutMs == 0 && MonotonicNs() - quietSinceNs_ > 1000000;
    // A caller that would wait has drawn what it had to: that goes out now, even when an event
    // is already here and no wait follows.
    if (timeoutMs != 0)
        sendRequests();
    for (;;) {
        while (pending_.empty() && (readSocket ? XEventsQueued(dpy_, QueuedAfterReading) : QLength(dpy_)) > 0) {
            XEvent e;
            XNextEvent(dpy_, &e);
            translate(e);
        }
        readSocket = false;
        if (!pending_.empty()) {
            ev = pending_.front();
            pending_.pop_front();
            return true;
        }
        if (gQuitSignalled) {
            ev = InputEvent{};
            ev.kind = EventKind::Quit;
            return true;
        }
        if (timeoutMs == 0)
            return false;
        int wait = -1;
        if (deadline >= 0) {
            const int64_t left = deadline - nowMs();
            if (left <= 0)
                return false;
            wait = static_cast<int>(std::min<int64_t>(left, INT_MAX));
        }
        if (sendRequests())
            continue;
        pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
        timespec ts{wait / 1000, static_cast<long>(wait % 1000) * 1000000};
        const int n = ::ppoll(&fd, 1, wait < 0 ? nullptr : &ts, &gHeldBefore);
        if (n == 0) {
            quietSinceNs_ = MonotonicNs();
            return false;
        }
        if (n < 0)
            continue;  // a signal came: the flag says which
        // A closed connection is found by the X library's next read, which ends the program.
        if (fd.revents & (POLLIN | POLLHUP | POLLERR))
            readSocket = true;
    }
}

}  // namespace

std::unique_ptr<Host> CreateX11Host(const X11Options& options, std::string& error)
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        error = "no display to open a window on (DISPLAY is not set)";
        return nullptr;
    }
    Display* d = XOpenDisplay(name);
    if (!d) {
        error = std::string("cannot open the display ") + name;
        return nullptr;
    }
    auto h = std::make_unique<X11Host>(d, options);
    if (!h->ok()) {
        error = h->error();
        return nullptr;
    }
    return h;
}

}  // namespace host
