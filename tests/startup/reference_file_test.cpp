// The reference file: line boundaries by byte count, comments, settings with their keyword
// widths, slot digits, columns and colour names, the location limit, the error box and the
// files that can't be found or opened, the file held while it is read, arbitrary bytes, and the
// bundled file.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/base/codepage.h"
#include "startup/veltrax.h"
#include "tests/support/program/program.h"

namespace {

using testprogram::Line;
using testprogram::Lines;
using testprogram::PlaceLine;

// A desktop with the window manager initialised as start-up has it when the file is read.
class ReferenceFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        testprogram::ResetStartupState();
        AnchorBlock = WinInitialize(0);
        MessageQueue = WinCreateMsgQueue(AnchorBlock, 0);
        ASSERT_NE(MessageQueue, NULLHANDLE);
    }
    void TearDown() override
    {
        WinDestroyMsgQueue(MessageQueue);
        WinTerminate(AnchorBlock);
        testprogram::ResetStartupState();
    }
    BOOL Load(const std::string& bytes)
    {
        dir_.write(REFERENCE_FILE_NAME, bytes);
        return LoadReferenceFile();
    }
    std::string errorOutput() const
    {
        return capture_.text();
    }

    testprogram::StderrCapture capture_;
    testprogram::TempDir dir_;
    harness::Desktop desktop_;
};

// The fields of two Settings that differ, named, for a readable failure.
std::string Differences(const SETTINGS& a, const SETTINGS& b)
{
    std::ostringstream out;
    auto field = [&](const char* name, long x, long y, int slot = -1) {
        if (x == y)
            return;
        out << name;
        if (slot >= 0)
            out << '[' << slot << ']';
        out << ": " << x << " != " << y << "; ";
    };
    field("MapPositionX", a.MapPositionX, b.MapPositionX);
    field("MapPositionY", a.MapPositionY, b.MapPositionY);
    field("MapSizeCx", a.MapSizeCx, b.MapSizeCx);
    field("MapSizeCy", a.MapSizeCy, b.MapSizeCy);
    field("MapBackgroundColor", a.MapBackgroundColor, b.MapBackgroundColor);
    field("MapLandColor", a.MapLandColor, b.MapLandColor);
    field("MarkerBoxColor", a.MarkerBoxColor, b.MarkerBoxColor);
    field("MarkerLabelColor", a.MarkerLabelColor, b.MarkerLabelColor);
    field("LatitudeLineColor", a.LatitudeLineColor, b.LatitudeLineColor);
    field("EquatorColor", a.EquatorColor, b.EquatorColor);
    field("LongitudeLineColor", a.LongitudeLineColor, b.LongitudeLineColor);
    field("PrimeMeridianColor", a.PrimeMeridianColor, b.PrimeMeridianColor);
    field("ClockSizeCx", a.ClockSizeCx, b.ClockSizeCx);
    field("ClockSizeCy", a.ClockSizeCy, b.ClockSizeCy);
    for (int k = 0; k < CLOCK_SLOTS; ++k) {
        field("ClockPosX", a.ClockPosX[k], b.ClockPosX[k], k);
        field("ClockPosY", a.ClockPosY[k], b.ClockPosY[k], k);
        field("ClockFaceColor", a.ClockFaceColor[k], b.ClockFaceColor[k], k);
        field("ClockHandColor", a.ClockHandColor[k], b.ClockHandColor[k], k);
    }
    field("GmtOffsetHours", a.GmtOffsetHours, b.GmtOffsetHours);
    field("GmtOffsetMinutes", a.GmtOffsetMinutes, b.GmtOffsetMinutes);
    field("GmtOffsetAuto", a.GmtOffsetAuto, b.GmtOffsetAuto);
    field("MapNightSeaColor", a.MapNightSeaColor, b.MapNightSeaColor);
    field("MapNightLandColor", a.MapNightLandColor, b.MapNightLandColor);
    field("MapNightPresent", a.MapNightPresent, b.MapNightPresent);
    field("MapOutline", a.MapOutline, b.MapOutline);
    return out.str();
}

TEST(DefaultSettings, HoldTheBuiltInValues)
{
    const SETTINGS& d = DefaultSettings;
    EXPECT_EQ(d.MapPositionX, 2);
    EXPECT_EQ(d.MapPositionY, 60);
    EXPECT_EQ(d.MapSizeCx, 400);
    EXPECT_EQ(d.MapSizeCy, 280);
    EXPECT_EQ(d.MapBackgroundColor, 9);
    EXPECT_EQ(d.MapLandColor, 15);
    EXPECT_EQ(d.MarkerBoxColor, 6);
    EXPECT_EQ(d.MarkerLabelColor, -2);
    EXPECT_EQ(d.LatitudeLineColor, -1);
    EXPECT_EQ(d.EquatorColor, 14);
    EXPECT_EQ(d.LongitudeLineColor, -1);
    EXPECT_EQ(d.PrimeMeridianColor, 14);
    EXPECT_EQ(d.ClockSizeCx, 400);
    EXPECT_EQ(d.ClockSizeCy, 280);
    const SHORT x[] = {2, 122, 241, 360, 402, 402, 521, 521};
    const SHORT y[] = {340, 340, 340, 340, 201, 61, 201, 61};
    const LONG face[] = {1, 12, 11, 14, 8, -1, 13, 2};
    const LONG hands[] = {-2, -2, -2, -2, -2, 15, -2, -2};
    for (int k = 0; k < CLOCK_SLOTS; ++k) {
        EXPECT_EQ(d.ClockPosX[k], x[k]) << k;
        EXPECT_EQ(d.ClockPosY[k], y[k]) << k;
        EXPECT_EQ(d.ClockFaceColor[k], face[k]) << k;
        EXPECT_EQ(d.ClockHandColor[k], hands[k]) << k;
    }
    EXPECT_EQ(d.GmtOffsetHours, 0);
    EXPECT_EQ(d.GmtOffsetMinutes, 0);
    EXPECT_EQ(d.MapNightSeaColor, CLR_BLACK);
    EXPECT_EQ(d.MapNightLandColor, CLR_DARKGRAY);
    EXPECT_EQ(d.MapNightPresent, FALSE);
    EXPECT_EQ(d.MapOutline, MAP_OUTLINE_CLASSIC);
    EXPECT_EQ(Differences(Settings, DefaultSettings), "") << "Settings start as the defaults";
}

