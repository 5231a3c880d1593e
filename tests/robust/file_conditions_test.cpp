// The checker and start-up on the same file conditions: everything that keeps start-up from
// reading VELTRAX.REF is an error of the checker with start-up's own message, the checker ends
// on folders, devices and pipes, and a file start-up reads is no file-access error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <sstream>
#include <string>

#include "checker/check.h"
#include "startup/veltrax.h"
#include "tests/support/program/program.h"

namespace {

using testprogram::BundledFile;
using testprogram::Program;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The trailing space is part of the text looked for, here and in the next message, since Contains
// compares byte for byte.
const char* const kNotFound = "Veltrax - Location Reference File not found! ";
const char* const kOpenFailed = "Failed trying to Open Location File! ";

struct Condition {
    const char* what;
    const char* message;  // what start-up says, or nullptr when it reads the file
    // Puts the condition in place and returns whatever must stay alive while it is tested. Most
    // conditions leave only something on disk and return nullptr, which becomes an empty pointer;
    // the locked file returns its lock holder.
    std::function<std::unique_ptr<testprogram::LockingProcess>(const testprogram::TempDir&)> make;
};

TEST(FileConditions, TheCheckerReportsWhatStopsStartUpWithStartUpsMessage)
{
    const std::string bytes = BundledFile();
    const Condition conditions[] = {
        {"a file start-up reads", nullptr,
         [&](const testprogram::TempDir& d) {
             d.write(REFERENCE_FILE_NAME, bytes);
             return nullptr;
         }},
        {"no file", kNotFound, [](const testprogram::TempDir&) { return nullptr; }},
        {"a folder", kNotFound,
         [](const testprogram::TempDir&) {
             // The name is relative, so the folder is made in the working directory, where
             // RunCheck is handed the same relative name.
             mkdir(REFERENCE_FILE_NAME, 0755);
             return nullptr;
         }},
        {"a pipe", kNotFound,
         [](const testprogram::TempDir&) {
             // Nothing ever writes to this pipe, so a plain blocking open for reading would wait
             // for ever.
             mkfifo(REFERENCE_FILE_NAME, 0644);
             return nullptr;
         }},
        {"a link to an endless device", kNotFound,
         [](const testprogram::TempDir&) {
             // Reading /dev/zero never reaches an end of file, so code that reads until the end
             // would not return.
             EXPECT_EQ(symlink("/dev/zero", REFERENCE_FILE_NAME), 0);
             return nullptr;
         }},
        {"a read-only file", kOpenFailed,
         [&](const testprogram::TempDir& d) {
             // Mode 0444 refuses writing but not reading. Root is not bound by these bits.
             d.write(REFERENCE_FILE_NAME, bytes, 0444);
             return nullptr;
         }},
        {"a file locked by another process", kOpenFailed,
         [&](const testprogram::TempDir& d) {
             d.write(REFERENCE_FILE_NAME, bytes);
             auto lock = std::make_unique<testprogram::LockingProcess>(REFERENCE_FILE_NAME);
             EXPECT_TRUE(lock->holding());
             return lock;
         }},
    };
    for (const Condition& c : conditions) {
        SCOPED_TRACE(c.what);
        Program p(std::nullopt);
        // Keeping the result in a variable holds the lock through both RunCheck and runMain; a
        // discarded result would be destroyed at the end of this statement.
        auto held = c.make(p.dir());
        std::ostringstream out;
        const int status = checker::RunCheck(REFERENCE_FILE_NAME, out);
        const std::string report = out.str();
        const int startUp = p.runMain();
        if (c.message == nullptr) {
            EXPECT_EQ(startUp, 0) << p.errorOutput();
            EXPECT_EQ(status, 0) << report;
            EXPECT_FALSE(Contains(report, "file access")) << report;
            continue;
        }
        EXPECT_EQ(startUp, 1);
        EXPECT_TRUE(Contains(p.errorOutput(), c.message)) << p.errorOutput();
        EXPECT_EQ(status, 1) << report;
        EXPECT_TRUE(Contains(report, std::string("error (file access): ")) && Contains(report, c.message)) << report;
        // With the leading "; " and the single digit, counts such as 2 or 11 do not match.
        EXPECT_TRUE(Contains(report, "; 1 error")) << report;
    }
}

}  // namespace
