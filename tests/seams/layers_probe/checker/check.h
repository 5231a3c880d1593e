// A checker header that includes a folder of its own layer.
#include "map/map.h"
