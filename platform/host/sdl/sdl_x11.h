// What the SDL host does with the X connection itself, kept apart so that the X library's names
// stay out of the host's own code: the two facts it waits on, and drawing on the X server.
#pragma once

#include <memory>

#include "platform/host/host.h"

namespace host::sdl {

// The socket of an X display connection (a Display*).
int X11ConnectionFd(void* display);
// The events the X library has read and queued but nobody has taken yet.
int X11QueuedEvents(void* display);

// Shows the desktop framebuffer in an X window without a window-sized image in this process:
// the damaged rows go into a pixmap of the desktop's own size on the server, and the RENDER
// extension scales them into the window there (nearest pel, a whole factor). At scale 1 they
// go straight into the window. Every call only queues requests; flush() sends them.
class X11Presenter {
public:
    // A presenter for the window, or nullptr when the server cannot do it as the window
    // surface would: no RENDER, a window that is not 24-bit true colour with pels 0x00RRGGBB,
    // or a pixmap or picture the server refused.
    static std::unique_ptr<X11Presenter> Create(void* display, unsigned long window, int desktopWidth,
                                                int desktopHeight);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // Framebuffer rectangle r, which lies inside the framebuffer, into the window at the
    // given scale with the desktop's top-left pel at window pel (offsetX, offsetY).
    void draw(const Framebuffer& fb, const Rect& r, int scale, int offsetX, int offsetY);
    // Window rectangle [x0, x1) x [y0, y1) in black.
    void fillBlack(int x0, int y0, int x1, int y1);
    void flush();

private:
    X11Presenter() = default;
    // Rows [y0, y1) of columns [x0, x1) of the framebuffer into drawable at (dx, dy), in
    // requests of a bounded size (the X library keeps a scratch buffer as large as the largest).
    void put(const Framebuffer& fb, unsigned long drawable, void* gc, int x0, int y0, int x1, int y1, int dx, int dy);

    void* display_ = nullptr;
    unsigned long window_ = 0;
    unsigned long pixmap_ = 0;
    unsigned long pixmapPicture_ = 0;
    unsigned long windowPicture_ = 0;
    void* windowGc_ = nullptr;
    void* pixmapGc_ = nullptr;
    int scale_ = 0;  // the scale the pixmap picture's transform is set for
};

}  // namespace host::sdl
