// The remembered screen: the lines of the state file VELTRAX.STA in the user's state folder,
// read and written by the program when the reference file says "#Remember     ON", and
// checked by --check. One record a line: the map, the grid lines, mark-all, day and night,
// each running clock and each marked place.
#pragma once

#include "startup/veltrax.h"

#define STATE_FILE_NAME "VELTRAX.STA"
#define NEW_STATE_NAME "VELTRAX.STA.NEW"
#define STATE_LINE_SIZE 128  // the longest line, with its line end
#define STATE_FILE_SIZE 32768

// What a state line holds.
#define STATE_BAD 0       // damaged or unknown: skipped
#define STATE_COMMENT 1   // "* ..."
#define STATE_MAP 2       // "Map x y cx cy N|M|X"
#define STATE_GRID 3      // "Grid latitude longitude" (0 or 1 each)
#define STATE_MARKALL 4   // "MarkAll 0|1"
#define STATE_DAYNIGHT 5  // "DayNight 0|1"
#define STATE_CLOCK 6     // "Clock slot N|M x y cx cy place text" (slot 1 to 8)
#define STATE_MARK 7      // "Mark place text"

typedef struct _STATELINE {
    SHORT Kind;
    SHORT Slot;   // STATE_CLOCK: 0 to CLOCK_SLOTS - 1
    char Window;  // STATE_MAP, STATE_CLOCK: 'N' normal, 'M' minimised, 'X' maximised (map only)
    SHORT X, Y, Cx, Cy;
    SHORT First, Second;               // STATE_GRID, STATE_MARKALL, STATE_DAYNIGHT
    char PlaceText[NAME_BUFFER_SIZE];  // STATE_CLOCK, STATE_MARK: the place text, trimmed
} STATELINE;

// Reads one line (terminated, without its line end) into *state; returns its kind.
SHORT ReadStateLine(const char* line, STATELINE* state);

// The first place whose text (trailing blanks aside) is the given one, or PLACE_NONE.
SHORT FindPlaceText(const char* text);

// Appends a record's line, with its LF, to text (STATE_FILE_SIZE bytes); FALSE when it is full.
BOOL WriteStateLine(const STATELINE* state, char* text);

// Writes bytes as the file name in folder: a new file beside it, flushed to the disk, then
// renamed over the old one. Returns the call that failed, or NULL.
const char* WriteFileSafely(const char* folder, const char* name, const char* newName, const char* bytes, ULONG length);
