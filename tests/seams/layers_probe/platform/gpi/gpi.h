// Across the stacks: the graphics layer includes a program header.
#include "platform/pm.h"
#include "startup/veltrax.h"