TEST(ColorFromName, ComparesNineCharactersInTableOrder)
{
    const struct {
        const char* name;
        LONG color;
    } cases[] = {
        {"BLACK    ", CLR_BLACK},
        {"BLUE     ", CLR_BLUE},
        {"RED      ", CLR_RED},
        {"GREEN    ", CLR_GREEN},
        {"PINK     ", CLR_PINK},
        {"CYAN     ", CLR_CYAN},
        {"BROWN    ", CLR_BROWN},
        {"PALEGRAY ", CLR_PALEGRAY},
        {"WHITE    ", CLR_WHITE},
        {"DARKBLUE ", CLR_DARKBLUE},
        {"DARKRED  ", CLR_DARKRED},
        {"DARKGREEN", CLR_DARKGREEN},
        {"DARKPINK ", CLR_DARKPINK},
        {"DARKCYAN ", CLR_DARKCYAN},
        {"YELLOW   ", CLR_YELLOW},
        {"DARKGRAY ", CLR_DARKGRAY},
        {"blue     ", CLR_WHITE},
        {"BLUE    x", CLR_WHITE},
        {"BLUE", CLR_WHITE} /* a terminator where a blank belongs */,
        {"         ", CLR_WHITE},
        {"DARKGREENX", CLR_DARKGREEN} /* only nine are compared */,
    };
    for (const auto& c : cases) {
        char name[10];
        std::memset(name, 0, sizeof name);
        std::memcpy(name, c.name, std::min<size_t>(std::strlen(c.name), 9));
        EXPECT_EQ(ColorFromName(name), c.color) << '"' << c.name << '"';
    }
}

TEST_F(ReferenceFile, SettingLinesSetTheirFieldsByKeywordColumnAndSlot)
{
    struct Case {
        const char* line;
        void (*expect)(SETTINGS&);
    };
    const Case cases[] = {
        {"#MapPosition 10 20", [](SETTINGS& s) { s.MapPositionX = 10, s.MapPositionY = 20; }},
        {"#MapPosition 7", [](SETTINGS& s) { s.MapPositionX = 7; }},
        {"#MapPosition x 7", [](SETTINGS&) {}},
        {"#MapPosition   -3   +4  trailing", [](SETTINGS& s) { s.MapPositionX = -3, s.MapPositionY = 4; }},
        {"#MapPosition 40000 -40000", [](SETTINGS& s) { s.MapPositionX = 32767, s.MapPositionY = -32768; }},
        {"#MapSize 300 200", [](SETTINGS&) {}},
        {"#MapSize    300 200", [](SETTINGS& s) { s.MapSizeCx = 300, s.MapSizeCy = 200; }},
        {"#mapposition 1 1", [](SETTINGS&) {}},
        {"#Unknown    1 1", [](SETTINGS&) {}},
        {"#MapColor     BLACK     RED", [](SETTINGS& s) { s.MapBackgroundColor = -1, s.MapLandColor = 2; }},
        {"#MapColor     RED", [](SETTINGS& s) { s.MapBackgroundColor = 2, s.MapLandColor = CLR_WHITE; }},
        {"#MapColor     red       BLUE", [](SETTINGS& s) { s.MapBackgroundColor = -2, s.MapLandColor = 1; }},
        {"#MapColor     BLUEISH   BLUE", [](SETTINGS& s) { s.MapBackgroundColor = -2, s.MapLandColor = 1; }},
        {"#MapColor    BLUE       BLUE", [](SETTINGS& s) { s.MapBackgroundColor = -2, s.MapLandColor = 1; }},
        {"#MapMarker    GREEN     CYAN", [](SETTINGS& s) { s.MarkerBoxColor = 4, s.MarkerLabelColor = 5; }},
        {"#Latitude     PINK      DARKRED", [](SETTINGS& s) { s.LatitudeLineColor = 3, s.EquatorColor = 10; }},
        {"#Longitude    DARKCYAN  YELLOW", [](SETTINGS& s) { s.LongitudeLineColor = 13, s.PrimeMeridianColor = 6; }},
        {"#ClockSize  120 140", [](SETTINGS& s) { s.ClockSizeCx = 120, s.ClockSizeCy = 140; }},
        {"#ClockColor8  YELLOW    BLACK", [](SETTINGS& s) { s.ClockFaceColor[7] = 6, s.ClockHandColor[7] = -1; }},
        {"#ClockColor1  DARKGRAY  PINK", [](SETTINGS& s) { s.ClockFaceColor[0] = 8, s.ClockHandColor[0] = 3; }},
        {"#ClockColor9  YELLOW    BLACK", [](SETTINGS&) {}},
        {"#ClockColor0  YELLOW    BLACK", [](SETTINGS&) {}},
        {"#ClockColorX  YELLOW    BLACK", [](SETTINGS&) {}},
        {"#ClockPos3 5 77", [](SETTINGS& s) { s.ClockPosX[2] = 5, s.ClockPosY[2] = 77; }},
        {"#ClockPos315 77", [](SETTINGS& s) { s.ClockPosX[2] = 5, s.ClockPosY[2] = 77; }},
        {"#ClockPos8 600 0", [](SETTINGS& s) { s.ClockPosX[7] = 600, s.ClockPosY[7] = 0; }},
        {"#ClockPos0 1 1", [](SETTINGS&) {}},
        {"#ClockPos9 1 1", [](SETTINGS&) {}},
        {"#GMT_Offset -1 30", [](SETTINGS& s) { s.GmtOffsetHours = -1, s.GmtOffsetMinutes = 30; }},
        {"#GMT_Offset 5", [](SETTINGS& s) { s.GmtOffsetHours = 5; }},
        {"#GMT_Offset", [](SETTINGS&) {}},
        // Any MapNight line turns day and night on, also one that names the default colours.
        {"#MapNight     BLACK     DARKGRAY", [](SETTINGS& s) { s.MapNightPresent = TRUE; }},
        {"#MapNight     DARKBLUE  BROWN",
         [](SETTINGS& s) { s.MapNightSeaColor = 9, s.MapNightLandColor = 14, s.MapNightPresent = TRUE; }},
        {"#MapNight     DARKRED",
         [](SETTINGS& s) { s.MapNightSeaColor = 10, s.MapNightLandColor = CLR_WHITE, s.MapNightPresent = TRUE; }},
        {"#MapNight BLACK DARKGRAY", [](SETTINGS&) {}},
        {"#mapnight     BLACK     DARKGRAY", [](SETTINGS&) {}},
        // The outline's word stands in column 14, in capitals, and ends at a blank or the line.
        {"#MapOutline   DETAILED", [](SETTINGS& s) { s.MapOutline = MAP_OUTLINE_DETAILED; }},
        {"#MapOutline   AUTO", [](SETTINGS& s) { s.MapOutline = MAP_OUTLINE_AUTO; }},
        {"#MapOutline   AUTO as wide as it gets", [](SETTINGS& s) { s.MapOutline = MAP_OUTLINE_AUTO; }},
        {"#MapOutline   AUTOMATIC", [](SETTINGS&) {}},
        {"#MapOutline   auto", [](SETTINGS&) {}},
        {"#MapOutline    DETAILED", [](SETTINGS&) {}},
        {"#MapOutline DETAILED", [](SETTINGS&) {}},
    };
    for (const auto& c : cases) {
        Settings = DefaultSettings;
        ASSERT_TRUE(Load(Line(c.line))) << c.line;
        SETTINGS expected = DefaultSettings;
        c.expect(expected);
        EXPECT_EQ(Differences(Settings, expected), "") << c.line;
        EXPECT_EQ(LocationCount, 0) << c.line;
    }
}

