// The gazetteer VELTRAX.GAZ, read once into fixed tables when it is first needed, and the
// search of the Add Location dialog: names that begin with the query first, then names with a
// later word that does, each group in the file's order (largest city first).
#include <string.h>

#include "dialogs/places.h"
#include "startup/scan.h"

GAZETTEERPLACE GazetteerPlaces[GAZETTEER_PLACES];
LONG GazetteerCount;
GAZETTEERZONE GazetteerZones[GAZETTEER_ZONES];
SHORT GazetteerZoneCount;
char GazetteerCountries[GAZETTEER_COUNTRIES][COUNTRY_NAME_SIZE];
SHORT GazetteerCountryCount;
char GazetteerNames[GAZETTEER_NAME_POOL];
SHORT GazetteerState = GAZETTEER_NOT_READ;
ULONG GazetteerBadLine;

LONG MatchList[MATCH_LIMIT];
SHORT MatchCount;

#define READ_CHUNK 32768
static char ReadBuffer[READ_CHUNK];
static char LineBuffer[GAZETTEER_LINE_SIZE];
static ULONG NamesUsed;

// Each byte as the search compares it: letters in lower case, and the accented letters of code
// page 437 as their plain letter; anything that is no letter or digit is 0, which ends a word.
static UCHAR Folded[256];

static const UCHAR AccentedLetters[][2] = {
    {0x80, 'c'}, {0x81, 'u'}, {0x82, 'e'}, {0x83, 'a'}, {0x84, 'a'}, {0x85, 'a'}, {0x86, 'a'}, {0x87, 'c'}, {0x88, 'e'},
    {0x89, 'e'}, {0x8A, 'e'}, {0x8B, 'i'}, {0x8C, 'i'}, {0x8D, 'i'}, {0x8E, 'a'}, {0x8F, 'a'}, {0x90, 'e'}, {0x91, 'a'},
    {0x92, 'a'}, {0x93, 'o'}, {0x94, 'o'}, {0x95, 'o'}, {0x96, 'u'}, {0x97, 'u'}, {0x98, 'y'}, {0x99, 'o'}, {0x9A, 'u'},
    {0xA0, 'a'}, {0xA1, 'i'}, {0xA2, 'o'}, {0xA3, 'u'}, {0xA4, 'n'}, {0xA5, 'n'}, {0xE1, 's'},
};

static void MakeFoldTable(void)
{
    int c;
    size_t k;

    for (c = 0; c < 256; c++) {
        if (c >= 'a' && c <= 'z')
            Folded[c] = (UCHAR)c;
        else if (c >= 'A' && c <= 'Z')
            Folded[c] = (UCHAR)(c - 'A' + 'a');
        else if (c >= '0' && c <= '9')
            Folded[c] = (UCHAR)c;
        else
            Folded[c] = 0;
    }
    for (k = 0; k < sizeof AccentedLetters / sizeof AccentedLetters[0]; k++)
        Folded[AccentedLetters[k][0]] = AccentedLetters[k][1];
}

const char* GazetteerName(LONG index)
{
    return GazetteerNames + GazetteerPlaces[index].Name;
}

// ----- Reading -----------------------------------------------------------------------------

// A zone line: "Z <standard offset> <name>".
static BOOL ReadZone(const char* line)
{
    const char* p = line + 1;
    SHORT offset;
    size_t length;

    if (GazetteerZoneCount >= GAZETTEER_ZONES || !ScanShort(&p, &offset) || *p != ' ')
        return FALSE;
    p++;
    length = strlen(p);
    if (length == 0 || length >= ZONE_NAME_SIZE || strchr(p, ' ') != NULL)
        return FALSE;
    memcpy(GazetteerZones[GazetteerZoneCount].Name, p, length + 1);
    GazetteerZones[GazetteerZoneCount].StandardOffset = offset;
    GazetteerZoneCount++;
    return TRUE;
}

// A country line: "C <name>".
static BOOL ReadCountry(const char* line)
{
    size_t length = strlen(line + 2);

    if (GazetteerCountryCount >= GAZETTEER_COUNTRIES || line[1] != ' ' || length == 0 || length >= COUNTRY_NAME_SIZE)
        return FALSE;
    memcpy(GazetteerCountries[GazetteerCountryCount], line + 2, length + 1);
    GazetteerCountryCount++;
    return TRUE;
}

