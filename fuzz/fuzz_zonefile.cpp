// Fuzzes the zone calls on the input as a file of the time-zone database: opened (its headers
// checked against its size), then, when it opens, read by the zone library through the
// platform's reader and asked for its offsets at instants across the years it may cover.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/pm.h"

namespace {

// A database folder of the target's own, made for each input and removed after it, so that
// nothing is left behind however the run ends.
const std::filesystem::path& ZoneFolder()
{
    static const std::filesystem::path folder = [] {
        std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("veltrax-fuzz-tz-" + std::to_string(::getpid()));
        ::setenv("TZDIR", dir.c_str(), 1);
        return dir;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each input is a zone of a name of its own: the zone calls keep what they opened by name
    // (and the library what it loaded), so a long run grows by the zones that open.
    static unsigned long run = 0;
    const std::string name = "Fuzz/Z" + std::to_string(run++);
    std::filesystem::create_directories(ZoneFolder() / "Fuzz");
    const std::filesystem::path path = ZoneFolder() / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    HZONE zone = NULLHANDLE;
    if (DosOpenZone(name.c_str(), &zone) == NO_ERROR) {
        const LONGLONG instants[] = {-2208988800LL, 0, 1000000000LL, 1782000000LL, 4102444800LL, 253402300799LL};
        for (LONGLONG instant : instants) {
            SHORT east = 0;
            if (DosQueryZoneOffset(zone, instant, &east) == NO_ERROR && (east < -24 * 60 || east > 24 * 60))
                __builtin_trap();  // an offset no clock can show
        }
    }
    std::filesystem::remove(path);
    std::filesystem::remove(ZoneFolder() / "Fuzz");
    std::filesystem::remove(ZoneFolder());
    return 0;
}
