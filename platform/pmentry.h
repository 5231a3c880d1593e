// The bridge from a process's main() to the program: the platform takes its own "--" options
// off the command line, brings up the host (a real screen or headless), binds the program's
// resources as module 0 and calls the program's entry point with what is left.
#pragma once

#include <string>

#include "platform/pmres.h"

typedef int (*PFNPROGRAMMAIN)(int argc, char* argv[]);

// Returns the process exit status: the program's own, or 2 for a malformed platform option,
// 0 after --help and --version.
int PmRunProgram(int argc, char* argv[], const RESOURCES* resources, PFNPROGRAMMAIN entry);

// Where the file calls find a plain file name: the current folder first ("./NAME"), then the
// user's configuration folder ($XDG_CONFIG_HOME/veltrax or ~/.config/veltrax), then the
// installed share folder (<prefix>/share/veltrax beside the binary). "" when none holds it.
std::string PmLocateFile(const char* name);

// Lists on standard error the places where a plain file name was looked for.
void PmReportMissingFile(const char* name);

// Copies the installed file of that name into the user's configuration folder for editing,
// never over an existing file, and says where. Returns the exit status (0 written, 1 not).
int PmInitUserFile(const char* name);
