// The reference-file checker: one mistake per small file, the bundled file, and the bundled
// file's shape.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "checker/check.h"
#include "tests/support/program/reference_lines.h"

namespace {

using testprogram::Line;

// Clocks of a size whose title bars all lie on the 640 x 480 desktop, so that only the mistake
// under test is found.
const std::string kGood = Line("* a comment") + Line("#ClockSize  120 140") + Line("#ClockColor1  BLUE      WHITE") +
                          Line("  0  7 W 51 30 N  0.00   London, England");

// The findings but those about the windows' places (the built-in clocks are larger than the
// desktop's top row allows).
std::vector<checker::Finding> LineFindings(const checker::Report& r)
{
    std::vector<checker::Finding> out;
    for (const auto& f : r.findings)
        if (f.kind != checker::Kind::WindowPlace)
            out.push_back(f);
    return out;
}

struct Case {
    const char* what;
    std::string file;
    int line;
    checker::Kind kind;
};

TEST(Checker, EachMistakeIsFoundOnItsLine)
{
    using checker::Kind;
    const Case cases[] = {
        {"bytes without a line end after the last line", kGood + "  2 20 E 48 52 N  1.00   Paris, France", 0,
         Kind::FileSize},
        {"a line longer than its record", kGood + std::string(70, '*') + "\r\n" + Line("* x"), 5, Kind::LineLength},
        {"a line ended early by LF", kGood + "  2 20 E 48 52 N  1.00   Paris, France\n", 5, Kind::LineEnds},
        {"a name typed in UTF-8", kGood + Line("  8 33 E 47 22 N  1.00   Z\xc3\xbcrich, Switzerland"), 5,
         Kind::Utf8Text},
        {"a place no name can reach", kGood + Line(" 81 15 W 42 59 N -5.00   London, Ontario"), 5, Kind::Unreachable},
        {"keyword not padded", kGood + Line("#MapSize 300 200"), 5, Kind::AlmostKeyword},
        {"keyword in the wrong case", kGood + Line("#mapsize    300 200"), 5, Kind::AlmostKeyword},
        {"clock digit 9", kGood + Line("#ClockColor9  BLUE      WHITE"), 5, Kind::SlotDigit},
        {"clock digit 0", kGood + Line("#ClockPos0 2 340"), 5, Kind::SlotDigit},
        {"colour in lower case", kGood + Line("#MapColor     darkblue  PALEGRAY"), 5, Kind::UnknownColor},
        {"second colour missing", kGood + Line("#MapMarker    YELLOW"), 5, Kind::UnknownColor},
        {"number that can't be read", kGood + Line("#ClockSize  abc 140"), 5, Kind::UnreadableNumber},
        {"second number missing", kGood + Line("#GMT_Offset 5"), 5, Kind::UnreadableNumber},
        {"night keyword not padded", kGood + Line("#MapNight BLACK     DARKGRAY"), 5, Kind::AlmostKeyword},
        {"night colour misspelt", kGood + Line("#MapNight     BLACK     DARKGREY"), 5, Kind::UnknownColor},
        {"outline word in lower case", kGood + Line("#MapOutline   auto"), 5, Kind::UnknownWord},
        {"outline word misspelt", kGood + Line("#MapOutline   DETAIL"), 5, Kind::UnknownWord},
        {"outline word in the wrong column", kGood + Line("#MapOutline AUTO"), 5, Kind::UnknownWord},
        {"outline keyword in the wrong case", kGood + Line("#Mapoutline   AUTO"), 5, Kind::AlmostKeyword},
        {"no such setting", kGood + Line("#Colour     RED"), 5, Kind::UnknownSetting},
        {"a field that doesn't read", kGood + Line("  0  7 W 51 xx N  0.00   Somewhere, Else"), 5,
         Kind::LocationFields},
        {"offset out of range", kGood + Line("  0  7 W 51 30 N 25.00   Nowhere, Sea"), 5, Kind::OffsetRange},
        {"no comma", kGood + Line("  2 20 E 48 52 N  1.00   Paris France"), 5, Kind::NoComma},
        {"duplicate place text", kGood + Line(" 10  0 W 51 30 N  0.00   London, England"), 5, Kind::DuplicatePlace},
        {"lower-case letter", kGood + Line("  2 20 w 48 52 N  1.00   Paris, France"), 5, Kind::LowerCaseLetter},
    };
    // A keyword without its padding is told where its values must begin: colours in 14.
    const std::string unpadded = checker::Check(kGood + Line("#MapNight BLACK     DARKGRAY")).findings[0].text;
    EXPECT_NE(unpadded.find("'MapNight' must fill columns 1-11 with its blanks, so that its values start in column 14"),
              std::string::npos)
        << unpadded;
    const std::string numbers = checker::Check(kGood + Line("#MapSize 300 200")).findings[0].text;
    EXPECT_NE(numbers.find("its values start in column 12"), std::string::npos) << numbers;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        checker::Report r = checker::Check(c.file);
        bool found = false;
        for (const auto& f : r.findings)
            if (f.kind == c.kind && f.line == c.line)
                found = true;
        EXPECT_TRUE(found) << "expected " << checker::KindName(c.kind) << " on line " << c.line;
        EXPECT_EQ(r.errors() > 0, checker::IsError(c.kind));
    }
}

