// A headless desktop with the clock class registered and a small location table, for tests and
// benchmarks that run the clock code on the real platform without the rest of the program.
#pragma once

#include "tests/support/harness.h"

namespace clocktest {

class ClockDesktop {
public:
    // Brings up the platform on a headless desktop, resets the program's state and loads the
    // places London (offset 0), Paris (1.00), Tokyo (9.00), Bombay (5.30), New York (-5.00),
    // St. John's (-3.30), Sydney (10.00) and Honolulu (-10.00).
    ClockDesktop();
    ~ClockDesktop();

    harness::Desktop& desktop()
    {
        return desk_;
    }
    // Sets the frame of the slot's clock so that its client is exactly cx by cy pels, and lets
    // the resulting size and paint messages run.
    void setClientSize(short slot, int cx, int cy);
    // The pel at client coordinates (x, y) of the slot's clock window, y upwards.
    uint32_t clientPel(short slot, int x, int y);

private:
    harness::Desktop desk_;
};

}  // namespace clocktest
