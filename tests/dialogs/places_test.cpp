// Adding and removing places: the reference file compared byte for byte after each write, a
// file changed on disk, the 399th and 400th place, a fault injected at each platform call of a
// write and a crash at each of its steps (the file is always the old one or the new one), a
// lock held by another program, the installed copy, and the two dialogs driven by keys.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fcntl.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "checker/check.h"
#include "clock/clock.h"
#include "dialogs/dialogs.h"
#include "dialogs/places.h"
#include "platform/base/errors.h"
#include "platform/dos/datapath.h"
#include "resources/resources.h"
#include "startup/refwrite.h"
#include "startup/veltrax.h"
#include "tests/dialogs/scene.h"

using namespace scene;

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// A text padded with blanks to the 61 characters before a line end.
std::string Padded(const std::string& text)
{
    std::string s = text;
    s.resize(REFERENCE_LINE_LENGTH - 2, ' ');
    return s;
}

const char kGazetteer[] =
    "* the tests' own gazetteer\n"
    "Z 345 Asia/Kathmandu\n"
    "Z 0 Atlantic/Reykjavik\n"
    "Z -210 America/St_Johns\n"
    "C Nepal\n"
    "C Iceland\n"
    "C Canada\n"
    "1662 5119 0 0 Kathmandu\n"
    "3848 -1314 1 1 Reykjav\xA1k\n"
    "2834 -3163 2 2 St. John's\n"
    "3880 -1276 1 1 Reykholt\n";

const std::string kKathmanduLine = Padded(" 85 19 E 27 42 N   5.45  Kathmandu, Nepal");
const std::string kKathmanduZone = Padded("#Zone       Asia/Kathmandu");
const std::string kReykjavikLine = Padded(" 21 54 W 64  8 N   0.00  Reykjav\xA1k, Iceland");
const std::string kReykjavikZone = Padded("#Zone       Atlantic/Reykjavik");
const std::string kStJohnsLine = Padded(" 52 43 W 47 14 N  -3.30  St. John's, Canada");

// The scenes' file: a comment, a setting, three places of which Paris has a zone line with a
// comment before it.
std::vector<std::string> FileLines()
{
    return {
        Padded("* places for the tests") + "\r\n",
        Padded("#MapSize    400 280") + "\r\n",
        LocationLine("  0  7 W 51 30 N  0.00", "London, England"),
        LocationLine("  2 20 E 48 52 N  1.00", "Paris, France"),
        Padded("* the zone of Paris") + "\r\n",
        Padded("#Zone       Europe/Paris") + "\r\n",
        LocationLine(" 13 25 E 52 30 N  1.00", "Berlin, Germany"),
    };
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines)
        s += l;
    return s;
}

class PlacesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ForgetGazetteer();
        base::ClearFaults();
    }
    void TearDown() override
    {
        base::ClearFaults();
        ForgetGazetteer();
        dos::SetDataPath({});
        dos::SetUserFolders("", "");
    }
    // A gazetteer place by name, loaded from the tests' gazetteer in the current folder.
    LONG Gazetteer(const char* name)
    {
        WriteFile(GAZETTEER_FILE_NAME, kGazetteer);
        EXPECT_EQ(LoadGazetteer(), GAZETTEER_READ);
        for (LONG i = 0; i < GazetteerCount; i++)
            if (std::strcmp(GazetteerName(i), name) == 0)
                return i;
        return -1;
    }
    USHORT Add(const char* name)
    {
        char place[PLACE_LINE_SIZE], zone[PLACE_LINE_SIZE];
        MakePlaceLines(Gazetteer(name), place, zone);
        return WriteAddedPlace(MapClient, place, zone);
    }
};

TEST_F(PlacesTest, PlaceLinesInTheFilesColumns)
{
    Scene s(FileLines());
    struct Case {
        const char* name;
        std::string line, zone;
    } cases[] = {
        {"Kathmandu", kKathmanduLine, kKathmanduZone},
        {"Reykjav\xA1k", kReykjavikLine, kReykjavikZone},
        {"St. John's", kStJohnsLine, Padded("#Zone       America/St_Johns")},
    };
    for (const Case& c : cases) {
        char place[PLACE_LINE_SIZE], zone[PLACE_LINE_SIZE];
        MakePlaceLines(Gazetteer(c.name), place, zone);
        EXPECT_EQ(std::string(place), c.line) << c.name;
        EXPECT_EQ(std::string(zone), c.zone) << c.name;
    }
}