TEST_F(ReferenceFile, ALaterLineOverridesOnlyWhatItSupplies)
{
    ASSERT_TRUE(Load(Lines({"#GMT_Offset -1 30", "#GMT_Offset 5", "#MapSize    300 200", "#MapSize    310"})));
    EXPECT_EQ(Settings.GmtOffsetHours, 5);
    EXPECT_EQ(Settings.GmtOffsetMinutes, 30);
    EXPECT_EQ(Settings.MapSizeCx, 310);
    EXPECT_EQ(Settings.MapSizeCy, 200);
}

TEST_F(ReferenceFile, AnOutlineWordThatIsNoneOfTheThreeKeepsTheEarlierOne)
{
    ASSERT_TRUE(Load(Lines({"#MapOutline   DETAILED", "#MapOutline   SMOOTH"})));
    EXPECT_EQ(Settings.MapOutline, MAP_OUTLINE_DETAILED);
    ASSERT_TRUE(Load(Lines({"#MapOutline   AUTO", "#MapOutline   CLASSIC"})));
    EXPECT_EQ(Settings.MapOutline, MAP_OUTLINE_CLASSIC);
}

TEST_F(ReferenceFile, NoValueIsReadFromBytesPastTheLine)
{
    // A 63-byte line without a line end whose last characters are a value; the buffer behind
    // it still holds digits from an earlier, longer text.
    std::string line = "#MapPosition";
    line.resize(60, ' ');
    line += "1 2";
    ASSERT_EQ(line.size(), 63u);
    std::memset(TextBuffer, '9', sizeof TextBuffer - 1);
    ASSERT_TRUE(Load(line));
    EXPECT_EQ(Settings.MapPositionX, 1);
    EXPECT_EQ(Settings.MapPositionY, 2);
}

TEST_F(ReferenceFile, LinesAreCountedInBytes)
{
    const std::string london = PlaceLine(0, 8, 'W', 51, 30, 'N', "0.00", "London, England");
    const std::string paris = PlaceLine(2, 21, 'E', 48, 51, 'N', "1.00", "Paris, France");
    struct {
        const char* what;
        std::string bytes;
        SHORT count;
    } cases[] = {
        {"empty", "", 0},
        {"62 bytes", london.substr(0, 62), 0},
        {"63 bytes", london, 1},
        {"136 bytes", london + paris + "0123456789", 2},
        {"comments and settings do not count", Lines({"*", "* note", "#MapSize    1 1"}) + london, 1},
        {"a line of blanks is a place", Line("") + Line(" "), 2},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Load(c.bytes)) << c.what;
        EXPECT_EQ(LocationCount, c.count) << c.what;
    }

    ASSERT_TRUE(Load(london + paris));
    EXPECT_EQ(std::string(LocationTable[1].Text, RECORD_TEXT_LENGTH), paris.substr(0, 60));
    EXPECT_EQ(LocationTable[1].Terminator, '\0');
    EXPECT_EQ(LocationTable[1].LocationStatus, STATUS_BLANK);
}

// A short line without a line end is read by byte count: the 63 bytes from its start are one
// line, and the rest of the next line, up to its line end, is a line of its own.
TEST_F(ReferenceFile, AShortLineWithoutItsLineEndShiftsTheLineAfterIt)
{
    const std::string short60 = PlaceLine(2, 21, 'E', 48, 51, 'N', "1.00", "Paris, France").substr(0, 60);
    const std::string bytes = Line("  0  8 W 51 30 N  0.00   London, England") + short60 + Line("#MapSize    300 200") +
                              Line("  1  0 E  1  0 N  1.00   After,");
    ASSERT_EQ(bytes.size(), 249u);
    ASSERT_TRUE(Load(bytes));
    EXPECT_EQ(Settings.MapSizeCx, DefaultSettings.MapSizeCx) << "the setting no longer starts in column 0";
    ASSERT_EQ(LocationCount, 4);
    // Line 1 is the short line and the first 3 bytes of the setting (columns 60-62, not kept);
    // line 2 is the rest of the setting, a location line; line 3 is read where it stands.
    EXPECT_EQ(std::string(LocationTable[1].Text, RECORD_TEXT_LENGTH), short60);
    EXPECT_EQ(std::string(LocationTable[2].Text, 5), "pSize");
    EXPECT_EQ(FindPlace("After"), 3);
}

