// DosOpenZone and DosQueryZoneOffset: the zones of the system's time-zone database (tzdata),
// read through CCTZ. Opening a zone only takes its name; its file is looked for and the zone
// loaded when its offset is first asked for, and kept for the run.
#include <cctz/time_zone.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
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

ZoneTable& Zones() {
    static ZoneTable table;
    return table;
}

// A name of the database: a relative path of letters, digits and "_+-/", as "America/New_York"
// or "Etc/GMT+5". The library would also take the machine's own zone ("localtime") and paths
// of any file; neither is a zone name a reference file can mean.
bool IsZoneName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name.front() == '/' || name.back() == '/') return false;
    if (name == "localtime" || name.find("..") != std::string::npos || name.find("//") != std::string::npos)
        return false;
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '+' ||
                  c == '-' || c == '/';
        if (!ok) return false;
    }
    return true;
}

// Whether the database holds a zone of this name: "UTC", which the library knows without a
// file, or a file that starts as every zone file does, looked for where the library looks
// (TZDIR, else the system's folder). A reference file names hundreds of zones of which a run
// shows a few: only those are looked for.
bool ZoneFileExists(const std::string& name) {
    if (name == "UTC") return true;
    const char* dir = std::getenv("TZDIR");
    std::string path = dir && *dir ? dir : "/usr/share/zoneinfo";
    path += '/';
    path += name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char magic[4] = {};
    const ssize_t got = ::read(fd, magic, sizeof magic);
    ::close(fd);
    return got == static_cast<ssize_t>(sizeof magic) && std::memcmp(magic, "TZif", 4) == 0;
}

}  // namespace

USHORT DosOpenZone(PCSZ pszZone, HZONE* phzone) {
    if (!pszZone || !phzone) return ERROR_INVALID_PARAMETER;
    *phzone = 0;
    std::string name(pszZone);
    if (!IsZoneName(name)) return ERROR_FILE_NOT_FOUND;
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

USHORT DosQueryZoneOffset(HZONE hzone, LONGLONG llUtcSeconds, PSHORT psMinutesEast) {
    ZoneTable& table = Zones();
    if (!psMinutesEast) return ERROR_INVALID_PARAMETER;
    if (hzone == 0 || hzone > table.zones.size()) return ERROR_INVALID_HANDLE;
    Zone& z = table.zones[hzone - 1];
    if (!z.loaded) {
        z.readable = ZoneFileExists(z.name) && cctz::load_time_zone(z.name, &z.zone);
        z.loaded = true;
    }
    // A zone the database lacks, or a file that looked like a zone but does not read as one,
    // gives no offset.
    if (!z.readable) return ERROR_FILE_NOT_FOUND;
    const auto instant = std::chrono::time_point<std::chrono::system_clock, cctz::seconds>(
        cctz::seconds(static_cast<long long>(llUtcSeconds)));
    const cctz::time_zone::absolute_lookup look = z.zone.lookup(instant);
    // Offsets of the database are whole minutes since the last local mean times; those are
    // truncated towards zero, as the clocks carry the sign in both parts.
    *psMinutesEast = static_cast<SHORT>(look.offset / 60);
    return NO_ERROR;
}
