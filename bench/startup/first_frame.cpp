// Times one start of a program under X: from the exec to its first top-level window being
// mapped, and to one of its windows (a program may map several) first showing a drawn frame,
// read back from the X server.
// Usage: first_frame (--colours=RRGGBB,RRGGBB[,...] | --drawn) [--timeout=MS] -- COMMAND [ARGS...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

double NowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// What counts as the first drawn frame: every listed colour present in the window's middle
// row (at least 16 pels of each), or, with --drawn, any two different colours anywhere in
// the window (a clock face drawn on its background).
struct Goal {
    std::vector<unsigned long> colours;
    bool drawn = false;
};

bool Reached(Display* dpy, Window w, const Goal& goal)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable || a.width <= 0 || a.height <= 0)
        return false;
    const int y = goal.drawn ? 0 : a.height / 2;
    const int h = goal.drawn ? a.height : 1;
    XImage* img = XGetImage(dpy, w, 0, y, a.width, h, AllPlanes, ZPixmap);
    if (!img)
        return false;
    bool reached;
    if (goal.drawn) {
        const unsigned long first = XGetPixel(img, 0, 0) & 0xFFFFFF;
        reached = false;
        for (int yy = 0; yy < h && !reached; yy++)
            for (int x = 0; x < a.width && !reached; x++)
                reached = (XGetPixel(img, x, yy) & 0xFFFFFF) != first;
    } else {
        std::vector<int> seen(goal.colours.size(), 0);
        for (int x = 0; x < a.width; x++) {
            const unsigned long p = XGetPixel(img, x, 0) & 0xFFFFFF;
            for (size_t i = 0; i < goal.colours.size(); i++)
                if (p == goal.colours[i])
                    seen[i]++;
        }
        reached = true;
        for (int n : seen)
            reached = reached && n >= 16;
    }
    XDestroyImage(img);
    return reached;
}

// A failed request (a window that went away between two calls) is no reason to stop.
int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Goal goal;
    double timeoutMs = 10000;
    int first = 1;
    for (; first < argc; first++) {
        std::string a = argv[first];
        if (a == "--") {
            first++;
            break;
        }
        if (a == "--drawn") {
            goal.drawn = true;
        } else if (a.rfind("--colours=", 0) == 0) {
            std::string list = a.substr(10);
            for (size_t at = 0; at < list.size();) {
                size_t end = list.find(',', at);
                if (end == std::string::npos)
                    end = list.size();
                goal.colours.push_back(std::strtoul(list.substr(at, end - at).c_str(), nullptr, 16));
                at = end + 1;
            }
        } else if (a.rfind("--timeout=", 0) == 0) {
            timeoutMs = std::atof(a.c_str() + 10);
        } else {
            std::fprintf(stderr, "first_frame: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (first >= argc || (!goal.drawn && goal.colours.empty())) {
        std::fprintf(stderr, "usage: first_frame (--colours=RRGGBB,... | --drawn) [--timeout=MS] -- COMMAND...\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "first_frame: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    pid_t pid;
    const double start = NowMs();
    if (posix_spawnp(&pid, argv[first], nullptr, nullptr, argv + first, environ) != 0) {
        std::fprintf(stderr, "first_frame: cannot start %s\n", argv[first]);
        return 1;
    }
    double mapped = -1, drawn = -1;
    std::vector<Window> windows;
    const int fd = ConnectionNumber(dpy);
    while (drawn < 0 && NowMs() - start < timeoutMs) {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == MapNotify && e.xmap.event == root && !e.xmap.override_redirect) {
                if (windows.empty())
                    mapped = NowMs() - start;
                windows.push_back(e.xmap.window);
            }
        }
        for (Window w : windows)
            if (Reached(dpy, w, goal)) {
                drawn = NowMs() - start;
                break;
            }
        if (drawn >= 0)
            break;
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "first_frame: %s ended before its first frame\n", argv[first]);
            return 1;
        }
        // Before the window is mapped, wait for the X server's word; after it, look again
        // every quarter of a millisecond.
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, windows.empty() ? 5 : 0);
        if (!windows.empty())
            usleep(250);
    }
    kill(pid, SIGKILL);
    int status;
    waitpid(pid, &status, 0);
    XCloseDisplay(dpy);
    if (drawn < 0) {
        std::fprintf(stderr, "first_frame: no drawn frame within %.0f ms (%s)\n", timeoutMs,
                     windows.empty() ? "no window was mapped" : "a window was mapped");
        return 1;
    }
    std::printf("%.3f %.3f\n", mapped, drawn);
    return 0;
}
