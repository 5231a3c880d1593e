// Reads a window's WM_HINTS icon mask back from the server and holds it against the alpha of
// the window's 32-pel _NET_WM_ICON picture. Usage: x_iconmask WINDOW-ID. Prints
// "mask OPAQUE DIFFERING": the mask's set pels, and the pels where the mask and "alpha of one
// half and more" disagree. Exit 1 without a 32 x 32 mask of depth 1 or a 32-pel picture.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: x_iconmask WINDOW-ID\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "x_iconmask: cannot open the display\n");
        return 1;
    }
    const Window w = std::strtoul(argv[1], nullptr, 0);
    XWMHints* hints = XGetWMHints(d, w);
    if (!hints || !(hints->flags & IconMaskHint) || !hints->icon_mask) {
        std::printf("no icon mask\n");
        return 1;
    }
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(d, hints->icon_mask, &root, &x, &y, &width, &height, &border, &depth) || width != 32 ||
        height != 32 || depth != 1) {
        std::printf("the mask is %ux%u of depth %u\n", width, height, depth);
        return 1;
    }
    XImage* mask = XGetImage(d, hints->icon_mask, 0, 0, 32, 32, 1, XYPixmap);
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), 0, 2 + 32 * 32, False, XA_CARDINAL, &type, &format,
                       &n, &after, &data);
    const auto* icon = reinterpret_cast<const unsigned long*>(data);
    if (!mask || !icon || n < 2 + 32 * 32 || icon[0] != 32 || icon[1] != 32) {
        std::printf("no 32-pel icon picture\n");
        return 1;
    }
    int opaque = 0, differing = 0;
    for (int py = 0; py < 32; ++py)
        for (int px = 0; px < 32; ++px) {
            const bool set = XGetPixel(mask, px, py) != 0;
            opaque += set;
            differing += set != ((icon[2 + py * 32 + px] >> 24 & 0xFF) >= 0x80);
        }
    std::printf("mask %d %d\n", opaque, differing);
    XDestroyImage(mask);
    XFree(data);
    XFree(hints);
    XCloseDisplay(d);
    return 0;
}
