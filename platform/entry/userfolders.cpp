// The program's folders for its user and beside the installed binary: the data path they make
// (the user's configuration folder, then the share folder), where a missing file was looked for,
// and --init, which gives the user a copy of the installed file to edit.
#include "platform/entry/userfolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/base/folders.h"
#include "platform/dos/datapath.h"
#include "platform/pmentry.h"

namespace entry {
namespace {

// The program's names, as it gave them: its command names the folders and begins each message.
const char* gCommand = "";
const char* gName = "";

// The base folder of the user's configuration: $XDG_CONFIG_HOME, else ~/.config.
std::string ConfigHome()
{
    return base::UserBaseFolder("XDG_CONFIG_HOME", ".config");
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

void SetProgram(const PROGRAMINFO* program)
{
    if (!program)
        return;
    gCommand = program->pszCommand ? program->pszCommand : "";
    gName = program->pszName ? program->pszName : "";
}

std::string UserDataFolder()
{
    const std::string base = ConfigHome();
    return base.empty() ? "" : base + "/" + gCommand;
}

std::string UserCacheFolder()
{
    const std::string cache = base::UserBaseFolder("XDG_CACHE_HOME", ".cache");
    return cache.empty() ? "" : cache + "/" + gCommand;
}

std::string InstalledDataFolder()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        return "";
    // <prefix>/bin/program gives <prefix>/share/<folder>.
    return (exe.parent_path().parent_path() / "share" / gCommand).string();
}

void InstallDataPath()
{
    std::vector<std::string> folders;
    if (std::string user = UserDataFolder(); !user.empty())
        folders.push_back(user);
    if (std::string installed = InstalledDataFolder(); !installed.empty())
        folders.push_back(installed);
    dos::SetDataPath(std::move(folders));
    const std::string state = base::UserBaseFolder("XDG_STATE_HOME", ".local/state");
    dos::SetUserFolders(UserDataFolder(), state.empty() ? "" : state + "/" + gCommand);
}

void ReportNotFound(const std::string& name)
{
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec) / name;
    std::fprintf(stderr, "%s: %s was not found; looked for:\n", gCommand, name.c_str());
    std::fprintf(stderr, "  %s (the current folder)\n", ec ? name.c_str() : here.c_str());
    for (const std::string& folder : dos::DataPath())
        std::fprintf(stderr, "  %s/%s\n", folder.c_str(), name.c_str());
}

int InitUserFile(const std::string& name)
{
    const std::string installed = InstalledDataFolder();
    const std::string source = installed + "/" + name;
    std::ifstream in(source, std::ios::binary);
    if (installed.empty() || !in) {
        std::fprintf(stderr, "%s: there is no installed %s to copy (looked for %s)\n", gCommand, name.c_str(),
                     source.c_str());
        return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::fprintf(stderr, "%s: %s can't be read\n", gCommand, source.c_str());
        return 1;
    }
    const std::string folder = UserDataFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "%s: no home folder is known; set HOME or XDG_CONFIG_HOME\n", gCommand);
        return 1;
    }
    if (!base::MakeFolders(folder)) {
        std::fprintf(stderr, "%s: can't make the folder %s: %s\n", gCommand, folder.c_str(), std::strerror(errno));
        return 1;
    }
    const std::string target = folder + "/" + name;
    // Never over an existing file: the user's own edits are worth more than a fresh copy.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            std::fprintf(stderr, "%s: %s already exists and was left as it is\n", gCommand, target.c_str());
        else
            std::fprintf(stderr, "%s: can't write %s: %s\n", gCommand, target.c_str(), std::strerror(errno));
        return 1;
    }
    const bool written = WriteAll(fd, bytes);
    const int writeErr = errno;
    if (::close(fd) != 0 || !written) {
        std::fprintf(stderr, "%s: can't write %s: %s\n", gCommand, target.c_str(),
                     std::strerror(written ? errno : writeErr));
        ::unlink(target.c_str());
        return 1;
    }
    std::printf("%s: wrote %s, a copy of %s\n", gCommand, target.c_str(), source.c_str());
    std::printf(
        "Edit it, then check it with \"%s --check\"; %s uses it in every folder that has no %s "
        "of its own.\n",
        gCommand, gName, name.c_str());
    return 0;
}

}  // namespace entry

std::string PmLocateFile(const PROGRAMINFO* program, const char* name)
{
    entry::SetProgram(program);
    entry::InstallDataPath();
    std::string path = dos::LocateFile(name);
    // A file of the current folder is named as such, so that it reads as a path.
    if (!path.empty() && path.find('/') == std::string::npos)
        path.insert(0, "./");
    return path;
}

void PmReportMissingFile(const PROGRAMINFO* program, const char* name)
{
    entry::SetProgram(program);
    entry::InstallDataPath();
    entry::ReportNotFound(name);
}

int PmInitUserFile(const PROGRAMINFO* program, const char* name)
{
    entry::SetProgram(program);
    return entry::InitUserFile(name);
}