// Lines ended early are read as their records padded with blanks: the lines after them stay
// in place, and one warning says which line ends the file uses.
TEST(Checker, LinesEndedEarlyAreReadPaddedAndWarnedAboutOnce)
{
    std::string file = Line("* one") + "* two is short\r\n" + "#MapSize    300 200\n" + Line("#ClockSize  120 140") +
                       "  2 20 E 48 52 N  1.00   Paris, France\n";
    checker::Report r = checker::Check(file);
    std::vector<checker::Finding> f = LineFindings(r);
    ASSERT_EQ(f.size(), 1u) << f[0].text;
    EXPECT_EQ(f[0].kind, checker::Kind::LineEnds);
    EXPECT_EQ(f[0].line, 2);
    EXPECT_NE(f[0].text.find("3 lines are ended by LF and CR LF before column 62 (the first is line 2)"),
              std::string::npos)
        << f[0].text;
    EXPECT_EQ(r.lineEnds, "line ends: 2 lines of 63 bytes, 2 ended early by LF, 1 ended early by CR LF");
    ASSERT_EQ(r.lines.size(), 5u);
    EXPECT_EQ(r.lines[2], "line 3: MapSize cx, cy = 300, 200");
    EXPECT_NE(r.lines[4].find("Paris at 48.8667 N, 2.3333 E, offset +1 h +0 min"), std::string::npos) << r.lines[4];
    // A file of records alone has nothing to say about its line ends, nor about an empty line
    // at its end (which start-up does not read).
    EXPECT_TRUE(LineFindings(checker::Check(kGood)).empty());
    checker::Report empty = checker::Check(kGood + "\r\n");
    EXPECT_TRUE(LineFindings(empty).empty()) << LineFindings(empty)[0].text;
    EXPECT_EQ(empty.lineEnds, "line ends: 4 lines of 63 bytes, and 2 bytes of blank lines at the end, not read");
}

// A name typed in UTF-8 is converted, and the note says what it becomes; the place line keeps
// its columns, counted in characters.
TEST(Checker, AUtf8NameIsNotedWithWhatItBecomes)
{
    checker::Report r = checker::Check(kGood + Line("  8 33 E 47 22 N  1.00   Z\xc3\xbcrich, Switzerland") +
                                       Line("* \xc5\x81\xc3\xb3"
                                            "d\xc5\xba"));
    std::vector<checker::Finding> f = LineFindings(r);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].line, 5);
    EXPECT_NE(f[0].text.find("2 lines are written in UTF-8 (the first is line 5)"), std::string::npos) << f[0].text;
    // The report writes the code page's letters in UTF-8, as a terminal shows them.
    EXPECT_NE(f[0].text.find("'Z\xc3\xbcrich, Switzerland' reads as 'Z\xc3\xbcrich, Switzerland'"), std::string::npos)
        << f[0].text;
    EXPECT_NE(r.lines[4].find("Z\xc3\xbcrich at 47.3667 N, 8.5500 E"), std::string::npos) << r.lines[4];
    // A letter the code page lacks is written plain, and the note says so.
    std::vector<checker::Finding> plain =
        LineFindings(checker::Check(kGood + Line(" 46 38 W 23 33 S -3.00   S\xc3\xa3o Paulo, Brazil")));
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_NE(plain[0].text.find("'S\xc3\xa3o Paulo, Brazil' reads as 'Sao Paulo, Brazil'"), std::string::npos)
        << plain[0].text;
    // A file in the code page itself is shown in UTF-8 too, with no note.
    checker::Report cp437 = checker::Check(kGood + Line("  8 33 E 47 22 N  1.00   Z\x81rich, Switzerland"));
    EXPECT_TRUE(LineFindings(cp437).empty());
    EXPECT_NE(cp437.lines[4].find("Z\xc3\xbcrich at 47.3667 N"), std::string::npos) << cp437.lines[4];
}

