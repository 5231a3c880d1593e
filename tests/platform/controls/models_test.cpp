// Tests of the controls' window-free models: list order, selection walk and cursor; menu item
// parsing, insertion and navigation; dialog units; line breaking.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win/controls/models.h"

using namespace win::controls;

namespace {

std::vector<std::string> Items(const ListModel& m)
{
    std::vector<std::string> out;
    for (int i = 0; i < m.count(); ++i)
        out.push_back(*m.text(i));
    return out;
}

// A fixed-width font: every character is 6 pels.
int Fixed6(const char*, int n)
{
    return 6 * n;
}

}  // namespace

TEST(ListModel, SortedInsertionIsByteOrderWithBlanksAndDuplicates)
{
    ListModel m;
    // Inserted in this order; the comments give why each lands where it does.
    const char* in[] = {
        "Paris",
        "paris",   // lower case sorts after every capital
        "Paris ",  // a trailing blank makes a different, later item
        "Oslo",
        "Paris",  // a duplicate goes after the existing equal item
        "Zurich",
        "\x81"
        "ber",  // a byte above 0x7F sorts after ASCII, not before it
        "Paris,FR",
    };
    for (const char* t : in)
        m.insert(LIT_SORTASCENDING, t);
    std::vector<std::string> want = {"Oslo",
                                     "Paris",
                                     "Paris",
                                     "Paris ",
                                     "Paris,FR",
                                     "Zurich",
                                     "paris",
                                     "\x81"
                                     "ber"};
    EXPECT_EQ(Items(m), want);
}

TEST(ListModel, EqualItemGoesAfterExistingOnes)
{
    ListModel m(true);
    m.insert(LIT_SORTASCENDING, "B");
    m.select(0, true);  // mark the first "B" so the two duplicates can be told apart
    EXPECT_EQ(m.insert(LIT_SORTASCENDING, "B"), 1);
    EXPECT_TRUE(m.selected(0));
    EXPECT_FALSE(m.selected(1));
    EXPECT_EQ(m.insert(LIT_SORTASCENDING, "A"), 0);
    EXPECT_EQ(m.insert(LIT_SORTDESCENDING, "C"), 0);  // descending on an ascending list: just a position
}

TEST(ListModel, PositionsEndAndErrors)
{
    ListModel m;
    EXPECT_EQ(m.insert(LIT_END, "a"), 0);
    EXPECT_EQ(m.insert(LIT_END, "b"), 1);
    EXPECT_EQ(m.insert(0, "c"), 0);
    EXPECT_EQ(m.insert(99, "d"), 3);
    EXPECT_EQ(m.insert(-7, "e"), LIT_ERROR);
    EXPECT_EQ(Items(m), (std::vector<std::string>{"c", "a", "b", "d"}));
    EXPECT_EQ(m.text(4), nullptr);
    EXPECT_EQ(m.text(-1), nullptr);
}

