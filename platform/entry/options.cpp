// Parsing of the host options.
#include "platform/entry/options.h"

#include <cstdlib>
#include <cstring>

namespace entry {
namespace {

// The largest window a display can show, each way.
constexpr int kLargestWindow = 32767;

// A whole decimal number in [lo, hi] that fills the text exactly.
bool Number(const std::string& s, int lo, int hi, int& out)
{
    // Empty text has to be refused here, because the loop below would let it through. Six digits
    // at most keep the value under 1000000, so atoi cannot overflow.
    if (s.empty() || s.size() > 6)
        return false;
    // Digits alone pass, so the signs and leading spaces that atoi accepts are refused. Leading
    // zeros are fine: "08" reads as 8.
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    int v = std::atoi(s.c_str());
    if (v < lo || v > hi)
        return false;
    // Written only on success; a refused number leaves the caller's value as it was.
    out = v;
    return true;
}

// The days of a month of the Gregorian calendar.
int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Within the accepted years, 2000 is a leap year and 2100 is not.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month must already be known to be 1 to 12, as it indexes the table directly.
    return month == 2 && leap ? 29 : days[month - 1];
}

// "YYYY-MM-DD" of the years 1970 to 9999.
bool ParseDate(const std::string& v, int& year, int& month, int& day)
{
    // The length is tested first, so that positions 4 and 7 exist when they are read.
    if (v.size() != 10 || v[4] != '-' || v[7] != '-')
        return false;
    if (!Number(v.substr(0, 4), 1970, 9999, year) || !Number(v.substr(5, 2), 1, 12, month))
        return false;
    // The day comes last because its upper bound depends on the year and month just read:
    // "2023-02-29" fails against 28, "2024-02-29" passes against 29.
    return Number(v.substr(8, 2), 1, DaysInMonth(year, month), day);
}

// Splits at the colons into seconds past midnight, 0 to 86399. The hour may have one digit,
// minutes and seconds must have two: "7:05" gives 7 * 3600 + 5 * 60 = 25500, while "7:5" and
// "24:00" are refused.
bool ParseTimeOfDay(const std::string& v, int& seconds)
{
    int h = 0, m = 0, s = 0;
    size_t c1 = v.find(':');
    if (c1 == std::string::npos)
        return false;
    size_t c2 = v.find(':', c1 + 1);
    std::string hs = v.substr(0, c1);
    std::string ms = v.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
    if (hs.size() > 2 || ms.size() != 2 || !Number(hs, 0, 23, h) || !Number(ms, 0, 59, m))
        return false;
    // Without a second colon the seconds stay 0. A trailing colon, as in "12:30:", leaves an empty
    // part and is refused, and so is a third colon, which makes the part too long.
    if (c2 != std::string::npos) {
        std::string ss = v.substr(c2 + 1);
        if (ss.size() != 2 || !Number(ss, 0, 59, s))
            return false;
    }
    seconds = h * 3600 + m * 60 + s;
    return true;
}

// "HH:MM[:SS]", or a date and a time of day as "YYYY-MM-DDTHH:MM[:SS]".
bool ParseAt(const std::string& v, HostOptions& out)
{
    int year = 0, month = 0, day = 0, seconds = 0;
    size_t t = v.find('T');
    if (t != std::string::npos && !ParseDate(v.substr(0, t), year, month, day))
        return false;
    if (!ParseTimeOfDay(t == std::string::npos ? v : v.substr(t + 1), seconds))
        return false;
    // Stored only once both parts have passed. A time without a date stores zeros for the date, so
    // a later "--at=9:30" also clears the date of an earlier --at.
    out.atSeconds = seconds;
    out.atYear = year;
    out.atMonth = month;
    out.atDay = day;
    return true;
}

}  // namespace

std::string UsageText(const std::string& command, const std::string& programUsage)
{
    return "Usage: " + command +
           " [host options] [program options]\n"
           "Host options:\n"
           "  --help               show this text and end\n"
           "  --version            show the version and end\n"
           "  --desktop=WxH        one window holding a desktop of this size in pels, instead of a\n"
           "                       window of its own for each frame on the screen (snapshots: 640x480)\n"
           "  --scale=N            draw at N screen pels to the desktop pel: text, outlines and areas\n"
           "                       at the screen's resolution (default: from the screen's resolution,\n"
           "                       or for a desktop window the largest that fits)\n"
           "  --pixelated          with --scale=N, draw at one pel and show each as N x N screen pels\n"
           "  --at=[YYYY-MM-DDT]HH:MM[:SS]\n"
           "                       start the clock at this local time of today (or of that date)\n"
           "  --snapshot=FILE.png  start without a display, wait until everything is drawn,\n"
           "                       write the desktop to FILE.png (at --scale=N, N x its size) and end\n" +
           programUsage;
}

