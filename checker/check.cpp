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

// Text of the file as a terminal shows it: the code page's letters in UTF-8, control
// characters as '?'.
std::string Printable(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7F) {
            out += '?';
        } else {
            char utf8[4];
            CodePageCharToUtf8(c, utf8);
            out += utf8;
        }
    }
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
            apply();
        } else {
            location();
        }
    }

    // The settings start-up ends with, so far: the loader's own reading of every setting line,
    // applied to the defaults.
    const SETTINGS& settings() const
    {
        return final_;
    }

private:
    // Applies the line with start-up's own reader to the checker's copy of the settings; the
    // program's Settings and line buffer are left as they were.
    void apply()
    {
        const SETTINGS saved = Settings;
        char savedLine[sizeof TextBuffer];
        std::memcpy(savedLine, TextBuffer, sizeof TextBuffer);
        Settings = final_;
        std::memcpy(TextBuffer, text_, kLine + 1);
        ApplySettingLine();
        final_ = Settings;
        Settings = saved;
        std::memcpy(TextBuffer, savedLine, sizeof TextBuffer);
    }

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
            case VALUES_OUTLINE:
                outline(k);
                break;
            case VALUES_SWITCH:
                if (KeywordHasWord(&k, text_, ON_WORD) || KeywordHasWord(&k, text_, OFF_WORD)) {
                    describe(Format("%s = %s", which.c_str(), KeywordHasWord(&k, text_, ON_WORD) ? ON_WORD : OFF_WORD));
                } else {
                    find(Kind::UnreadableNumber,
                         Format("%s: neither %s nor %s from column %d; the setting stays as it was", name.c_str(),
                                ON_WORD, OFF_WORD, k.ValueColumn));
                    describe(Format("%s: no effect", which.c_str()));
                }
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
        // The place's own line tells its zone too, so that every place reads whole in one line
        // (unless it has been written out already).
        if (static_cast<size_t>(lastPlaceDescription_) >= report_.linesWritten)
            report_.lines[static_cast<size_t>(lastPlaceDescription_) - report_.linesWritten] += ", " + zoneText;
        describe(Format("the %s of %s", zoneText.c_str(), place.name.c_str()));
    }

    void outline(const SETTINGKEYWORD& k)
    {
        static const char* const meaning[OUTLINE_WORDS] = {
            "the coarse world outline at every size",
            "the detailed coastline at every size",
            "the detailed coastline on a map 800 pels wide or more, the coarse outline on a narrower one",
        };
        SHORT word = KeywordOutlineWord(&k, text_);
        if (word >= 0) {
            describe(Format("MapOutline = %s: %s; an older copy of the program draws the coarse outline",
                            OutlineWords[word], meaning[word]));
            return;
        }
        const int column = k.ValueColumn;
        std::string shown;
        for (int i = column; i < kLine && text_[i] != ' ' && text_[i] != '\0' && text_[i] != '\r' && text_[i] != '\n';
             ++i)
            shown += text_[i];
        // A right word in the wrong case, or in another column than the value's.
        std::string hint;
        // The rest of the line after the keyword's columns, without the blanks around it.
        std::string after(text_ + 12, static_cast<size_t>(kLine - 12));
        after.erase(std::min(after.find_last_not_of(" \r\n") + 1, after.size()));
        after.erase(0, std::min(after.find_first_not_of(' '), after.size()));
        for (const char* known : OutlineWords) {
            if (Upper(shown) == known)
                hint = Format(" (the words are in capitals: %s)", known);
            else if (after == known)
                hint = Format(" (the word must start in column %d)", column);
        }
        const std::string what = shown.empty() ? Format("column %d holds no word", column)
                                               : Format("'%s' in column %d is none of CLASSIC, DETAILED and AUTO",
                                                        Printable(shown).c_str(), column);
        find(Kind::UnknownWord, what + "; the outline stays as it was" + hint);
        describe("MapOutline: unchanged");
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
            // Said once, at the first line dropped: every later one is dropped as well.
            if (report_.places == MAX_LOCATIONS + 1)
                find(Kind::TooManyPlaces, Format("location line %d is past the %dth and is dropped, as is every "
                                                 "location line after it",
                                                 report_.places, MAX_LOCATIONS));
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
        if (!fresh) {
            find(Kind::DuplicatePlace, Format("the place text '%s' is the same as on line %d: choosing either in a "
                                              "list gives the place of line %d",
                                              Printable(placeText).c_str(), it->second, it->second));
        } else {
            // A command-line name has 1 to 8 characters and finds the first place that begins
            // with it: a place whose first 8 characters an earlier place has is out of reach.
            auto [first, unique] = prefixes_.emplace(key.substr(0, REQUEST_NAME_SIZE - 1), number_);
            if (!unique)
                find(Kind::Unreachable,
                     Format("no /C: or /L: name can reach '%s': its first %d characters '%s' begin the place of "
                            "line %d, which every such name finds first",
                            Printable(placeText).c_str(), REQUEST_NAME_SIZE - 1,
                            Printable(key.substr(0, REQUEST_NAME_SIZE - 1)).c_str(), first->second));
        }
        describe(Format("place %d: %s at %.4f %s, %.4f %s, offset %+d h %+d min", report_.places,
                        Printable(NameBuffer).c_str(), std::abs(PlaceLatitude), PlaceLatitude < 0 ? "S" : "N",
                        std::abs(PlaceLongitude), PlaceLongitude < 0 ? "W" : "E", OffsetHours, OffsetMinutes));
        lastPlace_ = static_cast<int>(report_.placeList.size());
        lastPlaceDescription_ = static_cast<int>(report_.lines.size()) - 1;
        report_.placeList.push_back({number_, Printable(NameBuffer), Printable(placeText), PlaceLatitude,
                                     PlaceLongitude, OffsetHours * 60 + OffsetMinutes});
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
    SETTINGS final_ = DefaultSettings;
    std::map<std::string, int> seen_;      // the loaded places' texts, with their lines
    std::map<std::string, int> prefixes_;  // their first 8 characters, with the first line of each
};

