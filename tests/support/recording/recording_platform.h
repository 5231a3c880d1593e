// A recording stand-in for the platform calls the program makes: every call is appended to one
// log as a short text with its arguments, so that tests can check the calls one by one.
#pragma once

#include <string>
#include <vector>

#include "platform/pm.h"

namespace recording {

// The calls since the last Reset, for example "Move 165 138", "Box 3 171 79 0 0", "Color 15".
extern std::vector<std::string> Log;
// The points of every GpiPolyLine, in order.
extern std::vector<std::vector<POINTL>> PolyLines;
// The texts ErrorReport was given, in order.
extern std::vector<std::string> Errors;

// What WinQueryWindowRect reports for every window, and what WinBeginPaint gives as the update
// rectangle.
extern RECTL ClientRect;
extern RECTL UpdateRect;
// The time DosGetDateTime reports.
extern DATETIME Now;
// What DosQueryZoneOffset reports for any zone handle other than NULLHANDLE (minutes east);
// DosOpenZone knows no zone.
extern SHORT ZoneMinutesEast;
// Failures to simulate: a null frame, a false placing, a null presentation space.
extern bool FailCreateStdWindow, FailSetWindowPos, FailCreatePS;
// The procedure of the windows WinCreateStdWindow makes: the client gets WM_CREATE while its
// frame is made, WM_SIZE when the frame is placed and WM_DESTROY when it is destroyed, as the
// window manager does. No messages are sent while it is null.
extern PFNWP WindowProc;
// When set, a colour set on any presentation space other than *PlainColorPS is logged with that
// space, "Color 4 on PS 77", so that a sequence shows a colour that went astray.
extern const HPS* PlainColorPS;

// The handles the stand-in gives out: one presentation space for every paint, a device context
// for each window and a presentation space for each device context.
constexpr HPS PaintPS = 77;
constexpr HDC WindowDCOf(HWND hwnd)
{
    return 1000 + hwnd;
}
constexpr HPS CreatedPSOf(HDC hdc)
{
    return 2000 + hdc;
}

// Clears the log, the lines and the errors, and puts every setting above back to its default:
// a 100 by 100 client and update rectangle, midnight, zones at +0, no failures, no window procedure, plain
// colours, and window handles counted afresh from 100.
void Reset();

// Appends a formatted entry to the log, for the stand-ins of program calls a suite adds.
void Record(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The log entries that begin with one of the given prefixes, in order.
std::vector<std::string> Only(const std::vector<std::string>& prefixes);
// The log entries that are drawing calls (Color, Move, Line, Box, Fill), in order.
std::vector<std::string> Drawing();
// The number of log entries that begin with the given text.
int Count(const std::string& prefix);

// The start-up state the program reads, from whichever code a suite links for it: puts the
// default settings back and empties the location table.
void ResetSettingsAndPlaces();
// Appends a location line (columns 0 to 59) to the table with the given status.
void AddPlace(const char* line, char status = ' ');
// Appends `count` places named "Place0", "Place1", ... in the name column, with blank status.
void AddNumberedPlaces(int count);

}  // namespace recording
