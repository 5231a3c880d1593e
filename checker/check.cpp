// The reference-file checker. It splits the file into 63-byte lines exactly as start-up does,
// decodes each line with start-up's own readers, and adds what a person editing the file
// needs to know: lines of the wrong length, keywords that are almost right, colour names that
// will become white, fields that don't read, offsets the clocks can't show, duplicates.
#include "checker/check.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>

#include "checker/zones.h"
#include "startup/keywords.h"
#include "startup/scan.h"
#include "startup/veltrax.h"

namespace checker {
namespace {

constexpr int kLine = REFERENCE_LINE_LENGTH;

std::string Trimmed(const char* p, size_t n)
{
    std::string s(p, n);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Printable(const std::string& s)
{
    std::string out;
    for (unsigned char c : s)
        out += (c >= 0x20 && c != 0x7F) ? static_cast<char>(c) : '?';
    return out;
}

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

class LineChecker {
public:
    explicit LineChecker(Report& report) : report_(report)
    {}

    void check(int number, const char* line)
    {
        number_ = number;
        // Start-up terminates the line after its 63 bytes; the checker does the same.
        std::memcpy(text_, line, kLine);
        text_[kLine] = '\0';
        if (text_[0] == '*') {
            describe("comment");
        } else if (text_[0] == '#') {
            setting();
        } else {
            location();
        }
    }

private:
    void describe(const std::string& s)
    {
        report_.lines.push_back(Format("line %d: ", number_) + s);
    }
    void find(Kind kind, const std::string& s)
    {
        report_.findings.push_back({number_, kind, s});
    }

    void setting()
    {
        bool matched = false;
        for (const SETTINGKEYWORD& k : SettingKeywords) {
            if (std::memcmp(text_ + 1, k.Keyword, std::strlen(k.Keyword)) != 0)
                continue;
            matched = true;
            std::string name = Trimmed(k.Keyword, std::strlen(k.Keyword));
            int slot = KeywordSlot(&k, text_);
            if (slot < 0) {
                find(Kind::SlotDigit, Format("%s needs a clock digit 1 to %d in column %d, not '%s'; the line has no "
                                             "effect",
                                             name.c_str(), CLOCK_SLOTS, k.DigitColumn,
                                             Printable(std::string(1, text_[k.DigitColumn])).c_str()));
                describe("setting with a wrong clock digit: no effect");
                continue;
            }
            std::string which = k.DigitColumn ? Format("%s of clock %d", k.Sets, slot + 1) : std::string(k.Sets);
            switch (k.Values) {
            case VALUES_NUMBERS:
                numbers(name, which, k.ValueColumn);
                break;
            case VALUES_COLORS:
                colors(which);
                break;
            case VALUES_OFFSET:
                if (KeywordIsAuto(&k, text_))
                    autoOffset(name);
                else
                    numbers(name, which, k.ValueColumn);
                break;
            case VALUES_ZONE:
                zone(k);
                break;
            }
            // A keyword whose mere presence switches something on says so after its values.
            if (k.Presence)
                report_.lines.back() += Format("; %s", k.Presence);
            report_.settings++;
        }
        if (!matched)
            unknownSetting();
    }

    void numbers(const std::string& name, const std::string& which, int column)
    {
        const char* p = text_ + column;
        SHORT first = 0, second = 0;
        if (!ScanShort(&p, &first)) {
            find(Kind::UnreadableNumber,
                 Format("%s: no number can be read from column %d; the setting stays as it was", name.c_str(), column));
            describe(which + ": unchanged");
            return;
        }
        if (!ScanShort(&p, &second)) {
            find(Kind::UnreadableNumber,
                 Format("%s: only one number can be read; the second value stays as it was", name.c_str()));
            describe(Format("%s: first %d, second unchanged", which.c_str(), first));
            return;
        }
        describe(Format("%s = %d, %d", which.c_str(), first, second));
    }

    void autoOffset(const std::string& name)
    {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        describe(
            Format("%s = auto: GMT from this machine's own offset from UTC (now %s); an older copy of the "
                   "program reads no number here and keeps 0, 0",
                   name.c_str(), OffsetText(static_cast<int>(local.tm_gmtoff / 60)).c_str()));
    }

    void zone(const SETTINGKEYWORD& k)
    {
        char name[ZONE_NAME_SIZE];
        KeywordZoneName(&k, text_, name);
        if (lastPlace_ < 0) {
            find(Kind::ZoneWithoutPlace, lastPlace_ == kNoPlace
                                             ? std::string("a #Zone line before the first place gives its zone to none")
                                             : std::string("this #Zone line follows a place that is dropped"));
            describe("zone with no place: no effect");
            return;
        }
        Place& place = report_.placeList[static_cast<size_t>(lastPlace_)];
        HZONE handle = NULLHANDLE;
        SHORT east = 0;
        if (name[0] == '\0' || DosOpenZone(name, &handle) != NO_ERROR ||
            DosQueryZoneOffset(handle, 0, &east) != NO_ERROR) {
            std::string hint;
            for (const std::string& near : NearestZoneNames(name))
                hint += (hint.empty() ? " (nearest known names: " : ", ") + near;
            if (!hint.empty())
                hint += ")";
            find(Kind::UnknownZone,
                 Format("'%s' in columns 12-%d is no zone of the time-zone database; %s keeps its written offset %s%s",
                        Printable(name).c_str(), 11 + std::max<int>(1, static_cast<int>(std::strlen(name))),
                        place.name.c_str(), OffsetText(place.offsetMinutes).c_str(), hint.c_str()));
            describe(Format("zone of place %s: unknown, the written offset stays", place.name.c_str()));
            place.zoned = false;
            return;
        }
        LONGLONG now = UtcNow();
        int offsetNow = ZoneOffsetAt(handle, now);
        int standard = StandardOffset(handle, YearOf(now));
        if (standard != place.offsetMinutes)
            find(Kind::ZoneOffset, Format("the zone %s has the standard offset %s, but the place line of %s (line %d) "
                                          "writes %s",
                                          name, OffsetText(standard).c_str(), place.name.c_str(), place.line,
                                          OffsetText(place.offsetMinutes).c_str()));
        place.zoned = true;
        std::string zoneText = Format("zone %s (offset now %s, standard %s)", name, OffsetText(offsetNow).c_str(),
                                      OffsetText(standard).c_str());
        // The place's own line tells its zone too, so that every place reads whole in one line.
        report_.lines[static_cast<size_t>(lastPlaceDescription_)] += ", " + zoneText;
        describe(Format("the %s of %s", zoneText.c_str(), place.name.c_str()));
    }

    std::string color(int column)
    {
        const char* name = text_ + column;
        LONG value = ColorFromName(name);
        std::string shown = Trimmed(name, 9);
        if (value == CLR_WHITE && std::memcmp(name, "WHITE    ", 9) != 0) {
            std::string hint;
            for (const COLORNAME& known : ColorNames) {
                std::string knownName = Trimmed(known.Name, COLOR_NAME_LENGTH);
                if (Upper(shown) == knownName)
                    hint = Format(" (colour names are in capitals: %s)", knownName.c_str());
            }
            if (hint.empty() && shown.size() > 9)
                hint = " (a colour name fills columns exactly)";
            find(Kind::UnknownColor, Format("'%s' in columns %d-%d is no colour name and becomes WHITE%s",
                                            Printable(shown).c_str(), column, column + 8, hint.c_str()));
            return "WHITE";
        }
        return shown;
    }

    void colors(const std::string& which)
    {
        std::string a = color(FIRST_COLOR_COLUMN);
        std::string b = color(SECOND_COLOR_COLUMN);
        describe(Format("%s = %s, %s", which.c_str(), a.c_str(), b.c_str()));
    }

    void unknownSetting()
    {
        // A keyword that is one of the table's apart from its case or its padding.
        std::string word;
        for (int i = 1; i < kLine && (std::isalnum(static_cast<unsigned char>(text_[i])) || text_[i] == '_'); ++i)
            word += text_[i];
        for (const SETTINGKEYWORD& k : SettingKeywords) {
            std::string name = Trimmed(k.Keyword, std::strlen(k.Keyword));
            if (Upper(word) == Upper(name) ||
                (word.size() > name.size() && Upper(word.substr(0, name.size())) == Upper(name) && k.DigitColumn)) {
                std::string why;
                if (word.compare(0, name.size(), name) != 0)
                    why = Format("keywords are case-sensitive: write '%s'", name.c_str());
                else
                    why = Format("'%s' must fill columns 1-%zu with its blanks, so that its values start in column %d",
                                 name.c_str(), std::strlen(k.Keyword), KeywordValueColumn(&k));
                find(Kind::AlmostKeyword, Format("'%s' is almost the keyword %s: %s; the line has no effect",
                                                 Printable(word).c_str(), name.c_str(), why.c_str()));
                describe("setting that matches no keyword: no effect");
                return;
            }
        }
        find(Kind::UnknownSetting, Format("'#%s' is none of the %d setting keywords; the line has no effect",
                                          Printable(Trimmed(text_ + 1, 20)).c_str(), SETTING_KEYWORDS));
        describe("setting that matches no keyword: no effect");
    }

    void location()
    {
        report_.places++;
        if (report_.places > MAX_LOCATIONS) {
            lastPlace_ = kDroppedPlace;
            find(Kind::TooManyPlaces,
                 Format("location line %d is past the %dth and is dropped", report_.places, MAX_LOCATIONS));
            describe("location line past the table's end: dropped");
            return;
        }
        std::string allText(text_, RECORD_TEXT_LENGTH);
        if (Trimmed(text_, RECORD_TEXT_LENGTH).empty()) {
            find(Kind::BlankLine, "a line of blanks is read as a place with no name");
        }
        // What start-up will make of the record: its own parser on a copy of the line.
        LOCATIONRECORD saved = LocationTable[0];
        std::memcpy(LocationTable[0].Text, text_, RECORD_TEXT_LENGTH);
        LocationTable[0].Terminator = '\0';
        ParseLocation(0);
        LocationTable[0] = saved;
        fields();
        std::string placeText = Trimmed(text_ + PLACE_TEXT_COLUMN, RECORD_TEXT_LENGTH - PLACE_TEXT_COLUMN);
        if (std::memchr(text_ + PLACE_TEXT_COLUMN, ',', RECORD_TEXT_LENGTH - PLACE_TEXT_COLUMN) == nullptr &&
            !placeText.empty())
            find(Kind::NoComma,
                 Format("the place text '%s' has no comma: its name is all 35 columns", Printable(placeText).c_str()));
        std::string key(text_ + PLACE_TEXT_COLUMN, RECORD_TEXT_LENGTH - PLACE_TEXT_COLUMN);
        auto [it, fresh] = seen_.emplace(key, number_);
        if (!fresh)
            find(Kind::DuplicatePlace, Format("the place text '%s' is the same as on line %d: choosing either in a "
                                              "list gives the place of line %d",
                                              Printable(placeText).c_str(), it->second, it->second));
        describe(Format("place %d: %s at %.4f %s, %.4f %s, offset %+d h %+d min", report_.places,
                        Printable(NameBuffer).c_str(), std::abs(PlaceLatitude), PlaceLatitude < 0 ? "S" : "N",
                        std::abs(PlaceLongitude), PlaceLongitude < 0 ? "W" : "E", OffsetHours, OffsetMinutes));
        lastPlace_ = static_cast<int>(report_.placeList.size());
        lastPlaceDescription_ = static_cast<int>(report_.lines.size()) - 1;
        report_.placeList.push_back(
            {number_, Printable(NameBuffer), PlaceLatitude, PlaceLongitude, OffsetHours * 60 + OffsetMinutes});
    }

    // Reads the seven fields again, one by one, to say which one does not read.
    void fields()
    {
        static const char* const names[] = {"longitude degrees", "longitude minutes", "east/west letter",
                                            "latitude degrees",  "latitude minutes",  "north/south letter",
                                            "time offset"};
        const char* p = text_;
        SHORT value = 0, hours = 0, minutes = 0;
        char letter = 0;
        for (int f = 0; f < 7; ++f) {
            bool ok;
            if (f == 2 || f == 5) {
                ok = ScanLetter(&p, &letter);
                if (ok && (letter == 'w' || letter == 's' || letter == 'e' || letter == 'n'))
                    find(Kind::LowerCaseLetter,
                         Format("the %s '%c' is lower case: only a capital %c counts as %s", names[f], letter,
                                f == 2 ? 'W' : 'S', f == 2 ? "west" : "south"));
            } else if (f == 6) {
                ok = ScanOffset(&p, &hours, &minutes);
            } else {
                ok = ScanShort(&p, &value);
            }
            if (!ok) {
                find(Kind::LocationFields,
                     Format("the %s can't be read; it and the fields after it count as 0", names[f]));
                return;
            }
        }
        if (p > text_ + PLACE_TEXT_COLUMN)
            find(Kind::LocationFields, "the seven fields run past column 24 into the place text");
        if (hours < -23 || hours > 23 || minutes < -59 || minutes > 59)
            find(Kind::OffsetRange, Format("the offset %d h %d min is outside what the clocks can show "
                                           "(-23 to 23 hours, -59 to 59 minutes)",
                                           hours, minutes));
    }

    static constexpr int kNoPlace = -1;
    static constexpr int kDroppedPlace = -2;

    Report& report_;
    int number_ = 0;
    int lastPlace_ = kNoPlace;      // index into placeList of the place a #Zone line applies to
    int lastPlaceDescription_ = 0;  // index into lines of that place's description
    char text_[kLine + 1] = {};
    std::map<std::string, int> seen_;
};

// The settings start-up ends with: the loader's own reading of every setting line, applied to
// the defaults; the program's Settings and line buffer are left as they were.
SETTINGS FinalSettings(const std::string& bytes)
{
    const SETTINGS saved = Settings;
    char savedLine[sizeof TextBuffer];
    std::memcpy(savedLine, TextBuffer, sizeof TextBuffer);
    Settings = DefaultSettings;
    for (size_t at = 0; at + kLine <= bytes.size(); at += kLine) {
        if (bytes[at] != '#')
            continue;
        std::memcpy(TextBuffer, bytes.data() + at, kLine);
        TextBuffer[kLine] = '\0';
        ApplySettingLine();
    }
    const SETTINGS final = Settings;
    Settings = saved;
    std::memcpy(TextBuffer, savedLine, sizeof TextBuffer);
    return final;
}

// Warns about a window that is larger than the desktop, or lies wholly off it, where start-up
// would place it.
void CheckWindowPlaces(const std::string& bytes, int width, int height, Report& report)
{
    const SETTINGS s = FinalSettings(bytes);
    auto check = [&](const std::string& what, long x, long y, long cx, long cy) {
        cx = std::max(cx, 0L);
        cy = std::max(cy, 0L);
        if (cx > width || cy > height)
            report.findings.push_back(
                {0, Kind::WindowPlace,
                 Format("%s is %ld x %ld pels, larger than the %d x %d desktop", what.c_str(), cx, cy, width, height)});
        else if (x >= width || y >= height || x + cx <= 0 || y + cy <= 0)
            report.findings.push_back({0, Kind::WindowPlace,
                                       Format("%s at (%ld, %ld), %ld x %ld pels, lies wholly off the %d x %d desktop",
                                              what.c_str(), x, y, cx, cy, width, height)});
    };
    check("the map", s.MapPositionX, s.MapPositionY, s.MapSizeCx, s.MapSizeCy);
    for (int k = 0; k < 8; ++k)
        check(Format("clock slot %d", k + 1), s.ClockPosX[k], s.ClockPosY[k], s.ClockSizeCx, s.ClockSizeCy);
}

constexpr const char* kNotFound = "Veltrax - Location Reference File not found! ";
constexpr const char* kOpenFailed = "Failed trying to Open Location File! ";

std::string StartUpSays(const char* message)
{
    return Format(": start-up stops with \"%s\"", message);
}

// Reads the file as start-up would find and open it: a regular file (after links), opened for
// reading and writing, taken for itself. Each condition that stops start-up is an error finding
// with start-up's message; bytes are read only when the file can be read at all, and no more
// than its size when opened.
bool ReadAsStartUp(const std::string& path, bool readOnly, std::string& bytes, std::vector<Finding>& problems)
{
    auto problem = [&](const std::string& text) { problems.push_back({0, Kind::FileAccess, text}); };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        problem(Format("the file can't be found (%s)", std::strerror(errno)) + StartUpSays(kNotFound));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        const char* what = S_ISDIR(st.st_mode)                          ? "a folder"
                           : S_ISFIFO(st.st_mode)                       ? "a pipe"
                           : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                           : S_ISSOCK(st.st_mode)                       ? "a socket"
                                                                        : "no regular file";
        problem(Format("this is %s, not a regular file", what) + StartUpSays(kNotFound));
        return false;
    }
    // Opening never waits, even if the name is swapped for a pipe after the look above.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem(Format("the file can't be opened for reading (%s)", std::strerror(errno)) + StartUpSays(kOpenFailed));
        return false;
    }
    struct stat now {};
    if (::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode)) {
        ::close(fd);
        problem("the file changed into something that is not a regular file" + StartUpSays(kNotFound));
        return false;
    }
    // Start-up opens the file for writing too: a file without write bits is read-only even for
    // root, and one the user may not write can't be opened.
    if (!readOnly && ((now.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0))
        problem("the file is read-only for its user, and start-up opens it for reading and writing" +
                StartUpSays(kOpenFailed));
    // Start-up takes the file for itself (or, along the data path, shares it with readers); a
    // lock held by another process that this excludes keeps it out.
    if (::flock(fd, (readOnly ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            problem("the file is locked by another process" + StartUpSays(kOpenFailed));
    } else {
        ::flock(fd, LOCK_UN);
    }
    // Start-up's size field holds 32 bits; it reads no further than that.
    const uint64_t size = std::min<uint64_t>(static_cast<uint64_t>(now.st_size), 0xFFFFFFFFu);
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::exception&) {
        ::close(fd);
        problem(Format("the file's %llu bytes can't be held in memory", static_cast<unsigned long long>(size)));
        return false;
    }
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    ::close(fd);
    return true;
}

}  // namespace

bool IsError(Kind kind)
{
    switch (kind) {
    case Kind::NoComma:
    case Kind::DuplicatePlace:
    case Kind::LowerCaseLetter:
    case Kind::BlankLine:
    case Kind::ZoneOffset:
    case Kind::WindowPlace:
        return false;
    default:
        return true;
    }
}

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::FileSize:
        return "file size";
    case Kind::LineLength:
        return "line length";
    case Kind::AlmostKeyword:
        return "keyword";
    case Kind::SlotDigit:
        return "clock digit";
    case Kind::UnknownColor:
        return "colour name";
    case Kind::UnreadableNumber:
        return "number";
    case Kind::UnknownSetting:
        return "setting";
    case Kind::LocationFields:
        return "place fields";
    case Kind::OffsetRange:
        return "offset";
    case Kind::TooManyPlaces:
        return "too many places";
    case Kind::NoComma:
        return "no comma";
    case Kind::DuplicatePlace:
        return "duplicate";
    case Kind::LowerCaseLetter:
        return "letter";
    case Kind::BlankLine:
        return "blank line";
    case Kind::UnknownZone:
        return "zone";
    case Kind::ZoneWithoutPlace:
        return "zone";
    case Kind::ZoneOffset:
        return "zone offset";
    case Kind::FileAccess:
        return "file access";
    case Kind::WindowPlace:
        return "window place";
    }
    return "?";
}

