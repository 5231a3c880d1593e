// The executable's entry point: the platform takes its own options, brings up the host and
// the program's resources, then runs the program. The reference-file checker and the copy of
// the bundled file for the user (--init) are answered here, before any desktop exists.
#include <iostream>
#include <string.h>

#include "checker/check.h"
#include "platform/pmentry.h"
#include "resources/resources.h"
#include "startup/veltrax.h"

#define CHECK_OPTION "--check"
#define SUGGEST_ZONES_OPTION "--suggest-zones"
#define INIT_OPTION "--init"

int main(int argc, char* argv[])
{
    PROGRAMINFO program = {PROGRAM_NAME, PROGRAM_COMMAND, ProgramVersion, ProgramUsage};
    int i;
    bool suggestZones = false;

    for (i = 1; i < argc; i++)
        if (strcmp(argv[i], SUGGEST_ZONES_OPTION) == 0)
            suggestZones = true;
    for (i = 1; i < argc; i++) {
        if (strcmp(argv[i], CHECK_OPTION) == 0) {
            // The file that start-up would read: the current folder's, the user's or the installed one.
            std::string path = PmLocateFile(&program, REFERENCE_FILE_NAME);

            if (path.empty()) {
                PmReportMissingFile(&program, REFERENCE_FILE_NAME);
                return 1;
            }
            std::cout << "checking " << path << "\n";
            return checker::RunCheck(path, std::cout, suggestZones);
        }
        if (strcmp(argv[i], INIT_OPTION) == 0)
            return PmInitUserFile(&program, REFERENCE_FILE_NAME);
        if (strncmp(argv[i], CHECK_OPTION "=", sizeof CHECK_OPTION) == 0)
            return checker::RunCheck(argv[i] + sizeof CHECK_OPTION, std::cout, suggestZones);
    }

    return PmRunProgram(argc, argv, &program, &VeltraxResources, VeltraxMain);
}