TEST(Checker, PlacesPastThe399thAreReported)
{
    std::string file;
    for (int i = 0; i < 400; ++i)
        file += Line("  0  0 E  0  0 N  0.00   Place " + std::to_string(i) + ", Sea");
    file += Line("#MapSize    300 200");
    checker::Report r = checker::Check(file);
    int tooMany = 0;
    for (const auto& f : r.findings)
        if (f.kind == checker::Kind::TooManyPlaces) {
            ++tooMany;
            EXPECT_EQ(f.line, 400);
        }
    EXPECT_EQ(tooMany, 1);
    EXPECT_EQ(r.settings, 1);  // the setting after the 400th place still counts
}

TEST(Checker, GoodFileHasNoFindingsAndExitsZero)
{
    checker::Report r = checker::Check(kGood);
    EXPECT_TRUE(r.findings.empty());
    EXPECT_EQ(r.places, 1);
    EXPECT_EQ(r.settings, 2);
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_NE(r.lines[3].find("London at 51.5000 N, 0.1167 W, offset +0 h +0 min"), std::string::npos) << r.lines[3];
}

TEST(Checker, WindowsLargerThanTheDesktopOrWhollyOffItAreWarnedAbout)
{
    struct Place {
        const char* what;
        std::string settings;
        int width, height;
        int warnings;
        const char* says;
    };
    const Place places[] = {
        {"the defaults", "", 640, 480, 0, nullptr},
        {"the largest map", Line("#MapSize    32767 32767"), 640, 480, 1, "the map is 32767 x 32767 pels, larger"},
        {"a map that fits a larger desktop", Line("#MapSize    800 600"), 1024, 768, 0, nullptr},
        {"a map one pel too tall", Line("#MapSize    640 481"), 640, 480, 1, "larger than the 640 x 480 desktop"},
        {"large clocks: every slot", Line("#ClockSize  8000 8000"), 640, 480, 8, "clock slot 8 is 8000 x 8000"},
        {"a clock past the right edge", Line("#ClockPos3 640 0"), 640, 480, 1, "clock slot 3 at (640, 0)"},
        {"a clock touching the left edge", Line("#ClockPos3 -119 0"), 640, 480, 1,
         "the clock of slot 3 (-119, 0), 120 x 140 pels, has the title bar partly off"},
        {"a clock whose title bar just fits on the left", Line("#ClockPos3 -4 0"), 640, 480, 0, nullptr},
        {"a clock whose title bar is one pel off the left", Line("#ClockPos3 -5 0"), 640, 480, 1, "slot 3 (-5, 0)"},
        {"a clock whose title bar just fits at the top", Line("#ClockPos3 200 344"), 640, 480, 0, nullptr},
        {"a clock whose title bar is one pel above the top", Line("#ClockPos3 200 345"), 640, 480, 1,
         "slot 3 (200, 345)"},
        {"a clock whose title bar is one pel below the bottom", Line("#ClockPos3 200 -117"), 640, 480, 1,
         "slot 3 (200, -117)"},
        {"clocks of 150 x 160: the title bars of six are off, in one warning", Line("#ClockSize  150 160"), 640, 480, 1,
         "the clocks of slots 1 (2, 340), 2 (122, 340), 3 (241, 340), 4 (360, 340), 7 (521, 201), 8 (521, 61)"},
        {"a map whose title bar is above the desktop's top", Line("#MapPosition 2 300"), 640, 480, 1,
         "the map at (2, 300), 400 x 280 pels, has the title bar partly off"},
        {"a clock just off the left edge", Line("#ClockPos3 -120 0"), 640, 480, 1, "lies wholly off"},
        {"a map below the desktop", Line("#MapPosition 0 -280"), 640, 480, 1, "the map at (0, -280)"},
        {"a later line wins", Line("#MapSize    9000 9000") + Line("#MapSize    400 280"), 640, 480, 0, nullptr},
        {"an offset from the machine", Line("#GMT_Offset auto"), 640, 480, 0, nullptr},
    };
    // The clocks default to 400 x 280 with their positions; a clock size that fits is given.
    const std::string base = Line("#ClockSize  120 140");
    for (const Place& p : places) {
        SCOPED_TRACE(p.what);
        checker::Report r = checker::Check(base + p.settings, p.width, p.height);
        std::string all;
        int n = 0;
        for (const auto& f : r.findings) {
            all += f.text + "\n";
            if (f.kind == checker::Kind::WindowPlace)
                ++n;
        }
        EXPECT_EQ(n, p.warnings) << all;
        if (p.says) {
            EXPECT_NE(all.find(p.says), std::string::npos) << all;
        }
        EXPECT_EQ(r.errors(), 0) << all;
    }
    // A zone line holds no numbers to place a window, whatever it is written with.
    checker::Report zone = checker::Check(base + Line("#Zone       12 34"));
    for (const auto& f : zone.findings)
        EXPECT_NE(f.kind, checker::Kind::WindowPlace) << f.text;
}

