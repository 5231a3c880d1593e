// The whole program's start on the twin of a screen with native windows: the map and each
// clock a window of its own where the file places them, each drawn and sent to the screen once,
// and nothing sent while the clocks wait for the next minute.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/wm.h"
#include "startup/veltrax.h"
#include "tests/support/program/program.h"

namespace {

using testprogram::Line;
using testprogram::PlaceLine;
using testprogram::Program;

std::string Places()
{
    return Line("#ClockSize  120 140") + Line("* places") +
           PlaceLine(0, 8, 'W', 51, 30, 'N', "0.00", "London, England") +
           PlaceLine(2, 21, 'E', 48, 51, 'N', "1.00", "Paris, France") +
           PlaceLine(139, 42, 'E', 35, 41, 'N', "9.00", "Tokyo, Japan");
}

TEST(NativeStartUp, EachWindowIsPlacedFromTheFileAndSentToTheScreenOnce)
{
    Program p(Places(), 1024, 768, 1, true);
    p.host().setTimeOfDay(12, 0, 10);
    ASSERT_TRUE(p.start({"/C:Lon", "/C:Par", "/C:Tok"}));
    win::Compose();  // what the first wait for input presents
    struct Want {
        const char* title;
        host::Place place;
    } wants[] = {
        {"- - THE VELTRAX - -", {2, 60, 400, 280}},
        {"London", {2, 340, 120, 140}},
        {"Paris", {122, 340, 120, 140}},
        {"Tokyo", {241, 340, 120, 140}},
    };
    int64_t pels = 0;
    for (const Want& w : wants) {
        const auto* window = p.host().windowTitled(w.title);
        ASSERT_NE(window, nullptr) << w.title;
        EXPECT_EQ(window->place, w.place) << w.title;
        EXPECT_EQ(window->spec.role, host::WindowRole::Frame) << w.title;
        EXPECT_EQ(window->presents, 1) << w.title << ": sent more than once before the first wait";
        EXPECT_EQ(window->pelsWidth, w.place.width) << w.title;
        pels += static_cast<int64_t>(w.place.width) * w.place.height;
    }
    EXPECT_EQ(p.host().windows().size(), 4u) << "a window of its own for each frame only";
    EXPECT_EQ(p.host().presentedPels(), pels) << "one upload of what is drawn";
    // The seconds pass without a change to show: nothing is sent.
    p.host().resetCounters();
    p.desktop().advance(20000);
    win::Compose();
    EXPECT_EQ(p.host().presentedFrames(), 0);
}

}  // namespace
