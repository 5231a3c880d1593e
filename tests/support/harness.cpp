// The headless test harness: a fresh desktop per test, pumping, virtual time, scripted input,
// pel read-back and the message recorder with its sequence comparison.
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <sstream>

#include "platform/base/errors.h"
#include "platform/gpi/gpi.h"
#include "platform/host/host.h"
#include "platform/win/internal.h"
#include "platform/win/queue.h"
#include "platform/win/wm.h"

namespace harness {
namespace {

// Gives each test a simulated screen whose input, clock and pixels the test controls. A Desktop
// resets the platform's global state and installs its own host; its input methods queue events
// there and then pump, so the program has handled them by the time the call returns. Time moves
// only on request, from one timer deadline to the next. A Recorder hooks the platform's message
// observer and keeps a log that tests filter by window and compare with an expected sequence. One
// observer slot serves the whole process, and gRecorder remembers which recorder holds it.
Recorder* gRecorder = nullptr;

void ResetPlatform()
{
    // Read before the reset and put back last, so a recorder made before the desktop goes on
    // recording after it.
    auto observer = win::W().observer;
    win::ResetState();
    gpi::ResetState();
    base::ClearFaults();
    base::ClearLastError();
    win::SetMessageObserver(observer);
}

}  // namespace

Desktop::Desktop(int width, int height, const RESOURCES* resources, int scale, bool native)
{
    ResetPlatform();
    host_ = std::make_unique<host::HeadlessHost>(width, height, scale, native);
    host::install(host_.get());
    if (resources)
        win::BindResources(0, resources);
}

Desktop::~Desktop()
{
    // The reset comes first, while the host is still installed. The global host pointer is then
    // cleared before host_ frees the object it points to.
    ResetPlatform();
    host::install(nullptr);
}

host::HeadlessHost& Desktop::host()
{
    return *host_;
}

void Desktop::pump()
{
    // A count of 200000 is taken as a sign of endless work and fails the test instead of hanging
    // it.
    int n = win::PumpPending();
    if (n >= 200000)
        ADD_FAILURE() << "the queue never went idle (a window keeps asking to be painted?)";
}

void Desktop::advance(int64_t ms)
{
    // A negative ms counts as 0, so time never runs backwards; the call then only handles what is
    // already due.
    int64_t target = host_->nowMs() + std::max<int64_t>(ms, 0);
    pump();
    for (int guard = 0; guard < 10000000; ++guard) {
        // Stepping to each deadline in turn lets a repeating timer fire once per period rather
        // than once for the whole jump. With a 1000 ms timer started at 0, advance(2500) stops at
        // 1000 and 2000, then ends at 2500.
        int64_t next = win::NextTimerDue();
        if (next > target)
            break;
        // An overdue timer has a deadline at or before the present; it is pumped without setting
        // the clock back.
        if (next > host_->nowMs())
            host_->setNow(next);
        pump();
        // A waiting WM_QUIT ends the stepping, but the clock is still moved to the target below.
        if (quitPending())
            break;
    }
    host_->setNow(target);
    pump();
}

void Desktop::setTime(int hours, int minutes, int seconds)
{
    host_->setTimeOfDay(hours, minutes, seconds);
}

int64_t Desktop::now()
{
    return host_->nowMs();
}

bool Desktop::quitPending()
{
    // Only looks at the posted messages and removes nothing, so the quit is still there for the
    // message loop.
    const auto& q = win::W().posted;
    return std::any_of(q.begin(), q.end(), [](const QMSG& m) { return m.msg == WM_QUIT; });
}

void Desktop::mouseMove(int x, int y)
{
    host_->pushMouseMove(x, y);
    pump();
}

void Desktop::mouseDown(int x, int y, int button)
{
    host_->pushMouseDown(x, y, button);
    pump();
}

void Desktop::mouseUp(int x, int y, int button)
{
    host_->pushMouseUp(x, y, button);
    pump();
}

void Desktop::click(int x, int y, int button)
{
    host_->pushMouseMove(x, y);
    host_->pushMouseDown(x, y, button);
    host_->pushMouseUp(x, y, button);
    pump();
}

void Desktop::doubleClick(int x, int y)
{
    host_->pushMouseMove(x, y);
    // The last argument is the click count: 1 for the first press, 2 for the second.
    host_->pushMouseDown(x, y, 1, 1);
    host_->pushMouseUp(x, y, 1);
    host_->pushMouseDown(x, y, 1, 2);
    host_->pushMouseUp(x, y, 1);
    pump();
}

void Desktop::drag(int x0, int y0, int x1, int y1)
{
    host_->pushMouseMove(x0, y0);
    host_->pushMouseDown(x0, y0, 1);
    // Four steps give the window intermediate moves to track. Multiplying before dividing makes
    // the last step land exactly on the end point: from x 10 to 20 the moves go to 12, 15, 17 and
    // 20.
    for (int i = 1; i <= 4; ++i)
        host_->pushMouseMove(x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4);
    host_->pushMouseUp(x1, y1, 1);
    pump();
}

void Desktop::wheel(int x, int y, int notches)
{
    host_->pushWheel(x, y, notches);
    pump();
}

void PushModifiers(host::HeadlessHost& h, unsigned mods, bool down)
{
    // Each modifier in the mask gets its own key event; on release the events carry no modifier
    // state.
    if (mods & host::ModShift)
        h.pushKey(VK_SHIFT, 0, down ? mods : 0, down);
    if (mods & host::ModCtrl)
        h.pushKey(VK_CTRL, 0, down ? mods : 0, down);
    if (mods & host::ModAlt)
        h.pushKey(VK_ALT, 0, down ? mods : 0, down);
}

void Desktop::key(unsigned vk, unsigned mods)
{
    // A modifier pressed as the key itself is sent alone, since wrapping it in PushModifiers could
    // press it twice.
    if (vk == VK_ALT || vk == VK_SHIFT || vk == VK_CTRL) {
        host_->pushKey(vk, 0, mods, true);
        host_->pushKey(vk, 0, mods, false);
    } else {
        PushModifiers(*host_, mods, true);
        host_->pushKey(vk, 0, mods, true);
        host_->pushKey(vk, 0, mods, false);
        PushModifiers(*host_, mods, false);
    }
    pump();
}

void Desktop::keyChar(unsigned ch, unsigned mods)
{
    PushModifiers(*host_, mods, true);
    host_->pushKey(ch == ' ' ? VK_SPACE : 0, ch, mods, true);
    host_->pushKey(ch == ' ' ? VK_SPACE : 0, ch, mods, false);
    PushModifiers(*host_, mods, false);
    pump();
}

void Desktop::type(const char* text)
{
    // A null text types nothing. Both '\r' and '\n' arrive as VK_ENTER with the character '\r'.
    for (const char* p = text; p && *p; ++p) {
        unsigned ch = static_cast<unsigned char>(*p);
        unsigned vk = ch == ' ' ? VK_SPACE : ch == '\r' || ch == '\n' ? VK_ENTER : ch == '\t' ? VK_TAB : 0;
        if (ch == '\n')
            ch = '\r';
        host_->pushKey(vk, ch, 0, true);
        host_->pushKey(vk, ch, 0, false);
    }
    pump();
}

void Desktop::onIdle(std::function<bool()> fn)
{
    host_->setIdleHook(std::move(fn));
}

uint32_t Desktop::pel(int x, int y)
{
    // Draws pending window contents to the screen first, so the pel read is current.
    win::Compose();
    return host_->pel(x, y);
}

uint32_t Desktop::windowPel(HWND hwnd, int x, int y)
{
    win::Window* w = win::Find(hwnd);
    if (!w) {
        ADD_FAILURE() << "windowPel of a window that does not exist";
        return 0xFFFFFFFFu;
    }
    win::Window* top = win::TopLevelOf(w);
    POINTL o = win::OriginInTopLevel(w);
    // A point outside the window is a mistake in the test and fails it, whereas a point inside the
    // window but off the surface returns the same value without a failure.
    if (!top || !top->surface || x < 0 || y < 0 || x >= w->width() || y >= w->height()) {
        ADD_FAILURE() << "windowPel (" << x << ", " << y << ") outside the window";
        return 0xFFFFFFFFu;
    }
    // The surface covers only the part of its window on the desktop; elsewhere nothing is drawn.
    // At a device scale of 2 and more, the lower-left device pel of the pel's block.
    int sx = o.x + x - top->surface->left, sy = o.y + y - top->surface->bottom;
    if (sx < 0 || sy < 0 || sx >= top->surface->platformWidth() || sy >= top->surface->platformHeight())
        return 0xFFFFFFFFu;
    // With scale 2, surface pel (3, 5) is read at device pel (6, 10).
    return top->surface->at(sx * top->surface->scale, sy * top->surface->scale);
}

RECTL Desktop::desktopRect(HWND hwnd)
{
    win::Window* w = win::Find(hwnd);
    return w ? win::DesktopRect(w) : RECTL{0, 0, 0, 0};
}

bool Desktop::writePng(const std::string& path)
{
    win::Compose();
    return host_->writePng(path);
}

// ---------------------------------------------------------------------------------------------
// Recorder.
// ---------------------------------------------------------------------------------------------
Recorder::Recorder()
{
    // The newest recorder takes over the observer; an earlier one stops receiving but keeps its
    // log.
    gRecorder = this;
    win::SetMessageObserver([this](HWND h, USHORT m, MPARAM a, MPARAM b) { record(h, m, a, b); });
}

Recorder::~Recorder()
{
    // The observer holds a pointer to this object, so it must be removed here, unless a later
    // recorder has already replaced it.
    if (gRecorder == this) {
        gRecorder = nullptr;
        win::SetMessageObserver(nullptr);
    }
}

void Recorder::clear()
{
    messages_.clear();
}

const std::vector<Message>& Recorder::messages() const
{
    return messages_;
}

std::vector<USHORT> Recorder::sequence(HWND hwnd, const std::vector<USHORT>& filter) const
{
    std::vector<USHORT> out;
    for (const Message& m : messages_) {
        if (m.hwnd != hwnd)
            continue;
        // An empty filter lets every message of the window through.
        if (!filter.empty() && std::find(filter.begin(), filter.end(), m.msg) == filter.end())
            continue;
        out.push_back(m.msg);
    }
    return out;
}

void Recorder::record(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    // Parameters are stored as plain numbers. One that was a pointer can be compared later, but
    // what it pointed to may be gone.
    messages_.push_back(Message{hwnd, msg, reinterpret_cast<uintptr_t>(mp1), reinterpret_cast<uintptr_t>(mp2)});
}

// The list of names is kept in rows by hand; the formatter would cascade it.
// clang-format off
const char* MessageName(USHORT msg)
{
    switch (msg) {
// Makes the case label and the returned text from the same token, so the two can't disagree.
#define NAME(m) \
    case m: return #m;
        NAME(WM_NULL) NAME(WM_CREATE) NAME(WM_DESTROY) NAME(WM_ENABLE) NAME(WM_SHOW) NAME(WM_MOVE) NAME(WM_SIZE)
        NAME(WM_ADJUSTWINDOWPOS) NAME(WM_HITTEST) NAME(WM_ACTIVATE) NAME(WM_SETFOCUS) NAME(WM_COMMAND)
        NAME(WM_SYSCOMMAND) NAME(WM_HELP) NAME(WM_PAINT) NAME(WM_TIMER) NAME(WM_CLOSE) NAME(WM_QUIT)
        NAME(WM_CONTROL) NAME(WM_VSCROLL) NAME(WM_HSCROLL) NAME(WM_INITMENU) NAME(WM_MENUSELECT) NAME(WM_MENUEND)
        NAME(WM_QUERYDLGCODE) NAME(WM_INITDLG) NAME(WM_MATCHMNEMONIC) NAME(WM_FORMATFRAME) NAME(WM_UPDATEFRAME)
        NAME(WM_TRACKFRAME) NAME(WM_MINMAXFRAME) NAME(WM_SETICON) NAME(WM_QUERYICON) NAME(WM_SETACCELTABLE)
        NAME(WM_QUERYACCELTABLE) NAME(WM_TRANSLATEACCEL) NAME(WM_ERASEBACKGROUND) NAME(WM_MOUSEMOVE)
        NAME(WM_BUTTON1DOWN) NAME(WM_BUTTON1UP) NAME(WM_BUTTON1DBLCLK) NAME(WM_BUTTON2DOWN) NAME(WM_BUTTON2UP)
        NAME(WM_BUTTON2DBLCLK) NAME(WM_BUTTON3DOWN) NAME(WM_BUTTON3UP) NAME(WM_BUTTON3DBLCLK) NAME(WM_CHAR)
        NAME(WM_MOUSEWHEEL) NAME(MM_STARTMENUMODE) NAME(MM_ENDMENUMODE) NAME(WM_PRIV_QUERYMENUHEIGHT)
#undef NAME
    default: {
        // The buffer is reused by the next unlisted message on this thread, so the text must be
        // copied or printed before another call.
        static thread_local char buf[16];
        std::snprintf(buf, sizeof buf, "0x%04X", msg);
        return buf;
    }
    }
}
// clang-format on

void ExpectSequence(const char* file, int line, const std::vector<USHORT>& actual, const std::vector<USHORT>& expected)
{
    if (actual == expected)
        return;
    auto list = [](const std::vector<USHORT>& v) {
        std::ostringstream s;
        for (size_t i = 0; i < v.size(); ++i)
            s << (i ? ", " : "") << MessageName(v[i]);
        return s.str();
    };
    // Reports at the caller's file and line and lets the test continue.
    ADD_FAILURE_AT(file, line) << "message sequence differs\n  expected: " << list(expected)
                               << "\n  actual:   " << list(actual);
}

}  // namespace harness
