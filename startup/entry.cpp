// The executable's entry point: the platform takes its own options, brings up the host and
// the program's resources, then runs the program. The reference-file checker is answered
// here, before any desktop exists.
#include <iostream>
#include <string.h>

#include "checker/check.h"
#include "platform/pmentry.h"
#include "resources/resources.h"
#include "startup/veltrax.h"

#define CHECK_OPTION "--check"
#define SUGGEST_ZONES_OPTION "--suggest-zones"

int main(int argc, char* argv[])
{
    int i;
    bool suggestZones = false;

    for (i = 1; i < argc; i++)
        if (strcmp(argv[i], SUGGEST_ZONES_OPTION) == 0)
            suggestZones = true;
    for (i = 1; i < argc; i++) {
        if (strcmp(argv[i], CHECK_OPTION) == 0)
            return checker::RunCheck(REFERENCE_FILE_NAME, std::cout, suggestZones);
        if (strncmp(argv[i], CHECK_OPTION "=", sizeof CHECK_OPTION) == 0)
            return checker::RunCheck(argv[i] + sizeof CHECK_OPTION, std::cout, suggestZones);
    }

    PROGRAMINFO program = {PROGRAM_NAME, PROGRAM_COMMAND, ProgramVersion, ProgramUsage};
    return PmRunProgram(argc, argv, &program, &VeltraxResources, VeltraxMain);
}
