// The X connection as the SDL host uses it directly: the two facts it waits on (fields of the
// display structure, read through the X library's macros) and the server-side presenter.
#include "platform/host/sdl/sdl_x11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

#include <algorithm>
#include <string>

#include "platform/base/loader.h"

namespace host::sdl {

int X11ConnectionFd(void* display)
{
    return ConnectionNumber(static_cast<Display*>(display));
}

int X11QueuedEvents(void* display)
{
    return QLength(static_cast<Display*>(display));
}

namespace {

// The X functions the presenter calls, from the X library and its RENDER library through the
// platform's loader: the executable itself links neither.
// clang-format off
#define VELTRAX_XLIB_FUNCTIONS(F) \
    F(XCreateGC)                  \
    F(XCreatePixmap)              \
    F(XFlush)                     \
    F(XFree)                      \
    F(XFreeGC)                    \
    F(XFreePixmap)                \
    F(XGetWindowAttributes)       \
    F(XInitImage)                 \
    F(XListPixmapFormats)         \
    F(XPutImage)                  \
    F(XSetErrorHandler)           \
    F(XSync)
// clang-format on
// clang-format off
#define VELTRAX_XRENDER_FUNCTIONS(F) \
    F(XRenderComposite)              \
    F(XRenderCreatePicture)          \
    F(XRenderFillRectangle)          \
    F(XRenderFindStandardFormat)     \
    F(XRenderFindVisualFormat)       \
    F(XRenderFreePicture)            \
    F(XRenderQueryExtension)         \
    F(XRenderQueryVersion)           \
    F(XRenderSetPictureFilter)       \
    F(XRenderSetPictureTransform)
// clang-format on

VELTRAX_LIBRARY_FUNCTIONS(XlibFunctions, VELTRAX_XLIB_FUNCTIONS)
VELTRAX_LIBRARY_FUNCTIONS(XRenderFunctions, VELTRAX_XRENDER_FUNCTIONS)

base::SharedLibrary<XlibFunctions> X{base::kX11};
base::SharedLibrary<XRenderFunctions> Render{base::kXRender};

// Whether both libraries are there with all their functions; opened at the first presenter.
bool LoadX()
{
    std::string error;
    return X.load(error) && Render.load(error);
}

// The most pel bytes one image request carries. The X library copies a part of an image into
// a scratch buffer of the request's size that it keeps for the connection's lifetime, so this
// bounds that buffer as well.
constexpr int kMaxRequestBytes = 64 * 1024;

// Errors while the presenter's resources are made are noted here instead of ending the program.
bool gRefused = false;

int NoteRefusal(Display*, XErrorEvent*)
{
    gRefused = true;
    return 0;
}

Display* D(void* display)
{
    return static_cast<Display*>(display);
}

GC G(void* gc)
{
    return static_cast<GC>(gc);
}

// Whether the server keeps 24-bit pels in 32 bits, as the framebuffer does.
bool Depth24In32Bits(Display* d)
{
    int count = 0;
    XPixmapFormatValues* formats = X->XListPixmapFormats(d, &count);
    bool found = false;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == 24)
            found = formats[i].bits_per_pixel == 32;
    if (formats)
        X->XFree(formats);
    return found;
}

}  // namespace

std::unique_ptr<X11Presenter> X11Presenter::Create(void* display, unsigned long window, int desktopWidth,
                                                   int desktopHeight)
{
    Display* d = D(display);
    if (!d || !window || desktopWidth <= 0 || desktopHeight <= 0 || !LoadX())
        return nullptr;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Transforms and filters on pictures came with version 0.6.
    if (!Render->XRenderQueryExtension(d, &eventBase, &errorBase) || !Render->XRenderQueryVersion(d, &major, &minor) ||
        (major == 0 && minor < 6))
        return nullptr;
    XWindowAttributes attributes{};
    if (!X->XGetWindowAttributes(d, window, &attributes) || !attributes.visual)
        return nullptr;
    const Visual* v = attributes.visual;
    // SDL may choose a direct-colour visual; its pels are the same values as true colour's.
    if (attributes.depth != 24 || (v->c_class != TrueColor && v->c_class != DirectColor) || v->red_mask != 0xFF0000 ||
        v->green_mask != 0xFF00 || v->blue_mask != 0xFF || !Depth24In32Bits(d))
        return nullptr;
    XRenderPictFormat* windowFormat = Render->XRenderFindVisualFormat(d, attributes.visual);
    XRenderPictFormat* pelFormat = Render->XRenderFindStandardFormat(d, PictStandardRGB24);
    if (!windowFormat || !pelFormat)
        return nullptr;

    std::unique_ptr<X11Presenter> p(new X11Presenter);
    p->display_ = display;
    p->window_ = window;
    // A refusal comes back as an error event; catch those of these requests alone.
    X->XSync(d, False);
    gRefused = false;
    XErrorHandler before = X->XSetErrorHandler(NoteRefusal);
    p->pixmap_ =
        X->XCreatePixmap(d, window, static_cast<unsigned>(desktopWidth), static_cast<unsigned>(desktopHeight), 24);
    p->pixmapPicture_ = Render->XRenderCreatePicture(d, p->pixmap_, pelFormat, 0, nullptr);
    p->windowPicture_ = Render->XRenderCreatePicture(d, window, windowFormat, 0, nullptr);
    Render->XRenderSetPictureFilter(d, p->pixmapPicture_, const_cast<char*>(FilterNearest), nullptr, 0);
    p->windowGc_ = X->XCreateGC(d, window, 0, nullptr);
    p->pixmapGc_ = X->XCreateGC(d, p->pixmap_, 0, nullptr);
    X->XSync(d, False);
    if (gRefused)
        p.reset();  // its resources go while refusals are still caught
    X->XSync(d, False);
    X->XSetErrorHandler(before);
    return p;
}

