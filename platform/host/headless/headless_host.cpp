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

// Divides rounding towards negative infinity, where C++ division rounds towards zero. wallClock()
// needs this when the virtual clock stands before wallBaseMs_. b must not be 0.
int64_t FloorDiv(int64_t a, int64_t b)
{
    // One is taken off only when there is a remainder and the signs differ: -250 / 1000 truncates
    // to 0 and becomes -1, while -2000 / 1000 stays -2.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

bool WritePng(const std::string& path, const Framebuffer& fb, std::string* error, int enlarge)
{
    // Covers failures before the new file exists and those that have already removed it; error may
    // be null.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!fb.pels || fb.width <= 0 || fb.height <= 0)
        return fail("the desktop is empty");
    // The picture is written to a new file in the same folder and takes the name only when it
    // is whole, so that a failed write (a full disk) leaves an earlier picture as it was.
    std::string temporary = path + ".XXXXXX";
    // mkstemp writes the real name over the X's in place, so temporary names the actual file from
    // here on.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return fail("cannot write " + path + ": " + std::strerror(errno));
    // The mask can only be read by setting it, so it is set to 0 and put back at once. mkstemp
    // makes a file only its owner can use; the fchmod gives it the usual mode instead, 0644 for a
    // mask of 022.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        // Kept because close and unlink may change errno before the message is made.
        const int err = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return fail("cannot write " + path + ": " + std::strerror(err));
    }
    // For failures once the file exists. The caller builds the message before this runs, so its
    // errno is read ahead of the unlink.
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
    // Made before setjmp, so that a jump back does not skip its construction or destruction. Three
    // bytes per picture pel; the row is reused for the whole picture.
    std::vector<png_byte> row(static_cast<size_t>(fb.width) * std::clamp(enlarge, 1, 16) * 3);
    // setjmp returns 0 on the first pass. An error inside a later libpng call jumps back here with
    // a nonzero value, and this branch then frees both structs and drops the file.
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
        // x counts picture pels and x / n finds the source pel: with n = 3, x of 0 to 2 read
        // src[0] and 3 to 5 read src[1].
        for (int x = 0; x < fb.width * n; ++x) {
            // Red, green and blue come from bits 16, 8 and 0; the top byte of the pel is dropped,
            // as the picture has no alpha.
            row[x * 3 + 0] = static_cast<png_byte>(src[x / n] >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(src[x / n] >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(src[x / n]);
        }
        for (int copy = 0; copy < n; ++copy)
            png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // The stream's error flag must be read before fclose ends the stream. fclose also flushes what
    // is still buffered, so a full disk may show only there; hence both results are checked, each
    // with its own errno.
    const bool written = std::ferror(f) == 0;
    const int writeError = errno;
    if (std::fclose(f) != 0 || !written)
        return failWritten("cannot write " + path + ": " + std::strerror(written ? errno : writeError));
    // Within one folder, rename replaces an existing picture in a single step, so a reader sees
    // either the old one or the whole new one.
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return failWritten("cannot write " + path + ": " + std::strerror(errno));
    return true;
}

// Sizes come in desktop pels and are raised to at least 1. The framebuffer is scale times as
// large: 640 x 480 at scale 2 gives 1280 x 960 device pels, with no pels behind it in native mode.
HeadlessHost::HeadlessHost(int width, int height, int scale, bool native) : native_(native)
{
    if (width < 1)
        width = 1;
    if (height < 1)
        height = 1;
    if (scale < 1)
        scale = 1;
    // Set before width and height are multiplied, because places are in desktop pels.
    workArea_ = Place{0, 0, width, height};
    fb_.scale = scale;
    width *= scale;
    height *= scale;
    if (!native)
        pels_.assign(static_cast<size_t>(width) * height, 0);
    fb_.pels = native ? nullptr : pels_.data();
    fb_.width = width;
    fb_.height = height;
    fb_.stride = width;
    // The wall clock starts at noon local time on 15 June 1990, whatever the machine's own date.
    WallTime t;
    t.year = 1990;
    t.month = 6;
    t.day = 15;
    t.hours = 12;
    setWallClock(t);
}

// Only counts: the pels are already in the framebuffer. Rectangles are neither cut to the desktop
// nor merged, so overlapping pels count twice.
void HeadlessHost::present(const Rect* rects, int count)
{
    if (count <= 0)
        return;
    ++frames_;
    rects_ += count;
    lastPresented_.assign(rects, rects + count);
    for (int i = 0; i < count; ++i)
        presentedPels_ += static_cast<int64_t>(rects[i].x1 - rects[i].x0) * (rects[i].y1 - rects[i].y0);
}

bool HeadlessHost::nextEvent(InputEvent& ev, int64_t timeoutMs)
{
    // Looked at before the timeout, so a poll also gets queued events. Beyond the test for 0 the
    // timeout is not used: the call does not wait and does not move the virtual clock.
    if (!events_.empty()) {
        ev = events_.front();
        events_.pop_front();
        return true;
    }
    if (timeoutMs == 0)
        return false;
    if (idle_) {
        // Keep the hook alive while it runs: it may replace itself.
        auto hook = idle_;
        // The hook must return true for anything it queued to be picked up in this call.
        if (hook()) {
            if (!events_.empty()) {
                ev = events_.front();
                events_.pop_front();
                return true;
            }
            return false;
        }
    }
    // This event is not queued, so a later waiting call with an empty queue runs the hook again
    // before it reports the end once more.
    ev = InputEvent{};
    ev.kind = EventKind::InputEnded;
    return true;
}

WallTime HeadlessHost::wallClock()
{
    // The time since the base splits into whole seconds and a remainder of 0 to 999 ms, also when
    // it is negative: -250 ms gives -1 second and 750 ms, which reads as 75 hundredths.
    int64_t secs = wallBaseSeconds_ + FloorDiv(nowMs_ - wallBaseMs_, 1000);
    int64_t ms = nowMs_ - wallBaseMs_ - FloorDiv(nowMs_ - wallBaseMs_, 1000) * 1000;
    // The machine's own rules give the local time and its offset at this virtual instant.
    WallTime t = LocalWallTime(secs);
    t.hundredths = static_cast<int>(ms / 10);
    return t;
}

// Turns the local fields into a UTC instant with mktime and ties it to the present virtual moment.
// The weekday and zone offset in t are not read.
void HeadlessHost::setWallClock(const WallTime& t)
{
    tm local{};
    local.tm_year = t.year - 1900;
    local.tm_mon = t.month - 1;
    local.tm_mday = t.day;
    local.tm_hour = t.hours;
    local.tm_min = t.minutes;
    local.tm_sec = t.seconds;
    local.tm_isdst = -1;  // whichever the machine's rules give for that local time
    wallBaseSeconds_ = static_cast<int64_t>(mktime(&local));
    // The base second began this much earlier: with 25 hundredths it lies 250 ms before now, so
    // wallClock() gives 25 back at once.
    wallBaseMs_ = nowMs_ - t.hundredths * 10;
}

void HeadlessHost::setUtc(int64_t utcSeconds)
{
    wallBaseSeconds_ = utcSeconds;
    wallBaseMs_ = nowMs_;
}

void HeadlessHost::setTimeOfDay(int hours, int minutes, int seconds)
{
    WallTime t = wallClock();
    t.hours = hours;
    t.minutes = minutes;
    t.seconds = seconds;
    // Cleared so that the given second begins exactly now.
    t.hundredths = 0;
    setWallClock(t);
}

void HeadlessHost::beep(int frequencyHz, int)
{
    ++beeps_;
    lastBeepHz_ = frequencyHz;
}

void HeadlessHost::setIcon(const uint32_t* argb, int width, int height)
{
    if (!argb || width <= 0 || height <= 0) {
        icon_.clear();
        iconW_ = iconH_ = 0;
        return;
    }
    icon_.assign(argb, argb + static_cast<size_t>(width) * height);
    iconW_ = width;
    iconH_ = height;
}

void HeadlessHost::pushMouseMove(int x, int y, unsigned mods)
{
    InputEvent ev;
    ev.kind = EventKind::MouseMove;
    ev.x = x;
    ev.y = y;
    ev.mods = mods;
    push(ev);
}

void HeadlessHost::pushMouseDown(int x, int y, int button, int clicks, unsigned mods)
{
    InputEvent ev;
    ev.kind = EventKind::MouseDown;
    ev.x = x;
    ev.y = y;
    ev.button = button;
    ev.clicks = clicks;
    ev.mods = mods;
    push(ev);
}

void HeadlessHost::pushMouseUp(int x, int y, int button, unsigned mods)
{
    InputEvent ev;
    ev.kind = EventKind::MouseUp;
    ev.x = x;
    ev.y = y;
    ev.button = button;
    ev.down = false;
    ev.mods = mods;
    push(ev);
}

void HeadlessHost::pushWheel(int x, int y, int notches)
{
    InputEvent ev;
    ev.kind = EventKind::Wheel;
    ev.x = x;
    ev.y = y;
    ev.wheel = notches;
    push(ev);
}

void HeadlessHost::pushKey(unsigned vk, unsigned ch, unsigned mods, bool down, bool repeat)
{
    InputEvent ev;
    ev.kind = EventKind::Key;
    ev.vk = vk;
    ev.ch = ch;
    ev.mods = mods;
    ev.down = down;
    ev.repeat = repeat;
    push(ev);
}

void HeadlessHost::pushQuit()
{
    InputEvent ev;
    ev.kind = EventKind::Quit;
    push(ev);
}

// The counts of stackings and activations, and each window's presents and icon changes, are kept.
void HeadlessHost::resetCounters()
{
    beeps_ = 0;
    lastBeepHz_ = 0;
    frames_ = 0;
    rects_ = 0;
    presentedPels_ = 0;
    lastPresented_.clear();
    pointerChanges_ = 0;
}

// ----- Native windows ----------------------------------------------------------------------

uint32_t HeadlessHost::NativeWindow::pel(int x, int y) const
{
    // Both sizes are 0 until the first present, so every pel reads as 0 before that.
    if (x < 0 || y < 0 || x >= pelsWidth || y >= pelsHeight)
        return 0;
    return pels[static_cast<size_t>(y) * pelsWidth + x];
}

Place HeadlessHost::workArea()
{
    return native_ ? workArea_ : Host::workArea();
}

WindowId HeadlessHost::createWindow(const WindowSpec& spec)
{
    if (!native_)
        return 0;
    // Ids start at 1 and are not reused, which leaves 0 free to mean no window. The new window is
    // hidden and stays out of the stacking until stackWindows or pushRestack names it.
    const WindowId id = nextId_++;
    windows_[id].spec = spec;
    return id;
}

void HeadlessHost::destroyWindow(WindowId id)
{
    windows_.erase(id);
    // The id leaves the z-order too, but activated_ and moveResizeId_ may still hold it.
    stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), id), stacking_.end());
}

