// The X host: talks to the X server itself. By default every top-level window of the window
// manager is an X window of its own on the user's screen; with a desktop size it is one window
// holding a desktop of its own (the box).
#pragma once

#include <memory>
#include <string>

#include "platform/host/host.h"

namespace host {

// The window options, and what only the X host is told.
struct X11Options : WindowOptions {
    bool box = false;     // one window holding a desktop of desktopWidth x desktopHeight
    std::string command;  // the program's command name, for messages
};

// Opens the display DISPLAY names. nullptr and a one-line error when no X server answers.
std::unique_ptr<Host> CreateX11Host(const X11Options& options, std::string& error);

// The scale Xft.dpi asks for in the X resources text: 2 from 192 dpi, 3 from 288, else 1.
int ScaleFromResources(const char* resources);

// A code page 437 text as UTF-8 (a window's title for the screen's window manager).
std::string Utf8FromCp437(const std::string& text);

}  // namespace host
