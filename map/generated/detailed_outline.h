// The sizes of the detailed world outline in map/generated/detailed_outline.cpp. Generated
// by tools/outline/generate.js with it; regenerate rather than edit. Natural Earth 1:50m land,
// and from the 1:10m land 1 island ring (6 points) that the 1:50m land lacks
// and a place of data/VELTRAX.REF lies on:
//   ring 1419, 6 points: Lord Howe Island.
#pragma once

#define DETAILED_RINGS 1465
#define DETAILED_POINTS 46944
#define DETAILED_LARGEST_RING 8947
#define DETAILED_UNITS 160