X11Presenter::~X11Presenter()
{
    Display* d = D(display_);
    if (windowPicture_)
        Render->XRenderFreePicture(d, windowPicture_);
    if (pixmapPicture_)
        Render->XRenderFreePicture(d, pixmapPicture_);
    if (windowGc_)
        X->XFreeGC(d, G(windowGc_));
    if (pixmapGc_)
        X->XFreeGC(d, G(pixmapGc_));
    if (pixmap_)
        X->XFreePixmap(d, pixmap_);
    X->XFlush(d);
}

void X11Presenter::put(const Framebuffer& fb, unsigned long drawable, void* gc, int x0, int y0, int x1, int y1, int dx,
                       int dy)
{
    XImage image{};
    // Rows that lie bottom row first go one request each, as images of one row.
    const bool upwards = fb.stride < 0;
    image.width = fb.width;
    image.height = upwards ? 1 : fb.height;
    image.xoffset = 0;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(fb.pels);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    image.byte_order = MSBFirst;
    image.bitmap_bit_order = MSBFirst;
#else
    image.byte_order = LSBFirst;
    image.bitmap_bit_order = LSBFirst;
#endif
    image.bitmap_unit = 32;
    image.bitmap_pad = 32;
    image.depth = 24;
    image.bytes_per_line = fb.width * 4;
    if (!upwards)
        image.bytes_per_line = fb.stride * 4;
    image.bits_per_pixel = 32;
    image.red_mask = 0xFF0000;
    image.green_mask = 0xFF00;
    image.blue_mask = 0xFF;
    if (!X->XInitImage(&image))
        return;
    const int w = x1 - x0;
    if (upwards) {
        for (int y = y0; y < y1; ++y) {
            image.data = reinterpret_cast<char*>(fb.row(y));
            X->XPutImage(D(display_), drawable, G(gc), &image, x0, 0, dx, dy + (y - y0), static_cast<unsigned>(w), 1);
        }
        return;
    }
    const int band = std::max(1, kMaxRequestBytes / (4 * w));
    for (int y = y0; y < y1; y += band) {
        const int h = std::min(band, y1 - y);
        X->XPutImage(D(display_), drawable, G(gc), &image, x0, y, dx, dy + (y - y0), static_cast<unsigned>(w),
                     static_cast<unsigned>(h));
    }
}

void X11Presenter::draw(const Framebuffer& fb, const Rect& r, int scale, int offsetX, int offsetY)
{
    if (r.x0 >= r.x1 || r.y0 >= r.y1)
        return;
    if (scale <= 1) {
        put(fb, window_, windowGc_, r.x0, r.y0, r.x1, r.y1, offsetX + r.x0, offsetY + r.y0);
        return;
    }
    put(fb, pixmap_, pixmapGc_, r.x0, r.y0, r.x1, r.y1, r.x0, r.y0);
    if (scale != scale_) {
        // Window pel (x, y) samples the pixmap at (x / scale, y / scale).
        const XFixed f = XDoubleToFixed(1.0 / scale);
        XTransform t{{{f, 0, 0}, {0, f, 0}, {0, 0, XDoubleToFixed(1)}}};
        Render->XRenderSetPictureTransform(D(display_), pixmapPicture_, &t);
        scale_ = scale;
    }
    Render->XRenderComposite(D(display_), PictOpSrc, pixmapPicture_, None, windowPicture_, r.x0 * scale, r.y0 * scale,
                             0, 0, offsetX + r.x0 * scale, offsetY + r.y0 * scale,
                             static_cast<unsigned>((r.x1 - r.x0) * scale),
                             static_cast<unsigned>((r.y1 - r.y0) * scale));
}

void X11Presenter::fillBlack(int x0, int y0, int x1, int y1)
{
    if (x0 >= x1 || y0 >= y1)
        return;
    const XRenderColor black{0, 0, 0, 0xFFFF};
    Render->XRenderFillRectangle(D(display_), PictOpSrc, windowPicture_, &black, x0, y0, static_cast<unsigned>(x1 - x0),
                                 static_cast<unsigned>(y1 - y0));
}

void X11Presenter::flush()
{
    X->XFlush(D(display_));
}

}  // namespace host::sdl