int Report::errors() const
{
    int n = 0;
    for (const Finding& f : findings)
        n += IsError(f.kind);
    return n;
}

int Report::warnings() const
{
    return static_cast<int>(findings.size()) - errors();
}

Report Check(const std::string& bytes, int desktopWidth, int desktopHeight)
{
    Report report;
    report.lineCount = static_cast<int>(bytes.size() / kLine);
    if (bytes.size() % kLine != 0) {
        std::string where;
        // The first line whose own line end is not at the end of its 63 bytes.
        size_t start = 0;
        int physical = 1;
        while (start < bytes.size()) {
            size_t end = bytes.find('\n', start);
            size_t length = (end == std::string::npos ? bytes.size() : end + 1) - start;
            if (length != static_cast<size_t>(kLine)) {
                where = Format("; the first line of the wrong length is line %d, starting at byte %zu (%zu bytes)",
                               physical, start, length);
                break;
            }
            start += length;
            ++physical;
        }
        report.findings.push_back(
            {0, Kind::FileSize,
             Format("the file is %zu bytes, not a multiple of 63: the last %zu bytes are never read%s", bytes.size(),
                    bytes.size() % kLine, where.c_str())});
    }
    LineChecker lines(report);
    for (int i = 0; i < report.lineCount; ++i) {
        const char* line = bytes.data() + static_cast<size_t>(i) * kLine;
        // A line end inside the 63 bytes means this line is short and the next ones shift.
        const void* lf = std::memchr(line, '\n', kLine - 1);
        if (lf != nullptr &&
            report.findings.end() == std::find_if(report.findings.begin(), report.findings.end(),
                                                  [](const Finding& f) { return f.kind == Kind::LineLength; }))
            report.findings.push_back({i + 1, Kind::LineLength,
                                       Format("the line end is at column %d, not 62: this line is short and every "
                                              "later line starts early",
                                              static_cast<int>(static_cast<const char*>(lf) - line))});
        lines.check(i + 1, line);
    }
    CheckWindowPlaces(bytes, desktopWidth, desktopHeight, report);
    return report;
}

