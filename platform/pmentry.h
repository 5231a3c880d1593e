// The bridge from a process's main() to the program: the platform takes its own "--" options
// off the command line, brings up the host (a real screen or headless), binds the program's
// resources as module 0 and calls the program's entry point with what is left.
#pragma once

#include <string>

#include "platform/pmres.h"

typedef int (*PFNPROGRAMMAIN)(int argc, char* argv[]);

// What the program tells the platform about itself; the platform knows no program by name.
typedef struct _PROGRAMINFO {
    PCSZ pszName;     // for --version: "<name> <version>"
    PCSZ pszCommand;  // the command's name, in the usage line and before each error message
    PCSZ pszVersion;
    PCSZ pszUsage;  // the program's own options, printed by --help after the host options
} PROGRAMINFO;

// Returns the process exit status: the program's own, or 2 for a malformed platform option,
// 0 after --help and --version.
int PmRunProgram(int argc, char* argv[], const PROGRAMINFO* program, const RESOURCES* resources, PFNPROGRAMMAIN entry);

// Where the file calls find a plain file name: the current folder first ("./NAME"), then the
// user's configuration folder ($XDG_CONFIG_HOME/<command> or ~/.config/<command>), then the
// installed share folder (<prefix>/share/<command> beside the binary). "" when none holds it.
std::string PmLocateFile(const PROGRAMINFO* program, const char* name);

// Lists on standard error the places where a plain file name was looked for.
void PmReportMissingFile(const PROGRAMINFO* program, const char* name);

// Copies the installed file of that name into the user's configuration folder for editing,
// never over an existing file, and says where. Returns the exit status (0 written, 1 not).
int PmInitUserFile(const PROGRAMINFO* program, const char* name);
