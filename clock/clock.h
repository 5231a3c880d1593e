// Location clocks: local time, the clock tables, the face and hands, and the clock windows.
#pragma once

#include "platform/pm.h"
#include "startup/veltrax.h"

// ----- Local time ----------------------------------------------------------------------------
void NormaliseTime(SHORT* hours, SHORT* minutes);
void ComputeGmtTime(SHORT systemHours, SHORT systemMinutes, SHORT* gmtHours, SHORT* gmtMinutes);
void ComputeLocalTime(SHORT gmtHours, SHORT gmtMinutes, SHORT offsetHours, SHORT offsetMinutes, SHORT* localHours,
                      SHORT* localMinutes);
void ComputeHandPositions(SHORT localHours, SHORT localMinutes, SHORT* hourIndex, SHORT* minuteIndex, BOOL* pm);
// The UTC instant now, in seconds since 1970-01-01 00:00 UTC: DosGetDateTime's date and time,
// plus the GMT_Offset setting (or, with "#GMT_Offset auto", the record's timezone minutes).
LONGLONG QueryGmtSeconds(void);
// The same instant for a reading already taken.
LONGLONG GmtSecondsOf(const DATETIME* now);
// GMT for one hands update: the instant, and its hours and minutes (through ComputeGmtTime
// while the offset is the setting's numbers).
void ComputeUpdateGmt(const DATETIME* now, LONGLONG* gmtSeconds, SHORT* gmtHours, SHORT* gmtMinutes);
// A zoned place's offset at the instant, into the two offset parts; both are left as they were
// for NULLHANDLE or when the zone cannot be read.
void ComputeZoneOffset(HZONE zone, LONGLONG gmtSeconds, SHORT* offsetHours, SHORT* offsetMinutes);

// ----- Clock tables (face units) -------------------------------------------------------------
extern const LONG FaceMarkX[60], FaceMarkY[60];
extern const LONG MinuteTipX[60], MinuteTipY[60];
extern const LONG HourTipX[60], HourTipY[60];
extern const LONG BaseAX[60], BaseAY[60];
extern const LONG BaseBX[60], BaseBY[60];

// ----- Slots ---------------------------------------------------------------------------------
typedef struct _CLOCKSTATE {
    HWND FrameWindow;
    HWND ClientWindow;
    HDC ClockDC;
    HPS ClockPS;
    LONG FaceCentreX, FaceCentreY;
    float FaceScaleX, FaceScaleY;
    SHORT ClockMinimized;
    SHORT FaceRepainted;
    SHORT OffsetHours, OffsetMinutes;
    HZONE Zone;  // the place's time zone, NULLHANDLE when the clock keeps the written offset
    POINTL HourBaseA, HourTip, HourBaseB;
    POINTL MinuteBaseA, MinuteTip, MinuteBaseB;
} CLOCKSTATE;

extern char ClockSlotsInUse[CLOCK_SLOTS + 1];  // ' ' free, '*' in use; starts as all blanks
extern CLOCKSTATE ClockState[CLOCK_SLOTS];
extern SHORT CurrentClockSlot;

void StartClock(SHORT place, SHORT slot, char stateLetter);
// Greys the map's "Start a Location Clock..." item while every slot is in use, and shows it
// again when one is free; called whenever a slot is taken or freed.
void ShowFreeSlotsInMenu(void);
void CreateClockWindow(char stateLetter);
USHORT CreateClockPS(HWND hwnd);
MRESULT EXPENTRY ClockWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

void ComputeClockGeometry(SHORT slot, const RECTL* rect);
void PaintClockFace(HWND hwnd);
void UpdateClockHands(void);
