// A running Veltrax on the headless desktop for the dialog and command scenarios: a temporary
// directory with its own reference file, the real initialisation, scripted input that runs
// while a modal box waits, and read-back of windows, texts and pels.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpi/gpi.h"
#include "platform/pm.h"
#include "tests/support/program/program.h"
#include "tests/support/harness.h"

namespace scene {

// One location line of 63 bytes: the seven fields in columns 0 to 24 and the place text from
// column 25, padded with blanks, then CR LF. The place text may hold a NUL byte.
std::string LocationLine(const std::string& fields, const std::string& placeText);

// The places most scenarios use, in table order.
enum Place { London, Paris, Berlin, Tokyo, NewYork, Bombay, PlaceCount };
std::vector<std::string> StandardPlaces();

class Scene {
public:
    // The program started from a VELTRAX.REF of the given lines, up to its message loop.
    explicit Scene(const std::vector<std::string>& lines = StandardPlaces());
    // A bare desktop with other resources and the window manager initialised, no program.
    explicit Scene(const RESOURCES* resources);
    ~Scene();

    harness::Desktop& desk()
    {
        return program_ ? program_->desktop() : *bare_;
    }
    // What was written to standard error since the scene began: the headless desktop writes
    // each message box there as its caption, ": " and its text with a line end for each CR.
    std::string errorOutput() const
    {
        return program_ ? program_->errorOutput() : bareCapture_->text();
    }
    host::HeadlessHost& host()
    {
        return desk().host();
    }

    // Steps run one at a time whenever a loop waits for input (inside a modal box). Each step
    // looks at the box and queues input or acts on it. The scenario checks with finished()
    // that every step ran and with idleWithoutScript() that no box was left waiting.
    using Step = std::function<void()>;
    void script(std::vector<Step> steps);
    bool finished() const
    {
        return steps_.empty();
    }
    // How often a loop waited for input with no step left (a box that would otherwise stay).
    int idleWithoutScript() const
    {
        return idleWithoutScript_;
    }
    int idleCalls() const
    {
        return idleCalls_;
    }

    // Sends WM_COMMAND id to the map client as its menu would, and pumps.
    void command(USHORT id);

    // The paints and commands that reached the map client since the last reset.
    int mapPaints() const
    {
        return paints_;
    }
    const std::vector<USHORT>& mapCommands() const
    {
        return commands_;
    }
    void resetCounts();

    // The map client's own pels (its surface), row by row, for before-and-after comparisons.
    std::vector<uint32_t> mapPels();
    // Pels of one colour in a rectangle of the map client (window coordinates, exclusive).
    int countMapPels(const RECTL& r, LONG color);
    // The rectangle to the right of a place's marker box where its name is written.
    RECTL labelArea(int index);
    RECTL markerBox(int index);

private:
    static MRESULT EXPENTRY CountingMapProc(HWND, USHORT, MPARAM, MPARAM);
    bool idle();

    std::unique_ptr<testprogram::Program> program_;
    std::unique_ptr<testprogram::StderrCapture> bareCapture_;
    std::unique_ptr<testprogram::TempDir> bareDir_;
    std::unique_ptr<harness::Desktop> bare_;
    std::deque<Step> steps_;
    int idleWithoutScript_ = 0;
    int idleCalls_ = 0;
    int paints_ = 0;
    std::vector<USHORT> commands_;
    static PFNWP mapProc_;
    static Scene* current_;
};

// Keys and clicks queued from a step.
void PushKey(host::HeadlessHost& h, unsigned vk, unsigned ch = 0, unsigned mods = 0);
void PushClick(host::HeadlessHost& h, int x, int y, int clicks = 1);
void PushClickOn(harness::Desktop& d, HWND hwnd);  // the centre of a window

// The active window if it is a dialog frame of the given id, else NULLHANDLE.
HWND ActiveDialog(USHORT id);
// The active window if it is a frame whose title is the given text.
HWND ActiveWindowTitled(const char* title);
using testprogram::WindowText;
// The texts of all descendants of a window, depth first, in child order.
std::vector<std::string> ChildTexts(HWND hwnd);
std::vector<HWND> Children(HWND hwnd);

// The items of the Select Location list, in list order.
std::vector<std::string> ListItems(HWND dialog);
// The first item whose text begins with the given text, or -1.
int FindItem(HWND dialog, const std::string& start);
// The desktop point at the middle of a list item (the item must be visible).
POINTL ItemPoint(harness::Desktop& d, HWND dialog, int item);

std::string PlaceText(int index);
std::string StatusString();  // every place's status: ' ', '*' or the slot digit

}  // namespace scene
