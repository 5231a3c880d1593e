// Module resources and their lookups, strings, accelerator tables, error information, the
// alarm, pointers and the switch list.
#include <cstdlib>
#include <cstring>

#include "platform/base/errors.h"
#include "platform/win/internal.h"
#include "platform/win/wm.h"

namespace win {
namespace {

// Gives nullptr for a module with nothing bound, which each Find function below passes on as not
// found.
const RESOURCES* Module(HMODULE hmod)
{
    auto& r = W().resources;
    auto it = r.find(hmod);
    return it == r.end() ? nullptr : it->second;
}

// A pointer handle has the tag from bit 28 up, a kind from bit 12 and a number in the low 12 bits.
// Kind 1 is a system pointer, numbered by its SPTR_ value; kind 2 is an icon from WinLoadPointer.
constexpr HPOINTER kPointerBase = (base::TagPointer << 28) | (1u << 12);

host::PointerShape ShapeOf(HPOINTER hptr)
{
    switch (hptr - kPointerBase) {
    case SPTR_TEXT:
        return host::PointerShape::Text;
    case SPTR_WAIT:
        return host::PointerShape::Wait;
    case SPTR_SIZE:
    case SPTR_MOVE:
        return host::PointerShape::Move;
    case SPTR_SIZENWSE:
        return host::PointerShape::SizeNWSE;
    case SPTR_SIZENESW:
        return host::PointerShape::SizeNESW;
    case SPTR_SIZEWE:
        return host::PointerShape::SizeWE;
    case SPTR_SIZENS:
        return host::PointerShape::SizeNS;
    default:
        return host::PointerShape::Arrow;
    }
}

// Not an exact inverse of ShapeOf: SPTR_SIZE and SPTR_MOVE both become the Move shape, which comes
// back as SPTR_MOVE.
HPOINTER PointerOf(host::PointerShape s)
{
    switch (s) {
    case host::PointerShape::Text:
        return SysPointer(SPTR_TEXT);
    case host::PointerShape::Wait:
        return SysPointer(SPTR_WAIT);
    case host::PointerShape::Move:
        return SysPointer(SPTR_MOVE);
    case host::PointerShape::SizeNS:
        return SysPointer(SPTR_SIZENS);
    case host::PointerShape::SizeWE:
        return SysPointer(SPTR_SIZEWE);
    case host::PointerShape::SizeNWSE:
        return SysPointer(SPTR_SIZENWSE);
    case host::PointerShape::SizeNESW:
        return SysPointer(SPTR_SIZENESW);
    default:
        return SysPointer(SPTR_ARROW);
    }
}

// Icon pointers (WinLoadPointer) and accelerator tables are small numbered lists.
std::vector<const ICONTPL*>& IconPointers()
{
    static std::vector<const ICONTPL*> v;
    return v;
}
std::vector<const ACCELTEMPLATE*>& AccelTables()
{
    static std::vector<const ACCELTEMPLATE*> v;
    return v;
}
struct SwitchEntry {
    SWCNTRL data;
};
base::HandleTable<SwitchEntry>& Switches()
{
    static base::HandleTable<SwitchEntry> t{base::TagSwitch};
    return t;
}

}  // namespace

// The icon of a frame as 0xAARRGGBB rows top-down, for the host window.
std::vector<uint32_t> IconArgb(const ICONTPL* icon, int& w, int& h)
{
    std::vector<uint32_t> out;
    w = h = 0;
    // The least that can be read: a 14-byte file header, a 12-byte core header and two 3-byte
    // colours.
    if (!icon || !icon->data || icon->cbData < 14 + 12 + 6)
        return out;
    const BYTE* d = icon->data;
    // Values are put together byte by byte, low byte first, so the data needs no alignment.
    auto u16 = [&](size_t o) { return static_cast<unsigned>(d[o] | (d[o + 1] << 8)); };
    auto u32 = [&](size_t o) { return static_cast<ULONG>(u16(o) | (u16(o + 2) << 16)); };
    ULONG bitsOff = u32(10);
    int cx = static_cast<int>(u16(18)), cy2 = static_cast<int>(u16(20));
    // The stored height covers both masks: a stored 64 means an icon 32 rows high.
    int cy = cy2 / 2;
    if (cx <= 0 || cy <= 0)
        return out;
    // Rows are padded to whole 32-bit words: 32 pels take 4 bytes, 33 take 8.
    size_t stride = ((static_cast<size_t>(cx) + 31) / 32) * 4;
    // Both masks must lie inside the data, because bit() below does no checking of its own. A 32
    // by 32 icon needs 4 * 64 = 256 bytes after bitsOff.
    if (bitsOff + stride * cy2 > icon->cbData)
        return out;
    // The leftmost pel is the highest bit of its byte: x = 10 is in byte 1, shifted down by 5.
    auto bit = [&](int row, int x) { return (d[bitsOff + stride * row + x / 8] >> (7 - x % 8)) & 1; };
    out.resize(static_cast<size_t>(cx) * cy);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x) {
            int xr = bit(y, x), an = bit(y + cy, x);
            // With the second mask's bit clear, the first mask picks opaque white or black. With
            // it set, the pel is transparent, or opaque black if the first mask's bit is set too.
            uint32_t px = an ? (xr ? 0xFF000000u : 0x00000000u) : (xr ? 0xFFFFFFFFu : 0xFF000000u);
            // The bitmap's rows run bottom-up, so row 0 lands in the last output row.
            out[static_cast<size_t>(cy - 1 - y) * cx + x] = px;
        }
    w = cx;
    h = cy;
    return out;
}

