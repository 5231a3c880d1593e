// Code page 437, the code page the program's texts are written in: the Unicode character of
// each of its bytes, for the font that draws them and the hosts that pass text to the screen.
#pragma once

#include <cstdint>

namespace base {

// The Unicode character of a code page 437 byte.
uint32_t Cp437ToUnicode(uint8_t ch);

// The code page 437 byte of a Unicode character, or 0 when it has none (controls included):
// what a key typed on the screen's keyboard enters.
unsigned Cp437FromUnicode(uint32_t codePoint);

}  // namespace base