// A frame's sizing border and its title bar below it: the title bar lies in the band from 4 to
// 24 pels below the frame's top edge, between its side borders.
constexpr long kFrameBorder = 4;
constexpr long kTitleBar = 20;

// Warns about a window that is larger than the desktop, lies wholly off it, or whose title bar
// (by which it is moved) is not wholly on it, where start-up would place it.
void CheckWindowPlaces(const SETTINGS& s, int width, int height, Report& report)
{
    // Reports a window too large or wholly off; answers whether its title bar is partly off.
    auto check = [&](const std::string& what, long x, long y, long cx, long cy) -> bool {
        cx = std::max(cx, 0L);
        cy = std::max(cy, 0L);
        const long top = y + cy - kFrameBorder;
        if (cx > width || cy > height)
            report.findings.push_back(
                {0, Kind::WindowPlace,
                 Format("%s is %ld x %ld pels, larger than the %d x %d desktop", what.c_str(), cx, cy, width, height)});
        else if (x >= width || y >= height || x + cx <= 0 || y + cy <= 0)
            report.findings.push_back({0, Kind::WindowPlace,
                                       Format("%s at (%ld, %ld), %ld x %ld pels, lies wholly off the %d x %d desktop",
                                              what.c_str(), x, y, cx, cy, width, height)});
        else if (x + kFrameBorder < 0 || x + cx - kFrameBorder > width || top > height || top - kTitleBar < 0)
            return true;
        return false;
    };
    auto titleBarOff = [&](const std::string& what, const std::string& where) {
        report.findings.push_back({0, Kind::WindowPlace,
                                   Format("%s %s the title bar partly off the %d x %d desktop, where it can't be "
                                          "taken by its title bar",
                                          what.c_str(), where.c_str(), width, height)});
    };
    if (check("the map", s.MapPositionX, s.MapPositionY, s.MapSizeCx, s.MapSizeCy))
        titleBarOff(
            Format("the map at (%d, %d), %d x %d pels,", s.MapPositionX, s.MapPositionY, s.MapSizeCx, s.MapSizeCy),
            "has");
    // The clocks share their size: those whose title bars are off are named in one warning.
    std::string slots;
    int off = 0;
    for (int k = 0; k < CLOCK_SLOTS; ++k)
        if (check(Format("clock slot %d", k + 1), s.ClockPosX[k], s.ClockPosY[k], s.ClockSizeCx, s.ClockSizeCy)) {
            slots += Format("%s%d (%d, %d)", slots.empty() ? "" : ", ", k + 1, s.ClockPosX[k], s.ClockPosY[k]);
            ++off;
        }
    if (off > 0)
        titleBarOff(Format("the clock%s of slot%s %s, %d x %d pels,", off == 1 ? "" : "s", off == 1 ? "" : "s",
                           slots.c_str(), s.ClockSizeCx, s.ClockSizeCy),
                    off == 1 ? "has" : "have");
}

