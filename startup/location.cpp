// The location records: a place's coordinates, time offset and name from its record, and the
// lookup of a place by the beginning of its name.
#include <string.h>

#include "scan.h"
#include "startup/veltrax.h"

#define PLACE_TEXT_LENGTH (RECORD_TEXT_LENGTH - PLACE_TEXT_COLUMN)  // 35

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

    ReadCoordinates(record);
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
