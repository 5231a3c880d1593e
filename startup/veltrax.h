// The program-wide state of Veltrax: the command-line requests, the settings read from the
// reference file, the location table, the shared handles and texts, and the error box.
#pragma once

#include "platform/pm.h"

// ----- Command line --------------------------------------------------------------------------
#define MAX_REQUESTS 8
#define REQUEST_NAME_SIZE 9  // 1 to 8 characters and the terminator

typedef struct _REQUEST {
    char Name[REQUEST_NAME_SIZE];
    char Letter;        // ' ' when the entry is not in use
    const char* Given;  // the argument as it was typed, for messages
} REQUEST;

typedef struct _COMMANDLINEREQUESTS {
    REQUEST Clock[MAX_REQUESTS];  // entry k uses ClockSlot k; letter 'c' or 'C'
    REQUEST Mark[MAX_REQUESTS];   // letter 'l' or 'L'
    char MapLetter;               // 'm' starts the map minimised
} COMMANDLINEREQUESTS;

extern COMMANDLINEREQUESTS CommandLineRequests;
void ReadCommandLine(int argc, char* argv[]);

// ----- Settings ------------------------------------------------------------------------------
#define CLOCK_SLOTS 8
// The world outlines the map can draw (SETTINGS.MapOutline): the classic coarse one, the
// detailed one, or the detailed one on a wide map only.
#define MAP_OUTLINE_CLASSIC 0
#define MAP_OUTLINE_DETAILED 1
#define MAP_OUTLINE_AUTO 2

typedef struct _SETTINGS {
    SHORT MapPositionX, MapPositionY;
    SHORT MapSizeCx, MapSizeCy;
    LONG MapBackgroundColor, MapLandColor;
    LONG MarkerBoxColor, MarkerLabelColor;
    LONG LatitudeLineColor, EquatorColor;
    LONG LongitudeLineColor, PrimeMeridianColor;
    SHORT ClockSizeCx, ClockSizeCy;
    SHORT ClockPosX[CLOCK_SLOTS], ClockPosY[CLOCK_SLOTS];
    LONG ClockFaceColor[CLOCK_SLOTS], ClockHandColor[CLOCK_SLOTS];
    SHORT GmtOffsetHours, GmtOffsetMinutes;
    BOOL GmtOffsetAuto;  // "#GMT_Offset auto": GMT from the machine's own offset instead
    LONG MapNightSeaColor, MapNightLandColor;
    BOOL MapNightPresent;  // a MapNight line was read: day and night start on
    SHORT MapOutline;      // which world outline the map draws: classic, detailed or by width
    BOOL Remember;         // "#Remember     ON": the screen is kept from one run to the next
} SETTINGS;

// The built-in settings, for a 640 x 480 screen: the map at the lower left, four clocks across
// the top and four to the right of the map. Written once here; the program and every test
// stand-in start from it.
inline constexpr SETTINGS DefaultSettings = {
    .MapPositionX = 2,
    .MapPositionY = 60,
    .MapSizeCx = 400,
    .MapSizeCy = 280,
    .MapBackgroundColor = CLR_DARKBLUE,
    .MapLandColor = CLR_PALEGRAY,
    .MarkerBoxColor = CLR_YELLOW,
    .MarkerLabelColor = CLR_WHITE,
    .LatitudeLineColor = CLR_BLACK,
    .EquatorColor = CLR_BROWN,
    .LongitudeLineColor = CLR_BLACK,
    .PrimeMeridianColor = CLR_BROWN,
    .ClockSizeCx = 400,
    .ClockSizeCy = 280,
    .ClockPosX = {2, 122, 241, 360, 402, 402, 521, 521},
    .ClockPosY = {340, 340, 340, 340, 201, 61, 201, 61},
    .ClockFaceColor = {CLR_BLUE, CLR_DARKGREEN, CLR_DARKPINK, CLR_BROWN, CLR_DARKGRAY, CLR_BLACK, CLR_DARKCYAN,
                       CLR_RED},
    .ClockHandColor = {CLR_WHITE, CLR_WHITE, CLR_WHITE, CLR_WHITE, CLR_WHITE, CLR_PALEGRAY, CLR_WHITE, CLR_WHITE},
    .GmtOffsetHours = 0,
    .GmtOffsetMinutes = 0,
    .GmtOffsetAuto = FALSE,
    .MapNightSeaColor = CLR_BLACK,
    .MapNightLandColor = CLR_DARKGRAY,
    .MapNightPresent = FALSE,
    .MapOutline = MAP_OUTLINE_CLASSIC,
    .Remember = FALSE,
};

extern SETTINGS Settings;
LONG ColorFromName(const char* name9);  // 9 characters, not terminated
BOOL LoadReferenceFile(void);

