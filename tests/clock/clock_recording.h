// The clock suite's use of the recording stand-in and of the start-up stand-in: a reset of both
// and of the program's clock state before each case.
#pragma once

#include "tests/support/recording/recording_platform.h"
#include "tests/support/recording/startup_standin.h"

namespace clockrec {

// Resets the recorder (its windows run the clock window procedure), the place offsets, the
// program's clock state and settings, and loads a table of `places` records named "Place0",
// "Place1", ...
void Reset(int places = 4);

}  // namespace clockrec