void HeadlessHost::placeWindow(WindowId id, const Place& place)
{
    // Found with find, as operator[] would create a window for an unknown id; the setters below do
    // the same.
    if (auto it = windows_.find(id); it != windows_.end())
        it->second.place = place;
}

void HeadlessHost::showWindow(WindowId id, bool visible)
{
    if (auto it = windows_.find(id); it != windows_.end())
        it->second.shown = visible;
}

void HeadlessHost::setWindowState(WindowId id, WindowState state)
{
    if (auto it = windows_.find(id); it != windows_.end())
        it->second.state = state;
}

void HeadlessHost::setWindowTitle(WindowId id, const std::string& title)
{
    if (auto it = windows_.find(id); it != windows_.end())
        it->second.title = title;
}

void HeadlessHost::setWindowIcon(WindowId id, const uint32_t* argb, int width, int height)
{
    auto it = windows_.find(id);
    if (it == windows_.end())
        return;
    NativeWindow& w = it->second;
    if (!argb || width <= 0 || height <= 0) {
        w.icon.clear();
        w.iconWidth = w.iconHeight = 0;
    } else {
        w.icon.assign(argb, argb + static_cast<size_t>(width) * height);
        w.iconWidth = width;
        w.iconHeight = height;
    }
    // Clearing the icon counts as a change too.
    ++w.iconChanges;
}

