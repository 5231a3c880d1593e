// PmRunProgram: host options are taken off the command line (malformed ones end with 2), and
// a snapshot run starts the program headless, writes the idle desktop and ends it by WM_QUIT.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/entry/options.h"
#include "platform/host/host.h"
#include "platform/pmentry.h"
#include "platform/win/internal.h"

namespace {

struct Args {
    std::vector<std::string> text;
    std::vector<char*> argv;
    explicit Args(std::vector<std::string> t) : text(std::move(t))
    {
        for (auto& s : text)
            argv.push_back(s.data());
        argv.push_back(nullptr);
    }
    int argc() const
    {
        return static_cast<int>(text.size());
    }
};

TEST(HostOptions, ParsesAndKeepsProgramArguments)
{
    Args a({"veltrax", "/c:Lon", "--desktop=800x600", "--at=07:05", "/m", "--scale=2", "--snapshot=x.png"});
    entry::HostOptions o;
    std::string error;
    ASSERT_TRUE(entry::ParseHostOptions(a.argc(), a.argv.data(), o, error)) << error;
    EXPECT_EQ(o.desktopWidth, 800);
    EXPECT_EQ(o.desktopHeight, 600);
    EXPECT_TRUE(o.atGiven);
    EXPECT_EQ(o.atSeconds, 7 * 3600 + 5 * 60);
    EXPECT_EQ(o.scale, 2);
    EXPECT_EQ(o.snapshot, "x.png");
    ASSERT_EQ(o.programArgs.size(), 4u);  // argv[0], the two program options, the terminator
    EXPECT_STREQ(o.programArgs[1], "/c:Lon");
    EXPECT_STREQ(o.programArgs[2], "/m");
    EXPECT_EQ(o.programArgs[3], nullptr);
}

TEST(HostOptions, MalformedOptionsAreRefused)
{
    const char* bad[] = {"--at=24:00",
                         "--at=7:5",
                         "--at=12:30:60",
                         "--at=",
                         "--desktop=640",
                         "--desktop=10x10",
                         "--desktop=axb",
                         "--scale=0",
                         "--scale=x",
                         "--snapshot=",
                         "--colour",
                         "--help=yes",
                         "--"};
    for (const char* b : bad) {
        Args a({"veltrax", b});
        entry::HostOptions o;
        std::string error;
        EXPECT_FALSE(entry::ParseHostOptions(a.argc(), a.argv.data(), o, error)) << b;
        EXPECT_FALSE(error.empty()) << b;
        EXPECT_EQ(error.find('\n'), std::string::npos) << b;
    }
    Args ok({"veltrax", "--at=23:59:59"});
    entry::HostOptions o;
    std::string error;
    EXPECT_TRUE(entry::ParseHostOptions(ok.argc(), ok.argv.data(), o, error));
    EXPECT_EQ(o.atSeconds, 86399);
    EXPECT_EQ(o.atYear, 0);
}

// A desktop shown at a scale that no display can show (a window is at most 32767 pels each
// way) is refused, in either order of the two options; the largest that can be shown is not.
TEST(HostOptions, AWindowLargerThanADisplayCanShowIsRefused)
{
    struct {
        std::vector<std::string> args;
        bool ok;
    } cases[] = {
        {{"--desktop=4096x64", "--scale=16"}, false},
        {{"--scale=16", "--desktop=64x4096"}, false},
        {{"--desktop=2048x64", "--scale=16"}, false},
        {{"--desktop=2047x2047", "--scale=16"}, true},
        {{"--desktop=8192x8192", "--scale=3"}, true},
        {{"--desktop=8192x8192", "--scale=4"}, false},
        {{"--desktop=8192x8192"}, true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> all = {"veltrax"};
        all.insert(all.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        entry::HostOptions o;
        std::string error;
        EXPECT_EQ(entry::ParseHostOptions(static_cast<int>(all.size()), argv.data(), o, error), c.ok) << all[1];
        if (!c.ok) {
            EXPECT_NE(error.find("a display shows at most 32767"), std::string::npos) << error;
        }
    }
}

TEST(HostOptions, AtTakesADateToo)
{
    struct Case {
        const char* option;
        bool ok;
        int year, month, day, seconds;
    } cases[] = {
        {"--at=2026-07-15T12:00", true, 2026, 7, 15, 12 * 3600},
        {"--at=2024-02-29T23:59:59", true, 2024, 2, 29, 86399},
        {"--at=2026-12-18T00:00:01", true, 2026, 12, 18, 1},
        {"--at=2023-02-29T12:00", false, 0, 0, 0, 0},  // no leap day
        {"--at=2100-02-29T12:00", false, 0, 0, 0, 0},
        {"--at=2026-13-01T12:00", false, 0, 0, 0, 0},
        {"--at=2026-04-31T12:00", false, 0, 0, 0, 0},
        {"--at=2026-7-15T12:00", false, 0, 0, 0, 0},
        {"--at=2026-07-15T", false, 0, 0, 0, 0},
        {"--at=2026-07-15", false, 0, 0, 0, 0},
        {"--at=2026-07-15 12:00", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Args a({"veltrax", c.option});
        entry::HostOptions o;
        std::string error;
        EXPECT_EQ(entry::ParseHostOptions(a.argc(), a.argv.data(), o, error), c.ok) << c.option;
        if (!c.ok)
            continue;
        EXPECT_EQ(o.atYear, c.year) << c.option;
        EXPECT_EQ(o.atMonth, c.month) << c.option;
        EXPECT_EQ(o.atDay, c.day) << c.option;
        EXPECT_EQ(o.atSeconds, c.seconds) << c.option;
    }
}

// A program of the tests' own, so that nothing the platform prints can come from elsewhere.
const PROGRAMINFO kProgram = {"Testprog", "testprog", "9.87", "Program options:\n  /q   quiet\n"};

int gCalls = 0;
int ProgramThatMustNotRun(int, char*[])
{
    ++gCalls;
    return 7;
}

TEST(PmRunProgram, HelpVersionAndErrorsDoNotRunTheProgram)
{
    gCalls = 0;
    Args help({"veltrax", "--help"});
    EXPECT_EQ(PmRunProgram(help.argc(), help.argv.data(), &kProgram, nullptr, ProgramThatMustNotRun), 0);
    Args version({"veltrax", "--version"});
    EXPECT_EQ(PmRunProgram(version.argc(), version.argv.data(), &kProgram, nullptr, ProgramThatMustNotRun), 0);
    Args bad({"veltrax", "--scale=99"});
    EXPECT_EQ(PmRunProgram(bad.argc(), bad.argv.data(), &kProgram, nullptr, ProgramThatMustNotRun), 2);
    EXPECT_EQ(gCalls, 0);
}

// --help and --version print what the program gave: its command in the usage line, the host
// options, then its own usage text unchanged; its name and version.
TEST(PmRunProgram, HelpAndVersionPrintWhatTheProgramGave)
{
    Args help({"testprog", "--help"});
    testing::internal::CaptureStdout();
    EXPECT_EQ(PmRunProgram(help.argc(), help.argv.data(), &kProgram, nullptr, ProgramThatMustNotRun), 0);
    std::string text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(text.rfind("Usage: testprog [host options] [program options]\nHost options:\n", 0), 0u) << text;
    EXPECT_NE(text.find("  --snapshot=FILE.png"), std::string::npos) << text;
    const std::string usage = kProgram.pszUsage;
    ASSERT_GE(text.size(), usage.size());
    EXPECT_EQ(text.substr(text.size() - usage.size()), usage);
    EXPECT_EQ(text.find("veltrax"), std::string::npos) << text;

    Args version({"testprog", "--version"});
    testing::internal::CaptureStdout();
    EXPECT_EQ(PmRunProgram(version.argc(), version.argv.data(), &kProgram, nullptr, ProgramThatMustNotRun), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Testprog 9.87\n");

    Args bad({"testprog", "--scale=99"});
    testing::internal::CaptureStderr();
    EXPECT_EQ(PmRunProgram(bad.argc(), bad.argv.data(), &kProgram, nullptr, ProgramThatMustNotRun), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("testprog: --scale needs", 0), 0u);
}

// A small program: a window, the message loop, an orderly teardown.
struct Seen {
    std::vector<std::string> args;
    int loopMessages = 0;
    USHORT lastMsg = 0;
    bool tornDown = false;
    host::WallTime time;
} gSeen;

MRESULT EXPENTRY Client(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_PAINT) {
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, 0, &r);
        WinFillRect(hps, &r, CLR_RED);
        WinEndPaint(hps);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

int Program(int argc, char* argv[])
{
    for (int i = 0; i < argc; ++i)
        gSeen.args.push_back(argv[i]);
    gSeen.time = host::current().wallClock();
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Snap", Client, CS_SIZEREDRAW, 0);
    ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
    HWND client;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "Snap", "Snap", 0, 0, 0, &client);
    WinSetWindowPos(frame, HWND_TOP, 10, 10, 100, 80, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    QMSG q;
    while (WinGetMsg(hab, &q, 0, 0, 0)) {
        WinDispatchMsg(hab, &q);
        ++gSeen.loopMessages;
    }
    gSeen.lastMsg = q.msg;
    WinDestroyWindow(frame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    gSeen.tornDown = true;
    return 3;
}

// Reads a PNG's size and the RGB of one pel (x, y from the top-left).
bool ReadPng(const std::string& path, int& w, int& h, int x, int y, uint32_t& rgb)
{
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str()))
        return false;
    img.format = PNG_FORMAT_RGB;
    std::vector<png_byte> buf(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr))
        return false;
    w = static_cast<int>(img.width);
    h = static_cast<int>(img.height);
    const png_byte* p = buf.data() + (static_cast<size_t>(y) * w + x) * 3;
    rgb = (p[0] << 16) | (p[1] << 8) | p[2];
    return true;
}

TEST(PmRunProgram, SnapshotWritesTheIdleDesktopAndEndsByQuit)
{
    std::string path = (std::filesystem::temp_directory_path() / "veltrax_entry_test.png").string();
    std::filesystem::remove(path);
    gSeen = Seen{};
    Args a({"veltrax", "--snapshot=" + path, "--desktop=320x200", "--at=09:15:30", "/c:Lon"});
    EXPECT_EQ(PmRunProgram(a.argc(), a.argv.data(), &kProgram, nullptr, Program), 3);
    EXPECT_TRUE(gSeen.tornDown);
    EXPECT_EQ(gSeen.lastMsg, WM_QUIT);
    EXPECT_GT(gSeen.loopMessages, 0);  // it painted before going idle
    ASSERT_EQ(gSeen.args.size(), 2u);
    EXPECT_EQ(gSeen.args[1], "/c:Lon");
    EXPECT_EQ(gSeen.time.hours, 9);
    EXPECT_EQ(gSeen.time.minutes, 15);
    EXPECT_EQ(gSeen.time.seconds, 30);
    int w = 0, h = 0;
    uint32_t inside = 0, outside = 0;
    // The client's lower-left part: 30 pels in from the frame's lower-left at (10, 10).
    ASSERT_TRUE(ReadPng(path, w, h, 40, 200 - 1 - 30, inside));
    ASSERT_TRUE(ReadPng(path, w, h, 300, 10, outside));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(inside, 0xFF0000u);
    EXPECT_EQ(outside, win::kDesktopColor);
    EXPECT_FALSE(host::installed());
    std::filesystem::remove(path);
}

TEST(PmRunProgram, UnwritableSnapshotFails)
{
    gSeen = Seen{};
    Args a({"veltrax", "--snapshot=/nonexistent-dir/x.png"});
    EXPECT_EQ(PmRunProgram(a.argc(), a.argv.data(), &kProgram, nullptr, Program), 1);
    EXPECT_TRUE(gSeen.tornDown);
}

}  // namespace
