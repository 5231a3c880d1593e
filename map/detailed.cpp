// The detailed world outline: projected onto the map's client and simplified to half a pel
// once for each client size, then drawn from those fixed tables at every paint.
#include <limits.h>

#include "map/map.h"
#include "startup/veltrax.h"

// Squared distance in pels that a left-out point may lie off the line that replaces it.
#define HALF_PEL_SQUARED 0.25

// The outline as the last preparation made it: ring r draws DetailedCount[r] points from
// DetailedPels[DetailedStart[r]] on, 0 for a ring that lies wholly off the client. A ring
// less than two pels across one way or the other is marked narrow: its area is drawn with its
// boundary, so that it shows as the pel or the line it comes down to, where the fill alone
// might cover no pel centre (a ring of one pel keeps that point twice for it). Wider areas are
// filled only: their edges then stay where the pel-centre rule puts them, within half a pel.
static POINTL DetailedPels[DETAILED_POINTS + DETAILED_RINGS];
static LONG DetailedStart[DETAILED_RINGS];
static USHORT DetailedCount[DETAILED_RINGS];
static BYTE DetailedNarrow[DETAILED_RINGS];
// The lowest and highest row of the points of an outer ring and its holes together.
static LONG DetailedLowest[DETAILED_RINGS];
static LONG DetailedHighest[DETAILED_RINGS];
// The points of each ring in runs of RUN_POINTS, from the ring's first point on: run k of
// ring r is its points from RUN_POINTS * k on, and RunLowest / RunHighest give their rows.
// DetailedFirstRun[r] is the index of ring r's first run.
#define RUN_POINTS 16
#define DETAILED_RUNS ((DETAILED_POINTS + DETAILED_RINGS) / RUN_POINTS + DETAILED_RINGS)
static LONG RunLowest[DETAILED_RUNS];
static LONG RunHighest[DETAILED_RUNS];
static LONG DetailedFirstRun[DETAILED_RINGS];
// One ring as a band draws it, with the runs that lie wholly off the band shortened.
static POINTL BandPels[DETAILED_LARGEST_RING + 1];
static LONG PreparedWidth = -1;
static LONG PreparedHeight = -1;
static LONG PreparedPoints;

// One ring at a time, in client pels before truncation, with the points kept and the pieces
// still to be looked at (pairs of first and last index; the last may be the ring's length,
// which stands for its first point again).
static double RingX[DETAILED_LARGEST_RING];
static double RingY[DETAILED_LARGEST_RING];
static BYTE RingKeep[DETAILED_LARGEST_RING];
static LONG Pieces[2 * DETAILED_LARGEST_RING + 4];

SHORT MapOutlineDetailed;

SHORT OutlineIsDetailed(LONG width)
{
    if (Settings.MapOutline == MAP_OUTLINE_DETAILED)
        return 1;
    if (Settings.MapOutline == MAP_OUTLINE_AUTO && width >= DETAILED_FROM_WIDTH)
        return 1;
    return 0;
}

// Squared distance from point k to the segment from point i to point j of the ring.
static double SegmentDistance(LONG k, LONG i, LONG j)
{
    double dx = RingX[j] - RingX[i];
    double dy = RingY[j] - RingY[i];
    double length = dx * dx + dy * dy;
    double t = 0.0;

    if (length > 0.0) {
        t = ((RingX[k] - RingX[i]) * dx + (RingY[k] - RingY[i]) * dy) / length;
        if (t < 0.0)
            t = 0.0;
        if (t > 1.0)
            t = 1.0;
    }
    double ex = RingX[i] + t * dx - RingX[k];
    double ey = RingY[i] + t * dy - RingY[k];
    return ex * ex + ey * ey;
}

// Marks in RingKeep the points of the closed ring of n points that stay: the first point, the
// point farthest from it, and, piece by piece, the point farthest off a piece's chord while
// that is more than half a pel, which splits the piece in two.
static void SimplifyRing(LONG n)
{
    LONG far = 0;
    double best = -1.0;
    LONG top = 0;

    for (LONG i = 0; i < n; i++) {
        double dx = RingX[i] - RingX[0];
        double dy = RingY[i] - RingY[0];
        RingKeep[i] = 0;
        if (dx * dx + dy * dy > best) {
            best = dx * dx + dy * dy;
            far = i;
        }
    }
    RingKeep[0] = 1;
    RingKeep[far] = 1;
    Pieces[top++] = 0;
    Pieces[top++] = far;
    Pieces[top++] = far;
    Pieces[top++] = n;
    while (top > 0) {
        LONG last = Pieces[--top];
        LONG first = Pieces[--top];
        LONG end = last == n ? 0 : last;
        LONG worst = -1;
        double distance = HALF_PEL_SQUARED;

        for (LONG k = first + 1; k < last; k++) {
            double d = SegmentDistance(k, first, end);
            if (d > distance) {
                distance = d;
                worst = k;
            }
        }
        if (worst < 0)
            continue;
        RingKeep[worst] = 1;
        // Each split keeps one more point, so at most one piece per point waits at a time.
        Pieces[top++] = first;
        Pieces[top++] = worst;
        Pieces[top++] = worst;
        Pieces[top++] = last;
    }
}