// A keyword whose line switches something on says so after its values; others do not.
TEST(Checker, TheNightLineSaysItsColoursAndThatItTurnsDayAndNightOn)
{
    checker::Report r = checker::Check(kGood + Line("#MapNight     DARKBLUE  BROWN"));
    EXPECT_TRUE(r.findings.empty());
    EXPECT_EQ(r.settings, 3);
    ASSERT_EQ(r.lines.size(), 5u);
    EXPECT_EQ(r.lines[4],
              "line 5: MapNightSeaColor, MapNightLandColor = DARKBLUE, BROWN; day and night shown from the start");
    EXPECT_EQ(r.lines[2], "line 3: ClockFaceColor, ClockHandColor of clock 1 = BLUE, WHITE");
}

// The outline line says which outline the map draws; a word that is none of the three says
// why and that the setting stays as it was.
TEST(Checker, TheOutlineLineSaysWhichOutlineOrWhyItsWordIsNoneOfThem)
{
    struct OutlineCase {
        const char* line;
        const char* description;  // line 5 of the report
        const char* finding;      // the finding's text, empty for none
    };
    const OutlineCase cases[] = {
        {"#MapOutline   CLASSIC",
         "line 5: MapOutline = CLASSIC: the coarse world outline at every size; an older copy of the program draws the "
         "coarse outline",
         ""},
        {"#MapOutline   DETAILED",
         "line 5: MapOutline = DETAILED: the detailed coastline at every size; an older copy of the program draws the "
         "coarse outline",
         ""},
        {"#MapOutline   AUTO     a note after a blank",
         "line 5: MapOutline = AUTO: the detailed coastline on a map 800 pels wide or more, the coarse outline on a "
         "narrower one; an older copy of the program draws the coarse outline",
         ""},
        {"#MapOutline   Auto", "line 5: MapOutline: unchanged",
         "'Auto' in column 14 is none of CLASSIC, DETAILED and AUTO; the outline stays as it was (the words are in "
         "capitals: AUTO)"},
        {"#MapOutline    DETAILED", "line 5: MapOutline: unchanged",
         "column 14 holds no word; the outline stays as it was (the word must start in column 14)"},
        {"#MapOutline   AUTOMATIC", "line 5: MapOutline: unchanged",
         "'AUTOMATIC' in column 14 is none of CLASSIC, DETAILED and AUTO; the outline stays as it was"},
    };
    for (const OutlineCase& c : cases) {
        SCOPED_TRACE(c.line);
        checker::Report r = checker::Check(kGood + Line(c.line));
        EXPECT_EQ(r.settings, 3);
        ASSERT_EQ(r.lines.size(), 5u);
        EXPECT_EQ(r.lines[4], c.description);
        if (c.finding[0] == '\0') {
            EXPECT_TRUE(r.findings.empty());
            continue;
        }
        ASSERT_EQ(r.findings.size(), 1u);
        EXPECT_EQ(r.findings[0].kind, checker::Kind::UnknownWord);
        EXPECT_EQ(r.findings[0].line, 5);
        EXPECT_EQ(r.findings[0].text, c.finding);
        EXPECT_TRUE(checker::IsError(r.findings[0].kind));
    }
}