void HeadlessHost::stackWindows(const WindowId* topFirst, int count)
{
    // The list replaces the old order whole, so a window left out no longer appears in screen().
    // Ids are not checked here; screen() passes over unknown ones.
    stacking_.assign(topFirst, topFirst + count);
    ++stackings_;
}

void HeadlessHost::presentWindow(WindowId id, const Framebuffer& pels, const Rect* rects, int count)
{
    auto it = windows_.find(id);
    if (it == windows_.end() || !pels.pels || count <= 0)
        return;
    NativeWindow& w = it->second;
    // A new size discards the old picture. Pels outside the rectangles presented since then read
    // as 0.
    if (w.pelsWidth != pels.width || w.pelsHeight != pels.height) {
        w.pelsWidth = pels.width;
        w.pelsHeight = pels.height;
        w.pels.assign(static_cast<size_t>(pels.width) * pels.height, 0);
    }
    ++w.presents;
    ++frames_;
    rects_ += count;
    lastPresented_.assign(rects, rects + count);
    for (int i = 0; i < count; ++i) {
        // Cut to the window, since the copy below has no bounds check: x from -5 to 20 on a window
        // 16 pels wide becomes 0 to 16. rects_ and lastPresented_ take the rectangles as given.
        const Rect r{std::max(rects[i].x0, 0), std::max(rects[i].y0, 0), std::min(rects[i].x1, pels.width),
                     std::min(rects[i].y1, pels.height)};
        if (r.x0 >= r.x1 || r.y0 >= r.y1)
            continue;
        presentedPels_ += static_cast<int64_t>(r.x1 - r.x0) * (r.y1 - r.y0);
        // Copied row by row, because the source rows are found through its stride while w.pels is
        // packed without gaps.
        for (int y = r.y0; y < r.y1; ++y)
            std::copy(pels.row(y) + r.x0, pels.row(y) + r.x1,
                      w.pels.data() + static_cast<size_t>(y) * w.pelsWidth + r.x0);
    }
}

