// The program-wide state: command-line requests, settings with their built-in defaults, the
// location table and the results of the last parse, the shared handles and texts.
#include "startup/veltrax.h"

// The build gives the version, from the project's version number.
const char ProgramVersion[] = VELTRAX_VERSION;

COMMANDLINEREQUESTS CommandLineRequests = {
    {{"", ' '}, {"", ' '}, {"", ' '}, {"", ' '}, {"", ' '}, {"", ' '}, {"", ' '}, {"", ' '}},
    {{"", ' '}, {"", ' '}, {"", ' '}, {"", ' '}, {"", ' '}, {"", ' '}, {"", ' '}, {"", ' '}},
    'M',
};

// The defaults suit a 640 x 480 screen: the map at the lower left, four clocks across the top
// and four to the right of the map.
constexpr SETTINGS DefaultSettings = {
    2, 60,                          // MapPosition
    400, 280,                       // MapSize
    CLR_DARKBLUE, CLR_PALEGRAY,     // MapBackgroundColor, MapLandColor
    CLR_YELLOW, CLR_WHITE,          // MarkerBoxColor, MarkerLabelColor
    CLR_BLACK, CLR_BROWN,           // LatitudeLineColor, EquatorColor
    CLR_BLACK, CLR_BROWN,           // LongitudeLineColor, PrimeMeridianColor
    400, 280,                       // ClockSize
    {2, 122, 241, 360, 402, 402, 521, 521},  // ClockPos x
    {340, 340, 340, 340, 201, 61, 201, 61},  // ClockPos y
    {CLR_BLUE, CLR_DARKGREEN, CLR_DARKPINK, CLR_BROWN, CLR_DARKGRAY, CLR_BLACK, CLR_DARKCYAN, CLR_RED},
    {CLR_WHITE, CLR_WHITE, CLR_WHITE, CLR_WHITE, CLR_WHITE, CLR_PALEGRAY, CLR_WHITE, CLR_WHITE},
    0, 0,                           // GMT_Offset
};

SETTINGS Settings = DefaultSettings;

LOCATIONRECORD LocationTable[MAX_LOCATIONS];
SHORT LocationCount = 0;

float PlaceLongitude = 0.0f;
float PlaceLatitude = 0.0f;
SHORT OffsetHours = 0;
SHORT OffsetMinutes = 0;
char NameBuffer[NAME_BUFFER_SIZE];

HAB AnchorBlock = NULLHANDLE;
HMQ MessageQueue = NULLHANDLE;
HWND MapFrame = NULLHANDLE;
HWND MapClient = NULLHANDLE;
char MapTitle[MAP_TITLE_SIZE];
char ClockClassName[CLOCK_CLASS_NAME_SIZE];
HPOINTER WaitPointer = NULLHANDLE;
char TextBuffer[TEXT_BUFFER_SIZE];
