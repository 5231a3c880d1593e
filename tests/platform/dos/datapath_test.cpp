// The data path of the file calls: a plain name that is not in the current folder is found in
// the first data folder that holds it, opened for reading only and shared with other readers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/dos/datapath.h"
#include "platform/pm.h"
#include "tests/support/program/tempdir.h"

namespace {

using testprogram::TempDir;

constexpr USHORT kOpenIfExistsCreateIfNew = OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW;
constexpr USHORT kReferenceMode =
    OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE | OPEN_FLAGS_NOINHERIT | OPEN_FLAGS_FAIL_ON_ERROR;

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A temporary current folder with two data folders, FIRST and SECOND, inside it.
class DataPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        first = dir.path() + "/FIRST";
        second = dir.path() + "/SECOND";
        mkdir(first.c_str(), 0755);
        mkdir(second.c_str(), 0755);
        dos::SetDataPath({first, second});
        dos::TakeMissedName();
    }
    void TearDown() override
    {
        dos::SetDataPath({});
        dos::TakeMissedName();
    }
    // Opens the name as start-up does and returns what the first read gives, or the error.
    std::string OpenAndRead(const char* name, USHORT* rcOut = nullptr)
    {
        HFILE hf = 0;
        USHORT action = 0;
        USHORT rc = DosOpen(name, &hf, &action, 0, FILE_NORMAL, kOpenIfExistsCreateIfNew, kReferenceMode, 0);
        if (rcOut)
            *rcOut = rc;
        if (rc != NO_ERROR)
            return "error " + std::to_string(rc);
        char buf[64] = {};
        USHORT got = 0;
        EXPECT_EQ(DosRead(hf, buf, sizeof buf, &got), NO_ERROR);
        EXPECT_EQ(DosClose(hf), NO_ERROR);
        return std::string(buf, got);
    }

    TempDir dir;
    std::string first, second;
};

TEST_F(DataPath, TheCurrentFolderFirstThenEachDataFolderInTurn)
{
    struct Case {
        bool here, inFirst, inSecond;
        const char* expected;  // the contents read, "" when the name is found nowhere
    };
    const Case cases[] = {
        {true, true, true, "here"},     {true, false, true, "here"},       {false, true, true, "first!"},
        {false, true, false, "first!"}, {false, false, true, "second..."}, {false, false, false, ""},
    };
    for (const Case& c : cases) {
        std::remove("REF.DAT");
        std::remove((first + "/REF.DAT").c_str());
        std::remove((second + "/REF.DAT").c_str());
        if (c.here)
            dir.write("REF.DAT", "here");
        if (c.inFirst)
            dir.write("FIRST/REF.DAT", "first!");
        if (c.inSecond)
            dir.write("SECOND/REF.DAT", "second...");
        const std::string what = std::string("here ") + (c.here ? "1" : "0") + " first " + (c.inFirst ? "1" : "0") +
                                 " second " + (c.inSecond ? "1" : "0");

        HDIR hdir = HDIR_CREATE;
        USHORT count = 1;
        FILEFINDBUF buf;
        const USHORT found = DosFindFirst("REF.DAT", &hdir, FILE_NORMAL, &buf, sizeof buf, &count, 0);
        if (*c.expected == '\0') {
            EXPECT_EQ(found, ERROR_FILE_NOT_FOUND) << what;
            EXPECT_EQ(dos::LocateFile("REF.DAT"), "") << what;
            EXPECT_EQ(dos::TakeMissedName(), "REF.DAT") << what;
            EXPECT_EQ(dos::TakeMissedName(), "") << what << ": taking the name clears it";
            continue;
        }
        ASSERT_EQ(found, NO_ERROR) << what;
        EXPECT_EQ(DosFindClose(hdir), NO_ERROR);
        EXPECT_EQ(buf.cbFile, std::strlen(c.expected)) << what << ": the size of the file found";
        EXPECT_STREQ(buf.achName, "REF.DAT") << what;
        EXPECT_EQ(OpenAndRead("REF.DAT"), c.expected) << what;
        const std::string located = dos::LocateFile("REF.DAT");
        EXPECT_EQ(located, c.here ? "REF.DAT" : c.inFirst ? first + "/REF.DAT" : second + "/REF.DAT") << what;
        EXPECT_EQ(dos::TakeMissedName(), "") << what;
    }
}

