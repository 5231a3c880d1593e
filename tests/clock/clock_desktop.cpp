// A headless desktop with the clock class registered and a small location table.
#include "tests/clock/clock_desktop.h"

#include <cstring>

#include "clock/clock.h"
#include "startup/veltrax.h"

namespace clocktest {

// The text is laid out in fixed columns, so the spacing inside each string matters. The offset
// reads hours.minutes: 5.30 is five hours thirty minutes. A place's position here is its index in
// LocationTable, with London at 0.
static const char* const kPlaces[] = {
    "  0  7 W 51 30 N  0.00   London, England",   "  2 20 E 48 52 N  1.00   Paris, France",
    "139 45 E 35 40 N  9.00   Tokyo, Japan",      " 72 50 E 19  0 N  5.30   Bombay, India",
    " 74  0 W 40 43 N -5.00   New York, USA",     " 52 43 W 47 34 N -3.30   St. John's, Canada",
    "151 12 E 33 52 S 10.00   Sydney, Australia", "157 50 W 21 18 N-10.00   Honolulu, USA",
};

ClockDesktop::ClockDesktop()
{
    Settings = DefaultSettings;
    // Nine bytes cover the eight blanks, each marking a free slot, and the terminating null.
    std::memcpy(ClockSlotsInUse, "        ", 9);
    std::memset(ClockState, 0, sizeof ClockState);
    CurrentClockSlot = 0;
    std::memset(LocationTable, 0, sizeof LocationTable);
    LocationCount = 0;
    for (const char* line : kPlaces) {
        LOCATIONRECORD& r = LocationTable[LocationCount++];
        // Blanks pad the record because the copy below leaves out the string's null.
        std::memset(r.Text, ' ', RECORD_TEXT_LENGTH);
        std::memcpy(r.Text, line, std::strlen(line));
        r.Terminator = 0;
        r.LocationStatus = STATUS_BLANK;
    }
    MapClient = NULLHANDLE;
    AnchorBlock = WinInitialize(0);
    MessageQueue = WinCreateMsgQueue(AnchorBlock, 0);
    std::strcpy(ClockClassName, "VELTRAXClock");
    // CS_SIZEREDRAW invalidates the whole window on a size change, so setClientSize gets a
    // complete repaint.
    WinRegisterClass(AnchorBlock, ClockClassName, ClockWindowProc, CS_SIZEREDRAW, 0);
}

ClockDesktop::~ClockDesktop()
{
    // Teardown reverses the constructor; desk_ is destroyed only after this body.
    WinDestroyMsgQueue(MessageQueue);
    WinTerminate(AnchorBlock);
}

void ClockDesktop::setClientSize(short slot, int cx, int cy)
{
    const CLOCKSTATE& clock = ClockState[slot];
    SWP frame;
    RECTL client;
    WinQueryWindowPos(clock.FrameWindow, &frame);
    WinQueryWindowRect(clock.ClientWindow, &client);
    // A 110-pel frame around a 100-pel client gives 10, so asking for 120 sets the frame to 130.
    int borderX = frame.cx - (client.xRight - client.xLeft);
    int borderY = frame.cy - (client.yTop - client.yBottom);
    WinSetWindowPos(clock.FrameWindow, NULLHANDLE, 0, 0, (SHORT)(cx + borderX), (SHORT)(cy + borderY), SWP_SIZE);
    desk_.pump();
}

uint32_t ClockDesktop::clientPel(short slot, int x, int y)
{
    return desk_.windowPel(ClockState[slot].ClientWindow, x, y);
}

}  // namespace clocktest
