// The location records: a place's coordinates, time offset and name from its record, and the
// lookup of a place by the beginning of its name.
#include <string.h>

#include "scan.h"
#include "startup/veltrax.h"

#define PLACE_TEXT_LENGTH (RECORD_TEXT_LENGTH - PLACE_TEXT_COLUMN)  // 35

// The coordinates of each record as they were last read, beside the text they were read from:
// the map asks for every place's position on each paint, and a record's text seldom changes
// once loaded. A record whose text differs from the kept copy is read again.
typedef struct _PARSEDCOORDINATES {
    char Text[RECORD_TEXT_LENGTH];
    float Longitude;
    float Latitude;
    BOOL Valid;
} PARSEDCOORDINATES;

static PARSEDCOORDINATES ParsedCoordinates[MAX_LOCATIONS];

// The six coordinate fields, " %d %d %c %d %d %c". Reading stops at the first field that
// can't be read; that field and the ones after it stay 0, and a letter never read counts as
// east or north. Returns the text after the last field read.
static const char* ReadCoordinates(const LOCATIONRECORD* record)
{
    const char* p = record->Text;
    SHORT longitudeDegrees = 0, longitudeMinutes = 0;
    SHORT latitudeDegrees = 0, latitudeMinutes = 0;
    char eastWest = ' ', northSouth = ' ';
    double longitude, latitude;

    if (ScanShort(&p, &longitudeDegrees) && ScanShort(&p, &longitudeMinutes) && ScanLetter(&p, &eastWest) &&
        ScanShort(&p, &latitudeDegrees) && ScanShort(&p, &latitudeMinutes))
        ScanLetter(&p, &northSouth);

    // Degrees and minutes are combined first and the sign applied afterwards: 0 7 W is -0.1167.
    longitude = longitudeDegrees + longitudeMinutes / 60.0;
    if (eastWest == 'W')
        longitude = -longitude;
    latitude = latitudeDegrees + latitudeMinutes / 60.0;
    if (northSouth == 'S')
        latitude = -latitude;
    PlaceLongitude = (float)longitude;
    PlaceLatitude = (float)latitude;
    return northSouth == ' ' ? NULL : p;
}

// The PlaceName: the PlaceText from column 25 up to its first comma, or all 35 columns.
static void CopyPlaceName(const LOCATIONRECORD* record)
{
    const char* text = record->Text + PLACE_TEXT_COLUMN;
    const char* comma = (const char*)memchr(text, ',', PLACE_TEXT_LENGTH);
    size_t length = comma ? (size_t)(comma - text) : PLACE_TEXT_LENGTH;

    memcpy(NameBuffer, text, length);
    NameBuffer[length] = '\0';
}

void ParseLocation(SHORT index)
{
    const LOCATIONRECORD* record = &LocationTable[index];
    const char* rest = ReadCoordinates(record);

    OffsetHours = 0;
    OffsetMinutes = 0;
    if (rest != NULL)
        ScanOffset(&rest, &OffsetHours, &OffsetMinutes);
    CopyPlaceName(record);
}

void ParseLocationCoordinates(SHORT index)
{
    const LOCATIONRECORD* record = &LocationTable[index];
    PARSEDCOORDINATES* parsed;

    // Only a terminated record is kept: the reading of one that is not may run past its text.
    if (index < 0 || index >= MAX_LOCATIONS || record->Terminator != '\0') {
        ReadCoordinates(record);
        CopyPlaceName(record);
        return;
    }
    parsed = &ParsedCoordinates[index];
    if (parsed->Valid && memcmp(parsed->Text, record->Text, RECORD_TEXT_LENGTH) == 0) {
        PlaceLongitude = parsed->Longitude;
        PlaceLatitude = parsed->Latitude;
    } else {
        ReadCoordinates(record);
        memcpy(parsed->Text, record->Text, RECORD_TEXT_LENGTH);
        parsed->Longitude = PlaceLongitude;
        parsed->Latitude = PlaceLatitude;
        parsed->Valid = TRUE;
    }
    CopyPlaceName(record);
}

SHORT FindPlace(const char* name)
{
    size_t length = strlen(name);
    SHORT i;

    if (length == 0 || length > PLACE_TEXT_LENGTH)
        return PLACE_NONE;
    for (i = 0; i < LocationCount; i++)
        if (memcmp(LocationTable[i].Text + PLACE_TEXT_COLUMN, name, length) == 0)
            return i;
    return PLACE_NONE;
}
