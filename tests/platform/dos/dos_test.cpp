// The file, search and date-time calls: return codes, sharing, read-only files, short reads,
// the handle table and the host's clock.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/host/host.h"
#include "platform/pm.h"
#include "tests/support/program/tempdir.h"

namespace {

using testprogram::LockingProcess;
using testprogram::TempDir;

// Runs the Dos file, search and clock calls against real files in a temporary current folder and
// checks return codes, buffers and handles. Find and Open wrap DosFindFirst and DosOpen with
// common defaults and hand the return code back, so each test varies just the argument it is
// about. A TempDir has to exist before names are used, because the calls take bare names from the
// current folder. Handles, injected faults, the installed host and TZ belong to the whole process,
// so tests give them back before they end.
constexpr USHORT kOpenIfExistsCreateIfNew = OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW;
// Denies reading and writing to others, so a file opened with this default must be closed before
// it can be opened again.
constexpr USHORT kReferenceMode =
    OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE | OPEN_FLAGS_NOINHERIT | OPEN_FLAGS_FAIL_ON_ERROR;

// Closes the search at once unless the caller takes the handle through dirOut, and then the caller
// must close it. On failure dirOut is left unset. cb is separate from the real size of buf so that
// a test can claim a shorter buffer.
USHORT Find(const char* name, FILEFINDBUF& buf, USHORT cb = sizeof(FILEFINDBUF), HDIR* dirOut = nullptr)
{
    // Asks for a new search handle; the call replaces this value with the handle it gives.
    HDIR dir = HDIR_CREATE;
    // Goes in as the number of entries wanted and comes back as the number found.
    USHORT count = 1;
    USHORT rc = DosFindFirst(name, &dir, FILE_NORMAL, &buf, cb, &count, 0);
    if (rc == NO_ERROR) {
        EXPECT_EQ(count, 1);
        if (dirOut)
            *dirOut = dir;
        else
            EXPECT_EQ(DosFindClose(dir), NO_ERROR);
    }
    return rc;
}

// On NO_ERROR the caller owns hf and must close it. The action is copied out after a failure too,
// so it means something only once the return code has been checked.
USHORT Open(const char* name, HFILE& hf, USHORT flags = kOpenIfExistsCreateIfNew, USHORT mode = kReferenceMode,
            USHORT* actionOut = nullptr)
{
    USHORT action = 0;
    USHORT rc = DosOpen(name, &hf, &action, 0, FILE_NORMAL, flags, mode, 0);
    if (actionOut)
        *actionOut = action;
    return rc;
}

struct FindCase {
    const char* what;
    std::string create;  // name of the file made first ("" for none)
    const char* search;
    USHORT expected;
};

TEST(DosFindFirst, FindsOnlyARegularFileOfThatName)
{
    TempDir dir;
    dir.write("VELTRAX.REF", std::string(136, 'x'));
    // The folder really exists, so the "not found" expected for ADIR comes from its kind and not
    // from a missing name.
    mkdir((dir.path() + "/ADIR").c_str(), 0755);
    const FindCase cases[] = {
        {"present", "", "VELTRAX.REF", NO_ERROR},          {"absent", "", "MISSING.REF", ERROR_FILE_NOT_FOUND},
        {"other case", "", "veltrax.ref", NO_ERROR},       {"a directory", "", "ADIR", ERROR_FILE_NOT_FOUND},
        {"a wildcard", "", "*.REF", ERROR_FILE_NOT_FOUND}, {"a path", "", "../VELTRAX.REF", ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        FILEFINDBUF buf;
        EXPECT_EQ(Find(c.search, buf), c.expected) << c.what;
    }
}

// The original file system ignored case: a name finds and opens a file whose name differs only
// in case, the file of exactly that name first; a new file gets the name as given.
TEST(DosFindFirst, NameFindsItsFileWhateverTheCaseExactNameFirst)
{
    struct Case {
        const char* what;
        std::vector<std::string> onDisk;  // each file holds its own name
        const char* asked;
        const char* found;  // "" when nothing is found
    } cases[] = {
        {"exact", {"VELTRAX.REF"}, "VELTRAX.REF", "VELTRAX.REF"},
        {"lower case on disk", {"veltrax.ref"}, "VELTRAX.REF", "veltrax.ref"},
        {"mixed case on disk", {"Veltrax.Ref"}, "VELTRAX.REF", "Veltrax.Ref"},
        {"exact name wins", {"veltrax.ref", "VELTRAX.REF", "Veltrax.ref"}, "VELTRAX.REF", "VELTRAX.REF"},
        {"of several, the first in byte order", {"veltrax.ref", "Veltrax.ref"}, "VELTRAX.REF", "Veltrax.ref"},
        {"another name", {"VELTRAX.REX", "VELTRAX.RE"}, "VELTRAX.REF", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case keeps the spellings of earlier cases from matching.
        TempDir dir;
        for (const std::string& n : c.onDisk)
            dir.write(n, n);
        FILEFINDBUF buf;
        // Opening without the create flag matters here: with it, the absent name would be made as
        // a new file instead of failing.
        if (!*c.found) {
            EXPECT_EQ(Find(c.asked, buf), ERROR_FILE_NOT_FOUND);
            HFILE hf = 0;
            EXPECT_EQ(Open(c.asked, hf, OPEN_ACTION_OPEN_IF_EXISTS), ERROR_OPEN_FAILED);
            continue;
        }
        ASSERT_EQ(Find(c.asked, buf), NO_ERROR);
        EXPECT_STREQ(buf.achName, c.found);
        EXPECT_EQ(buf.cbFile, std::strlen(c.found));
        HFILE hf = 0;
        USHORT action = 0;
        ASSERT_EQ(Open(c.asked, hf, OPEN_ACTION_OPEN_IF_EXISTS, kReferenceMode, &action), NO_ERROR);
        EXPECT_EQ(action, FILE_EXISTED);
        // One byte less than the zeroed buffer is read, so the text stays terminated. The contents
        // tell which file was opened; the size cannot, since "veltrax.ref" and "VELTRAX.REF" are
        // both 11 bytes long.
        char text[32] = {};
        USHORT got = 0;
        ASSERT_EQ(DosRead(hf, text, sizeof text - 1, &got), NO_ERROR);
        EXPECT_STREQ(text, c.found);
        EXPECT_EQ(DosClose(hf), NO_ERROR);
    }
    // With no file of that name in any case, a new file is made with the name as given.
    TempDir dir;
    dir.write("OTHER.REF", "x");
    HFILE hf = 0;
    USHORT action = 0;
    ASSERT_EQ(Open("New.Ref", hf, kOpenIfExistsCreateIfNew, kReferenceMode, &action), NO_ERROR);
    EXPECT_EQ(action, FILE_CREATED);
    EXPECT_EQ(DosClose(hf), NO_ERROR);
    struct stat st {};
    // The exact spelling is looked up on disk, showing that the new name was not folded to one
    // case.
    EXPECT_EQ(stat((dir.path() + "/New.Ref").c_str(), &st), 0);
}

TEST(DosFindFirst, FillsSizeAndNameAndChecksTheBuffer)
{
    TempDir dir;
    dir.write("VELTRAX.REF", std::string(136, 'x'));
    dir.write("AVERYLONGFILENAME.TXT", "abc");

    FILEFINDBUF buf;
    // The pattern makes a field the call leaves unwritten stand out: cbFile would read 0x55555555
    // instead of 136.
    std::memset(&buf, 0x55, sizeof buf);
    ASSERT_EQ(Find("VELTRAX.REF", buf), NO_ERROR);
    EXPECT_EQ(buf.cbFile, 136u);
    EXPECT_EQ(buf.cchName, 11);
    EXPECT_STREQ(buf.achName, "VELTRAX.REF");
    EXPECT_EQ(buf.attrFile, FILE_NORMAL);
    EXPECT_NE(buf.fdateLastWrite.date, 0) << "a file written now has a date after 1980";

    ASSERT_EQ(Find("AVERYLONGFILENAME.TXT", buf), NO_ERROR);
    // The length is that of the stored name, not of the name on disk: 21 characters are cut to 12,
    // leaving the last of the 13 bytes for the terminator. The search itself still matched the
    // full name.
    EXPECT_EQ(buf.cchName, 12);
    EXPECT_EQ(std::string(buf.achName), "AVERYLONGFIL") << "the 13-byte name field is cut and terminated";
    EXPECT_EQ(buf.cbFile, 3u);

    // The file exists, so the one missing byte of buffer is what makes this fail.
    EXPECT_EQ(Find("VELTRAX.REF", buf, sizeof buf - 1), ERROR_BUFFER_OVERFLOW);
}

TEST(DosFindFirst, SearchHandlesAreGivenAndTakenBack)
{
    TempDir dir;
    dir.write("A", "1");
    FILEFINDBUF buf;
    std::vector<HDIR> open;
    // Without closing, the few search handles run out; each close gives one back.
    for (;;) {
        HDIR h = 0;
        USHORT rc = Find("A", buf, sizeof buf, &h);
        if (rc != NO_ERROR) {
            EXPECT_EQ(rc, ERROR_NO_MORE_SEARCH_HANDLES);
            break;
        }
        // Bounds the endless loop in case the calls never report that handles have run out.
        ASSERT_LT(open.size(), 100u) << "search handles never run out";
        open.push_back(h);
    }
    EXPECT_GE(open.size(), 8u);
    ASSERT_EQ(DosFindClose(open.back()), NO_ERROR);
    // Nothing has been opened since the first close, so the handle cannot have been given out
    // again and must be invalid.
    EXPECT_EQ(DosFindClose(open.back()), ERROR_INVALID_HANDLE) << "closed twice";
    // Find closes its own handle here, so one stays free afterwards.
    EXPECT_EQ(Find("A", buf), NO_ERROR) << "a handle is free again";
    // This handle is closed already; left in the list, it would fail the closing loop below.
    open.pop_back();
    for (HDIR h : open)
        EXPECT_EQ(DosFindClose(h), NO_ERROR);
}

TEST(DosFindFirst, HonoursInjectedFailure)
{
    TempDir dir;
    dir.write("VELTRAX.REF", "x");
    FILEFINDBUF buf;
    // Only failure as such is checked below, not a particular error code.
    base::InjectFault("DosFindFirst", base::FaultMode::Once);
    EXPECT_NE(Find("VELTRAX.REF", buf), NO_ERROR);
    EXPECT_EQ(Find("VELTRAX.REF", buf), NO_ERROR) << "once means the next call only";
    base::ClearFaults();
}

// Only a regular file opens, and opening never waits: a pipe (which would wait for a writer) or
// a device in a file's place is refused at once. Run in a child with an alarm, so that a wait
// fails the test instead of hanging the suite.
TEST(DosOpen, APipeOrDeviceIsRefusedWithoutWaiting)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo("PIPE", 0644), 0);
    // A link puts a device in a file's place without the rights that making a device node needs.
    ASSERT_EQ(::symlink("/dev/zero", "ZERO"), 0);
    // The alarm set in the child ends only the child, so the parent can report a wait as a test
    // failure.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(10);
        // The child reports through its exit status, as a failed expectation recorded there would
        // not reach the parent. Two names by two modes give 0 to 4. It leaves by _exit, so the
        // destructor of its copy of dir does not run while the parent still uses the folder.
        int opened = 0;
        // Both modes are tried because they differ for a pipe: on Linux a plain read-only open
        // waits for a writer, while a read-write open does not.
        for (const char* name : {"PIPE", "ZERO"})
            for (USHORT mode : {kReferenceMode, USHORT(OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE)}) {
                HFILE hf = 0;
                opened += Open(name, hf, OPEN_ACTION_OPEN_IF_EXISTS, mode) == NO_ERROR;
            }
        ::_exit(opened);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by the alarm has not exited normally, and its exit status may be read only
    // after this check.
    ASSERT_TRUE(WIFEXITED(status)) << "the open waited until the alarm";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "opens that succeeded";
}

// The steps build on one another: OLD keeps its three bytes until the replace at the end, so a
// size of 0 there can come only from that open.
TEST(DosOpen, OpensCreatesOrRefusesByTheActionFlags)
{
    TempDir dir;
    dir.write("OLD", "abc");
    HFILE hf = 0;
    USHORT action = 0;

    ASSERT_EQ(Open("OLD", hf, kOpenIfExistsCreateIfNew, kReferenceMode, &action), NO_ERROR);
    EXPECT_EQ(action, FILE_EXISTED);
    EXPECT_EQ(DosClose(hf), NO_ERROR);

    ASSERT_EQ(Open("NEW", hf, kOpenIfExistsCreateIfNew, kReferenceMode, &action), NO_ERROR);
    EXPECT_EQ(action, FILE_CREATED);
    EXPECT_EQ(DosClose(hf), NO_ERROR);
    struct stat st {};
    ASSERT_EQ(stat("NEW", &st), 0) << "created when it did not exist";
    EXPECT_EQ(st.st_size, 0);

    // With no create flag, a missing name is an error and leaves nothing behind, which the stat
    // after it confirms.
    EXPECT_EQ(Open("NONE", hf, OPEN_ACTION_OPEN_IF_EXISTS), ERROR_OPEN_FAILED) << "fail if new";
    EXPECT_NE(stat("NONE", &st), 0);
    EXPECT_EQ(Open("OLD", hf, OPEN_ACTION_CREATE_IF_NEW), ERROR_OPEN_FAILED) << "fail if exists";

    ASSERT_EQ(Open("OLD", hf, OPEN_ACTION_REPLACE_IF_EXISTS, kReferenceMode, &action), NO_ERROR);
    EXPECT_EQ(action, FILE_TRUNCATED);
    EXPECT_EQ(DosClose(hf), NO_ERROR);
    ASSERT_EQ(stat("OLD", &st), 0);
    EXPECT_EQ(st.st_size, 0) << "replaced";
}

TEST(DosOpen, ReadOnlyFileRefusesWriteAccessEvenForRoot)
{
    TempDir dir;
    // Root may write to a file of mode 0444 as far as the system is concerned, so the refusals
    // below have to come from the permission bits and not from a failed system open.
    dir.write("RO", "abc", 0444);
    HFILE hf = 0;
    EXPECT_EQ(Open("RO", hf), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Open("RO", hf, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE),
              ERROR_ACCESS_DENIED);
    ASSERT_EQ(Open("RO", hf, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE), NO_ERROR);
    EXPECT_EQ(DosClose(hf), NO_ERROR);

    FILEFINDBUF buf;
    ASSERT_EQ(Find("RO", buf), NO_ERROR) << "a read-only file is still found";
    EXPECT_EQ(buf.attrFile, FILE_READONLY);

    mkdir("SUBDIR", 0755);
    // An open reports a folder as access denied, whereas a search reports it as not found.
    EXPECT_EQ(Open("SUBDIR", hf), ERROR_ACCESS_DENIED);
}

TEST(DosOpen, DenyReadWriteKeepsEveryLaterOpenOutWithoutWaiting)
{
    TempDir dir;
    dir.write("F", "abc");
    HFILE first = 0, second = 0;
    ASSERT_EQ(Open("F", first), NO_ERROR);
    EXPECT_EQ(Open("F", second), ERROR_SHARING_VIOLATION) << "same process";
    // What the later opener is willing to share makes no difference: the first handle's denial
    // decides.
    EXPECT_EQ(Open("F", second, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE),
              ERROR_SHARING_VIOLATION)
        << "even a sharing reader";
    ASSERT_EQ(DosClose(first), NO_ERROR);
    ASSERT_EQ(Open("F", second), NO_ERROR) << "free again after the close";
    EXPECT_EQ(DosClose(second), NO_ERROR);

    // A reader that shares the file keeps a deny-read-write opener out too.
    ASSERT_EQ(Open("F", first, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE), NO_ERROR);
    // Two readers that deny nothing can hold the file together; both stay open for the next check.
    ASSERT_EQ(Open("F", second, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE), NO_ERROR);
    HFILE third = 0;
    // The default mode demands to deny reading to others, which cannot be granted while two
    // readers hold the file.
    EXPECT_EQ(Open("F", third, OPEN_ACTION_OPEN_IF_EXISTS), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(DosClose(first), NO_ERROR);
    EXPECT_EQ(DosClose(second), NO_ERROR);
}

TEST(DosOpen, FileHeldByAnotherProcessIsASharingViolation)
{
    TempDir dir;
    dir.write("F", "abc");
    HFILE hf = 0;
    {
        // The inner scope ends the other process, and with it the hold on the file, before the
        // second open.
        LockingProcess other("F");
        // Without a confirmed hold, the open below would prove nothing about sharing.
        ASSERT_TRUE(other.holding());
        EXPECT_EQ(Open("F", hf), ERROR_SHARING_VIOLATION);
    }
    ASSERT_EQ(Open("F", hf), NO_ERROR) << "the other process has ended";
    EXPECT_EQ(DosClose(hf), NO_ERROR);
}

TEST(DosOpen, HonoursInjectedFailureAndBadArguments)
{
    TempDir dir;
    dir.write("F", "abc");
    HFILE hf = 0;
    base::InjectFault("DosOpen", base::FaultMode::Once);
    EXPECT_NE(Open("F", hf), NO_ERROR);
    base::ClearFaults();
    EXPECT_EQ(Open("F", hf, kOpenIfExistsCreateIfNew, 0x0003 | OPEN_SHARE_DENYNONE), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Open("", hf), ERROR_INVALID_PARAMETER);
}

TEST(DosRead, ReadsInChunksAndLeavesTheBufferPastTheEndAlone)
{
    TempDir dir;
    dir.write("F", "0123456789");
    HFILE hf = 0;
    ASSERT_EQ(Open("F", hf), NO_ERROR);
    char buf[8];
    // Starts at a value no read here returns, so the counts must come from DosRead.
    USHORT got = 99;

    ASSERT_EQ(DosRead(hf, buf, 4, &got), NO_ERROR);
    EXPECT_EQ(got, 4);
    EXPECT_EQ(std::string(buf, 4), "0123");

    std::memset(buf, '#', sizeof buf);
    ASSERT_EQ(DosRead(hf, buf, 8, &got), NO_ERROR);
    // Four of the ten bytes are gone, so a request for 8 gives 6 and the last two '#' stay.
    EXPECT_EQ(got, 6);
    EXPECT_EQ(std::string(buf, 8), "456789##");

    std::memset(buf, '#', sizeof buf);
    ASSERT_EQ(DosRead(hf, buf, 8, &got), NO_ERROR);
    // The end of the file is a success with a count of 0, not an error.
    EXPECT_EQ(got, 0);
    EXPECT_EQ(std::string(buf, 8), "########");

    ASSERT_EQ(DosClose(hf), NO_ERROR);
    EXPECT_EQ(DosRead(hf, buf, 8, &got), ERROR_INVALID_HANDLE) << "closed";
    EXPECT_EQ(DosClose(hf), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosRead(0, buf, 8, &got), ERROR_INVALID_HANDLE) << "a standard handle is not a file here";
}

TEST(DosOpen, TheHandleTableFillsAndEmpties)
{
    TempDir dir;
    std::vector<HFILE> handles;
    for (int i = 0; i < 100; ++i) {
        HFILE hf = 0;
        char name[16];
        std::snprintf(name, sizeof name, "F%d", i);
        // Each round opens a different file and denies nothing, so sharing cannot stop the loop
        // before the table is full.
        USHORT rc = Open(name, hf, kOpenIfExistsCreateIfNew, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE);
        if (rc != NO_ERROR) {
            EXPECT_EQ(rc, ERROR_TOO_MANY_OPEN_FILES);
            break;
        }
        for (HFILE other : handles)
            ASSERT_NE(other, hf) << "a handle given twice";
        handles.push_back(hf);
    }
    EXPECT_GE(handles.size(), 16u);
    // Reaching 100 would mean the loop ended by its own limit and not by a full table.
    EXPECT_LT(handles.size(), 100u) << "the table never fills";
    for (HFILE h : handles)
        EXPECT_EQ(DosClose(h), NO_ERROR);
    HFILE hf = 0;
    // The default mode denies all sharing, so this also shows that the loop's own handle on F0 is
    // really gone.
    EXPECT_EQ(Open("F0", hf), NO_ERROR);
    EXPECT_EQ(DosClose(hf), NO_ERROR);
}

// A host that only tells the time.
class ClockHost : public host::Host {
public:
    // Set before the host is installed; wallClock hands it back unchanged.
    host::WallTime time;
    host::Framebuffer fb;
    host::Framebuffer& framebuffer() override
    {
        return fb;
    }
    void present(const host::Rect*, int) override
    {}
    bool nextEvent(host::InputEvent&, int64_t) override
    {
        return false;
    }
    int64_t nowMs() override
    {
        return 0;
    }
    host::WallTime wallClock() override
    {
        return time;
    }
    void beep(int, int) override
    {}
    void setTitle(const std::string&) override
    {}
    void setIcon(const uint32_t*, int, int) override
    {}
    void setPointer(host::PointerShape) override
    {}
};

TEST(DosGetDateTime, GivesTheHostsWallClock)
{
    ClockHost clock;
    // The last value is minutes west of UTC, so -60 is a zone one hour east. Every field has a
    // different value, which would expose two swapped fields.
    clock.time = {2026, 12, 18, 5, 23, 59, 58, 75, -60};
    host::install(&clock);
    DATETIME dt;
    std::memset(&dt, 0, sizeof dt);
    EXPECT_EQ(DosGetDateTime(&dt), NO_ERROR);
    // The installed pointer refers to a local object, so it is taken out before clock goes out of
    // scope.
    host::install(nullptr);
    EXPECT_EQ(dt.year, 2026);
    EXPECT_EQ(dt.month, 12);
    EXPECT_EQ(dt.day, 18);
    EXPECT_EQ(dt.weekday, 5);
    EXPECT_EQ(dt.hours, 23);
    EXPECT_EQ(dt.minutes, 59);
    EXPECT_EQ(dt.seconds, 58);
    EXPECT_EQ(dt.hundredths, 75);
    EXPECT_EQ(dt.timezone, -60);
}

// The wall clock's local time, looked up once a minute, against the zone read afresh for
// every second of stretches around changes of offset: summer time at a whole hour, a half-hour
// change, an offset of minutes, and an old offset with seconds (the lookup for every second).
TEST(LocalWallTime, EverySecondIsTheZonesOwnLocalTime)
{
    struct Case {
        const char* zone;
        int64_t around;  // UTC seconds
    };
    const Case cases[] = {
        {"Europe/London", 1774746000},        // 2026-03-29 01:00 UTC, summer time begins
        {"Europe/London", 1792890000},        // 2026-10-25 01:00 UTC, it ends
        {"Australia/Lord_Howe", 1775314800},  // 2026-04-04 15:00 UTC, half an hour back
        {"Asia/Kathmandu", 504901800},        // 1985-12-31 18:15 UTC, +5:30 to +5:45
        {"Europe/Amsterdam", -1693700372},    // 1916-04-30 23:40:28 UTC, +0:19:32 to +1:19:32
    };
    const char* before = std::getenv("TZ");
    // The text is copied because setenv may invalidate what getenv returned. Afterwards the
    // pointer serves only to tell whether TZ was set.
    const std::string saved = before ? before : "";
    for (const Case& c : cases) {
        setenv("TZ", c.zone, 1);
        // localtime_r need not notice a changed TZ by itself, so the zone is loaded here.
        tzset();
        // 301 seconds in rising order cross several minute boundaries on both sides of the change.
        // In the Amsterdam case the change comes at 28 seconds past a UTC minute, yet at local
        // midnight: 23:40:28 plus 0:19:32 is 24:00:00.
        for (int64_t t = c.around - 150; t <= c.around + 150; ++t) {
            const time_t instant = static_cast<time_t>(t);
            tm local{};
            localtime_r(&instant, &local);
            const host::WallTime w = host::LocalWallTime(t);
            ASSERT_EQ(w.year, local.tm_year + 1900) << c.zone << " " << t;
            ASSERT_EQ(w.month, local.tm_mon + 1) << c.zone << " " << t;
            ASSERT_EQ(w.day, local.tm_mday) << c.zone << " " << t;
            ASSERT_EQ(w.weekday, local.tm_wday) << c.zone << " " << t;
            ASSERT_EQ(w.hours, local.tm_hour) << c.zone << " " << t;
            ASSERT_EQ(w.minutes, local.tm_min) << c.zone << " " << t;
            // tm_sec may be 60 in a leap second; the wall clock is expected to stop at 59.
            ASSERT_EQ(w.seconds, std::min(local.tm_sec, 59)) << c.zone << " " << t;
            // tm_gmtoff counts seconds east, the wall clock minutes west, hence the sign. The
            // division drops the remainder: +5:45 is 20700 seconds and gives -345, and +0:19:32 is
            // 1172 seconds and gives -19.
            ASSERT_EQ(w.timezoneMinutes, -local.tm_gmtoff / 60) << c.zone << " " << t;
        }
    }
    // A TZ that was not set is removed again, since an empty value would select UTC and not the
    // system's zone.
    if (before)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    // Loads the restored zone, so later tests do not run with the last case's.
    tzset();
}

}  // namespace
