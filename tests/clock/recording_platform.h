// A recording stand-in for the platform and the start-up globals, so that the clock code's calls
// can be checked one by one: every drawing and window call is appended to a log as a short text.
#pragma once

#include <string>
#include <vector>

#include "platform/pm.h"

namespace recording {

// The log of calls since the last Reset, for example "Move 49 51", "Box 52 52", "Color -2".
extern std::vector<std::string> Log;
// The time DosGetDateTime reports.
extern DATETIME Now;
// The client rectangle WinQueryWindowRect reports for every window.
extern RECTL ClientRect;
// Failures to simulate: a null frame, a false position, a null presentation space.
extern bool FailCreateStdWindow, FailSetWindowPos, FailCreatePS;
// The error texts ErrorReport was given, in order.
extern std::vector<std::string> Errors;
// The offset ParseLocation gives for each place index.
extern SHORT PlaceOffsetHours[8], PlaceOffsetMinutes[8];

// Clears the log, the failures and the errors, resets the program's clock state and settings,
// and loads a table of `places` records named "Place0", "Place1", ...
void Reset(int places = 4);
// The log entries that are drawing calls (Color, Move, Line, Box, Fill), in order.
std::vector<std::string> Drawing();
// The number of log entries that begin with the given text.
int Count(const std::string& prefix);

}  // namespace recording
