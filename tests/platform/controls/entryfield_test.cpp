// The entry field on the headless desktop: editing keys and their selection (a table of key
// sequences), the text limit, the caret and the selection by mouse, EN_CHANGE, and every pel
// of a small field with a selection and the caret.
#include <string>
#include <vector>

#include "tests/platform/controls/fixture.h"

namespace ctl {
namespace {

constexpr USHORT kFieldId = 7;
constexpr int kFieldWidth = 120;

class EntryFieldTest : public ControlsTest {
protected:
    HWND client = NULLHANDLE;
    HWND field = NULLHANDLE;
    int fieldHeight = 0;

    void SetUp() override
    {
        ControlsTest::SetUp();
        MakeFrame(FCF_TITLEBAR, &client);
        fieldHeight = gpi::DefaultFontMetrics().height + 4;
        field = WinCreateWindow(client, WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP, 10, 10, kFieldWidth,
                                static_cast<SHORT>(fieldHeight), client, HWND_TOP, kFieldId, nullptr, nullptr);
        ASSERT_TRUE(field);
        WinSetFocus(HWND_DESKTOP, field);
        desk.pump();
    }
    std::string Text()
    {
        char buf[80];
        WinQueryWindowText(field, sizeof buf, buf);
        return buf;
    }
    std::pair<int, int> Selection()
    {
        ULONG sel = LONGFROMMR(WinSendMsg(field, EM_QUERYSEL, MPVOID, MPVOID));
        return {LOUSHORT(sel), HIUSHORT(sel)};
    }
    int Changes()
    {
        int n = 0;
        for (const harness::Message& m : rec.messages())
            if (m.hwnd == client && m.msg == WM_CONTROL && m.mp1 == MAKEULONG(kFieldId, EN_CHANGE))
                ++n;
        return n;
    }
    // The desktop x of the boundary before character i of text, with the text unscrolled.
    LONG BoundaryX(const std::string& text, int i)
    {
        return desk.desktopRect(field).xLeft + 3 + (i > 0 ? gpi::TextWidth(text.data(), i) : 0);
    }
    LONG MiddleY()
    {
        RECTL r = desk.desktopRect(field);
        return (r.yBottom + r.yTop) / 2;
    }
};

// One step of a key sequence: a virtual key with modifiers, or text typed.
struct Step {
    unsigned vk;
    unsigned mods;
    const char* text;
};
constexpr Step Keys(unsigned vk, unsigned mods = 0)
{
    return {vk, mods, nullptr};
}
constexpr Step Typed(const char* text)
{
    return {0, 0, text};
}

TEST_F(EntryFieldTest, EditingKeys)
{
    using harness::Desktop;
    const unsigned S = host::ModShift;
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* text;
        int anchor, caret;
        int changes;
    } cases[] = {
        {"typing", {Typed("Oslo")}, "Oslo", 4, 4, 4},
        {"backspace before the caret",
         {Typed("Oslo"), Keys(VK_LEFT), Keys(VK_LEFT), Keys(VK_BACKSPACE)},
         "Olo",
         1,
         1,
         5},
        {"delete after the caret", {Typed("Oslo"), Keys(VK_HOME), Keys(VK_DELETE)}, "slo", 0, 0, 5},
        {"typing over a selection",
         {Typed("Oslo"), Keys(VK_HOME), Keys(VK_RIGHT, S), Keys(VK_RIGHT, S), Typed("X")},
         "Xlo",
         1,
         1,
         5},
        {"shift home then delete", {Typed("Oslo"), Keys(VK_HOME, S), Keys(VK_DELETE)}, "", 0, 0, 5},
        {"shift end selects to the end", {Typed("Oslo"), Keys(VK_HOME), Keys(VK_END, S)}, "Oslo", 0, 4, 4},
        {"left collapses a selection to its start",
         {Typed("Oslo"), Keys(VK_HOME), Keys(VK_END, S), Keys(VK_LEFT)},
         "Oslo",
         0,
         0,
         4},
        {"right collapses a selection to its end",
         {Typed("Oslo"), Keys(VK_LEFT, S), Keys(VK_LEFT, S), Keys(VK_RIGHT)},
         "Oslo",
         4,
         4,
         4},
        {"backspace removes the whole selection",
         {Typed("Oslo"), Keys(VK_LEFT, S), Keys(VK_LEFT, S), Keys(VK_BACKSPACE)},
         "Os",
         2,
         2,
         5},
        {"nothing to remove changes nothing",
         {Typed("ab"), Keys(VK_HOME), Keys(VK_BACKSPACE), Keys(VK_END), Keys(VK_DELETE)},
         "ab",
         2,
         2,
         2},
        {"insert in the middle", {Typed("Lndon"), Keys(VK_HOME), Keys(VK_RIGHT), Typed("o")}, "London", 2, 2, 6},
    };
    for (const Case& c : cases) {
        WinSetWindowText(field, "");
        WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(0, 0), MPVOID);
        rec.clear();
        for (const Step& s : c.steps) {
            if (s.text)
                desk.type(s.text);
            else
                desk.key(s.vk, s.mods);
        }
        EXPECT_EQ(Text(), c.text) << c.what;
        EXPECT_EQ(Selection(), std::make_pair(c.anchor, c.caret)) << c.what;
        EXPECT_EQ(Changes(), c.changes) << c.what;
    }
}

