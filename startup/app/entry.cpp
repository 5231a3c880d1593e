// The executable's entry point: the platform takes its own options, brings up the host and
// the program's resources, then runs the program. The reference-file checker and the copy of
// the bundled file for the user (--init) are answered here, before any desktop exists.
#include <iostream>
#include <stdio.h>
#include <string.h>

#include "startup/app/app.h"
#include "checker/check.h"
#include "platform/pmentry.h"
#include "resources/resources.h"
#include "startup/veltrax.h"

#define CHECK_OPTION "--check"
#define SUGGEST_ZONES_OPTION "--suggest-zones"
#define INIT_OPTION "--init"

#define DESKTOP_OPTION "--desktop="

int main(int argc, char* argv[])
{
    PROGRAMINFO program = {PROGRAM_NAME, PROGRAM_COMMAND, ProgramVersion, ProgramUsage};
    int i;
    checker::CheckOptions check;

    // The checker measures the windows against the desktop that --desktop asks for.
    for (i = 1; i < argc; i++) {
        int w, h;
        char end;

        if (strncmp(argv[i], DESKTOP_OPTION, sizeof DESKTOP_OPTION - 1) == 0 &&
            sscanf(argv[i] + sizeof DESKTOP_OPTION - 1, "%dx%d%c", &w, &h, &end) == 2 && w >= 64 && w <= 8192 &&
            h >= 64 && h <= 8192) {
            check.desktopWidth = w;
            check.desktopHeight = h;
        }
    }
    for (i = 1; i < argc; i++)
        if (strcmp(argv[i], SUGGEST_ZONES_OPTION) == 0)
            check.suggestZones = true;
    for (i = 1; i < argc; i++) {
        if (strcmp(argv[i], CHECK_OPTION) == 0) {
            // The file that start-up would read: the current folder's, the user's or the installed one.
            std::string path = PmLocateFile(&program, REFERENCE_FILE_NAME);

            if (path.empty()) {
                PmReportMissingFile(&program, REFERENCE_FILE_NAME);
                return 1;
            }
            std::cout << "checking " << path << "\n";
            // A file of the current folder is named "./NAME"; any other was found along the data path.
            check.readOnly = path.compare(0, 2, "./") != 0;
            return checker::RunCheck(path, std::cout, check);
        }
        if (strcmp(argv[i], INIT_OPTION) == 0)
            return PmInitUserFile(&program, REFERENCE_FILE_NAME);
        if (strncmp(argv[i], CHECK_OPTION "=", sizeof CHECK_OPTION) == 0)
            return checker::RunCheck(argv[i] + sizeof CHECK_OPTION, std::cout, check);
    }

    return PmRunProgram(argc, argv, &program, &VeltraxResources, VeltraxMain);
}