TEST(BundledFile, PassesTheCheckerWithoutErrors)
{
    std::ostringstream out;
    int status = checker::RunCheck(testprogram::BundledFilePath(), out);
    EXPECT_EQ(status, 0) << out.str();
    std::string text = out.str();
    EXPECT_NE(text.find(" 0 errors, 0 warnings"), std::string::npos)
        << text.substr(text.size() > 300 ? text.size() - 300 : 0);
    // Every place is zoned, so there is nothing to suggest.
    std::ostringstream suggested;
    checker::RunCheck(testprogram::BundledFilePath(), suggested, {.suggestZones = true});
    EXPECT_EQ(suggested.str().find("suggestion"), std::string::npos);
}

std::string Zone(const std::string& name)
{
    return Line("#Zone       " + name);
}

TEST(CheckerZones, ZoneMistakesAreFoundOnTheirLines)
{
    using checker::Kind;
    const std::string london = Line("  0  7 W 51 30 N  0.00   London, England");
    const Case cases[] = {
        {"a misspelt zone", london + Zone("Europe/Londn"), 2, Kind::UnknownZone},
        {"a zone before any place", Line("#MapSize    400 280") + Zone("Europe/London") + london, 2,
         Kind::ZoneWithoutPlace},
        {"a zone whose standard time is not the written one", london + Zone("Europe/Paris"), 2, Kind::ZoneOffset},
        {"a zone line without its blanks", london + Line("#Zone Europe/London"), 2, Kind::AlmostKeyword},
    };
    for (const Case& c : cases) {
        std::vector<checker::Finding> f = LineFindings(checker::Check(c.file));
        ASSERT_EQ(f.size(), 1u) << c.what << ": " << (f.empty() ? "" : f[0].text);
        EXPECT_EQ(f[0].line, c.line) << c.what;
        EXPECT_EQ(f[0].kind, c.kind) << c.what << ": " << f[0].text;
    }
    std::vector<checker::Finding> misspelt = LineFindings(checker::Check(cases[0].file));
    EXPECT_NE(misspelt[0].text.find("nearest known names: Europe/London"), std::string::npos) << misspelt[0].text;
    // A zone that fits: no finding, and the place's line tells the zone and its offsets.
    checker::Report good = checker::Check(Line("  1 30 E 40 30 N  1.00   Andorra, Andorra") + Zone("Europe/Andorra"));
    EXPECT_TRUE(LineFindings(good).empty());
    ASSERT_EQ(good.lines.size(), 2u);
    EXPECT_NE(good.lines[0].find("zone Europe/Andorra (offset now +"), std::string::npos) << good.lines[0];
    EXPECT_NE(good.lines[0].find("standard +1 h 0 min)"), std::string::npos) << good.lines[0];
    // An older file's auto-less offset still reads as numbers; the word auto is no error.
    EXPECT_TRUE(LineFindings(checker::Check(Line("#GMT_Offset auto"))).empty());
}

