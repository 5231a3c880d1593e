// WC_STATIC: static text (aligned, optionally word-wrapped), frames and rectangles, and icons
// named by a "#<id>" text.
#include <cstdlib>

#include "platform/pmres.h"
#include "platform/win/controls/controls.h"
#include "platform/win/controls/models.h"
#include "platform/win/internal.h"

namespace win::controls {
namespace {

// Paints a control from the style and text it reads at each WM_PAINT, keeping no state of its own.
// The low byte of the style selects the kind; text and icons have their own painters, while
// rectangles, frames and the group box are drawn in place. PaintText also tests the further style
// bits for alignment, wrapping and greying.
void PaintText(gpi::Painter& p, const RECTL& r, ULONG style, const std::string& text)
{
    const gpi::FontMetrics& fm = gpi::DefaultFontMetrics();
    p.fillRect(r, kFaceColor);
    int width = static_cast<int>(r.xRight - r.xLeft);
    std::vector<std::string> lines = BreakText(text.c_str(), (style & DT_WORDBREAK) ? width : 0,
                                               [](const char* s, int n) { return gpi::TextWidth(s, n); });
    int total = static_cast<int>(lines.size()) * fm.height;
    int top = static_cast<int>(r.yTop);
    if (style & DT_VCENTER) {
        // y grows upwards, so top is the upper edge of the first line: in a control 40 high, two
        // lines of 12 give 40 - (40 - 24) / 2 = 32, leaving 8 above and 8 below.
        top = static_cast<int>(r.yTop) - (static_cast<int>(r.yTop - r.yBottom) - total) / 2;
    } else if (style & DT_BOTTOM) {
        top = static_cast<int>(r.yBottom) + total;
    }
    uint32_t fg = (style & WS_DISABLED) ? kDarkEdge : kTextColor;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        int w = gpi::TextWidth(line.data(), static_cast<int>(line.size()));
        int x = static_cast<int>(r.xLeft);
        if (style & DT_CENTER) {
            x = static_cast<int>(r.xLeft + r.xRight - w) / 2;
        } else if (style & DT_RIGHT) {
            x = static_cast<int>(r.xRight) - w;
        }
        // The baseline lies the descent above the line's lower edge: with top 32, height 12 and
        // descent 3, the lines sit at 23 and 11.
        int base = top - static_cast<int>(i + 1) * fm.height + fm.descent;
        p.text(x, base, line.data(), static_cast<int>(line.size()), fg);
    }
}

void PaintIcon(gpi::Painter& p, const RECTL& r, HWND hwnd, const std::string& text)
{
    p.fillRect(r, kFaceColor);
    // Anything but a "#" with at least one character after it leaves just the background.
    if (text.size() < 2 || text[0] != '#')
        return;
    // The id is looked up in the module of the parent, which is taken to be the dialog holding the
    // control.
    HWND dialog = WinQueryWindow(hwnd, QW_PARENT, FALSE);
    // "#12" asks for icon 12; text without digits after the "#" becomes id 0.
    const ICONTPL* icon = FindIcon(DialogModule(dialog), static_cast<USHORT>(std::atoi(text.c_str() + 1)));
    if (!icon || !icon->data)
        return;
    int w = static_cast<int>(r.xRight - r.xLeft), h = static_cast<int>(r.yTop - r.yBottom);
    // Drawn at the desktop's icon size, centred on the control.
    p.icon(static_cast<int>(r.xLeft) + (w - kIconSize) / 2, static_cast<int>(r.yBottom) + (h - kIconSize) / 2,
           kIconSize, kIconSize, icon->data, icon->cbData);
}

}  // namespace

MRESULT EXPENTRY StaticWndProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT: {
        ULONG style = WindowStyle(hwnd);
        std::string text = WindowText(hwnd);
        PaintWindow(hwnd, [&](gpi::Painter& p, const RECTL& r) {
            switch (style & 0x00FF) {
            case SS_TEXT:
                PaintText(p, r, style, text);
                break;
            case SS_ICON:
                PaintIcon(p, r, hwnd, text);
                break;
            case SS_FGNDRECT:
                p.fillRect(r, kTextColor);
                break;
            case SS_HALFTONERECT:
                p.fillRect(r, kDarkEdge);
                break;
            case SS_BKGNDRECT:
                p.fillRect(r, kFaceColor);
                break;
            case SS_FGNDFRAME:  // only the outline: what it encloses shows through
                p.frameRect(r, kTextColor);
                break;
            case SS_HALFTONEFRAME:
                p.frameRect(r, kDarkEdge);
                break;
            case SS_BKGNDFRAME:
                p.frameRect(r, kFaceColor);
                break;
            case SS_GROUPBOX: {
                const gpi::FontMetrics& fm = gpi::DefaultFontMetrics();
                // The top edge runs through the middle of the title's line: with yTop 100 and
                // height 12 it is at 94.
                LONG mid = r.yTop - fm.height / 2;
                p.frameRect({r.xLeft, r.yBottom, r.xRight, mid}, kDarkEdge);
                if (!text.empty()) {
                    int w = gpi::TextWidth(text.data(), static_cast<int>(text.size()));
                    // Wiped after the frame is drawn, to break its line behind the title. The text
                    // starts at 6, so a gap from 4 to 8 + w leaves 2 pels on either side.
                    p.fillRect({r.xLeft + 4, r.yTop - fm.height, r.xLeft + 8 + w, r.yTop}, kFaceColor);
                    p.text(static_cast<int>(r.xLeft) + 6, static_cast<int>(r.yTop) - fm.ascent, text.data(),
                           static_cast<int>(text.size()), kTextColor);
                }
                break;
            }
            default:
                break;
            }
        });
        return MRFROMSHORT(0);
    }
    case WM_CHAR:
        return ForwardChar(hwnd, mp1, mp2);
    case WM_ENABLE:
        // PaintText takes its colour from WS_DISABLED, so the change shows after a repaint.
        Invalidate(hwnd);
        return MRFROMSHORT(0);
    default:
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace win::controls