// Add writes the old bytes and the two lines; the old file is kept as VELTRAX.BAK, the mode
// stays; remove takes the place and its zone lines (past a comment) out again.
TEST_F(PlacesTest, AddAndRemoveRoundTripByteForByte)
{
    Scene s(FileLines());
    const std::string old = Joined(FileLines());
    ASSERT_EQ(::chmod(REFERENCE_FILE_NAME, 0640), 0);
    NoteReferenceFile();  // the mode change is a change on disk
    ASSERT_EQ(Add("Kathmandu"), WRITE_DONE);
    const std::string added = old + kKathmanduLine + "\r\n" + kKathmanduZone + "\r\n";
    EXPECT_EQ(ReadFile(REFERENCE_FILE_NAME), added);
    EXPECT_EQ(ReadFile(BACKUP_FILE_NAME), old);
    struct stat st {};
    ASSERT_EQ(::stat(REFERENCE_FILE_NAME, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_FALSE(Exists(NEW_FILE_NAME));
    EXPECT_FALSE(Exists(NEW_BACKUP_NAME));

    ASSERT_EQ(WriteRemovedPlace(MapClient, 1), WRITE_DONE);  // Paris
    std::vector<std::string> lines = FileLines();
    lines.erase(lines.begin() + 5);  // its #Zone line; the comment before it stays
    lines.erase(lines.begin() + 3);
    EXPECT_EQ(ReadFile(REFERENCE_FILE_NAME), Joined(lines) + kKathmanduLine + "\r\n" + kKathmanduZone + "\r\n");
    EXPECT_EQ(ReadFile(BACKUP_FILE_NAME), added);
}

TEST_F(PlacesTest, LineEndsFollowTheFile)
{
    struct Case {
        const char* what;
        std::string file, expected;
    } cases[] = {
        {"LF lines", Padded("* lf") + "\n", Padded("* lf") + "\n" + kKathmanduLine + "\n" + kKathmanduZone + "\n"},
        {"a last line without its end", Padded("* cut"),
         Padded("* cut") + "\r\n" + kKathmanduLine + "\r\n" + kKathmanduZone + "\r\n"},
        {"an empty file", "", kKathmanduLine + "\r\n" + kKathmanduZone + "\r\n"},
        {"a comment longer than the writer's line buffer", "*" + std::string(3000, 'x') + "\r\n",
         "*" + std::string(3000, 'x') + "\r\n" + kKathmanduLine + "\r\n" + kKathmanduZone + "\r\n"},
    };
    for (const Case& c : cases) {
        Scene s({c.file});
        ASSERT_EQ(Add("Kathmandu"), WRITE_DONE) << c.what;
        EXPECT_EQ(ReadFile(REFERENCE_FILE_NAME), c.expected) << c.what;
        ForgetGazetteer();
    }
}

// A new name is written in the file's own code: UTF-8 in a file whose letters are UTF-8, code
// page 437 otherwise; a loaded record whose letters were read in another code still counts as
// the line it came from.
TEST_F(PlacesTest, NamesFollowTheFilesCode)
{
    // 61 characters, 62 bytes: the line is padded by its letters, as in code page 437.
    const std::string utf8Reykjavik = Padded(" 21 54 W 64  8 N   0.00  Reykjav\xC3\xADk, Iceland") + " ";
    struct Case {
        const char* what;
        std::string file, added;
    } cases[] = {
        {"UTF-8", Padded("* Z\xC3\xBCrich") + "\r\n", utf8Reykjavik},
        {"code page 437", Padded("* Z\x81rich") + "\r\n", kReykjavikLine},
        {"ASCII", Padded("* Zurich") + "\r\n", kReykjavikLine},
        {"bytes that are no UTF-8", Padded("* Z\xC3rich") + "\r\n", kReykjavikLine},
    };
    for (const Case& c : cases) {
        Scene s({c.file});
        ASSERT_EQ(Add("Reykjav\xA1k"), WRITE_DONE) << c.what;
        EXPECT_EQ(ReadFile(REFERENCE_FILE_NAME), c.file + c.added + "\r\n" + kReykjavikZone + "\r\n") << c.what;
        ForgetGazetteer();
    }
    // The record holds the name in code page 437, the line in UTF-8: still the same place.
    Scene s({LocationLine(" 21 54 W 64  8 N  0.00", "Reykjav\xC3\xADk, Iceland")});
    LocationTable[0].Text[PLACE_TEXT_COLUMN + 7] = '\xA1';
    NoteReferenceFile();
    EXPECT_FALSE(ReferenceNote.Stale);
    EXPECT_EQ(WriteRemovedPlace(MapClient, 0), WRITE_DONE);
    EXPECT_EQ(ReadFile(REFERENCE_FILE_NAME), "");
}

TEST_F(PlacesTest, AFileChangedOnDiskIsNotWritten)
{
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"content, same size",
         [] {
             std::string b = ReadFile(REFERENCE_FILE_NAME);
             b[2] = 'X';
             WriteFile(REFERENCE_FILE_NAME, b);
         }},
        {"a line added",
         [] { WriteFile(REFERENCE_FILE_NAME, ReadFile(REFERENCE_FILE_NAME) + Padded("* new") + "\r\n"); }},
        {"only its time",
         [] {
             struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
             ::utimensat(AT_FDCWD, REFERENCE_FILE_NAME, times, 0);
         }},
        {"removed", [] { ::unlink(REFERENCE_FILE_NAME); }},
    };
    for (const Case& c : cases) {
        Scene s(FileLines());
        c.change();
        const std::string now = ReadFile(REFERENCE_FILE_NAME);
        EXPECT_EQ(Add("Kathmandu"), WRITE_CHANGED) << c.what;
        EXPECT_EQ(ReadFile(REFERENCE_FILE_NAME), now) << c.what;
        EXPECT_FALSE(Exists(BACKUP_FILE_NAME)) << c.what;
        EXPECT_FALSE(Exists(NEW_FILE_NAME)) << c.what;
        ForgetGazetteer();
    }
}

