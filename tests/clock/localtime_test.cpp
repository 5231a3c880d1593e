// The local time of a place: GMT from the system clock and GMT_Offset, the place's time, and the
// hand indices with the AM/PM half.
#include <gtest/gtest.h>

#include "clock/clock.h"
#include "startup/veltrax.h"
#include "tests/clock/clock_recording.h"

namespace {

struct LocalTimeCase {
    const char* what;
    SHORT systemH, systemM, gmtOffsetH, gmtOffsetM, placeH, placeM;
    SHORT gmtH, gmtM, localH, localM, hourIndex, minuteIndex;
    bool pm;
};

const LocalTimeCase kLocalTimeCases[] = {
    // what                          system  GMT_Off  place    GMT      local    hour min  pm
    {"west of GMT", 14, 50, 0, 0, -5, -30, 14, 50, 9, 20, 46, 20, false},
    {"GMT_Offset carries into day", 23, 45, 1, 0, 5, 30, 0, 45, 6, 15, 31, 15, false},
    {"borrow, then hours wrap", 0, 10, 0, 0, -3, -30, 0, 10, 20, 40, 43, 40, true},
    {"noon is PM on index 0", 12, 0, 0, 0, 0, 0, 12, 0, 12, 0, 0, 0, true},
    {"midnight is AM on index 0", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false},
    {"23:59 plus a minute", 23, 59, 0, 0, 0, 1, 23, 59, 0, 0, 0, 0, false},
    {"GMT minutes then hours carry", 23, 50, 0, 20, 0, 0, 0, 10, 0, 10, 0, 10, false},
    {"0:00 less a minute", 0, 0, 0, 0, 0, -1, 0, 0, 23, 59, 59, 59, true},
    {"largest AM index", 11, 59, 0, 0, 0, 0, 11, 59, 11, 59, 59, 59, false},
    {"largest PM index", 23, 59, 0, 0, 0, 0, 23, 59, 23, 59, 59, 59, true},
    {"minute 11 stays on the hour", 7, 11, 0, 0, 0, 0, 7, 11, 7, 11, 35, 11, false},
    {"minute 48 is four steps on", 7, 48, 0, 0, 0, 0, 7, 48, 7, 48, 39, 48, false},
    {"mixed-sign GMT_Offset", 10, 0, -5, 30, 0, 0, 5, 30, 5, 30, 27, 30, false},
    {"mixed-sign place offset", 10, 0, 0, 0, 2, -45, 10, 0, 11, 15, 56, 15, false},
};

TEST(LocalTime, WorkedExamplesAndEdges)
{
    for (const LocalTimeCase& c : kLocalTimeCases) {
        SCOPED_TRACE(c.what);
        clockrec::Reset();
        Settings.GmtOffsetHours = c.gmtOffsetH;
        Settings.GmtOffsetMinutes = c.gmtOffsetM;
        SHORT gmtH = -99, gmtM = -99, localH = -99, localM = -99, hour = -99, minute = -99;
        BOOL pm = 7;
        ComputeGmtTime(c.systemH, c.systemM, &gmtH, &gmtM);
        ComputeLocalTime(gmtH, gmtM, c.placeH, c.placeM, &localH, &localM);
        ComputeHandPositions(localH, localM, &hour, &minute, &pm);
        EXPECT_EQ(gmtH, c.gmtH);
        EXPECT_EQ(gmtM, c.gmtM);
        EXPECT_EQ(localH, c.localH);
        EXPECT_EQ(localM, c.localM);
        EXPECT_EQ(hour, c.hourIndex);
        EXPECT_EQ(minute, c.minuteIndex);
        EXPECT_EQ(pm != FALSE, c.pm);
    }
}

// The corrections apply once each, in order: a value they leave out of range (from offsets
// beyond the usual limits) is reduced modulo 24 or 60, while in-range results stay as they are.
TEST(LocalTime, NormaliseAppliesEachCorrectionOnce)
{
    struct {
        SHORT h, m, wantH, wantM;
    } cases[] = {
        {24, 60, 1, 0},      // carry, then wrap
        {-1, -1, 22, 59},    // borrow, then wrap
        {30, 0, 6, 0},       // one wrap suffices
        {50, 0, 2, 0},       // a second wrap is a reduction
        {0, 130, 1, 10},     // one carry; the rest of the minutes are reduced
        {-30, -70, 17, 50},  // borrow to -31:-10, wrap to -7, reduce to 17; minutes reduced
    };
    for (auto& c : cases) {
        SHORT h = c.h, m = c.m;
        NormaliseTime(&h, &m);
        EXPECT_EQ(h, c.wantH) << c.h << ":" << c.m;
        EXPECT_EQ(m, c.wantM) << c.h << ":" << c.m;
    }
}

TEST(LocalTime, OutOfRangeOffsetsNeverLeaveTheDial)
{
    const SHORT hours[] = {-32768, -1000, -48, -47, -24, 24, 47, 48, 1000, 32767};
    const SHORT minutes[] = {-32768, -600, -120, -119, -60, 60, 119, 120, 600, 32767};
    for (SHORT systemH : {0, 12, 23}) {
        for (SHORT systemM : {0, 30, 59}) {
            for (SHORT h : hours) {
                for (SHORT m : minutes) {
                    clockrec::Reset();
                    Settings.GmtOffsetHours = h;
                    Settings.GmtOffsetMinutes = m;
                    SHORT gmtH, gmtM, localH, localM, hour, minute;
                    BOOL pm;
                    ComputeGmtTime(systemH, systemM, &gmtH, &gmtM);
                    ComputeLocalTime(gmtH, gmtM, h, m, &localH, &localM);
                    ComputeHandPositions(localH, localM, &hour, &minute, &pm);
                    SCOPED_TRACE(testing::Message() << systemH << ":" << systemM << " offsets " << h << " " << m);
                    ASSERT_TRUE(gmtH >= 0 && gmtH <= 23 && gmtM >= 0 && gmtM <= 59);
                    ASSERT_TRUE(localH >= 0 && localH <= 23 && localM >= 0 && localM <= 59);
                    ASSERT_TRUE(hour >= 0 && hour <= 59 && minute >= 0 && minute <= 59);
                }
            }
        }
    }
}

}  // namespace
