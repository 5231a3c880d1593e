// Zone offsets from the system's database through the platform's zone calls, and on to the
// clock hands: the minute before, of and after each change, for summer times of both
// hemispheres, half-hour and 45-minute zones, zones without summer time and a changed rule.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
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

// A zone file of the given header counts (the six counts of a version 1 header) followed by
// extra bytes of zeros.
std::string ZoneHeader(uint32_t times, uint32_t types, uint32_t chars, size_t extra)
{
    std::string bytes = "TZif";
    bytes.append(16, '\0');
    for (uint32_t count : {0u, 0u, 0u, times, types, chars})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>(count >> shift);
    bytes.append(extra, '\0');
    return bytes;
}

// A fixture folder as the database, through TZDIR as the library takes it.
class ZoneFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() / ("veltrax-tzdir-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "Test");
        const char* saved = std::getenv("TZDIR");
        hadTzdir_ = saved != nullptr;
        before_ = saved ? saved : "";
        ::setenv("TZDIR", dir_.c_str(), 1);
    }
    void TearDown() override
    {
        if (hadTzdir_)
            ::setenv("TZDIR", before_.c_str(), 1);
        else
            ::unsetenv("TZDIR");
        std::filesystem::remove_all(dir_);
    }
    void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir_ / "Test" / name, std::ios::binary) << bytes;
    }
    std::filesystem::path dir_;
    bool hadTzdir_ = false;
    std::string before_;
};

// A zone is looked for and read when its offset is first asked for, not when it is opened: a
// copy of a real zone reads as the zone, even one whose file came only after it was opened; a
// file that is no zone file, or whose header counts more than the file holds, gives no offset,
// so that its place keeps its written offset.
TEST_F(ZoneFolder, ZoneFilesAreCheckedAndReadWhenFirstAsked)
{
    std::filesystem::copy_file("/usr/share/zoneinfo/Asia/Kolkata", dir_ / "Test" / "Copy");
    write("Plain", "Europe/London");
    write("Garbled", "TZif but nothing of a zone follows");
    // 108 bytes whose header claims 2^28 transitions (1.3 GB of them), or the most there can be.
    write("Lying", ZoneHeader(1u << 28, 1, 4, 64));
    write("Largest", ZoneHeader(0x7FFFFFFF, 1, 4, 64));
    write("NoTypes", ZoneHeader(0, 0, 4, 64));
    // A header whose counts fit exactly, and one a byte short of them.
    write("Fits", ZoneHeader(2, 1, 4, 2 * 5 + 6 + 4));
    write("Short", ZoneHeader(2, 1, 4, 2 * 5 + 6 + 3));
    std::string kolkata;
    {
        std::ifstream in("/usr/share/zoneinfo/Asia/Kolkata", std::ios::binary);
        kolkata.assign(std::istreambuf_iterator<char>(in), {});
    }
    write("Truncated", kolkata.substr(0, kolkata.size() / 2));

    HZONE copy = NULLHANDLE, utc = NULLHANDLE, fits = NULLHANDLE, late = NULLHANDLE;
    EXPECT_EQ(DosOpenZone("Test/Copy", &copy), NO_ERROR);
    EXPECT_EQ(DosOpenZone("UTC", &utc), NO_ERROR);
    EXPECT_EQ(DosOpenZone("Test/Fits", &fits), NO_ERROR);
    EXPECT_EQ(DosOpenZone("Test/Late", &late), NO_ERROR);
    std::filesystem::copy_file("/usr/share/zoneinfo/Asia/Kolkata", dir_ / "Test" / "Late");
    SHORT east = 99;
    for (const char* name : {"Test/Plain", "Test/Garbled", "Test/Lying", "Test/Largest", "Test/NoTypes", "Test/Short",
                             "Test/Truncated", "Test/Missing"}) {
        HZONE zone = NULLHANDLE;
        EXPECT_EQ(DosOpenZone(name, &zone), NO_ERROR) << name;
        EXPECT_EQ(DosQueryZoneOffset(zone, Utc(2026, 1, 15, 12, 0), &east), ERROR_FILE_NOT_FOUND) << name;
        // Asked again, the zone is not looked for again and still gives nothing.
        EXPECT_EQ(DosQueryZoneOffset(zone, Utc(2026, 7, 15, 12, 0), &east), ERROR_FILE_NOT_FOUND) << name;
    }
    EXPECT_EQ(east, 99);
    ASSERT_EQ(DosQueryZoneOffset(late, Utc(2026, 1, 15, 12, 0), &east), NO_ERROR);
    EXPECT_EQ(east, 330);
    ASSERT_EQ(DosQueryZoneOffset(copy, Utc(2026, 1, 15, 12, 0), &east), NO_ERROR);
    EXPECT_EQ(east, 330);
    ASSERT_EQ(DosQueryZoneOffset(utc, Utc(2026, 7, 15, 12, 0), &east), NO_ERROR);
    EXPECT_EQ(east, 0);
    // An unknown zone leaves the written offset to the clock.
    SHORT hours = 2, minutes = 0;
    ComputeZoneOffset(NULLHANDLE, Utc(2026, 7, 15, 12, 0), &hours, &minutes);
    EXPECT_EQ(hours, 2);
    EXPECT_EQ(minutes, 0);
}

// Whatever stands in the zone folder in a zone's place (a pipe, a device, a file larger than any
// zone), opening and reading it never waits and never reads without end: the zone is refused.
// The library reads a zone through the same checks: a zone file swapped for a pipe after it was
// opened gives no offset rather than a wait. Run in a child with an alarm, so that a wait fails
// the test instead of hanging the suite.
TEST_F(ZoneFolder, PipesDevicesAndHugeFilesInTheFolderAreRefusedWithoutWaiting)
{
    std::filesystem::copy_file("/usr/share/zoneinfo/Asia/Kolkata", dir_ / "Test" / "Swapped");
    ASSERT_EQ(::mkfifo((dir_ / "Test" / "Pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir_ / "Test" / "Zero");
    {
        std::ofstream huge(dir_ / "Test" / "Huge", std::ios::binary);
        huge << ZoneHeader(1u << 20, 1, 4, 0);
    }
    std::filesystem::resize_file(dir_ / "Test" / "Huge", 64u << 20);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(10);
        int failures = 0;
        SHORT east = 99;
        for (const char* name : {"Test/Pipe", "Test/Zero", "Test/Huge"}) {
            HZONE zone = NULLHANDLE;
            failures += DosOpenZone(name, &zone) != NO_ERROR;
            failures += DosQueryZoneOffset(zone, Utc(2026, 1, 15, 12, 0), &east) != ERROR_FILE_NOT_FOUND;
        }
        // A zone file swapped for a pipe after it was opened gives no offset rather than a wait.
        HZONE swapped = NULLHANDLE;
        failures += DosOpenZone("Test/Swapped", &swapped) != NO_ERROR;
        std::filesystem::remove(dir_ / "Test" / "Swapped");
        failures += ::mkfifo((dir_ / "Test" / "Swapped").c_str(), 0600) != 0;
        failures += DosQueryZoneOffset(swapped, Utc(2026, 1, 15, 12, 0), &east) != ERROR_FILE_NOT_FOUND;
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child waited until its alarm";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "refusals that failed";
}

}  // namespace
