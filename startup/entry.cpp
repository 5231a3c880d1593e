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

    int status = PmRunProgram(argc, argv, &VeltraxResources, VeltraxMain);
    for (i = 1; i < argc; i++)
        if (strcmp(argv[i], "--help") == 0)
            std::cout << "Reference file:\n"
                         "  --check[=FILE]       check VELTRAX.REF (or FILE) as start-up reads it, report\n"
                         "                       each line and every likely mistake, and end (status 1\n"
                         "                       when there are errors); the file is never changed\n"
                         "  --check --suggest-zones\n"
                         "                       also print, for each place without a #Zone line, the\n"
                         "                       line to add: the nearest zone of its standard offset\n";
    return status;
}
