// DosOpenZone and DosQueryZoneOffset: the zones of the system's time-zone database (tzdata),
// read through CCTZ. Each zone is loaded once, when it is first opened, and kept for the run.
#include <cctz/time_zone.h>

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/pm.h"

namespace {

struct ZoneTable {
    std::vector<cctz::time_zone> zones;  // handle k is zones[k - 1]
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
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '+' || c == '-' || c == '/';
        if (!ok) return false;
    }
    return true;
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
    cctz::time_zone zone;
    HZONE handle = 0;
    if (cctz::load_time_zone(name, &zone)) {
        table.zones.push_back(zone);
        handle = static_cast<HZONE>(table.zones.size());
    }
    // Unknown names are remembered too, so that a second look costs no file search.
    table.byName.emplace(name, handle);
    *phzone = handle;
    return handle ? NO_ERROR : ERROR_FILE_NOT_FOUND;
}

USHORT DosQueryZoneOffset(HZONE hzone, LONGLONG llUtcSeconds, PSHORT psMinutesEast) {
    ZoneTable& table = Zones();
    if (!psMinutesEast) return ERROR_INVALID_PARAMETER;
    if (hzone == 0 || hzone > table.zones.size()) return ERROR_INVALID_HANDLE;
    const auto instant = std::chrono::time_point<std::chrono::system_clock, cctz::seconds>(
        cctz::seconds(static_cast<long long>(llUtcSeconds)));
    const cctz::time_zone::absolute_lookup look = table.zones[hzone - 1].lookup(instant);
    // Offsets of the database are whole minutes since the last local mean times; those are
    // truncated towards zero, as the clocks carry the sign in both parts.
    *psMinutesEast = static_cast<SHORT>(look.offset / 60);
    return NO_ERROR;
}