TEST(ListModel, SelectionWalkInListOrder)
{
    ListModel m(true);
    for (const char* t : {"a", "b", "c", "d", "e"})
        m.insert(LIT_END, t);
    // Selected in the order 3, 0, 4: the walk gives list order whatever the order of clicking.
    m.toggle(3);
    m.toggle(0);
    m.toggle(4);
    std::vector<int> walk;
    for (int p = m.nextSelected(LIT_FIRST); p != LIT_NONE; p = m.nextSelected(p))
        walk.push_back(p);
    EXPECT_EQ(walk, (std::vector<int>{0, 3, 4}));
    m.toggle(3);  // toggling again deselects
    EXPECT_FALSE(m.selected(3));
    bool changed = false;
    m.select(LIT_NONE, false, &changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(m.nextSelected(LIT_FIRST), LIT_NONE);
    EXPECT_FALSE(m.select(5, true));
}

TEST(ListModel, SingleSelectionKeepsOneItem)
{
    ListModel m(false);
    for (const char* t : {"a", "b", "c"})
        m.insert(LIT_END, t);
    m.select(0, true);
    m.select(2, true);
    EXPECT_FALSE(m.selected(0));
    EXPECT_TRUE(m.selected(2));
    EXPECT_EQ(m.nextSelected(LIT_FIRST), 2);
    EXPECT_EQ(m.nextSelected(2), LIT_NONE);
}

TEST(ListModel, CursorAndScrollingStayInRange)
{
    ListModel m(true);
    EXPECT_EQ(m.cursor(), -1);
    for (int i = 0; i < 20; ++i)
        m.insert(LIT_SORTASCENDING, std::to_string(100 - i).c_str());
    EXPECT_EQ(m.cursor(), 0);  // filling leaves the cursor at the top
    m.setCursor(25);
    EXPECT_EQ(m.cursor(), 19);
    m.revealCursor(8);
    EXPECT_EQ(m.top(), 12);  // the last eight rows show
    m.setCursor(3);
    m.revealCursor(8);
    EXPECT_EQ(m.top(), 3);
    m.setTop(100, 8);
    EXPECT_EQ(m.top(), 12);
    m.remove(19);
    m.remove(18);
    EXPECT_EQ(m.count(), 18);
    m.setCursor(17);
    m.remove(17);
    EXPECT_EQ(m.cursor(), 16);
    m.clear();
    EXPECT_EQ(m.cursor(), -1);
    EXPECT_EQ(m.top(), 0);
}

TEST(MenuModel, ItemTextParsing)
{
    struct Case {
        const char* text;
        const char* label;
        int mnemonic;
        const char* hint;
    } cases[] = {
        {"~Clock", "Clock", 0, ""},
        {"Exit Program\tF3", "Exit Program", -1, "F3"},
        {"Mi~nimize\tAlt+F9", "Minimize", 2, "Alt+F9"},
        {"a~~b ~c", "a~b c", 4, ""},  // "~~" is a tilde, the mnemonic is the next "~"
        {"trailing~", "trailing~", -1, ""},
    };
    for (const Case& c : cases) {
        ItemLabel l = ParseItemText(c.text);
        EXPECT_EQ(l.label, c.label) << c.text;
        EXPECT_EQ(l.mnemonic, c.mnemonic) << c.text;
        EXPECT_EQ(l.hint, c.hint) << c.text;
    }
}

TEST(MenuModel, InsertFindAndNavigate)
{
    MenuModel m;
    auto entry = [](const char* text, USHORT style, USHORT attr, USHORT id) {
        MenuEntry e;
        e.text = text;
        e.afStyle = style;
        e.afAttribute = attr;
        e.id = id;
        return e;
    };
    m.insert(MIT_END, entry("~Restore", MIS_TEXT, MIA_DISABLED, 1));
    m.insert(MIT_END, entry("~Move", MIS_TEXT, 0, 2));
    m.insert(MIT_END, entry("", MIS_SEPARATOR, 0, 0xFFFF));
    m.insert(MIT_END, entry("~Close", MIS_TEXT, 0, 3));
    EXPECT_EQ(m.insert(1, entry("~Size", MIS_TEXT, 0, 4)), 1);
    EXPECT_EQ(m.insert(40, entry("~About", MIS_TEXT, 0, 5)), 5);
    EXPECT_EQ(m.find(3), 4);
    EXPECT_EQ(m.find(77), -1);
    // Disabled items and separators are skipped, both ways, wrapping round.
    EXPECT_EQ(m.nextSelectable(-1, +1), 1);
    EXPECT_EQ(m.nextSelectable(2, +1), 4);
    EXPECT_EQ(m.nextSelectable(1, -1), 5);
    EXPECT_EQ(m.nextSelectable(-1, -1), 5);
    EXPECT_EQ(m.findMnemonic('c'), 4);
    EXPECT_EQ(m.findMnemonic('R'), -1);  // "Restore" is disabled
    EXPECT_EQ(m.findMnemonic('A'), 5);
    EXPECT_TRUE(m.removeAt(0));
    EXPECT_FALSE(m.removeAt(9));
    EXPECT_EQ(m.find(5), 4);
    MenuModel none;
    none.insert(MIT_END, entry("", MIS_SEPARATOR, 0, 0));
    EXPECT_EQ(none.nextSelectable(-1, 1), -1);
}

TEST(DialogUnits, ConvertByAverageWidthAndHeight)
{
    // With an average width of 7 and a height of 13: x by 7/4, y by 13/8, truncated toward 0.
    EXPECT_EQ(DialogUnitsX(22, 7), 38);
    EXPECT_EQ(DialogUnitsX(-16, 7), -28);
    EXPECT_EQ(DialogUnitsX(-3, 7), -5);
    EXPECT_EQ(DialogUnitsY(12, 13), 19);
    EXPECT_EQ(DialogUnitsY(87, 13), 141);
}

TEST(BreakText, CarriageReturnsAndWrapping)
{
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"", 60, {""}},
        {"\r\rText", 60, {"", "", "Text"}},
        {"one\r\ntwo\nthree", 0, {"one", "two", "three"}},
        {"aaa bbb ccc", 60, {"aaa bbb", "ccc"}},         // 7 characters fit in 42..60
        {"aaa   bbb", 30, {"aaa", "bbb"}},               // the blanks at the wrap go
        {"abcdefghijkl", 30, {"abcde", "fghij", "kl"}},  // a long word is cut
        {"ab cdefghijkl", 30, {"ab", "cdefg", "hijkl"}},
        {"end ", 60, {"end "}},  // a line that fits keeps its blanks
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BreakText(c.text, c.width, Fixed6), c.lines) << c.text;
    }
}
