// Day and night as the real program draws them on the headless desktop: the terminator at the
// equinox, the polar day and night at the June solstice, the twilight checkerboard, the sun,
// the overlays over the night, the menu item and its check mark, and the minute update. The map
// client is 360 x 180 pels, where a degree is a pel: the pel centre of column x is longitude
// x + 0.5 - 170 and that of row y latitude y + 0.5 - 80.
#include <gtest/gtest.h>

#include <cmath>

#include "map/map.h"
#include "platform/gpi/gpi.h"
#include "resources/resources.h"
#include "startup/veltrax.h"
#include "tests/support/program/program.h"
#include "tests/support/harness.h"

namespace {

using testprogram::Lines;
using testprogram::PlaceLine;
using testprogram::Program;

const uint32_t kSea = gpi::ColorToRgb(CLR_DARKBLUE);
const uint32_t kLand = gpi::ColorToRgb(CLR_PALEGRAY);
const uint32_t kNightSea = gpi::ColorToRgb(CLR_BLACK);
const uint32_t kNightLand = gpi::ColorToRgb(CLR_DARKGRAY);
const uint32_t kYellow = gpi::ColorToRgb(CLR_YELLOW);

const double kRadians = M_PI / 180.0;

// The instants of the cases, seconds since 1970 UTC, and their dates for the wall clock (the
// GMT offset is 0: the wall clock shows UTC).
host::WallTime Wall(int year, int month, int day, int hours, int minutes, int seconds = 0)
{
    host::WallTime t;
    t.year = year, t.month = month, t.day = day, t.hours = hours, t.minutes = minutes, t.seconds = seconds;
    return t;
}
LONGLONG Seconds(const host::WallTime& t)
{
    // Days from 1970-01-01 by the civil calendar, for the years of the cases.
    static const int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    LONGLONG days = 0;
    for (int y = 1970; y < t.year; y++)
        days += (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 366 : 365;
    days += before[t.month - 1] + t.day - 1;
    if (t.month > 2 && t.year % 4 == 0)
        days += 1;
    return days * 86400 + t.hours * 3600 + t.minutes * 60 + t.seconds;
}

// How far the longitude lies from the sun's, 0 to 180 degrees.
double FromSun(double longitude, double subsolar)
{
    double d = std::fmod(std::fabs(longitude - subsolar), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

bool IsDay(uint32_t p)
{
    return p == kSea || p == kLand;
}
bool IsNight(uint32_t p)
{
    return p == kNightSea || p == kNightLand;
}

std::string Reference(bool night)
{
    return Lines({"* day and night tests"}) + (night ? Lines({"#MapNight     BLACK     DARKGRAY"}) : "") +
           PlaceLine(100, 0, 'E', 13, 45, 'N', "7.00", "Bangkok, Thailand") +
           PlaceLine(0, 0, 'E', 0, 0, 'N', "0.00", "Origin, Gulf of Guinea");
}

class DayAndNight : public ::testing::Test {
protected:
    std::unique_ptr<Program> program;

    // Starts the program at the wall-clock time with the map's client at 360 x 180.
    void Start(const host::WallTime& when, bool night = true, const std::vector<std::string>& args = {})
    {
        program = std::make_unique<Program>(Reference(night));
        program->host().setWallClock(when);
        ASSERT_TRUE(program->start(args));
        testprogram::SizeMapClient(360, 180);
        program->desktop().pump();
        RECTL client;
        WinQueryWindowRect(MapClient, &client);
        ASSERT_EQ(client.xRight, 360);
        ASSERT_EQ(client.yTop, 180);
    }
    uint32_t At(int x, int y)
    {
        return program->desktop().windowPel(MapClient, x, y);
    }
    std::vector<uint32_t> Pels()
    {
        std::vector<uint32_t> all;
        for (int y = 0; y < 180; y++)
            for (int x = 0; x < 360; x++)
                all.push_back(At(x, y));
        return all;
    }
    void Repaint()
    {
        WinInvalidateRect(MapClient, nullptr, FALSE);
        program->desktop().pump();
    }
    SUNPOSITION Sun(const host::WallTime& when)
    {
        SUNPOSITION sun;
        ComputeSunPosition(Seconds(when), &sun);
        return sun;
    }
    // Whether (x, y) is within the 7 x 7 pels of the sun's symbol.
    static bool NearSun(int x, int y, const SUNPOSITION& sun)
    {
        int sx = (int)(sun.SubsolarLongitude + 170.0), sy = (int)(sun.Declination + 80.0);
        return std::abs(x - sx) <= 3 && std::abs(y - sy) <= 3;
    }
    USHORT CheckMark()
    {
        return SHORT1FROMMR(WinSendMsg(WinWindowFromID(MapFrame, FID_MENU), MM_QUERYITEMATTR,
                                       MPFROM2SHORT(IDM_DAYNIGHT, TRUE), MPFROMSHORT(MIA_CHECKED)));
    }
};

// At the March equinox the sun is over the equator: on every latitude day ends 90 degrees from
// the sun's longitude, within the twilight band's width, and the band is a checkerboard of the
// day and night colour of each pel.
TEST_F(DayAndNight, AtTheEquinoxTheTerminatorIsNinetyDegreesFromTheSunOnEveryLatitude)
{
    const host::WallTime when = Wall(2026, 3, 20, 14, 46);
    Start(when);
    const SUNPOSITION sun = Sun(when);
    ASSERT_NEAR(sun.Declination, 0.0, 0.01);
    for (int y = 0; y < 160; y++) {  // latitudes -80 to 80
        const double latitude = y + 0.5 - 80.0;
        const double band = std::acos(std::sin(-6.0 * kRadians) / std::cos(latitude * kRadians)) / kRadians;
        int nightNearTerminator[2] = {0, 0};
        for (int x = 0; x < 360; x++) {
            if (NearSun(x, y, sun))
                continue;
            const double longitude = x + 0.5 - 170.0;
            const double d = FromSun(longitude, sun.SubsolarLongitude);
            const uint32_t p = At(x, y);
            ASSERT_TRUE(IsDay(p) || IsNight(p)) << x << "," << y;
            if (d < 89.5) {
                ASSERT_TRUE(IsDay(p)) << "day at " << x << "," << y;
            } else if (d > band + 0.5) {
                ASSERT_TRUE(IsNight(p)) << "night at " << x << "," << y;
            } else if (d > 90.5 && d < band - 0.5) {
                // Inside the band: night on the even squares of the board, day on the odd.
                ASSERT_EQ(IsNight(p), (x + y) % 2 == 0) << "twilight at " << x << "," << y;
            }
            // The first pels past 90 degrees on either side already hold night squares.
            if (d > 90.0 && d < 92.0 && IsNight(p)) {
                const bool east = std::fmod(longitude - sun.SubsolarLongitude + 720.0, 360.0) < 180.0;
                nightNearTerminator[east ? 1 : 0]++;
            }
        }
        EXPECT_GT(nightNearTerminator[0], 0) << "west, row " << y;
        EXPECT_GT(nightNearTerminator[1], 0) << "east, row " << y;
    }
    // Land and sea keep their own night colours: Australia is land at night, the Pacific sea.
    EXPECT_EQ(At(134 + 170, -25 + 80), kNightLand);
    EXPECT_EQ(At(160 + 170, 0 + 80), kNightSea);
}

// The map shows 10 degrees past each pole's latitude at the top (to 100 N): those rows are
// shaded as the pole is. At the equinox the sun stands on the horizon at the pole, so the
// rows from 85 N to the pole are day and twilight only, never night, and the rows beyond it
// are the pole's: all day, the sun being a little north of the equator.
TEST_F(DayAndNight, RowsNearAndBeyondThePoleAreShadedAsThePole)
{
    Start(Wall(2026, 3, 20, 14, 46));
    const SUNPOSITION sun = Sun(Wall(2026, 3, 20, 14, 46));
    for (int y = 165; y < 180; y++) {
        int twilight = 0;
        for (int x = 0; x + 1 < 360; x++) {
            if (NearSun(x, y, sun))
                continue;
            ASSERT_FALSE(IsNight(At(x, y)) && IsNight(At(x + 1, y))) << "night at " << x << "," << y;
            twilight += IsNight(At(x, y));
        }
        // Up to the pole the night side is twilight; past it (rows 170 up) the sun, a little
        // north of the equator, is up all day.
        if (y < 170) {
            EXPECT_GT(twilight, 60) << "the night side is twilight on row " << y;
        } else {
            EXPECT_EQ(twilight, 0) << "the pole's day on row " << y;
        }
    }
}

// Arcs of night and twilight whose western end lies between 180 and 170 degrees west continue
// at the map's right end, east of the date line: every pel of a row is where the sun's
// altitude puts it, at instants whose terminators cross the map's edge.
TEST_F(DayAndNight, ArcsThatBeginWestOf170WestAreShadedAtTheRightEnd)
{
    for (const host::WallTime when : {Wall(2026, 3, 20, 5, 40), Wall(2026, 3, 20, 17, 20), Wall(2026, 6, 21, 5, 50)}) {
        program.reset();
        Start(when);
        const SUNPOSITION sun = Sun(when);
        const double sinD = std::sin(sun.Declination * kRadians), cosD = std::cos(sun.Declination * kRadians);
        int rightEndNight = 0;
        for (int y = 20; y < 140; y++) {  // latitudes -60 to 60
            const double latitude = (y + 0.5 - 80.0) * kRadians;
            auto halfArc = [&](double altitude) {
                double c = (std::sin(altitude * kRadians) - std::sin(latitude) * sinD) / (std::cos(latitude) * cosD);
                return std::acos(std::max(-1.0, std::min(1.0, c))) / kRadians;
            };
            const double day = halfArc(0.0), band = halfArc(-6.0);
            for (int x = 0; x < 360; x++) {
                if (NearSun(x, y, sun) || NearSun(x - 360, y, sun))
                    continue;
                const double d = FromSun(x + 0.5 - 170.0, sun.SubsolarLongitude);
                const uint32_t p = At(x, y);
                if (d < day - 0.6) {
                    ASSERT_TRUE(IsDay(p)) << "day at " << x << "," << y << " " << when.hours;
                } else if (d > band + 0.6) {
                    ASSERT_TRUE(IsNight(p)) << "night at " << x << "," << y << " " << when.hours;
                } else if (d > day + 0.6 && d < band - 0.6) {
                    ASSERT_EQ(IsNight(p), (x + y) % 2 == 0) << "twilight at " << x << "," << y << " " << when.hours;
                }
                rightEndNight += x >= 355 && IsNight(p);
            }
        }
        EXPECT_GT(rightEndNight, 0) << "the terminator crosses the right end at " << when.hours;
    }
}

TEST_F(DayAndNight, AtTheJuneSolsticeTheArcticIsAllDayAndTheAntarcticAllNight)
{
    const host::WallTime when = Wall(2026, 6, 21, 8, 24);
    Start(when);
    // North of the Arctic Circle (66.56 degrees) the sun does not set; south of 72.56 degrees
    // south it stays more than 6 degrees below the horizon. Rows 147 and up lie north of 67
    // degrees (with the band above the pole, shaded as the pole), rows 0 to 6 south of 73.
    int day = 0, night = 0;
    for (int x = 0; x < 360; x++) {
        for (int y = 147; y < 180; y++)
            day += IsDay(At(x, y));
        for (int y = 0; y <= 6; y++)
            night += IsNight(At(x, y));
    }
    EXPECT_EQ(day, 360 * 33);
    EXPECT_EQ(night, 360 * 7);
    // Between them both halves of the world appear on the same row: the equator's row has day
    // and night.
    int equatorDay = 0;
    for (int x = 0; x < 360; x++)
        equatorDay += IsDay(At(x, 80));
    EXPECT_GT(equatorDay, 170);
    EXPECT_LT(equatorDay, 190);
}

TEST_F(DayAndNight, TheSunStandsAtTheSubsolarPoint)
{
    const host::WallTime when = Wall(2026, 3, 20, 14, 46);
    Start(when);
    const SUNPOSITION sun = Sun(when);
    const int sx = (int)(sun.SubsolarLongitude + 170.0), sy = (int)(sun.Declination + 80.0);
    EXPECT_EQ(sx, 130);  // 39.6 degrees west, over the Atlantic
    EXPECT_EQ(sy, 80);
    const char* symbol[7] = {
        "...#...", ".#...#.", "..###..", "#.###.#", "..###..", ".#...#.", "...#...",
    };
    for (int row = 0; row < 7; row++)
        for (int col = 0; col < 7; col++) {
            const uint32_t p = At(sx - 3 + col, sy + 3 - row);
            if (symbol[row][col] == '#')
                EXPECT_EQ(p, kYellow) << col - 3 << "," << 3 - row;
            else
                EXPECT_TRUE(IsDay(p)) << col - 3 << "," << 3 - row;
        }
}

// The map runs from 170 degrees west to 190 east: a sun west of 170 W (from about 23:28 to
// 23:59 UTC in March) stands east of the date line at the map's right end, not off its left edge.
TEST_F(DayAndNight, ASunWestOf170WestIsDrawnEastOfTheDateLine)
{
    for (int minute : {40, 47, 55}) {
        const host::WallTime when = Wall(2026, 3, 20, 23, minute);
        program.reset();
        Start(when);
        const SUNPOSITION sun = Sun(when);
        ASSERT_LT(sun.SubsolarLongitude, -170.0) << minute;
        const int sx = (int)(sun.SubsolarLongitude + 360.0 + 170.0), sy = (int)(sun.Declination + 80.0);
        ASSERT_LE(sx, 359 - 3);
        for (int d = -1; d <= 1; d++) {
            EXPECT_EQ(At(sx + d, sy), kYellow) << "the disc, at 23:" << minute;
            EXPECT_EQ(At(sx, sy + d), kYellow) << "the disc, at 23:" << minute;
        }
        int yellow = 0;
        for (int x = 0; x < 360; x++)
            for (int y = 0; y < 180; y++)
                yellow += At(x, y) == kYellow;
        EXPECT_EQ(yellow, 9 + 8) << "one sun, whole, at 23:" << minute;
    }
}

TEST_F(DayAndNight, GridMarkersAndLabelsAreDrawnOverTheNight)
{
    const host::WallTime when = Wall(2026, 3, 20, 14, 46);
    Start(when, true, {"/l:Bangkok"});
    LatitudeLinesOn = 1;
    MarkAllOn = 1;
    Repaint();
    // Bangkok (100 E, 13.75 N) is 140 degrees from the sun: night. Its box (269, 94)-(271, 92)
    // and its white name from (275, 90).
    EXPECT_TRUE(IsNight(At(268, 93)));
    for (int x = 269; x <= 271; x++)
        for (int y = 92; y <= 94; y++)
            EXPECT_EQ(At(x, y), kYellow) << x << "," << y;
    const auto& font = gpi::DefaultFontMetrics();
    int white = 0;
    for (int x = 275; x < 275 + gpi::TextWidth("Bangkok", 7); x++)
        for (int y = 90 - font.descent; y < 90 + font.ascent; y++)
            white += At(x, y) == gpi::ColorToRgb(CLR_WHITE);
    EXPECT_GT(white, 6);
    // The equator is dotted in brown over the night side as over the day side.
    int brown = 0, under = 0;
    for (int x = 260; x < 340; x++) {
        const uint32_t p = At(x, 80);
        brown += p == gpi::ColorToRgb(CLR_BROWN);
        under += IsNight(p);
    }
    EXPECT_GT(brown, 30);
    EXPECT_GT(under, 30);
    EXPECT_EQ(brown + under, 80);
    // The mark-all box of the place at (0, 0), on the day side, is drawn too (under the
    // equator's dots).
    EXPECT_EQ(At(169, 81), kYellow);
    EXPECT_EQ(At(171, 79), kYellow);
}

// Without the setting the map starts as always; the menu item turns the shading on with a
// check mark, and off again to the very picture of before.
TEST_F(DayAndNight, TheMenuItemTogglesTheShadingAndItsCheckMark)
{
    const host::WallTime when = Wall(2026, 3, 20, 14, 46);
    Start(when, false);
    EXPECT_EQ(DayNightOn, 0);
    EXPECT_EQ(CheckMark(), 0);
    const std::vector<uint32_t> plain = Pels();
    int nightPels = 0;
    for (uint32_t p : plain)
        nightPels += IsNight(p);
    EXPECT_EQ(nightPels, 0);

    // Alt+M opens the Map pull-down, D chooses "~Day and Night".
    program->desktop().keyChar('m', host::ModAlt);
    program->desktop().keyChar('d');
    EXPECT_EQ(DayNightOn, 1);
    EXPECT_EQ(CheckMark(), MIA_CHECKED);
    nightPels = 0;
    for (uint32_t p : Pels())
        nightPels += IsNight(p);
    EXPECT_GT(nightPels, 360 * 180 / 3);

    program->desktop().keyChar('m', host::ModAlt);
    program->desktop().keyChar('d');
    EXPECT_EQ(DayNightOn, 0);
    EXPECT_EQ(CheckMark(), 0);
    EXPECT_TRUE(Pels() == plain) << "off again, the map is the plain map";
}

TEST_F(DayAndNight, TheSettingStartsTheShadingWithItsCheckMark)
{
    Start(Wall(2026, 6, 21, 8, 24));
    EXPECT_EQ(DayNightOn, 1);
    EXPECT_EQ(CheckMark(), MIA_CHECKED);
    EXPECT_TRUE(IsNight(At(0, 0)));
}

// The minute update: at second 0 the map is repainted when the terminator has moved by a pel
// since the picture was drawn, and only then. A paint of part of the map keeps the instant of
// the rest of the picture.
TEST_F(DayAndNight, TheMinuteUpdateRepaintsOnlyWhenTheTerminatorMoved)
{
    Start(Wall(2026, 3, 20, 12, 0, 0));
    harness::Recorder recorder;
    auto paints = [&] {
        int n = 0;
        for (const harness::Message& m : recorder.messages())
            n += m.hwnd == MapClient && m.msg == WM_PAINT;
        return n;
    };
    // Seconds 1 to 59 never repaint.
    program->desktop().advance(59000);
    EXPECT_EQ(paints(), 0);

    std::vector<uint32_t> before = Pels();
    int repainted = 0;
    for (int minute = 1; minute <= 60; minute++) {
        recorder.clear();
        program->desktop().advance(60000);
        const int painted = paints();
        ASSERT_LE(painted, 1) << "minute " << minute;
        std::vector<uint32_t> after = Pels();
        // A repaint shows a moved terminator; without one the picture stays.
        EXPECT_EQ(after != before, painted == 1) << "minute " << minute;
        repainted += painted;
        // A small part of the map painted again matches the rest.
        RECTL part{100, 50, 140, 90};
        WinInvalidateRect(MapClient, &part, FALSE);
        program->desktop().pump();
        EXPECT_TRUE(Pels() == after) << "minute " << minute;
        before = after;
    }
    // The sun moves a quarter of a degree a minute: at a pel per degree, a repaint about every
    // four minutes.
    EXPECT_GE(repainted, 13);
    EXPECT_LE(repainted, 17);

    // A minimised map is not repainted at all.
    WinSetWindowPos(MapFrame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
    program->desktop().pump();
    recorder.clear();
    program->desktop().advance(10 * 60000);
    EXPECT_EQ(paints(), 0);
}

}  // namespace