// Lines ended early by LF or CR LF (after dos2unix, or an editor that strips trailing blanks)
// are read as their records padded with blanks, to the byte; a record stays as it stands.
TEST_F(ReferenceFile, LinesEndedEarlyAreReadAsTheirRecordsPaddedWithBlanks)
{
    const std::string records = Lines({"* Places", "#MapSize    300 200", "#ClockColor2  RED       YELLOW"}) +
                                PlaceLine(0, 8, 'W', 51, 30, 'N', "0.00", "London, England") +
                                Line("#Zone       Europe/London") +
                                PlaceLine(2, 21, 'E', 48, 51, 'N', "1.00", "Paris,");
    auto shortened = [&](const char* end) {
        std::string out;
        for (size_t at = 0; at < records.size(); at += REFERENCE_LINE_LENGTH) {
            std::string text = records.substr(at, 61);
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            out += text + end;
        }
        return out;
    };
    struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"LF", shortened("\n")},
        {"CR LF", shortened("\r\n")},
        {"the two mixed, and a record among them",
         records.substr(0, 63) + shortened("\n").substr(9, 20) + shortened("\r\n").substr(31)},
        {"a last line of records ended by LF", records.substr(0, records.size() - 2) + "\n"},
        // Blank lines at the end, fewer bytes than a line, are not read, as they never were.
        {"records and an empty line", records + "\r\n"},
        {"short lines and two empty lines", shortened("\n") + "\n \n"},
    };
    ASSERT_EQ(shortened("\n").substr(9, 20), "#MapSize    300 200\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testprogram::ResetStartupState();
        ASSERT_TRUE(Load(c.bytes));
        EXPECT_EQ(Settings.MapSizeCx, 300);
        EXPECT_EQ(Settings.MapSizeCy, 200);
        EXPECT_EQ(Settings.ClockFaceColor[1], CLR_RED);
        EXPECT_EQ(Settings.ClockHandColor[1], CLR_YELLOW) << "the second colour, read from the padding's end";
        ASSERT_EQ(LocationCount, 2);
        for (SHORT i = 0; i < 2; ++i)
            EXPECT_EQ(std::string(LocationTable[i].Text, RECORD_TEXT_LENGTH),
                      records.substr(REFERENCE_LINE_LENGTH * (3 + 2 * i), RECORD_TEXT_LENGTH));
        EXPECT_NE(LocationZone[0], NULLHANDLE) << "the zone line after the place still gives it its zone";
    }
}

// Every character of the code page the font draws, typed in UTF-8, becomes its own byte.
TEST(CodePage, EveryCharacterOfTheCodePageTypedInUtf8BecomesItsByte)
{
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const uint32_t c = base::Cp437ToUnicode(static_cast<uint8_t>(byte));
        std::string typed;
        if (c < 0x800) {
            typed += static_cast<char>(0xC0 | (c >> 6));
        } else {
            typed += static_cast<char>(0xE0 | (c >> 12));
            typed += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        typed += static_cast<char>(0x80 | (c & 0x3F));
        char out[4] = {};
        ASSERT_TRUE(IsUtf8Text(typed.data(), static_cast<SHORT>(typed.size()))) << std::hex << byte;
        ASSERT_EQ(Utf8ToCodePage(typed.data(), static_cast<SHORT>(typed.size()), out, sizeof out), 1);
        EXPECT_EQ(static_cast<unsigned char>(out[0]), byte) << std::hex << c;
    }
    // Bytes that are no UTF-8, overlong forms and surrogates are not UTF-8 text; ASCII alone
    // has nothing to convert.
    for (const char* text : {"Z\x81rich", "\xc0\xaf", "\xed\xa0\x80", "\xc3", "plain"})
        EXPECT_FALSE(IsUtf8Text(text, static_cast<SHORT>(std::strlen(text)))) << text;
}

