// Finding, opening, reading and closing files over POSIX, with the control program's return
// codes: 16-bit file handles in a small table, sharing modes as advisory locks that never wait,
// read-only files recognised by their mode bits (so that they stay read-only for root), names
// matched whatever their case, and a data path for plain names not found here.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/errors.h"
#include "platform/dos/datapath.h"
#include "platform/pm.h"

namespace {

// An owned POSIX descriptor; closing it also releases its lock.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd)
    {}
    ~Descriptor()
    {
        reset();
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const
    {
        return fd_;
    }
    bool valid() const
    {
        return fd_ >= 0;
    }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

struct OpenFile {
    Descriptor fd;
    bool canRead = false;
};

// Handles 0 to 2 are the standard handles of a process on the original system and are never
// given out; file handles start at 3.
constexpr HFILE kFirstFileHandle = 3;
constexpr size_t kFileSlots = 32;

class FileTable {
public:
    // Returns the new handle, or 0 when the table is full (the file is then closed).
    HFILE add(std::unique_ptr<OpenFile> file)
    {
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (!slots_[i]) {
                slots_[i] = std::move(file);
                return static_cast<HFILE>(kFirstFileHandle + i);
            }
        }
        return 0;
    }
    OpenFile* get(HFILE h)
    {
        if (h < kFirstFileHandle || static_cast<size_t>(h - kFirstFileHandle) >= slots_.size())
            return nullptr;
        return slots_[h - kFirstFileHandle].get();
    }
    bool remove(HFILE h)
    {
        if (!get(h))
            return false;
        slots_[h - kFirstFileHandle].reset();
        return true;
    }

private:
    std::array<std::unique_ptr<OpenFile>, kFileSlots> slots_;
};

// Search handles: HDIR_SYSTEM is always there; HDIR_CREATE takes one of a few more. A search
// here looks for one name and keeps no state, so a handle only records that it is open.
constexpr HDIR kFirstCreatedDir = 2;
constexpr size_t kDirSlots = 16;

class SearchTable {
public:
    HDIR open()
    {
        for (size_t i = 0; i < inUse_.size(); ++i) {
            if (!inUse_[i]) {
                inUse_[i] = true;
                return static_cast<HDIR>(kFirstCreatedDir + i);
            }
        }
        return 0;
    }
    bool isOpen(HDIR h) const
    {
        if (h == HDIR_SYSTEM)
            return true;
        return h >= kFirstCreatedDir && static_cast<size_t>(h - kFirstCreatedDir) < inUse_.size() &&
               inUse_[h - kFirstCreatedDir];
    }
    bool close(HDIR h)
    {
        if (h == HDIR_SYSTEM)
            return true;
        if (!isOpen(h))
            return false;
        inUse_[h - kFirstCreatedDir] = false;
        return true;
    }

private:
    std::array<bool, kDirSlots> inUse_{};
};

FileTable& files()
{
    static FileTable table;
    return table;
}

SearchTable& searches()
{
    static SearchTable table;
    return table;
}

bool IsReadOnly(const struct stat& st)
{
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

USHORT ErrorFromErrno(int err)
{
    if (const USHORT shared = dos::SharedFileError(err))
        return shared;
    switch (err) {
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    default:
        return ERROR_OPEN_FAILED;
    }
}

// The file system's date and time fields from a host time stamp (local time; years before
// 1980 give zero, the earliest the fields can hold).
void PackTime(time_t stamp, FDATE& date, FTIME& time)
{
    struct tm t {};
    localtime_r(&stamp, &t);
    if (t.tm_year < 80) {
        date.date = 0;
        time.time = 0;
        return;
    }
    date.date = static_cast<USHORT>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
    time.time = static_cast<USHORT>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
}

// Only a plain name in the current directory is searched for: no path, no wildcards.
bool IsPlainName(const char* name)
{
    if (!name || !*name)
        return false;
    return std::strpbrk(name, "/*?") == nullptr;
}

// The name of the file to use for a name given to the file calls. The original file system
// ignored case, so when no file has exactly that name, a file in the same directory whose name
// differs only in case (ASCII letters) is taken instead; of several, the first in byte order.
// Without either, the name as given (for a new file, or for the caller's error).
std::string OnDisk(const char* name)
{
    struct stat st {};
    if (::stat(name, &st) == 0)
        return name;
    const char* slash = std::strrchr(name, '/');
    std::string dir = slash ? std::string(name, static_cast<size_t>(slash - name + 1)) : std::string();
    const char* base = slash ? slash + 1 : name;
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
    if (!d || !*base)
        return name;
    std::string found;
    while (const dirent* e = ::readdir(d.get())) {
        if (::strcasecmp(e->d_name, base) == 0 && (found.empty() || std::strcmp(e->d_name, found.c_str()) < 0))
            found = e->d_name;
    }
    return found.empty() ? std::string(name) : dir + found;
}

std::vector<std::string>& DataFolders()
{
    static std::vector<std::string> folders;
    return folders;
}

std::string& MissedName()
{
    static std::string name;
    return name;
}

// True when nothing at all of this name is in the current folder, so that the data path may
// supply it; a folder or an unreadable entry of that name fails as it did before.
bool AbsentHere(const char* name)
{
    struct stat st {};
    return ::stat(name, &st) != 0 && errno == ENOENT;
}

// The path of the first regular file of this plain name along the data path; "" when none.
std::string FindAlongDataPath(const char* name)
{
    for (const std::string& folder : DataFolders()) {
        const std::string path = folder + "/" + name;
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return path;
    }
    return "";
}

}  // namespace

namespace dos {

unsigned short SharedFileError(int err)
{
    switch (err) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EWOULDBLOCK:
        return ERROR_SHARING_VIOLATION;
    default:
        return 0;
    }
}

void SetDataPath(std::vector<std::string> folders)
{
    DataFolders() = std::move(folders);
}

const std::vector<std::string>& DataPath()
{
    return DataFolders();
}

std::string LocateFile(const char* name)
{
    if (!IsPlainName(name))
        return "";
    const std::string here = OnDisk(name);
    const std::string path = AbsentHere(here.c_str()) ? FindAlongDataPath(name) : here;
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return "";
    return path;
}

std::string TakeMissedName()
{
    return std::exchange(MissedName(), std::string());
}

}  // namespace dos

