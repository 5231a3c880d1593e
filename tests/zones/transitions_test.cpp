// Zone offsets from the system's database through the platform's zone calls, and on to the
// clock hands: the minute before, of and after each change, for summer times of both
// hemispheres, half-hour and 45-minute zones, zones without summer time and a changed rule.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "clock/clock.h"
#include "startup/veltrax.h"
#include "tests/support/utc.h"

namespace {

using testtime::Utc;

// The local time a clock of the zone shows at an instant, as "HH:MM", with its hand indices.
struct Shown {
    std::string time;
    SHORT hourIndex, minuteIndex;
    BOOL pm;
};

Shown ShownAt(HZONE zone, LONGLONG utc)
{
    // The written offset is a value no zone has, so that a lookup that leaves it shows.
    SHORT offsetHours = 7, offsetMinutes = 7;
    ComputeZoneOffset(zone, utc, &offsetHours, &offsetMinutes);
    LONGLONG second = ((utc % 86400) + 86400) % 86400;
    SHORT localHours, localMinutes;
    ComputeLocalTime((SHORT)(second / 3600), (SHORT)(second / 60 % 60), offsetHours, offsetMinutes, &localHours,
                     &localMinutes);
    Shown s;
    ComputeHandPositions(localHours, localMinutes, &s.hourIndex, &s.minuteIndex, &s.pm);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", localHours, localMinutes);
    s.time = text;
    return s;
}

TEST(ZoneTransitions, TheMinuteBeforeOfAndAfterEachChange)
{
    struct Case {
        const char* zone;
        int y, mo, d, h, mi;  // the change, in UTC
        const char *before, *at, *after;
    } cases[] = {
        {"Europe/London", 2026, 3, 29, 1, 0, "00:59", "02:00", "02:01"},
        {"Europe/London", 2026, 10, 25, 1, 0, "01:59", "01:00", "01:01"},
        {"America/New_York", 2026, 3, 8, 7, 0, "01:59", "03:00", "03:01"},
        {"America/New_York", 2026, 11, 1, 6, 0, "01:59", "01:00", "01:01"},
        {"Australia/Sydney", 2026, 4, 4, 16, 0, "02:59", "02:00", "02:01"},
        {"Australia/Sydney", 2026, 10, 3, 16, 0, "01:59", "03:00", "03:01"},
        {"America/Santiago", 2026, 4, 5, 3, 0, "23:59", "23:00", "23:01"},
        {"America/Santiago", 2026, 9, 6, 4, 0, "23:59", "01:00", "01:01"},
        {"Australia/Lord_Howe", 2026, 4, 4, 15, 0, "01:59", "01:30", "01:31"},
        {"Australia/Lord_Howe", 2026, 10, 3, 15, 30, "01:59", "02:30", "02:31"},
        {"Pacific/Chatham", 2026, 4, 4, 14, 0, "03:44", "02:45", "02:46"},
        {"Pacific/Chatham", 2026, 9, 26, 14, 0, "02:44", "03:45", "03:46"},
        // No summer time: the minutes only run on.
        {"Asia/Kolkata", 2026, 7, 15, 12, 0, "17:29", "17:30", "17:31"},
        {"Asia/Kathmandu", 2026, 12, 18, 12, 0, "17:44", "17:45", "17:46"},
        // Moscow kept +4 from 2011 and went back to +3 for good in October 2014.
        {"Europe/Moscow", 2014, 10, 25, 22, 0, "01:59", "01:00", "01:01"},
    };
    for (const Case& c : cases) {
        HZONE zone = NULLHANDLE;
        ASSERT_EQ(DosOpenZone(c.zone, &zone), NO_ERROR) << c.zone;
        LONGLONG change = Utc(c.y, c.mo, c.d, c.h, c.mi);
        const char* expected[3] = {c.before, c.at, c.after};
        for (int k = 0; k < 3; ++k) {
            Shown s = ShownAt(zone, change + (k - 1) * 60);
            EXPECT_EQ(s.time, expected[k]) << c.zone << " " << c.mo << "-" << c.d << " minute " << k - 1;
            // The dial: the hour hand steps every 12 minutes on the 12-hour face.
            int h = std::stoi(std::string(expected[k], 2)), m = std::stoi(std::string(expected[k] + 3, 2));
            EXPECT_EQ(s.minuteIndex, m) << c.zone;
            EXPECT_EQ(s.hourIndex, m / 12 + (h % 12) * 5) << c.zone << " " << expected[k];
            EXPECT_EQ(s.pm, h >= 12) << c.zone;
        }
    }
}

TEST(ZoneTransitions, NamesTheDatabaseDoesNotKnowGiveNoZone)
{
    // Names that no zone can have do not open.
    for (const char* name : {"", "localtime", "/etc/localtime", "../zoneinfo/Europe/London", "Europe/London "}) {
        HZONE zone = 77;
        EXPECT_EQ(DosOpenZone(name, &zone), ERROR_FILE_NOT_FOUND) << "'" << name << "'";
        EXPECT_EQ(zone, NULLHANDLE) << name;
    }
    // Names of the database's form open, and give no offset when it has no such zone (a
    // folder is no zone either).
    for (const char* name : {"Mars/Olympus_Mons", "europe/london", "America"}) {
        HZONE zone = NULLHANDLE;
        EXPECT_EQ(DosOpenZone(name, &zone), NO_ERROR) << "'" << name << "'";
        SHORT east = 99;
        EXPECT_EQ(DosQueryZoneOffset(zone, 0, &east), ERROR_FILE_NOT_FOUND) << name;
        EXPECT_EQ(east, 99) << name;
        SHORT hours = -3, minutes = -30;
        ComputeZoneOffset(zone, Utc(2026, 7, 15, 12, 0), &hours, &minutes);
        EXPECT_EQ(hours, -3) << name;
        EXPECT_EQ(minutes, -30) << name;
    }
    // An unknown zone leaves the written offset to the clock.
    SHORT hours = -3, minutes = -30;
    ComputeZoneOffset(NULLHANDLE, Utc(2026, 7, 15, 12, 0), &hours, &minutes);
    EXPECT_EQ(hours, -3);
    EXPECT_EQ(minutes, -30);
    // The same name twice is the same handle: a zone is loaded once.
    HZONE a = NULLHANDLE, b = NULLHANDLE;
    ASSERT_EQ(DosOpenZone("America/St_Johns", &a), NO_ERROR);
    ASSERT_EQ(DosOpenZone("America/St_Johns", &b), NO_ERROR);
    EXPECT_EQ(a, b);
    SHORT east = 0;
    ASSERT_EQ(DosQueryZoneOffset(a, Utc(2026, 1, 15, 12, 0), &east), NO_ERROR);
    EXPECT_EQ(east, -210);
    EXPECT_EQ(DosQueryZoneOffset(a + 1000, 0, &east), ERROR_INVALID_HANDLE);
}

// A zone is looked for and read when its offset is first asked for, not when it is opened: a
// file that starts like a zone file but is none gives no offset, nor does a file that does not
// start like one, and a copy of a real zone reads as the zone. TZDIR points the database at a
// fixture folder, as it does for the library.
TEST(ZoneTransitions, ZoneFilesAreLookedForAndReadWhenFirstAsked)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("veltrax-tzdir-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Test");
    std::ofstream(dir / "Test" / "Garbled", std::ios::binary) << "TZif but nothing of a zone follows";
    std::ofstream(dir / "Test" / "Plain", std::ios::binary) << "Europe/London";
    fs::copy_file("/usr/share/zoneinfo/Asia/Kolkata", dir / "Test" / "Copy");
    const char* saved = std::getenv("TZDIR");
    const std::string before = saved ? saved : "";
    ::setenv("TZDIR", dir.c_str(), 1);

