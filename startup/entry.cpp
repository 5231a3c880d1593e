// The executable's entry point: the platform takes its own options, brings up the host and
// the program's resources, then runs the program.
#include "platform/pmentry.h"
#include "resources/resources.h"
#include "startup/veltrax.h"

int main(int argc, char* argv[])
{
    // Program options that are answered without bringing up a desktop go here, before the
    // platform starts (the reference-file checker, --check[=FILE], belongs in this place).

    return PmRunProgram(argc, argv, &VeltraxResources, VeltraxMain);
}