USHORT DosFindFirst(PCSZ pszFSpec, PHDIR phdir, USHORT usAttribute, PFILEFINDBUF pffb, USHORT cbBuf, PUSHORT pcSearch,
                    ULONG ulReserved)
{
    (void)usAttribute;  // normal and read-only files are always found; nothing else is looked for
    (void)ulReserved;
    if (!phdir || !pffb || !pcSearch || !pszFSpec)
        return ERROR_INVALID_PARAMETER;
    if (base::ShouldFail("DosFindFirst")) {
        *pcSearch = 0;
        return ERROR_FILE_NOT_FOUND;
    }
    if (*phdir != HDIR_CREATE && !searches().isOpen(*phdir))
        return ERROR_INVALID_HANDLE;
    if (cbBuf < sizeof(FILEFINDBUF))
        return ERROR_BUFFER_OVERFLOW;

    // The current folder first, then the data path.
    const std::string path = dos::LocateFile(pszFSpec);
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        if (IsPlainName(pszFSpec))
            MissedName() = pszFSpec;
        *pcSearch = 0;
        return ERROR_FILE_NOT_FOUND;
    }
    if (MissedName() == pszFSpec)
        MissedName().clear();
    if (*phdir == HDIR_CREATE) {
        HDIR h = searches().open();
        if (h == 0)
            return ERROR_NO_MORE_SEARCH_HANDLES;
        *phdir = h;
    }

    std::memset(pffb, 0, sizeof(FILEFINDBUF));
    PackTime(st.st_ctime, pffb->fdateCreation, pffb->ftimeCreation);
    PackTime(st.st_atime, pffb->fdateLastAccess, pffb->ftimeLastAccess);
    PackTime(st.st_mtime, pffb->fdateLastWrite, pffb->ftimeLastWrite);
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    pffb->cbFile = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<ULONG>(size);
    const uint64_t alloc = static_cast<uint64_t>(st.st_blocks) * 512u;
    pffb->cbFileAlloc = alloc > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<ULONG>(alloc);
    pffb->attrFile = IsReadOnly(st) ? FILE_READONLY : FILE_NORMAL;
    // The name as it is on disk. The field holds 12 characters and its terminator; a longer
    // host name is cut.
    const char* slash = std::strrchr(path.c_str(), '/');
    const std::string name = slash ? std::string(slash + 1) : path;
    size_t n = name.size();
    if (n > sizeof pffb->achName - 1)
        n = sizeof pffb->achName - 1;
    std::memcpy(pffb->achName, name.data(), n);
    pffb->achName[n] = '\0';
    pffb->cchName = static_cast<UCHAR>(n);
    *pcSearch = 1;
    return NO_ERROR;
}

USHORT DosFindClose(HDIR hdir)
{
    return searches().close(hdir) ? NO_ERROR : ERROR_INVALID_HANDLE;
}

