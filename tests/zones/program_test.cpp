// Zones in the running program on the headless host: "#GMT_Offset auto" makes a place show the
// same time whatever the machine's zone, a file without the new lines draws as before, an
// unknown zone keeps the written offset, and every place of the bundled file shows its civil
// time in July and in December.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "startup/veltrax.h"
#include "tests/support/program/program.h"
#include "tests/support/utc.h"

namespace {

using testprogram::Line;
using testprogram::PlaceLine;
using testprogram::Program;

// The machine's zone for the life of the scope, as a user's TZ variable gives it.
class MachineZone {
public:
    explicit MachineZone(const char* tz)
    {
        const char* old = std::getenv("TZ");
        hadOld_ = old != nullptr;
        if (old)
            old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~MachineZone()
    {
        if (hadOld_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool hadOld_ = false;
    std::string old_;
};

using testtime::Utc;

// Every pel of the desktop after start-up with the given file and arguments; setClock sets the
// virtual clock before anything is drawn.
std::vector<uint32_t> Desktop(const std::string& file, const std::vector<std::string>& args,
                              const std::function<void(host::HeadlessHost&)>& setClock)
{
    Program program(file);
    setClock(program.host());
    EXPECT_TRUE(program.start(args));
    std::vector<uint32_t> pels;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            pels.push_back(program.desktop().pel(x, y));
    return pels;
}

std::function<void(host::HeadlessHost&)> AtUtc(LONGLONG utc)
{
    return [utc](host::HeadlessHost& h) { h.setUtc(utc); };
}

std::function<void(host::HeadlessHost&)> AtLocal(int hours, int minutes)
{
    return [hours, minutes](host::HeadlessHost& h) {
        host::WallTime t;
        t.year = 2026;
        t.month = 7;
        t.day = 15;
        t.hours = hours;
        t.minutes = minutes;
        h.setWallClock(t);
    };
}

const std::string kSettings = Line("#ClockSize  120 140");
std::string London(const char* offset)
{
    return PlaceLine(0, 7, 'W', 51, 30, 'N', offset, "London, UK");
}

TEST(GmtOffsetAuto, APlaceShowsTheSameTimeWhateverTheMachinesZone)
{
    const LONGLONG july = Utc(2026, 7, 15, 10, 9);
    const std::string zoned =
        kSettings + Line("#GMT_Offset auto") + London(" 0.00") + Line("#Zone       Europe/London");
    const std::string plain = kSettings + Line("#GMT_Offset auto") + London(" 0.00");
    std::vector<uint32_t> summer, winter, standard;
    {
        // What a fixed-offset file shows on a machine on UTC: 11:09 in summer time, 10:09 without.
        MachineZone utc("UTC");
        summer = Desktop(kSettings + London(" 1.00"), {"/C:Lon"}, AtUtc(july));
        standard = Desktop(kSettings + London(" 0.00"), {"/C:Lon"}, AtUtc(july));
    }
    ASSERT_NE(summer, standard) << "the two hours must draw differently for the comparison to mean anything";
    for (const char* tz : {"America/New_York", "Asia/Kolkata", "Australia/Lord_Howe"}) {
        MachineZone machine(tz);
        EXPECT_EQ(Desktop(zoned, {"/C:Lon"}, AtUtc(july)), summer) << tz;
        EXPECT_EQ(Desktop(plain, {"/C:Lon"}, AtUtc(july)), standard) << tz;
        // The record carries the machine's offset at the instant, so GMT is the same instant.
        Program program(plain);
        program.host().setUtc(july);
        ASSERT_TRUE(program.start({}));
        EXPECT_EQ(QueryGmtSeconds(), july) << tz;
    }
}

TEST(GmtOffsetAuto, FollowsTheMachinesOwnSummerTimeChangeWithoutARestart)
{
    // New York's clocks go back at 06:00 UTC; the London clock stays on the instant.
    MachineZone machine("America/New_York");
    Program program(kSettings + Line("#GMT_Offset auto") + London(" 0.00"));
    program.host().setUtc(Utc(2026, 11, 1, 5, 58));
    ASSERT_TRUE(program.start({"/C:Lon"}));
    EXPECT_EQ(QueryGmtSeconds(), Utc(2026, 11, 1, 5, 58));
    program.host().advance(3 * 60 * 1000);
    EXPECT_EQ(QueryGmtSeconds(), Utc(2026, 11, 1, 6, 1));
    DATETIME now;
    DosGetDateTime(&now);
    EXPECT_EQ(now.hours, 1);
    EXPECT_EQ(now.minutes, 1);
    EXPECT_EQ(now.timezone, 300);
}

TEST(ZoneLines, FilesWithoutThemDrawAsBeforeAndUnknownZonesKeepTheWrittenOffset)
{
    const std::string old = kSettings + Line("#GMT_Offset 0 0") + London(" 0.00");
    std::vector<uint32_t> reference;
    {
        MachineZone utc("UTC");
        reference = Desktop(old, {"/C:Lon"}, AtLocal(10, 9));
    }
    struct Case {
        const char* tz;
        std::string file;
    } cases[] = {
        // The numbers of GMT_Offset are all that count, whatever the machine's own zone.
        {"America/New_York", old},
        {"Asia/Kathmandu", old},
        {"UTC", old + Line("#Zone       Mars/Olympus_Mons")},
        {"UTC", kSettings + Line("#Zone       Asia/Tokyo") + London(" 0.00")},  // before any place
        {"UTC", old + Line("#Zone       europe/london")},
    };
    for (const Case& c : cases) {
        MachineZone machine(c.tz);
        EXPECT_EQ(Desktop(c.file, {"/C:Lon"}, AtLocal(10, 9)), reference) << c.tz << "\n" << c.file;
    }
}

// The zone named by the #Zone line after each place line of the file, in place order.
std::vector<std::string> ZonesOf(const std::string& file)
{
    std::vector<std::string> zones;
    for (size_t at = 0; at + 63 <= file.size(); at += 63) {
        std::string line = file.substr(at, 61);
        if (line[0] == '#' && line.compare(0, 12, "#Zone       ") == 0) {
            zones.back() = line.substr(12, line.find(' ', 12) - 12);
        } else if (line[0] != '#' && line[0] != '*') {
            zones.push_back("");
        }
    }
    return zones;
}

TEST(BundledFile, EveryPlaceShowsTheDatabasesCivilTimeInJulyAndDecember)
{
    const std::string file = testprogram::BundledFile();
    const std::vector<std::string> zones = ZonesOf(file);
    ASSERT_EQ(zones.size(), 300u);
    Program program(file);
    ASSERT_TRUE(program.start({}));
    ASSERT_EQ(LocationCount, 300);
    EXPECT_TRUE(Settings.GmtOffsetAuto);
    int differFromWritten[2] = {0, 0};
    const LONGLONG instants[2] = {Utc(2026, 7, 15, 12, 0), Utc(2026, 12, 18, 12, 0)};
    for (int k = 0; k < 2; ++k) {
        for (SHORT i = 0; i < LocationCount; ++i) {
            ASSERT_FALSE(zones[i].empty()) << i;
            ASSERT_NE(LocationZone[i], NULLHANDLE) << zones[i];
            ParseLocation(i);
            SHORT hours = OffsetHours, minutes = OffsetMinutes;
            ComputeZoneOffset(LocationZone[i], instants[k], &hours, &minutes);
            differFromWritten[k] += hours != OffsetHours || minutes != OffsetMinutes;
            SHORT localHours, localMinutes;
            ComputeLocalTime(12, 0, hours, minutes, &localHours, &localMinutes);
            // The C library's own reading of the database is the witness.
            MachineZone zone(zones[i].c_str());
            std::time_t t = static_cast<std::time_t>(instants[k]);
            std::tm civil{};
            localtime_r(&t, &civil);
            EXPECT_EQ(localHours, civil.tm_hour) << NameBuffer << " " << zones[i] << " instant " << k;
            EXPECT_EQ(localMinutes, civil.tm_min) << NameBuffer << " " << zones[i] << " instant " << k;
        }
    }
    // Summer time in the north in July and in the south in December.
    EXPECT_GT(differFromWritten[0], 50);
    EXPECT_GT(differFromWritten[1], 5);
}

// Sets the written offset (columns 17 to 22) of the first place line whose text begins so.
void SetOffset(std::string& file, const std::string& text, const char* offset6)
{
    for (size_t at = 0; at + 63 <= file.size(); at += 63)
        if (file.compare(at + PLACE_TEXT_COLUMN, text.size(), text) == 0 && file[at] != '#') {
            file.replace(at + 17, 6, offset6);
            return;
        }
    ADD_FAILURE() << text;
}

TEST(BundledFile, ClocksDrawTheCivilTimeOnAMachineInAnyZone)
{
    const std::vector<std::string> args = {"/C:Syd", "/C:Lon", "/C:Santiago", "/C:New York"};
    const LONGLONG december = Utc(2026, 12, 18, 12, 0);
    // The same file with fixed offsets that are the civil ones in December, on a UTC machine.
    std::string fixed;
    const std::string file = testprogram::BundledFile();
    for (size_t at = 0; at + 63 <= file.size(); at += 63) {
        std::string line = file.substr(at, 63);
        if (line.compare(0, 6, "#Zone ") == 0)
            continue;
        if (line.compare(0, 16, "#GMT_Offset auto") == 0)
            line = Line("#GMT_Offset 0 0");
        fixed += line;
    }
    SetOffset(fixed, "Sydney, Australia", " 11.00");
    SetOffset(fixed, "Santiago, Chile", " -3.00");
    std::vector<uint32_t> expected;
    {
        MachineZone utc("UTC");
        expected = Desktop(fixed, args, AtUtc(december));
    }
    for (const char* tz : {"UTC", "Australia/Lord_Howe", "America/Los_Angeles"}) {
        MachineZone machine(tz);
        EXPECT_EQ(Desktop(file, args, AtUtc(december)), expected) << tz;
    }
}

}  // namespace
