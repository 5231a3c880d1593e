// The command line: clock, mark and map options, their lengths, counts and letters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "startup/veltrax.h"
#include "tests/support/program/startup_state.h"

namespace {

// A table entry copied into a comparable value; the defaulted equality lets EXPECT_EQ compare
// whole vectors, order included.
struct Request {
    std::string name;
    char letter;
    bool operator==(const Request&) const = default;
};

// In the same namespace as Request, so the test framework finds it by argument-dependent lookup
// and prints a failed entry as c:Lon.
std::ostream& operator<<(std::ostream& os, const Request& r)
{
    return os << r.letter << ":" << r.name;
}

// A blank letter marks a free entry. Free entries are skipped wherever they stand, so a hole in
// the table does not show here; Contiguous looks for that.
std::vector<Request> InUse(const REQUEST* requests)
{
    std::vector<Request> out;
    for (int k = 0; k < MAX_REQUESTS; ++k)
        if (requests[k].Letter != ' ')
            out.push_back({requests[k].Name, requests[k].Letter});
    return out;
}

// Requests are taken in order, so the entries in use are always 0 to n-1.
bool Contiguous(const REQUEST* requests)
{
    // Set at the first free entry; a used one after it fails the table. Letters c, blank, c give
    // false at entry 2, and a wholly blank table passes.
    bool gap = false;
    for (int k = 0; k < MAX_REQUESTS; ++k) {
        if (requests[k].Letter == ' ')
            gap = true;
        else if (gap)
            return false;
    }
    return true;
}

// Takes the arguments by value because the reader wants writable char pointers; the copies live
// until it returns. The reset keeps one case's requests out of the next.
void Read(std::vector<std::string> args)
{
    testprogram::ResetStartupState();
    std::vector<char*> argv;
    std::string self = "veltrax";
    // Entry 0 is the program's own name, so the case's arguments start at 1.
    argv.push_back(self.data());
    for (auto& a : args)
        argv.push_back(a.data());
    ReadCommandLine(static_cast<int>(argv.size()), argv.data());
}

struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<Request> clocks;
    std::vector<Request> marks;
    char mapLetter;
};

TEST(ReadCommandLine, TakesTheOptionsThatFitTheRules)
{
    const std::string nine[] = {"/c:A", "/c:B", "/c:C", "/c:D", "/c:E", "/c:F", "/c:G", "/c:H", "/c:I"};
    // The lengths in the labels count the whole argument: "/c:ABCDEFGH" is 3 + 8 = 11 and fits,
    // one more letter makes 12 and is dropped. A map option goes by its letter alone, and the last
    // one given wins.
    const Case cases[] = {
        {"no arguments", {}, {}, {}, 'M'},
        {"a clock", {"/c:Lon"}, {{"Lon", 'c'}}, {}, 'M'},
        {"a normal clock", {"/C:Par"}, {{"Par", 'C'}}, {}, 'M'},
        {"marks", {"/l:Lon", "/L:Tok"}, {}, {{"Lon", 'l'}, {"Tok", 'L'}}, 'M'},
        {"length 4, a name of 1", {"/c:X"}, {{"X", 'c'}}, {}, 'M'},
        {"length 11, a name of 8", {"/c:ABCDEFGH"}, {{"ABCDEFGH", 'c'}}, {}, 'M'},
        {"length 12 takes no slot", {"/c:ABCDEFGHI", "/c:Tok"}, {{"Tok", 'c'}}, {}, 'M'},
        {"length 3 takes no slot", {"/c:", "/c:Tok"}, {{"Tok", 'c'}}, {}, 'M'},
        {"mark of length 12", {"/l:ABCDEFGHI", "/L:ABCDEFGH"}, {}, {{"ABCDEFGH", 'L'}}, 'M'},
        {"no colon", {"/cXLon", "/c Lon", "/l-Lon"}, {}, {}, 'M'},
        {"not an option", {"c:Lon", "-c:Lon", "/x:Lon", "//c:Lon", ""}, {}, {}, 'M'},
        {"nine clocks",
         {nine[0], nine[1], nine[2], nine[3], nine[4], nine[5], nine[6], nine[7], nine[8]},
         {{"A", 'c'}, {"B", 'c'}, {"C", 'c'}, {"D", 'c'}, {"E", 'c'}, {"F", 'c'}, {"G", 'c'}, {"H", 'c'}},
         {},
         'M'},
        {"clocks and marks count apart",
         {"/c:A", "/l:1", "/C:B", "/L:2"},
         {{"A", 'c'}, {"B", 'C'}},
         {{"1", 'l'}, {"2", 'L'}},
         'M'},
        {"/m", {"/m"}, {}, {}, 'm'},
        {"/M", {"/M"}, {}, {}, 'M'},
        {"/m then /M", {"/m", "/M"}, {}, {}, 'M'},
        {"/M then /m", {"/M", "/m"}, {}, {}, 'm'},
        {"a longer /m", {"/minimised"}, {}, {}, 'm'},
        {"/m: with a name", {"/m:Lon", "/c:Lon"}, {{"Lon", 'c'}}, {}, 'm'},
        {"the name is kept as given", {"/c:St. John"}, {{"St. John", 'c'}}, {}, 'M'},
    };
    for (const auto& c : cases) {
        Read(c.args);
        EXPECT_EQ(InUse(CommandLineRequests.Clock), c.clocks) << c.what;
        EXPECT_EQ(InUse(CommandLineRequests.Mark), c.marks) << c.what;
        EXPECT_EQ(CommandLineRequests.MapLetter, c.mapLetter) << c.what;
        EXPECT_TRUE(Contiguous(CommandLineRequests.Clock) && Contiguous(CommandLineRequests.Mark)) << c.what;
    }
}

// Eighteen interleaved arguments: the ninth of each kind, c8 and l8, finds its table full and is
// dropped without disturbing the other table.
TEST(ReadCommandLine, EightOfEachFitTogether)
{
    std::vector<std::string> args;
    for (int k = 0; k < 9; ++k) {
        args.push_back("/C:c" + std::to_string(k));
        args.push_back("/L:l" + std::to_string(k));
    }
    Read(args);
    const auto clocks = InUse(CommandLineRequests.Clock);
    const auto marks = InUse(CommandLineRequests.Mark);
    // These must stop the test, since entry 7 is read below.
    ASSERT_EQ(clocks.size(), 8u);
    ASSERT_EQ(marks.size(), 8u);
    EXPECT_EQ(clocks[7], (Request{"c7", 'C'}));
    EXPECT_EQ(marks[7], (Request{"l7", 'L'}));
}

}  // namespace