int RunCheck(const std::string& path, std::ostream& out, const CheckOptions& options)
{
    std::string bytes;
    std::vector<Finding> problems;
    Report report;
    if (ReadAsStartUp(path, options.readOnly, bytes, problems))
        report = Check(bytes, options.desktopWidth, options.desktopHeight);
    report.findings.insert(report.findings.begin(), problems.begin(), problems.end());
    size_t next = 0;
    auto flushFindings = [&](int upTo) {
        while (next < report.findings.size() && report.findings[next].line <= upTo) {
            const Finding& f = report.findings[next++];
            out << path << ":" << f.line << ": " << (IsError(f.kind) ? "error" : "warning") << " (" << KindName(f.kind)
                << "): " << f.text << "\n";
        }
    };
    // Findings are kept in line order within each line's description.
    std::stable_sort(report.findings.begin(), report.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
    flushFindings(0);
    for (size_t i = 0; i < report.lines.size(); ++i) {
        out << report.lines[i] << "\n";
        flushFindings(static_cast<int>(i) + 1);
    }
    flushFindings(1 << 30);
    if (options.suggestZones)
        for (const std::string& s : SuggestZones(report, path))
            out << s << "\n";
    out << path << ": " << report.lineCount << " lines, " << std::min(report.places, MAX_LOCATIONS) << " places, "
        << report.settings << " settings; " << report.errors() << " error" << (report.errors() == 1 ? "" : "s") << ", "
        << report.warnings() << " warning" << (report.warnings() == 1 ? "" : "s") << "\n";
    return report.errors() == 0 ? 0 : 1;
}

}  // namespace checker
