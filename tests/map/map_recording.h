// The map suite's use of the recording stand-in: the handles the map window gets from it, and a
// reset of the recorder and of the map's state before each case.
#pragma once

#include "tests/support/recording/recording_platform.h"

namespace maprec {

// The map window, and the device context and presentation space the stand-in gives it.
constexpr HWND MapWindow = 9;
constexpr HDC WindowDC = recording::WindowDCOf(MapWindow);
constexpr HPS CreatedPS = recording::CreatedPSOf(WindowDC);

// Resets the recorder for a 360 by 180 client and update rectangle, with colours on any other
// presentation space than MapPS marked; clears the map's state (transform, flags, presentation
// space, area options), restores the default settings and empties the location table.
void Reset();

}  // namespace maprec
