// The world map: projection, outline, grid lines, markers, labels, the map window and its
// menu commands.
#pragma once

#include "map/generated/detailed_outline.h"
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

// The detailed outline (map/generated/detailed_outline.cpp): rings of (latitude, longitude)
// pairs in 1/DETAILED_UNITS degree, one after another in DetailedOutline. A ring that is a hole
// belongs to the area of the ring before it (a lake, drawn in the same area so that it stays
// sea).
typedef struct _OUTLINERING {
    USHORT Points;
    USHORT Hole;
} OUTLINERING;
extern const OUTLINERING DetailedRings[DETAILED_RINGS];
extern const SHORT DetailedOutline[2 * DETAILED_POINTS];

// The client width from which the outline setting MAP_OUTLINE_AUTO draws the detailed outline.
#define DETAILED_FROM_WIDTH 800

extern SHORT MapMinimized;
extern SHORT LatitudeLinesOn;
extern SHORT LongitudeLinesOn;
extern SHORT MarkAllOn;
extern SHORT DayNightOn;       // the night side and the sun are shown (command 221)
extern SHORT MapPaintedWhole;  // the paint in progress covers the whole client area
// The last paint drew the detailed outline.
extern SHORT MapOutlineDetailed;

LONG ProjectX(double lon);  // trunc(lon * ScaleX + OffsetX)
LONG ProjectY(double lat);  // trunc(lat * ScaleY + OffsetY)

void PaintMap(HWND hwnd);
void DrawMap(void);
// A paint of a map of MapBandFromPels pels or more draws its background, land and shading in
// bands of about MapBandPels pels each, DAY_BAND_FACTOR times that without the shading
// (BAND_PELS and BAND_FROM_PELS unless changed).
#define BAND_PELS 262144
#define DAY_BAND_FACTOR 4
#define BAND_FROM_PELS 1048576
extern LONG MapBandPels;
extern LONG MapBandFromPels;
// The rows of a band on a client width pels wide, or 0 when a paint of width x height pels is
// drawn in one pass (PaintMap asks it of its update rectangle, then of the client).
LONG MapBandRows(LONG width, LONG height);
// Draws the polygons of an outline table of count values (DrawMap passes WorldOutline).
void DrawOutline(const double* values, LONG count);
// The same, leaving out the polygons that draw no pel of the rows [bottom, top).
void DrawOutlineRows(const double* values, LONG count, LONG bottom, LONG top);
// Whether the outline setting draws the detailed outline on a client this wide (1 or 0).
SHORT OutlineIsDetailed(LONG width);
// Projects the detailed outline onto a client of width x height pels and simplifies each ring
// to within half a pel, and makes the region of its land in MapPS; does nothing when that size
// is the one prepared last.
void PrepareDetailedOutline(LONG width, LONG height);
// Draws the detailed outline as the last PrepareDetailedOutline left it, in the land colour.
void DrawDetailedOutline(void);
// The same, at least in the rows [bottom, top): the land's region (painted within the clip of
// MapPS) and of the areas it leaves out those that draw a pel of those rows.
void DrawDetailedOutlineRows(LONG bottom, LONG top);
// The points the prepared outline draws, over all rings (0 before the first preparation).
LONG DetailedPreparedPoints(void);
void DrawLatitudeLines(void);
void DrawLongitudeLines(void);
void DrawMarker(SHORT index);
void DrawLabels(void);

// The sun's position at a UTC instant (seconds since 1970-01-01 00:00 UTC), by the NOAA solar
// calculator's equations.
typedef struct _SUNPOSITION {
    double Declination;        // degrees, north positive
    double SubsolarLongitude;  // where the sun is overhead, degrees east, -180 to below 180
    double EquationOfTime;     // apparent minus mean solar time, minutes
    double ApparentLongitude;  // the sun's apparent ecliptic longitude, 0 to below 360 degrees
} SUNPOSITION;
void ComputeSunPosition(LONGLONG utcSeconds, SUNPOSITION* sun);

// Day and night: the shading drawn after the outline, the sun drawn with the markers, the
// minute check on the timer, the menu command's switch and the start from the settings.
void DrawDayAndNight(void);
// The same shading for a paint drawn in bands from the bottom up: BeginDayAndNight takes the
// instant (FALSE when the shading is off), then each DrawDayAndNightBelow(top) recolours the
// rows below top that the calls before it left, working out each row's runs once.
BOOL BeginDayAndNight(void);
void DrawDayAndNightBelow(LONG top);
void DrawSunSymbol(void);
void UpdateDayAndNight(HWND hwnd);
void SetDayAndNight(SHORT on);
void StartDayAndNight(void);

MRESULT EXPENTRY MapWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
USHORT CreateMapPS(HWND hwnd);

// The menu commands 207 to 221 (returns 0 for them).
MRESULT MapCommand(HWND hwnd, USHORT command);

// The place commands (places_commands.cpp): Add Location and Remove Location.
void AddLocation(HWND hwnd);
void RemoveLocation(HWND hwnd);

// The remembered screen (remember.cpp): --fresh read from the command line, the state put
// back after the command-line requests, and written when the program ends.
extern BOOL FreshStart;
void ReadRememberOptions(int argc, char* argv[]);
void RestoreScreen(void);
void SaveScreen(void);
