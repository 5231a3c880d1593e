// The monkey's input generator and the invariants it checks after each run of the program.
#include "tests/robust/monkey.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <random>
#include <vector>

#include "clock/clock.h"
#include "platform/win/wm.h"
#include "startup/veltrax.h"
#include "tests/support/program/program.h"
#include "tests/support/harness.h"

namespace monkey {
namespace {

using testprogram::BundledFile;

const std::vector<std::string> kEightClocks = {"/C:Tokyo", "/c:Mumbai",   "/C:Mexico",  "/C:Shanghai",
                                               "/C:Sao",   "/C:New York", "/c:Karachi", "/C:Buenos"};

// Keys a person reaches for in menus, dialogs and message boxes.
const unsigned kKeys[] = {VK_F10,  VK_ALT,    VK_ESC,      VK_ENTER, VK_NEWLINE, VK_TAB,   VK_BACKTAB,
                          VK_LEFT, VK_RIGHT,  VK_UP,       VK_DOWN,  VK_F1,      VK_SPACE, VK_HOME,
                          VK_END,  VK_PAGEUP, VK_PAGEDOWN, VK_F4,    VK_F5,      VK_F9};

class Generator {
public:
    Generator(uint64_t seed, host::HeadlessHost& h) : rng_(seed), h_(h)
    {}

    int below(int n)
    {
        return static_cast<int>(rng_() % static_cast<uint64_t>(n));
    }

    // A point: mostly inside a window that is there (where the frames, menus and dialogs are),
    // sometimes anywhere on the desktop or just off it.
    POINTL point()
    {
        std::vector<RECTL> rects;
        for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP, FALSE); w; w = WinQueryWindow(w, QW_NEXT, FALSE)) {
            SWP swp;
            if (WinIsWindowVisible(w) && WinQueryWindowPos(w, &swp) && swp.cx > 0 && swp.cy > 0)
                rects.push_back(RECTL{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy});
        }
        if (!rects.empty() && below(10) < 8) {
            // The front windows (menus, dialogs) a little more often than the ones behind.
            const RECTL& r =
                rects[std::min<size_t>(below(static_cast<int>(rects.size())), below(3) == 0 ? 0 : rects.size() - 1)];
            return POINTL{r.xLeft + below(r.xRight - r.xLeft), r.yBottom + below(r.yTop - r.yBottom)};
        }
        return POINTL{below(660) - 10, below(500) - 10};
    }

    unsigned mods()
    {
        const int m = below(12);
        return m == 0 ? host::ModAlt : m == 1 ? host::ModShift : m == 2 ? host::ModCtrl : 0u;
    }

    // Queues one event (a click is one event of several host events) and lets time pass.
    void next()
    {
        const int kind = below(100);
        if (kind < 30) {
            const POINTL p = point();
            const int button = below(6) == 0 ? 2 : 1;
            h_.pushMouseMove(p.x, p.y);
            h_.pushMouseDown(p.x, p.y, button, 1);
            h_.pushMouseUp(p.x, p.y, button);
        } else if (kind < 40) {
            const POINTL p = point();
            h_.pushMouseMove(p.x, p.y);
            h_.pushMouseDown(p.x, p.y, 1, 1);
            h_.pushMouseUp(p.x, p.y, 1);
            h_.pushMouseDown(p.x, p.y, 1, 2);
            h_.pushMouseUp(p.x, p.y, 1);
        } else if (kind < 50) {
            const POINTL a = point(), b = point();
            h_.pushMouseMove(a.x, a.y);
            h_.pushMouseDown(a.x, a.y, 1, 1);
            for (int i = 1; i <= 4; ++i)
                h_.pushMouseMove(a.x + (b.x - a.x) * i / 4, a.y + (b.y - a.y) * i / 4);
            h_.pushMouseUp(b.x, b.y, 1);
        } else if (kind < 55) {
            const POINTL p = point();
            h_.pushMouseMove(p.x, p.y);
            h_.pushWheel(p.x, p.y, below(7) - 3);
        } else if (kind < 85) {
            const unsigned vk = kKeys[below(sizeof kKeys / sizeof kKeys[0])];
            const unsigned m = vk == VK_ALT ? 0u : mods();
            harness::PushModifiers(h_, m, true);
            h_.pushKey(vk, 0, m, true);
            h_.pushKey(vk, 0, m, false);
            harness::PushModifiers(h_, m, false);
        } else {
            // Mnemonics and letters: with Alt a third of the time, as a menu's or dialog's
            // underlined letter, else plain (a menu or list box open takes them too).
            const char* letters = "abcdefghijklmnopqrstuvwxyzACLMSX0123456789 ";
            const unsigned ch = static_cast<unsigned char>(letters[below(43)]);
            const unsigned m = below(3) == 0 ? host::ModAlt : 0u;
            harness::PushModifiers(h_, m, true);
            h_.pushKey(ch == ' ' ? VK_SPACE : 0, ch, m, true);
            h_.pushKey(ch == ' ' ? VK_SPACE : 0, ch, m, false);
            harness::PushModifiers(h_, m, false);
        }
        // Virtual time between events: mostly a moment, sometimes seconds, now and then minutes.
        const int pause = below(50);
        const int64_t ms = pause < 40 ? below(400) : pause < 48 ? below(5000) : below(180000);
        h_.advance(ms);
        virtualMs += ms;
    }

