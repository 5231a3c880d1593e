// DosOpenZone and DosQueryZoneOffset: the zones of the system's time-zone database (tzdata),
// read through CCTZ. Opening a zone only takes its name; its file is looked for, its headers
// checked against its size and the zone loaded when its offset is first asked for, and kept for
// the run, so that a start reads only the zones of the clocks it shows. The library reads
// every zone file through this file's reader: opened without waiting, a regular file, to a bound.
#include <cctz/time_zone.h>
#include <cctz/zone_info_source.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/pm.h"

namespace {

struct Zone {
    std::string name;
    bool loaded = false;  // looked for and read (zone holds it), or found missing or unreadable
    bool readable = false;
    cctz::time_zone zone;
};

struct ZoneTable {
    std::vector<Zone> zones;  // handle k is zones[k - 1]
    std::unordered_map<std::string, HZONE> byName;
};

ZoneTable& Zones()
{
    static ZoneTable table;
    return table;
}

// A name of the database: a relative path of letters, digits and "_+-/", as "America/New_York"
// or "Etc/GMT+5". The library would also take the machine's own zone ("localtime") and paths
// of any file; neither is a zone name a reference file can mean.
bool IsZoneName(const std::string& name)
{
    if (name.empty() || name.size() > 64 || name.front() == '/' || name.back() == '/')
        return false;
    if (name == "localtime" || name.find("..") != std::string::npos || name.find("//") != std::string::npos)
        return false;
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '+' ||
                  c == '-' || c == '/';
        if (!ok)
            return false;
    }
    return true;
}

// The folder where the library looks for zone files: TZDIR, else the system's folder.
std::string ZonePath(const std::string& name)
{
    const char* dir = std::getenv("TZDIR");
    std::string path = dir && *dir ? dir : "/usr/share/zoneinfo";
    return path + '/' + name;
}

// The most bytes a zone file may have: the largest of the database is a few kilobytes.
constexpr off_t kZoneFileLimit = 256 * 1024;
constexpr size_t kZoneHeader = 44;