// Keeps the pointer, not a copy: the tables must outlive the binding and also any icon or
// accelerator handle loaded from them, since those lists point into the same tables. A null
// pointer unbinds the module.
void BindResources(HMODULE hmod, const RESOURCES* resources)
{
    if (resources)
        W().resources[hmod] = resources;
    else
        W().resources.erase(hmod);
}

const MENUTEMPLATE* FindMenuTemplate(HMODULE hmod, USHORT id)
{
    const RESOURCES* r = Module(hmod);
    if (!r)
        return nullptr;
    for (USHORT i = 0; i < r->cMenus; ++i)
        if (r->menus[i].id == id)
            return &r->menus[i];
    return nullptr;
}

const ACCELTEMPLATE* FindAccelTemplate(HMODULE hmod, USHORT id)
{
    const RESOURCES* r = Module(hmod);
    if (!r)
        return nullptr;
    for (USHORT i = 0; i < r->cAccelTables; ++i)
        if (r->accelTables[i].id == id)
            return &r->accelTables[i];
    return nullptr;
}

const DLGTEMPLATE* FindDialogTemplate(HMODULE hmod, USHORT id)
{
    const RESOURCES* r = Module(hmod);
    if (!r)
        return nullptr;
    for (USHORT i = 0; i < r->cDialogs; ++i)
        if (r->dialogs[i].id == id)
            return &r->dialogs[i];
    return nullptr;
}

const ICONTPL* FindIcon(HMODULE hmod, USHORT id)
{
    const RESOURCES* r = Module(hmod);
    if (!r)
        return nullptr;
    for (USHORT i = 0; i < r->cIcons; ++i)
        if (r->icons[i].id == id)
            return &r->icons[i];
    return nullptr;
}

const char* FindString(HMODULE hmod, USHORT id)
{
    const RESOURCES* r = Module(hmod);
    if (!r)
        return nullptr;
    for (USHORT i = 0; i < r->cStrings; ++i)
        if (r->strings[i].id == id)
            return r->strings[i].text;
    return nullptr;
}

// Numbering starts again at 1 after this, so an icon or accelerator handle from before must not be
// used: it could name a newly loaded resource. Module bindings are left as they are.
void ResetMiscState()
{
    IconPointers().clear();
    AccelTables().clear();
    Switches().clear();
}

