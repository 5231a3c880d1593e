// The X host's translations: the scale Xft.dpi asks for, titles from code page 437 to UTF-8 and
// back, and key symbols as virtual keys and characters.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "platform/base/codepage.h"
#include "platform/host/x11/x11_host.h"
#include "platform/host/x11/x11_keys.h"
#include "platform/pm.h"

namespace {

TEST(X11Text, TheScaleFollowsXftDpi)
{
    struct Case {
        const char* resources;
        int scale;
    } cases[] = {
        {nullptr, 1},
        {"", 1},
        {"Xft.antialias:\t1\nXft.dpi:\t96\n", 1},
        {"Xft.dpi:\t191\n", 1},
        {"Xft.dpi:\t192\n", 2},
        {"Xcursor.size:\t48\nXft.dpi:\t240\n", 2},
        {"Xft.dpi:\t288\n", 3},
        {"Xft.dpi:\t384\n", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::ScaleFromResources(c.resources), c.scale) << (c.resources ? c.resources : "(none)");
}

TEST(X11Text, TitlesGoToTheScreenAsUtf8AndEveryCharacterComesBack)
{
    EXPECT_EQ(host::Utf8FromCp437("London"), "London");
    // 0x81 u-umlaut (two bytes), 0xE3 pi (two bytes), 0xDB full block (three bytes).
    EXPECT_EQ(host::Utf8FromCp437("Z\x81rich \xE3 \xDB"), "Z\xC3\xBCrich \xCF\x80 \xE2\x96\x88");
    for (unsigned c = 0x20; c < 0x100; ++c) {
        if (c == 0x7F)
            continue;
        const std::string utf8 = host::Utf8FromCp437(std::string(1, static_cast<char>(c)));
        // Decoded back to its code point, the character is the byte it came from.
        uint32_t u = static_cast<unsigned char>(utf8[0]);
        if (utf8.size() == 2)
            u = ((u & 0x1F) << 6) | (utf8[1] & 0x3F);
        if (utf8.size() == 3)
            u = ((u & 0x0F) << 12) | ((utf8[1] & 0x3F) << 6) | (utf8[2] & 0x3F);
        EXPECT_EQ(base::Cp437FromUnicode(u), c) << std::hex << c;
    }
    EXPECT_EQ(base::Cp437FromUnicode(0x0A), 0u);    // controls type nothing
    EXPECT_EQ(base::Cp437FromUnicode(0x20AC), 0u);  // the euro sign has no byte of its own
}

TEST(X11Keys, KeySymbolsAreTheWindowManagersKeys)
{
    struct Case {
        unsigned long keysym;
        bool shift;
        unsigned vk;
    } cases[] = {
        {XK_F1, false, VK_F1},
        {XK_F10, false, VK_F10},
        {XK_F12, false, VK_F12},
        {XK_Return, false, VK_ENTER},
        {XK_KP_Enter, false, VK_ENTER},
        {XK_Tab, false, VK_TAB},
        {XK_Tab, true, VK_BACKTAB},
        {XK_ISO_Left_Tab, true, VK_BACKTAB},
        {XK_KP_Left, false, VK_LEFT},
        {XK_KP_Prior, false, VK_PAGEUP},
        {XK_Alt_L, false, VK_ALT},
        {XK_ISO_Level3_Shift, false, VK_ALTGRAF},
        {XK_Escape, false, VK_ESC},
        {XK_space, false, VK_SPACE},
        {XK_a, false, 0},
        {XK_KP_5, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::x11keys::VirtualKey(c.keysym, c.shift), c.vk) << std::hex << c.keysym;
    EXPECT_EQ(host::x11keys::UnicodeOf(XK_a), static_cast<uint32_t>('a'));
    EXPECT_EQ(host::x11keys::UnicodeOf(XK_udiaeresis), 0xFCu);
    EXPECT_EQ(host::x11keys::UnicodeOf(XK_KP_5), static_cast<uint32_t>('5'));  // Num Lock on
    EXPECT_EQ(host::x11keys::UnicodeOf(0x10003C0), 0x3C0u);                    // a Unicode key symbol
    EXPECT_EQ(host::x11keys::UnicodeOf(XK_Left), 0u);
}

}  // namespace
