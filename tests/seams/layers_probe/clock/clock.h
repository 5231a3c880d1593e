// Down to the base, and to a folder below the API that no layer lists.
#include "platform/unlisted/unlisted.h"
#include "startup/veltrax.h"
