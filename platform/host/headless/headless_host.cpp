// The headless host: memory framebuffer, virtual clocks, scripted input, PNG snapshots.
#include "platform/host/headless/headless_host.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace host {
namespace {

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

bool WritePng(const std::string& path, const Framebuffer& fb, std::string* error, int enlarge) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!fb.pels || fb.width <= 0 || fb.height <= 0) return fail("the desktop is empty");
    // The picture is written to a new file in the same folder and takes the name only when it
    // is whole, so that a failed write (a full disk) leaves an earlier picture as it was.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return fail("cannot write " + path + ": " + std::strerror(errno));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        const int err = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return fail("cannot write " + path + ": " + std::strerror(err));
    }
    auto failWritten = [&](const std::string& why) {
        ::unlink(temporary.c_str());
        return fail(why);
    };
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return failWritten("out of memory writing " + path);
    }
    std::vector<png_byte> row(static_cast<size_t>(fb.width) * std::clamp(enlarge, 1, 16) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return failWritten("cannot encode " + path);
    }
    // Set after the jump's mark, so that no register copy of it can be lost by the jump.
    const int n = std::clamp(enlarge, 1, 16);
    png_init_io(png, f);
    // The fastest deflate level: a desktop of flat colours compresses well at any level, and
    // zlib's default spends several times as long for a few per cent less.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(fb.width * n), static_cast<png_uint_32>(fb.height * n), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < fb.height; ++y) {
        const uint32_t* src = fb.row(y);
        for (int x = 0; x < fb.width * n; ++x) {
            row[x * 3 + 0] = static_cast<png_byte>(src[x / n] >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(src[x / n] >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(src[x / n]);
        }
        for (int copy = 0; copy < n; ++copy) png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    const bool written = std::ferror(f) == 0;
    const int writeError = errno;
    if (std::fclose(f) != 0 || !written)
        return failWritten("cannot write " + path + ": " + std::strerror(written ? errno : writeError));
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return failWritten("cannot write " + path + ": " + std::strerror(errno));
    return true;
}

HeadlessHost::HeadlessHost(int width, int height, int scale) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    if (scale < 1) scale = 1;
    fb_.scale = scale;
    width *= scale;
    height *= scale;
    pels_.assign(static_cast<size_t>(width) * height, 0);
    fb_.pels = pels_.data();
    fb_.width = width;
    fb_.height = height;
    fb_.stride = width;
    WallTime t;
    t.year = 1990;
    t.month = 6;
    t.day = 15;
    t.hours = 12;
    setWallClock(t);
}

void HeadlessHost::present(const Rect* rects, int count) {
    if (count <= 0) return;
    ++frames_;
    rects_ += count;
    lastPresented_.assign(rects, rects + count);
    for (int i = 0; i < count; ++i)
        presentedPels_ += static_cast<int64_t>(rects[i].x1 - rects[i].x0) * (rects[i].y1 - rects[i].y0);
}

bool HeadlessHost::nextEvent(InputEvent& ev, int64_t timeoutMs) {
    if (!events_.empty()) {
        ev = events_.front();
        events_.pop_front();
        return true;
    }
    if (timeoutMs == 0) return false;
    if (idle_) {
        // Keep the hook alive while it runs: it may replace itself.
        auto hook = idle_;
        if (hook()) {
            if (!events_.empty()) {
                ev = events_.front();
                events_.pop_front();
                return true;
            }
            return false;
        }
    }
    ev = InputEvent{};
    ev.kind = EventKind::InputEnded;
    return true;
}

WallTime HeadlessHost::wallClock() {
    int64_t secs = wallBaseSeconds_ + FloorDiv(nowMs_ - wallBaseMs_, 1000);
    int64_t ms = nowMs_ - wallBaseMs_ - FloorDiv(nowMs_ - wallBaseMs_, 1000) * 1000;
    // The machine's own rules give the local time and its offset at this virtual instant.
    WallTime t = LocalWallTime(secs);
    t.hundredths = static_cast<int>(ms / 10);
    return t;
}

void HeadlessHost::setWallClock(const WallTime& t) {
    tm local{};
    local.tm_year = t.year - 1900;
    local.tm_mon = t.month - 1;
    local.tm_mday = t.day;
    local.tm_hour = t.hours;
    local.tm_min = t.minutes;
    local.tm_sec = t.seconds;
    local.tm_isdst = -1;  // whichever the machine's rules give for that local time
    wallBaseSeconds_ = static_cast<int64_t>(mktime(&local));
    wallBaseMs_ = nowMs_ - t.hundredths * 10;
}

void HeadlessHost::setUtc(int64_t utcSeconds) {
    wallBaseSeconds_ = utcSeconds;
    wallBaseMs_ = nowMs_;
}

void HeadlessHost::setTimeOfDay(int hours, int minutes, int seconds) {
    WallTime t = wallClock();
    t.hours = hours;
    t.minutes = minutes;
    t.seconds = seconds;
    t.hundredths = 0;
    setWallClock(t);
}

void HeadlessHost::beep(int frequencyHz, int) {
    ++beeps_;
    lastBeepHz_ = frequencyHz;
}

void HeadlessHost::setIcon(const uint32_t* argb, int width, int height) {
    if (!argb || width <= 0 || height <= 0) {
        icon_.clear();
        iconW_ = iconH_ = 0;
        return;
    }
    icon_.assign(argb, argb + static_cast<size_t>(width) * height);
    iconW_ = width;
    iconH_ = height;
}

void HeadlessHost::pushMouseMove(int x, int y, unsigned mods) {
    InputEvent ev;
    ev.kind = EventKind::MouseMove;
    ev.x = x;
    ev.y = y;
    ev.mods = mods;
    push(ev);
}

void HeadlessHost::pushMouseDown(int x, int y, int button, int clicks, unsigned mods) {
    InputEvent ev;
    ev.kind = EventKind::MouseDown;
    ev.x = x;
    ev.y = y;
    ev.button = button;
    ev.clicks = clicks;
    ev.mods = mods;
    push(ev);
}

void HeadlessHost::pushMouseUp(int x, int y, int button, unsigned mods) {
    InputEvent ev;
    ev.kind = EventKind::MouseUp;
    ev.x = x;
    ev.y = y;
    ev.button = button;
    ev.down = false;
    ev.mods = mods;
    push(ev);
}

void HeadlessHost::pushWheel(int x, int y, int notches) {
    InputEvent ev;
    ev.kind = EventKind::Wheel;
    ev.x = x;
    ev.y = y;
    ev.wheel = notches;
    push(ev);
}

void HeadlessHost::pushKey(unsigned vk, unsigned ch, unsigned mods, bool down, bool repeat) {
    InputEvent ev;
    ev.kind = EventKind::Key;
    ev.vk = vk;
    ev.ch = ch;
    ev.mods = mods;
    ev.down = down;
    ev.repeat = repeat;
    push(ev);
}

void HeadlessHost::pushQuit() {
    InputEvent ev;
    ev.kind = EventKind::Quit;
    push(ev);
}

void HeadlessHost::resetCounters() {
    beeps_ = 0;
    lastBeepHz_ = 0;
    frames_ = 0;
    rects_ = 0;
    presentedPels_ = 0;
    lastPresented_.clear();
    pointerChanges_ = 0;
}

uint32_t HeadlessHost::devicePel(int x, int y) const {
    if (x < 0 || y < 0 || x >= fb_.width || y >= fb_.height) return 0;
    return fb_.row(fb_.height - 1 - y)[x];
}

}  // namespace host