TEST_F(EntryFieldTest, TextLimitStopsTyping)
{
    WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(3), MPVOID);
    desk.type("Oslo");
    EXPECT_EQ(Text(), "Osl");
    EXPECT_EQ(Changes(), 3);
    // Over a selection the limit counts what stays.
    desk.key(VK_LEFT, host::ModShift);
    desk.type("xy");
    EXPECT_EQ(Text(), "Osx");
}

TEST_F(EntryFieldTest, MouseSetsCaretAndSelects)
{
    const std::string text = "Berlin";
    WinSetWindowText(field, text.c_str());
    // A click just right of the boundary after "Ber" puts the caret there.
    desk.click(static_cast<int>(BoundaryX(text, 3)) + 1, static_cast<int>(MiddleY()));
    EXPECT_EQ(Selection(), std::make_pair(3, 3));
    // A drag from boundary 1 to boundary 5 selects "erli".
    desk.drag(static_cast<int>(BoundaryX(text, 1)), static_cast<int>(MiddleY()), static_cast<int>(BoundaryX(text, 5)),
              static_cast<int>(MiddleY()));
    EXPECT_EQ(Selection(), std::make_pair(1, 5));
    // Shift and a click keep the anchor and move the caret.
    desk.host().pushMouseDown(static_cast<int>(BoundaryX(text, 6)) + 2, static_cast<int>(MiddleY()), 1, 1,
                              host::ModShift);
    desk.host().pushMouseUp(static_cast<int>(BoundaryX(text, 6)) + 2, static_cast<int>(MiddleY()), 1, host::ModShift);
    desk.pump();
    EXPECT_EQ(Selection(), std::make_pair(1, 6));
    desk.type("!");
    EXPECT_EQ(Text(), "B!");
}

// Every pel of the field: the one-pel border, the white inside, the text's ink only where its
// characters stand, the selection's block of highlight, and the caret's column.
TEST_F(EntryFieldTest, EveryPelOfSelectionAndCaret)
{
    const std::string text = "Oslo";
    desk.type(text.c_str());
    desk.key(VK_HOME);
    desk.key(VK_RIGHT);
    desk.key(VK_RIGHT, host::ModShift);
    desk.key(VK_RIGHT, host::ModShift);  // "sl" selected, the caret after it
    const gpi::FontMetrics& fm = gpi::DefaultFontMetrics();
    const int base = (fieldHeight - fm.height) / 2 + fm.descent;
    auto x = [&](int i) { return 3 + (i > 0 ? gpi::TextWidth(text.data(), i) : 0); };
    const int selLeft = x(1), selRight = x(3), caret = x(3);
    const int textRight = x(4);
    int ink = 0, hilite = 0;
    for (int py = 0; py < fieldHeight; ++py) {
        for (int px = 0; px < kFieldWidth; ++px) {
            uint32_t pel = desk.windowPel(field, px, py);
            bool border = px == 0 || py == 0 || px == kFieldWidth - 1 || py == fieldHeight - 1;
            bool band = py >= base - fm.descent && py < base + fm.ascent;
            if (border) {
                ASSERT_EQ(pel, win::kBorderColor) << px << "," << py;
            } else if (band && px == caret) {
                ASSERT_EQ(pel, win::kTextColor) << "caret " << px << "," << py;
            } else if (band && px >= selLeft && px < selRight) {
                ASSERT_TRUE(pel == win::kHiliteColor || pel == win::kHiliteTextColor) << px << "," << py;
                hilite += pel == win::kHiliteColor;
            } else if (px >= x(0) && px < textRight && band) {
                ASSERT_TRUE(pel == win::kWindowColor || pel == win::kTextColor) << px << "," << py;
                ink += pel == win::kTextColor;
            } else {
                ASSERT_EQ(pel, win::kWindowColor) << px << "," << py;
            }
        }
    }
    EXPECT_GT(ink, 0);     // "O" and "o" were drawn
    EXPECT_GT(hilite, 0);  // and the highlight shows around "sl"
    // Without the focus the caret goes and its column is white or ink again.
    WinSetFocus(HWND_DESKTOP, client);
    desk.pump();
    bool caretLeft = false;
    for (int py = base - fm.descent; py < base + fm.ascent; ++py)
        caretLeft |= desk.windowPel(field, caret, py) != win::kTextColor;
    EXPECT_TRUE(caretLeft);
}

// A text wider than the field scrolls: the caret stays inside, and Home brings the start back.
TEST_F(EntryFieldTest, ScrollsToKeepCaretVisible)
{
    WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(60), MPVOID);
    const std::string text = "Llanfairpwllgwyngyllgogerychwyrndrobwllllantysiliogogogoch";
    desk.type(text.c_str());
    ASSERT_EQ(Text(), text);
    const gpi::FontMetrics& fm = gpi::DefaultFontMetrics();
    const int base = (fieldHeight - fm.height) / 2 + fm.descent;
    // The caret is a full column of text colour somewhere inside the border.
    auto caretColumn = [&]() {
        for (int px = kFieldWidth - 2; px > 0; --px) {
            bool full = true;
            for (int py = base - fm.descent; py < base + fm.ascent && full; ++py)
                full = desk.windowPel(field, px, py) == win::kTextColor;
            if (full)
                return px;
        }
        return -1;
    };
    EXPECT_GT(caretColumn(), kFieldWidth / 2);
    desk.key(VK_HOME);
    EXPECT_EQ(caretColumn(), 3);
}

}  // namespace
}  // namespace ctl
