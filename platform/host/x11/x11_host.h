// The X host: talks to the X server itself. By default every top-level window of the window
// manager is an X window of its own on the user's screen; with a desktop size it is one window
// holding a desktop of its own (the box).
#pragma once

#include <memory>
#include <string>

#include "platform/host/host.h"

namespace host {

struct X11Options {
    bool box = false;  // one window holding a desktop of desktopWidth x desktopHeight
    int desktopWidth = 640;
    int desktopHeight = 480;
    int scale = 0;  // 0: from the screen (native: Xft.dpi; box: the largest that fits, enlarged)
    // Drawn at one pel and each shown as scale x scale screen pels, not at the screen's own
    // resolution.
    bool pixelated = false;
    bool atGiven = false;                    // --at: the wall clock starts at atSeconds past midnight
    int atSeconds = 0;                       // and runs on from there
    int atYear = 0, atMonth = 0, atDay = 0;  // the date it starts on; 0: today
    std::string appName;                     // the box window's first title
    std::string command;                     // the program's command name, for messages
    // The program's folder in the user's cache folder (absolute), offered to the X library for
    // the input method's parsed compose table; empty: none is offered.
    std::string cacheFolder;
};

// Opens the display DISPLAY names. nullptr and a one-line error when no X server answers.
std::unique_ptr<Host> CreateX11Host(const X11Options& options, std::string& error);

// The scale Xft.dpi asks for in the X resources text: 2 from 192 dpi, 3 from 288, else 1.
int ScaleFromResources(const char* resources);

// A code page 437 text as UTF-8 (a window's title for the screen's window manager).
std::string Utf8FromCp437(const std::string& text);

// The code page 437 byte of a Unicode character, or 0 when it has none (controls included).
unsigned Cp437FromUnicode(uint32_t codePoint);

}  // namespace host
