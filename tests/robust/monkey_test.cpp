// The monkey on a short set of seeds; VELTRAX_MONKEY_EVENTS and VELTRAX_MONKEY_SEED make a long
// run of one seed (see the README).
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/robust/monkey.h"

namespace {

TEST(Monkey, RandomInputKeepsTheProgramsInvariants)
{
    const char* events = std::getenv("VELTRAX_MONKEY_EVENTS");
    const char* seed = std::getenv("VELTRAX_MONKEY_SEED");
    if (events != nullptr) {
        monkey::Run(seed ? std::strtoull(seed, nullptr, 10) : 1, std::atol(events));
        return;
    }
    for (uint64_t s : {1u, 2u, 3u, 4u, 5u, 6u}) {
        monkey::Run(s, 6000);
        if (HasFailure())
            break;
    }
}

}  // namespace