// Names typed in UTF-8 are converted to the code page the program draws with, counted in
// characters: the place text starts in its column, and letters the code page lacks are plain.
TEST_F(ReferenceFile, NamesTypedInUtf8AreReadInTheProgramsCodePage)
{
    struct {
        const char* typed;
        const char* read;
    } cases[] = {
        {"Z\xc3\xbcrich, Switzerland", "Z\x81rich, Switzerland"},
        {"S\xc3\xa3o Paulo, Brazil", "Sao Paulo, Brazil"},
        {"\xc5\x81\xc3\xb3"
         "d\xc5\xba, Poland",
         "L\xa2"
         "dz, Poland"},
        {"Bra\xc8\x99ov, Romania", "Brasov, Romania"},
        {"Xi\xe2\x80\x99"
         "an \xe2\x98\x83, China",
         "Xi'an ?, China"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        const std::string typed = "  8 33 E 47 22 N  1.00   " + std::string(c.typed);
        // As an editor pads it: to 61 characters, not bytes.
        size_t characters = 0;
        for (unsigned char b : typed)
            characters += (b & 0xC0) != 0x80;
        for (const char* end : {"\r\n", "\n"}) {
            const std::string line = typed + std::string(61 - characters, ' ') + end;
            ASSERT_TRUE(Load(line + Line("#MapSize    300 200")));
            ASSERT_EQ(LocationCount, 1);
            std::string expected = "  8 33 E 47 22 N  1.00   " + std::string(c.read);
            expected.resize(RECORD_TEXT_LENGTH, ' ');
            EXPECT_EQ(std::string(LocationTable[0].Text, RECORD_TEXT_LENGTH), expected);
            EXPECT_EQ(Settings.MapSizeCx, 300) << "the line after it is in place";
        }
    }
    // Text in the code page itself, as a file of records holds it, is read as it stands.
    ASSERT_TRUE(Load(PlaceLine(8, 33, 'E', 47, 22, 'N', "1.00", "Z\x81rich, \x9a\x81\x84")));
    EXPECT_EQ(std::string(LocationTable[0].Text + PLACE_TEXT_COLUMN, 11), "Z\x81rich, \x9a\x81\x84");
}

TEST_F(ReferenceFile, The399thPlaceIsKeptAndLaterOnesDroppedWhileSettingsStillApply)
{
    std::string bytes;
    for (int i = 0; i < 401; ++i) {
        char text[40];
        std::snprintf(text, sizeof text, "P%03d,", i);
        bytes += PlaceLine(1, 0, 'E', 1, 0, 'N', "1.00", text);
        if (i == 200)
            bytes += Line("* a comment in between");
    }
    bytes += Line("#MapSize    300 200");
    ASSERT_TRUE(Load(bytes));
    ASSERT_EQ(LocationCount, MAX_LOCATIONS);
    EXPECT_EQ(std::string(LocationTable[398].Text + PLACE_TEXT_COLUMN, 5), "P398,");
    EXPECT_EQ(FindPlace("P399"), PLACE_NONE);
    EXPECT_EQ(Settings.MapSizeCx, 300);
    EXPECT_EQ(Settings.MapSizeCy, 200);
}

// A #Zone line belongs to the place line just before it: after a place that was dropped it
// gives its zone to none, not to the last place kept.
TEST_F(ReferenceFile, AZoneLineAfterADroppedPlaceGivesItsZoneToNone)
{
    std::string kept;
    for (int i = 0; i < MAX_LOCATIONS; ++i) {
        char text[40];
        std::snprintf(text, sizeof text, "P%03d,", i);
        kept += PlaceLine(1, 0, 'E', 1, 0, 'N', "1.00", text);
    }
    const std::string zone = Line("#Zone       Europe/London");
    const std::string dropped = PlaceLine(2, 0, 'E', 2, 0, 'N', "2.00", "Dropped,");
    struct {
        const char* what;
        std::string bytes;
        bool zoned;
    } cases[] = {
        {"after the 399th place", kept + zone, true},
        {"after the 400th place, which is dropped", kept + dropped + zone, false},
        {"after the 400th, with a comment between", kept + dropped + Line("* note") + zone, false},
        {"before any place", zone + kept, false},
    };
    for (const auto& c : cases) {
        testprogram::ResetStartupState();
        ASSERT_TRUE(Load(c.bytes)) << c.what;
        ASSERT_EQ(LocationCount, MAX_LOCATIONS) << c.what;
        EXPECT_EQ(LocationZone[MAX_LOCATIONS - 1] != NULLHANDLE, c.zoned) << c.what;
        EXPECT_EQ(LocationZone[0], NULLHANDLE) << c.what;
    }
}

// Of two #Zone lines after one place the later decides, as a later setting line does: a known
// zone replaces the earlier one, and an unknown name leaves the place with none (its written
// offset), as it would alone.
TEST_F(ReferenceFile, TheLaterOfTwoZoneLinesForAPlaceDecides)
{
    HZONE london = NULLHANDLE, kolkata = NULLHANDLE;
    ASSERT_EQ(DosOpenZone("Europe/London", &london), NO_ERROR);
    ASSERT_EQ(DosOpenZone("Asia/Kolkata", &kolkata), NO_ERROR);
    const std::string place = PlaceLine(0, 8, 'W', 51, 30, 'N', "0.00", "London, UK");
    auto zone = [](const char* name) { return Line(std::string("#Zone       ") + name); };
    struct {
        const char* what;
        std::string bytes;
        HZONE zone;
    } cases[] = {
        {"one zone", place + zone("Europe/London"), london},
        {"a second known zone", place + zone("Europe/London") + zone("Asia/Kolkata"), kolkata},
        {"a second, unknown zone", place + zone("Europe/London") + zone("Mars/Olympus_Mons"), NULLHANDLE},
        {"an unknown zone, then a known one", place + zone("Mars/Olympus_Mons") + zone("Europe/London"), london},
        {"a setting between", place + zone("Asia/Kolkata") + Line("#MapSize    300 200") + zone("Europe/London"),
         london},
    };
    for (const auto& c : cases) {
        testprogram::ResetStartupState();
        ASSERT_TRUE(Load(c.bytes)) << c.what;
        ASSERT_EQ(LocationCount, 1) << c.what;
        if (c.zone != NULLHANDLE) {
            EXPECT_EQ(LocationZone[0], c.zone) << c.what;
        } else {
            // No zone, or one the database lacks: either way no offset, the written one stands.
            SHORT east = 99;
            EXPECT_TRUE(LocationZone[0] == NULLHANDLE || DosQueryZoneOffset(LocationZone[0], 0, &east) != NO_ERROR)
                << c.what;
        }
    }
}

// "#GMT_Offset auto" and numbers take turns: the later line decides, numbers that read turn
// auto off again, and a line whose numbers do not read leaves it as it was.
TEST_F(ReferenceFile, GmtOffsetAutoAndNumbersTakeTurns)
{
    struct {
        std::vector<std::string> lines;
        BOOL automatic;
        SHORT hours, minutes;
    } cases[] = {
        {{"#GMT_Offset auto"}, TRUE, 0, 0},
        {{"#GMT_Offset   auto   "}, TRUE, 0, 0},
        {{"#GMT_Offset auto 5 30"}, TRUE, 0, 0},
        {{"#GMT_Offset autox"}, FALSE, 0, 0},
        {{"#GMT_Offset AUTO"}, FALSE, 0, 0},
        {{"#GMT_Offset auto", "#GMT_Offset 5 30"}, FALSE, 5, 30},
        {{"#GMT_Offset auto", "#GMT_Offset -2"}, FALSE, -2, 0},
        {{"#GMT_Offset 5 30", "#GMT_Offset auto"}, TRUE, 5, 30},
        {{"#GMT_Offset auto", "#GMT_Offset x 1"}, TRUE, 0, 0},
        {{"#GMT_Offset auto", "#GMT_Offset 1 0", "#GMT_Offset auto"}, TRUE, 1, 0},
    };
    for (const auto& c : cases) {
        std::string bytes;
        for (const std::string& l : c.lines)
            bytes += Line(l);
        Settings = DefaultSettings;
        ASSERT_TRUE(Load(bytes)) << c.lines.back();
        EXPECT_EQ(Settings.GmtOffsetAuto, c.automatic) << c.lines.size() << ": " << c.lines.back();
        EXPECT_EQ(Settings.GmtOffsetHours, c.hours) << c.lines.back();
        EXPECT_EQ(Settings.GmtOffsetMinutes, c.minutes) << c.lines.back();
    }
}

TEST_F(ReferenceFile, AFileOfMoreLinesThanASixteenBitCountIsReadWhole)
{
    std::string bytes;
    const std::string comment = Line("*");
    for (int i = 0; i < 40000; ++i)
        bytes += comment;
    bytes += Line("#ClockSize  120 140");
    bytes += PlaceLine(1, 0, 'E', 1, 0, 'N', "1.00", "Last,");
    ASSERT_TRUE(Load(bytes));
    EXPECT_EQ(Settings.ClockSizeCx, 120);
    EXPECT_EQ(LocationCount, 1);
    EXPECT_EQ(FindPlace("Last"), 0);
}

// The text of the error box: the message, " - ", and the platform's text for the last error.
std::string BoxText(const std::string& message)
{
    PERRINFO info = WinGetErrorInfo(AnchorBlock);
    std::string platform = "Error Info Block is Empty";
    if (info) {
        const char* block = reinterpret_cast<const char*>(info);
        USHORT first;
        std::memcpy(&first, block + info->offaoffszMsg, sizeof first);
        platform = block + first;
        WinFreeErrorInfo(info);
    }
    return message + " - " + platform;
}

TEST_F(ReferenceFile, AMissingFileIsReportedAndFails)
{
    base::ClearLastError();
    const std::string expected = BoxText("Veltrax - Location Reference File not found! ");
    const int beeps = desktop_.host().beeps();
    EXPECT_FALSE(LoadReferenceFile());
    EXPECT_EQ(std::string(TextBuffer), expected);
    EXPECT_NE(errorOutput().find(expected), std::string::npos) << errorOutput();
    EXPECT_GT(desktop_.host().beeps(), beeps) << "the error beep";
    struct stat st {};
    EXPECT_NE(stat(REFERENCE_FILE_NAME, &st), 0) << "the search does not create the file";
}

TEST_F(ReferenceFile, AFileThatCannotBeOpenedIsReportedAndFails)
{
    const std::string expectedOpen = "Failed trying to Open Location File!  - ";
    {
        dir_.write(REFERENCE_FILE_NAME, Line("  0  8 W 51 30 N  0.00   London,"), 0444);
        base::ClearLastError();
        const std::string expected = BoxText("Failed trying to Open Location File! ");
        EXPECT_FALSE(LoadReferenceFile()) << "read-only";
        EXPECT_EQ(std::string(TextBuffer), expected);
        EXPECT_EQ(std::string(TextBuffer).rfind(expectedOpen, 0), 0u);
        EXPECT_EQ(LocationCount, 0);
    }
    {
        dir_.write(REFERENCE_FILE_NAME, Line("  0  8 W 51 30 N  0.00   London,"), 0644);
        testprogram::LockingProcess other(REFERENCE_FILE_NAME);
        ASSERT_TRUE(other.holding());
        base::ClearLastError();
        const std::string expected = BoxText("Failed trying to Open Location File! ");
        std::memset(TextBuffer, 0, sizeof TextBuffer);
        EXPECT_FALSE(LoadReferenceFile()) << "held by another process";
        EXPECT_EQ(std::string(TextBuffer), expected);
    }
    EXPECT_NE(errorOutput().find(expectedOpen), std::string::npos) << errorOutput();
    EXPECT_TRUE(LoadReferenceFile()) << "opens once the other process has let go";
}

// The open position of the file in another process, when it has the file open: the
// position of the first of its descriptors that refers to the path, else -1.
long long OpenPosition(pid_t pid, const std::string& path)
{
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = opendir(fds.c_str());
    if (!dir)
        return -1;
    long long position = -1;
    while (dirent* entry = readdir(dir)) {
        char target[4096];
        const std::string link = fds + "/" + entry->d_name;
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n <= 0 || std::string(target, static_cast<size_t>(n)) != path)
            continue;
        std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + entry->d_name);
        std::string key;
        while (info >> key)
            if (key == "pos:" && info >> position)
                break;
        break;
    }
    closedir(dir);
    return position;
}

