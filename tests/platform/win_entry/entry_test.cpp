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
    Args a(
        {"veltrax", "/c:Lon", "--desktop=800x600", "--at=07:05", "/m", "--scale=2", "--pixelated", "--snapshot=x.png"});
    entry::HostOptions o;
    std::string error;
    ASSERT_TRUE(entry::ParseHostOptions(a.argc(), a.argv.data(), o, error)) << error;
    EXPECT_EQ(o.desktopWidth, 800);
    EXPECT_EQ(o.desktopHeight, 600);
    EXPECT_TRUE(o.atGiven);
    EXPECT_EQ(o.atSeconds, 7 * 3600 + 5 * 60);
    EXPECT_EQ(o.scale, 2);
    EXPECT_TRUE(o.pixelated);
    EXPECT_EQ(o.snapshot, "x.png");
    ASSERT_EQ(o.programArgs.size(), 4u);  // argv[0], the two program options, the terminator
    EXPECT_STREQ(o.programArgs[1], "/c:Lon");
    EXPECT_STREQ(o.programArgs[2], "/m");
    EXPECT_EQ(o.programArgs[3], nullptr);
}

TEST(HostOptions, MalformedOptionsAreRefused)
{
    const char* bad[] = {
        "--at=24:00", "--at=7:5",  "--at=12:30:60", "--at=",    "--desktop=640", "--desktop=10x10", "--desktop=axb",
        "--scale=0",  "--scale=x", "--snapshot=",   "--colour", "--help=yes",    "--pixelated=1",   "--"};
    for (const char* b : bad) {
        Args a({"veltrax", b});
        entry::HostOptions o;
        std::string error;
        EXPECT_FALSE(entry::ParseHostOptions(a.argc(), a.argv.data(), o, error)) << b;
        EXPECT_FALSE(error.empty()) << b;
        EXPECT_EQ(error.find('\n'), std::string::npos) << b;
    }
    // A desktop drawn at the device's resolution more than 16384 pels a side is refused; drawn
    // at its own size and enlarged, or within the bound, it is taken.
    const struct {
        std::vector<std::string> args;
        bool ok;
    } sized[] = {{{"--desktop=4097x600", "--scale=4"}, false},
                 {{"--scale=3", "--desktop=800x5462"}, false},
                 {{"--desktop=4096x4096", "--scale=4"}, true},
                 {{"--desktop=2047x2047", "--scale=16", "--pixelated"}, true}};
    for (const auto& c : sized) {
        std::vector<std::string> args = {"veltrax"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Args a(args);
        entry::HostOptions o;
        std::string error;
        EXPECT_EQ(entry::ParseHostOptions(a.argc(), a.argv.data(), o, error), c.ok) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(error.empty(), c.ok) << error;
    }
    Args ok({"veltrax", "--at=23:59:59"});
    entry::HostOptions o;
    std::string error;
    EXPECT_TRUE(entry::ParseHostOptions(ok.argc(), ok.argv.data(), o, error));
    EXPECT_EQ(o.atSeconds, 86399);
    EXPECT_EQ(o.atYear, 0);
}

// A desktop shown at a scale that no display can show (a window is at most 32767 pels each
// way) is refused, in either order of the two options, even enlarged from one pel; the largest
// that can be shown is not.
TEST(HostOptions, AWindowLargerThanADisplayCanShowIsRefused)
{
    struct {
        std::vector<std::string> args;
        bool ok;
    } cases[] = {
        {{"--desktop=4096x64", "--scale=16"}, false},
        {{"--scale=16", "--desktop=64x4096"}, false},
        {{"--desktop=2048x64", "--scale=16"}, false},
        {{"--desktop=2047x2047", "--scale=16", "--pixelated"}, true},
        {{"--desktop=8192x8192", "--scale=3", "--pixelated"}, true},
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
    EXPECT_NE(text.find("  --pixelated"), std::string::npos) << text;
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
        // A slanted line, which a device scale draws at its own resolution.
        POINTL a{50, 40}, b{80, 47};
        GpiMove(hps, &a);
        GpiLine(hps, &b);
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

// Reads a whole PNG as 0xRRGGBB pels, rows top-down.
bool ReadPng(const std::string& path, int& w, int& h, std::vector<uint32_t>& pels)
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
    pels.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < pels.size(); ++i)
        pels[i] = (buf[3 * i] << 16) | (buf[3 * i + 1] << 8) | buf[3 * i + 2];
    return true;
}

// Reads a PNG's size and the RGB of one pel (x, y from the top-left).
bool ReadPng(const std::string& path, int& w, int& h, int x, int y, uint32_t& rgb)
{
    std::vector<uint32_t> pels;
    if (!ReadPng(path, w, h, pels) || x < 0 || y < 0 || x >= w || y >= h)
        return false;
    rgb = pels[static_cast<size_t>(y) * w + x];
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

// At --scale=2 the snapshot is the device's picture, twice the desktop each way: the same
// windows in the same places, the title drawn at the device's resolution. With --pixelated it
// is the picture at scale 1 with each pel written as 2 x 2.
TEST(PmRunProgram, SnapshotAtScaleTwoIsTheDevicesPictureOrTheEnlargedOne)
{
    const std::string dir = std::filesystem::temp_directory_path().string();
    struct Shot {
        std::vector<std::string> options;
        std::string path;
        int w = 0, h = 0;
        std::vector<uint32_t> pels;
    };
    Shot shots[] = {{{"--scale=2"}, dir + "/veltrax_entry_s2.png", 0, 0, {}},
                    {{}, dir + "/veltrax_entry_s1.png", 0, 0, {}},
                    {{"--scale=2", "--pixelated"}, dir + "/veltrax_entry_p2.png", 0, 0, {}}};
    for (Shot& s : shots) {
        gSeen = Seen{};
        std::vector<std::string> args = {"veltrax", "--snapshot=" + s.path, "--desktop=320x200", "--at=09:15:30"};
        args.insert(args.end(), s.options.begin(), s.options.end());
        Args a(args);
        ASSERT_EQ(PmRunProgram(a.argc(), a.argv.data(), &kProgram, nullptr, Program), 3);
        ASSERT_TRUE(ReadPng(s.path, s.w, s.h, s.pels));
        std::filesystem::remove(s.path);
    }
    const Shot &two = shots[0], &one = shots[1], &enlarged = shots[2];
    ASSERT_EQ(one.w, 320);
    ASSERT_EQ(one.h, 200);
    for (const Shot* s : {&two, &enlarged}) {
        ASSERT_EQ(s->w, 640);
        ASSERT_EQ(s->h, 400);
    }
    int notEnlarged = 0, differ = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint32_t at1 = one.pels[static_cast<size_t>(y / 2) * 320 + x / 2];
            notEnlarged += enlarged.pels[static_cast<size_t>(y) * 640 + x] != at1;
            differ += two.pels[static_cast<size_t>(y) * 640 + x] != at1;
        }
    EXPECT_EQ(notEnlarged, 0);
    // The client's fill and the desktop lie where they lie at scale 1; only the client's slanted
    // line and the title's text are drawn otherwise.
    EXPECT_EQ(two.pels[static_cast<size_t>(400 - 1 - 60) * 640 + 80], 0xFF0000u);
    EXPECT_EQ(two.pels[static_cast<size_t>(400 - 1 - 20) * 640 + 600], win::kDesktopColor);
    EXPECT_GT(differ, 0);
    EXPECT_LT(differ, 640 * 400 / 50);
}

TEST(PmRunProgram, UnwritableSnapshotFails)
{
    gSeen = Seen{};
    Args a({"veltrax", "--snapshot=/nonexistent-dir/x.png"});
    EXPECT_EQ(PmRunProgram(a.argc(), a.argv.data(), &kProgram, nullptr, Program), 1);
    EXPECT_TRUE(gSeen.tornDown);
}

}  // namespace