#define REFERENCE_FILE_NAME "VELTRAX.REF"
#define REFERENCE_LINE_LENGTH 63
// The most bytes one line of UTF-8 text may take: three bytes for each of its characters.
#define REFERENCE_LINE_REACH (3 * REFERENCE_LINE_LENGTH)

// How a line was taken from the file.
#define LINE_RECORD 0x0001  // a record of 63 bytes, as it stands in the file
#define LINE_LF 0x0002      // a shorter line ended by LF, padded with blanks to its record
#define LINE_CRLF 0x0004    // a shorter line ended by CR LF, padded with blanks to its record
#define LINE_UTF8 0x0008    // text in UTF-8, converted to the program's code page

// Takes the next line from the available bytes of a reference file (at most
// REFERENCE_LINE_REACH of them are looked at) into line, REFERENCE_LINE_LENGTH bytes as start-up
// reads them; returns how many bytes of the file it took, 0 when no whole line is left. A line
// ended by LF or CR LF before its record's end, or written in UTF-8, is given as its record:
// the text, blanks up to column 60, CR LF. Blank lines that end the file in fewer bytes than a
// record are no lines. *form receives the LINE_ flags.
USHORT TakeReferenceLine(const char* bytes, USHORT available, char* line, USHORT* form);

// TRUE when the text holds a multi-byte UTF-8 sequence and every byte beyond ASCII belongs to
// a valid one.
BOOL IsUtf8Text(const char* text, SHORT length);
// Converts UTF-8 text to the code page the program draws with (code page 437): characters it
// lacks become their plain letter, or '?'; a byte of no valid sequence is kept. Writes at most
// outSize bytes (no terminator) and returns how many.
SHORT Utf8ToCodePage(const char* text, SHORT length, char* out, SHORT outSize);
// A character of the code page as UTF-8, for a terminal: up to 3 bytes and a terminator in out.
void CodePageCharToUtf8(UCHAR c, char* out);

// ----- The program itself ----------------------------------------------------------------------
// Its name, command and version (the build's one version number), and the text --help shows
// for its own options; given to the platform's entry point, the version also to the About box.
#define PROGRAM_NAME "Veltrax"
#define PROGRAM_COMMAND "veltrax"
extern const char ProgramVersion[];
extern const char ProgramUsage[];

// ----- Location table ------------------------------------------------------------------------
#define MAX_LOCATIONS 399
#define PLACE_TEXT_COLUMN 25
#define RECORD_TEXT_LENGTH 60
#define STATUS_BLANK ' '
#define STATUS_MARKED '*'

typedef struct _LOCATIONRECORD {
    char Text[RECORD_TEXT_LENGTH];  // columns 0 to 59 of the location line
    char Terminator;                // always 0
    char LocationStatus;            // ' ', '*' or a ClockSlot 0 to 7 as a byte value
} LOCATIONRECORD;
static_assert(sizeof(LOCATIONRECORD) == 62, "a location record is 62 bytes");

// Whether a LocationStatus is a ClockSlot (0 to CLOCK_SLOTS - 1) rather than blank or marked.
inline BOOL IsClockSlotStatus(char status)
{
    return (UCHAR)status < CLOCK_SLOTS;
}

extern LOCATIONRECORD LocationTable[MAX_LOCATIONS];
extern SHORT LocationCount;
// The time zone of each loaded place, from the #Zone line after it: opened when the file is
// loaded; NULLHANDLE for a place without one or whose zone the system does not know, whose
// clock then keeps the offset written on its line.
extern HZONE LocationZone[MAX_LOCATIONS];

// The results of the last ParseLocation.
#define NAME_BUFFER_SIZE 36  // holds every PlaceName a record can give (up to 35) and the terminator
extern float PlaceLongitude;
extern float PlaceLatitude;
extern SHORT OffsetHours;
extern SHORT OffsetMinutes;
extern char NameBuffer[NAME_BUFFER_SIZE];

void ParseLocation(SHORT index);             // coordinates, offset and name
void ParseLocationCoordinates(SHORT index);  // coordinates and name only; the offset is left alone
SHORT FindPlace(const char* name);           // index, or -1 for none
#define PLACE_NONE (-1)

// ----- Shared handles and texts --------------------------------------------------------------
#define TEXT_BUFFER_SIZE 256
#define MAP_TITLE_SIZE 30
#define CLOCK_CLASS_NAME_SIZE 16

extern HAB AnchorBlock;
extern HMQ MessageQueue;
extern HWND MapFrame;
extern HWND MapClient;
extern char MapTitle[MAP_TITLE_SIZE];
extern char ClockClassName[CLOCK_CLASS_NAME_SIZE];
extern HPOINTER WaitPointer;
extern char TextBuffer[TEXT_BUFFER_SIZE];

// The error box: "<message> - <platform error text>", an error beep, caption "E R R O R".
void ErrorReport(HWND owner, const char* message);
