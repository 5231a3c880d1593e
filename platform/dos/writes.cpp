// The file calls that change the file system by name: renaming, deleting, a file's state and
// mode, where a plain name is found, and the user's own folders. Each failure also sets the
// error information, so that the program's error box can say what went wrong.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/errors.h"
#include "platform/base/folders.h"
#include "platform/dos/datapath.h"
#include "platform/pm.h"

namespace dos {
namespace {

// Indexed by USER_FOLDER_CONFIG and USER_FOLDER_STATE. Both entries stay empty until
// SetUserFolders fills them, and DosQueryUserFolder reports an empty entry as
// ERROR_PATH_NOT_FOUND.
std::string gUserFolders[2];

// The folder part of a path ("." for a plain name).
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // A slash at position 0 is the root itself, which must not be cut to an empty string: "/a"
    // gives "/", while "/etc/a" gives "/etc".
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Copies text into a caller's buffer of cb bytes; ERROR_BUFFER_OVERFLOW when it does not fit.
USHORT CopyOut(const std::string& text, PSZ out, USHORT cb)
{
    // cb counts the terminating zero too, so a text of 5 characters needs a cb of at least 6. When
    // it does not fit, the buffer is left untouched rather than filled with a cut path.
    if (!out || text.size() + 1 > cb)
        return NoteFileError(ERROR_BUFFER_OVERFLOW);
    std::memcpy(out, text.c_str(), text.size() + 1);
    return NO_ERROR;
}

}  // namespace

void SetUserFolders(std::string config, std::string state)
{
    gUserFolders[USER_FOLDER_CONFIG] = std::move(config);
    gUserFolders[USER_FOLDER_STATE] = std::move(state);
}

// Returns a reference to the stored string, so a later SetUserFolders shows through it. An index
// out of range gets a static empty string, which outlives the call and reads like a folder that
// was not set.
const std::string& UserFolder(unsigned which)
{
    static const std::string none;
    return which < 2 ? gUserFolders[which] : none;
}

// Hands rc back unchanged, so that a caller can record a failure and return it in one statement.
// NO_ERROR returns early and leaves the last recorded error as it was.
unsigned short NoteFileError(unsigned short rc)
{
    uint32_t id;
    switch (rc) {
    case NO_ERROR:
        return rc;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        id = PMERR_FILE_NOT_FOUND;
        break;
    case ERROR_ACCESS_DENIED:
        id = PMERR_FILE_ACCESS_DENIED;
        break;
    case ERROR_SHARING_VIOLATION:
        id = PMERR_FILE_LOCKED;
        break;
    case ERROR_DISK_FULL:
        id = PMERR_FILE_DISK_FULL;
        break;
    case ERROR_ALREADY_EXISTS:
    case ERROR_OPEN_FAILED:
        id = PMERR_FILE_EXISTS;
        break;
    default:
        id = PMERR_FILE_FAILED;
        break;
    }
    base::SetLastError(MAKEULONG(id, SEVERITY_ERROR));
    return rc;
}

// SharedFileError has the first say; the switch decides only the codes for which it gives 0. Take
// errno straight after the failed call, before another call can change it.
unsigned short WriteErrorFromErrno(int err)
{
    if (const unsigned short shared = SharedFileError(err))
        return shared;
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    default:
        return ERROR_WRITE_FAULT;
    }
}

}  // namespace dos

USHORT DosMove(PCSZ pszOld, PCSZ pszNew, ULONG ulReserved)
{
    (void)ulReserved;
    if (!pszOld || !*pszOld || !pszNew || !*pszNew)
        return dos::NoteFileError(ERROR_INVALID_PARAMETER);
    const std::string folder = dos::FolderOf(pszNew);
    // Both names must have the same folder part, compared as text: "a" and "./b" both give ".",
    // but "/x/a" and "/x//b" differ and are refused. With one folder, a single sync below covers
    // both the old and the new entry.
    if (dos::FolderOf(pszOld) != folder)
        return dos::NoteFileError(ERROR_INVALID_PARAMETER);
    if (base::ShouldFail("DosMove"))
        return ERROR_ACCESS_DENIED;
    // rename replaces an existing file of the new name in one step, so the new name never goes
    // missing in between.
    if (::rename(pszOld, pszNew) != 0)
        return dos::NoteFileError(dos::WriteErrorFromErrno(errno));
    // The folder's entry is what the rename changed: it reaches the disk before the call returns.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return NO_ERROR;
}

