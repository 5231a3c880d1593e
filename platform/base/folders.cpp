// The user's base folders and the making of folders, shared by the data path and the hosts.
#include "platform/base/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace base {
namespace {

// Finds a user's base folder from the environment or the password entry, and creates a path one
// level at a time. Slashes are trimmed so that a subfolder can be appended; a path of "/" alone is
// kept.
std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

std::string UserBaseFolder(const char* variable, const char* homeSub)
{
    const char* xdg = std::getenv(variable);
    if (xdg && xdg[0] == '/')
        return WithoutTrailingSlashes(xdg);
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const struct passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) {
        home = pw->pw_dir;
    }
    if (home.empty())
        return "";
    return WithoutTrailingSlashes(home) + "/" + homeSub;
}

bool MakeFolders(const std::string& path)
{
    // Starting at 1 skips the root slash. For "/a/b" the prefixes made are "/a" at 2 and "/a/b" at
    // 4.
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/')
            continue;
        const std::string prefix = path.substr(0, at);
        if (::mkdir(prefix.c_str(), 0700) == 0)
            continue;
        if (errno != EEXIST)
            return false;
        // EEXIST may also mean a plain file; stat follows links, so a link to a folder passes.
        struct stat st {};
        if (::stat(prefix.c_str(), &st) != 0)
            return false;
        if (!S_ISDIR(st.st_mode)) {
            errno = ENOTDIR;
            return false;
        }
    }
    return true;
}

}  // namespace base
