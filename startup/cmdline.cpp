// The command line: clock options /c: and /C:, mark options /l: and /L:, each with 1 to 8
// characters of a place's name and at most eight of each, and the map options /m and /M.
#include <string.h>

#include "startup/veltrax.h"

// Enough for every argument that the rules below can accept, and one character more, so that
// a longer one is still seen to be too long.
#define ARGUMENT_SIZE 12

// What --help shows for the rules below, and for the reference-file checker that the
// executable answers before the program starts.
const char ProgramUsage[] =
    "Program options:\n"
    "  /c:NAME  /C:NAME     start a clock for the first place whose name begins with NAME\n"
    "                       (/c minimised, /C normal); up to 8\n"
    "  /l:NAME  /L:NAME     mark that place on the map; up to 8\n"
    "  /m                   start the map minimised\n"
    "  /M                   start the map normally (the default; the last of /m and /M wins)\n"
    "Reference file:\n"
    "  --check[=FILE]       check " REFERENCE_FILE_NAME
    " (or FILE) as start-up reads it, report\n"
    "                       each line and every likely mistake, and end (status 1\n"
    "                       when there are errors); the file is never changed\n"
    "  --check --suggest-zones\n"
    "                       also print, for each place without a #Zone line, the\n"
    "                       line to add: a zone of its standard offset, of its own\n"
    "                       country first, else the nearest\n"
    "  --init               copy the installed " REFERENCE_FILE_NAME
    " into ~/.config/veltrax/\n"
    "                       (or $XDG_CONFIG_HOME/veltrax/) to edit; never over a file\n" REFERENCE_FILE_NAME
    " is read from the current folder, else from ~/.config/veltrax/,\n"
    "else from the installed copy.\n"
    "Remembered screen:\n"
    "  --fresh              start without the screen that #Remember kept\n";

// Takes the name of a clock or mark option into the next free request, when the argument has
// the option's form: a colon third, then 1 to 8 characters.
// An argument typed in UTF-8 is first converted to the code page the place names are in, so
// that its length is counted in characters.
static SHORT TakeRequest(const char* argument, REQUEST* requests, SHORT accepted)
{
    const char* given = argument;
    char converted[ARGUMENT_SIZE];
    size_t length = strlen(argument);

    if (length < ARGUMENT_SIZE * 4 && IsUtf8Text(argument, (SHORT)length)) {
        length = (size_t)Utf8ToCodePage(argument, (SHORT)length, converted, ARGUMENT_SIZE);
        argument = converted;
    }
    if (length < 4 || length >= 12 || argument[2] != ':' || accepted >= MAX_REQUESTS)
        return accepted;
    memcpy(requests[accepted].Name, argument + 3, length - 3);
    requests[accepted].Name[length - 3] = '\0';
    requests[accepted].Letter = argument[1];
    requests[accepted].Given = given;
    return (SHORT)(accepted + 1);
}

void ReadCommandLine(int argc, char* argv[])
{
    SHORT clocks = 0;
    SHORT marks = 0;
    int i;

    for (i = 1; i < argc; i++) {
        const char* argument = argv[i];

        if (argument == NULL || argument[0] != '/')
            continue;
        if (argument[1] == 'c' || argument[1] == 'C')
            clocks = TakeRequest(argument, CommandLineRequests.Clock, clocks);
        if (argument[1] == 'l' || argument[1] == 'L')
            marks = TakeRequest(argument, CommandLineRequests.Mark, marks);
        if (argument[1] == 'm' || argument[1] == 'M')
            CommandLineRequests.MapLetter = argument[1];
    }
}
