// What the X host reads from the screen and writes into properties beyond its windows' own
// state: the scale the X resources ask for, the work area, the z-order of the screen's windows,
// a window's icon pictures and its title's text.
#include "platform/host/x11/x11_props.h"

#include <cstdlib>
#include <cstring>

#include "platform/base/codepage.h"
#include "platform/host/x11/x11_host.h"

namespace host {

// Conversions without side effects sit beside thin wrappers over Xlib queries. No state is kept
// between calls: what Xlib allocates is copied into a vector where it is wanted and freed before
// the call returns. WorkAreaOf takes items in the form ReadLongs gives them, and NetWmIcon takes
// its pels from IconAt, whose square row-by-row layout is also what OpaqueBits reads.
int ScaleFromResources(const char* resources)
{
    if (!resources)
        return 1;
    const char* p = std::strstr(resources, "Xft.dpi:");
    if (!p)
        return 1;
    // The 8 skips "Xft.dpi:" itself; atof then passes over the blanks or tab before the number and
    // stops at the line's end. Text that is no number gives 0.
    return ScaleFromDpi(std::atof(p + 8));
}

std::string Utf8FromCp437(const std::string& text)
{
    std::string out;
    // Unsigned, so that codes from 0x80 up don't turn negative before the lookup.
    for (unsigned char c : text) {
        const uint32_t u = base::Cp437ToUnicode(c);
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            // Three bytes are the longest form needed, as code page 437 has no character above
            // U+FFFF. The line character 0xC4 is U+2500 and becomes E2 94 80.
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

namespace x11props {

std::vector<unsigned long> ReadLongs(Display* d, ::Window w, Atom property, Atom type, long maxItems)
{
    std::vector<unsigned long> out;
    Atom got = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    // A property of another type still returns Success, so the type and format that came back are
    // checked too.
    if (XGetWindowProperty(d, w, property, 0, maxItems, False, type, &got, &format, &n, &after, &data) == Success &&
        data && got == type && format == 32) {
        // Items of format 32 come as longs, whatever a long's size.
        const auto* v = reinterpret_cast<const unsigned long*>(data);
        out.assign(v, v + n);
    }
    // Outside the check above, because Xlib can hand back a buffer even when the items are
    // refused.
    if (data)
        XFree(data);
    return out;
}

Place WorkAreaOf(const std::vector<unsigned long>& items, int scale, int desktopWidth, int desktopHeight)
{
    const Place whole{0, 0, desktopWidth, desktopHeight};
    if (items.size() < 4 || scale < 1)
        return whole;
    const long x = static_cast<long>(items[0]), y = static_cast<long>(items[1]);
    const long w = static_cast<long>(items[2]), h = static_cast<long>(items[3]);
    // Near edges round up and far edges down, so a partly covered desktop pel is left out. At
    // scale 2, x = 5 and w = 100 give x0 = 3 and x1 = 52.
    const int x0 = static_cast<int>((x + scale - 1) / scale), x1 = static_cast<int>((x + w) / scale);
    const int top = static_cast<int>((y + scale - 1) / scale), bottom = static_cast<int>((y + h) / scale);
    if (x1 <= x0 || bottom <= top)
        return whole;
    // Turns y over: with desktopHeight 540 and bottom 520, the area starts at 20.
    return Place{x0, desktopHeight - bottom, x1 - x0, bottom - top};
}

std::vector<::Window> RootChildren(Display* d, ::Window root)
{
    std::vector<::Window> out;
    ::Window r = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned n = 0;
    if (XQueryTree(d, root, &r, &parent, &children, &n) && children)
        out.assign(children, children + n);
    if (children)
        XFree(children);
    return out;
}

::Window TopLevelOf(Display* d, ::Window root, ::Window w)
{
    // Up the tree until the root's child; a window manager's frames are seldom more than two
    // deep.
    for (int depth = 0; w && depth < 16; ++depth) {
        ::Window r = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(d, w, &r, &parent, &children, &n))
            return 0;
        // The children aren't used here, but each query's list must be freed.
        if (children)
            XFree(children);
        // A parent of 0 means w is the root itself.
        if (parent == root || parent == 0)
            return w;
        w = parent;
    }
    return w;
}

std::vector<uint32_t> IconAt(const uint32_t* argb, int width, int height, int size)
{
    // Indices scale by whole-number division, so they stay below width and height; from 32 to 64
    // pels, column 5 reads column 2.
    std::vector<uint32_t> out(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            out[static_cast<size_t>(y) * size + x] =
                argb[static_cast<size_t>(y * height / size) * width + x * width / size];
    return out;
}

std::vector<long> NetWmIcon(const uint32_t* argb, int width, int height)
{
    // Longs, because Xlib takes format 32 data as longs. The result has 2 + 1024 + 2 + 4096 = 5124
    // items.
    std::vector<long> data;
    for (int size : {32, 64}) {
        data.push_back(size);
        data.push_back(size);
        for (uint32_t p : IconAt(argb, width, height, size))
            data.push_back(static_cast<long>(p));
    }
    return data;
}

std::vector<char> OpaqueBits(const std::vector<uint32_t>& pels, int size)
{
    // Rows are padded to whole bytes, and the padding bits stay 0. Column 10 is bit 2 of its row's
    // byte 1.
    const int rowBytes = (size + 7) / 8;
    std::vector<char> bits(static_cast<size_t>(rowBytes) * size, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if ((pels[static_cast<size_t>(y) * size + x] >> 24) >= 0x80)
                bits[static_cast<size_t>(y) * rowBytes + x / 8] |= static_cast<char>(1 << (x % 8));
    return bits;
}

}  // namespace x11props
}  // namespace host