// A place line: "<latitude> <longitude> <zone> <country> <name>", after every zone and country.
static BOOL ReadPlace(const char* line)
{
    const char* p = line;
    SHORT latitude, longitude, zone, country;
    GAZETTEERPLACE* place;
    size_t length;

    if (GazetteerCount >= GAZETTEER_PLACES)
        return FALSE;
    if (!ScanShort(&p, &latitude) || !ScanShort(&p, &longitude) || !ScanShort(&p, &zone) || !ScanShort(&p, &country) ||
        *p != ' ')
        return FALSE;
    p++;
    length = strlen(p);
    if (latitude < -90 * 60 || latitude > 90 * 60 || longitude < -180 * 60 || longitude > 180 * 60 || zone < 0 ||
        zone >= GazetteerZoneCount || country < 0 || country >= GazetteerCountryCount || length == 0 ||
        length >= GAZETTEER_NAME_SIZE || NamesUsed + length + 1 > GAZETTEER_NAME_POOL)
        return FALSE;
    place = &GazetteerPlaces[GazetteerCount];
    place->Latitude = latitude;
    place->Longitude = longitude;
    place->Zone = (USHORT)zone;
    place->Country = (USHORT)country;
    place->Name = NamesUsed;
    memcpy(GazetteerNames + NamesUsed, p, length + 1);
    NamesUsed += (ULONG)length + 1;
    GazetteerCount++;
    return TRUE;
}

static BOOL ReadGazetteerLine(const char* line)
{
    switch (line[0]) {
    case '*':
        return TRUE;
    case 'Z':
        return GazetteerCount == 0 && ReadZone(line);
    case 'C':
        return GazetteerCount == 0 && ReadCountry(line);
    default:
        return ReadPlace(line);
    }
}

static SHORT Damaged(ULONG line)
{
    GazetteerBadLine = line;
    GazetteerState = GAZETTEER_DAMAGED;
    GazetteerCount = 0;
    return GazetteerState;
}

SHORT LoadGazetteer(void)
{
    HFILE file;
    USHORT action;
    USHORT bytesRead;
    USHORT k;
    SHORT length = 0;
    ULONG line = 1;

    if (GazetteerState != GAZETTEER_NOT_READ)
        return GazetteerState;
    MakeFoldTable();
    GazetteerCount = 0;
    GazetteerZoneCount = 0;
    GazetteerCountryCount = 0;
    GazetteerBadLine = 0;
    NamesUsed = 0;
    if (DosOpen(GAZETTEER_FILE_NAME, &file, &action, 0, FILE_NORMAL,
                OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE | OPEN_FLAGS_NOINHERIT, 0) != 0) {
        GazetteerState = GAZETTEER_MISSING;
        return GazetteerState;
    }
    // Lines end with LF (a CR before it is dropped); a last line without one counts too.
    for (;;) {
        if (DosRead(file, ReadBuffer, READ_CHUNK, &bytesRead) != 0) {
            DosClose(file);
            return Damaged(line);
        }
        for (k = 0; k < bytesRead; k++) {
            char c = ReadBuffer[k];
            if (c == '\n') {
                if (length > 0 && LineBuffer[length - 1] == '\r')
                    length--;
                LineBuffer[length] = '\0';
                if (!ReadGazetteerLine(LineBuffer)) {
                    DosClose(file);
                    return Damaged(line);
                }
                length = 0;
                line++;
            } else if (length >= GAZETTEER_LINE_SIZE - 1) {
                DosClose(file);
                return Damaged(line);
            } else {
                LineBuffer[length++] = c;
            }
        }
        if (bytesRead < READ_CHUNK)
            break;
    }
    DosClose(file);
    if (length > 0) {
        LineBuffer[length] = '\0';
        if (!ReadGazetteerLine(LineBuffer))
            return Damaged(line);
    }
    if (GazetteerCount == 0)
        return Damaged(line);
    GazetteerState = GAZETTEER_READ;
    return GazetteerState;
}

