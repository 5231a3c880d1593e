// The reference-file checker: reads a reference file by the same rules as start-up and reports,
// line by line, what start-up will make of it and every likely mistake.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace checker {

enum class Kind {
    // Errors: start-up will not do what the line seems to ask.
    FileSize,          // bytes at the end that make no line (no line end, fewer than 63)
    LineLength,        // a line runs past its 63 bytes, so the lines after it shift
    AlmostKeyword,     // a setting keyword with the wrong padding or case
    SlotDigit,         // a clock digit outside 1 to 8
    UnknownColor,      // a colour name that is none of the sixteen (it becomes WHITE)
    UnreadableNumber,  // a setting number that can't be read (the setting stays as it was)
    UnknownSetting,    // a # line that is no setting at all
    LocationFields,    // a location line whose seven fields don't all read
    OffsetRange,       // an offset the clocks can't show (hours -23..23, minutes -59..59)
    TooManyPlaces,     // a location line after the 399th (dropped)
    UnknownZone,       // a #Zone name the time-zone database does not know (the written offset stays)
    ZoneWithoutPlace,  // a #Zone line with no loaded place before it (no effect)
    FileAccess,        // the file can't be opened as start-up opens it (missing, no regular
                       // file, read-only for its user, locked by another process)
    UnknownWord,       // a word that is none of its setting's words (the setting stays as it was)
    // Warnings: start-up reads the line, but probably not as meant.
    NoComma,          // a place text without a comma: the name is all 35 columns
    DuplicatePlace,   // the same place text as an earlier line: only the first can be chosen
    LowerCaseLetter,  // a lower-case e/w/n/s letter: only capital W and S count
    BlankLine,        // a line of blanks: a place with no name
    ZoneOffset,       // a zone whose standard offset is not the place line's written offset
    WindowPlace,      // the map or a clock slot is larger than the desktop, off it, or its title bar is
    LineEnds,         // lines ended early by LF or CR LF: read padded, but an older copy shifts them
    Utf8Text,         // lines in UTF-8, converted to the program's code page
    Unreachable,      // a place no command-line name reaches: an earlier place begins alike
};

struct Finding {
    int line;  // 1-based line number (as start-up takes the lines); 0 for the file as a whole
    Kind kind;
    std::string text;
};

bool IsError(Kind kind);
const char* KindName(Kind kind);

// A loaded place, as the zone suggestions need it.
struct Place {
    int line;                    // 1-based line number
    std::string name;            // the name shown on the map
    std::string text;            // the whole place text (name, comma, country), trimmed
    double latitude, longitude;  // degrees, north and east positive
    int offsetMinutes;           // the written offset, minutes east of Greenwich
    bool zoned = false;          // a #Zone line of a known zone follows it
};

struct Report {
    std::vector<Finding> findings;
    std::vector<Place> placeList;    // the loaded places, in file order
    std::vector<std::string> lines;  // what start-up makes of each line, in order
    size_t linesWritten = 0;         // descriptions already written out and let go (by RunCheck)
    std::string lineEnds;            // how the file's lines end, counted
    int lineCount = 0;
    int places = 0;
    int settings = 0;
    int errors() const;
    int warnings() const;
};

// Checks the bytes of a reference file; the windows it places are measured against a desktop
// of the given size.
Report Check(const std::string& bytes, int desktopWidth = 640, int desktopHeight = 480);

// For each place without a zone, the zone to add: of the zones whose standard offset is the
// place's written one, the nearest of the place's own country (named after the comma in its
// text, as the database's iso3166.tab names it) at any distance, else the nearest of
// zone1970.tab within 1,000 km. The tables are in the time-zone database's folder. One text per
// place, naming the line to add.
std::vector<std::string> SuggestZones(const Report& report, const std::string& path);

// What --check is asked for beside the file: the zone suggestions, and the desktop that the
// windows are measured against.
struct CheckOptions {
    bool suggestZones = false;
    int desktopWidth = 640;
    int desktopHeight = 480;
    // The file was found along the data path, where start-up opens it for reading only and
    // shares it with other readers: it need not be writable.
    bool readOnly = false;
};

// The --check command: checks the named file (never changing it), prints the report (with the
// zone suggestions when asked for) and a one-line summary to out, and returns the exit status
// (0 without errors, warnings or not; 1 otherwise). Whatever would keep start-up from opening
// the file is an error with start-up's own message; no more is read than start-up reads, a
// piece at a time, so that a file of any size is checked in the same memory.
int RunCheck(const std::string& path, std::ostream& out, const CheckOptions& options = {});

// After the summary: a line on the gazetteer the Add Location dialog reads (its size, or that
// it is missing or damaged). The reference file's verdict and exit status are its own.
// It ends with ReportStateFile.
void ReportPlacesFiles(std::ostream& out);
// The remembered screen in the user's state folder, when there is one: each line that start-up
// skips (damaged or unknown), and how many lines it has.
void ReportStateFile(std::ostream& out);

}  // namespace checker
