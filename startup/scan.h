// Readers for the free-format fields of the reference file: integers, letters and time
// offsets, read as the formatted-input directives " %d", " %c" and " %f" would read them.
#pragma once

#include "startup/veltrax.h"

// Each reader skips white space, reads its field, moves *text past it and returns TRUE; when
// no field can be read it returns FALSE and leaves *value alone.

// An optional sign and decimal digits. A value beyond the 16-bit range is held at its
// nearest end (-32768 or 32767).
BOOL ScanShort(const char** text, SHORT* value);
// The next character that is not white space.
BOOL ScanLetter(const char** text, char* letter);
// A time offset written as hours.minutes: the whole hours truncated toward zero and the first
// two digits after the point as minutes (one digit counts as tens), both with the sign of the
// text. Further digits are read and ignored.
BOOL ScanOffset(const char** text, SHORT* hours, SHORT* minutes);