    HZONE garbled = NULLHANDLE, plain = 77, copy = NULLHANDLE, utc = NULLHANDLE;
    EXPECT_EQ(DosOpenZone("Test/Garbled", &garbled), NO_ERROR);
    EXPECT_NE(garbled, NULLHANDLE);
    EXPECT_EQ(DosOpenZone("Test/Plain", &plain), NO_ERROR);
    // A zone whose file comes only after it was opened is found: nothing was looked for yet.
    HZONE late = NULLHANDLE;
    EXPECT_EQ(DosOpenZone("Test/Late", &late), NO_ERROR);
    fs::copy_file("/usr/share/zoneinfo/Asia/Kolkata", dir / "Test" / "Late");
    EXPECT_EQ(DosOpenZone("Test/Copy", &copy), NO_ERROR);
    EXPECT_EQ(DosOpenZone("UTC", &utc), NO_ERROR);
    SHORT east = 99;
    EXPECT_EQ(DosQueryZoneOffset(garbled, Utc(2026, 1, 15, 12, 0), &east), ERROR_FILE_NOT_FOUND);
    // Asked again, the zone is not read again and still gives nothing.
    EXPECT_EQ(DosQueryZoneOffset(garbled, Utc(2026, 7, 15, 12, 0), &east), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DosQueryZoneOffset(plain, Utc(2026, 7, 15, 12, 0), &east), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(east, 99);
    ASSERT_EQ(DosQueryZoneOffset(late, Utc(2026, 1, 15, 12, 0), &east), NO_ERROR);
    EXPECT_EQ(east, 330);
    ASSERT_EQ(DosQueryZoneOffset(copy, Utc(2026, 1, 15, 12, 0), &east), NO_ERROR);
    EXPECT_EQ(east, 330);
    ASSERT_EQ(DosQueryZoneOffset(utc, Utc(2026, 7, 15, 12, 0), &east), NO_ERROR);
    EXPECT_EQ(east, 0);
    // An unreadable zone leaves the written offset to the clock.
    SHORT hours = 2, minutes = 0;
    ComputeZoneOffset(garbled, Utc(2026, 7, 15, 12, 0), &hours, &minutes);
    EXPECT_EQ(hours, 2);
    EXPECT_EQ(minutes, 0);

    if (saved)
        ::setenv("TZDIR", before.c_str(), 1);
    else
        ::unsetenv("TZDIR");
    fs::remove_all(dir);
}

}  // namespace