constexpr const char* kNotFound = "Veltrax - Location Reference File not found! ";
constexpr const char* kOpenFailed = "Failed trying to Open Location File! ";

std::string StartUpSays(const char* message)
{
    return Format(": start-up stops with \"%s\"", message);
}

// Opens the file as start-up would find and open it: a regular file (after links), opened for
// reading and writing, taken for itself. Each condition that stops start-up is an error finding
// with start-up's message. Returns the descriptor, opened for reading only, or -1 when the
// file can't be read at all; *size is the size start-up reads, held to its 32-bit field.
int OpenAsStartUp(const std::string& path, bool readOnly, uint64_t* size, std::vector<Finding>& problems)
{
    auto problem = [&](const std::string& text) { problems.push_back({0, Kind::FileAccess, text}); };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        problem(Format("the file can't be found (%s)", std::strerror(errno)) + StartUpSays(kNotFound));
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        const char* what = S_ISDIR(st.st_mode)                          ? "a folder"
                           : S_ISFIFO(st.st_mode)                       ? "a pipe"
                           : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                           : S_ISSOCK(st.st_mode)                       ? "a socket"
                                                                        : "no regular file";
        problem(Format("this is %s, not a regular file", what) + StartUpSays(kNotFound));
        return -1;
    }
    // Opening never waits, even if the name is swapped for a pipe after the look above.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem(Format("the file can't be opened for reading (%s)", std::strerror(errno)) + StartUpSays(kOpenFailed));
        return -1;
    }
    struct stat now {};
    if (::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode)) {
        ::close(fd);
        problem("the file changed into something that is not a regular file" + StartUpSays(kNotFound));
        return -1;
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
    *size = std::min<uint64_t>(static_cast<uint64_t>(now.st_size), 0xFFFFFFFFu);
    return fd;
}

// Checks a file line by line as start-up takes its lines, from bytes given a piece at a time,
// and what can only be said of the whole file at its end.
class FileChecker {
public:
    FileChecker(Report& report, int width, int height) : report_(report), lines_(report), width_(width), height_(height)
    {}

    // Takes the lines of the bytes given; while more is to come, a line that may reach past
    // them is left for the next call. Returns how many bytes were taken.
    size_t take(const char* bytes, size_t available, bool more)
    {
        size_t at = 0;
        while (!more || available - at >= static_cast<size_t>(REFERENCE_LINE_REACH)) {
            const size_t left = std::min<size_t>(available - at, REFERENCE_LINE_REACH);
            char line[kLine + 1];
            USHORT form = 0;
            const USHORT taken = TakeReferenceLine(bytes + at, static_cast<USHORT>(left), line, &form);
            if (taken == 0)
                break;
            ++report_.lineCount;
            note(bytes + at, left, line, form);
            lines_.check(report_.lineCount, line);
            at += taken;
        }
        return at;
    }