// Whether b lies on the segment from a to c, strictly between them, in whole pels.
static BOOL Straight(const POINTL* a, const POINTL* b, const POINTL* c)
{
    LONGLONG cross = (LONGLONG)(b->x - a->x) * (c->y - b->y) - (LONGLONG)(b->y - a->y) * (c->x - b->x);
    LONGLONG along = (LONGLONG)(b->x - a->x) * (c->x - b->x) + (LONGLONG)(b->y - a->y) * (c->y - b->y);
    return cross == 0 && along > 0;
}

void PrepareDetailedOutline(LONG width, LONG height)
{
    const SHORT* values = DetailedOutline;
    LONG at = 0;

    if (width == PreparedWidth && height == PreparedHeight)
        return;
    PreparedWidth = width;
    PreparedHeight = height;
    for (LONG r = 0; r < DETAILED_RINGS; r++) {
        LONG n = DetailedRings[r].Points;
        double left = 0.0, right = 0.0, bottom = 0.0, top = 0.0;

        // Projected as ProjectX and ProjectY do, before their truncation.
        for (LONG i = 0; i < n; i++) {
            RingY[i] = (values[2 * i] / (double)DETAILED_UNITS) * MapTransform.ScaleY + MapTransform.OffsetY;
            RingX[i] = (values[2 * i + 1] / (double)DETAILED_UNITS) * MapTransform.ScaleX + MapTransform.OffsetX;
            if (i == 0 || RingX[i] < left)
                left = RingX[i];
            if (i == 0 || RingX[i] > right)
                right = RingX[i];
            if (i == 0 || RingY[i] < bottom)
                bottom = RingY[i];
            if (i == 0 || RingY[i] > top)
                top = RingY[i];
        }
        values += 2 * n;
        DetailedStart[r] = at;
        DetailedCount[r] = 0;
        // Truncated, a ring whose points all lie a pel or more off one side touches no pel.
        if (n == 0 || right <= -1.0 || top <= -1.0 || left >= width || bottom >= height)
            continue;

        SimplifyRing(n);
        LONG count = 0;
        for (LONG i = 0; i < n; i++) {
            if (!RingKeep[i])
                continue;
            POINTL p;
            p.x = (LONG)RingX[i];
            p.y = (LONG)RingY[i];
            if (count > 0 && p.x == DetailedPels[at + count - 1].x && p.y == DetailedPels[at + count - 1].y)
                continue;
            // A point on the straight line from the one before the last, through the last, makes
            // the last one needless: the polygon stays the same without it.
            if (count >= 2 && Straight(&DetailedPels[at + count - 2], &DetailedPels[at + count - 1], &p))
                count--;
            DetailedPels[at + count] = p;
            count++;
        }
        while (count > 1 && DetailedPels[at + count - 1].x == DetailedPels[at].x &&
               DetailedPels[at + count - 1].y == DetailedPels[at].y)
            count--;
        if (count == 1) {
            DetailedPels[at + 1] = DetailedPels[at];
            count = 2;
        }
        DetailedCount[r] = (USHORT)count;
        DetailedNarrow[r] = (right - left < 2.0 || top - bottom < 2.0) ? 1 : 0;
        at += count;
    }
    PreparedPoints = at;
    LONG run = 0;
    for (LONG r = 0; r < DETAILED_RINGS; r++) {
        DetailedFirstRun[r] = run;
        for (LONG first = 0; first < DetailedCount[r]; first += RUN_POINTS, run++) {
            LONG last = first + RUN_POINTS < DetailedCount[r] ? first + RUN_POINTS : DetailedCount[r];
            RunLowest[run] = INT_MAX;
            RunHighest[run] = INT_MIN;
            for (LONG i = first; i < last; i++) {
                LONG y = DetailedPels[DetailedStart[r] + i].y;
                if (y < RunLowest[run])
                    RunLowest[run] = y;
                if (y > RunHighest[run])
                    RunHighest[run] = y;
            }
        }
    }
    LONG outer = 0;
    for (LONG r = 0; r < DETAILED_RINGS; r++) {
        if (!DetailedRings[r].Hole) {
            outer = r;
            DetailedLowest[outer] = INT_MAX;
            DetailedHighest[outer] = INT_MIN;
        }
        for (LONG i = 0; i < DetailedCount[r]; i++) {
            const POINTL* p = &DetailedPels[DetailedStart[r] + i];
            if (p->y < DetailedLowest[outer])
                DetailedLowest[outer] = p->y;
            if (p->y > DetailedHighest[outer])
                DetailedHighest[outer] = p->y;
        }
    }
}

