// Its own header by a name beside it, and a sibling of its own layer.
#include "clock.h"
#include "dialogs/dialogs.h"
