// Upward inside the platform: the host includes the graphics layer above it.
#include "platform/gpi/gpi.h"
