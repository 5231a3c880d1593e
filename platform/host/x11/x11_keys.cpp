// X key symbols as virtual keys (one table) and as the characters they type.
#include "platform/host/x11/x11_keys.h"

#include <X11/keysym.h>

#include "platform/pm.h"

namespace host::x11keys {
namespace {

// Translates an X key symbol in two independent ways: into a virtual key, by arithmetic for the
// function keys and a table for the other named keys, and into the character it types, by ranges
// and a few single cases. Neither lookup keeps state, so they can be called in either order. Some
// keys answer both: the space bar gives VK_SPACE and a blank, while Left has no character and a
// letter no virtual key.
struct KeyName {
    unsigned long keysym;
    unsigned vk;
};

// The keys the window manager knows by name; the keypad's keys with Num Lock off among them.
constexpr KeyName kKeys[] = {
    {XK_Left, VK_LEFT},
    {XK_KP_Left, VK_LEFT},
    {XK_Right, VK_RIGHT},
    {XK_KP_Right, VK_RIGHT},
    {XK_Up, VK_UP},
    {XK_KP_Up, VK_UP},
    {XK_Down, VK_DOWN},
    {XK_KP_Down, VK_DOWN},
    {XK_Return, VK_ENTER},
    {XK_KP_Enter, VK_ENTER},
    {XK_Escape, VK_ESC},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_BACKTAB},
    {XK_space, VK_SPACE},
    {XK_BackSpace, VK_BACKSPACE},
    {XK_Delete, VK_DELETE},
    {XK_KP_Delete, VK_DELETE},
    {XK_Insert, VK_INSERT},
    {XK_KP_Insert, VK_INSERT},
    {XK_Home, VK_HOME},
    {XK_KP_Home, VK_HOME},
    {XK_End, VK_END},
    {XK_KP_End, VK_END},
    {XK_Prior, VK_PAGEUP},
    {XK_KP_Prior, VK_PAGEUP},
    {XK_Next, VK_PAGEDOWN},
    {XK_KP_Next, VK_PAGEDOWN},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CTRL},
    {XK_Control_R, VK_CTRL},
    {XK_Alt_L, VK_ALT},
    {XK_Alt_R, VK_ALT},
    {XK_Meta_L, VK_ALT},
    {XK_Meta_R, VK_ALT},
    {XK_Mode_switch, VK_ALTGRAF},
    {XK_ISO_Level3_Shift, VK_ALTGRAF},
    {XK_Caps_Lock, VK_CAPSLOCK},
    {XK_Num_Lock, VK_NUMLOCK},
    {XK_Scroll_Lock, VK_SCRLLOCK},
    {XK_Pause, VK_PAUSE},
    {XK_Print, VK_PRINTSCRN},
    {XK_Break, VK_BREAK},
};

}  // namespace

unsigned VirtualKey(unsigned long keysym, bool shift)
{
    // Both sets of codes run without gaps, so the offset carries over: F12 is VK_F1 + 11, 0x2B.
    if (keysym >= XK_F1 && keysym <= XK_F12)
        return VK_F1 + static_cast<unsigned>(keysym - XK_F1);
    // Shift changes only Tab here; XK_ISO_Left_Tab is the back tab whatever shift says.
    for (const KeyName& k : kKeys)
        if (k.keysym == keysym)
            return k.vk == VK_TAB && shift ? VK_BACKTAB : k.vk;
    return 0;
}

uint32_t UnicodeOf(unsigned long keysym)
{
    // The gap from 0x7F to 0x9F keeps control codes out; they end at 0.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        return static_cast<uint32_t>(keysym);  // Latin-1 key symbols are their characters
    // X marks direct Unicode symbols with a top byte of 1: 0x01000416 gives 0x0416.
    if ((keysym & 0xFF000000UL) == 0x01000000UL)
        return static_cast<uint32_t>(keysym & 0x00FFFFFF);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return static_cast<uint32_t>('0' + (keysym - XK_KP_0));
    switch (keysym) {
    case XK_KP_Decimal:
        return '.';
    case XK_KP_Add:
        return '+';
    case XK_KP_Subtract:
        return '-';
    case XK_KP_Multiply:
        return '*';
    case XK_KP_Divide:
        return '/';
    case XK_KP_Space:
        return ' ';
    // The euro's own key symbol lies outside both ranges above.
    case XK_EuroSign:
        return 0x20AC;
    default:
        return 0;
    }
}

}  // namespace host::x11keys
