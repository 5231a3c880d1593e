// The cost of an idle desktop: a frame with a 1 s timer whose client draws only when a minute
// starts. Between changes nothing is composed or presented; the counters say how often the
// host was asked to present per virtual minute.
#include <benchmark/benchmark.h>

#include "platform/host/headless/headless_host.h"
#include "platform/pm.h"
#include "platform/win/queue.h"
#include "platform/win/wm.h"

namespace {

int gTicks = 0;
bool gDrawEachMinute = true;

// Invalidates itself on every 60th tick, as a clock whose hands move once a minute.
MRESULT EXPENTRY MinuteClient(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_TIMER:
        if (++gTicks % 60 == 0 && gDrawEachMinute)
            WinInvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_PAINT: {
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, 0, &r);
        WinFillRect(hps, &r, CLR_BLUE);
        WinEndPaint(hps);
        return 0;
    }
    case WM_ERASEBACKGROUND:
        return MRFROMSHORT(FALSE);
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

struct IdleDesktop {
    host::HeadlessHost host{640, 480};
    HAB hab;
    HWND frame = 0, client = 0;
    explicit IdleDesktop(bool drawEachMinute = true)
    {
        gDrawEachMinute = drawEachMinute;
        gTicks = 0;
        win::ResetState();
        host::install(&host);
        hab = WinInitialize(0);
        WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "Minute", MinuteClient, CS_SIZEREDRAW, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON;
        frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "Minute", "Clock", 0, 0, 0, &client);
        WinSetWindowPos(frame, HWND_TOP, 100, 100, 120, 140, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
        WinStartTimer(hab, client, 1, 1000);
        win::PumpPending();
        host.resetCounters();
    }
    ~IdleDesktop()
    {
        win::ResetState();
        host::install(nullptr);
    }
};

// One idle tick: the virtual clock moves a second, the timer message is dispatched, and
// (59 times in 60) nothing is composed or presented.
void BM_IdleTick(benchmark::State& state)
{
    IdleDesktop d;
    for (auto _ : state) {
        d.host.advance(1000);
        win::PumpPending();
    }
    double minutes = static_cast<double>(gTicks) / 60.0;
    state.counters["presents_per_minute"] = minutes > 0 ? static_cast<double>(d.host.presentedFrames()) / minutes : 0;
    state.counters["pels_per_minute"] = minutes > 0 ? static_cast<double>(d.host.presentedPels()) / minutes : 0;
}
BENCHMARK(BM_IdleTick);

// The same desktop with no change at all: an hour of ticks without a single present.
void BM_IdleHourWithoutChanges(benchmark::State& state)
{
    IdleDesktop d(false);
    for (auto _ : state) {
        for (int i = 0; i < 3600; ++i) {
            d.host.advance(1000);
            win::PumpPending();
        }
    }
    state.counters["presents"] = static_cast<double>(d.host.presentedFrames());
}
BENCHMARK(BM_IdleHourWithoutChanges)->Unit(benchmark::kMillisecond);

// Moving a 400 x 280 frame by one pel: the damaged area is composed and presented.
void BM_MoveFrame(benchmark::State& state)
{
    IdleDesktop d;
    WinSetWindowPos(d.frame, 0, 0, 0, 400, 280, SWP_SIZE);
    win::PumpPending();
    int x = 100;
    for (auto _ : state) {
        x = x == 100 ? 101 : 100;
        WinSetWindowPos(d.frame, 0, static_cast<SHORT>(x), 100, 0, 0, SWP_MOVE);
        win::Compose();
    }
}
BENCHMARK(BM_MoveFrame);

}  // namespace
