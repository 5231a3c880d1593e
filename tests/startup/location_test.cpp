// Location records: coordinates, time offsets and names from a record, and finding a place
// by the beginning of its name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "startup/veltrax.h"
#include "tests/support/program/startup_state.h"

namespace {

// Fills the table as loading would: columns 0 to 59 of each line, blank-padded.
void SetRecords(const std::vector<std::string>& texts)
{
    // The reset comes first because it would otherwise undo the records written below. The caller
    // must pass no more than MAX_LOCATIONS texts; the loop does not check.
    testprogram::ResetStartupState();
    for (size_t i = 0; i < texts.size(); ++i) {
        LOCATIONRECORD& r = LocationTable[i];
        // Blanks go in before the text, so a short text reads as blank in its remaining columns;
        // the copy is cut at the size of the field.
        std::memset(r.Text, ' ', sizeof r.Text);
        std::memcpy(r.Text, texts[i].data(), std::min(texts[i].size(), sizeof r.Text));
        r.Terminator = '\0';
        r.LocationStatus = STATUS_BLANK;
    }
    LocationCount = static_cast<SHORT>(texts.size());
}

// Gives the name expected when no comma ends it, with its trailing blanks kept. A string longer
// than n would be cut.
std::string Padded(std::string s, size_t n)
{
    s.resize(n, ' ');
    return s;
}

struct ParseCase {
    const char* text;
    double longitude, latitude;
    int hours, minutes;
    std::string name;
};

TEST(ParseLocation, ReadsCoordinatesOffsetAndName)
{
    const ParseCase cases[] = {
        {"  0  7 W 51 30 N  0.00   London, England", -0.11667, 51.5, 0, 0, "London"},
        {" 72 50 E 19  0 N  5.30   Bombay, India", 72.83333, 19.0, 5, 30, "Bombay"},
        {" 52 43 W 47 34 N -3.30   St. John's, Canada", -52.71667, 47.56667, -3, -30, "St. John's"},
        {" 85 19 E 27 43 N  5.45   Kathmandu, Nepal", 85.31667, 27.71667, 5, 45, "Kathmandu"},
        {"  0  0 E  0  0 N  3.30   A,", 0, 0, 3, 30, "A"},
        {"  0  0 E  0  0 N -0.30   A,", 0, 0, 0, -30, "A"},
        {"  0  0 E  0  0 N    5.3  A,", 0, 0, 5, 30, "A"},
        {"  0  0 E  0  0 N  5.456  A,", 0, 0, 5, 45, "A"},
        {"  0  0 E  0  0 N     10  A,", 0, 0, 10, 0, "A"},
        {"  0  0 E  0  0 N -10     A,", 0, 0, -10, 0, "A"},
        {"  0  0 E  0  0 N 12.45   A,", 0, 0, 12, 45, "A"},
        {"  0  0 E  0  0 N  +2.07  A,", 0, 0, 2, 7, "A"},
        {"  0  0 E  0  0 N    .5   A,", 0, 0, 0, 50, "A"},
        // Lower-case letters count as east and north; so does any other letter.
        {" 10 30 w 20 15 s  1.00   Lower,", 10.5, 20.25, 1, 0, "Lower"},
        {" 10 30 X 20 15 Y  1.00   Other,", 10.5, 20.25, 1, 0, "Other"},
        {"170 42 W 14 17 S -11.00  Pago Pago, American Samoa", -170.7, -14.28333, -11, 0, "Pago Pago"},
        // Degrees and minutes combine before the sign; values out of range are taken as they are.
        {" -5 30 E 95 90 N  0      Odd,", -4.5, 96.5, 0, 0, "Odd"},
    };
    for (const auto& c : cases) {
        SetRecords({c.text});
        ParseLocation(0);
        // The expected degrees are written to five decimals, so an exact comparison would fail.
        EXPECT_NEAR(PlaceLongitude, c.longitude, 1e-4) << c.text;
        EXPECT_NEAR(PlaceLatitude, c.latitude, 1e-4) << c.text;
        EXPECT_EQ(OffsetHours, c.hours) << c.text;
        EXPECT_EQ(OffsetMinutes, c.minutes) << c.text;
        EXPECT_EQ(std::string(NameBuffer), c.name) << c.text;
    }
}

// The fields take columns 0 to 24, so the place text starts at column 25 and 35 characters reach
// column 59, the last. A comma there still ends the name, leaving 34. Without a comma the padding
// counts as name: "No Comma Here" comes back with 22 blanks after it.
TEST(ParseLocation, NameEndsAtTheFirstCommaOrAfterThirtyFiveColumns)
{
    const std::string fields = "  1  0 E  1  0 N  1.00   ";
    struct {
        const char* what;
        std::string placeText;
        std::string name;
    } cases[] = {
        {"comma first", ",England", ""},
        {"comma in column 40", "London         , England", "London         "},
        {"no comma", "No Comma Here", Padded("No Comma Here", 35)},
        {"comma in column 59", std::string(34, 'x') + ",", std::string(34, 'x')},
        {"35 characters, no comma", std::string(35, 'y'), std::string(35, 'y')},
        {"second comma ignored", "Paris, France, Europe", "Paris"},
    };
    for (const auto& c : cases) {
        SetRecords({fields + c.placeText});
        ParseLocation(0);
        EXPECT_EQ(std::string(NameBuffer), c.name) << c.what;
        // The longest name, 35 characters, must leave room for its terminating null.
        EXPECT_LE(std::strlen(NameBuffer), sizeof NameBuffer - 1) << c.what;
    }
}

// Fields read before the text gives out keep their values: " 10 20" still yields 10 + 20 / 60 =
// 10.33333, positive as there is no W. An offset whose hours are not a number is zero as a whole,
// so x.30 does not leave 30 minutes behind.
TEST(ParseLocation, FieldsThatCannotBeReadGiveZero)
{
    struct {
        const char* text;
        double longitude, latitude;
        int hours, minutes;
    } cases[] = {
        {"", 0, 0, 0, 0},
        {"   London, England", 0, 0, 0, 0},
        {" 10 20", 10.33333, 0, 0, 0},
        {" 10 20 W", -10.33333, 0, 0, 0},
        {" 10 20 W 30", -10.33333, 30, 0, 0},
        {" 10 20 W 30 15 S", -10.33333, -30.25, 0, 0},
        {" 10 20 W 30 15 S  -      Dash,", -10.33333, -30.25, 0, 0},
        {" 10 20 W 30 15 S  x.30   Word,", -10.33333, -30.25, 0, 0},
    };
    for (const auto& c : cases) {
        // A good record first: nothing of it may remain in the results of the bad one.
        SetRecords({" 99 59 E 88 59 N  9.59   Earlier, Record", c.text});
        // The order matters: record 0 fills every result with a value other than zero, which
        // record 1 must then replace.
        ParseLocation(0);
        ParseLocation(1);
        EXPECT_NEAR(PlaceLongitude, c.longitude, 1e-4) << '"' << c.text << '"';
        EXPECT_NEAR(PlaceLatitude, c.latitude, 1e-4) << '"' << c.text << '"';
        EXPECT_EQ(OffsetHours, c.hours) << '"' << c.text << '"';
        EXPECT_EQ(OffsetMinutes, c.minutes) << '"' << c.text << '"';
    }
}

// Each number is held to -32768..32767 before degrees and minutes combine. So 99999 70000 W
// becomes -(32767 + 32767 / 60), about -33313.12, and -40000 S becomes +32768, which only a wider
// type can hold. Offset minutes are not limited to 59: .99 stays 99.
TEST(ParseLocation, ValuesBeyondSixteenBitsAreHeldAtTheLimits)
{
    SetRecords({"99999 70000 W -40000 0 S 40000.99 Big,"});
    ParseLocation(0);
    EXPECT_NEAR(PlaceLongitude, -(32767 + 32767 / 60.0), 1e-2);
    EXPECT_NEAR(PlaceLatitude, 32768.0, 1e-2) << "-32768 with S: negated after combining";
    EXPECT_EQ(OffsetHours, 32767);
    EXPECT_EQ(OffsetMinutes, 99);
}

TEST(ParseLocationCoordinates, LeavesTheOffsetAlone)
{
    SetRecords({" 72 50 E 19  0 N  5.30   Bombay, India"});
    // Values unlike the record's 5 and 30, so that any write to the offset would show.
    OffsetHours = 7;
    OffsetMinutes = 8;
    ParseLocationCoordinates(0);
    EXPECT_NEAR(PlaceLongitude, 72.83333, 1e-4);
    EXPECT_NEAR(PlaceLatitude, 19.0, 1e-4);
    EXPECT_STREQ(NameBuffer, "Bombay");
    EXPECT_EQ(OffsetHours, 7);
    EXPECT_EQ(OffsetMinutes, 8);
}

// The coordinates are kept between calls; a record rewritten in place (a new table loaded, or
// the checker's stand-in record) must be read again, never answered from the old text.
TEST(ParseLocationCoordinates, ReadsARewrittenRecordAgain)
{
    SetRecords({" 72 50 E 19  0 N  5.30   Bombay, India", "  2 20 E 48 52 N  1.00   Paris, France"});
    ParseLocationCoordinates(0);
    ParseLocationCoordinates(1);
    EXPECT_NEAR(PlaceLongitude, 2.33333, 1e-4);
    // Back to record 0 after record 1: a single kept result not tied to its record would still
    // give Paris here.
    ParseLocationCoordinates(0);
    EXPECT_NEAR(PlaceLongitude, 72.83333, 1e-4) << "kept coordinates belong to their own record";
    EXPECT_STREQ(NameBuffer, "Bombay");
    // New text at the same index: a result kept by index alone would still answer with Bombay.
    SetRecords({"  0  7 W 51 30 N  0.00   London, England"});
    ParseLocationCoordinates(0);
    EXPECT_NEAR(PlaceLongitude, -0.11667, 1e-4);
    EXPECT_NEAR(PlaceLatitude, 51.5, 1e-4);
    EXPECT_STREQ(NameBuffer, "London");
    LocationTable[0].Text[1] = '1';  // one column changed: 10 7 W
    ParseLocationCoordinates(0);
    EXPECT_NEAR(PlaceLongitude, -10.11667, 1e-4);
}

// The match is case-sensitive, runs over the place text past the comma, and the lowest index wins.
// "L" fits records 0 and 1 and gives 0; "Paris, T" passes over record 2 at its F and gives 4.
// "Londons" fails where the record has its comma. An empty name finds nothing, though it begins
// every text, and so does a name longer than the 35 columns.
TEST(FindPlace, FirstRecordWhosePlaceTextBeginsWithTheName)
{
    const std::string f = "  0  0 E  0  0 N  0.00   ";
    SetRecords(
        {f + "London, England", f + "Lonely, Island", f + "Paris, France", f + "london, lower", f + "Paris, Texas"});
    struct {
        const char* name;
        SHORT index;
    } cases[] = {
        {"Lon", 0},
        {"Lone", 1},
        {"lon", 3},
        {"LON", PLACE_NONE},
        {"Par", 2},
        {"Paris, T", 4},
        {"L", 0},
        {"X", PLACE_NONE},
        {"London, England", 0},
        {"Londons", PLACE_NONE},
        {"", PLACE_NONE},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOP", PLACE_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindPlace(c.name), c.index) << c.name;

    SetRecords({});
    EXPECT_EQ(FindPlace("Lon"), PLACE_NONE) << "empty table";
}

// Three-digit numbering gives each record a distinct name of equal length, so no name is the
// beginning of another and the first match is the only one.
TEST(FindPlace, EveryRecordOfAFullTableIsReachable)
{
    std::vector<std::string> texts;
    for (int i = 0; i < MAX_LOCATIONS; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "P%03d,", i);
        texts.push_back(std::string("  0  0 E  0  0 N  0.00   ") + name);
    }
    SetRecords(texts);
    EXPECT_EQ(FindPlace("P000"), 0);
    EXPECT_EQ(FindPlace("P398"), 398);
    // Finding the index is not enough: the record far down the table must also parse, its comma
    // ending the name.
    ParseLocation(398);
    EXPECT_STREQ(NameBuffer, "P398");
}

}  // namespace