LONG DetailedPreparedPoints(void)
{
    return PreparedPoints;
}

void DrawDetailedOutline(void)
{
    DrawDetailedOutlineRows(INT_MIN, INT_MAX);
}

// Puts ring r into BandPels as the rows [bottom, top) need it and returns its count. A run of
// points that all lie below bottom, or all at top and above, has sides that cross no scanline
// of the band, and so has the side from its first point to its last that replaces them: the
// fill of the band's rows stays the same pel for pel (at any scale, the rows of a point's block
// lie on its side of the band too). Runs next to each other on the same side become one side.
// Only areas filled without their boundary are shortened: a boundary's pattern runs on along
// every side.
static LONG BandRing(LONG r, LONG bottom, LONG top)
{
    const POINTL* pels = &DetailedPels[DetailedStart[r]];
    LONG count = DetailedCount[r];
    LONG n = 0;
    // The side of the band of the run last shortened just before: -1 below, 1 above, 0 none.
    int previous = 0;

    for (LONG first = 0, run = DetailedFirstRun[r]; first < count; first += RUN_POINTS, run++) {
        LONG last = first + RUN_POINTS < count ? first + RUN_POINTS : count;
        int side = RunHighest[run] < bottom ? -1 : RunLowest[run] >= top ? 1 : 0;
        if (side != 0 && last - first >= 2) {
            if (side == previous) {
                BandPels[n - 1] = pels[last - 1];
            } else {
                BandPels[n++] = pels[first];
                BandPels[n++] = pels[last - 1];
            }
            previous = side;
            continue;
        }
        for (LONG i = first; i < last; i++)
            BandPels[n++] = pels[i];
        previous = 0;
    }
    return n;
}

// The points ring r is drawn with: its own, or for a band those BandRing leaves.
static POINTL* RingPels(LONG r, LONG bottom, LONG top, BOOL whole, LONG* count)
{
    if (whole) {
        *count = DetailedCount[r];
        return &DetailedPels[DetailedStart[r]];
    }
    *count = BandRing(r, bottom, top);
    return BandPels;
}

// Each outer ring and the holes after it are one area: the holes' moves start new figures of
// it, which the alternate fill leaves as sea. An area whose points all lie below bottom or at
// top and above draws no pel of the rows between, and is left out.
void DrawDetailedOutlineRows(LONG bottom, LONG top)
{
    LONG r = 0;

    GpiSetColor(MapPS, Settings.MapLandColor);
    while (r < DETAILED_RINGS) {
        LONG outer = r;

        r++;
        if (DetailedCount[outer] == 0 || DetailedHighest[outer] < bottom || DetailedLowest[outer] >= top) {
            while (r < DETAILED_RINGS && DetailedRings[r].Hole)
                r++;
            continue;
        }
        // An area wholly inside the rows, or one with its boundary, is drawn as it is.
        BOOL whole = DetailedNarrow[outer] || (DetailedLowest[outer] >= bottom && DetailedHighest[outer] < top);
        LONG count;
        POINTL* pels = RingPels(outer, bottom, top, whole, &count);
        GpiMove(MapPS, &pels[0]);
        GpiBeginArea(MapPS, DetailedNarrow[outer] ? OutlineAreaOptions : (OutlineAreaOptions & ~BA_BOUNDARY));
        GpiPolyLine(MapPS, count - 1, &pels[1]);
        while (r < DETAILED_RINGS && DetailedRings[r].Hole) {
            if (DetailedCount[r] > 0) {
                pels = RingPels(r, bottom, top, whole, &count);
                GpiMove(MapPS, &pels[0]);
                GpiPolyLine(MapPS, count - 1, &pels[1]);
            }
            r++;
        }
        GpiEndArea(MapPS);
    }
}