USHORT DosDelete(PCSZ pszName, ULONG ulReserved)
{
    (void)ulReserved;
    if (!pszName || !*pszName)
        return dos::NoteFileError(ERROR_INVALID_PARAMETER);
    if (base::ShouldFail("DosDelete"))
        return ERROR_ACCESS_DENIED;
    // unlink removes the name only: a symbolic link goes and its target stays, and a process that
    // has the file open can still use its data.
    if (::unlink(pszName) != 0)
        return dos::NoteFileError(dos::WriteErrorFromErrno(errno));
    return NO_ERROR;
}

USHORT DosQueryFileState(PCSZ pszName, PFILESTATE pState)
{
    if (!pszName || !*pszName || !pState)
        return dos::NoteFileError(ERROR_INVALID_PARAMETER);
    if (base::ShouldFail("DosQueryFileState"))
        return ERROR_FILE_NOT_FOUND;
    struct stat st {};
    // stat follows symbolic links, so size, mode and time are those of the target.
    if (::stat(pszName, &st) != 0)
        return dos::NoteFileError(dos::WriteErrorFromErrno(errno));
    if (!S_ISREG(st.st_mode))
        return dos::NoteFileError(ERROR_ACCESS_DENIED);
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    // The field holds 32 bits: a file of 5 GiB is reported as 4294967295 instead of wrapping round
    // to 1 GiB.
    pState->cbFile = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<ULONG>(size);
    // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100644
    // becomes 0644, a value DosSetFileMode accepts.
    pState->ulMode = static_cast<ULONG>(st.st_mode & 07777);
    // Nanoseconds since 1970: 2 s and 5 ns give 2000000005. The seconds are widened before the
    // multiplication so that the product is formed in 64 bits.
    pState->llWriteTime = static_cast<LONGLONG>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return NO_ERROR;
}

USHORT DosSetFileMode(PCSZ pszName, ULONG ulMode)
{
    if (!pszName || !*pszName || ulMode > 07777)
        return dos::NoteFileError(ERROR_INVALID_PARAMETER);
    if (base::ShouldFail("DosSetFileMode"))
        return ERROR_ACCESS_DENIED;
    if (::chmod(pszName, static_cast<mode_t>(ulMode)) != 0)
        return dos::NoteFileError(dos::WriteErrorFromErrno(errno));
    return NO_ERROR;
}

USHORT DosQueryFileOrigin(PCSZ pszName, PSZ pszPath, USHORT cbPath, PUSHORT pusOrigin)
{
    if (!pszName || !*pszName || !pszPath || !pusOrigin)
        return dos::NoteFileError(ERROR_INVALID_PARAMETER);
    if (base::ShouldFail("DosQueryFileOrigin"))
        return ERROR_FILE_NOT_FOUND;
    const std::string path = dos::LocateFile(pszName);
    if (path.empty())
        return dos::NoteFileError(ERROR_FILE_NOT_FOUND);
    // The folder must equal the user's configuration folder exactly; a file in a subfolder of it
    // counts as installed.
    const std::string folder = dos::FolderOf(path);
    const std::string& user = dos::UserFolder(USER_FOLDER_CONFIG);
    USHORT origin = FILE_ORIGIN_INSTALLED;
    if (path.find('/') == std::string::npos)
        origin = FILE_ORIGIN_HERE;
    else if (!user.empty() && folder == user)
        origin = FILE_ORIGIN_USER;
    // A file of the current folder is named as such, so that it reads as a path.
    const USHORT rc = dos::CopyOut(origin == FILE_ORIGIN_HERE ? "./" + path : path, pszPath, cbPath);
    // The origin is written only once the path has fitted, so a failed call leaves the caller's
    // value alone.
    if (rc == NO_ERROR)
        *pusOrigin = origin;
    return rc;
}

USHORT DosQueryUserFolder(USHORT usFolder, PSZ pszPath, USHORT cbPath, BOOL fMake)
{
    if (usFolder > USER_FOLDER_STATE || !pszPath)
        return dos::NoteFileError(ERROR_INVALID_PARAMETER);
    if (base::ShouldFail("DosQueryUserFolder"))
        return ERROR_PATH_NOT_FOUND;
    const std::string& folder = dos::UserFolder(usFolder);
    if (folder.empty())
        return dos::NoteFileError(ERROR_PATH_NOT_FOUND);
    // The folder is made before the path is copied, so it can exist even when the call then fails
    // with ERROR_BUFFER_OVERFLOW. Without fMake the path is returned whether or not the folder
    // exists.
    if (fMake && !base::MakeFolders(folder))
        return dos::NoteFileError(dos::WriteErrorFromErrno(errno));
    return dos::CopyOut(folder, pszPath, cbPath);
}