TEST_F(PlacesTest, The399thPlaceIsWrittenThe400thIsNot)
{
    std::vector<std::string> lines;
    for (int i = 0; i < MAX_LOCATIONS - 1; i++)
        lines.push_back(LocationLine("  0  0 E  0  0 N  0.00", "Place " + std::to_string(i)));
    Scene s(lines);
    ASSERT_EQ(LocationCount, MAX_LOCATIONS - 1);
    ASSERT_EQ(Add("Kathmandu"), WRITE_DONE);
    const std::string full = ReadFile(REFERENCE_FILE_NAME);
    EXPECT_EQ(full, Joined(lines) + kKathmanduLine + "\r\n" + kKathmanduZone + "\r\n");
    // The file now holds 399 places: nothing more is written.
    EXPECT_EQ(Add("Reykjav\xA1k"), WRITE_FULL);
    EXPECT_EQ(ReadFile(REFERENCE_FILE_NAME), full);
}

// A failure at each platform call of a write: the old file is left whole, nothing new stays
// beside it, and the error box names the call.
TEST_F(PlacesTest, AFaultAtEachCallLeavesTheOldFile)
{
    struct Case {
        const char* call;
        int after;  // calls of that name that still succeed
    } cases[] = {
        {"DosOpen", 0},         // the locked reading of the old file
        {"DosOpen", 1},         // the new file
        {"DosSetFileMode", 0},  // its mode
        {"DosChgFilePtr", 0},   // back to the old file's start
        {"DosWrite", 0},        // the first bytes
        {"DosWrite", 5},        // later bytes
        {"DosResetBuffer", 0},  // the flush to the disk
        {"DosClose", 0},        // the new file's close
        {"DosOpen", 2},         // the backup's new file
        {"DosResetBuffer", 1},  // the backup's flush
        {"DosMove", 0},         // the backup's rename
        {"DosMove", 1},         // the rename over the old file
        {"DosQueryUserFolder", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " after " + std::to_string(c.after));
        Scene s(FileLines());
        const std::string old = ReadFile(REFERENCE_FILE_NAME);
        Gazetteer("Kathmandu");
        base::InjectFault(c.call, base::FaultMode::Once, c.after);
        char place[PLACE_LINE_SIZE], zone[PLACE_LINE_SIZE];
        MakePlaceLines(0, place, zone);
        USHORT result = WriteAddedPlace(MapClient, place, zone);
        base::ClearFaults();
        if (std::strcmp(c.call, "DosQueryUserFolder") == 0) {
            EXPECT_EQ(result, WRITE_DONE);  // only a write to the user's copy asks for it
            continue;
        }
        EXPECT_EQ(result, WRITE_FAILED);
        EXPECT_EQ(ReadFile(REFERENCE_FILE_NAME), old);
        EXPECT_FALSE(Exists(NEW_FILE_NAME));
        EXPECT_FALSE(Exists(NEW_BACKUP_NAME));
        EXPECT_NE(s.errorOutput().find(std::string("E R R O R: ") + c.call + " - "), std::string::npos)
            << s.errorOutput();
        EXPECT_NE(s.errorOutput().find("(VELTRAX.REF is as it was) - The call was made to fail"), std::string::npos)
            << s.errorOutput();
        // The next write goes through.
        EXPECT_EQ(WriteAddedPlace(MapClient, place, zone), WRITE_DONE);
        EXPECT_EQ(ReadFile(REFERENCE_FILE_NAME), old + kKathmanduLine + "\r\n" + kKathmanduZone + "\r\n");
        ForgetGazetteer();
    }
}

