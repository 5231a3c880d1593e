// The SDL host: the virtual desktop in one real window, scaled by a whole factor. The window
// is opened on a second thread while the program starts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/host/host.h"

namespace host {

// The window options, and what only the SDL host is told.
struct SdlOptions : WindowOptions {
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
