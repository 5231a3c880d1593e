// The bridge from a process's main() to the program: the platform takes its own "--" options
// off the command line, brings up the host (a real screen or headless), binds the program's
// resources as module 0 and calls the program's entry point with what is left.
#pragma once

#include "platform/pmres.h"

typedef int (*PFNPROGRAMMAIN)(int argc, char* argv[]);

// Returns the process exit status: the program's own, or 2 for a malformed platform option,
// 0 after --help and --version.
int PmRunProgram(int argc, char* argv[], const RESOURCES* resources, PFNPROGRAMMAIN entry);