// A zone file opened without waiting (a pipe or device in the folder never blocks), taken only
// when it is a regular file no larger than the limit. Returns the descriptor and its size, or -1.
int OpenZoneFile(const std::string& name, off_t* size)
{
    const int fd = ::open(ZonePath(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kZoneFileLimit) {
        ::close(fd);
        return -1;
    }
    *size = st.st_size;
    return fd;
}

uint32_t BigEndian32(const unsigned char* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The bytes of the data block after a header, from the header's six counts, for transition
// times of timeBytes bytes; 0 when the counts are not those of a zone file.
uint64_t DataBlockSize(const unsigned char* header, uint64_t timeBytes)
{
    if (std::memcmp(header, "TZif", 4) != 0)
        return 0;
    const uint64_t isUt = BigEndian32(header + 20), isStd = BigEndian32(header + 24);
    const uint64_t leaps = BigEndian32(header + 28), times = BigEndian32(header + 32);
    const uint64_t types = BigEndian32(header + 36), chars = BigEndian32(header + 40);
    // Every zone has a local time type and its abbreviation; a type is named by one byte; the
    // indicators are given for every type or for none.
    if (types == 0 || types > 256 || chars == 0 || (isStd != 0 && isStd != types) || (isUt != 0 && isUt != types))
        return 0;
    return times * timeBytes + times + types * 6 + chars + leaps * (timeBytes + 4) + isStd + isUt;
}

// Whether the file's headers are those of a zone file and their counts fit the file's real
// size, so that the library is never asked to make room for more than the file holds.
bool ZoneFileFits(int fd, off_t size)
{
    unsigned char header[kZoneHeader];
    if (size < static_cast<off_t>(kZoneHeader) ||
        ::pread(fd, header, kZoneHeader, 0) != static_cast<ssize_t>(kZoneHeader))
        return false;
    const uint64_t first = DataBlockSize(header, 4);
    if (first == 0 || kZoneHeader + first > static_cast<uint64_t>(size))
        return false;
    if (header[4] == '\0')
        return true;
    // Version 2 and later: a second header and a block of 64-bit times follow the first block.
    const off_t second = static_cast<off_t>(kZoneHeader + first);
    if (second + static_cast<off_t>(kZoneHeader) > size ||
        ::pread(fd, header, kZoneHeader, second) != static_cast<ssize_t>(kZoneHeader))
        return false;
    const uint64_t block = DataBlockSize(header, 8);
    return block != 0 && static_cast<uint64_t>(second) + kZoneHeader + block <= static_cast<uint64_t>(size);
}

// Whether the database holds a zone of this name: "UTC", which the library knows without a
// file, or a regular file whose headers fit its size. Reading a whole zone costs more than this
// look, and a reference file names hundreds of zones of which a run shows a few.
bool ZoneFileExists(const std::string& name)
{
    if (name == "UTC")
        return true;
    off_t size = 0;
    const int fd = OpenZoneFile(name, &size);
    if (fd < 0)
        return false;
    const bool fits = ZoneFileFits(fd, size);
    ::close(fd);
    return fits;
}

// A zone file's bytes, read whole to its bound, for the library.
class ZoneBytes : public cctz::ZoneInfoSource {
public:
    explicit ZoneBytes(std::vector<char> bytes) : bytes_(std::move(bytes))
    {}
    std::size_t Read(void* ptr, std::size_t size) override
    {
        size = std::min(size, bytes_.size() - at_);
        std::memcpy(ptr, bytes_.data() + at_, size);
        at_ += size;
        return size;
    }
    int Skip(std::size_t offset) override
    {
        if (offset > bytes_.size() - at_)
            return -1;
        at_ += offset;
        return 0;
    }

private:
    std::vector<char> bytes_;
    size_t at_ = 0;
};

// What the library reads a zone from: its file, opened and checked as above and read whole.
std::unique_ptr<cctz::ZoneInfoSource> ReadZone(
    const std::string& name,
    const std::function<std::unique_ptr<cctz::ZoneInfoSource>(const std::string&)>& /*fallback*/)
{
    if (!IsZoneName(name))
        return nullptr;
    off_t size = 0;
    const int fd = OpenZoneFile(name, &size);
    if (fd < 0)
        return nullptr;
    std::vector<char> bytes;
    if (ZoneFileFits(fd, size)) {
        bytes.resize(static_cast<size_t>(size));
        size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        bytes.resize(got);
    }
    ::close(fd);
    if (bytes.size() != static_cast<size_t>(size) || bytes.empty())
        return nullptr;
    return std::make_unique<ZoneBytes>(std::move(bytes));
}

}  // namespace

USHORT DosOpenZone(PCSZ pszZone, HZONE* phzone)
{
    if (!pszZone || !phzone)
        return ERROR_INVALID_PARAMETER;
    *phzone = 0;
    std::string name(pszZone);
    if (!IsZoneName(name))
        return ERROR_FILE_NOT_FOUND;
    ZoneTable& table = Zones();
    auto found = table.byName.find(name);
    if (found != table.byName.end()) {
        *phzone = found->second;
        return found->second ? NO_ERROR : ERROR_FILE_NOT_FOUND;
    }
    table.zones.push_back(Zone{name, false, false, cctz::time_zone()});
    const HZONE handle = static_cast<HZONE>(table.zones.size());
    table.byName.emplace(name, handle);
    *phzone = handle;
    return NO_ERROR;
}

USHORT DosQueryZoneOffset(HZONE hzone, LONGLONG llUtcSeconds, PSHORT psMinutesEast)
{
    ZoneTable& table = Zones();
    if (!psMinutesEast)
        return ERROR_INVALID_PARAMETER;
    if (hzone == 0 || hzone > table.zones.size())
        return ERROR_INVALID_HANDLE;
    Zone& z = table.zones[hzone - 1];
    if (!z.loaded) {
        z.readable = ZoneFileExists(z.name) && cctz::load_time_zone(z.name, &z.zone);
        z.loaded = true;
    }
    // A zone the database lacks, or a file that looked like a zone but does not read as one,
    // gives no offset.
    if (!z.readable)
        return ERROR_FILE_NOT_FOUND;
    const auto instant = std::chrono::time_point<std::chrono::system_clock, cctz::seconds>(
        cctz::seconds(static_cast<long long>(llUtcSeconds)));
    const cctz::time_zone::absolute_lookup look = z.zone.lookup(instant);
    // Offsets of the database are whole minutes since the last local mean times; those are
    // truncated towards zero, as the clocks carry the sign in both parts.
    *psMinutesEast = static_cast<SHORT>(look.offset / 60);
    return NO_ERROR;
}

// The library takes its zone files from the reader above instead of opening them itself.
namespace cctz_extension {
ZoneInfoSourceFactory zone_info_source_factory = ReadZone;
}  // namespace cctz_extension
