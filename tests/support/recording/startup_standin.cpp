// The start-up globals with defaults for small clocks (120 by 140), the anchor block 7 and the
// map client 9, and a ParseLocation that reports the offsets a test set for the place.
#include "tests/support/recording/startup_standin.h"

#include <cstdio>

#include "startup/veltrax.h"

namespace recording {
SHORT PlaceOffsetHours[PLACE_OFFSETS], PlaceOffsetMinutes[PLACE_OFFSETS];

void ResetPlaceOffsets()
{
    for (int p = 0; p < PLACE_OFFSETS; p++)
        PlaceOffsetHours[p] = PlaceOffsetMinutes[p] = 0;
}
}  // namespace recording

SETTINGS Settings = recording::StandInSettings();
LOCATIONRECORD LocationTable[MAX_LOCATIONS];
SHORT LocationCount;
HZONE LocationZone[MAX_LOCATIONS];
float PlaceLongitude, PlaceLatitude;
SHORT OffsetHours, OffsetMinutes;
char NameBuffer[NAME_BUFFER_SIZE];
HAB AnchorBlock = 7;
HWND MapFrame = 8;
HWND MapClient = 9;
char ClockClassName[CLOCK_CLASS_NAME_SIZE] = "VELTRAXClock";

void ParseLocation(SHORT index)
{
    OffsetHours = recording::PlaceOffsetHours[index % recording::PLACE_OFFSETS];
    OffsetMinutes = recording::PlaceOffsetMinutes[index % recording::PLACE_OFFSETS];
    std::snprintf(NameBuffer, sizeof NameBuffer, "Place%d", index);
}
