// The SDL host: the virtual desktop in one real window, scaled by a whole factor. The window
// is opened on a second thread while the program starts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/host/host.h"

namespace host {

struct SdlOptions {
    int desktopWidth = 640;
    int desktopHeight = 480;
    int scale = 0;  // 0: the largest whole factor that fits the display
    // With a scale of 2 and more given, whether the desktop is drawn at one pel and enlarged
    // (true) or drawn at that many device pels to the pel (false).
    bool pixelated = false;
    bool atGiven = false;                    // --at was given: the wall clock starts at atSeconds past midnight
    int atSeconds = 0;                       // and runs on from there (an offset from the machine's clock)
    int atYear = 0, atMonth = 0, atDay = 0;  // the date it starts on; 0: today
    std::string appName;                     // the program's name: the window's first title
    // The program's folder in the user's cache folder (an absolute path), where the X library
    // may keep what it parsed once (the input method's compose table); empty: none is offered.
    std::string cacheFolder;
    // Called on the program's thread with the one-line error when the window, opened in the
    // background, could not be opened and the program needs it; the process then ends with
    // status 1. Without it the message goes to standard error as it is.
    std::function<void(const std::string& error)> openFailed;
    // Runs on the opening thread before it starts SDL. It lets a check make calls while the
    // window is certainly not open yet.
    std::function<void()> beforeOpen;
};

// A host whose window is opened in the background. Until it is open, the framebuffer, the
// clocks and the remembered title, icon and pointer work; the first call that needs the
// window waits for it (present and a zero-timeout nextEvent do not: a full redraw follows).
class SdlWindowHost : public Host {
public:
    // Waits until the window is open (and takes it over); false and the one-line error when
    // it could not be opened.
    virtual bool waitOpen(std::string& error) = 0;
    // Waits until the opening has ended, without taking the window over; false and the
    // one-line error when it failed.
    virtual bool opened(std::string& error) = 0;
};

// Begins opening the window and returns at once. Returns nullptr and sets error (one line)
// only when no display is named at all.
std::unique_ptr<SdlWindowHost> StartSdlHost(const SdlOptions& options, std::string& error);

// Opens the window and waits for it. Returns nullptr and sets error (one line) when there is
// no display.
std::unique_ptr<Host> CreateSdlHost(const SdlOptions& options, std::string& error);

}  // namespace host
