// Upward: the base includes the map above it.
#include "map/map.h"
