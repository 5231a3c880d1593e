// The clock face and hands: the geometry from the client size, the painting of the face, and the
// hands update that runs on every timer tick and after every face painting.
#include "clock/clock.h"
#include "startup/veltrax.h"

// Face units to pels: the single-precision scale, widened, times the unit plus the centre,
// truncated toward zero.
static LONG FaceToPelX(const CLOCKSTATE* clock, LONG u)
{
    return (LONG)((double)clock->FaceScaleX * u + clock->FaceCentreX);
}

static LONG FaceToPelY(const CLOCKSTATE* clock, LONG v)
{
    return (LONG)((double)clock->FaceScaleY * v + clock->FaceCentreY);
}

// A filled square-cornered box from one corner to the other in the current colour; equal
// corners give a dot.
static void DrawBox(HPS hps, LONG x1, LONG y1, LONG x2, LONG y2)
{
    POINTL corner = {x1, y1};
    GpiMove(hps, &corner);
    corner.x = x2;
    corner.y = y2;
    GpiBox(hps, DRO_OUTLINEFILL, &corner, 0, 0);
}

// The hub: a box two face units either side of the centre.
static void DrawHub(const CLOCKSTATE* clock)
{
    double cx = clock->FaceCentreX;
    double cy = clock->FaceCentreY;
    double sx = clock->FaceScaleX;
    double sy = clock->FaceScaleY;
    DrawBox(clock->ClockPS, (LONG)(cx - 2.0 * sx), (LONG)(cy - 2.0 * sy), (LONG)(cx + 2.0 * sx), (LONG)(cy + 2.0 * sy));
}

// An open wedge: base A to the tip, the tip to base B.
static void DrawHand(HPS hps, POINTL* baseA, POINTL* tip, POINTL* baseB)
{
    GpiMove(hps, baseA);
    GpiLine(hps, tip);
    GpiLine(hps, baseB);
}

// A corner mark: five face units to the right of and below its first corner.
static void DrawCornerMark(const CLOCKSTATE* clock, LONG x, LONG y)
{
    DrawBox(clock->ClockPS, x, y, (LONG)(x + 5.0 * (double)clock->FaceScaleX),
            (LONG)(y - 5.0 * (double)clock->FaceScaleY));
}

void ComputeClockGeometry(SHORT slot, const RECTL* rect)
{
    CLOCKSTATE* clock = &ClockState[slot];
    clock->FaceCentreX = (rect->xRight - rect->xLeft) / 2;
    clock->FaceCentreY = (rect->yTop - rect->yBottom) / 2;
    clock->FaceScaleX = (float)(clock->FaceCentreX / 50.0);
    clock->FaceScaleY = (float)(clock->FaceCentreY / 50.0);
}

void PaintClockFace(HWND hwnd)
{
    SHORT slot = CurrentClockSlot;
    CLOCKSTATE* clock = &ClockState[slot];

    // Only validates the update region: the whole face is repainted through the clock's own
    // presentation space below, whatever part was invalid.
    RECTL invalid;
    HPS paint = WinBeginPaint(hwnd, NULLHANDLE, &invalid);
    WinEndPaint(paint);

    // A clock whose presentation space could not be made has nothing to draw through; the
    // update still runs for the other clocks.
    if (clock->ClockPS == NULLHANDLE) {
        UpdateClockHands();
        return;
    }
    HPS hps = clock->ClockPS;

    RECTL rect;
    WinQueryWindowRect(hwnd, &rect);
    WinFillRect(hps, &rect, Settings.ClockFaceColor[slot]);
    GpiSetColor(hps, Settings.ClockHandColor[slot]);

    // The twelve five-minute marks are boxes one face unit either side of the mark; the other
    // minutes are dots, left out while the clock is an icon.
    SHORT counter = 0;
    for (int i = 0; i < 60; i++) {
        LONG x = FaceToPelX(clock, FaceMarkX[i]);
        LONG y = FaceToPelY(clock, FaceMarkY[i]);
        if (counter == 0) {
            DrawBox(hps, (LONG)(x - (double)clock->FaceScaleX), (LONG)(y - (double)clock->FaceScaleY),
                    (LONG)(x + (double)clock->FaceScaleX), (LONG)(y + (double)clock->FaceScaleY));
        } else if (!clock->ClockMinimized) {
            DrawBox(hps, x, y, x, y);
        }
        counter = (SHORT)(counter == 4 ? 0 : counter + 1);
    }
    DrawHub(clock);

    // The face under the hands is new: the update draws them at once and without erasing.
    clock->FaceRepainted = 1;
    UpdateClockHands();
}

