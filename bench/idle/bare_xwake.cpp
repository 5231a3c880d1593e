// The floor of an idle one-second clock on X: a client of the X server that wakes once a second
// on the second, as bare_wake does, but waiting on its connection to the server as a program
// with windows must. bench/run measures it beside bare_wake, so that what Veltrax adds to an X
// client's wait is seen apart from what any X client's wait costs.
#include <X11/Xlib.h>
#include <poll.h>
#include <time.h>

#include <cstdio>

int main()
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "bare_xwake: cannot open the display\n");
        return 1;
    }
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 16, 16, 0, 0, 0);
    XSelectInput(d, w, ExposureMask | KeyPressMask | StructureNotifyMask);
    XMapWindow(d, w);
    XSync(d, False);
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const int ms = 1000 - static_cast<int>(now.tv_nsec / 1000000);
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        const timespec wait{ms / 1000, (ms % 1000) * 1000000L};
        if (ppoll(&fd, 1, &wait, nullptr) > 0)
            while (XPending(d) > 0) {
                XEvent e;
                XNextEvent(d, &e);
            }
    }
}
