// X key symbols as the window manager's virtual keys and as Unicode characters.
#pragma once

#include <cstdint>

namespace host::x11keys {

// The virtual key (a VK_ value) of a key symbol, or 0 for a key that only types a character.
// Tab with Shift is the back tab.
unsigned VirtualKey(unsigned long keysym, bool shift);

// The Unicode character a key symbol types, or 0 for none.
uint32_t UnicodeOf(unsigned long keysym);

}  // namespace host::x11keys