// A zone of the place's own country comes first, at any distance; without one, the nearest of
// the written standard offset within 1,000 km.
TEST(CheckerZones, SuggestsAZoneOfThePlacesCountryElseTheNearestOfItsStandardOffset)
{
    struct {
        std::string line;
        const char* says;
    } places[] = {
        {Line("  0  7 W 51 30 N  0.00   London, England"), "\"#Zone       Europe/London\""},
        {Line(" 73 58 W 40 45 N -5.00   New York, USA"), "\"#Zone       America/New_York\""},
        // Havana is nearer, but keeps another summer time.
        {Line(" 80 12 W 25 47 N -5.00   Miami, United States"), "\"#Zone       America/New_York\""},
        {Line(" 77 21 W 25  4 N -5.00   Nassau, Bahamas"), "\"#Zone       America/Nassau\""},
        // The Faroes are nearer, but keep summer time.
        {Line(" 21 56 W 64  9 N  0.00   Reykjavik, Iceland"), "\"#Zone       Atlantic/Reykjavik\""},
        // No zone of these offsets lies within 1,000 km, but each country has one.
        {Line(" 72 50 E 19  0 N  5.30   Mumbai, India"),
         "\"#Zone       Asia/Kolkata\" (Mumbai, a zone of its country IN"},
        {Line("116 24 E 39 55 N  8.00   Beijing, China"), "\"#Zone       Asia/Shanghai\""},
        {Line(" 44 31 E 40 11 N  4.00   Yerevan, Armenia (Hayastan)"), "\"#Zone       Asia/Yerevan\""},
        {Line("150  0 W  0  0 N  0.00   Mid Pacific, Sea"), "no suggestion: no zone of standard offset +0 h 0 min"},
        {Line("  2 20 E 48 52 N  1.00   Paris, Bosnia & Herzegovina"), "\"#Zone       Europe/Sarajevo\""},
        {Line(" 30  0 E 10  0 N  1.00   Nowhere, Atlantis"), "no suggestion"},
    };
    std::string file = Line("  2 20 E 48 52 N  1.00   Paris, France") + Zone("Europe/Paris");
    for (const auto& p : places)
        file += p.line;
    checker::Report r = checker::Check(file);
    std::vector<std::string> s = checker::SuggestZones(r, "F");
    ASSERT_EQ(s.size(), std::size(places));
    for (size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(s[i].rfind("F:" + std::to_string(i + 3) + ": ", 0), 0u) << s[i];
        EXPECT_NE(s[i].find(places[i].says), std::string::npos) << s[i];
    }
}

