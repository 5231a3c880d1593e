// Scenarios of the Select Location dialog, the About box and the help box on the headless
// desktop: the real templates and controls, driven by scripted clicks and keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "dialogs/dialogs.h"
#include "resources/resources.h"
#include "startup/veltrax.h"
#include "tests/dialogs/scene.h"

using namespace scene;

namespace {

std::string Padded(const std::string& placeText)
{
    std::string t = placeText;
    t.resize(RECORD_TEXT_LENGTH - PLACE_TEXT_COLUMN, ' ');
    return t;
}

// Shows the Select Location dialog as the commands do and returns its result.
USHORT RunSelect(SHORT mode)
{
    SelectMode = mode;
    return WinDlgBox(HWND_DESKTOP, MapClient, SelectDlgProc, NULLHANDLE, IDD_SELECT, NULL);
}

void FillSelectionList(SHORT value)
{
    std::fill(std::begin(SelectionList), std::end(SelectionList), value);
}

std::vector<SHORT> Selection(int count)
{
    return std::vector<SHORT>(SelectionList, SelectionList + count);
}

// A step that checks the Select Location dialog is up and clicks one of its buttons.
Scene::Step ClickButton(Scene& s, USHORT id)
{
    return [&s, id] {
        HWND dlg = ActiveDialog(IDD_SELECT);
        ASSERT_NE(dlg, NULLHANDLE);
        PushClickOn(s.desk(), WinWindowFromID(dlg, id));
    };
}

// A step that clicks the list item whose text begins with the given text.
Scene::Step ClickItem(Scene& s, const std::string& start, int clicks = 1)
{
    return [&s, start, clicks] {
        HWND dlg = ActiveDialog(IDD_SELECT);
        ASSERT_NE(dlg, NULLHANDLE);
        int item = FindItem(dlg, start);
        ASSERT_GE(item, 0) << start;
        POINTL p = ItemPoint(s.desk(), dlg, item);
        PushClick(s.host(), p.x, p.y, clicks);
    };
}

void ExpectScriptDone(const Scene& s)
{
    EXPECT_TRUE(s.finished()) << "the dialog closed before the script ended";
    EXPECT_EQ(s.idleWithoutScript(), 0) << "a box was left waiting after the script";
}

// ----- Select Location -----------------------------------------------------------------------

TEST(SelectDialog, ListsPlacesByModeAndCancelLeavesNothing)
{
    struct Case {
        SHORT mode;
        std::vector<std::string> items;
    } cases[] = {
        {SELECT_EVERY_PLACE, {"Berlin", "Bombay", "London", "New York", "Paris", "Tokyo"}},
        {SELECT_CLOCK_PLACES, {"Bombay", "Paris"}},   // the places with a clock
        {SELECT_MARKED_PLACES, {"London", "Tokyo"}},  // the marked places
        {3, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        Scene s;
        LocationTable[London].LocationStatus = '*';
        LocationTable[Paris].LocationStatus = 3;
        LocationTable[Tokyo].LocationStatus = '*';
        LocationTable[Bombay].LocationStatus = 0;
        FillSelectionList(77);
        int pointerChanges = s.host().pointerChanges();
        std::vector<std::string> shown;
        s.script({[&] {
                      HWND dlg = ActiveDialog(IDD_SELECT);
                      ASSERT_NE(dlg, NULLHANDLE);
                      shown = ListItems(dlg);
                      // The wait pointer was shown while the list filled, then the old one again.
                      EXPECT_GE(s.host().pointerChanges(), pointerChanges + 2);
                      EXPECT_EQ(s.host().pointer(), host::PointerShape::Arrow);
                  },
                  ClickButton(s, IDC_CANCEL)});
        EXPECT_EQ(RunSelect(c.mode), FALSE);
        ExpectScriptDone(s);
        std::vector<std::string> expected;
        for (const std::string& name : c.items) {
            for (int i = 0; i < PlaceCount; i++)
                if (PlaceText(i).compare(0, name.size(), name) == 0)
                    expected.push_back(PlaceText(i));
        }
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(Selection(PlaceCount), std::vector<SHORT>(PlaceCount, -1));
        EXPECT_EQ(SelectionList[PlaceCount], 77) << "entries from LocationCount on are never touched";
    }
}

TEST(SelectDialog, ConfirmWithNothingSelected)
{
    Scene s;
    FillSelectionList(5);
    s.script({ClickButton(s, IDC_ENTER)});
    EXPECT_EQ(RunSelect(SELECT_EVERY_PLACE), TRUE);
    ExpectScriptDone(s);
    EXPECT_EQ(Selection(PlaceCount), std::vector<SHORT>(PlaceCount, -1));
}

// Chosen places are stored in list order: Berlin (index 2) before London (index 0), although
// London was clicked first.
TEST(SelectDialog, StoresInListOrderNotClickOrder)
{
    Scene s;
    s.script({ClickItem(s, "London"), ClickItem(s, "Berlin"), ClickButton(s, IDC_ENTER)});
    EXPECT_EQ(RunSelect(SELECT_EVERY_PLACE), TRUE);
    ExpectScriptDone(s);
    EXPECT_EQ(Selection(3), (std::vector<SHORT>{Berlin, London, -1}));
}

// Every way of confirming takes the whole selection; Esc cancels like "Cancel".
TEST(SelectDialog, WaysOfClosing)
{
    struct Case {
        const char* what;
        std::function<Scene::Step(Scene&)> close;
        USHORT result;
        std::vector<SHORT> stored;
    } cases[] = {
        {"double click (LN_ENTER)", [](Scene& s) { return ClickItem(s, "Paris", 2); }, TRUE, {Paris, Tokyo, -1}},
        {"Enter key in the list",
         [](Scene& s) { return Scene::Step([&s] { PushKey(s.host(), VK_NEWLINE); }); },
         TRUE,
         {Tokyo, -1, -1}},
        {"Enter button", [](Scene& s) { return ClickButton(s, IDC_ENTER); }, TRUE, {Tokyo, -1, -1}},
        {"Esc (the default processing's DID_CANCEL)",
         [](Scene& s) { return Scene::Step([&s] { PushKey(s.host(), VK_ESC); }); },
         DID_CANCEL,
         {-1, -1, -1}},
        {"Cancel", [](Scene& s) { return ClickButton(s, IDC_CANCEL); }, FALSE, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        s.script({ClickItem(s, "Tokyo"), c.close(s)});
        EXPECT_EQ(RunSelect(SELECT_EVERY_PLACE), c.result);
        ExpectScriptDone(s);
        EXPECT_EQ(Selection(3), c.stored);
    }
}

// Two records with the same text are both listed and both resolve to the first record, also
// when only the second one qualified for the list.
TEST(SelectDialog, SameTextResolvesToTheFirstRecord)
{
    std::vector<std::string> lines = {
        LocationLine(" 10 45 E 59 55 N  1.00", "Oslo, Norway"),
        LocationLine(" 77  2 W 12  3 S -5.00", "Lima, Peru"),
        LocationLine(" 10 45 E 59 55 N  1.00", "Oslo, Norway"),
    };
    {
        Scene s(lines);
        std::vector<std::string> shown;
        s.script({[&] { shown = ListItems(ActiveDialog(IDD_SELECT)); },
                  [&] {
                      // Select both Oslo items, then confirm.
                      HWND dlg = ActiveDialog(IDD_SELECT);
                      POINTL a = ItemPoint(s.desk(), dlg, 1), b = ItemPoint(s.desk(), dlg, 2);
                      PushClick(s.host(), a.x, a.y);
                      PushClick(s.host(), b.x, b.y);
                  },
                  ClickButton(s, IDC_ENTER)});
        RunSelect(SELECT_EVERY_PLACE);
        ExpectScriptDone(s);
        EXPECT_EQ(shown,
                  (std::vector<std::string>{Padded("Lima, Peru"), Padded("Oslo, Norway"), Padded("Oslo, Norway")}));
        EXPECT_EQ(Selection(3), (std::vector<SHORT>{0, 0, -1}));
    }
    {
        Scene s(lines);
        LocationTable[2].LocationStatus = '*';
        s.script({ClickItem(s, "Oslo"), ClickButton(s, IDC_ENTER)});
        RunSelect(SELECT_MARKED_PLACES);
        ExpectScriptDone(s);
        EXPECT_EQ(Selection(3), (std::vector<SHORT>{0, -1, -1}));
    }
}

// Texts that differ only in trailing blanks (here ended early by a NUL in the record) or in the
// part after the comma are different items, each resolving to its own record.
TEST(SelectDialog, TrailingBlanksAndCountryPartsAreDifferentItems)
{
    std::vector<std::string> lines = {
        LocationLine(" 10 45 E 59 55 N  1.00", std::string("Oslo \0", 6)),
        LocationLine(" 10 45 E 59 55 N  1.00", "Oslo, Norway"),
        LocationLine(" 10 45 E 59 55 N  1.00", std::string("Oslo\0", 5)),
        LocationLine(" 10 45 E 59 55 N  1.00", "Oslo, Sweden"),
    };
    // In list order: "Oslo", "Oslo ", "Oslo, Norway...", "Oslo, Sweden...".
    const SHORT recordOfItem[] = {2, 0, 1, 3};
    for (int item = 0; item < 4; item++) {
        SCOPED_TRACE("item " + std::to_string(item));
        Scene s(lines);
        std::vector<std::string> shown;
        s.script({[&] {
                      HWND dlg = ActiveDialog(IDD_SELECT);
                      shown = ListItems(dlg);
                      POINTL p = ItemPoint(s.desk(), dlg, item);
                      PushClick(s.host(), p.x, p.y);
                  },
                  ClickButton(s, IDC_ENTER)});
        RunSelect(SELECT_EVERY_PLACE);
        ExpectScriptDone(s);
        EXPECT_EQ(shown, (std::vector<std::string>{"Oslo", "Oslo ", Padded("Oslo, Norway"), Padded("Oslo, Sweden")}));
        EXPECT_EQ(Selection(4), (std::vector<SHORT>{recordOfItem[item], -1, -1, -1}));
    }
}

TEST(SelectDialog, EmptyTableWritesNoEntry)
{
    Scene s({testprogram::Line("* no places")});
    ASSERT_EQ(LocationCount, 0);
    FillSelectionList(9);
    size_t items = 99;
    s.script({[&] { items = ListItems(ActiveDialog(IDD_SELECT)).size(); }, ClickButton(s, IDC_ENTER)});
    EXPECT_EQ(RunSelect(SELECT_EVERY_PLACE), TRUE);
    ExpectScriptDone(s);
    EXPECT_EQ(items, 0u);
    EXPECT_EQ(SelectionList[0], 9);
}

// ----- About box ----------------------------------------------------------------------------

// The About box, from the map's command and from "~About" at the end of the system menu:
// the version and the title, Esc leaves it open, Enter (key or button) closes it.
TEST(AboutBox, ShowsTheVersionAndClosesOnlyByEnter)
{
    struct Case {
        const char* what;
        bool bySystemMenu;
        bool byKey;
    } cases[] = {
        {"command, Enter key", false, true},
        {"command, Enter button", false, false},
        {"system menu, Enter key", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        std::vector<std::string> texts;
        s.script({[&] {
                      HWND dlg = ActiveDialog(IDD_ABOUT);
                      ASSERT_NE(dlg, NULLHANDLE);
                      texts = ChildTexts(dlg);
                      PushKey(s.host(), VK_ESC);
                  },
                  [&] {
                      HWND dlg = ActiveDialog(IDD_ABOUT);
                      ASSERT_NE(dlg, NULLHANDLE) << "Esc closed the About box";
                      if (c.byKey)
                          PushKey(s.host(), VK_NEWLINE);
                      else
                          PushClickOn(s.desk(), WinWindowFromID(dlg, DID_OK));
                  }});
        if (c.bySystemMenu) {
            PushClickOn(s.desk(), WinWindowFromID(MapFrame, FID_SYSMENU));
            PushKey(s.host(), 0, 'a');
            s.desk().pump();
        } else {
            s.command(IDM_ABOUT);
        }
        ExpectScriptDone(s);
        EXPECT_EQ(s.mapCommands(), std::vector<USHORT>{IDM_ABOUT});
        EXPECT_EQ(ActiveDialog(IDD_ABOUT), NULLHANDLE);
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Version 1.03"), texts.end());
        EXPECT_EQ(std::find(texts.begin(), texts.end(), "Version 0.00"), texts.end());
        EXPECT_NE(std::find(texts.begin(), texts.end(), "- - V E L T R A X - -"), texts.end());
    }
}

// ----- Help box -----------------------------------------------------------------------------

const char kHelpText[] =
    "\r\rThe Mark in top corner of Clock Face indicates time is either AM (top Left) or PM (top right). "
    "\r\rThe Reference File VELTRAX.REF can be customised using a normal Text Editor (see VELTRAX.DOC for "
    "details).";

// A text as the headless desktop writes a message box: a line end for each CR.
std::string Lines(std::string text)
{
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

struct BoxSeen {
    HWND owner = NULLHANDLE;
    std::vector<std::string> texts;  // of the box's controls
    RECTL rect{};
    std::vector<uint32_t> pels;
};

// A step that records the active box titled caption and presses Enter.
Scene::Step SeeBox(Scene& s, const char* caption, BoxSeen& seen)
{
    return [&s, caption, &seen] {
        HWND box = ActiveWindowTitled(caption);
        ASSERT_NE(box, NULLHANDLE);
        seen.owner = WinQueryWindow(box, QW_OWNER, FALSE);
        seen.texts = ChildTexts(box);
        seen.rect = s.desk().desktopRect(box);
        for (LONG y = seen.rect.yBottom; y < seen.rect.yTop; y++)
            for (LONG x = seen.rect.xLeft; x < seen.rect.xRight; x++)
                seen.pels.push_back(s.desk().pel(x, y));
        PushKey(s.host(), VK_NEWLINE);
    };
}

// The help command shows strings 305 and 306 joined, with CRs for "^", under the map's title,
// owned by the map frame, looking exactly like a box of style MB_ENTER | MB_ICONEXCLAMATION.
TEST(HelpBox, JoinedTextAndStyleOfTheHelpCommand)
{
    ASSERT_EQ(std::strlen(kHelpText), 205u);
    Scene s;
    BoxSeen help, reference, plain;
    s.script({SeeBox(s, "- - THE VELTRAX - -", help)});
    s.command(IDM_HELP);
    ExpectScriptDone(s);
    EXPECT_EQ(help.owner, MapFrame);
    EXPECT_EQ(s.errorOutput(), "- - THE VELTRAX - -: " + Lines(kHelpText) + "\n");
    EXPECT_EQ(std::count(help.texts.begin(), help.texts.end(), "Enter"), 1);

    s.script({SeeBox(s, "- - THE VELTRAX - -", reference)});
    WinMessageBox(HWND_DESKTOP, MapFrame, kHelpText, "- - THE VELTRAX - -", 0, MB_ENTER | MB_ICONEXCLAMATION);
    s.script({SeeBox(s, "- - THE VELTRAX - -", plain)});
    WinMessageBox(HWND_DESKTOP, MapFrame, kHelpText, "- - THE VELTRAX - -", 0, MB_ENTER);
    ExpectScriptDone(s);
    EXPECT_TRUE(help.pels == reference.pels) << "the help box differs from MB_ENTER | MB_ICONEXCLAMATION";
    EXPECT_FALSE(help.pels == plain.pels) << "the comparison cannot tell the icon";
}

// Joining stops at a string that does not end in a space, or at a missing or empty one; a text
// longer than the 767 characters of the help buffer is cut there.
TEST(HelpBox, JoiningEndsAndLongTextsAreCut)
{
    static std::string s1, s2, s3, s4;
    s1 = "^" + std::string(252, 'a') + " ";  // 254 characters ending in a space
    s2 = std::string(253, 'b') + " ";
    s3 = std::string(253, 'c') + " ";
    s4 = std::string(253, 'd') + " ";
    static STRINGTPL strings[] = {
        {400, s1.c_str()}, {401, s2.c_str()}, {402, s3.c_str()}, {403, s4.c_str()},  // too long together
        {410, "one "},     {411, "^two"},     {412, "three"},                        // 412 is not reached
        {420, "lonely "},                                                            // 421 missing
        {430, "before "},  {431, ""},         {432, "after"},                        // empty ends it
    };
    static const RESOURCES resources = {nullptr, 0, nullptr, 0, nullptr, 0, strings, sizeof strings / sizeof strings[0],
                                        nullptr, 0};
    std::string joined = s1 + s2 + s3 + s4;
    std::replace(joined.begin(), joined.end(), '^', '\r');
    struct Case {
        USHORT first;
        std::string text;
    } cases[] = {
        {400, joined.substr(0, 767)},
        {410, "one \rtwo"},
        {420, "lonely "},
        {430, "before "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        Scene s(&resources);
        BoxSeen seen;
        s.script({SeeBox(s, "Help", seen)});
        HelpBox(c.first, MB_OK, HWND_DESKTOP, "Help");
        ExpectScriptDone(s);
        EXPECT_EQ(s.errorOutput(), "Help: " + Lines(c.text) + "\n");
    }
}

}  // namespace
