// The checker's time-zone helpers: names from the database's tzdata.zi, offsets through the
// platform's zone calls, nearest names by edit distance, and zone suggestions from the tables
// of zones by country (a zone of the place's own country first, by iso3166.tab's names).
#include "checker/zones.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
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

// The most bytes the checker reads of one of the database's tables (tzdata.zi, the largest, is
// about 110 kB).
constexpr size_t kTableLimit = 4 * 1024 * 1024;

// The text of one of the database's tables: opened without waiting, only a regular file, read
// to the bound. "" when it can't be read so.
std::string ReadTable(const std::string& name)
{
    std::string text;
    const int fd = ::open((ZoneDirectory() + "/" + name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return text;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, kTableLimit - text.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            text.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return text;
}

// The names of every zone and link of the database, read once.
const std::vector<std::string>& ZoneNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        std::istringstream in(ReadTable("tzdata.zi"));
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
    int january, july;                   // the offsets of mid-January and mid-July
    std::vector<std::string> countries;  // the codes of the countries it serves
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

// Noon UTC on the 15th of a month (0 to 11) of a year.
LONGLONG MidMonth(int year, int month)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month;
    tm.tm_mday = 15;
    tm.tm_hour = 12;
    return static_cast<LONGLONG>(timegm(&tm));
}

int StandardOffset(HZONE zone, int year)
{
    return std::min(ZoneOffsetAt(zone, MidMonth(year, 0)), ZoneOffsetAt(zone, MidMonth(year, 6)));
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

namespace {

// The zones of one of the tables of zones by country (zone1970.tab, or zone.tab with one
// country a line), with their reference points and standard offsets.
std::vector<TabZone> ReadZoneTable(const std::string& name, int year)
{
    std::vector<TabZone> zones;
    std::istringstream in(ReadTable(name));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string codes, where, zone;
        std::getline(fields, codes, '\t');
        std::getline(fields, where, '\t');
        std::getline(fields, zone, '\t');
        size_t split = where.find_first_of("+-", 1);
        TabZone z{zone, 0, 0, 0, 0, 0, {}};
        HZONE handle = NULLHANDLE;
        SHORT east = 0;
        if (split == std::string::npos || !Coordinate(where.substr(0, split), 2, z.latitude) ||
            !Coordinate(where.substr(split), 3, z.longitude) || DosOpenZone(zone.c_str(), &handle) != NO_ERROR ||
            DosQueryZoneOffset(handle, 0, &east) != NO_ERROR)
            continue;
        std::istringstream list(codes);
        for (std::string code; std::getline(list, code, ',');)
            z.countries.push_back(code);
        z.standard = StandardOffset(handle, year);
        z.january = ZoneOffsetAt(handle, MidMonth(year, 0));
        z.july = ZoneOffsetAt(handle, MidMonth(year, 6));
        zones.push_back(z);
    }
    return zones;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Names people write for a country that the database's iso3166.tab writes otherwise.
const std::map<std::string, std::string> kCountryNames = {
    {"usa", "US"},
    {"u.s.a.", "US"},
    {"united states of america", "US"},
    {"uk", "GB"},
    {"england", "GB"},
    {"scotland", "GB"},
    {"wales", "GB"},
    {"northern ireland", "GB"},
    {"great britain", "GB"},
    {"united kingdom", "GB"},
    {"uae", "AE"},
    {"dr congo", "CD"},
    {"congo", "CG"},
    {"bosnia", "BA"},
    {"trinidad", "TT"},
    {"ivory coast", "CI"},
    {"south korea", "KR"},
    {"north korea", "KP"},
    {"korea", "KR"},
    {"czechia", "CZ"},
    {"holland", "NL"},
    {"burma", "MM"},
    {"swaziland", "SZ"},
    {"vatican", "VA"},
    {"chatham islands", "NZ"},
    {"macao", "MO"},
    {"russian federation", "RU"},
    {"cape verde", "CV"},
    {"cabo verde", "CV"},
    {"timor-leste", "TL"},
};

// The countries of iso3166.tab by their names, in lower case: each whole name, each of its
// parts around a bracket ("Britain (UK)" is "britain" and "uk"), with "&" also as "and", and
// the two-letter code itself; then the names above.
std::map<std::string, std::string> CountryCodes()
{
    std::map<std::string, std::string> codes;
    std::istringstream in(ReadTable("iso3166.tab"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 4 || line[0] == '#' || line[2] != '\t')
            continue;
        const std::string code = line.substr(0, 2);
        std::string name = Lower(line.substr(3));
        std::vector<std::string> names = {name, Lower(code)};
        size_t open = name.find(" (");
        if (open != std::string::npos && name.back() == ')') {
            names.push_back(name.substr(0, open));
            names.push_back(name.substr(open + 2, name.size() - open - 3));
        }
        for (std::string n : names) {
            codes.emplace(n, code);
            size_t amp = n.find(" & ");
            if (amp != std::string::npos)
                codes.emplace(n.replace(amp, 3, " and "), code);
        }
    }
    if (!codes.empty())
        for (const auto& [name, code] : kCountryNames)
            codes.emplace(name, code);
    return codes;
}

// The country a place's text names after its first comma, as a code; "" when none is known.
std::string PlaceCountry(const Place& p, const std::map<std::string, std::string>& codes)
{
    size_t comma = p.text.find(',');
    if (comma == std::string::npos)
        return "";
    std::string country = p.text.substr(comma + 1);
    while (!country.empty() && country.front() == ' ')
        country.erase(country.begin());
    while (!country.empty() && country.back() == ' ')
        country.pop_back();
    auto found = codes.find(Lower(country));
    return found == codes.end() ? "" : found->second;
}

// The zone nearest to the place among those the test accepts, or none.
const TabZone* Nearest(const std::vector<TabZone>& zones, const Place& p, double* km, auto accepts)
{
    const TabZone* best = nullptr;
    for (const TabZone& z : zones) {
        if (!accepts(z))
            continue;
        double d = Kilometres(p.latitude, p.longitude, z.latitude, z.longitude);
        if (!best || d < *km) {
            best = &z;
            *km = d;
        }
    }
    return best;
}

}  // namespace

std::vector<std::string> SuggestZones(const Report& report, const std::string& path)
{
    int year = YearOf(UtcNow());
    std::vector<TabZone> zones = ReadZoneTable("zone1970.tab", year);
    // zone.tab names a zone of every country, each with its own country alone.
    std::vector<TabZone> byCountry = ReadZoneTable("zone.tab", year);
    if (byCountry.empty())
        byCountry = zones;
    const std::map<std::string, std::string> codes = CountryCodes();
    std::vector<std::string> out;
    if (zones.empty()) {
        out.push_back(path + ": no zone suggestions: " + ZoneDirectory() + "/zone1970.tab can't be read");
        return out;
    }
    for (const Place& p : report.placeList) {
        if (p.zoned)
            continue;
        char buf[320];
        double km = 0;
        // A zone of the place's own country with its standard offset comes first, at any
        // distance: the nearest zone across a border may keep other summer times.
        const std::string country = PlaceCountry(p, codes);
        const TabZone* best = country.empty() ? nullptr : Nearest(byCountry, p, &km, [&](const TabZone& z) {
            return z.standard == p.offsetMinutes &&
                   std::find(z.countries.begin(), z.countries.end(), country) != z.countries.end();
        });
        // Of the country's zones that keep the nearest one's times, the first the table lists
        // is its main one (America/New_York rather than a county of Kentucky).
        if (best)
            for (const TabZone& z : byCountry)
                if (std::find(z.countries.begin(), z.countries.end(), country) != z.countries.end() &&
                    z.standard == best->standard && z.january == best->january && z.july == best->july) {
                    best = &z;
                    km = Kilometres(p.latitude, p.longitude, z.latitude, z.longitude);
                    break;
                }
        if (best) {
            std::snprintf(buf, sizeof buf,
                          "%s:%d: suggestion: add after this line the line \"#Zone       %s\" (%s, a zone of its "
                          "country %s, %.0f km from the zone's reference point)",
                          path.c_str(), p.line, best->name.c_str(), p.name.c_str(), country.c_str(), km);
            out.push_back(buf);
            continue;
        }
        best = Nearest(zones, p, &km, [&](const TabZone& z) { return z.standard == p.offsetMinutes; });
        if (best && km <= 1000.0) {
            std::snprintf(buf, sizeof buf,
                          "%s:%d: suggestion: add after this line the line \"#Zone       %s\" (%s, "
                          "%.0f km from the zone's reference point%s)",
                          path.c_str(), p.line, best->name.c_str(), p.name.c_str(), km,
                          country.empty() ? "; the country in its text is none the database knows" : "");
        } else {
            std::snprintf(buf, sizeof buf, "%s:%d: no suggestion: no zone of standard offset %s within 1000 km of %s%s",
                          path.c_str(), p.line, OffsetText(p.offsetMinutes).c_str(), p.name.c_str(),
                          country.empty() ? "" : ", nor in its country");
        }
        out.push_back(buf);
    }
    return out;
}

}  // namespace checker
