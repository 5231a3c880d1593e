// Translation of SDL input into host events: virtual keys, code page 437 characters and
// desktop pels, so that the window manager sees the same input as from the headless host.
#include "platform/host/sdl/sdl_input.h"

#include "platform/base/codepage.h"

#include <algorithm>

#include "platform/host/sdl/sdl_api.h"
#include "platform/pm.h"

namespace host::sdl {
namespace {

unsigned LowerAscii(unsigned c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// The modifier keys held now. Before the library is loaded there is no keyboard to ask, and
// so none is held.
Uint16 HeldModifiers()
{
    return Sdl.loaded() ? static_cast<Uint16>(Sdl->SDL_GetModState()) : Uint16{0};
}

}  // namespace

Placement PlaceDesktop(int desktopWidth, int desktopHeight, int windowWidth, int windowHeight)
{
    Placement p;
    p.desktopWidth = desktopWidth;
    p.desktopHeight = desktopHeight;
    int s = 1;
    if (desktopWidth > 0 && desktopHeight > 0)
        s = std::max(1, std::min(windowWidth / desktopWidth, windowHeight / desktopHeight));
    p.scale = s;
    // A window smaller than the desktop shows its top-left part.
    p.offsetX = std::max(0, (windowWidth - desktopWidth * s) / 2);
    p.offsetY = std::max(0, (windowHeight - desktopHeight * s) / 2);
    return p;
}

void WindowToDesktop(const Placement& p, int wx, int wy, int& x, int& y)
{
    // Floor division, so that pels left of or above the desktop clamp to its edge.
    auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    int col = floorDiv(wx - p.offsetX, p.scale);
    int row = floorDiv(wy - p.offsetY, p.scale);
    col = std::clamp(col, 0, std::max(0, p.desktopWidth - 1));
    row = std::clamp(row, 0, std::max(0, p.desktopHeight - 1));
    const int n = std::max(1, p.deviceScale);
    x = col / n;
    y = p.desktopHeight / n - 1 - row / n;
}

unsigned ModsFromSdl(Uint16 mod)
{
    unsigned m = 0;
    if (mod & KMOD_SHIFT)
        m |= ModShift;
    if (mod & KMOD_CTRL)
        m |= ModCtrl;
    if (mod & KMOD_ALT)
        m |= ModAlt;
    return m;
}

unsigned VirtualKeyFromSdl(SDL_Keycode sym, Uint16 mod)
{
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return VK_F1 + static_cast<unsigned>(sym - SDLK_F1);
    switch (sym) {
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
        return VK_ENTER;
    case SDLK_ESCAPE:
        return VK_ESC;
    case SDLK_TAB:
        return (mod & KMOD_SHIFT) ? VK_BACKTAB : VK_TAB;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_BACKSPACE:
        return VK_BACKSPACE;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_END:
        return VK_END;
    case SDLK_PAGEUP:
        return VK_PAGEUP;
    case SDLK_PAGEDOWN:
        return VK_PAGEDOWN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CTRL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_ALT;
    case SDLK_MODE:
        return VK_ALTGRAF;
    case SDLK_CAPSLOCK:
        return VK_CAPSLOCK;
    case SDLK_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDLK_SCROLLLOCK:
        return VK_SCRLLOCK;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_PRINTSCREEN:
        return VK_PRINTSCRN;
    default:
        return 0;
    }
}

std::vector<unsigned> Cp437FromUtf8(const char* text)
{
    std::vector<unsigned> out;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        uint32_t cp;
        int more;
        if (*s < 0x80) {
            cp = *s;
            more = 0;
        } else if ((*s & 0xE0) == 0xC0) {
            cp = *s & 0x1F;
            more = 1;
        } else if ((*s & 0xF0) == 0xE0) {
            cp = *s & 0x0F;
            more = 2;
        } else if ((*s & 0xF8) == 0xF0) {
            cp = *s & 0x07;
            more = 3;
        } else {
            ++s;
            continue;
        }  // a stray continuation byte
        ++s;
        bool ok = true;
        for (int i = 0; i < more; ++i) {
            if ((*s & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (*s & 0x3F);
            ++s;
        }
        if (!ok)
            continue;
        if (unsigned c = base::Cp437FromUnicode(cp))
            out.push_back(c);
    }
    return out;
}

void InputTranslator::key(const SDL_KeyboardEvent& k, std::vector<InputEvent>& out)
{
    const Uint16 mod = k.keysym.mod;
    const SDL_Keycode sym = k.keysym.sym;
    InputEvent ev;
    ev.kind = EventKind::Key;
    ev.down = k.state == SDL_PRESSED;
    ev.repeat = k.repeat != 0;
    ev.mods = ModsFromSdl(mod);
    ev.vk = VirtualKeyFromSdl(sym, mod);
    if (ev.down) {
        if (sym == SDLK_SPACE) {
            ev.ch = ' ';
        } else if (ev.vk == 0 && (mod & (KMOD_ALT | KMOD_CTRL)) && sym >= 0x21 && sym < 0x7F) {
            // With Alt or Ctrl held there may be no text event: the key gives the character,
            // so that mnemonics and Alt+letter work.
            unsigned c = static_cast<unsigned>(sym);
            if ((mod & KMOD_SHIFT) && c >= 'a' && c <= 'z')
                c -= 'a' - 'A';
            ev.ch = c;
        }
        charFromKey_ = ev.ch;
    } else {
        charFromKey_ = 0;
    }
    // Keys that are neither a virtual key nor a character come as text events, or not at all;
    // only key-ups of virtual keys are delivered (the window manager needs Alt's for the menu).
    if (ev.vk == 0 && (ev.ch == 0 || !ev.down))
        return;
    out.push_back(ev);
}

void InputTranslator::text(const char* utf8, std::vector<InputEvent>& out)
{
    const unsigned mods = ModsFromSdl(HeldModifiers());
    std::vector<unsigned> chars = Cp437FromUtf8(utf8);
    size_t first = 0;
    if (charFromKey_ && chars.size() == 1 && LowerAscii(chars[0]) == LowerAscii(charFromKey_))
        first = 1;  // the key event already delivered this character
    charFromKey_ = 0;
    for (size_t i = first; i < chars.size(); ++i) {
        InputEvent ev;
        ev.kind = EventKind::Key;
        ev.ch = chars[i];
        ev.mods = mods;
        out.push_back(ev);
    }
}

void InputTranslator::translate(const SDL_Event& e, std::vector<InputEvent>& out)
{
    if (e.type == SDL_TEXTINPUT) {
        text(e.text.text, out);
        return;
    }
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
        key(e.key, out);
        return;
    }
    if (e.type != SDL_TEXTEDITING)
        charFromKey_ = 0;
    InputEvent ev;
    switch (e.type) {
    case SDL_QUIT:
        ev.kind = EventKind::Quit;
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            return;
        ev.kind = EventKind::MouseMove;
        WindowToDesktop(placement_, e.motion.x, e.motion.y, ev.x, ev.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID)
            return;
        switch (e.button.button) {
        case SDL_BUTTON_LEFT:
            ev.button = 1;
            break;
        case SDL_BUTTON_RIGHT:
            ev.button = 2;
            break;
        case SDL_BUTTON_MIDDLE:
            ev.button = 3;
            break;
        default:
            return;
        }
        ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? EventKind::MouseDown : EventKind::MouseUp;
        ev.down = e.type == SDL_MOUSEBUTTONDOWN;
        // Every second press of a run of quick clicks is a double click.
        ev.clicks = (e.button.clicks >= 2 && e.button.clicks % 2 == 0) ? 2 : 1;
        WindowToDesktop(placement_, e.button.x, e.button.y, ev.x, ev.y);
        break;
    }
    case SDL_MOUSEWHEEL: {
        int notches = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        if (notches == 0)
            return;
        ev.kind = EventKind::Wheel;
        ev.wheel = notches;
        WindowToDesktop(placement_, e.wheel.mouseX, e.wheel.mouseY, ev.x, ev.y);
        break;
    }
    default:
        return;
    }
    ev.mods = ModsFromSdl(HeldModifiers());
    out.push_back(ev);
}

}  // namespace host::sdl
