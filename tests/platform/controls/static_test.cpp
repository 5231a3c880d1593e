// Static controls on the headless desktop: where text lands for each alignment, word
// wrapping, the one-pel frame, and a repaint after WinSetWindowText.
#include <algorithm>

#include "tests/platform/controls/fixture.h"

namespace ctl {
namespace {

// Creates static controls inside a frame's client window and checks them by the pels they paint,
// not by return values. Make places a control and pumps the desktop, then Ink scans it for
// text-coloured pels and gives back their bounding box, which the text tests compare with the
// font's metrics. Coordinates are the window's own, with y growing upwards from 0 at the bottom
// edge. The checks on text allow some slack, because letters do not fill the whole height of their
// line.
class StaticTest : public ControlsTest {
protected:
    HWND client = NULLHANDLE;
    void SetUp() override
    {
        ControlsTest::SetUp();
        MakeFrame(FCF_TITLEBAR, &client);
    }
    HWND Make(ULONG style, const char* text, int cx, int cy, SHORT y = 10)
    {
        HWND s = WinCreateWindow(client, WC_STATIC, text, WS_VISIBLE | style, 10, y, static_cast<SHORT>(cx),
                                 static_cast<SHORT>(cy), client, HWND_TOP, 0, nullptr, nullptr);
        desk.pump();
        return s;
    }
    // The smallest rectangle holding every text-coloured pel of the window (empty: none).
    RECTL Ink(HWND hwnd, int cx, int cy)
    {
        // Starts inside out, so the first text pel sets all four sides. With no such pel it stays
        // that way: xLeft is cx and xRight is 0. Right and top are exclusive, hence the + 1 below.
        RECTL r{cx, cy, 0, 0};
        for (int y = 0; y < cy; ++y) {
            for (int x = 0; x < cx; ++x) {
                if (desk.windowPel(hwnd, x, y) != win::kTextColor)
                    continue;
                r.xLeft = std::min<LONG>(r.xLeft, x);
                r.yBottom = std::min<LONG>(r.yBottom, y);
                r.xRight = std::max<LONG>(r.xRight, x + 1);
                r.yTop = std::max<LONG>(r.yTop, y + 1);
            }
        }
        return r;
    }
};

TEST_F(StaticTest, TextAlignment)
{
    const int w = 120, h = 40;
    const int fh = gpi::DefaultFontMetrics().height;
    struct Case {
        ULONG style;
        const char* what;
    } cases[] = {
        {SS_TEXT | DT_LEFT, "left, top"},          {SS_TEXT | DT_RIGHT, "right"},
        {SS_TEXT | DT_CENTER, "centre"},           {SS_TEXT | DT_LEFT | DT_VCENTER, "vertical centre"},
        {SS_TEXT | DT_LEFT | DT_BOTTOM, "bottom"},
    };
    for (const Case& c : cases) {
        HWND s = Make(c.style, "Text", w, h);
        RECTL ink = Ink(s, w, h);
        ASSERT_LT(ink.xLeft, ink.xRight) << c.what;
        int tw = gpi::TextWidth("Text", 4);
        if (c.style & DT_RIGHT) {
            EXPECT_GE(ink.xRight, w - 3) << c.what;
        } else if (c.style & DT_CENTER) {
            // The sum of the two edges is twice the centre, so it is compared with the full width:
            // ink from 48 to 72 gives 120, exactly centred.
            EXPECT_LE(std::abs(static_cast<int>(ink.xLeft + ink.xRight) - w), 3) << c.what;
        } else {
            EXPECT_LE(ink.xLeft, 2) << c.what;
            EXPECT_LE(ink.xRight, tw + 1) << c.what;
        }
        if (c.style & DT_VCENTER) {
            EXPECT_LE(std::abs(static_cast<int>(ink.yBottom + ink.yTop) - h), fh / 2 + 1) << c.what;
        } else if (c.style & DT_BOTTOM) {
            EXPECT_LE(ink.yBottom, fh / 2) << c.what;
        } else {
            EXPECT_GE(ink.yTop, h - fh / 2) << c.what;
        }
        // The next case goes to the same place, so this control must be gone first.
        WinDestroyWindow(s);
    }
}

TEST_F(StaticTest, WordBreakWrapsAtBlanks)
{
    const int fh = gpi::DefaultFontMetrics().height;
    // Two pels more than the first two words need, so "place" cannot fit beside them.
    const int w = gpi::TextWidth("Mark every", 10) + 2, h = 3 * fh;
    HWND one = Make(SS_TEXT, "Mark every place", w, h);
    HWND wrap = Make(SS_TEXT | DT_WORDBREAK, "Mark every place", w, h, static_cast<SHORT>(20 + h));
    RECTL a = Ink(one, w, h), b = Ink(wrap, w, h);
    EXPECT_LE(a.yTop - a.yBottom, fh);  // one line, cut at the edge
    EXPECT_GT(b.yTop - b.yBottom, fh);  // two lines
    EXPECT_LE(b.yTop - b.yBottom, 2 * fh);
}

TEST_F(StaticTest, FrameIsOnePelAndLeavesTheInside)
{
    const int w = 6, h = 4;
    HWND s = Make(SS_FGNDFRAME, nullptr, w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // In a 6 by 4 window this holds for 16 pels and leaves 8 inside.
            bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            EXPECT_EQ(desk.windowPel(s, x, y), edge ? win::kTextColor : desk.windowPel(client, 11, 11))
                << x << "," << y;
        }
    }
}

TEST_F(StaticTest, SetWindowTextRepaints)
{
    const int w = 120, h = 20;
    HWND s = Make(SS_TEXT, "", w, h);
    // Ink leaves xRight at 0 when it finds no text, so this is the blank state the later check is
    // measured against.
    EXPECT_EQ(Ink(s, w, h).xRight, 0);
    WinSetWindowText(s, "Version 1.03");
    desk.pump();
    EXPECT_GT(Ink(s, w, h).xRight, 0);
}

}  // namespace
}  // namespace ctl
