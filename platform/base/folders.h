// The user's base folders (configuration, cache) by the base-directory rules, and making a
// folder of the user's own.
#pragma once

#include <string>

namespace base {

// $<variable> when it is an absolute path (a relative one is ignored, as the base-directory
// rules ask), else $HOME/<homeSub> (the password entry's home when HOME is not set); "" when no
// home folder is known. No trailing slash.
std::string UserBaseFolder(const char* variable, const char* homeSub);

// Makes every missing folder of an absolute path with mode 0700. Returns false with errno set.
bool MakeFolders(const std::string& path);

}  // namespace base
