// The sizes of the detailed world outline in map/generated/detailed_outline.cpp. Generated
// by tools/outline/generate.js with it; regenerate rather than edit.
#pragma once

#define DETAILED_RINGS 1464
#define DETAILED_POINTS 46938
#define DETAILED_LARGEST_RING 8947
#define DETAILED_UNITS 160