// A process killed at each step of a write leaves the old file or the new one, whole.
TEST_F(PlacesTest, ACrashAtEachStepLeavesOldOrNew)
{
    struct Case {
        const char* what;
        const char* call;
        int after;
        bool newFile;  // the new file is in place after the crash
    } cases[] = {
        {"while writing", "DosWrite", 3, false},    {"before the flush", "DosResetBuffer", 0, false},
        {"after the flush", "DosClose", 0, false},  {"before the backup's rename", "DosMove", 0, false},
        {"before the rename", "DosMove", 1, false}, {"after the rename", "DosClose", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s(FileLines());
        const std::string old = ReadFile(REFERENCE_FILE_NAME);
        const std::string added = old + kKathmanduLine + "\r\n" + kKathmanduZone + "\r\n";
        Gazetteer("Kathmandu");
        char place[PLACE_LINE_SIZE], zone[PLACE_LINE_SIZE];
        MakePlaceLines(0, place, zone);
        fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            base::InjectFault(c.call, base::FaultMode::Crash, c.after);
            WriteAddedPlace(MapClient, place, zone);
            std::_Exit(0);  // not reached when the crash came
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), base::kCrashStatus);
        EXPECT_EQ(ReadFile(REFERENCE_FILE_NAME), c.newFile ? added : old);
        // What the crash left behind is cleared by the next write, which goes through.
        NoteReferenceFile();
        EXPECT_EQ(WriteAddedPlace(MapClient, place, zone), WRITE_DONE);
        EXPECT_EQ(ReadFile(REFERENCE_FILE_NAME),
                  (c.newFile ? added : old) + kKathmanduLine + "\r\n" + kKathmanduZone + "\r\n");
        EXPECT_FALSE(Exists(NEW_FILE_NAME));
        ForgetGazetteer();
    }
}

TEST_F(PlacesTest, ALockHeldByAnotherProgramIsReported)
{
    Scene s(FileLines());
    const std::string old = ReadFile(REFERENCE_FILE_NAME);
    testprogram::LockingProcess other(REFERENCE_FILE_NAME);
    ASSERT_TRUE(other.holding());
    EXPECT_EQ(Add("Kathmandu"), WRITE_FAILED);
    EXPECT_EQ(ReadFile(REFERENCE_FILE_NAME), old);
    EXPECT_NE(
        s.errorOutput().find("DosOpen - VELTRAX.REF (VELTRAX.REF is as it was) - Another program holds the file."),
        std::string::npos)
        << s.errorOutput();
}

