// The program's folders for its user (configuration and cache) and its installed share folder:
// the data path made of them, the report of a file found nowhere, and the copy --init makes.
#pragma once

#include <string>

#include "platform/pmentry.h"

namespace entry {

// Takes the program's command name (which names its folders) and its name for messages.
void SetProgram(const PROGRAMINFO* program);

// $XDG_CONFIG_HOME/<command>, or ~/.config/<command>; "" when no home folder is known.
std::string UserDataFolder();
// $XDG_CACHE_HOME/<command>, or ~/.cache/<command>; "" when no home folder is known.
std::string UserCacheFolder();
// <prefix>/share/<command>, for the binary at <prefix>/bin (from /proc/self/exe); "" if unknown.
std::string InstalledDataFolder();
// Sets the file calls' data path to those two folders.
void InstallDataPath();
// Writes to standard error every place that a plain file name was looked for.
void ReportNotFound(const std::string& name);
// Copies the installed file of that name into the user's folder (made with mode 0700 when
// missing), never over an existing file. Returns the exit status: 0 when written, else 1.
int InitUserFile(const std::string& name);

}  // namespace entry