TEST_F(DataPath, AFileFoundThereIsReadOnlyAndSharedWithOtherReaders)
{
    // Read-only, as an installed file is for its users: the read-write request still opens it.
    dir.write("SECOND/REF.DAT", "installed", 0444);
    EXPECT_EQ(OpenAndRead("REF.DAT"), "installed");

    // Two openers at once, each asking to deny reading and writing to others, both get it.
    HFILE a = 0, b = 0;
    USHORT action = 0;
    ASSERT_EQ(DosOpen("REF.DAT", &a, &action, 0, FILE_NORMAL, kOpenIfExistsCreateIfNew, kReferenceMode, 0), NO_ERROR);
    ASSERT_EQ(DosOpen("REF.DAT", &b, &action, 0, FILE_NORMAL, kOpenIfExistsCreateIfNew, kReferenceMode, 0), NO_ERROR);
    EXPECT_EQ(action, FILE_EXISTED);
    EXPECT_EQ(DosClose(a), NO_ERROR);
    EXPECT_EQ(DosClose(b), NO_ERROR);

    // A writable file along the path is not opened for writing either: the request to replace
    // it makes a new file in the current folder and leaves the data folder's file alone.
    dir.write("FIRST/OTHER.DAT", "keep me");
    HFILE hf = 0;
    ASSERT_EQ(DosOpen("OTHER.DAT", &hf, &action, 0, FILE_NORMAL,
                      OPEN_ACTION_REPLACE_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW, kReferenceMode, 0),
              NO_ERROR);
    EXPECT_EQ(action, FILE_CREATED);
    EXPECT_EQ(DosClose(hf), NO_ERROR);
    EXPECT_EQ(Slurp(first + "/OTHER.DAT"), "keep me");
    struct stat st {};
    EXPECT_EQ(stat("OTHER.DAT", &st), 0) << "made in the current folder";
}

TEST_F(DataPath, TheCurrentFolderKeepsItsOwnRules)
{
    // The current folder's read-only file fails the read-write open, although a readable copy
    // lies along the path: it is found here, so the path is not looked at.
    dir.write("REF.DAT", "here", 0444);
    dir.write("FIRST/REF.DAT", "first!");
    USHORT rc = 0;
    OpenAndRead("REF.DAT", &rc);
    EXPECT_EQ(rc, ERROR_ACCESS_DENIED);

    // A folder of that name here is no file, and the path does not stand in for it.
    mkdir("DIR.DAT", 0755);
    dir.write("FIRST/DIR.DAT", "first!");
    HDIR hdir = HDIR_CREATE;
    USHORT count = 1;
    FILEFINDBUF buf;
    EXPECT_EQ(DosFindFirst("DIR.DAT", &hdir, FILE_NORMAL, &buf, sizeof buf, &count, 0), ERROR_FILE_NOT_FOUND);

    // Names with a folder in them are never looked for along the path.
    mkdir((first + "/SUB").c_str(), 0755);
    dir.write("FIRST/SUB/REF.DAT", "first!");
    EXPECT_EQ(DosFindFirst("SUB/REF.DAT", &hdir, FILE_NORMAL, &buf, sizeof buf, &count, 0), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(dos::LocateFile("SUB/REF.DAT"), "");

    // Found nowhere, the open creates the file in the current folder, as it always has.
    std::remove((first + "/REF.DAT").c_str());
    HFILE hf = 0;
    USHORT action = 0;
    ASSERT_EQ(DosOpen("NEW.DAT", &hf, &action, 0, FILE_NORMAL, kOpenIfExistsCreateIfNew, kReferenceMode, 0), NO_ERROR);
    EXPECT_EQ(action, FILE_CREATED);
    EXPECT_EQ(DosClose(hf), NO_ERROR);
    struct stat st {};
    EXPECT_EQ(stat("NEW.DAT", &st), 0);
    EXPECT_NE(stat((first + "/NEW.DAT").c_str(), &st), 0);
}

}  // namespace
