// Location clocks: local time, the clock tables, the face and hands, and the clock windows.
#pragma once

#include "platform/pm.h"

// ----- Local time ----------------------------------------------------------------------------
void NormaliseTime(SHORT* hours, SHORT* minutes);
void ComputeGmtTime(SHORT systemHours, SHORT systemMinutes, SHORT* gmtHours, SHORT* gmtMinutes);
void ComputeLocalTime(SHORT gmtHours, SHORT gmtMinutes, SHORT offsetHours, SHORT offsetMinutes,
                      SHORT* localHours, SHORT* localMinutes);
void ComputeHandPositions(SHORT localHours, SHORT localMinutes, SHORT* hourIndex, SHORT* minuteIndex,
                          BOOL* pm);
// The UTC instant now, seconds since 1970-01-01 00:00 UTC: DosGetDateTime's date and time plus
// the GMT_Offset setting.
LONGLONG QueryGmtSeconds(void);
// How many times GMT has been computed since the start of the run (counted by ComputeGmtTime).
extern ULONG GmtComputationCount;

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
    POINTL HourBaseA, HourTip, HourBaseB;
    POINTL MinuteBaseA, MinuteTip, MinuteBaseB;
} CLOCKSTATE;

extern char ClockSlotsInUse[9];  // ' ' free, '*' in use; starts as eight blanks
extern CLOCKSTATE ClockState[8];
extern SHORT CurrentClockSlot;

void StartClock(SHORT place, SHORT slot, char stateLetter);
void CreateClockWindow(char stateLetter);
USHORT CreateClockPS(HWND hwnd);
MRESULT EXPENTRY ClockWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);

void ComputeClockGeometry(SHORT slot, const RECTL* rect);
void PaintClockFace(HWND hwnd);
void UpdateClockHands(void);
