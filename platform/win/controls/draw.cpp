// Helpers shared by the controls: window queries, painting, edges, labels with mnemonics,
// filled shapes and the message-box icons.
#include <algorithm>
#include <cmath>

#include "platform/win/controls/controls.h"
#include "platform/win/internal.h"

namespace win::controls {

// Gives the controls their common window queries and painting. PaintWindow wraps a drawing
// callback in WinBeginPaint and WinEndPaint and hands it a painter; the drawing functions work on
// such a painter and keep no state of their own. Coordinates grow upwards, and a rectangle leaves
// out its right column and top row, so a one-row fill runs from y to y + 1. Polygons and circles
// are filled row by row, and the icons are built by laying smaller shapes over larger ones.
RECTL WindowRect(HWND hwnd)
{
    RECTL r{0, 0, 0, 0};
    WinQueryWindowRect(hwnd, &r);
    return r;
}

std::string WindowText(HWND hwnd)
{
    SHORT n = WinQueryWindowTextLength(hwnd);
    if (n <= 0)
        return std::string();
    // One byte more than the text, for the terminating null that the query writes; the resize
    // below drops it again.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    SHORT got = WinQueryWindowText(hwnd, static_cast<SHORT>(n + 1), s.data());
    s.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return s;
}

ULONG WindowStyle(HWND hwnd)
{
    return WinQueryWindowULong(hwnd, QWL_STYLE);
}

HWND Owner(HWND hwnd)
{
    // A window without an owner reports to its parent instead, so notifications still have a
    // receiver.
    HWND owner = WinQueryWindow(hwnd, QW_OWNER, FALSE);
    return owner ? owner : WinQueryWindow(hwnd, QW_PARENT, FALSE);
}

void Invalidate(HWND hwnd)
{
    WinInvalidateRegion(hwnd, NULLHANDLE, FALSE);
}

// The callback gets the whole window rectangle, not the update rectangle, so it has to draw the
// complete control. It is not called when WinBeginPaint fails.
void PaintWindow(HWND hwnd, const std::function<void(gpi::Painter&, const RECTL&)>& draw)
{
    RECTL update;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
    if (!hps)
        return;
    RECTL rect = WindowRect(hwnd);
    gpi::Paint(hps, [&](gpi::Painter& p) { draw(p, rect); });
    WinEndPaint(hps);
}

MRESULT ForwardChar(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
    HWND owner = WinQueryWindow(hwnd, QW_OWNER, FALSE);
    // Unlike Owner, this does not fall back to the parent: without an owner the key counts as not
    // processed.
    if (!owner || owner == HWND_DESKTOP)
        return MRFROMSHORT(FALSE);
    return WinSendMsg(owner, WM_CHAR, mp1, mp2);
}

// The top-left colour takes the two shared corners. For {0, 0, 10, 5} it fills row 4 and column 0
// in full; the other colour gets row 0 from x = 1 and column 9 from y = 1 to 3.
void DrawEdges(gpi::Painter& p, const RECTL& r, uint32_t topLeft, uint32_t bottomRight)
{
    if (r.xRight <= r.xLeft || r.yTop <= r.yBottom)
        return;
    p.fillRect({r.xLeft, r.yTop - 1, r.xRight, r.yTop}, topLeft);
    p.fillRect({r.xLeft, r.yBottom, r.xLeft + 1, r.yTop}, topLeft);
    p.fillRect({r.xLeft + 1, r.yBottom, r.xRight, r.yBottom + 1}, bottomRight);
    p.fillRect({r.xRight - 1, r.yBottom + 1, r.xRight, r.yTop - 1}, bottomRight);
}

void DrawDottedRect(gpi::Painter& p, const RECTL& r, uint32_t rgb)
{
    for (LONG x = r.xLeft; x < r.xRight; x += 2) {
        p.pixel(x, r.yBottom, rgb);
        p.pixel(x, r.yTop - 1, rgb);
    }
    for (LONG y = r.yBottom; y < r.yTop; y += 2) {
        p.pixel(r.xLeft, y, rgb);
        p.pixel(r.xRight - 1, y, rgb);
    }
}

int LabelWidth(const std::string& label)
{
    return gpi::TextWidth(label.data(), static_cast<int>(label.size()));
}

// Returns the width reported for the text. The mnemonic is the index of the character to
// underline; a negative index or one past the end draws no underline.
int DrawLabel(gpi::Painter& p, int x, int baseline, const std::string& label, int mnemonic, uint32_t rgb)
{
    int w = p.text(x, baseline, label.data(), static_cast<int>(label.size()), rgb);
    if (mnemonic >= 0 && mnemonic < static_cast<int>(label.size())) {
        int x0 = x + gpi::TextWidth(label.data(), mnemonic);
        int x1 = x + gpi::TextWidth(label.data(), mnemonic + 1);
        // The line lies in the upper part of the descent: a descent of 4 puts it at baseline - 2,
        // one of 2 or less at baseline - 1.
        int y = baseline - 1 - std::max(0, gpi::DefaultFontMetrics().descent / 2 - 1);
        p.fillRect({x0, y, std::max(x1, x0 + 1), y + 1}, rgb);
    }
    return w;
}

int CentredBaseline(const RECTL& r)
{
    const gpi::FontMetrics& fm = gpi::DefaultFontMetrics();
    int h = static_cast<int>(r.yTop - r.yBottom);
    // With a height of 20, a font height of 13 and a descent of 3, the margin is 3 and the
    // baseline lies 6 above the bottom.
    return static_cast<int>(r.yBottom) + (h - fm.height) / 2 + fm.descent;
}

// Takes the corners in order and joins the last to the first. Each row is filled between pairs of
// edge crossings, so concave outlines work too.
void FillPolygon(gpi::Painter& p, const std::vector<POINTL>& pts, uint32_t rgb)
{
    if (pts.size() < 3)
        return;
    LONG ymin = pts[0].y, ymax = pts[0].y;
    for (const POINTL& q : pts) {
        ymin = std::min(ymin, q.y);
        ymax = std::max(ymax, q.y);
    }
    std::vector<double> xs;
    for (LONG y = ymin; y < ymax; ++y) {
        double sy = y + 0.5;  // sample each row at its centre
        xs.clear();
        for (size_t i = 0; i < pts.size(); ++i) {
            const POINTL& a = pts[i];
            const POINTL& b = pts[(i + 1) % pts.size()];
            // Corners have whole coordinates and sy ends in .5, so no corner lies on the sampled
            // line. Horizontal edges are skipped here, which keeps the division below from
            // dividing by zero.
            if ((a.y <= sy) == (b.y <= sy))
                continue;
            xs.push_back(a.x + (sy - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
        }
        // Crossings are found in edge order; they must run from left to right before they are
        // paired.
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            LONG x0 = static_cast<LONG>(std::lround(xs[i]));
            LONG x1 = static_cast<LONG>(std::lround(xs[i + 1]));
            if (x1 > x0)
                p.fillRect({x0, y, x1, y + 1}, rgb);
        }
    }
}

void FillCircle(gpi::Painter& p, int cx, int cy, int radius, uint32_t rgb)
{
    // Covers 2 * radius rows, symmetrical about cy. Radius 2 gives rows 2, 4, 4 and 2 pels wide.
    for (int dy = -radius; dy < radius; ++dy) {
        double yc = dy + 0.5;
        double half = std::sqrt(std::max(0.0, radius * radius - yc * yc));
        int x0 = static_cast<int>(std::lround(cx - half));
        int x1 = static_cast<int>(std::lround(cx + half));
        if (x1 > x0)
            p.fillRect({x0, cy + dy, x1, cy + dy + 1}, rgb);
    }
}

namespace {

// Glyphs for the icons, 5 columns by 9 rows, top row first, drawn at twice their size.
constexpr const char* kGlyphQuestion[9] = {".###.", "#...#", "....#", "...#.", "..#..",
                                           "..#..", ".....", "..#..", "..#.."};
constexpr const char* kGlyphBang[9] = {"..#..", "..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#..", "..#.."};
constexpr const char* kGlyphInfo[9] = {"..#..", "..#..", ".....", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."};

void DrawGlyph(gpi::Painter& p, int x, int yTop, const char* const rows[9], uint32_t rgb)
{
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 5; ++c) {
            if (rows[r][c] != '#')
                continue;
            // Rows count downwards from yTop while y grows upwards: row 0 fills yTop - 2 to yTop,
            // row 8 ends at yTop - 18.
            int px = x + c * 2, py = yTop - (r + 1) * 2;
            p.fillRect({px, py, px + 2, py + 2}, rgb);
        }
    }
}

}  // namespace

// The point (x, y) is the lower left corner of the icon. Styles that match none of the cases draw
// nothing.
void DrawMessageIcon(gpi::Painter& p, int x, int y, unsigned iconStyle)
{
    const int s = kIconSize;
    const int cx = x + s / 2, cy = y + s / 2;
    switch (iconStyle & 0x00F0) {
    case MB_ICONHAND: {
        // A red stop sign: an octagon with a white rim and a white raised hand.
        auto octagon = [&](int inset) {
            // Cutting 29 percent off each corner makes the eight sides nearly equal: a side of 100
            // keeps 42 straight, and the slanted edges are about 41 long.
            int a = x + inset, b = y + inset, e = s - 2 * inset, k = e * 29 / 100;
            return std::vector<POINTL>{{a + k, b},         {a + e - k, b}, {a + e, b + k}, {a + e, b + e - k},
                                       {a + e - k, b + e}, {a + k, b + e}, {a, b + e - k}, {a, b + k}};
        };
        FillPolygon(p, octagon(0), 0x000000);
        FillPolygon(p, octagon(1), 0xFFFFFF);
        FillPolygon(p, octagon(3), 0xE00000);
        const uint32_t w = 0xFFFFFF;
        p.fillRect({cx - 6, y + 7, cx + 5, y + 17}, w);  // palm
        for (int f = 0; f < 4; ++f) {                    // four fingers
            int fx = cx - 6 + f * 3;
            // The outer two fingers end two pels lower than the middle ones.
            int top = y + 25 - (f == 0 || f == 3 ? 2 : 0);
            // Fingers are 2 wide and 3 apart, which leaves one-pel gaps and spans the palm's 11
            // pels exactly. They start one row inside the palm so that no seam shows.
            p.fillRect({fx, y + 16, fx + 2, top}, w);
        }
        p.fillRect({cx + 5, y + 11, cx + 7, y + 16}, w);  // thumb
        p.fillRect({cx + 7, y + 14, cx + 9, y + 19}, w);
        break;
    }
    case MB_ICONEXCLAMATION: {
        std::vector<POINTL> tri = {{x, y + 2}, {x + s, y + 2}, {cx, y + s}};
        std::vector<POINTL> inner = {{x + 3, y + 4}, {x + s - 3, y + 4}, {cx, y + s - 5}};
        FillPolygon(p, tri, 0x000000);
        FillPolygon(p, inner, 0xFFE000);
        // The glyph is 10 pels wide, so cx - 5 centres it.
        DrawGlyph(p, cx - 5, y + 26, kGlyphBang, 0x000000);
        break;
    }
    case MB_ICONQUESTION:
    case MB_ICONASTERISK:
        // A blue disc with a white rim and a white question mark or "i".
        FillCircle(p, cx, cy, s / 2, 0x000000);
        FillCircle(p, cx, cy, s / 2 - 1, 0xFFFFFF);
        FillCircle(p, cx, cy, s / 2 - 3, 0x0000C0);
        DrawGlyph(p, cx - 5, cy + 9, (iconStyle & 0x00F0) == MB_ICONQUESTION ? kGlyphQuestion : kGlyphInfo, 0xFFFFFF);
        break;
    default:
        break;
    }
}

}  // namespace win::controls