// The bundled file leaves a user's copy room for 99 places of its own.
TEST(BundledFile, Holds300PlacesOf63Bytes)
{
    std::string bytes = testprogram::BundledFile();
    ASSERT_EQ(bytes.size() % 63, 0u);
    int places = 0;
    for (size_t i = 0; i < bytes.size(); i += 63) {
        ASSERT_EQ(bytes.compare(i + 61, 2, "\r\n"), 0) << "line " << i / 63 + 1;
        if (bytes[i] != '*' && bytes[i] != '#')
            ++places;
    }
    EXPECT_EQ(places, 300);
    // Spot checks of places whose coordinates and standard-time offsets are well known.
    checker::Report r = checker::Check(bytes);
    auto has = [&](const std::string& needle) {
        for (const auto& l : r.lines)
            if (l.find(needle) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(has("London at 51.5"));
    EXPECT_TRUE(has(": Mumbai at 19.0"));
    EXPECT_TRUE(has("offset +5 h +30 min"));  // India
    EXPECT_TRUE(has("Kathmandu at 27.7"));
    EXPECT_TRUE(has("offset +5 h +45 min"));  // Nepal
    EXPECT_TRUE(has("St. John's at 47.5"));
    EXPECT_TRUE(has("offset -3 h -30 min"));  // Newfoundland
    EXPECT_TRUE(has("Sydney at 33.9"));
    EXPECT_TRUE(has("Honolulu at 21.3"));
    EXPECT_TRUE(has("offset -10 h +0 min"));
    EXPECT_TRUE(has("offset +12 h +45 min"));  // Chatham Islands
}

}  // namespace

// A file written to a folder of its own for the --check command, removed with it.
class CheckFile {
public:
    explicit CheckFile(const std::string& bytes)
    {
        char folder[] = "/tmp/veltrax-check.XXXXXX";
        dir_ = ::mkdtemp(folder);
        path_ = dir_ + "/" + "VELTRAX.REF";
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~CheckFile()
    {
        std::remove(path_.c_str());
        ::rmdir(dir_.c_str());
    }
    const std::string& path() const
    {
        return path_;
    }

private:
    std::string dir_, path_;
};

// The command's status: 0 for a file with warnings alone, 1 for errors or no file at all.
TEST(CheckCommand, TheStatusIsOneForErrorsAndZeroForWarningsAlone)
{
    struct {
        const char* what;
        std::string bytes;
        int status;
        const char* summary;
    } cases[] = {
        {"a good file", kGood, 0, "4 lines, 1 places, 2 settings; 0 errors, 0 warnings"},
        {"warnings alone", kGood + Line("  2 20 E 48 52 N  1.00   Paris France"), 0, "0 errors, 1 warning\n"},
        {"an error", kGood + Line("#ClockPos0 2 340"), 1, "1 error, 0 warnings"},
    };
    for (const auto& c : cases) {
        CheckFile file(c.bytes);
        std::ostringstream out;
        EXPECT_EQ(checker::RunCheck(file.path(), out), c.status) << c.what << "\n" << out.str();
        EXPECT_NE(out.str().find(c.summary), std::string::npos) << c.what << "\n" << out.str();
    }
    std::ostringstream out;
    EXPECT_EQ(checker::RunCheck("/nonexistent/VELTRAX.REF", out), 1) << out.str();
}

// The command reads a piece at a time: a file of many pieces gives the report that the file
// read whole gives, its zone lines at the piece boundaries included, and the settings at its end
// still count.
TEST(CheckCommand, AFileOfManyPiecesReportsAsAWholeOne)
{
    std::string bytes = kGood;
    for (int i = 0; i < 396; ++i)
        bytes +=
            Line("  1 30 E 40 30 N  1.00   " + std::to_string(100 + i) + " Andorra, Andorra") + Zone("Europe/Andorra");
    for (int i = 0; i < 3000; ++i)
        bytes += i % 2 ? Line("* comment " + std::to_string(i)) : "* short " + std::to_string(i) + "\n";
    bytes += Line("#MapPosition 2 300");
    CheckFile file(bytes);
    std::ostringstream out;
    EXPECT_EQ(checker::RunCheck(file.path(), out), 0);
    const std::string text = out.str();
    EXPECT_NE(text.find("3797 lines, 397 places, 399 settings; 0 errors, 2 warnings"), std::string::npos)
        << text.substr(text.size() - 400);
    EXPECT_NE(text.find("the map at (2, 300)"), std::string::npos) << "the setting on the last line counts";
    // Every place's line tells its zone, wherever the pieces were cut.
    std::istringstream lines(text);
    int zoned = 0;
    for (std::string line; std::getline(lines, line);)
        zoned +=
            line.find(" Andorra at ") != std::string::npos && line.find(", zone Europe/Andorra (") != std::string::npos;
    EXPECT_EQ(zoned, 396);
}

// A child process that holds a lock on a file, shared (as another copy reading the file along
// the data path does) or exclusive (as another copy running on it), until it is let go.
class LockHolder {
public:
    LockHolder(const std::string& path, int lock)
    {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(release_) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            const int fd = ::open(path.c_str(), O_RDONLY);
            const char ok = fd >= 0 && ::flock(fd, lock) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &ok, 1);
            char byte;
            (void)!::read(release_[0], &byte, 1);
            ::_exit(0);
        }
        char ok = 'n';
        (void)!::read(ready[0], &ok, 1);
        holding_ = ok == 'y';
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~LockHolder()
    {
        (void)!::write(release_[1], "x", 1);
        if (child_ > 0)
            ::waitpid(child_, nullptr, 0);
        ::close(release_[0]);
        ::close(release_[1]);
    }
    bool holding() const
    {
        return holding_;
    }

private:
    pid_t child_ = -1;
    int release_[2] = {-1, -1};
    bool holding_ = false;
};

// What keeps start-up from opening the file depends on where it was found: the current
// folder's file is opened for reading and writing and taken alone, so a read-only file or any
// lock held by another process stops it; a file found along the data path is only read and
// shared with readers, so neither a read-only file nor a shared lock does, an exclusive lock
// does.
TEST(CheckCommand, ReadOnlyFilesAndLocksCountAsStartUpOpensTheFile)
{
    struct {
        const char* what;
        mode_t mode;
        int lock;  // 0: none
        bool alongDataPath;
        bool error;
        const char* says;
    } cases[] = {
        {"a writable file here", 0644, 0, false, false, nullptr},
        {"a read-only file here", 0444, 0, false, true, "read-only for its user"},
        {"a read-only file along the data path", 0444, 0, true, false, nullptr},
        {"a file here another reader shares", 0644, LOCK_SH, false, true, "locked by another process"},
        {"a file along the data path another reader shares", 0644, LOCK_SH, true, false, nullptr},
        {"a file here another process holds", 0644, LOCK_EX, false, true, "locked by another process"},
        {"a file along the data path another process holds", 0644, LOCK_EX, true, true, "locked by another process"},
    };
    for (const auto& c : cases) {
        CheckFile file(kGood);
        ::chmod(file.path().c_str(), c.mode);
        std::unique_ptr<LockHolder> lock;
        if (c.lock) {
            lock = std::make_unique<LockHolder>(file.path(), c.lock);
            ASSERT_TRUE(lock->holding()) << c.what;
        }
        std::ostringstream out;
        const int status = checker::RunCheck(file.path(), out, {.readOnly = c.alongDataPath});
        EXPECT_EQ(status, c.error ? 1 : 0) << c.what << "\n" << out.str();
        EXPECT_EQ(out.str().find("error (file access)") != std::string::npos, c.error) << c.what << "\n" << out.str();
        if (c.says) {
            EXPECT_NE(out.str().find(c.says), std::string::npos) << c.what << "\n" << out.str();
        }
        ::chmod(file.path().c_str(), 0644);
    }
}

// Whether another process can take the file for itself now, as a start-up would.
bool OthersCanTakeTheFile(const std::string& path)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDWR);
        ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 1;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Output that, when the report's lines are first written (the file is open then), asks whether
