// What the graphics layer offers the window manager: surfaces, devices that a window
// implements, presentation spaces bound to them, the colour table, the default font and
// plain raster primitives for the platform's own drawing (frames, menus, controls).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/pm.h"

namespace gpi {

// 32-bit 0x00RRGGBB pels. Row 0 is the BOTTOM row: surface coordinates have y upwards like the
// window system's. Each top-level window owns one; its children draw into it. A window's
// surface covers only the part of it that can be seen on the desktop: its pel (0, 0) is the
// window's pel (left, bottom).
//
// A surface is drawn at scale device pels to the platform's pel: width, height and pels are
// the device's (scale x the window's size), while left, bottom and every coordinate given to
// the drawing calls are in platform pels; platform pel (x, y) is the block of device pels
// [scale x, scale x + scale) x [scale y, scale y + scale).
struct Surface {
    int width = 0;    // device pels
    int height = 0;   // device pels
    LONG left = 0;    // platform pels
    LONG bottom = 0;  // platform pels
    std::vector<uint32_t> pels;
    int scale = 1;

    // Makes the surface w x h device pels of fill. When the memory can't be had (or the failure
    // is injected as the call "SurfaceAlloc") it sets PMERR_INSUFFICIENT_MEMORY, leaves the
    // surface as it was and returns false.
    bool resize(int w, int h, uint32_t fill = 0);
    // The surface's size in platform pels.
    int platformWidth() const
    {
        return width / scale;
    }
    int platformHeight() const
    {
        return height / scale;
    }
    size_t bytes() const
    {
        return pels.capacity() * sizeof(uint32_t);
    }
    uint32_t* row(int y)
    {
        return pels.data() + static_cast<size_t>(y) * width;
    }
    const uint32_t* row(int y) const
    {
        return pels.data() + static_cast<size_t>(y) * width;
    }
    uint32_t at(int x, int y) const
    {
        return row(y)[x];
    }
};

// Where a device context draws: implemented by the window manager for each window.
class Device {
public:
    virtual ~Device() = default;
    // Where a drawing goes, as each drawing asks for it: the surface (nullptr when there is
    // nothing to draw on now), the position of the window's (0, 0) in surface coordinates, and
    // the part of the window that may be drawn, in window coordinates (right/top exclusive).
    struct Placement {
        Surface* surface;
        POINTL origin;
        RECTL clip;
    };
    virtual Placement placement() = 0;
    // Told after drawing, with the touched rectangle in window coordinates.
    virtual void damaged(const RECTL& r) = 0;
};

// Device contexts and presentation spaces, as handles.
HDC CreateDeviceContext(std::shared_ptr<Device> device);
void DestroyDeviceContext(HDC hdc);  // presentation spaces on it stop drawing
// A presentation space for one paint or one WinGetPS: drawing is further clipped to clip
// (window coordinates). Destroyed with GpiDestroyPS or ReleaseCachedPS.
HPS CreateCachedPS(HDC hdc, const RECTL& clip);
void ReleaseCachedPS(HPS hps);
// Destroys every presentation space and device context (a test harness starts clean with it).
void ResetState();
// The window rectangle a presentation space draws to, for WinFillRect; false for a bad handle.
bool FillRect(HPS hps, const RECTL& rect, LONG color);

// The standard colour table: a CLR_ index (or an RGB value above 0x00FFFFFF | 0x01000000 as
// the platform's own colours) to 0x00RRGGBB.
uint32_t ColorToRgb(LONG color);

// The default font: monochrome, code page 437 bytes mapped to their characters.
struct FontMetrics {
    int height;  // ascent + descent, pels
    int ascent;
    int descent;
    int averageWidth;  // average character width, pels
    int maxWidth;
};
const FontMetrics& DefaultFontMetrics();
int TextWidth(const char* text, int length);

// Raster primitives. Coordinates given to a Painter are relative to origin (a window's (0, 0)
// in the surface); everything is clipped to clip, which is in surface coordinates (exclusive).
// All three are in platform pels: the Painter draws at the surface's scale, its fills and text
// at the device's resolution and its lines, pels and icons (pel art) enlarged pel for pel.
class Painter {
public:
    Painter(Surface& surface, const RECTL& clip, POINTL origin = {0, 0});
    void fillRect(const RECTL& r, uint32_t rgb);
    void frameRect(const RECTL& r, uint32_t rgb);  // a one-pel outline inside r
    void line(POINTL a, POINTL b, uint32_t rgb);   // both ends drawn
    void pixel(int x, int y, uint32_t rgb);
    // Text on a baseline starting at x; returns the advance in pels.
    int text(int x, int baseline, const char* text, int length, uint32_t rgb);
    // A monochrome icon in the icon resource format, lower-left corner at (x, y), scaled to
    // width x height by nearest neighbour.
    void icon(int x, int y, int width, int height, const uint8_t* data, uint32_t size);
    const RECTL& clip() const
    {
        return clip_;
    }
    POINTL origin() const
    {
        return origin_;
    }

private:
    Surface& surface_;
    RECTL clip_;
    POINTL origin_;
};

// Runs f with a Painter for what a presentation space may draw (its window, its clip, window
// coordinates), then reports the damage to the device. Returns false for a bad handle or a
// device with nothing to draw on.
bool Paint(HPS hps, const std::function<void(Painter&)>& f);

}  // namespace gpi