namespace {

USHORT OpenNamedFile(PCSZ pszFname, PHFILE phf, PUSHORT pusAction, ULONG ulFSize, USHORT usAttribute,
                     USHORT fsOpenFlags, USHORT fsOpenMode)
{
    if (!pszFname || !*pszFname || !phf || !pusAction)
        return ERROR_INVALID_PARAMETER;
    unsigned access = fsOpenMode & 0x0007;
    unsigned share = fsOpenMode & 0x0070;
    const unsigned ifExists = fsOpenFlags & 0x000F;
    const unsigned ifNew = fsOpenFlags & 0x00F0;
    if (access > OPEN_ACCESS_READWRITE || share > OPEN_SHARE_DENYNONE || ifExists > OPEN_ACTION_REPLACE_IF_EXISTS ||
        (ifNew != 0 && ifNew != OPEN_ACTION_CREATE_IF_NEW))
        return ERROR_INVALID_PARAMETER;
    if (base::ShouldFail("DosOpen"))
        return ERROR_OPEN_FAILED;

    // An existing file to be read whose plain name is not in the current folder is looked for
    // along the data path. Such a file is only ever read: the request becomes read-only access
    // that shares reading with others (deny-write), whatever access and sharing were asked for.
    std::string path = OnDisk(pszFname);
    if (ifExists == OPEN_ACTION_OPEN_IF_EXISTS && access != OPEN_ACCESS_WRITEONLY && IsPlainName(pszFname) &&
        AbsentHere(path.c_str())) {
        std::string found = FindAlongDataPath(pszFname);
        if (!found.empty()) {
            path = std::move(found);
            access = OPEN_ACCESS_READONLY;
            share = OPEN_SHARE_DENYWRITE;
        }
    }

    const bool wantsWrite = access != OPEN_ACCESS_READONLY;
    int flags = access == OPEN_ACCESS_READONLY ? O_RDONLY : access == OPEN_ACCESS_WRITEONLY ? O_WRONLY : O_RDWR;
    if (fsOpenMode & OPEN_FLAGS_NOINHERIT)
        flags |= O_CLOEXEC;
    // Opening never waits: a pipe or device put in the file's place is refused below, not
    // waited on. A regular file reads as it always does.
    flags |= O_NONBLOCK;

    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    USHORT action = FILE_EXISTED;
    bool truncate = false;
    if (exists) {
        if (S_ISDIR(st.st_mode))
            return ERROR_ACCESS_DENIED;
        if (ifExists == OPEN_ACTION_FAIL_IF_EXISTS)
            return ERROR_OPEN_FAILED;
        // Root may write any file; a file without write bits is read-only all the same.
        if (wantsWrite && IsReadOnly(st))
            return ERROR_ACCESS_DENIED;
        if (ifExists == OPEN_ACTION_REPLACE_IF_EXISTS) {
            if (!wantsWrite)
                return ERROR_ACCESS_DENIED;
            truncate = true;
            action = FILE_TRUNCATED;
        }
    } else {
        if (errno != ENOENT)
            return ErrorFromErrno(errno);
        if (ifNew != OPEN_ACTION_CREATE_IF_NEW)
            return ERROR_OPEN_FAILED;
        flags |= O_CREAT | O_EXCL;
        action = FILE_CREATED;
        truncate = ulFSize > 0 && wantsWrite;
    }

    const mode_t createMode = (usAttribute & FILE_READONLY) ? 0444 : 0666;
    auto file = std::make_unique<OpenFile>();
    file->fd.reset(::open(path.c_str(), flags, createMode));
    if (!file->fd.valid())
        return ErrorFromErrno(errno == ENXIO ? EACCES : errno);
    // Only a regular file is a file here (the name may have been swapped since the look above).
    struct stat opened {};
    if (::fstat(file->fd.get(), &opened) != 0 || !S_ISREG(opened.st_mode))
        return ERROR_ACCESS_DENIED;
    file->canRead = access != OPEN_ACCESS_WRITEONLY;

    // Deny-read-write takes the file for itself; every other mode shares it but still keeps a
    // deny-read-write opener out. Neither ever waits.
    const int lock = (share == OPEN_SHARE_DENYREADWRITE ? LOCK_EX : LOCK_SH) | LOCK_NB;
    if (::flock(file->fd.get(), lock) != 0) {
        const int err = errno;
        return err == EWOULDBLOCK ? ERROR_SHARING_VIOLATION : ErrorFromErrno(err);
    }
    if (truncate && ::ftruncate(file->fd.get(), static_cast<off_t>(ulFSize)) != 0)
        return ERROR_ACCESS_DENIED;

    const HFILE h = files().add(std::move(file));
    if (h == 0)
        return ERROR_TOO_MANY_OPEN_FILES;
    *phf = h;
    *pusAction = action;
    return NO_ERROR;
}

}  // namespace

