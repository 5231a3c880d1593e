// A stand-in for the start-up globals, for suites that run the program's other parts without the
// start-up code: small clocks by default, and a ParseLocation whose offsets a test sets per place.
#pragma once

#include "platform/pm.h"
#include "startup/veltrax.h"

namespace recording {

// The offset ParseLocation gives for each place index (taken modulo PLACE_OFFSETS); it names
// the place "Place<index>", as AddNumberedPlaces does.
constexpr int PLACE_OFFSETS = 8;
extern SHORT PlaceOffsetHours[PLACE_OFFSETS], PlaceOffsetMinutes[PLACE_OFFSETS];

// The program's default settings with small clocks (120 by 140), which the stand-in's
// Settings start as.
inline SETTINGS StandInSettings()
{
    SETTINGS s = DefaultSettings;
    s.ClockSizeCx = 120;
    s.ClockSizeCy = 140;
    return s;
}

// Zeroes the offsets above.
void ResetPlaceOffsets();

}  // namespace recording
