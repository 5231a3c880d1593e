// The default font inside the graphics layer: glyphs rendered monochrome with FreeType from a
// packaged sans font, cached per code page 437 byte, and blitted through a raster target.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gpi/raster.h"

namespace gpi::font {

// A rendered glyph: rows top-down, one byte (0 or 1) per pel. The top row lies top - 1 rows
// above the baseline row; the first column is left pels right of the pen.
struct Glyph {
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    int advance = 0;
    std::vector<uint8_t> bits;
};

// The glyph of a byte at scale 1, or drawn at scale device pels to the pel (its positions and
// sizes then in device pels; its advance is only near scale x the one at scale 1, and layouts
// use the one at scale 1).
const Glyph& GetGlyph(uint8_t ch, int scale = 1);

// Tells the font the device scale that text will be drawn at, so that its glyphs are rendered
// at that size while the font is still open.
void UseScale(int scale);

// Draws text whose baseline row is y (ink of letters without descenders ends on that row),
// starting at pen position x, in the surface's platform pels, at scale device pels to the pel
// of the target's surface; returns the advance in platform pels (the same at every scale).
int64_t DrawText(const raster::Target& t, int64_t x, int64_t y, const char* text, int length, uint32_t rgb,
                 raster::Mix mix, int scale = 1);

// True when a font file was found and loaded; otherwise text has widths but no ink.
bool FontLoaded();

// Renders every glyph not rendered yet and closes the font file and the font library, which
// no glyph needs after that; for the end of start-up. Text draws the same before and after.
void SettleFont();

}  // namespace gpi::font