// While the program reads the file it holds it for itself: a second open fails, even one that
// only reads and shares. A child process loads a long file and is stopped in the middle of it.
TEST_F(ReferenceFile, WhileTheFileIsReadASecondOpenFails)
{
    std::string bytes;
    const std::string comment = Line("*");
    for (int i = 0; i < 200000; ++i)
        bytes += comment;
    dir_.write(REFERENCE_FILE_NAME, bytes);
    const std::string path = dir_.path() + "/" + REFERENCE_FILE_NAME;

    bool observed = false;
    for (int attempt = 0; attempt < 5 && !observed; ++attempt) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            _exit(LoadReferenceFile() ? 0 : 1);
        // Caught once it has read from the file: it has then opened and locked it.
        int status = 0;
        while (OpenPosition(child, path) <= 0 && waitpid(child, &status, WNOHANG) == 0) {
        }
        kill(child, SIGSTOP);
        waitpid(child, &status, WUNTRACED);
        if (OpenPosition(child, path) > 0) {
            observed = true;
            for (USHORT share : {OPEN_SHARE_DENYNONE, OPEN_SHARE_DENYWRITE, OPEN_SHARE_DENYREADWRITE}) {
                HFILE file = 0;
                USHORT action = 0;
                const USHORT rc = DosOpen(REFERENCE_FILE_NAME, &file, &action, 0, FILE_NORMAL,
                                          OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY | share, 0);
                EXPECT_EQ(rc, ERROR_SHARING_VIOLATION) << "share mode " << share;
                if (rc == NO_ERROR)
                    DosClose(file);
            }
        }
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(observed) << "the load always ended before it could be stopped";
}

