// Down to the base, and out of the layers to a test helper.
#include "startup/veltrax.h"
#include "tests/support/helper.h"
