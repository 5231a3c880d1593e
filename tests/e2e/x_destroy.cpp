// Destroys another client's X window, as a misbehaving window manager might.
// Usage: x_destroy WINDOW-ID. The native window checks use it on one of the program's windows.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: x_destroy WINDOW-ID\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "x_destroy: cannot open the display\n");
        return 1;
    }
    XDestroyWindow(d, std::strtoul(argv[1], nullptr, 0));
    XCloseDisplay(d);  // flushes the request
    return 0;
}