TEST_F(ReferenceFile, InjectedFindAndOpenFailuresGiveTheirTexts)
{
    dir_.write(REFERENCE_FILE_NAME, Line("  0  8 W 51 30 N  0.00   London,"));
    base::InjectFault("DosFindFirst", base::FaultMode::Once);
    EXPECT_FALSE(LoadReferenceFile());
    EXPECT_EQ(std::string(TextBuffer).rfind("Veltrax - Location Reference File not found!  - ", 0), 0u) << TextBuffer;
    base::InjectFault("DosOpen", base::FaultMode::Once);
    EXPECT_FALSE(LoadReferenceFile());
    EXPECT_EQ(std::string(TextBuffer).rfind("Failed trying to Open Location File!  - ", 0), 0u) << TextBuffer;
    EXPECT_TRUE(LoadReferenceFile());
    EXPECT_EQ(LocationCount, 1);
}

TEST_F(ReferenceFile, ErrorReportComposesAndCutsItsText)
{
    base::SetLastError(MAKEULONG(PMERR_INVALID_HWND, SEVERITY_ERROR));
    const std::string platformText = BoxText("").substr(3);
    ASSERT_NE(platformText, "Error Info Block is Empty") << "an error is set, so there is a block";

    base::SetLastError(MAKEULONG(PMERR_INVALID_HWND, SEVERITY_ERROR));
    ErrorReport(HWND_DESKTOP, "WinCreateStdWindow - Clock");
    EXPECT_EQ(std::string(TextBuffer), "WinCreateStdWindow - Clock - " + platformText);

    const std::string longMessage(300, 'm');
    base::SetLastError(MAKEULONG(PMERR_INVALID_HWND, SEVERITY_ERROR));
    ErrorReport(HWND_DESKTOP, longMessage.c_str());
    EXPECT_EQ(std::strlen(TextBuffer), 255u);
    EXPECT_EQ(std::string(TextBuffer), longMessage.substr(0, 255));

    const std::string nearlyFull(250, 'n');
    base::SetLastError(MAKEULONG(PMERR_INVALID_HWND, SEVERITY_ERROR));
    ErrorReport(HWND_DESKTOP, nearlyFull.c_str());
    EXPECT_EQ(std::string(TextBuffer), (nearlyFull + " - " + platformText).substr(0, 255));
    EXPECT_NE(errorOutput().find("WinCreateStdWindow - Clock - "), std::string::npos) << errorOutput();
}

// What a test sees of a message box while it waits for its answer.
struct ShownBox {
    HWND frame = NULLHANDLE;
    HWND owner = NULLHANDLE;
    std::string caption;
    std::vector<std::string> buttons;  // the texts and ids of its children that have a text, "OK 1"
    std::vector<uint32_t> pels;        // the whole box, row by row
};

// Runs show() (which opens a message box) and answers the box with Enter from the idle hook,
// after taking down what it shows.
ShownBox WhileShown(harness::Desktop& desktop, const std::function<void()>& show)
{
    ShownBox box;
    int waits = 0;
    desktop.onIdle([&] {
        if (waits++ > 0)
            return false;
        box.frame = WinQueryActiveWindow(HWND_DESKTOP, FALSE);
        box.owner = WinQueryWindow(box.frame, QW_OWNER, FALSE);
        box.caption = testprogram::WindowText(box.frame);
        for (HWND c = WinQueryWindow(box.frame, QW_TOP, FALSE); c; c = WinQueryWindow(c, QW_NEXT, FALSE)) {
            const std::string text = testprogram::WindowText(c);
            if (!text.empty())
                box.buttons.push_back(text + " " + std::to_string(WinQueryWindowUShort(c, QWS_ID)));
        }
        RECTL r;
        WinQueryWindowRect(box.frame, &r);
        for (LONG y = 0; y < r.yTop; ++y)
            for (LONG x = 0; x < r.xRight; ++x)
                box.pels.push_back(desktop.windowPel(box.frame, x, y));
        desktop.host().pushKey(VK_NEWLINE, 0, 0, true);
        desktop.host().pushKey(VK_NEWLINE, 0, 0, false);
        return true;
    });
    show();
    desktop.onIdle(nullptr);
    EXPECT_EQ(waits, 1) << "the box waited for its answer once";
    return box;
}

// The error box is modal (the report returns once it is answered), owned by the given window,
// captioned "E R R O R", with the hand icon and one OK button: pel for pel the box of that
// style and text, after an error beep.
TEST_F(ReferenceFile, TheErrorBoxIsAModalHandBoxWithOneOKButtonOverItsOwner)
{
    ULONG flags = FCF_TITLEBAR;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, nullptr, "Owner", 0, 0, 0, nullptr);
    ASSERT_NE(frame, NULLHANDLE);
    const char* expectedText = "GpiCreatePS - Veltrax - The window handle is not valid.";
    // A box owned by the desktop has no owner window.
    const struct {
        HWND owner, shownOwner;
    } cases[] = {{HWND_DESKTOP, NULLHANDLE}, {frame, frame}};
    for (const auto& c : cases) {
        const HWND owner = c.owner;
        SCOPED_TRACE(owner);
        const int beeps = desktop_.host().beeps();
        base::SetLastError(MAKEULONG(PMERR_INVALID_HWND, SEVERITY_ERROR));
        ShownBox shown = WhileShown(desktop_, [&] { ErrorReport(owner, "GpiCreatePS - Veltrax"); });
        EXPECT_EQ(desktop_.host().beeps(), beeps + 1);
        EXPECT_STREQ(TextBuffer, expectedText);
        ASSERT_NE(shown.frame, NULLHANDLE);
        EXPECT_NE(shown.frame, frame);
        EXPECT_FALSE(WinIsWindow(AnchorBlock, shown.frame)) << "the box is gone when the report returns";
        EXPECT_EQ(shown.owner, c.shownOwner);
        EXPECT_EQ(shown.caption, "E R R O R");
        EXPECT_EQ(shown.buttons, (std::vector<std::string>{"OK " + std::to_string(MBID_OK)}));

        ShownBox reference = WhileShown(
            desktop_, [&] { WinMessageBox(HWND_DESKTOP, owner, expectedText, "E R R O R", 0, MB_OK | MB_ICONHAND); });
        ASSERT_FALSE(reference.pels.empty());
        EXPECT_TRUE(shown.pels == reference.pels) << "the box differs from a hand box with one OK button";
    }
    WinDestroyWindow(frame);
}