    // The bytes that no line took, and the findings about the file as a whole. Blank lines at
    // the end, fewer bytes than a line, are no mistake: start-up never read them either.
    void finish(const char* tail, size_t leftover)
    {
        bool blank = true;
        for (size_t i = 0; i < leftover; ++i)
            blank = blank && (tail[i] == ' ' || tail[i] == '\t' || tail[i] == '\r' || tail[i] == '\n');
        if (leftover > 0 && !blank)
            report_.findings.push_back(
                {0, Kind::FileSize,
                 Format("the last %zu bytes of the file are never read: they have no line end and are fewer than %d%s",
                        leftover, kLine,
                        records_ > 0 && shortLines_ == 0
                            ? " (a line of the file is shorter or longer than 63 bytes, so "
                              "the lines after it start early or late)"
                            : "")});
        if (shortLines_ > 0) {
            std::string ends = lf_ && crlf_ ? "LF and CR LF" : lf_ ? "LF" : "CR LF";
            report_.findings.push_back(
                {firstShort_, Kind::LineEnds,
                 Format("%d line%s ended by %s before column 62 (the first is line %d): read as 63-byte lines "
                        "padded with blanks; an older copy of the program counts bytes only and shifts every line "
                        "after the first of them",
                        shortLines_, shortLines_ == 1 ? " is" : "s are", ends.c_str(), firstShort_)});
        }
        if (utf8Lines_ > 0)
            report_.findings.push_back(
                {firstUtf8_, Kind::Utf8Text,
                 Format("%d line%s written in UTF-8 (the first is line %d): converted to code page 437, the "
                        "characters the program shows, with letters it lacks written plain (%s)",
                        utf8Lines_, utf8Lines_ == 1 ? " is" : "s are", firstUtf8_, utf8Example_.c_str())});
        std::string ends = Format("line ends: %d line%s of 63 bytes", records_, records_ == 1 ? "" : "s");
        if (lf_)
            ends += Format(", %d ended early by LF", lf_);
        if (crlf_)
            ends += Format(", %d ended early by CR LF", crlf_);
        if (leftover > 0 && blank)
            ends += Format(", and %zu bytes of blank lines at the end, not read", leftover);
        report_.lineEnds = ends;
        CheckWindowPlaces(lines_.settings(), width_, height_, report_);
    }

private:
    // Counts the line's form, and finds a line that runs past its record.
    void note(const char* bytes, size_t available, const char* line, USHORT form)
    {
        if (form & LINE_LF)
            ++lf_;
        if (form & LINE_CRLF)
            ++crlf_;
        if (form & (LINE_LF | LINE_CRLF)) {
            if (shortLines_++ == 0)
                firstShort_ = report_.lineCount;
        } else {
            ++records_;
        }
        if (form & LINE_UTF8) {
            if (utf8Lines_++ == 0) {
                firstUtf8_ = report_.lineCount;
                const void* end = std::memchr(bytes, '\n', available);
                std::string typed = Trimmed(bytes, static_cast<const char*>(end) - bytes);
                while (!typed.empty() && (typed.back() == '\r' || typed.back() == ' '))
                    typed.pop_back();
                // Of a place line its text, of any other line the whole line.
                const bool place = line[0] != '*' && line[0] != '#';
                const size_t from = place ? std::min<size_t>(typed.size(), PLACE_TEXT_COLUMN) : 0;
                const std::string read = place
                                             ? Trimmed(line + PLACE_TEXT_COLUMN, RECORD_TEXT_LENGTH - PLACE_TEXT_COLUMN)
                                             : Trimmed(line, kLine - 2);
                utf8Example_ = Format("'%s' reads as '%s'", typed.substr(from).c_str(), Printable(read).c_str());
            }
        }
        // A record whose line end comes after column 62: the rest of the line becomes the next.
        if ((form & LINE_RECORD) && line[kLine - 1] != '\n') {
            const void* end = std::memchr(bytes + kLine, '\n', available - kLine);
            if (end != nullptr && !longReported_) {
                longReported_ = true;
                report_.findings.push_back(
                    {report_.lineCount, Kind::LineLength,
                     Format("the line end is at column %d, past column 62: this line is long, and its bytes "
                            "from column 63 are read as the next line",
                            static_cast<int>(static_cast<const char*>(end) - bytes))});
            }
        }
    }

    Report& report_;
    LineChecker lines_;
    int width_, height_;
    int records_ = 0, lf_ = 0, crlf_ = 0;
    int shortLines_ = 0, firstShort_ = 0;
    int utf8Lines_ = 0, firstUtf8_ = 0;
    std::string utf8Example_;
    bool longReported_ = false;
};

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
    case Kind::LineEnds:
    case Kind::Utf8Text:
    case Kind::Unreachable:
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
    case Kind::UnknownWord:
        return "setting word";
    case Kind::LineEnds:
        return "line ends";
    case Kind::Utf8Text:
        return "UTF-8";
    case Kind::Unreachable:
        return "unreachable";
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
    FileChecker file(report, desktopWidth, desktopHeight);
    const size_t taken = file.take(bytes.data(), bytes.size(), false);
    file.finish(bytes.data() + taken, bytes.size() - taken);
    return report;
}

