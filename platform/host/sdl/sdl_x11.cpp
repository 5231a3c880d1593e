// The two facts of an X connection the SDL host waits on. Both are fields of the display
// structure, read through the X library's own macros: nothing of the library is called.
#include "platform/host/sdl/sdl_x11.h"

#include <X11/Xlib.h>

namespace host::sdl {

int X11ConnectionFd(void* display) { return ConnectionNumber(static_cast<Display*>(display)); }

int X11QueuedEvents(void* display) { return QLength(static_cast<Display*>(display)); }

}  // namespace host::sdl
