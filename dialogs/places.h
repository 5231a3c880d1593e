// Places from inside the program: the gazetteer VELTRAX.GAZ and its search, and the Add
// Location and Remove Location dialogs that write the reference file.
#pragma once

#include "platform/pm.h"
#include "startup/keywords.h"
#include "startup/veltrax.h"

// ----- The gazetteer ------------------------------------------------------------------------
#define GAZETTEER_FILE_NAME "VELTRAX.GAZ"
#define GAZETTEER_PLACES 32768
#define GAZETTEER_ZONES 512
#define GAZETTEER_COUNTRIES 320
#define GAZETTEER_NAME_POOL 393216
#define GAZETTEER_NAME_SIZE 36  // a place's name: the place text's 35 columns and the terminator
#define COUNTRY_NAME_SIZE 40
#define GAZETTEER_LINE_SIZE 128  // the longest line the file may have, with its line end

typedef struct _GAZETTEERPLACE {
    SHORT Latitude;   // minutes of arc, north positive
    SHORT Longitude;  // minutes of arc, east positive
    USHORT Zone;      // index into GazetteerZones
    USHORT Country;   // index into GazetteerCountries
    ULONG Name;       // offset of the terminated name in GazetteerNames
} GAZETTEERPLACE;

typedef struct _GAZETTEERZONE {
    char Name[ZONE_NAME_SIZE];
    SHORT StandardOffset;  // minutes east of Greenwich, as the file gives it
} GAZETTEERZONE;

// What LoadGazetteer found.
#define GAZETTEER_NOT_READ 0
#define GAZETTEER_READ 1
#define GAZETTEER_MISSING 2
#define GAZETTEER_DAMAGED 3

extern GAZETTEERPLACE GazetteerPlaces[GAZETTEER_PLACES];
extern LONG GazetteerCount;
extern GAZETTEERZONE GazetteerZones[GAZETTEER_ZONES];
extern SHORT GazetteerZoneCount;
extern char GazetteerCountries[GAZETTEER_COUNTRIES][COUNTRY_NAME_SIZE];
extern SHORT GazetteerCountryCount;
extern char GazetteerNames[GAZETTEER_NAME_POOL];
extern SHORT GazetteerState;    // one of the GAZETTEER_ values
extern ULONG GazetteerBadLine;  // GAZETTEER_DAMAGED: the first line that could not be read (from 1)

// Reads the gazetteer (the current folder's, else along the data path) once; later calls give
// what the first found. Returns GazetteerState.
SHORT LoadGazetteer(void);
// Forgets what was read, so that the next LoadGazetteer reads the file again.
void ForgetGazetteer(void);
const char* GazetteerName(LONG index);

// The search: the places whose name begins with the query, then those with a later word that
// begins with it, each group largest first; letters compare without case or accent. After a
// comma the query names the beginning of the country ("London, Ca"). At most MATCH_LIMIT.
#define MATCH_LIMIT 100
extern LONG MatchList[MATCH_LIMIT];
extern SHORT MatchCount;
void FindPlaces(const char* query);

// A place's text as a location line holds it: "Name, Country", cut to the place text's 35
// columns; into text, which has room for NAME_BUFFER_SIZE bytes.
void GazetteerPlaceText(LONG index, char* text);

// A gazetteer place as the reference file holds it: its location line (coordinates in the
// file's columns, the zone's standard offset, "Name, Country") and its #Zone line, each the 61
// characters before a line end, terminated. The standard offset is the smaller of the zone's
// offsets in mid-January and mid-July of this year, by the system's zone database; the
// gazetteer's own figure where the system does not know the zone.
#define PLACE_LINE_SIZE (REFERENCE_LINE_LENGTH - 1)
void MakePlaceLines(LONG index, char* placeLine, char* zoneLine);

// ----- The Add Location dialog (template IDD_ADDLOCATION) ------------------------------------
// On Add: the chosen gazetteer place (-1 when cancelled) and whether "Start a clock" was
// checked. ClockOffered tells the dialog whether a clock slot is free to offer one.
extern LONG ChosenPlace;
extern BOOL ChosenStartsClock;
extern BOOL ClockOffered;
MRESULT EXPENTRY AddLocationDlgProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
