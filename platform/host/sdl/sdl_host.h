// The SDL host: the virtual desktop in one real window, scaled by a whole factor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/host.h"

namespace host {

struct SdlOptions {
    int desktopWidth = 640;
    int desktopHeight = 480;
    int scale = 0;                           // 0: the largest whole factor that fits the display
    bool atGiven = false;                    // --at was given: the wall clock starts at atSeconds past midnight
    int atSeconds = 0;                       // and runs on from there (an offset from the machine's clock)
    int atYear = 0, atMonth = 0, atDay = 0;  // the date it starts on; 0: today
    std::string appName;                     // the program's name: the window's first title
};

// Opens the window. Returns nullptr and sets error (one line) when there is no display.
std::unique_ptr<Host> CreateSdlHost(const SdlOptions& options, std::string& error);

}  // namespace host
