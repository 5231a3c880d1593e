// Shared inside the platform's controls: per-window state tables, painting and drawing
// helpers, and the window procedures and dialog internals that one control file lends another.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gpi/gpi.h"
#include "platform/pm.h"

namespace win::controls {

// The state of each window of one control class, keyed by handle. Values are heap objects, so
// a reference stays valid while other windows of the class are created or destroyed.
template <typename T>
class StateMap {
public:
    T* get(HWND hwnd)
    {
        auto it = map_.find(hwnd);
        return it == map_.end() ? nullptr : it->second.get();
    }
    T& create(HWND hwnd)
    {
        auto& p = map_[hwnd];
        p = std::make_unique<T>();
        return *p;
    }
    void erase(HWND hwnd)
    {
        map_.erase(hwnd);
    }

private:
    std::unordered_map<HWND, std::unique_ptr<T>> map_;
};

// Mouse messages carry the pointer position in window coordinates as two signed shorts.
inline POINTL PointFromMp(MPARAM mp)
{
    return POINTL{static_cast<SHORT>(SHORT1FROMMP(mp)), static_cast<SHORT>(SHORT2FROMMP(mp))};
}
inline bool Inside(const RECTL& r, POINTL p)
{
    return p.x >= r.xLeft && p.x < r.xRight && p.y >= r.yBottom && p.y < r.yTop;
}
RECTL WindowRect(HWND hwnd);
std::string WindowText(HWND hwnd);
ULONG WindowStyle(HWND hwnd);
HWND Owner(HWND hwnd);
void Invalidate(HWND hwnd);

// WM_PAINT for a control: begins the paint, hands a Painter in window coordinates and the
// window rectangle to draw, ends the paint.
void PaintWindow(HWND hwnd, const std::function<void(gpi::Painter&, const RECTL&)>& draw);

// Sends a key that a control does not use on to its owner (the dialog), so that Tab, Esc and
// Enter reach the dialog whichever control has the focus.
MRESULT ForwardChar(HWND hwnd, MPARAM mp1, MPARAM mp2);

// Drawing helpers.
void DrawEdges(gpi::Painter& p, const RECTL& r, uint32_t topLeft, uint32_t bottomRight);
void DrawDottedRect(gpi::Painter& p, const RECTL& r, uint32_t rgb);
// A label with its mnemonic letter (index into label, -1: none) underlined. Returns the width.
int DrawLabel(gpi::Painter& p, int x, int baseline, const std::string& label, int mnemonic, uint32_t rgb);
int LabelWidth(const std::string& label);
// The baseline that centres one line of the default font vertically in r.
int CentredBaseline(const RECTL& r);
// Fills a polygon (even-odd) given in window coordinates.
void FillPolygon(gpi::Painter& p, const std::vector<POINTL>& pts, uint32_t rgb);
void FillCircle(gpi::Painter& p, int cx, int cy, int radius, uint32_t rgb);
// The four message-box icons (MB_ICONHAND, ...QUESTION, ...EXCLAMATION, ...ASTERISK), 32 by 32
// pels with the lower-left corner at (x, y).
constexpr int kIconSize = 32;
void DrawMessageIcon(gpi::Painter& p, int x, int y, unsigned iconStyle);

// Window procedures of the control classes.
MRESULT EXPENTRY MenuWndProc(HWND, USHORT, MPARAM, MPARAM);
MRESULT EXPENTRY ButtonWndProc(HWND, USHORT, MPARAM, MPARAM);
MRESULT EXPENTRY StaticWndProc(HWND, USHORT, MPARAM, MPARAM);
MRESULT EXPENTRY ListBoxWndProc(HWND, USHORT, MPARAM, MPARAM);
MRESULT EXPENTRY EntryFieldWndProc(HWND, USHORT, MPARAM, MPARAM);
MRESULT EXPENTRY ScrollBarWndProc(HWND, USHORT, MPARAM, MPARAM);
MRESULT EXPENTRY MessageTextWndProc(HWND, USHORT, MPARAM, MPARAM);
extern const char kMessageTextClass[];

bool IsPushButton(HWND hwnd);

// Dialog internals shared with the message box.
// Creates a dialog frame (hidden) with the dialog procedure installed; x, y, cx, cy in pels.
HWND CreateDialogFrame(HWND parent, HWND owner, PFNWP proc, PCSZ title, ULONG style, ULONG createFlags, LONG x, LONG y,
                       LONG cx, LONG cy, HMODULE hmod, USHORT id);
// Adds a control to the dialog's tab order (the order of creation).
void AddDialogControl(HWND dialog, HWND control);
// Shows the dialog, gives focus (the first tab stop when focus is NULLHANDLE) and runs the
// modal loop until it is dismissed. When the loop ends early the dialog ends with earlyResult.
USHORT RunDialog(HWND dialog, HWND focus, USHORT earlyResult);
// The module a dialog's resources come from (0 for windows that are no dialog).
HMODULE DialogModule(HWND dialog);

}  // namespace win::controls
