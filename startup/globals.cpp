// The program-wide state: command-line requests, the settings (starting as the defaults), the
// location table and the results of the last parse, the shared handles and texts.
#include "startup/veltrax.h"

// The build gives the version, from the project's version number.
const char ProgramVersion[] = VELTRAX_VERSION;

COMMANDLINEREQUESTS CommandLineRequests = {
    {{"", ' ', NULL},
     {"", ' ', NULL},
     {"", ' ', NULL},
     {"", ' ', NULL},
     {"", ' ', NULL},
     {"", ' ', NULL},
     {"", ' ', NULL},
     {"", ' ', NULL}},
    {{"", ' ', NULL},
     {"", ' ', NULL},
     {"", ' ', NULL},
     {"", ' ', NULL},
     {"", ' ', NULL},
     {"", ' ', NULL},
     {"", ' ', NULL},
     {"", ' ', NULL}},
    'M',
};

SETTINGS Settings = DefaultSettings;

LOCATIONRECORD LocationTable[MAX_LOCATIONS];
SHORT LocationCount = 0;
HZONE LocationZone[MAX_LOCATIONS];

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
