// The installed host.
#include "platform/host/host.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <string>

#include "platform/base/folders.h"

namespace host {
namespace {
// Keeps the one installed host and supplies what hosts share. The rest of the platform reaches the
// machine through current(), which needs an install() first. The Host methods defined here are
// do-nothing defaults for a host with a single desktop, so a host overrides just what it supports.
// The free functions are stateless helpers for concrete hosts: framebuffer sharing, message box
// text, wall-clock conversion and offsets, the box window's scale and the compose cache folder.
Host* gHost = nullptr;
}

// Hot: it runs at every idle wake-up, and the linker keeps such functions together, so that a
// wake-up touches a few pages of code rather than twenty.
[[gnu::hot]] Host& current()
{
    if (!gHost) {
        std::fprintf(stderr, "veltrax: no host installed\n");
        std::abort();
    }
    return *gHost;
}

[[gnu::hot]] bool installed()
{
    return gHost != nullptr;
}

bool Host::echoMessageBox(const char*, const char*)
{
    return false;
}

bool Host::shareDesktop(uint32_t*)
{
    return false;
}

Place Host::workArea()
{
    const Framebuffer& fb = framebuffer();
    return Place{0, 0, fb.width, fb.height};
}
WindowId Host::createWindow(const WindowSpec&)
{
    return 0;
}
void Host::destroyWindow(WindowId)
{}
void Host::placeWindow(WindowId, const Place&)
{}
void Host::showWindow(WindowId, bool)
{}
void Host::setWindowState(WindowId, WindowState)
{}
void Host::setWindowTitle(WindowId, const std::string&)
{}
void Host::setWindowIcon(WindowId, const uint32_t*, int, int)
{}
void Host::stackWindows(const WindowId*, int)
{}
std::vector<WindowId> Host::stackingOrder()
{
    return {};
}
void Host::activateWindow(WindowId)
{}
void Host::presentWindow(WindowId, const Framebuffer&, const Rect*, int)
{}
bool Host::beginMoveResize(WindowId, unsigned, int, int)
{
    return false;
}
void Host::textInput(bool)
{}

void ShareDesktopRows(Framebuffer& fb, std::vector<uint32_t>& own, uint32_t* bottomRow)
{
    const auto w = static_cast<std::ptrdiff_t>(fb.width);
    if (bottomRow) {
        // The top row lies last in memory. For 640 x 480, pels becomes bottomRow + 479 * 640 and
        // the stride -640, so row(479) lands back on bottomRow.
        fb.pels = bottomRow + (fb.height - 1) * w;
        fb.stride = -fb.width;
        // Swapping with an empty temporary releases the memory; clear() would keep the capacity.
        std::vector<uint32_t>().swap(own);
        return;
    }
    // A repeated nullptr call ends here. The empty() test matters because an empty vector's data()
    // may be null and so equal null pels.
    if (fb.pels == own.data() && !own.empty())
        return;  // not shared
    // Filled through fb.row() while fb still points at the shared rows, so that memory must still
    // be alive. With null pels the copy stays zero.
    std::vector<uint32_t> copy(static_cast<size_t>(fb.width) * static_cast<size_t>(fb.height));
    for (int y = 0; y < fb.height; ++y)
        if (fb.pels)
            std::copy(fb.row(y), fb.row(y) + fb.width, copy.data() + y * w);
    // Swap first, then take data(): the pointer has to be that of the buffer own now holds.
    own.swap(copy);
    fb.pels = own.data();
    fb.stride = fb.width;
}

void PrintMessageBox(const char* caption, const char* text)
{
    std::string t;
    for (const char* p = text; *p; ++p) {
        // CR and CR LF both become one line break, so "a\r\nb" prints as two lines without a blank
        // one between. A lone LF passes through unchanged.
        if (*p == '\r') {
            t += '\n';
            if (p[1] == '\n')
                ++p;
        } else {
            t += *p;
        }
    }
    std::fprintf(stderr, "%s: %s\n", caption, t.c_str());
    std::fflush(stderr);
}

void install(Host* h)
{
    gHost = h;
}

namespace {

WallTime WallTimeOf(const tm& local)
{
    WallTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.weekday = local.tm_wday;
    t.hours = local.tm_hour;
    t.minutes = local.tm_min;
    // A leap second reads as the last second of its minute.
    t.seconds = std::min(local.tm_sec, 59);
    t.timezoneMinutes = static_cast<int>(-local.tm_gmtoff / 60);
    return t;
}

// The local time of one minute of UTC, when the zone's offset is the same at its first and last
// second and a whole number of minutes: every second of that minute is then the same local
// minute, and a clock asking once a second looks up the zone once a minute.
struct MinuteOfLocalTime {
    bool valid = false;
    int64_t minute = 0;
    WallTime start;
};

}  // namespace

[[gnu::hot]] WallTime LocalWallTime(int64_t utcSeconds)
{
    thread_local MinuteOfLocalTime cached;
    const int64_t minute = utcSeconds >= 0 ? utcSeconds / 60 : -((-utcSeconds + 59) / 60);
    const int second = static_cast<int>(utcSeconds - minute * 60);
    if (!cached.valid || cached.minute != minute) {
        const time_t first = static_cast<time_t>(minute * 60), last = first + 59;
        tm local{}, end{};
        localtime_r(&first, &local);
        localtime_r(&last, &end);
        cached.valid = local.tm_gmtoff == end.tm_gmtoff && local.tm_gmtoff % 60 == 0 && local.tm_sec == 0;
        cached.minute = minute;
        cached.start = WallTimeOf(local);
        if (!cached.valid) {
            const time_t instant = static_cast<time_t>(utcSeconds);
            localtime_r(&instant, &local);
            return WallTimeOf(local);
        }
    }
    WallTime t = cached.start;
    t.seconds = second;
    return t;
}

[[gnu::hot]] int64_t RealtimeNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t ClockOffsetNs(const WindowOptions& o)
{
    if (!o.atGiven)
        return 0;
    const int64_t now = RealtimeNs();
    if (o.atYear != 0) {
        // The clock starts at the given local date and time.
        tm local{};
        local.tm_year = o.atYear - 1900;
        local.tm_mon = o.atMonth - 1;
        local.tm_mday = o.atDay;
        local.tm_hour = o.atSeconds / 3600;
        local.tm_min = o.atSeconds / 60 % 60;
        local.tm_sec = o.atSeconds % 60;
        // A negative value lets mktime work out whether daylight saving time applies on that date.
        local.tm_isdst = -1;
        return static_cast<int64_t>(mktime(&local)) * 1000000000 - now;
    }
    // The clock starts at the given time of today, to the nanosecond.
    time_t t = static_cast<time_t>(now / 1000000000);
    tm local{};
    localtime_r(&t, &local);
    // The fraction of the current second counts too. At 10:00:00.25 with atSeconds 43200 the
    // offset is 7199.75 s, so the clock starts at exactly 12:00:00. A time already past today
    // gives a negative offset.
    const int64_t sinceMidnightNs =
        (static_cast<int64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000000000 + now % 1000000000;
    return static_cast<int64_t>(o.atSeconds) * 1000000000 - sinceMidnightNs;
}

int ChooseScale(int desktopWidth, int desktopHeight, int requested, int screenWidth, int screenHeight, int usableWidth,
                int usableHeight, int frameTop, int frameSides, std::string& error, int preferred)
{
    // A frame not known yet: a title bar and borders of the usual sizes.
    if (frameTop < 0)
        frameTop = 32;
    if (frameSides < 0)
        frameSides = 4;
    const int roomW = usableWidth - 2 * frameSides, roomH = usableHeight - frameTop - frameSides;
    const int fits = std::min(roomW / desktopWidth, roomH / desktopHeight);
    const std::string screen = std::to_string(screenWidth) + " x " + std::to_string(screenHeight);
    if (requested > 0) {
        if (desktopWidth * requested <= screenWidth && desktopHeight * requested <= screenHeight)
            return requested;
        error = "--scale=" + std::to_string(requested) + " makes a window of " +
                std::to_string(desktopWidth * requested) + " x " + std::to_string(desktopHeight * requested) +
                " pels, larger than the " + screen + " screen" +
                (fits >= 1 ? " (--scale=" + std::to_string(fits) + " fits)" : "");
        return 0;
    }
    if (fits >= 1)
        return preferred > 1 ? std::min(preferred, fits) : fits;
    // Without its frame the window may still fit the screen as a whole.
    if (desktopWidth <= screenWidth && desktopHeight <= screenHeight)
        return 1;
    error = "the desktop of " + std::to_string(desktopWidth) + " x " + std::to_string(desktopHeight) +
            " pels is larger than the " + screen + " screen: choose a smaller --desktop";
    return 0;
}

int ScaleFromDpi(double dpi)
{
    return dpi >= 288 ? 3 : dpi >= 192 ? 2 : 1;
}

void OfferComposeCache(const std::string& cacheFolder)
{
    if (cacheFolder.empty() || cacheFolder[0] != '/' || std::getenv("XCOMPOSECACHE"))
        return;
    const std::string folder = cacheFolder + "/compose";
    struct stat st {};
    // lstat does not follow links, so a symbolic link in the folder's place fails the directory
    // test.
    if (!base::MakeFolders(folder) || ::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::getuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return;
    setenv("XCOMPOSECACHE", folder.c_str(), 0);
}

}  // namespace host
