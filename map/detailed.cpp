// The detailed world outline: projected onto the map's client and simplified to half a pel
// once for each client size into fixed tables and a region of its land, which every paint draws.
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
// The pels of the filled areas (not the narrow ones) as one region, made with the tables;
// NULLHANDLE when it could not be made, and the areas are then filled one by one.
static HRGN DetailedLand = NULLHANDLE;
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

// The figures of the area of the outer ring r and the holes after it, from the current position
// on; returns the ring after them.
static LONG AreaFigures(LONG r)
{
    LONG outer = r;

    GpiPolyLine(MapPS, DetailedCount[outer] - 1, &DetailedPels[DetailedStart[outer] + 1]);
    for (r = outer + 1; r < DETAILED_RINGS && DetailedRings[r].Hole; r++) {
        if (DetailedCount[r] > 0) {
            GpiMove(MapPS, &DetailedPels[DetailedStart[r]]);
            GpiPolyLine(MapPS, DetailedCount[r] - 1, &DetailedPels[DetailedStart[r] + 1]);
        }
    }
    return r;
}

// The ring after outer ring r's holes.
static LONG NextArea(LONG r)
{
    for (r++; r < DETAILED_RINGS && DetailedRings[r].Hole; r++)
        ;
    return r;
}

// Makes DetailedLand from the filled areas of the tables: each area's path becomes a region of
// its own, which the land then takes in, so that areas that overlap are filled as when each is
// filled by itself. A paint then writes the land's pels without working out any area again.
static void MakeDetailedLand(void)
{
    LONG options = (OutlineAreaOptions & BA_WINDING) ? FPATH_WINDING : FPATH_ALTERNATE;
    LONG r = 0;

    if (DetailedLand != NULLHANDLE)
        GpiDestroyRegion(MapPS, DetailedLand);
    DetailedLand = GpiCreateRegion(MapPS, 0, NULL);
    if (DetailedLand == HRGN_ERROR) {
        DetailedLand = NULLHANDLE;
        return;
    }
    while (r < DETAILED_RINGS) {
        if (DetailedCount[r] == 0 || DetailedNarrow[r]) {
            r = NextArea(r);
            continue;
        }
        GpiMove(MapPS, &DetailedPels[DetailedStart[r]]);
        GpiBeginPath(MapPS, 1);
        r = AreaFigures(r);
        GpiEndPath(MapPS);
        HRGN area = GpiPathToRegion(MapPS, 1, options);
        LONG joined =
            area == HRGN_ERROR ? RGN_ERROR : GpiCombineRegion(MapPS, DetailedLand, DetailedLand, area, CRGN_OR);
        if (area != HRGN_ERROR)
            GpiDestroyRegion(MapPS, area);
        if (joined == RGN_ERROR) {
            GpiDestroyRegion(MapPS, DetailedLand);
            DetailedLand = NULLHANDLE;
            return;
        }
    }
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
    MakeDetailedLand();
}

LONG DetailedPreparedPoints(void)
{
    return PreparedPoints;
}

void DrawDetailedOutline(void)
{
    DrawDetailedOutlineRows(INT_MIN, INT_MAX);
}

// The land region, then the areas it leaves out (the narrow ones, with their boundary; all of
// them when there is no region). An area whose points all lie below bottom or at top and above
// draws no pel of the rows between, and is left out.
void DrawDetailedOutlineRows(LONG bottom, LONG top)
{
    LONG r = 0;

    GpiSetColor(MapPS, Settings.MapLandColor);
    BOOL painted = DetailedLand != NULLHANDLE && GpiPaintRegion(MapPS, DetailedLand) == GPI_OK;
    while (r < DETAILED_RINGS) {
        if (DetailedCount[r] == 0 || DetailedHighest[r] < bottom || DetailedLowest[r] >= top ||
            (painted && !DetailedNarrow[r])) {
            r = NextArea(r);
            continue;
        }
        GpiMove(MapPS, &DetailedPels[DetailedStart[r]]);
        GpiBeginArea(MapPS, DetailedNarrow[r] ? OutlineAreaOptions : (OutlineAreaOptions & ~BA_BOUNDARY));
        r = AreaFigures(r);
        GpiEndArea(MapPS);
    }
}