// Read from the installed copy: the user's copy is made with the new lines; the installed one
// stays as it was, and the next write goes to the user's copy.
TEST_F(PlacesTest, TheInstalledCopyIsNeverWritten)
{
    Scene s(std::vector<std::string>{});
    ::unlink(REFERENCE_FILE_NAME);
    char cwd[512];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string installed = std::string(cwd) + "/share", user = std::string(cwd) + "/config/veltrax";
    ASSERT_EQ(::mkdir(installed.c_str(), 0755), 0);
    const std::string old = Joined(FileLines());
    WriteFile(installed + "/" REFERENCE_FILE_NAME, old);
    ASSERT_EQ(::chmod((installed + "/" REFERENCE_FILE_NAME).c_str(), 0444), 0);
    dos::SetDataPath({user, installed});
    dos::SetUserFolders(user, std::string(cwd) + "/state/veltrax");
    ASSERT_TRUE(LoadReferenceFile());
    NoteReferenceFile();
    ASSERT_EQ(ReferenceNote.Origin, FILE_ORIGIN_INSTALLED);
    // The gazetteer is found along the same path, beside the installed file.
    WriteFile(installed + "/" GAZETTEER_FILE_NAME, kGazetteer);
    ForgetGazetteer();
    EXPECT_EQ(LoadGazetteer(), GAZETTEER_READ);

    char place[PLACE_LINE_SIZE], zone[PLACE_LINE_SIZE];
    MakePlaceLines(0, place, zone);
    ASSERT_EQ(WriteAddedPlace(MapClient, place, zone), WRITE_DONE);
    EXPECT_TRUE(ReferenceCopyMade);
    EXPECT_EQ(ReadFile(installed + "/" REFERENCE_FILE_NAME), old);
    EXPECT_EQ(ReadFile(user + "/" REFERENCE_FILE_NAME), old + kKathmanduLine + "\r\n" + kKathmanduZone + "\r\n");
    EXPECT_FALSE(Exists(user + "/" BACKUP_FILE_NAME));  // a fresh copy has no earlier version
    EXPECT_FALSE(Exists(installed + "/" BACKUP_FILE_NAME));
    EXPECT_EQ(ReferenceNote.Origin, FILE_ORIGIN_USER);
    EXPECT_EQ(ReferenceNote.Path, user + "/" REFERENCE_FILE_NAME);

    ASSERT_EQ(WriteRemovedPlace(MapClient, 0), WRITE_DONE);  // London, from the user's copy
    EXPECT_FALSE(ReferenceCopyMade);
    EXPECT_EQ(ReadFile(installed + "/" REFERENCE_FILE_NAME), old);
    EXPECT_EQ(ReadFile(user + "/" BACKUP_FILE_NAME), old + kKathmanduLine + "\r\n" + kKathmanduZone + "\r\n");
}

// ----- The dialogs, as a user drives them ------------------------------------------------------

Scene::Step TypeInto(Scene& s, const char* text)
{
    return [&s, text] {
        for (const char* p = text; *p; p++)
            PushKey(s.host(), 0, (UCHAR)*p);
    };
}

Scene::Step Press(Scene& s, unsigned vk)
{
    return [&s, vk] { PushKey(s.host(), vk); };
}

