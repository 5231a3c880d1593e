// The monkey: random clicks, double clicks, drags, wheel turns and keys fed to the whole
// program on the headless desktop, with virtual time passing between them; after every run
// (the input may end the program, which then starts again) the program's invariants are checked.
#pragma once

#include <cstdint>
#include <string>

namespace monkey {

struct Result {
    long events = 0;  // input events fed
    int runs = 0;     // start-ups (the program ended and started again runs - 1 times)
    int64_t virtualMs = 0;
};

// Feeds events random events from seed to the bundled reference file with eight clocks.
// Failures are reported through the test framework, with the seed and the event number.
Result Run(uint64_t seed, long events);

}  // namespace monkey