void ForgetGazetteer(void)
{
    GazetteerState = GAZETTEER_NOT_READ;
    GazetteerCount = 0;
    MatchCount = 0;
}

// ----- Searching ---------------------------------------------------------------------------

// Whether text begins with the folded query; a query byte that folds to 0 (a blank, a hyphen)
// matches any byte that folds to 0 too, so "new york" finds "New York" and "Aix-en".
static BOOL BeginsWith(const UCHAR* text, const UCHAR* query, size_t length)
{
    size_t i;

    for (i = 0; i < length; i++) {
        if (text[i] == '\0' || Folded[text[i]] != query[i])
            return FALSE;
    }
    return TRUE;
}

// Whether a word after the first begins with the query.
static BOOL AWordBeginsWith(const UCHAR* text, const UCHAR* query, size_t length)
{
    const UCHAR* p;

    for (p = text + 1; *p != '\0'; p++)
        if (Folded[p[-1]] == 0 && Folded[p[0]] != 0 && BeginsWith(p, query, length))
            return TRUE;
    return FALSE;
}

static UCHAR QueryName[GAZETTEER_NAME_SIZE];
static UCHAR QueryCountry[COUNTRY_NAME_SIZE];

// Folds text up to a comma (or its end) into query, with the blanks and marks before its
// first letter and after its last dropped; returns the folded length.
static size_t FoldQuery(const char* text, size_t size, UCHAR* query, const char** rest)
{
    size_t length = 0;
    const UCHAR* p = (const UCHAR*)text;

    while (*p != '\0' && *p != ',' && Folded[*p] == 0)
        p++;
    while (*p != '\0' && *p != ',' && length < size - 1)
        query[length++] = Folded[*p++];
    while (*p != '\0' && *p != ',')
        p++;
    while (length > 0 && query[length - 1] == 0)
        length--;
    query[length] = '\0';
    *rest = *p == ',' ? (const char*)p + 1 : NULL;
    return length;
}

void FindPlaces(const char* query)
{
    size_t nameLength, countryLength = 0;
    const char* countryText;
    const char* unused;
    SHORT pass;
    LONG i;

    MatchCount = 0;
    if (GazetteerState != GAZETTEER_READ)
        return;
    nameLength = FoldQuery(query, sizeof QueryName, QueryName, &countryText);
    if (countryText != NULL)
        countryLength = FoldQuery(countryText, sizeof QueryCountry, QueryCountry, &unused);
    if (nameLength == 0)
        return;
    for (pass = 0; pass < 2 && MatchCount < MATCH_LIMIT; pass++) {
        for (i = 0; i < GazetteerCount && MatchCount < MATCH_LIMIT; i++) {
            const UCHAR* name = (const UCHAR*)GazetteerName(i);
            BOOL first = BeginsWith(name, QueryName, nameLength);

            if (pass == 0 ? !first : first || !AWordBeginsWith(name, QueryName, nameLength))
                continue;
            if (countryLength > 0 &&
                !BeginsWith((const UCHAR*)GazetteerCountries[GazetteerPlaces[i].Country], QueryCountry, countryLength))
                continue;
            MatchList[MatchCount++] = i;
        }
    }
}

void GazetteerPlaceText(LONG index, char* text)
{
    const char* name = GazetteerName(index);
    const char* country = GazetteerCountries[GazetteerPlaces[index].Country];
    size_t length = strlen(name);
    size_t room = NAME_BUFFER_SIZE - 1;

    memcpy(text, name, length);
    if (length + 2 < room) {
        size_t countryLength = strlen(country);

        text[length++] = ',';
        text[length++] = ' ';
        if (countryLength > room - length)
            countryLength = room - length;
        memcpy(text + length, country, countryLength);
        length += countryLength;
    }
    text[length] = '\0';
}