// Only notes the request; the window stays where it is until a new place arrives, as through
// pushWindowPlaced.
bool HeadlessHost::beginMoveResize(WindowId id, unsigned edges, int, int)
{
    if (!movesWindows_ || !windows_.count(id))
        return false;
    moveResizeId_ = id;
    moveResizeEdges_ = edges;
    return true;
}

const HeadlessHost::NativeWindow* HeadlessHost::window(WindowId id) const
{
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
}

WindowId HeadlessHost::idTitled(const std::string& title) const
{
    // The map runs in id order, so of several shown windows with one title the earliest created is
    // found.
    for (const auto& [id, w] : windows_)
        if (w.shown && w.title == title)
            return id;
    return 0;
}

const HeadlessHost::NativeWindow* HeadlessHost::windowTitled(const std::string& title) const
{
    return window(idTitled(title));
}

std::vector<uint32_t> HeadlessHost::screen(uint32_t background) const
{
    std::vector<uint32_t> out(static_cast<size_t>(fb_.width) * fb_.height, background);
    // Places are in desktop pels, y upwards; a window's pels are device pels, rows top-down.
    const int n = fb_.scale;
    // The order is top first, so walking it backwards lets upper windows paint over lower ones.
    for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it) {
        const NativeWindow* w = window(*it);
        if (!w || !w->shown || (w->state == WindowState::Minimized && iconifies_))
            continue;
        // Turns the window's upper edge into a top-down device row: with a desktop 480 high and
        // scale 2, a window at y 100 and 50 high starts at row (480 - 150) * 2 = 660.
        const int top = (fb_.desktopHeight() - (w->place.y + w->place.height)) * n;
        // Draws what was last presented, whatever size the place gives.
        for (int y = 0; y < w->pelsHeight; ++y) {
            const int sy = top + y;
            if (sy < 0 || sy >= fb_.height)
                continue;
            for (int x = 0; x < w->pelsWidth; ++x) {
                const int sx = w->place.x * n + x;
                if (sx >= 0 && sx < fb_.width)
                    out[static_cast<size_t>(sy) * fb_.width + sx] = w->pel(x, y);
            }
        }
    }
    return out;
}

// The screen's window manager has done what it tells: the window is where it says.
void HeadlessHost::pushWindowPlaced(WindowId id, const Place& place)
{
    // The place changes now, before the program takes the event from the queue.
    if (auto it = windows_.find(id); it != windows_.end())
        it->second.place = place;
    InputEvent ev;
    ev.kind = EventKind::WindowPlaced;
    ev.window = id;
    ev.x = place.x;
    ev.y = place.y;
    ev.width = place.width;
    ev.height = place.height;
    push(ev);
}

void HeadlessHost::pushRestack(const std::vector<WindowId>& topFirst)
{
    std::vector<WindowId> order;
    // Unknown ids and repeats are dropped.
    for (WindowId id : topFirst)
        if (windows_.count(id) && std::find(order.begin(), order.end(), id) == order.end())
            order.push_back(id);
    // The rest follow in their old relative order: 1, 2, 3 restacked with only 3 named becomes 3,
    // 1, 2.
    for (WindowId id : stacking_)
        if (std::find(order.begin(), order.end(), id) == order.end())
            order.push_back(id);
    stacking_ = order;
    InputEvent ev;
    // The event carries no order; stackingOrder() already returns the new one. stackings_ does not
    // change, as it counts the program's own calls.
    ev.kind = EventKind::WindowsStacked;
    push(ev);
}

void HeadlessHost::pushWindowEvent(EventKind kind, WindowId id, bool down)
{
    if (auto it = windows_.find(id); it != windows_.end()) {
        if (kind == EventKind::WindowMinimized)
            it->second.state = WindowState::Minimized;
        if (kind == EventKind::WindowRestored)
            it->second.state = WindowState::Normal;
        // Losing activity leaves activated_ alone, and activations_ counts only calls of
        // activateWindow.
        if (kind == EventKind::WindowActive && down)
            activated_ = id;
    }
    // Queued even when the id names no window.
    InputEvent ev;
    ev.kind = kind;
    ev.window = id;
    ev.down = down;
    push(ev);
}

uint32_t HeadlessHost::devicePel(int x, int y) const
{
    if (!fb_.pels || x < 0 || y < 0 || x >= fb_.width || y >= fb_.height)
        return 0;
    // Rows are stored top-down while y runs upwards, so y = 0 reads the last row.
    return fb_.row(fb_.height - 1 - y)[x];
}

}  // namespace host
