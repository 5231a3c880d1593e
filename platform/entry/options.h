// The platform's own command-line options ("--" options), taken off before the program sees
// the command line.
#pragma once

#include <string>
#include <vector>

namespace entry {

struct HostOptions {
    bool help = false;
    bool version = false;
    std::string snapshot;  // --snapshot=FILE.png: render headless into this file
    bool atGiven = false;
    int atSeconds = 0;                       // --at=[YYYY-MM-DDT]HH:MM[:SS], seconds past midnight
    int atYear = 0, atMonth = 0, atDay = 0;  // the date of --at, all 0 when it gave none (today)
    int desktopWidth = 640, desktopHeight = 480;
    bool desktopGiven = false;       // --desktop: the box, one window holding the desktop
    int scale = 0;                   // 0: automatic
    bool pixelated = false;          // --pixelated: draw at scale 1 and show each pel as scale x scale
    std::vector<char*> programArgs;  // argv[0] and every argument that is not a host option
};

// Parses the host options. Returns false with a one-line error for a malformed or unknown
// host option.
bool ParseHostOptions(int argc, char* argv[], HostOptions& out, std::string& error);

// The text that --help prints: the usage line for the command, the host options, then the
// program's own usage text.
std::string UsageText(const std::string& command, const std::string& programUsage);

}  // namespace entry
