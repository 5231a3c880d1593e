// The headless host on its own: what nextEvent answers, the wall clock across day, month and
// year ends, the counters, and the snapshot's file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/host/headless/headless_host.h"

namespace {

TEST(HeadlessHost, NextEventQueuedThenIdleHookThenQuit)
{
    host::HeadlessHost h(64, 48);
    host::InputEvent ev;
    h.pushKey(5, 0);
    ASSERT_TRUE(h.nextEvent(ev, -1));  // (a) a queued event
    EXPECT_EQ(ev.kind, host::EventKind::Key);
    EXPECT_FALSE(h.nextEvent(ev, 0));   // a poll with nothing queued
    ASSERT_TRUE(h.nextEvent(ev, 100));  // (c) no hook: no more input will ever come
    EXPECT_EQ(ev.kind, host::EventKind::InputEnded);
    int calls = 0;
    h.setIdleHook([&] {
        ++calls;
        if (calls == 1)
            h.pushMouseMove(3, 4);  // (b) the hook queues input
        return calls <= 2;          // the second call did something else
    });
    ASSERT_TRUE(h.nextEvent(ev, -1));
    EXPECT_EQ(ev.kind, host::EventKind::MouseMove);
    EXPECT_FALSE(h.nextEvent(ev, -1));  // look at your own queue again
    ASSERT_TRUE(h.nextEvent(ev, -1));   // the hook has nothing more to do
    EXPECT_EQ(ev.kind, host::EventKind::InputEnded);
    EXPECT_EQ(calls, 3);
}

TEST(HeadlessHost, WallClockRunsWithTheMonotonicClock)
{
    struct Case {
        int y, mo, d, h, mi, s;
        int64_t advanceMs;
        int ey, emo, ed, eh, emi, es, eweekday;
    } cases[] = {
        {1990, 6, 15, 12, 0, 0, 1500, 1990, 6, 15, 12, 0, 1, 5},        // a Friday
        {1999, 12, 31, 23, 59, 59, 1000, 2000, 1, 1, 0, 0, 0, 6},       // the year ends
        {2024, 2, 28, 23, 0, 0, 3600 * 1000, 2024, 2, 29, 0, 0, 0, 4},  // a leap day
        {2023, 2, 28, 23, 0, 0, 3600 * 1000, 2023, 3, 1, 0, 0, 0, 3},
    };
    for (const Case& c : cases) {
        host::HeadlessHost h;
        host::WallTime t;
        t.year = c.y;
        t.month = c.mo;
        t.day = c.d;
        t.hours = c.h;
        t.minutes = c.mi;
        t.seconds = c.s;
        h.setWallClock(t);
        h.advance(c.advanceMs);
        host::WallTime n = h.wallClock();
        EXPECT_EQ(n.year, c.ey) << c.y << "-" << c.mo << "-" << c.d;
        EXPECT_EQ(n.month, c.emo) << c.y << "-" << c.mo << "-" << c.d;
        EXPECT_EQ(n.day, c.ed) << c.y << "-" << c.mo << "-" << c.d;
        EXPECT_EQ(n.hours, c.eh);
        EXPECT_EQ(n.minutes, c.emi);
        EXPECT_EQ(n.seconds, c.es);
        EXPECT_EQ(n.weekday, c.eweekday) << c.y << "-" << c.mo << "-" << c.d;
    }
    host::HeadlessHost h;
    h.setTimeOfDay(7, 30, 0);
    h.advance(250);
    EXPECT_EQ(h.wallClock().hours, 7);
    EXPECT_EQ(h.wallClock().hundredths, 25);
    EXPECT_EQ(h.nowMs(), 250);  // setting the wall clock leaves the timer clock alone
}

TEST(HeadlessHost, CountsPresentsAndReadsPelsUpwards)
{
    host::HeadlessHost h(4, 3);
    host::Framebuffer& fb = h.framebuffer();
    fb.pels[0] = 0x123456;  // the top-left pel
    EXPECT_EQ(h.pel(0, 2), 0x123456u);
    host::Rect r[2] = {{0, 0, 2, 1}, {1, 1, 4, 3}};
    h.present(r, 2);
    h.present(r, 0);  // nothing to show is not a frame
    EXPECT_EQ(h.presentedFrames(), 1);
    EXPECT_EQ(h.presentedRects(), 2);
    EXPECT_EQ(h.presentedPels(), 2 + 6);
}

// The screen of native windows in device pels: places are desktop pels with y upwards, each
// window's picture device pels, and the windows lie in the order last stacked, the top last
// drawn. At every scale the picture is the one at scale 1, enlarged.
TEST(HeadlessHost, TheNativeScreenIsDrawnInDevicePels)
{
    const char* const kScreen[3] = {
        "....",
        ".ABB",
        "..BB",
    };
    for (int n : {1, 2, 3}) {
        SCOPED_TRACE(n);
        host::HeadlessHost h(4, 3, n, true);
        const host::WindowId a = h.createWindow({}), b = h.createWindow({});
        h.placeWindow(a, {1, 1, 2, 1});
        h.placeWindow(b, {2, 0, 2, 2});
        for (host::WindowId id : {a, b}) {
            const host::Place p = h.window(id)->place;
            std::vector<uint32_t> pels(static_cast<size_t>(p.width * n) * p.height * n, id == a ? 'A' : 'B');
            host::Framebuffer fb{pels.data(), p.width * n, p.height * n, p.width * n, n};
            const host::Rect all{0, 0, fb.width, fb.height};
            h.presentWindow(id, fb, &all, 1);
            h.showWindow(id, true);
        }
        const host::WindowId topFirst[2] = {b, a};
        h.stackWindows(topFirst, 2);
        const std::vector<uint32_t> screen = h.screen('.');
        ASSERT_EQ(screen.size(), static_cast<size_t>(4 * n * 3 * n));
        std::string got, want;
        for (int y = 0; y < 3 * n; ++y)
            for (int x = 0; x < 4 * n; ++x) {
                got += static_cast<char>(screen[static_cast<size_t>(y) * 4 * n + x]);
                want += kScreen[y / n][x / n];
            }
        EXPECT_EQ(got, want);
    }
}

}  // namespace

// A snapshot that cannot be written whole (here the file size limit stands in for a full disk)
// leaves the earlier picture of that name as it was and no partial file beside it; one that
// can replaces it.
TEST(HeadlessHost, AFailedSnapshotLeavesTheEarlierPictureInPlace)
{
    char folder[] = "/tmp/veltrax-snap.XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/desktop.png";
    host::HeadlessHost small(8, 8), large(400, 300);
    for (int i = 0; i < 400 * 300; ++i)
        large.framebuffer().pels[i] = static_cast<uint32_t>(i * 2654435761u);
    ASSERT_TRUE(small.writePng(path));
    auto read = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string earlier = read();
    ASSERT_FALSE(earlier.empty());

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool ok = large.writePng(path, &error);
        ::_exit(!ok && error.find("cannot") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write failed and said so";
    EXPECT_EQ(read(), earlier) << "the earlier picture is whole";
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        entries += e.path().filename() != "desktop.png";
    EXPECT_EQ(entries, 0) << "no partial file is left";

    ASSERT_TRUE(large.writePng(path));
    EXPECT_GT(read().size(), earlier.size()) << "a whole write replaces it";
    std::filesystem::remove_all(folder);
}
