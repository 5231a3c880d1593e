// The program calls the recording stand-in answers for every suite (the error box), and helpers
// over the start-up state the program reads: the settings and the location table.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "startup/veltrax.h"
#include "tests/support/recording/recording_platform.h"
#include "tests/support/recording/startup_standin.h"

void ErrorReport(HWND owner, const char* message)
{
    recording::Errors.push_back(message);
    recording::Record("ErrorReport %lu", (unsigned long)owner);
}

namespace recording {

void ResetSettingsAndPlaces()
{
    Settings = StandInSettings();
    std::memset(LocationTable, 0, sizeof LocationTable);
    std::memset(LocationZone, 0, sizeof LocationZone);
    LocationCount = 0;
}

void AddPlace(const char* line, char status)
{
    LOCATIONRECORD& r = LocationTable[LocationCount++];
    std::memset(r.Text, ' ', RECORD_TEXT_LENGTH);
    std::memcpy(r.Text, line, std::min<size_t>(std::strlen(line), RECORD_TEXT_LENGTH));
    r.Terminator = 0;
    r.LocationStatus = status;
}

void AddNumberedPlaces(int count)
{
    for (int p = 0; p < count; p++) {
        char name[24];
        std::snprintf(name, sizeof name, "Place%d,", p);
        AddPlace((std::string(PLACE_TEXT_COLUMN, ' ') + name).c_str(), STATUS_BLANK);
    }
}

}  // namespace recording