// Hot: it runs at every idle wake-up, and the linker keeps such functions together, so that a
// wake-up touches a few pages of code rather than twenty.
[[gnu::hot]] void UpdateClockHands(void)
{
    DATETIME now;
    DosGetDateTime(&now);

    BOOL gmtKnown = FALSE;
    LONGLONG gmtSeconds = 0;
    SHORT gmtHours = 0;
    SHORT gmtMinutes = 0;

    for (SHORT slot = 0; slot < CLOCK_SLOTS; slot++) {
        CLOCKSTATE* clock = &ClockState[slot];
        if (ClockSlotsInUse[slot] != '*')
            continue;
        if (now.seconds != 0 && !clock->FaceRepainted)
            continue;
        // A slot whose window or presentation space could not be made is never drawn.
        if (clock->ClockPS == NULLHANDLE)
            continue;

        HPS hps = clock->ClockPS;
        LONG face = Settings.ClockFaceColor[slot];
        LONG hands = Settings.ClockHandColor[slot];

        // Erase the previous hands by drawing them again in the face colour, minute hand first;
        // a freshly painted face has none to erase.
        GpiSetColor(hps, face);
        if (clock->FaceRepainted) {
            clock->FaceRepainted = 0;
        } else {
            DrawHand(hps, &clock->MinuteBaseA, &clock->MinuteTip, &clock->MinuteBaseB);
            DrawHand(hps, &clock->HourBaseA, &clock->HourTip, &clock->HourBaseB);
        }

        // GMT once per update, for the first clock redrawn; then this clock's local time.
        if (!gmtKnown) {
            ComputeUpdateGmt(&now, &gmtSeconds, &gmtHours, &gmtMinutes);
            gmtKnown = TRUE;
        }
        // A zoned place takes its offset at this instant; only a redrawn clock looks it up.
        SHORT offsetHours = clock->OffsetHours;
        SHORT offsetMinutes = clock->OffsetMinutes;
        ComputeZoneOffset(clock->Zone, gmtSeconds, &offsetHours, &offsetMinutes);
        SHORT localHours, localMinutes, hourIndex, minuteIndex;
        BOOL pm;
        ComputeLocalTime(gmtHours, gmtMinutes, offsetHours, offsetMinutes, &localHours, &localMinutes);
        ComputeHandPositions(localHours, localMinutes, &hourIndex, &minuteIndex, &pm);

        GpiSetColor(hps, hands);
        LONG topLeft = pm ? face : hands;
        LONG topRight = pm ? hands : face;

        clock->HourTip.x = FaceToPelX(clock, HourTipX[hourIndex]);
        clock->HourTip.y = FaceToPelY(clock, HourTipY[hourIndex]);
        clock->HourBaseA.x = FaceToPelX(clock, BaseAX[hourIndex]);
        clock->HourBaseA.y = FaceToPelY(clock, BaseAY[hourIndex]);
        clock->HourBaseB.x = FaceToPelX(clock, BaseBX[hourIndex]);
        clock->HourBaseB.y = FaceToPelY(clock, BaseBY[hourIndex]);
        DrawHand(hps, &clock->HourBaseA, &clock->HourTip, &clock->HourBaseB);

        clock->MinuteTip.x = FaceToPelX(clock, MinuteTipX[minuteIndex]);
        clock->MinuteTip.y = FaceToPelY(clock, MinuteTipY[minuteIndex]);
        clock->MinuteBaseA.x = FaceToPelX(clock, BaseAX[minuteIndex]);
        clock->MinuteBaseA.y = FaceToPelY(clock, BaseAY[minuteIndex]);
        clock->MinuteBaseB.x = FaceToPelX(clock, BaseBX[minuteIndex]);
        clock->MinuteBaseB.y = FaceToPelY(clock, BaseBY[minuteIndex]);
        DrawHand(hps, &clock->MinuteBaseA, &clock->MinuteTip, &clock->MinuteBaseB);

        // The hub is never erased; it covers the inner ends of the hands again.
        DrawHub(clock);

        // Both corner marks at every redraw, one in each colour, so AM and PM swap in one go.
        GpiSetColor(hps, topLeft);
        DrawCornerMark(clock, FaceToPelX(clock, FaceMarkX[45]), FaceToPelY(clock, FaceMarkY[0]));
        GpiSetColor(hps, topRight);
        DrawCornerMark(clock, FaceToPelX(clock, FaceMarkX[15] - 5), FaceToPelY(clock, FaceMarkY[0]));
    }
}
