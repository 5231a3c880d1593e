// The executable's entry point: the platform takes its own options, brings up the host and
// the program's resources, then runs the program. The reference-file checker is answered
// here, before any desktop exists.
#include <iostream>
#include <stdio.h>
#include <string.h>

#include "checker/check.h"
#include "platform/pmentry.h"
#include "resources/resources.h"
#include "startup/veltrax.h"

#define CHECK_OPTION "--check"

#define DESKTOP_OPTION "--desktop="

int main(int argc, char* argv[])
{
    int i;
    int desktopWidth = 640;
    int desktopHeight = 480;

    // The checker measures the windows against the desktop that --desktop asks for.
    for (i = 1; i < argc; i++) {
        int w, h;
        char end;

        if (strncmp(argv[i], DESKTOP_OPTION, sizeof DESKTOP_OPTION - 1) == 0 &&
            sscanf(argv[i] + sizeof DESKTOP_OPTION - 1, "%dx%d%c", &w, &h, &end) == 2 && w >= 64 && w <= 8192 &&
            h >= 64 && h <= 8192) {
            desktopWidth = w;
            desktopHeight = h;
        }
    }
    for (i = 1; i < argc; i++) {
        if (strcmp(argv[i], CHECK_OPTION) == 0)
            return checker::RunCheck(REFERENCE_FILE_NAME, std::cout, desktopWidth, desktopHeight);
        if (strncmp(argv[i], CHECK_OPTION "=", sizeof CHECK_OPTION) == 0)
            return checker::RunCheck(argv[i] + sizeof CHECK_OPTION, std::cout, desktopWidth, desktopHeight);
    }

    int status = PmRunProgram(argc, argv, &VeltraxResources, VeltraxMain);
    for (i = 1; i < argc; i++)
        if (strcmp(argv[i], "--help") == 0)
            std::cout << "Reference file:\n"
                         "  --check[=FILE]       check VELTRAX.REF (or FILE) as start-up reads it, report\n"
                         "                       each line and every likely mistake, and end (status 1\n"
                         "                       when there are errors); the file is never changed\n";
    return status;
}
