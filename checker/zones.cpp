// The checker's time-zone helpers: names from the database's tzdata.zi, offsets through the
// platform's zone calls, nearest names by edit distance, and zone suggestions from zone1970.tab.
#include "checker/zones.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "checker/check.h"

namespace checker {
namespace {

// Levenshtein distance in half steps: a letter that differs only in case costs 1, any other
// change 2.
int Distance(const std::string& a, const std::string& b)
{
    std::vector<int> row(b.size() + 1), next(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = static_cast<int>(j) * 2;
    for (size_t i = 1; i <= a.size(); ++i) {
        next[0] = static_cast<int>(i) * 2;
        for (size_t j = 1; j <= b.size(); ++j) {
            char x = a[i - 1], y = b[j - 1];
            int change =
                x == y
                    ? 0
                    : (std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)) ? 1
                                                                                                                  : 2);
            next[j] = std::min({row[j] + 2, next[j - 1] + 2, row[j - 1] + change});
        }
        std::swap(row, next);
    }
    return row[b.size()];
}

// The names of every zone and link of the database, read once.
const std::vector<std::string>& ZoneNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        std::ifstream in(ZoneDirectory() + "/tzdata.zi");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string kind, first, second;
            words >> kind >> first >> second;
            if (kind == "Z" && !first.empty())
                out.push_back(first);
            if (kind == "L" && !second.empty())
                out.push_back(second);
        }
        std::sort(out.begin(), out.end());
        return out;
    }();
    return names;
}

// "+DDMM" or "+DDMMSS" (latitude), "+DDDMM" or "+DDDMMSS" (longitude) in degrees.
bool Coordinate(const std::string& s, int degreeDigits, double& out)
{
    if (s.size() != static_cast<size_t>(1 + degreeDigits + 2) && s.size() != static_cast<size_t>(1 + degreeDigits + 4))
        return false;
    if (s[0] != '+' && s[0] != '-')
        return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    double v = std::atoi(s.substr(1, degreeDigits).c_str()) + std::atoi(s.substr(1 + degreeDigits, 2).c_str()) / 60.0;
    if (s.size() > static_cast<size_t>(1 + degreeDigits + 2))
        v += std::atoi(s.substr(1 + degreeDigits + 2, 2).c_str()) / 3600.0;
    out = s[0] == '-' ? -v : v;
    return true;
}

// Great-circle distance in kilometres on a sphere of the Earth's mean radius.
double Kilometres(double lat1, double lon1, double lat2, double lon2)
{
    const double r = M_PI / 180.0;
    double dlat = (lat2 - lat1) * r, dlon = (lon2 - lon1) * r;
    double h = std::sin(dlat / 2) * std::sin(dlat / 2) +
               std::cos(lat1 * r) * std::cos(lat2 * r) * std::sin(dlon / 2) * std::sin(dlon / 2);
    return 2 * 6371.0 * std::asin(std::min(1.0, std::sqrt(h)));
}

struct TabZone {
    std::string name;
    double latitude, longitude;
    int standard;
};

}  // namespace

std::string ZoneDirectory()
{
    const char* dir = std::getenv("TZDIR");
    return dir && *dir ? dir : "/usr/share/zoneinfo";
}

LONGLONG UtcNow()
{
    return static_cast<LONGLONG>(std::time(nullptr));
}

int YearOf(LONGLONG utcSeconds)
{
    std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm.tm_year + 1900;
}

int ZoneOffsetAt(HZONE zone, LONGLONG utcSeconds)
{
    SHORT east = 0;
    DosQueryZoneOffset(zone, utcSeconds, &east);
    return east;
}

int StandardOffset(HZONE zone, int year)
{
    auto at = [year](int month) {
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month;
        tm.tm_mday = 15;
        tm.tm_hour = 12;
        return static_cast<LONGLONG>(timegm(&tm));
    };
    return std::min(ZoneOffsetAt(zone, at(0)), ZoneOffsetAt(zone, at(6)));
}

std::string OffsetText(int minutes)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%c%d h %d min", minutes < 0 ? '-' : '+', std::abs(minutes) / 60,
                  std::abs(minutes) % 60);
    return buf;
}

std::vector<std::string> NearestZoneNames(const std::string& name)
{
    std::vector<std::pair<int, std::string>> scored;
    for (const std::string& known : ZoneNames())
        scored.push_back({Distance(name, known), known});
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Close means at most a third of the name's letters changed, and at least one change allowed.
    int limit = std::max(2, static_cast<int>(name.size()) * 2 / 3);
    std::vector<std::string> out;
    for (const auto& [distance, known] : scored) {
        if (distance > limit || out.size() == 3)
            break;
        out.push_back(known);
    }
    return out;
}

std::vector<std::string> SuggestZones(const Report& report, const std::string& path)
{
    std::vector<TabZone> zones;
    int year = YearOf(UtcNow());
    std::ifstream in(ZoneDirectory() + "/zone1970.tab");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string codes, where, name;
        std::getline(fields, codes, '\t');
        std::getline(fields, where, '\t');
        std::getline(fields, name, '\t');
        size_t split = where.find_first_of("+-", 1);
        TabZone z{name, 0, 0, 0};
        HZONE handle = NULLHANDLE;
        SHORT east = 0;
        if (split == std::string::npos || !Coordinate(where.substr(0, split), 2, z.latitude) ||
            !Coordinate(where.substr(split), 3, z.longitude) || DosOpenZone(name.c_str(), &handle) != NO_ERROR ||
            DosQueryZoneOffset(handle, 0, &east) != NO_ERROR)
            continue;
        z.standard = StandardOffset(handle, year);
        zones.push_back(z);
    }
    std::vector<std::string> out;
    if (zones.empty()) {
        out.push_back(path + ": no zone suggestions: " + ZoneDirectory() + "/zone1970.tab can't be read");
        return out;
    }
    for (const Place& p : report.placeList) {
        if (p.zoned)
            continue;
        const TabZone* best = nullptr;
        double bestKm = 0;
        for (const TabZone& z : zones) {
            if (z.standard != p.offsetMinutes)
                continue;
            double km = Kilometres(p.latitude, p.longitude, z.latitude, z.longitude);
            if (!best || km < bestKm) {
                best = &z;
                bestKm = km;
            }
        }
        char buf[256];
        if (best && bestKm <= 1000.0) {
            std::snprintf(buf, sizeof buf,
                          "%s:%d: suggestion: add after this line the line \"#Zone       %s\" (%s, "
                          "%.0f km from the zone's reference point)",
                          path.c_str(), p.line, best->name.c_str(), p.name.c_str(), bestKm);
        } else {
            std::snprintf(buf, sizeof buf, "%s:%d: no suggestion: no zone of standard offset %s within 1000 km of %s",
                          path.c_str(), p.line, OffsetText(p.offsetMinutes).c_str(), p.name.c_str());
        }
        out.push_back(buf);
    }
    return out;
}

}  // namespace checker