// another process could take the file.
class ProbingOutput : public std::stringbuf {
public:
    explicit ProbingOutput(const std::string& path) : path_(path)
    {}
    int probes = 0;
    bool othersCould = true;

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        if (probes++ == 0)
            othersCould = OthersCanTakeTheFile(path_);
        return std::stringbuf::xsputn(s, n);
    }

private:
    std::string path_;
};

// The checker tries the lock start-up would take and lets it go at once: while it reads and
// reports, a start-up of the program on the file is not kept out.
TEST(CheckCommand, TheCheckerHoldsNoLockWhileItReads)
{
    std::string bytes;
    for (int i = 0; i < 2000; ++i)
        bytes += Line("* comment " + std::to_string(i));
    CheckFile file(bytes);
    ProbingOutput probe(file.path());
    std::ostream out(&probe);
    EXPECT_EQ(checker::RunCheck(file.path(), out), 0) << probe.str();
    EXPECT_GT(probe.probes, 0);
    EXPECT_TRUE(probe.othersCould) << "the checker kept the file locked while it read";
}

// The command reads a file a piece at a time, so that the memory it takes does not grow with
// the file: a file larger than the memory the process may have is checked to its end. (Not
// under AddressSanitizer, which reserves far more address space than the limit allows.)
TEST(CheckCommand, AFileLargerThanTheMemoryAllowedIsCheckedToItsEnd)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves address space beyond any limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves address space beyond any limit";
#endif
#endif
    CheckFile file("");
    // 48 MB of comment lines, and a setting at the very end.
    const size_t lines = 48u * 1024 * 1024 / 63;
    {
        std::ofstream out(file.path(), std::ios::binary);
        const std::string comment = Line("* a comment");
        for (size_t i = 0; i < lines; ++i)
            out << comment;
        out << Line("#MapPosition 2 300");
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The address space in use now and 24 MB more: less than half the file.
        std::ifstream status("/proc/self/statm");
        size_t pages = 0;
        status >> pages;
        const rlim_t limit = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (24u << 20);
        const rlimit r{limit, limit};
        ::setrlimit(RLIMIT_AS, &r);
        // Output goes nowhere: only the summary is looked at, in the status.
        struct Summary : std::streambuf {
            std::string line, last;
            int overflow(int c) override
            {
                if (c == '\n') {
                    if (line.find(" lines, ") != std::string::npos)
                        last = line;  // the summary, not the lines on other files after it
                    line.clear();
                } else if (line.size() < 200) {
                    line += static_cast<char>(c);
                }
                return c;
            }
        } summary;
        std::ostream out(&summary);
        int result = 1;
        try {
            result = checker::RunCheck(file.path(), out);
        } catch (...) {
            ::_exit(3);
        }
        const bool whole =
            summary.last.find(std::to_string(lines + 1) + " lines, 0 places, 1 settings") != std::string::npos;
        ::_exit(result == 0 && whole ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the check ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: out of memory; 2: not read to its end";
}
