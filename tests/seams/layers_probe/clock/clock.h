// Down to the base.
#include "startup/veltrax.h"