std::vector<std::string> Matches()
{
    std::vector<std::string> items;
    HWND dialog = ActiveDialog(IDD_ADDLOCATION);
    SHORT n = (SHORT)SHORT1FROMMR(WinSendDlgItemMsg(dialog, IDC_MATCHLIST, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (SHORT i = 0; i < n; i++) {
        char text[64] = "";
        WinSendDlgItemMsg(dialog, IDC_MATCHLIST, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
        items.push_back(text);
    }
    return items;
}

std::string ItemText(USHORT dialog, USHORT control)
{
    return WindowText(WinWindowFromID(ActiveDialog(dialog), control));
}

// "Kathmandu" and "Reykjavik" with clocks from the Clock menu, their local time shown at once;
// one removed again; the file is the old one plus, then minus, their lines.
TEST_F(PlacesTest, AddTwoCitiesWithClocksThenRemoveOne)
{
    Scene s(FileLines());
    WriteFile(GAZETTEER_FILE_NAME, kGazetteer);
    s.desk().setTime(12, 0, 0);  // GMT, as the file gives no offset of its own
    const std::string old = ReadFile(REFERENCE_FILE_NAME);
    std::vector<std::string> listed;
    std::string time, zone;
    s.script({TypeInto(s, "kathm"),
              [&] {
                  listed = Matches();
                  time = ItemText(IDD_ADDLOCATION, IDC_TIMEINFO);
                  zone = ItemText(IDD_ADDLOCATION, IDC_ZONEINFO);
              },
              Press(s, VK_ENTER)});
    s.command(IDM_ADDLOCATION);
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(listed, (std::vector<std::string>{"Kathmandu, Nepal"}));
    EXPECT_EQ(time, "Local time 17:45, GMT+5:45");
    EXPECT_EQ(zone, "Time zone Asia/Kathmandu");
    ASSERT_EQ(LocationCount, 4);
    EXPECT_EQ(std::string(LocationTable[3].Text), kKathmanduLine.substr(0, RECORD_TEXT_LENGTH));
    ASSERT_TRUE(IsClockSlotStatus(LocationTable[3].LocationStatus));
    HWND kathmandu = ClockState[(UCHAR)LocationTable[3].LocationStatus].FrameWindow;
    EXPECT_EQ(WindowText(kathmandu), "Kathmandu");
    EXPECT_NE(ClockState[(UCHAR)LocationTable[3].LocationStatus].Zone, NULLHANDLE);

    s.script({TypeInto(s, "reykjavik"), [&] { time = ItemText(IDD_ADDLOCATION, IDC_TIMEINFO); }, Press(s, VK_ENTER)});
    s.command(IDM_ADDLOCATION);
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(time, "Local time 12:00, GMT+0:00");
    ASSERT_EQ(LocationCount, 5);
    EXPECT_TRUE(IsClockSlotStatus(LocationTable[4].LocationStatus));
    const std::string both =
        old + kKathmanduLine + "\r\n" + kKathmanduZone + "\r\n" + kReykjavikLine + "\r\n" + kReykjavikZone + "\r\n";
    EXPECT_EQ(ReadFile(REFERENCE_FILE_NAME), both);

    // Remove Kathmandu: its clock runs, so a confirmation comes first.
    s.script({[&] {
                  HWND dlg = ActiveDialog(IDD_REMOVELOCATION);
                  ASSERT_NE(dlg, NULLHANDLE);
                  int item = FindItem(dlg, "Kathmandu");
                  ASSERT_GE(item, 0);
                  WinSendDlgItemMsg(dlg, IDC_LOCATIONLIST, LM_SELECTITEM, MPFROMSHORT(item), MPFROMSHORT(TRUE));
              },
              Press(s, VK_ENTER), [&] { PushKey(s.host(), 0, 'y'); }});
    s.command(IDM_REMOVELOCATION);
    ASSERT_TRUE(s.finished());
    EXPECT_NE(s.errorOutput().find("The clock of Kathmandu is running. Stop it and remove the place?"),
              std::string::npos)
        << s.errorOutput();
    EXPECT_FALSE(WinIsWindow(0, kathmandu));
    ASSERT_EQ(LocationCount, 4);
    EXPECT_EQ(PlaceText(3).substr(0, 18), "Reykjav\xA1k, Iceland");
    EXPECT_TRUE(IsClockSlotStatus(LocationTable[3].LocationStatus));
    EXPECT_EQ(ReadFile(REFERENCE_FILE_NAME), old + kReykjavikLine + "\r\n" + kReykjavikZone + "\r\n");
}

// The file written passes the checker with no error and no warning (with a clock size whose
// title bars the desktop shows, which the built-in size does not).
TEST_F(PlacesTest, TheWrittenFilePassesTheChecker)
{
    std::vector<std::string> lines = FileLines();
    lines.insert(lines.begin() + 2, Padded("#ClockSize  120 140") + "\r\n");
    Scene s(lines);
    ASSERT_EQ(Add("Kathmandu"), WRITE_DONE);
    ASSERT_EQ(Add("St. John's"), WRITE_DONE);
    std::ostringstream out;
    EXPECT_EQ(checker::RunCheck(REFERENCE_FILE_NAME, out), 0) << out.str();
    EXPECT_NE(out.str().find("VELTRAX.REF: 12 lines, 5 places, 5 settings; 0 errors, 0 warnings\n"), std::string::npos)
        << out.str();
}

// A file changed on disk: the box offers to read it again; yes reads it, and the clock of a
// place that is still there keeps running.
TEST_F(PlacesTest, AChangedFileIsReadAgainWhenTheUserSaysSo)
{
    Scene s(FileLines());
    WriteFile(GAZETTEER_FILE_NAME, kGazetteer);
    StartClock(1, 0, 'C');  // Paris
    std::vector<std::string> lines = FileLines();
    lines.erase(lines.begin() + 2);  // London goes, from another editor
    WriteFile(REFERENCE_FILE_NAME, Joined(lines));
    const std::string changed = ReadFile(REFERENCE_FILE_NAME);
    s.script({TypeInto(s, "kath"), Press(s, VK_ENTER), [&] { PushKey(s.host(), 0, 'y'); }});
    s.command(IDM_ADDLOCATION);
    ASSERT_TRUE(s.finished());
    EXPECT_NE(s.errorOutput().find("VELTRAX.REF has changed on disk since it was read, so nothing was written. Read "
                                   "it again now?"),
              std::string::npos)
        << s.errorOutput();
    EXPECT_EQ(ReadFile(REFERENCE_FILE_NAME), changed);
    ASSERT_EQ(LocationCount, 2);
    EXPECT_EQ(PlaceText(0).substr(0, 13), "Paris, France");
    EXPECT_EQ(LocationTable[0].LocationStatus, 0);  // its clock, in slot 0
    EXPECT_EQ(ClockSlotsInUse[0], '*');
    // Now the next Add writes.
    s.script({TypeInto(s, "kath"), Press(s, VK_ENTER)});
    s.command(IDM_ADDLOCATION);
    EXPECT_EQ(ReadFile(REFERENCE_FILE_NAME), changed + kKathmanduLine + "\r\n" + kKathmanduZone + "\r\n");
}

// Up and Down in the entry field move the list's selection, and stop at its ends.
TEST_F(PlacesTest, DownInTheEntryFieldChoosesTheNextMatch)
{
    Scene s(FileLines());
    WriteFile(GAZETTEER_FILE_NAME, kGazetteer);
    std::vector<std::string> listed;
    std::string zone;
    s.script({TypeInto(s, "reyk"), [&] { listed = Matches(); }, Press(s, VK_DOWN), Press(s, VK_DOWN), Press(s, VK_UP),
              Press(s, VK_UP), Press(s, VK_DOWN), [&] { zone = ItemText(IDD_ADDLOCATION, IDC_PLACEINFO); },
              Press(s, VK_ENTER)});
    s.command(IDM_ADDLOCATION);
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(listed, (std::vector<std::string>{"Reykjav\xA1k, Iceland", "Reykholt, Iceland"}));
    EXPECT_EQ(zone, "Latitude 64 40 N, longitude 21 16 W");
    ASSERT_EQ(LocationCount, 4);
    EXPECT_EQ(PlaceText(3).substr(0, 17), "Reykholt, Iceland");
}

TEST_F(PlacesTest, AMissingGazetteerIsReported)
{
    Scene s(FileLines());
    const std::string old = ReadFile(REFERENCE_FILE_NAME);
    s.command(IDM_ADDLOCATION);
    EXPECT_NE(s.errorOutput().find("DosOpen - VELTRAX.GAZ (the places to add are not installed)"), std::string::npos)
        << s.errorOutput();
    EXPECT_EQ(LocationCount, 3);
    EXPECT_EQ(ReadFile(REFERENCE_FILE_NAME), old);
}

}  // namespace
