// A coarse stand-in outline (latitude, longitude pairs) for drawing the icon until the map's
// own WorldOutline table is in the tree.
#include "map/map.h"

const double WorldOutline[WORLD_OUTLINE_VALUES] = {
    // The Americas.
    70, -165, 70, -80, 50, -55, 25, -80, 10, -75, 10, -60, -5, -35, -55, -70, -20, -72, 5, -78,
    20, -105, 60, -150, 70, -165, 888.0,
    // Eurasia and Africa.
    71, 27, 75, 100, 70, 180, 60, 170, 40, 140, 20, 110, 5, 100, 20, 75, 12, 45, -35, 20,
    5, -10, 35, -10, 45, -5, 50, 5, 60, 5, 71, 27, 888.0,
    // Greenland.
    60, -44, 83, -30, 80, -70, 60, -44, 888.0,
    // Australia.
    -10.5, 142, -38, 146, -35, 117, -20, 115, -10.5, 142, 888.0,
    // Antarctica.
    -63, -56, -78, -160, -78, 170, -65, 100, -63, -56, 999.0,
};
