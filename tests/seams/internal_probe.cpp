// A program file that reaches into the window manager's internals; it must not compile with a
// program target's include paths.
#include "platform/win/wm.h"