// Walks the arguments once, a repeated option replacing its earlier value, and then checks size
// and scale together, since they may come in either order. On failure the output may be partly
// filled and its programArgs has no closing null.
bool ParseHostOptions(int argc, char* argv[], HostOptions& out, std::string& error)
{
    out = HostOptions{};
    if (argc > 0)
        out.programArgs.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i] ? argv[i] : "";
        // Searching back from position 0 makes this a prefix test. Arguments with a single dash go
        // to the program too, as the original pointers, so argv must outlive the result.
        if (a.rfind("--", 0) != 0) {
            out.programArgs.push_back(argv[i]);
            continue;
        }
        size_t eq = a.find('=');
        std::string name = a.substr(0, eq);
        std::string value = eq == std::string::npos ? "" : a.substr(eq + 1);
        // Tells "--help" from "--help=": the second matches no flag below and ends as an unknown
        // option.
        bool hasValue = eq != std::string::npos;
        if (name == "--help" && !hasValue) {
            out.help = true;
        } else if (name == "--version" && !hasValue) {
            out.version = true;
        } else if (name == "--pixelated" && !hasValue) {
            out.pixelated = true;
        } else if (name == "--snapshot") {
            // Catches both "--snapshot" and "--snapshot="; an empty name would later mean that no
            // snapshot was asked for.
            if (value.empty()) {
                error = "--snapshot needs a file name: --snapshot=FILE.png";
                return false;
            }
            out.snapshot = value;
        } else if (name == "--at") {
            if (!ParseAt(value, out)) {
                error =
                    "--at needs a time of day as HH:MM or HH:MM:SS, or a date and time as "
                    "YYYY-MM-DDTHH:MM[:SS], not \"" +
                    value + "\"";
                return false;
            }
            out.atGiven = true;
        } else if (name == "--desktop") {
            size_t x = value.find('x');
            int w = 0, h = 0;
            // Splitting at the first x leaves "480x2" as the height of "640x480x2", which the
            // digit test refuses.
            if (x == std::string::npos || !Number(value.substr(0, x), 64, 8192, w) ||
                !Number(value.substr(x + 1), 64, 8192, h)) {
                error = "--desktop needs a size as WxH (64 to 8192 each), not \"" + value + "\"";
                return false;
            }
            out.desktopWidth = w;
            out.desktopHeight = h;
            out.desktopGiven = true;
        } else if (name == "--scale") {
            int n = 0;
            // Zero is refused because a stored scale of 0 means automatic.
            if (!Number(value, 1, 16, n)) {
                error = "--scale needs a whole factor from 1 to 16, not \"" + value + "\"";
                return false;
            }
            out.scale = n;
        } else if (name == "--fresh" && eq == std::string::npos) {
            // The program's own: it starts without the screen it remembered.
            out.programArgs.push_back(argv[i]);
        } else {
            error = "unknown option " + a + " (--help lists the options)";
            return false;
        }
    }
    // A window's size on a display is a 16-bit number: a desktop shown larger than that can
    // be shown nowhere.
    if (out.scale > 0 &&
        (out.desktopWidth * out.scale > kLargestWindow || out.desktopHeight * out.scale > kLargestWindow)) {
        // For example, 8192 at scale 4 makes 32768, one too many, with --pixelated or without.
        error = "--desktop=" + std::to_string(out.desktopWidth) + "x" + std::to_string(out.desktopHeight) +
                " at --scale=" + std::to_string(out.scale) + " makes a window of " +
                std::to_string(out.desktopWidth * out.scale) + " x " + std::to_string(out.desktopHeight * out.scale) +
                " pels; a display shows at most " + std::to_string(kLargestWindow) + " each way";
        return false;
    }
    // Drawn at the device's resolution, the desktop takes scale x scale times its memory: a
    // framebuffer is kept to what a screen can show.
    constexpr int kMaxDevicePels = 16384;
    // A side of 8192 at scale 2 is exactly 16384 and passes; at scale 3 it is 24576, which only
    // --pixelated allows.
    if (out.scale > 1 && !out.pixelated &&
        (out.desktopWidth * out.scale > kMaxDevicePels || out.desktopHeight * out.scale > kMaxDevicePels)) {
        error = "--scale=" + std::to_string(out.scale) + " draws the desktop at " + std::to_string(out.scale) +
                " x its size, more than 16384 pels a side (--pixelated draws it at its own size)";
        return false;
    }
    // Ends the list as argv itself ends, with a null; callers pass the size less one as the
    // argument count.
    out.programArgs.push_back(nullptr);
    return true;
}

}  // namespace entry
