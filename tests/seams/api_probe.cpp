// A program file that includes the platform's API and the program's own headers, as every
// program file does; it must compile with a program target's include paths.
#include "map/map.h"
#include "platform/pm.h"
#include "startup/veltrax.h"
