// The clocks on the headless desktop: the pels of the face, marks, hub, hands and corner marks
// at two client sizes, and what the hands update erases and draws.
#include <gtest/gtest.h>

#include <vector>

#include "clock/clock.h"
#include "platform/gpi/gpi.h"
#include "startup/veltrax.h"
#include "tests/clock/clock_desktop.h"

namespace {

const uint32_t kBlue = gpi::ColorToRgb(CLR_BLUE);        // slot 0's face
const uint32_t kWhite = gpi::ColorToRgb(CLR_WHITE);      // slot 0's hands
const uint32_t kGreen = gpi::ColorToRgb(CLR_DARKGREEN);  // slot 1's face

struct Pel {
    int x, y;
    uint32_t rgb;
};

// Checks each pel of the slot's client and names the ones that differ.
void ExpectPels(clocktest::ClockDesktop& desk, SHORT slot, const std::vector<Pel>& pels)
{
    for (const Pel& p : pels) {
        EXPECT_EQ(desk.clientPel(slot, p.x, p.y), p.rgb) << "pel (" << p.x << ", " << p.y << ")";
    }
}

// London's clock in slot 0 with a client of 100 x 100, painted at the given time.
void LondonAt(clocktest::ClockDesktop& desk, int h, int m, int s, int cx = 100, int cy = 100)
{
    desk.desktop().setTime(h, m, s);
    StartClock(0, 0, 'C');
    desk.desktop().pump();
    desk.setClientSize(0, cx, cy);
}

TEST(ClockPels, FaceAt100By100)
{
    clocktest::ClockDesktop desk;
    LondonAt(desk, 12, 0, 30);
    ASSERT_EQ(ClockState[0].FaceCentreX, 50);
    ExpectPels(desk, 0,
               {
                   {49, 94, kWhite}, {51, 96, kWhite}, {50, 95, kWhite},  // 12 o'clock box
                   {48, 95, kBlue},  {52, 95, kBlue},  {50, 97, kBlue},
                   {54, 95, kWhite}, {53, 95, kBlue},                     // the first minute dot
                   {3, 48, kWhite},  {5, 50, kWhite},  {2, 49, kBlue},    // 9 o'clock box around (4, 49)
                   {48, 48, kWhite}, {52, 52, kWhite}, {47, 50, kBlue},   // hub
                   {50, 89, kWhite}, {50, 90, kBlue},                     // minute hand tip, index 0
                   {50, 77, kWhite},                                      // hour hand tip, index 0
                   {90, 95, kWhite}, {95, 90, kWhite}, {92, 92, kWhite},  // PM mark in the hands colour
                   {4, 95, kBlue},   {9, 90, kBlue},   {6, 92, kBlue},    // AM mark in the face colour
                   {20, 20, kBlue},
               });
    EXPECT_EQ(ClockState[0].FaceRepainted, 0);  // the paint's own hands update has run

    // Every one of the sixty marks, at its table place (the scale is 1): the five-minute marks
    // as filled 3 x 3 boxes, the others as dots.
    int markPels = 0;
    for (int i = 0; i < 60; i++) {
        const int x = 50 + FaceMarkX[i], y = 50 + FaceMarkY[i];
        const int r = i % 5 == 0 ? 1 : 0;
        for (int dy = -r; dy <= r; dy++) {
            for (int dx = -r; dx <= r; dx++) {
                EXPECT_EQ(desk.clientPel(0, x + dx, y + dy), kWhite) << "mark " << i;
                markPels++;
            }
        }
    }
    ASSERT_EQ(markPels, 12 * 9 + 48);

    // Every pel is in the face or the hands colour. Outside the strip of the two hands (both
    // point up at 12:00) the hands colour is only the marks, the 5 x 5 hub and the 6 x 6 PM
    // mark; inside it each row from the hub up to the minute tip has a pel of a hand.
    int handsColour = 0;
    for (int y = 0; y < 100; y++) {
        bool handInRow = false;
        for (int x = 0; x < 100; x++) {
            const uint32_t rgb = desk.clientPel(0, x, y);
            ASSERT_TRUE(rgb == kBlue || rgb == kWhite) << "pel (" << x << ", " << y << ")";
            const bool inStrip = x >= 49 && x <= 51 && y >= 53 && y <= 89;
            if (inStrip)
                handInRow = handInRow || rgb == kWhite;
            else
                handsColour += rgb == kWhite;
        }
        if (y >= 53 && y <= 89) {
            EXPECT_TRUE(handInRow) << "row " << y;
        }
    }
    EXPECT_EQ(handsColour, markPels + 25 + 36);
}

TEST(ClockPels, FaceAt120By140AndWidth121)
{
    for (int cx : {120, 121}) {
        SCOPED_TRACE(cx);
        clocktest::ClockDesktop desk;
        LondonAt(desk, 0, 0, 30, cx, 140);
        ASSERT_EQ(ClockState[0].FaceCentreX, 60);
        ASSERT_EQ(ClockState[0].FaceCentreY, 70);
        ExpectPels(desk, 0,
                   {
                       {58, 130, kWhite},
                       {61, 133, kWhite},
                       {60, 134, kBlue},
                       {57, 131, kBlue},  // 12 o'clock
                       {64, 132, kWhite},
                       {63, 132, kBlue},
                       {65, 132, kBlue},  // first dot
                       {57, 67, kWhite},
                       {62, 72, kWhite},
                       {56, 70, kBlue},  // hub
                       {60, 124, kWhite},
                       {60, 125, kBlue},  // minute tip
                       {4, 132, kWhite},
                       {10, 125, kWhite},
                       {7, 128, kWhite},  // AM mark
                       {108, 132, kBlue},
                       {114, 125, kBlue},
                       {111, 128, kBlue},  // PM mark off
                   });
    }
}

TEST(ClockPels, SecondZeroErasesAndRedrawsOtherSecondsDrawNothing)
{
    clocktest::ClockDesktop desk;
    LondonAt(desk, 12, 0, 30);
    host::HeadlessHost& host = desk.desktop().host();
    const int64_t frames = host.presentedFrames();

    // An update that draws, even the same hands over themselves, damages the face, and the
    // desktop shows a frame for it; one that draws nothing shows none.
    desk.desktop().setTime(12, 15, 30);
    UpdateClockHands();
    desk.desktop().pump();
    EXPECT_EQ(host.presentedFrames(), frames);
    ExpectPels(desk, 0, {{50, 89, kWhite}, {90, 50, kBlue}});  // still 12:00

    desk.desktop().setTime(12, 15, 0);
    UpdateClockHands();
    desk.desktop().pump();
    EXPECT_EQ(host.presentedFrames(), frames + 1);
    ExpectPels(desk, 0,
               {
                   {50, 89, kBlue},
                   {50, 70, kBlue},   // the minute hand of 12:00 is gone
                   {90, 50, kWhite},  // the minute hand at index 15
                   {50, 77, kBlue},
                   {52, 77, kWhite},  // the hour hand moved one step
                   {48, 48, kWhite},
                   {52, 52, kWhite},
                   {50, 95, kWhite},  // marks are never erased
               });
}

TEST(ClockPels, RepaintDrawsItsHandsAtOnceAndCornerMarksFlip)
{
    clocktest::ClockDesktop desk;
    LondonAt(desk, 11, 59, 0);
    ExpectPels(desk, 0, {{6, 92, kWhite}, {92, 92, kBlue}});  // AM
    desk.desktop().setTime(12, 0, 0);
    UpdateClockHands();
    ExpectPels(desk, 0, {{6, 92, kBlue}, {92, 92, kWhite}});  // PM in the same redraw
    // And back at midnight: PM until 23:59, AM in the redraw of 0:00.
    desk.desktop().setTime(23, 59, 0);
    UpdateClockHands();
    ExpectPels(desk, 0, {{6, 92, kBlue}, {92, 92, kWhite}});
    desk.desktop().setTime(0, 0, 0);
    UpdateClockHands();
    ExpectPels(desk, 0, {{6, 92, kWhite}, {92, 92, kBlue}});

    // A repaint in the middle of a minute shows the time at once, from a fresh face.
    desk.desktop().setTime(12, 40, 30);
    WinInvalidateRegion(ClockState[0].ClientWindow, NULLHANDLE, FALSE);
    desk.desktop().pump();
    ExpectPels(desk, 0, {{15, 29, kWhite}, {50, 89, kBlue}});  // minute tip at index 40
}

TEST(ClockPels, MinimisedClockIsALiveIcon)
{
    clocktest::ClockDesktop desk;
    desk.desktop().setTime(9, 0, 30);
    StartClock(1, 1, 'c');
    desk.desktop().pump();
    EXPECT_EQ(ClockState[1].ClockMinimized, 1);
    RECTL client;
    WinQueryWindowRect(ClockState[1].ClientWindow, &client);
    LONG cx = client.xRight, cy = client.yTop;
    ASSERT_GT(cx, 10);
    ASSERT_GT(cy, 10);
    // The face colour fills it and the hub sits in the middle.
    EXPECT_EQ(desk.clientPel(1, 1, 1), kGreen);
    EXPECT_EQ(desk.clientPel(1, cx / 2, cy / 2), kWhite);

    // Restored, it paints all sixty marks again: the dot of minute 1 of a 100 x 100 face.
    WinSetWindowPos(ClockState[1].FrameWindow, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
    desk.desktop().pump();
    EXPECT_EQ(ClockState[1].ClockMinimized, 0);
    desk.setClientSize(1, 100, 100);
    EXPECT_EQ(desk.clientPel(1, 54, 95), kWhite);
    // Minimised again from its frame, the face's next painting leaves the dots out: minute 1's
    // place shows the face while the 12 o'clock box is drawn.
    WinSetWindowPos(ClockState[1].FrameWindow, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
    desk.desktop().pump();
    EXPECT_EQ(ClockState[1].ClockMinimized, 1);
    WinQueryWindowRect(ClockState[1].ClientWindow, &client);
    EXPECT_EQ(client.xRight, cx);
    const CLOCKSTATE& icon = ClockState[1];
    auto px = [&](LONG u) { return (int)((double)icon.FaceScaleX * u + icon.FaceCentreX); };
    auto py = [&](LONG v) { return (int)((double)icon.FaceScaleY * v + icon.FaceCentreY); };
    EXPECT_EQ(desk.clientPel(1, px(FaceMarkX[0]), py(FaceMarkY[0])), kWhite);
    EXPECT_EQ(desk.clientPel(1, px(FaceMarkX[7]), py(FaceMarkY[7])), kGreen);
}

}  // namespace