    int64_t virtualMs = 0;

private:
    std::mt19937_64 rng_;
    host::HeadlessHost& h_;
};

// The program's invariants while it runs (before its teardown).
void CheckInvariants(uint64_t seed, long event)
{
    SCOPED_TRACE("seed " + std::to_string(seed) + ", after event " + std::to_string(event));
    for (int k = 0; k < 8; ++k) {
        const bool inUse = ClockSlotsInUse[k] == '*';
        EXPECT_TRUE(ClockSlotsInUse[k] == '*' || ClockSlotsInUse[k] == ' ') << "slot " << k;
        EXPECT_EQ(inUse, WinIsWindow(AnchorBlock, ClockState[k].FrameWindow) != FALSE)
            << "slot " << k << ": ClockSlotsInUse says " << (inUse ? "in use" : "free");
        if (inUse) {
            EXPECT_TRUE(WinIsWindow(AnchorBlock, ClockState[k].ClientWindow)) << "slot " << k << ": client";
        }
    }
    for (int i = 0; i < LocationCount; ++i) {
        const char s = LocationTable[i].LocationStatus;
        const bool ok =
            s == STATUS_BLANK || s == STATUS_MARKED || (s >= 0 && s < 8 && ClockSlotsInUse[static_cast<int>(s)] == '*');
        EXPECT_TRUE(ok) << "place " << i << " has status " << static_cast<int>(s);
        if (!ok)
            break;
    }
    EXPECT_EQ(ClockSlotsInUse[8], '\0');
    if (MapFrame != NULLHANDLE) {
        EXPECT_TRUE(WinIsWindow(AnchorBlock, MapFrame)) << "the map frame's handle is stale";
        EXPECT_TRUE(WinIsWindow(AnchorBlock, MapClient)) << "the map client's handle is stale";
    }
}

}  // namespace

Result Run(uint64_t seed, long events)
{
    std::printf("monkey: seed %llu, %ld events\n", static_cast<unsigned long long>(seed), events);
    std::fflush(stdout);
    const std::string file = BundledFile();
    Result result;
    size_t heapAfterFirst = 0;
    size_t surfacesAfterStart = 0;
    while (result.events < events && !::testing::Test::HasFatalFailure()) {
        ++result.runs;
        {
            testprogram::Program p(file);
            Generator g(seed + static_cast<uint64_t>(result.runs) * 0x9E3779B97F4A7C15ull, p.host());
            if (!p.start(kEightClocks)) {
                ADD_FAILURE() << "start-up failed in run " << result.runs;
                break;
            }
            // Every start-up holds the same pels: nothing of an earlier run is left behind.
            if (result.runs == 1)
                surfacesAfterStart = win::SurfaceBytes();
            EXPECT_EQ(win::SurfaceBytes(), surfacesAfterStart) << "run " << result.runs;
            long checkedAt = result.events;
            p.host().setIdleHook([&] {
                if (result.events >= events)
                    return false;
                // The invariants between events too, every so often, while menus and dialogs are open.
                if (result.events - checkedAt >= 500) {
                    CheckInvariants(seed, result.events);
                    checkedAt = result.events;
                }
                g.next();
                ++result.events;
                return true;
            });
            p.runMessageLoop();
            p.host().setIdleHook(nullptr);
            CheckInvariants(seed, result.events);
            result.virtualMs += g.virtualMs;
            p.finish();
        }
        // The heap once a run and its desktop are gone: level from run to run. The first run
        // makes what lives for the process (the font's glyphs), so the second is the measure.
        const size_t heap = mallinfo2().uordblks;
        if (result.runs == 2) {
            heapAfterFirst = heap;
        } else if (result.runs > 2) {
            EXPECT_LE(heap, heapAfterFirst + 64 * 1024) << "run " << result.runs << ": the heap grew";
        }
    }
    std::printf("monkey: seed %llu: %ld events, %d runs, %lld s of virtual time\n",
                static_cast<unsigned long long>(seed), result.events, result.runs,
                static_cast<long long>(result.virtualMs / 1000));
    return result;
}

}  // namespace monkey
