// The start-up globals with defaults for small clocks (120 by 140), the anchor block 7 and the
// map client 9, and a ParseLocation that reports the offsets a test set for the place.
#include "tests/support/recording/startup_standin.h"

#include <cstdio>

#include "startup/veltrax.h"

namespace recording {
SHORT PlaceOffsetHours[8], PlaceOffsetMinutes[8];

void ResetPlaceOffsets()
{
    for (int p = 0; p < 8; p++) PlaceOffsetHours[p] = PlaceOffsetMinutes[p] = 0;
}
}  // namespace recording

static SETTINGS MakeDefaults()
{
    SETTINGS s{};
    s.MapPositionX = 2;
    s.MapPositionY = 60;
    s.MapSizeCx = 400;
    s.MapSizeCy = 280;
    s.ClockSizeCx = 120;
    s.ClockSizeCy = 140;
    const SHORT x[8] = {2, 122, 241, 360, 402, 402, 521, 521};
    const SHORT y[8] = {340, 340, 340, 340, 201, 61, 201, 61};
    const LONG face[8] = {CLR_BLUE, CLR_DARKGREEN, CLR_DARKPINK, CLR_BROWN,
                          CLR_DARKGRAY, CLR_BLACK, CLR_DARKCYAN, CLR_RED};
    for (int i = 0; i < 8; i++) {
        s.ClockPosX[i] = x[i];
        s.ClockPosY[i] = y[i];
        s.ClockFaceColor[i] = face[i];
        s.ClockHandColor[i] = i == 5 ? CLR_PALEGRAY : CLR_WHITE;
    }
    return s;
}
SETTINGS Settings;
const SETTINGS DefaultSettings = MakeDefaults();
LOCATIONRECORD LocationTable[MAX_LOCATIONS];
SHORT LocationCount;
float PlaceLongitude, PlaceLatitude;
SHORT OffsetHours, OffsetMinutes;
char NameBuffer[NAME_BUFFER_SIZE];
HAB AnchorBlock = 7;
HWND MapClient = 9;
char ClockClassName[CLOCK_CLASS_NAME_SIZE] = "VELTRAXClock";

void ParseLocation(SHORT index)
{
    OffsetHours = recording::PlaceOffsetHours[index % 8];
    OffsetMinutes = recording::PlaceOffsetMinutes[index % 8];
    std::snprintf(NameBuffer, sizeof NameBuffer, "Place%d", index);
}
