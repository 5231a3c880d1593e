// The clock face and hands: geometry from the client size, the coordinates of the marks, hub,
// hands and corner marks, and when the hands update draws, erases and computes GMT.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "startup/veltrax.h"
#include "tests/clock/clock_recording.h"

namespace {

using Calls = std::vector<std::string>;

// Prints both sequences on failure.
#define EXPECT_CALLS(actual, ...) EXPECT_EQ((actual), (Calls{__VA_ARGS__}))

// A running clock in the slot with its own presentation space and the geometry of a client
// of cx by cy pels, without any window.
void RunClock(SHORT slot, LONG cx, LONG cy, SHORT offsetHours = 0, SHORT offsetMinutes = 0)
{
    ClockSlotsInUse[slot] = '*';
    CLOCKSTATE* clock = &ClockState[slot];
    clock->ClockPS = 500 + slot;
    clock->ClientWindow = 600 + slot;
    clock->OffsetHours = offsetHours;
    clock->OffsetMinutes = offsetMinutes;
    RECTL rect = {0, 0, cx, cy};
    ComputeClockGeometry(slot, &rect);
}

void SetNow(int h, int m, int s)
{
    recording::Now.hours = (UCHAR)h;
    recording::Now.minutes = (UCHAR)m;
    recording::Now.seconds = (UCHAR)s;
}

// Paints the face of the slot's window and returns the drawing it made.
Calls Paint(SHORT slot, LONG cx, LONG cy)
{
    recording::ClientRect = {0, 0, cx, cy};
    recording::Log.clear();
    CurrentClockSlot = slot;
    PaintClockFace(ClockState[slot].ClientWindow);
    return recording::Drawing();
}

// The two entries (move to the first corner, box to the second) of face mark i in a painting.
Calls Mark(const Calls& paint, int i)
{
    return {paint.at(2 + 2 * i), paint.at(3 + 2 * i)};
}

TEST(ClockGeometry, CentreAndSingleScale)
{
    struct {
        RECTL rect;
        LONG centreX, centreY;
        float scaleX, scaleY;
    } cases[] = {
        {{0, 0, 100, 100}, 50, 50, 1.0f, 1.0f},
        {{0, 0, 120, 140}, 60, 70, 1.20000005f, 1.39999998f},
        {{0, 0, 121, 140}, 60, 70, 1.20000005f, 1.39999998f},    // integer halving
        {{10, 20, 131, 160}, 60, 70, 1.20000005f, 1.39999998f},  // width and height only
        {{0, 0, 1, 1}, 0, 0, 0.0f, 0.0f},
    };
    for (auto& c : cases) {
        clockrec::Reset();
        ComputeClockGeometry(3, &c.rect);
        EXPECT_EQ(ClockState[3].FaceCentreX, c.centreX);
        EXPECT_EQ(ClockState[3].FaceCentreY, c.centreY);
        EXPECT_EQ(ClockState[3].FaceScaleX, c.scaleX);
        EXPECT_EQ(ClockState[3].FaceScaleY, c.scaleY);
    }
    // The single-precision value is held, not 1.4: checked on a geometry whose scale is 70 / 50.
    RECTL rect = {0, 0, 120, 140};
    ComputeClockGeometry(3, &rect);
    EXPECT_EQ((double)ClockState[3].FaceScaleY, (double)1.39999998f);
    EXPECT_NE((double)ClockState[3].FaceScaleY, 1.4);
}

// Every entry of the ten clock tables, in face units, index i pointing 6 * i degrees clockwise
// from 12 o'clock.
TEST(ClockTables, HoldTheirValues)
{
    const struct {
        const char* name;
        const LONG* table;
        LONG values[60];
    } coordinates[] = {
        {"FaceMarkX",
         FaceMarkX,
         {
             0,   4,   9,   13,  18,  22,  26,  30,  33,  36,  38,  41,  42,  44,  45,  45,  45,  44,  42,  41,
             38,  36,  33,  30,  26,  22,  18,  13,  9,   4,   0,   -5,  -10, -14, -19, -23, -27, -31, -34, -37,
             -39, -42, -43, -45, -46, -46, -46, -45, -43, -42, -39, -37, -34, -31, -27, -23, -19, -14, -10, -5,
         }},
        {"FaceMarkY",
         FaceMarkY,
         {
             45,  45,  44,  42,  41,  38,  36,  33,  30,  26,  22,  18,  13,  9,   4,   0,   -5,  -10, -14, -19,
             -23, -27, -31, -34, -37, -39, -42, -43, -45, -46, -46, -46, -45, -43, -42, -39, -37, -34, -31, -27,
             -23, -19, -14, -10, -5,  -1,  4,   9,   13,  18,  22,  26,  30,  33,  36,  38,  41,  42,  44,  45,
         }},
        {"MinuteTipX",
         MinuteTipX,
         {
             0,   4,   8,   12,  16,  20,  23,  26,  29,  32,  34,  36,  38,  39,  39,  40,  39,  39,  38,  36,
             34,  32,  29,  26,  23,  20,  16,  12,  8,   4,   0,   -5,  -9,  -13, -17, -20, -24, -27, -30, -33,
             -35, -37, -39, -40, -40, -40, -40, -40, -39, -37, -35, -33, -30, -27, -24, -21, -17, -13, -9,  -5,
         }},
        {"MinuteTipY",
         MinuteTipY,
         {
             39,  39,  39,  38,  36,  34,  32,  29,  26,  23,  19,  16,  12,  8,   4,   0,   -5,  -9,  -13, -17,
             -20, -24, -27, -30, -33, -35, -37, -39, -40, -40, -40, -40, -40, -39, -37, -35, -33, -30, -27, -24,
             -21, -17, -13, -9,  -5,  -1,  4,   8,   12,  16,  19,  23,  26,  29,  32,  34,  36,  38,  39,  39,
         }},
        {"HourTipX",
         HourTipX,
         {
             0,   2,   5,   8,   11,  14,  16,  18,  20,  22,  24,  25,  26,  27,  27,  28,  27,  27,  26,  25,
             24,  22,  20,  18,  16,  14,  11,  8,   5,   2,   0,   -3,  -6,  -9,  -12, -14, -17, -19, -21, -23,
             -25, -26, -27, -28, -28, -28, -28, -28, -27, -26, -25, -23, -21, -19, -17, -15, -12, -9,  -6,  -3,
         }},
        {"HourTipY",
         HourTipY,
         {
             27,  27,  27,  26,  25,  24,  22,  20,  18,  16,  13,  11,  8,   5,   2,   0,   -3,  -6,  -9,  -12,
             -14, -17, -19, -21, -23, -25, -26, -27, -28, -28, -28, -28, -28, -27, -26, -25, -23, -21, -19, -17,
             -15, -12, -9,  -6,  -3,  -1,  2,   5,   8,   11,  13,  16,  18,  20,  22,  24,  25,  26,  27,  27,
         }},
    };
    for (const auto& t : coordinates)
        for (int i = 0; i < 60; i++)
            EXPECT_EQ(t.table[i], t.values[i]) << t.name << "[" << i << "]";

    // The base tables are +1 over the given runs of indices and -1 everywhere else.
    struct Run {
        int first, last;
    };
    const struct {
        const char* name;
        const LONG* table;
        std::vector<Run> plusOne;
    } bases[] = {
        {"BaseAX", BaseAX, {{10, 39}}},
        {"BaseAY", BaseAY, {{0, 24}, {55, 59}}},
        {"BaseBX", BaseBX, {{0, 20}, {51, 59}}},
        {"BaseBY", BaseBY, {{0, 5}, {36, 59}}},
    };
    for (const auto& t : bases) {
        for (int i = 0; i < 60; i++) {
            bool plus = false;
            for (const Run& r : t.plusOne)
                plus = plus || (i >= r.first && i <= r.last);
            EXPECT_EQ(t.table[i], plus ? 1 : -1) << t.name << "[" << i << "]";
        }
    }
}

TEST(ClockFace, SingleScaleAt120By140)
{
    clockrec::Reset();
    RunClock(1, 120, 140);
    SetNow(0, 0, 10);  // AM: the top-left mark is in the hands colour
    Calls paint = Paint(1, 120, 140);
    ASSERT_EQ(paint.size(), 140u);
    EXPECT_CALLS(Mark(paint, 0), "Move 58 130", "Box 3 61 133 0 0");  // mark at (60, 132), not 133
    EXPECT_CALLS(Mark(paint, 1), "Move 64 132", "Box 3 64 132 0 0");
    EXPECT_CALLS(Calls(paint.begin() + 122, paint.begin() + 124), "Move 57 67", "Box 3 62 72 0 0");
    EXPECT_CALLS(Calls(paint.begin() + 124, paint.end()), "Color 12", "Color -2", "Move 58 71", "Line 60 107",
                 "Line 61 71", "Move 58 71", "Line 60 124", "Line 61 71", "Move 57 67", "Box 3 62 72 0 0", "Color -2",
                 "Move 4 132", "Box 3 10 125 0 0", "Color 12", "Move 108 132", "Box 3 114 125 0 0");
}

TEST(ClockFace, TruncatesTowardZero)
{
    // In a 2 x 2 client the scale is 0.02: the 9 o'clock box's first corner is at -0.02,
    // which becomes 0, not -1.
    clockrec::Reset();
    RunClock(0, 2, 2);
    Calls paint = Paint(0, 2, 2);
    EXPECT_CALLS(Mark(paint, 45), "Move 0 0", "Box 3 0 0 0 0");
    EXPECT_CALLS(Mark(paint, 30), "Move 0 0", "Box 3 1 0 0 0");
}

TEST(ClockFace, MinimisedShowsOnlyFiveMinuteMarks)
{
    clockrec::Reset();
    RunClock(0, 40, 40);
    ClockState[0].ClockMinimized = 1;
    SetNow(9, 0, 0);
    Calls paint = Paint(0, 40, 40);
    // 12 five-minute boxes and the hub, then the hands update (two hands, hub, two marks).
    ASSERT_EQ(paint.size(), 2u + 24u + 2u + 16u);
    EXPECT_CALLS(Calls(paint.begin() + 2, paint.begin() + 4), "Move 19 37", "Box 3 20 38 0 0");
    EXPECT_EQ(paint.at(28), "Color 1");  // the hands update follows the hub
}

TEST(ClockHands, IndexFifteenAndRememberedPoints)
{
    clockrec::Reset();
    RunClock(0, 100, 100);
    SetNow(0, 15, 0);
    recording::Log.clear();
    UpdateClockHands();
    EXPECT_CALLS(recording::Drawing(),
                 "Color 1",                                             // erase: the points
                 "Move 0 0", "Line 0 0", "Line 0 0",                    // are all zero at the
                 "Move 0 0", "Line 0 0", "Line 0 0",                    // start of the run
                 "Color -2", "Move 49 51", "Line 52 77", "Line 51 51",  // hour hand, index 1
                 "Move 51 51", "Line 90 50", "Line 51 49",              // minute hand, index 15
                 "Move 48 48", "Box 3 52 52 0 0", "Color -2", "Move 4 95", "Box 3 9 90 0 0", "Color 1", "Move 90 95",
                 "Box 3 95 90 0 0");
}

// Slots 0, 2 and 5 running, slot 3 free with a stale flag, slot 6 in use without a presentation
// space (its window could not be made).
void ThreeClocks()
{
    clockrec::Reset();
    RunClock(0, 100, 100);
    RunClock(2, 100, 100, 5, 30);
    RunClock(5, 100, 100, -3, -30);
    ClockState[3].FaceRepainted = 1;
    ClockState[3].ClockPS = 503;
    ClockSlotsInUse[6] = '*';
    ClockState[6].FaceRepainted = 1;
}

TEST(ClockHands, OnlySecondZeroRedraws)
{
    ThreeClocks();
    for (int second : {1, 30, 59}) {
        SetNow(10, 20, second);
        recording::Log.clear();
        UpdateClockHands();
        EXPECT_CALLS(recording::Log, "DosGetDateTime");  // the clock is read; nothing is drawn
    }

    SetNow(10, 21, 0);
    recording::Log.clear();
    UpdateClockHands();
    EXPECT_EQ(recording::Count("DosGetDateTime"), 1);  // one reading for three clocks
    // Three clocks, each erasing both hands and drawing both hands, hub and two corner marks.
    EXPECT_EQ(recording::Count("Line"), 3 * 8);
    EXPECT_EQ(recording::Count("Box"), 3 * 3);
    // Each clock shows its own local time: 10:21, 15:51 and 6:51.
    EXPECT_EQ(ClockState[0].MinuteTip.x, 50 + MinuteTipX[21]);
    EXPECT_EQ(ClockState[2].MinuteTip.x, 50 + MinuteTipX[51]);
    EXPECT_EQ(ClockState[2].HourTip.x, 50 + HourTipX[15 + 4]);
    EXPECT_EQ(ClockState[5].HourTip.x, 50 + HourTipX[30 + 4]);
    EXPECT_EQ(ClockState[3].FaceRepainted, 1);  // a free slot is skipped, flag and all
}

TEST(ClockHands, ErasesThePreviousHandsFromTheirPels)
{
    clockrec::Reset();
    RunClock(0, 100, 100);
    SetNow(12, 0, 20);
    Paint(0, 100, 100);
    SetNow(12, 1, 0);
    recording::Log.clear();
    UpdateClockHands();
    Calls first = recording::Drawing();
    EXPECT_CALLS(Calls(first.begin(), first.begin() + 14), "Color 1", "Move 49 51", "Line 50 89",
                 "Line 51 51",                              // the minute hand of 12:00
                 "Move 49 51", "Line 50 77", "Line 51 51",  // the hour hand of 12:00
                 "Color -2", "Move 49 51", "Line 50 77", "Line 51 51", "Move 49 51", "Line 54 89",
                 "Line 51 51");  // the minute hand of 12:01
    // A second tick within the same second 0 erases and draws the same hands again.
    recording::Log.clear();
    UpdateClockHands();
    Calls second = recording::Drawing();
    EXPECT_CALLS(Calls(second.begin(), second.begin() + 4), "Color 1", "Move 49 51", "Line 54 89", "Line 51 51");
    EXPECT_EQ(Calls(second.begin() + 7, second.end()), Calls(first.begin() + 7, first.end()));
}

TEST(ClockHands, PaintDrawsItsOwnClockOnly)
{
    ThreeClocks();
    SetNow(10, 20, 30);
    recording::ClientRect = {0, 0, 100, 100};
    CurrentClockSlot = 2;
    recording::Log.clear();
    PaintClockFace(ClockState[2].ClientWindow);
    EXPECT_EQ(recording::Count("DosGetDateTime"), 1);
    EXPECT_EQ(recording::Count("Line"), 4);  // slot 2's two hands, no erase, no other clock
    EXPECT_EQ(ClockState[2].MinuteTip.x, 50 + MinuteTipX[50]);
    EXPECT_EQ(ClockState[0].MinuteTip.x, 0);

    // At second 0 the painted clock draws without erasing and the others erase and redraw.
    SetNow(10, 21, 0);
    recording::Log.clear();
    PaintClockFace(ClockState[2].ClientWindow);
    EXPECT_EQ(recording::Count("Line"), 4 + 8 + 8);
    EXPECT_EQ(recording::Count("DosGetDateTime"), 1);  // one reading for the three clocks
}

}  // namespace