USHORT DosOpen(PCSZ pszFname, PHFILE phf, PUSHORT pusAction, ULONG ulFSize, USHORT usAttribute, USHORT fsOpenFlags,
               USHORT fsOpenMode, ULONG ulReserved)
{
    (void)ulReserved;
    if (fsOpenMode & OPEN_FLAGS_ERRORINFO)
        base::ClearLastError();
    const USHORT rc = OpenNamedFile(pszFname, phf, pusAction, ulFSize, usAttribute, fsOpenFlags, fsOpenMode);
    // An injected failure has set its own error already.
    if (rc != NO_ERROR && (fsOpenMode & OPEN_FLAGS_ERRORINFO) &&
        ERRORIDERROR(base::LastError()) != PMERR_INJECTED_FAILURE)
        dos::NoteFileError(rc);
    return rc;
}

USHORT DosRead(HFILE hf, PVOID pBuf, USHORT cbBuf, PUSHORT pcbBytesRead)
{
    if (!pcbBytesRead)
        return ERROR_INVALID_PARAMETER;
    *pcbBytesRead = 0;
    OpenFile* file = files().get(hf);
    if (!file)
        return ERROR_INVALID_HANDLE;
    if (!file->canRead)
        return ERROR_ACCESS_DENIED;
    if (cbBuf > 0 && !pBuf)
        return ERROR_INVALID_PARAMETER;
    // Bytes past the end of the file are left in the buffer as they were.
    auto* out = static_cast<char*>(pBuf);
    USHORT total = 0;
    while (total < cbBuf) {
        const ssize_t n = ::read(file->fd.get(), out + total, cbBuf - total);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *pcbBytesRead = total;
            return ERROR_ACCESS_DENIED;
        }
        if (n == 0)
            break;
        total = static_cast<USHORT>(total + n);
    }
    *pcbBytesRead = total;
    return NO_ERROR;
}

USHORT DosClose(HFILE hf)
{
    if (base::ShouldFail("DosClose")) {
        files().remove(hf);
        return ERROR_WRITE_FAULT;
    }
    return files().remove(hf) ? NO_ERROR : ERROR_INVALID_HANDLE;
}

USHORT DosWrite(HFILE hf, PVOID pBuf, USHORT cbBuf, PUSHORT pcbBytesWritten)
{
    if (!pcbBytesWritten || (cbBuf > 0 && !pBuf))
        return dos::NoteFileError(ERROR_INVALID_PARAMETER);
    *pcbBytesWritten = 0;
    OpenFile* file = files().get(hf);
    if (!file)
        return dos::NoteFileError(ERROR_INVALID_HANDLE);
    if (base::ShouldFail("DosWrite"))
        return ERROR_DISK_FULL;
    const auto* in = static_cast<const char*>(pBuf);
    USHORT done = 0;
    while (done < cbBuf) {
        const ssize_t n = ::write(file->fd.get(), in + done, cbBuf - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *pcbBytesWritten = done;
            return dos::NoteFileError(dos::WriteErrorFromErrno(errno));
        }
        done = static_cast<USHORT>(done + n);
    }
    *pcbBytesWritten = done;
    return NO_ERROR;
}

USHORT DosResetBuffer(HFILE hf)
{
    OpenFile* file = files().get(hf);
    if (!file)
        return dos::NoteFileError(ERROR_INVALID_HANDLE);
    if (base::ShouldFail("DosResetBuffer"))
        return ERROR_WRITE_FAULT;
    if (::fsync(file->fd.get()) != 0)
        return dos::NoteFileError(dos::WriteErrorFromErrno(errno));
    return NO_ERROR;
}

USHORT DosChgFilePtr(HFILE hf, LONG lDistance, USHORT fsMethod, PULONG pulNewPointer)
{
    OpenFile* file = files().get(hf);
    if (!file)
        return dos::NoteFileError(ERROR_INVALID_HANDLE);
    if (fsMethod > FILE_END || !pulNewPointer)
        return dos::NoteFileError(ERROR_INVALID_PARAMETER);
    if (base::ShouldFail("DosChgFilePtr"))
        return ERROR_INVALID_PARAMETER;
    const int whence = fsMethod == FILE_BEGIN ? SEEK_SET : fsMethod == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    const off_t at = ::lseek(file->fd.get(), static_cast<off_t>(lDistance), whence);
    if (at < 0)
        return dos::NoteFileError(ERROR_INVALID_PARAMETER);
    *pulNewPointer = static_cast<ULONG>(at);
    return NO_ERROR;
}