namespace {

// Writes the findings of the lines up to upTo, and the lines' descriptions with them, and lets
// them go, so that a file of any length is checked in the same memory.
class ReportWriter {
public:
    ReportWriter(Report& report, const std::string& path, std::ostream& out) : report_(report), path_(path), out_(out)
    {}

    // Writes the findings up to line upTo and lets them go.
    void findings(int upTo)
    {
        sort();
        size_t n = 0;
        write(upTo, n);
        report_.findings.erase(report_.findings.begin(), report_.findings.begin() + static_cast<std::ptrdiff_t>(n));
    }

    // Writes every description but the last keep ones (a place's line still open to its zone),
    // each followed by the findings of its line.
    void lines(size_t keep)
    {
        auto& l = report_.lines;
        const size_t count = l.size() > keep ? l.size() - keep : 0;
        size_t n = 0;
        sort();
        for (size_t i = 0; i < count; ++i) {
            write(static_cast<int>(report_.linesWritten), n);
            out_ << l[i] << "\n";
            ++report_.linesWritten;
        }
        l.erase(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(count));
        report_.findings.erase(report_.findings.begin(), report_.findings.begin() + static_cast<std::ptrdiff_t>(n));
    }

    int errors() const
    {
        return errors_;
    }
    int warnings() const
    {
        return warnings_;
    }

private:
    // Findings are kept in line order within each line's description.
    void sort()
    {
        std::stable_sort(report_.findings.begin(), report_.findings.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
    }

    // Writes the findings from the n-th on whose line is at most upTo; n ends after them.
    void write(int upTo, size_t& n)
    {
        const auto& f = report_.findings;
        for (; n < f.size() && f[n].line <= upTo; ++n) {
            const Finding& x = f[n];
            out_ << path_ << ":" << x.line << ": " << (IsError(x.kind) ? "error" : "warning") << " ("
                 << KindName(x.kind) << "): " << x.text << "\n";
            errors_ += IsError(x.kind);
            warnings_ += !IsError(x.kind);
        }
    }

    Report& report_;
    const std::string& path_;
    std::ostream& out_;
    int errors_ = 0, warnings_ = 0;
};

// The bytes held at a time while a file is checked.
constexpr size_t kCheckBuffer = 64 * 1024;

}  // namespace

int RunCheck(const std::string& path, std::ostream& out, const CheckOptions& options)
{
    std::vector<Finding> problems;
    Report report;
    ReportWriter writer(report, path, out);
    uint64_t size = 0;
    const int fd = OpenAsStartUp(path, options.readOnly, &size, problems);
    report.findings = problems;
    writer.findings(0);
    if (fd >= 0) {
        FileChecker file(report, options.desktopWidth, options.desktopHeight);
        std::vector<char> buffer(kCheckBuffer);
        size_t held = 0;
        uint64_t left = size;
        bool more = true;
        while (more) {
            while (held < buffer.size() && left > 0) {
                const ssize_t n = ::read(fd, buffer.data() + held, std::min<uint64_t>(buffer.size() - held, left));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    left = 0;
                    break;
                }
                held += static_cast<size_t>(n);
                left -= static_cast<uint64_t>(n);
            }
            more = left > 0;
            const size_t taken = file.take(buffer.data(), held, more);
            std::memmove(buffer.data(), buffer.data() + taken, held - taken);
            held -= taken;
            // The description of the last place stays open while zone lines may follow it.
            writer.lines(8);
        }
        ::close(fd);
        file.finish(buffer.data(), held);
    }
    writer.lines(0);
    writer.findings(1 << 30);
    if (!report.lineEnds.empty())
        out << path << ": " << report.lineEnds << "\n";
    if (options.suggestZones)
        for (const std::string& s : SuggestZones(report, path))
            out << s << "\n";
    out << path << ": " << report.lineCount << " lines, " << std::min(report.places, MAX_LOCATIONS) << " places, "
        << report.settings << " settings; " << writer.errors() << " error" << (writer.errors() == 1 ? "" : "s") << ", "
        << writer.warnings() << " warning" << (writer.warnings() == 1 ? "" : "s") << "\n";
    ReportPlacesFiles(out);
    // Warnings alone leave the status at 0: the file loads, perhaps not as meant.
    return writer.errors() == 0 ? 0 : 1;
}

}  // namespace checker
