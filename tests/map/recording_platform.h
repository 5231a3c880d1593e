// A recording stand-in for the platform calls the map code makes and for the clock and command
// entry points it hands messages to: every call is appended to a log as a short text.
#pragma once

#include <string>
#include <vector>

#include "platform/pm.h"

namespace maprec {

// The calls since the last Reset, for example "Move 165 138", "BeginArea 1", "Color 15".
extern std::vector<std::string> Log;
// The points of every GpiPolyLine, in order.
extern std::vector<std::vector<POINTL>> PolyLines;
// What WinQueryWindowRect reports and what WinBeginPaint gives as the update rectangle.
extern RECTL ClientRect;
extern RECTL UpdateRect;
// Makes GpiCreatePS return the null handle.
extern bool FailCreatePS;
// The texts ErrorReport was given.
extern std::vector<std::string> Errors;
// The handles the stand-in gives out.
constexpr HPS PaintPS = 77;
constexpr HDC WindowDC = 88;
constexpr HPS CreatedPS = 99;
constexpr HWND MapWindow = 9;

// Clears the log and the map's state (transform, flags, presentation space, area options),
// restores the default settings and empties the location table.
void Reset();
// Appends a location line (columns 0 to 59) to the table with the given status.
void AddPlace(const char* line, char status = ' ');
// The log entries that begin with one of the given prefixes, in order.
std::vector<std::string> Only(const std::vector<std::string>& prefixes);
int Count(const std::string& prefix);

}  // namespace maprec
