// The world map: projection, outline, grid lines, markers, labels, the map window and its
// menu commands.
#pragma once

#include "platform/pm.h"

typedef struct _MAPTRANSFORM {
    double ScaleX, ScaleY, OffsetX, OffsetY;
} MAPTRANSFORM;

#define WORLD_OUTLINE_VALUES 980
#define OUTLINE_POINTS 250
#define POLYGON_CONTINUES 888.0
#define OUTLINE_ENDS 999.0

extern MAPTRANSFORM MapTransform;
extern HPS MapPS;
extern HDC MapDC;
extern ULONG OutlineAreaOptions;
extern POINTL OutlinePoints[OUTLINE_POINTS];
extern POINTL OutlineStart;
extern const double WorldOutline[WORLD_OUTLINE_VALUES];

extern SHORT MapMinimized;
extern SHORT LatitudeLinesOn;
extern SHORT LongitudeLinesOn;
extern SHORT MarkAllOn;

LONG ProjectX(double lon);  // trunc(lon * ScaleX + OffsetX)
LONG ProjectY(double lat);  // trunc(lat * ScaleY + OffsetY)

void PaintMap(HWND hwnd);
void DrawMap(void);
// Draws the polygons of an outline table of count values (DrawMap passes WorldOutline).
void DrawOutline(const double* values, LONG count);
void DrawLatitudeLines(void);
void DrawLongitudeLines(void);
void DrawMarker(SHORT index);
void DrawLabels(void);

MRESULT EXPENTRY MapWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
USHORT CreateMapPS(HWND hwnd);

// The menu commands 207 to 220 (returns 0 for them).
MRESULT MapCommand(HWND hwnd, USHORT command);