// A small deterministic generator, so that every run tries the same bytes.
struct Lcg {
    uint32_t state;
    uint32_t next()
    {
        return state = state * 1664525u + 1013904223u;
    }
};

TEST_F(ReferenceFile, ArbitraryBytesNeverBreakTheLoaderOrTheParser)
{
    Lcg rng{12345};
    const char alphabet[] =
        " \t\r\n#*,.-+0123456789EWNSewns\0\xff\x80"
        "abcXYZ";
    for (int round = 0; round < 150; ++round) {
        const size_t length = rng.next() % 3000;
        std::string bytes(length, ' ');
        const bool anyByte = round % 3 == 0;
        for (auto& b : bytes)
            b = anyByte ? static_cast<char>(rng.next() >> 24) : alphabet[(rng.next() >> 16) % (sizeof alphabet - 1)];
        Settings = DefaultSettings;
        ASSERT_TRUE(Load(bytes));
        // Without line ends and UTF-8, lines are counted in bytes; line ends only make more.
        size_t places = 0;
        for (size_t line = 0; line < length / 63; ++line) {
            const char first = bytes[line * 63];
            if (first != '*' && first != '#')
                ++places;
        }
        if (bytes.find('\n') == std::string::npos)
            ASSERT_EQ(LocationCount, static_cast<SHORT>(std::min<size_t>(places, MAX_LOCATIONS)));
        else
            ASSERT_LE(LocationCount, static_cast<SHORT>(std::min<size_t>(length, MAX_LOCATIONS)));
        for (SHORT i = 0; i < LocationCount; ++i) {
            ASSERT_EQ(LocationTable[i].Terminator, '\0');
            ParseLocation(i);
            ASSERT_LE(std::strlen(NameBuffer), 35u);
            ASSERT_TRUE(std::isfinite(PlaceLongitude) && std::isfinite(PlaceLatitude));
            ASSERT_GE(OffsetMinutes, -99);
            ASSERT_LE(OffsetMinutes, 99);
            ParseLocationCoordinates(i);
        }
        char name[9];
        for (auto& c : name)
            c = alphabet[(rng.next() >> 16) % 20];
        name[1 + rng.next() % 8] = '\0';
        const SHORT found = FindPlace(name);
        ASSERT_TRUE(found == PLACE_NONE || (found >= 0 && found < LocationCount));
    }
}

TEST_F(ReferenceFile, TheBundledFileLoadsWithTheValuesAHandCheckGives)
{
    const std::string all = testprogram::BundledFile();
    ASSERT_EQ(all.size() % 63, 0u);
    for (size_t line = 0; line < all.size() / 63; ++line)
        ASSERT_EQ(all.substr(line * 63 + 61, 2), "\r\n") << "line " << line;

    ASSERT_TRUE(Load(all));
    EXPECT_EQ(Settings.MapPositionX, 2);
    EXPECT_EQ(Settings.MapPositionY, 60);
    EXPECT_EQ(Settings.MapSizeCx, 400);
    EXPECT_EQ(Settings.MapSizeCy, 280);
    EXPECT_EQ(Settings.ClockSizeCx, 120);
    EXPECT_EQ(Settings.ClockSizeCy, 140);
    SETTINGS expected = DefaultSettings;
    expected.ClockSizeCx = 120;
    expected.ClockSizeCy = 140;
    expected.GmtOffsetAuto = TRUE;
    expected.MapNightPresent = TRUE;  // day and night start on, in the default colours
    // The detailed coastline on a wide map.
    expected.MapOutline = MAP_OUTLINE_AUTO;
    EXPECT_EQ(Differences(Settings, expected), "") << "every other setting as the defaults";
    ASSERT_GE(LocationCount, 40);

    struct {
        const char* prefix;
        double longitude, latitude;
        int hours, minutes;
        const char* name;
    } spots[] = {
        {"Lon", -0.13333, 51.5, 0, 0, "London"},
        {"Par", 2.35, 48.85, 1, 0, "Paris"},
        {"Tok", 139.7, 35.68333, 9, 0, "Tokyo"},
        {"New D", 77.21667, 28.61667, 5, 30, "New Delhi"},
        {"St. J", -52.71667, 47.56667, -3, -30, "St. John's"},
        {"Kath", 85.31667, 27.71667, 5, 45, "Kathmandu"},
        {"Syd", 151.21667, -33.86667, 10, 0, "Sydney"},
        {"Buenos", -58.38333, -34.6, -3, 0, "Buenos Aires"},
        {"Waitangi", -176.56667, -43.95, 12, 45, "Waitangi"},
        {"Honolulu", -157.85, 21.3, -10, 0, "Honolulu"},
    };
    for (const auto& s : spots) {
        const SHORT i = FindPlace(s.prefix);
        ASSERT_NE(i, PLACE_NONE) << s.prefix;
        ParseLocation(i);
        // Within a minute of arc: whole minutes may be rounded or cut.
        // The generated file takes each city's point from its packaged city list, which may lie
        // a few kilometres from the point an atlas gives: a tenth of a degree is what a hand
        // check can ask of it.
        EXPECT_NEAR(PlaceLongitude, s.longitude, 0.1) << s.prefix;
        EXPECT_NEAR(PlaceLatitude, s.latitude, 0.1) << s.prefix;
        EXPECT_EQ(OffsetHours, s.hours) << s.prefix;
        EXPECT_EQ(OffsetMinutes, s.minutes) << s.prefix;
        EXPECT_STREQ(NameBuffer, s.name) << s.prefix;
    }
    // Every place has a name, a comma, sensible coordinates and an offset within a day.
    for (SHORT i = 0; i < LocationCount; ++i) {
        ParseLocation(i);
        EXPECT_GT(std::strlen(NameBuffer), 0u) << i;
        EXPECT_NE(std::memchr(LocationTable[i].Text + PLACE_TEXT_COLUMN, ',', 35), nullptr) << i;
        EXPECT_LE(std::fabs(PlaceLongitude), 180.0f) << NameBuffer;
        EXPECT_LE(std::fabs(PlaceLatitude), 90.0f) << NameBuffer;
        EXPECT_LE(std::abs(OffsetHours), 14) << NameBuffer;
    }
}

}  // namespace
