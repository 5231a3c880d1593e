// What the X host reads from the screen and writes into properties beyond its windows' own
// state: the scale the X resources ask for, the work area, the z-order of the screen's windows,
// a window's icon pictures and its title's text.
#pragma once

// The host interface goes before the X headers, whose macros (None, Success) would undo it.
#include "platform/host/host.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

namespace host::x11props {

// A window's property of 32-bit items of the given type (XA_WINDOW, XA_CARDINAL...), at most
// maxItems; empty when it is missing or of another type.
std::vector<unsigned long> ReadLongs(Display* d, ::Window w, Atom property, Atom type, long maxItems);

// The work area from _NET_WORKAREA's first four items (x, y, width, height in screen pels, y
// downwards) in desktop pels with y upwards: the whole desktop pels inside it. The whole
// desktop when the items are missing or make an empty area.
Place WorkAreaOf(const std::vector<unsigned long>& items, int scale, int desktopWidth, int desktopHeight);

// The root's children, the bottom one first (the server's stacking order).
std::vector<::Window> RootChildren(Display* d, ::Window root);

// The root's child that holds w: w itself, or the frame a window manager took it into. 0 when
// the server no longer has w.
::Window TopLevelOf(Display* d, ::Window root, ::Window w);

// An icon picture (rows top-down, 0xAARRGGBB) at size x size pels, nearest pel.
std::vector<uint32_t> IconAt(const uint32_t* argb, int width, int height, int size);

// _NET_WM_ICON's items: the picture at 32 and at 64 pels, each its width, height and pels.
std::vector<long> NetWmIcon(const uint32_t* argb, int width, int height);

// The opaque pels (alpha of one half and more) of a size x size picture as a bitmap's rows for
// XCreateBitmapFromData: (size + 7) / 8 bytes a row, the leftmost pel in a byte's lowest bit.
std::vector<char> OpaqueBits(const std::vector<uint32_t>& pels, int size);

}  // namespace host::x11props
