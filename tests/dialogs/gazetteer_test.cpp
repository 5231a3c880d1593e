// The gazetteer: a small file of the tests' own for the search order (a table of queries and
// their first results) and for what counts as damage; the bundled VELTRAX.GAZ for a spot check
// of twenty cities' places and zones and for the searches a user would make.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "checker/check.h"
#include "dialogs/places.h"
#include "tests/support/program/tempdir.h"

namespace {

std::string ReadWhole(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The first results of the last search as "Name, Country" texts.
std::vector<std::string> Results(size_t most = 4)
{
    std::vector<std::string> out;
    char text[NAME_BUFFER_SIZE];
    for (SHORT i = 0; i < MatchCount && out.size() < most; i++) {
        GazetteerPlaceText(MatchList[i], text);
        out.push_back(text);
    }
    return out;
}

// Largest first, as the generator writes them. "\x81" is u with diaeresis in code page 437.
const char kSmallGazetteer[] =
    "* a gazetteer for the tests\n"
    "Z 0 Europe/London\n"
    "Z -300 America/Toronto\n"
    "Z 60 Europe/Zurich\n"
    "Z -360 America/Chicago\n"
    "C United Kingdom\n"
    "C Canada\n"
    "C Switzerland\n"
    "C United States\n"
    "3091 -8 0 0 London\n"
    "2830 -4874 1 1 Toronto\n"
    "2842 513 2 2 Z\x81rich\n"
    "2579 -4874 1 1 London\n"
    "3090 -200 0 0 East London\n"
    "2520 -5260 3 3 New London\n"
    "2600 -5300 3 3 Londonderry\n"
    "2700 -5400 3 3 Newark\r\n"
    "2701 -5401 3 3 Saint-Louis";  // the last line has no line end

class SmallGazetteerTest : public ::testing::Test {
protected:
    testprogram::TempDir dir;
    void SetUp() override
    {
        ForgetGazetteer();
        dir.write(GAZETTEER_FILE_NAME, kSmallGazetteer);
        ASSERT_EQ(LoadGazetteer(), GAZETTEER_READ);
    }
    void TearDown() override
    {
        ForgetGazetteer();
    }
};

TEST_F(SmallGazetteerTest, ReadsEveryLineKind)
{
    EXPECT_EQ(GazetteerCount, 9);
    EXPECT_EQ(GazetteerZoneCount, 4);
    EXPECT_EQ(GazetteerCountryCount, 4);
    EXPECT_STREQ(GazetteerZones[1].Name, "America/Toronto");
    EXPECT_EQ(GazetteerZones[1].StandardOffset, -300);
    EXPECT_EQ(GazetteerPlaces[1].Latitude, 2830);
    EXPECT_EQ(GazetteerPlaces[1].Longitude, -4874);
    EXPECT_STREQ(GazetteerName(7), "Newark");       // the CR of a CR LF line is dropped
    EXPECT_STREQ(GazetteerName(8), "Saint-Louis");  // and a last line without a line end is read
}

TEST_F(SmallGazetteerTest, SearchOrder)
{
    struct Case {
        const char* query;
        std::vector<std::string> first;
    } cases[] = {
        // Names that begin with the query first, in file order; then later words.
        {"London",
         {"London, United Kingdom", "London, Canada", "Londonderry, United States", "East London, United Kingdom"}},
        {"lon",
         {"London, United Kingdom", "London, Canada", "Londonderry, United States", "East London, United Kingdom"}},
        {"LONDON, ca", {"London, Canada"}},
        {"london,united s", {"Londonderry, United States", "New London, United States"}},
        {"new", {"New London, United States", "Newark, United States"}},
        {"zurich", {"Z\x81rich, Switzerland"}},  // accents fold to their letter
        {"Z\x81R", {"Z\x81rich, Switzerland"}},
        {"  toronto  ", {"Toronto, Canada"}},  // blanks around the query do not count
        {"saint louis", {"Saint-Louis, United States"}},
        {"louis", {"Saint-Louis, United States"}},
        {"ondon", {}},  // a word must begin with the query
        {"", {}},
        {" , x", {}},
        {"Tokyo", {}},
    };
    for (const Case& c : cases) {
        FindPlaces(c.query);
        EXPECT_EQ(Results(), c.first) << "query \"" << c.query << "\"";
    }
}

TEST(GazetteerFile, MissingOrDamaged)
{
    struct Case {
        const char* what;
        std::string bytes;
        SHORT state;
        ULONG line;
    } cases[] = {
        {"a place before any zone", "1 2 0 0 Nowhere\n", GAZETTEER_DAMAGED, 1},
        {"a zone index past the zones", "Z 0 Etc/UTC\nC Nowhere\n1 2 1 0 Place\n", GAZETTEER_DAMAGED, 3},
        {"a country index past the countries", "Z 0 Etc/UTC\nC Nowhere\n1 2 0 1 Place\n", GAZETTEER_DAMAGED, 3},
        {"a latitude past the pole", "Z 0 Etc/UTC\nC Nowhere\n5401 2 0 0 Place\n", GAZETTEER_DAMAGED, 3},
        {"a name longer than the place text", "Z 0 Etc/UTC\nC N\n1 2 0 0 " + std::string(36, 'a') + "\n",
         GAZETTEER_DAMAGED, 3},
        {"a place without a name", "Z 0 Etc/UTC\nC N\n1 2 0 0\n", GAZETTEER_DAMAGED, 3},
        {"a zone after the places", "Z 0 Etc/UTC\nC N\n1 2 0 0 P\nZ 0 Etc/GMT\n", GAZETTEER_DAMAGED, 4},
        {"a zone name with a blank", "Z 0 Etc/U TC\n", GAZETTEER_DAMAGED, 1},
        {"no places at all", "* nothing\nZ 0 Etc/UTC\n", GAZETTEER_DAMAGED, 3},
        {"an overlong line", std::string(200, '*') + "\n", GAZETTEER_DAMAGED, 1},
        {"a good file", "Z 0 Etc/UTC\nC N\n1 2 0 0 P\n", GAZETTEER_READ, 0},
    };
    for (const Case& c : cases) {
        testprogram::TempDir dir;
        ForgetGazetteer();
        dir.write(GAZETTEER_FILE_NAME, c.bytes);
        EXPECT_EQ(LoadGazetteer(), c.state) << c.what;
        EXPECT_EQ(GazetteerBadLine, c.line) << c.what;
    }
    testprogram::TempDir empty;
    ForgetGazetteer();
    EXPECT_EQ(LoadGazetteer(), GAZETTEER_MISSING);
    ForgetGazetteer();
}

class BundledGazetteerTest : public ::testing::Test {
protected:
    testprogram::TempDir dir;
    void SetUp() override
    {
        ForgetGazetteer();
        dir.write(GAZETTEER_FILE_NAME, ReadWhole(VELTRAX_GAZETTEER));
        ASSERT_EQ(LoadGazetteer(), GAZETTEER_READ);
    }
    void TearDown() override
    {
        ForgetGazetteer();
    }
    // The first place of that exact name and country; -1 when there is none.
    LONG Find(const char* name, const char* country)
    {
        for (LONG i = 0; i < GazetteerCount; i++)
            if (std::strcmp(GazetteerName(i), name) == 0 &&
                std::strcmp(GazetteerCountries[GazetteerPlaces[i].Country], country) == 0)
                return i;
        return -1;
    }
};

// Twenty cities against their well-known places (to a quarter of a degree) and their zones.
TEST_F(BundledGazetteerTest, TwentyCitiesSpotCheck)
{
    struct City {
        const char* name;
        const char* country;
        double latitude, longitude;
        const char* zone;
    } cities[] = {
        {"London", "United Kingdom", 51.51, -0.13, "Europe/London"},
        {"Paris", "France", 48.86, 2.35, "Europe/Paris"},
        {"New York City", "United States", 40.71, -74.01, "America/New_York"},
        {"Tokyo", "Japan", 35.69, 139.69, "Asia/Tokyo"},
        {"Sydney", "Australia", -33.87, 151.21, "Australia/Sydney"},
        {"Kathmandu", "Nepal", 27.72, 85.32, "Asia/Kathmandu"},
        {"Reykjav\xA1k", "Iceland", 64.14, -21.90, "Atlantic/Reykjavik"},
        {"Sao Paulo", "Brazil", -23.55, -46.63, "America/Sao_Paulo"},
        {"Mumbai", "India", 19.08, 72.88, "Asia/Kolkata"},
        {"Cairo", "Egypt", 30.04, 31.24, "Africa/Cairo"},
        {"Moscow", "Russia", 55.76, 37.62, "Europe/Moscow"},
        {"Los Angeles", "United States", 34.05, -118.24, "America/Los_Angeles"},
        {"Buenos Aires", "Argentina", -34.60, -58.38, "America/Argentina/Buenos_Aires"},
        {"Nairobi", "Kenya", -1.29, 36.82, "Africa/Nairobi"},
        {"Beijing", "China", 39.90, 116.41, "Asia/Shanghai"},
        {"Honolulu", "United States", 21.31, -157.86, "Pacific/Honolulu"},
        {"Auckland", "New Zealand", -36.85, 174.76, "Pacific/Auckland"},
        {"Anchorage", "United States", 61.22, -149.90, "America/Anchorage"},
        {"Tehran", "Iran", 35.69, 51.39, "Asia/Tehran"},
        {"Z\x81rich", "Switzerland", 47.37, 8.54, "Europe/Zurich"},
    };
    for (const City& c : cities) {
        LONG i = Find(c.name, c.country);
        ASSERT_GE(i, 0) << c.name;
        const GAZETTEERPLACE& p = GazetteerPlaces[i];
        EXPECT_NEAR(p.Latitude / 60.0, c.latitude, 0.25) << c.name;
        EXPECT_NEAR(p.Longitude / 60.0, c.longitude, 0.25) << c.name;
        EXPECT_STREQ(GazetteerZones[p.Zone].Name, c.zone) << c.name;
    }
    EXPECT_GT(GazetteerCount, 20000);  // every city of 15,000 people or more, not a sample
}

TEST_F(BundledGazetteerTest, SearchesAUserMakes)
{
    FindPlaces("London");
    EXPECT_EQ(Results(2), (std::vector<std::string>{"London, United Kingdom", "London, Canada"}));
    FindPlaces("kathm");
    EXPECT_EQ(Results(1), (std::vector<std::string>{"Kathmandu, Nepal"}));
    FindPlaces("Reykjavik");
    EXPECT_EQ(Results(1), (std::vector<std::string>{"Reykjav\xA1k, Iceland"}));
    FindPlaces("Sao P");
    EXPECT_EQ(Results(1), (std::vector<std::string>{"Sao Paulo, Brazil"}));
    FindPlaces("a");
    EXPECT_EQ(MatchCount, MATCH_LIMIT);
}

}  // namespace

namespace {

// What --check adds after its summary: the gazetteer found, missing or damaged (with the line).
TEST(GazetteerFile, TheCheckerReportsIt)
{
    struct Case {
        const char* what;
        const char* bytes;  // nullptr: no file
        const char* said;
    } cases[] = {
        {"found", "Z 0 Etc/UTC\nC Nowhere\n1 2 0 0 Place\n",
         "./VELTRAX.GAZ: 1 places in 1 time zones and 1 countries, for Add Location\n"},
        {"missing", nullptr,
         "VELTRAX.GAZ: warning (gazetteer): not found in the current folder or along the data path; Add Location "
         "can't be used\n"},
        {"damaged", "Z 0 Etc/UTC\nC Nowhere\n1 2 0 7 Place\n",
         "./VELTRAX.GAZ:3: error (gazetteer): the line can't be read; the file is damaged and Add Location can't be "
         "used\n"},
    };
    for (const Case& c : cases) {
        testprogram::TempDir dir;
        if (c.bytes)
            dir.write(GAZETTEER_FILE_NAME, c.bytes);
        std::ostringstream out;
        checker::ReportPlacesFiles(out);
        EXPECT_EQ(out.str(), c.said) << c.what;
    }
}

}  // namespace