// Degrees and minutes of a value in minutes of arc, right-aligned as the location line's
// columns have them: "%3d %2d" for a longitude, "%2d %2d" for a latitude.
static void PutDegrees(char* at, SHORT minutes, SHORT degreeWidth)
{
    SHORT value = (SHORT)(minutes < 0 ? -minutes : minutes);
    SHORT degrees = (SHORT)(value / 60);
    SHORT rest = (SHORT)(value % 60);
    SHORT k;

    for (k = (SHORT)(degreeWidth - 1); k >= 0; k--) {
        at[k] = (char)(k == degreeWidth - 1 || degrees > 0 ? '0' + degrees % 10 : ' ');
        degrees = (SHORT)(degrees / 10);
    }
    at[degreeWidth + 1] = (char)(rest >= 10 ? '0' + rest / 10 : ' ');
    at[degreeWidth + 2] = (char)('0' + rest % 10);
}

// The standard offset of a gazetteer zone in minutes east.
static SHORT StandardOffset(USHORT zone)
{
    HZONE handle;
    DATETIME now;
    SHORT january, july;
    LONGLONG days;
    LONG year;

    if (DosOpenZone(GazetteerZones[zone].Name, &handle) != 0)
        return GazetteerZones[zone].StandardOffset;
    DosGetDateTime(&now);
    // Days from 1970-01-01 to January 15 of this year (every fourth year a leap year, which
    // holds from 1901 to 2099), then to July 15 (181 days later, or 182 in a leap year).
    year = now.year;
    days = (LONGLONG)(year - 1970) * 365 + (year - 1969) / 4 + 14;
    if (DosQueryZoneOffset(handle, days * 86400 + 43200, &january) != 0 ||
        DosQueryZoneOffset(handle, (days + 181 + (year % 4 == 0 ? 1 : 0)) * 86400 + 43200, &july) != 0)
        return GazetteerZones[zone].StandardOffset;
    return january < july ? january : july;
}

void MakePlaceLines(LONG index, char* placeLine, char* zoneLine)
{
    const GAZETTEERPLACE* place = &GazetteerPlaces[index];
    SHORT offset = StandardOffset(place->Zone);
    SHORT hours = (SHORT)((offset < 0 ? -offset : offset) / 60);
    SHORT minutes = (SHORT)((offset < 0 ? -offset : offset) % 60);
    char text[NAME_BUFFER_SIZE];
    char number[8];
    size_t length;
    SHORT k;

    memset(placeLine, ' ', PLACE_LINE_SIZE - 1);
    placeLine[PLACE_LINE_SIZE - 1] = '\0';
    // Columns: longitude degrees 0-2, minutes 4-5, E or W 7; latitude degrees 9-10, minutes
    // 12-13, N or S 15; the offset right-aligned in 17-22 as hours.minutes; the text from 25.
    PutDegrees(placeLine, place->Longitude, 3);
    placeLine[7] = place->Longitude < 0 ? 'W' : 'E';
    PutDegrees(placeLine + 9, place->Latitude, 2);
    placeLine[15] = place->Latitude < 0 ? 'S' : 'N';
    number[0] = '\0';
    if (offset < 0)
        strcpy(number, "-");
    length = strlen(number);
    if (hours >= 10)
        number[length++] = (char)('0' + hours / 10);
    number[length++] = (char)('0' + hours % 10);
    number[length++] = '.';
    number[length++] = (char)('0' + minutes / 10);
    number[length++] = (char)('0' + minutes % 10);
    number[length] = '\0';
    memcpy(placeLine + 23 - length, number, length);
    GazetteerPlaceText(index, text);
    memcpy(placeLine + PLACE_TEXT_COLUMN, text, strlen(text));

    // The zone line as the keyword table reads it: "#", the keyword, the name at its column.
    memset(zoneLine, ' ', PLACE_LINE_SIZE - 1);
    zoneLine[PLACE_LINE_SIZE - 1] = '\0';
    for (k = 0; k < SETTING_KEYWORDS; k++) {
        const SETTINGKEYWORD* keyword = &SettingKeywords[k];

        if (keyword->Values != VALUES_ZONE)
            continue;
        zoneLine[0] = '#';
        memcpy(zoneLine + 1, keyword->Keyword, strlen(keyword->Keyword));
        length = strlen(GazetteerZones[place->Zone].Name);
        memcpy(zoneLine + keyword->ValueColumn, GazetteerZones[place->Zone].Name, length);
    }
}