HPOINTER SysPointer(SHORT iptr)
{
    return kPointerBase + static_cast<HPOINTER>(iptr);
}

// Records the pointer even when the host is not called. The host hears only of a change of shape,
// and without a host shownShape stays as it was, so the shape is still sent once one is installed.
void SetPointerShape(host::PointerShape shape)
{
    Wm& wm = W();
    wm.pointer = PointerOf(shape);
    if (wm.shownShape == shape || !host::installed())
        return;
    wm.shownShape = shape;
    host::current().setPointer(shape);
}

}  // namespace win

using namespace win;

// Returns the number of characters copied, without the NUL: "Hello" with cchMax 5 stores "Hell"
// and returns 4. An empty string also returns 0, but sets no error.
SHORT WinLoadString(HAB, HMODULE hmod, USHORT id, SHORT cchMax, PSZ pchBuffer)
{
    if (!pchBuffer || cchMax <= 0) {
        SetError(PMERR_PARAMETER_OUT_OF_RANGE);
        return 0;
    }
    const char* s = FindString(hmod, id);
    if (!s) {
        pchBuffer[0] = '\0';
        SetError(PMERR_RESOURCE_NOT_FOUND);
        return 0;
    }
    // At most cchMax - 1 characters and the terminating NUL.
    size_t n = std::min<size_t>(std::strlen(s), static_cast<size_t>(cchMax - 1));
    std::memcpy(pchBuffer, s, n);
    pchBuffer[n] = '\0';
    return static_cast<SHORT>(n);
}

HPOINTER WinLoadPointer(HWND, HMODULE hmod, USHORT idres)
{
    const ICONTPL* icon = FindIcon(hmod, idres);
    if (!icon) {
        SetError(PMERR_RESOURCE_NOT_FOUND);
        return 0;
    }
    auto& v = IconPointers();
    v.push_back(icon);
    // The number is the list's length after the push, so it starts at 1. Loading the same icon
    // twice gives two handles.
    return (base::TagPointer << 28) | (2u << 12) | static_cast<HPOINTER>(v.size());
}

HACCEL WinLoadAccelTable(HAB, HMODULE hmod, USHORT idAccelTable)
{
    const ACCELTEMPLATE* t = FindAccelTemplate(hmod, idAccelTable);
    if (!t) {
        SetError(PMERR_RESOURCE_NOT_FOUND);
        return 0;
    }
    auto& v = AccelTables();
    v.push_back(t);
    return (base::TagAccel << 28) | (1u << 12) | static_cast<HACCEL>(v.size());
}

BOOL WinAlarm(HWND, USHORT rgfType)
{
    if (!host::installed())
        return FALSE;
    int hz = rgfType == WA_ERROR ? 880 : rgfType == WA_WARNING ? 660 : 440;
    host::current().beep(hz, rgfType == WA_ERROR ? 150 : 80);
    return TRUE;
}

// Builds one self-contained block addressed by offsets from its start: offaoffszMsg leads to the
// 16-bit offset, and that leads to the text. The error stays set, unlike with WinGetLastError.
// Null means no error or no memory.
PERRINFO WinGetErrorInfo(HAB)
{
    ERRORID id = base::LastError();
    if (id == 0)
        return nullptr;
    std::string text = base::ErrorText(id);
    // The fixed part, one 16-bit offset, then the terminated text.
    size_t offArray = sizeof(ERRINFO);
    size_t offText = offArray + sizeof(USHORT);
    size_t total = offText + text.size() + 1;
    // Must come from the C heap, as WinFreeErrorInfo releases it with free.
    auto* block = static_cast<unsigned char*>(std::calloc(1, total));
    if (!block)
        return nullptr;
    ERRINFO info{};
    info.cbFixedErrInfo = sizeof(ERRINFO);
    info.idError = id;
    info.cDetailLevel = 1;
    info.offaoffszMsg = static_cast<USHORT>(offArray);
    // Equal to the block's size, as nothing follows the text.
    info.offBinaryData = static_cast<USHORT>(total);
    std::memcpy(block, &info, sizeof info);
    USHORT off = static_cast<USHORT>(offText);
    std::memcpy(block + offArray, &off, sizeof off);
    std::memcpy(block + offText, text.c_str(), text.size() + 1);
    return reinterpret_cast<PERRINFO>(block);
}

