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
#define INIT_OPTION "--init"

int main(int argc, char* argv[])
{
    int i;

    for (i = 1; i < argc; i++) {
        if (strcmp(argv[i], CHECK_OPTION) == 0) {
            // The file that start-up would read: the current folder's, the user's or the installed one.
            std::string path = PmLocateFile(REFERENCE_FILE_NAME);

            if (path.empty()) {
                PmReportMissingFile(REFERENCE_FILE_NAME);
                return 1;
            }
            std::cout << "checking " << path << "\n";
            return checker::RunCheck(path, std::cout);
        }
        if (strcmp(argv[i], INIT_OPTION) == 0)
            return PmInitUserFile(REFERENCE_FILE_NAME);
        if (strncmp(argv[i], CHECK_OPTION "=", sizeof CHECK_OPTION) == 0)
            return checker::RunCheck(argv[i] + sizeof CHECK_OPTION, std::cout);
    }

    int status = PmRunProgram(argc, argv, &VeltraxResources, VeltraxMain);
    for (i = 1; i < argc; i++)
        if (strcmp(argv[i], "--help") == 0)
            std::cout << "Reference file:\n"
                         "  --check[=FILE]       check VELTRAX.REF (or FILE) as start-up reads it, report\n"
                         "                       each line and every likely mistake, and end (status 1\n"
                         "                       when there are errors); the file is never changed\n"
                         "  --init               copy the installed VELTRAX.REF into ~/.config/veltrax/\n"
                         "                       (or $XDG_CONFIG_HOME/veltrax/) to edit; never over a file\n"
                         "VELTRAX.REF is read from the current folder, else from ~/.config/veltrax/,\n"
                         "else from the installed copy.\n";
    return status;
}
