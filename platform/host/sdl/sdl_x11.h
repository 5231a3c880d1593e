// The two facts of an X connection the SDL host waits on, kept apart so that the X library's
// names stay out of the host's own code.
#pragma once

namespace host::sdl {

// The socket of an X display connection (a Display*).
int X11ConnectionFd(void* display);
// The events the X library has read and queued but nobody has taken yet.
int X11QueuedEvents(void* display);

}  // namespace host::sdl