BOOL WinFreeErrorInfo(PERRINFO perrinfo)
{
    if (!perrinfo)
        return FALSE;
    std::free(perrinfo);
    return TRUE;
}

ERRORID WinGetLastError(HAB)
{
    ERRORID id = base::LastError();
    // The id is read first because this call wipes it.
    base::ClearLastError();
    return id;
}

HPOINTER WinQuerySysPointer(HWND, SHORT iptr, BOOL)
{
    if (iptr < SPTR_ARROW || iptr > SPTR_APPICON) {
        SetError(PMERR_PARAMETER_OUT_OF_RANGE);
        return 0;
    }
    return SysPointer(iptr);
}

HPOINTER WinQueryPointer(HWND)
{
    Wm& wm = W();
    // A stored zero, as left by WinSetPointer with a null handle, reads back as the arrow.
    return wm.pointer ? wm.pointer : SysPointer(SPTR_ARROW);
}

BOOL WinSetPointer(HWND, HPOINTER hptrNew)
{
    Wm& wm = W();
    if (hptrNew == 0) {
        wm.pointer = 0;
        return TRUE;
    }
    bool system = hptrNew > kPointerBase && hptrNew <= kPointerBase + SPTR_APPICON;
    bool icon = (hptrNew >> 12) == ((base::TagPointer << 16) | 2u) && (hptrNew & 0xFFF) <= IconPointers().size();
    if (!system && !icon) {
        SetError(PMERR_INVALID_HPTR);
        return FALSE;
    }
    // Loaded icons are shown as the arrow, since the host takes only a shape.
    SetPointerShape(system ? ShapeOf(hptrNew) : host::PointerShape::Arrow);
    // Must follow SetPointerShape, which stores the handle derived from the shape. Otherwise an
    // icon would read back as the arrow and SPTR_SIZE as SPTR_MOVE.
    wm.pointer = hptrNew;
    return TRUE;
}

BOOL WinQueryPointerPos(HWND, PPOINTL pptl)
{
    if (!pptl)
        return FALSE;
    *pptl = W().mouse;
    return TRUE;
}

HSWITCH WinAddSwitchEntry(PSWCNTRL pswctl)
{
    // Lets a forced failure return before the list or the host window is touched.
    if (base::ShouldFail("WinAddSwitchEntry"))
        return 0;
    if (!pswctl) {
        SetError(PMERR_PARAMETER_OUT_OF_RANGE);
        return 0;
    }
    auto e = std::make_unique<SwitchEntry>();
    e->data = *pswctl;
    e->data.szSwtitle[MAXNAMEL] = '\0';
    // The table takes ownership of the entry; a zero handle is reported as a full list.
    HSWITCH h = Switches().add(std::move(e));
    if (!h) {
        SetError(PMERR_SWITCH_LIST_FULL);
        return 0;
    }
    // The host window shows the entry: its title, and the icon of the entry's frame.
    if (host::installed()) {
        host::Host& host = host::current();
        host.setTitle(pswctl->szSwtitle);
        Window* f = Find(pswctl->hwnd);
        if (f && f->frame && f->frame->icon) {
            int w, h2;
            std::vector<uint32_t> argb = IconArgb(f->frame->icon, w, h2);
            // An icon that cannot be decoded leaves the host's icon alone, and the entry still
            // counts as added.
            if (!argb.empty())
                host.setIcon(argb.data(), w, h2);
        }
    }
    return h;
}

// Drops only the list entry; the title and icon given to the host stay.
BOOL WinRemoveSwitchEntry(HSWITCH hsw)
{
    if (!Switches().remove(hsw)) {
        SetError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    return TRUE;
}
