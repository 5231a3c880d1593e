// Translation of SDL input into host events: key codes to the platform's virtual keys,
// UTF-8 text to code page 437, and window pels to desktop pels through scale and letterbox.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/host.h"

namespace host::sdl {

// Where the framebuffer sits in the host window: each of its pels is scale x scale window
// pels, its top-left pel starts at (offsetX, offsetY); the rest of the window is black. The
// framebuffer holds deviceScale x deviceScale of its pels to the desktop's pel.
struct Placement {
    int desktopWidth = 0, desktopHeight = 0;  // the framebuffer's size
    int scale = 1;
    int offsetX = 0, offsetY = 0;
    int deviceScale = 1;
};

// The largest whole scale (at least 1) at which the desktop fits a window of the given size,
// centred in it.
Placement PlaceDesktop(int desktopWidth, int desktopHeight, int windowWidth, int windowHeight);

// A window pel to desktop pels with y upwards, clamped to the desktop (a drag can leave it).
// PlaceDesktop leaves deviceScale at 1; the host sets it.
void WindowToDesktop(const Placement& p, int wx, int wy, int& x, int& y);

// The host modifier bits (ModShift, ModCtrl, ModAlt) of an SDL modifier state.
unsigned ModsFromSdl(Uint16 mod);

// The virtual key of an SDL key (0 when it has none). Shift+Tab gives VK_BACKTAB.
unsigned VirtualKeyFromSdl(SDL_Keycode sym, Uint16 mod);

// The code page 437 characters of a UTF-8 text, in order; characters without one are dropped.
std::vector<unsigned> Cp437FromUtf8(const char* text);

// Turns SDL events into host events. It remembers the character it took from a key event
// (Space, or a letter with Alt or Ctrl held) so that the text event SDL may send right after
// it for the same key is not delivered twice.
class InputTranslator {
public:
    explicit InputTranslator(const Placement& placement) : placement_(placement)
    {}
    void setPlacement(const Placement& p)
    {
        placement_ = p;
    }
    const Placement& placement() const
    {
        return placement_;
    }

    // Appends the host events of one SDL event to out (none for events the host ignores).
    void translate(const SDL_Event& e, std::vector<InputEvent>& out);

private:
    void key(const SDL_KeyboardEvent& k, std::vector<InputEvent>& out);
    void text(const char* utf8, std::vector<InputEvent>& out);

    Placement placement_;
    unsigned charFromKey_ = 0;  // the character a key event just delivered, 0 for none
};

}  // namespace host::sdl
