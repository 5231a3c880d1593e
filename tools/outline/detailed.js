// Builds the detailed outline of the map (map/generated/detailed_outline.cpp and its header)
// from Natural Earth's 1:50m land polygons (the land-50m.json of the world-atlas package), with
// the few islands of the 1:10m land that the 1:50m land lacks and a bundled place lies on (see
// islands.js): every land ring and lake hole, in the map's own longitudes -170 to 190, as whole
// 1/160 degrees.
'use strict';

const topojson = require('topojson-client');
const topology = require('world-atlas/land-50m.json');
const fineTopology = require('world-atlas/land-10m.json');
const islands = require('./islands');

const UNITS = 160;          // table units per degree
// Degrees a point may lie off the line that replaces it: a fifth of a pel on a map 7680 pels
// wide, so that the paint's own simplification to half a pel never misses what this leaves out.
const TOLERANCE = 0.01;
const WEST_EDGE = -169.5;   // land west of this is drawn again 360 degrees east, past 180 E
const EAST_EDGE = 189.5;    // land east of this is drawn again 360 degrees west
const PAIRS_PER_LINE = 8;

// ----- Rings ----------------------------------------------------------------------------------
function signedArea(ring) {
  let a = 0;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) a += (ring[j][0] - ring[i][0]) * (ring[j][1] + ring[i][1]);
  return a / 2;
}

// A ring that crosses the date line in one edge (a jump of more than 180 degrees between two
// neighbours) gets its part west of 90 W carried past 180 E, so that it is one piece on the
// map. The Antarctic ring runs round the pole: its one jump closes it below the map's bottom.
function unwrap(ring) {
  const jumps = ring.some(([lon], i) => Math.abs(lon - ring[(i + 1) % ring.length][0]) > 180);
  const polar = ring.some(([, lat]) => lat < -60);
  if (!jumps || polar) return ring;
  return ring.map(([lon, lat]) => [lon < -90 ? lon + 360 : lon, lat]);
}

// The topology's land polygons as [outer, ...holes], each ring an open list of [lon, lat].
// Rings without area (the line along the South Pole that closes Antarctica in the data) are
// left out.
function landPolygons(topology) {
  const land = topojson.feature(topology, topology.objects.land);
  const out = [];
  for (const feature of land.features) {
    const g = feature.geometry;
    const polygons = g.type === 'Polygon' ? [g.coordinates] : g.coordinates;
    for (const polygon of polygons) {
      const hasArea = (ring) => ring.length >= 3 && Math.abs(signedArea(ring)) > 1e-6;
      const rings = polygon.map((r) => r.slice(0, -1));
      if (hasArea(rings[0])) out.push(rings.filter(hasArea).map(unwrap));
    }
  }
  return out;
}

// ----- Simplification -------------------------------------------------------------------------
function segmentDistance2(p, a, b) {
  const dx = b[0] - a[0];
  const dy = b[1] - a[1];
  const len2 = dx * dx + dy * dy;
  let t = len2 > 0 ? ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / len2 : 0;
  t = Math.max(0, Math.min(1, t));
  const ex = a[0] + t * dx - p[0];
  const ey = a[1] + t * dy - p[1];
  return ex * ex + ey * ey;
}

// Keeps the points of the closed ring that lie more than the tolerance off the chords that
// would replace them (split at the first point and the point farthest from it), by repeated
// halving; the first point found farthest wins a tie, so the result is deterministic.
function simplifyRing(ring, tolerance) {
  const n = ring.length;
  if (n <= 4) return ring;
  const keep = new Uint8Array(n);
  let far = 0;
  let best = -1;
  for (let i = 1; i < n; i++) {
    const d = (ring[i][0] - ring[0][0]) ** 2 + (ring[i][1] - ring[0][1]) ** 2;
    if (d > best) {
      best = d;
      far = i;
    }
  }
  keep[0] = keep[far] = 1;
  const stack = [[0, far], [far, n]];
  const t2 = tolerance * tolerance;
  while (stack.length) {
    const [i, j] = stack.pop();
    const b = ring[j % n];
    let worst = -1;
    let at = -1;
    for (let k = i + 1; k < j; k++) {
      const d = segmentDistance2(ring[k], ring[i], b);
      if (d > worst) {
        worst = d;
        at = k;
      }
    }
    if (at >= 0 && worst > t2) {
      keep[at] = 1;
      stack.push([i, at], [at, j]);
    }
  }
  const out = ring.filter((_, i) => keep[i]);
  return out.length >= 3 ? out : ring;
}

// ----- The copies at the map's two edges ------------------------------------------------------
// The part of a ring on one side of a meridian (Sutherland-Hodgman against one half-plane):
// side > 0 keeps longitudes at or above it, side < 0 at or below.
function clipRing(ring, meridian, side) {
  const inside = ([lon]) => (side > 0 ? lon >= meridian : lon <= meridian);
  const out = [];
  for (let i = 0; i < ring.length; i++) {
    const a = ring[i];
    const b = ring[(i + 1) % ring.length];
    if (inside(a)) out.push(a);
    if (inside(a) !== inside(b)) {
      const t = (meridian - a[0]) / (b[0] - a[0]);
      out.push([meridian, a[1] + t * (b[1] - a[1])]);
    }
  }
  return out;
}

function shifted(ring, by) {
  return ring.map(([lon, lat]) => [lon + by, lat]);
}

// A polygon reaching west of WEST_EDGE is drawn again 360 degrees east, cut at that edge, so
// that the land between 170 and 180 W shows past 180 E at the map's right edge; one reaching
// east of EAST_EDGE (Chukotka, carried past 180 E) is drawn again at the left edge. The cut
// runs just outside the map, where its straight edge is never seen.
function edgeCopies(polygon) {
  const copies = [];
  const lons = polygon[0].map(([lon]) => lon);
  const rules = [
    { reaches: Math.min(...lons) < WEST_EDGE, meridian: WEST_EDGE, side: -1, by: 360 },
    { reaches: Math.max(...lons) > EAST_EDGE, meridian: EAST_EDGE, side: 1, by: -360 },
  ];
  for (const rule of rules) {
    if (!rule.reaches) continue;
    const rings = polygon
      .map((ring) => clipRing(ring, rule.meridian, rule.side))
      .filter((ring) => ring.length >= 3 && Math.abs(signedArea(ring)) > 1e-9)
      .map((ring) => shifted(ring, rule.by));
    // The copy's first ring must be the outer one's: a hole alone is no land.
    if (rings.length && clipRing(polygon[0], rule.meridian, rule.side).length >= 3) copies.push(rings);
  }
  return copies;
}

// ----- Building the table ---------------------------------------------------------------------
function quantized(ring) {
  const out = [];
  for (const [lon, lat] of ring) {
    const q = [Math.round(lat * UNITS), Math.round(lon * UNITS)];
    const last = out[out.length - 1];
    if (!last || last[0] !== q[0] || last[1] !== q[1]) out.push(q);
  }
  while (out.length > 1 && out[0][0] === out[out.length - 1][0] && out[0][1] === out[out.length - 1][1]) out.pop();
  return out;
}

// The land polygons as { polygon, places }: the 1:50m land's (places null), then the islands
// taken from the 1:10m land, each with the names of the bundled places on it.
function landWithIslands() {
  const coarse = landPolygons(topology);
  const added = islands.missingIslands(landPolygons(fineTopology), coarse, islands.bundledPlaces());
  return [
    ...coarse.map((polygon) => ({ polygon, places: null })),
    ...added.polygons.map((polygon, k) => ({ polygon, places: added.names[k] })),
  ];
}

// The rings in table order: each polygon's outer ring, then its holes, the 1:50m land first and
// the added islands after it; the edge copies after all of the land. A ring of an added island
// keeps the names of its places, for the table's comments.
function buildDetailed() {
  const land = landWithIslands();
  const copies = land.flatMap(({ polygon, places }) => edgeCopies(polygon).map((copy) => ({ polygon: copy, places })));
  const rings = [];
  for (const { polygon, places } of [...land, ...copies]) {
    polygon.forEach((ring, k) => {
      const pairs = quantized(simplifyRing(ring, TOLERANCE));
      if (pairs.length >= 3) rings.push({ hole: k > 0, pairs, places });
      else if (k === 0) rings.push({ hole: false, pairs: quantized(ring).slice(0, 3), places });
    });
  }
  return rings;
}

function checkDetailed(rings) {
  const problems = [];
  if (rings.length && rings[0].hole) problems.push('the first ring is a hole');
  rings.forEach(({ pairs }, i) => {
    if (pairs.length < 3) problems.push(`ring ${i} has ${pairs.length} points`);
    for (const [lat, lon] of pairs) {
      if (lat < -90 * UNITS || lat > 90 * UNITS) problems.push(`ring ${i}: latitude ${lat / UNITS}`);
      if (lon < -180.5 * UNITS || lon > 190.5 * UNITS) problems.push(`ring ${i}: longitude ${lon / UNITS}`);
    }
  });
  if (rings.some(({ pairs }) => pairs.length > 65535)) problems.push('a ring of more than 65535 points');
  return problems;
}

function summary(rings) {
  const points = rings.reduce((sum, { pairs }) => sum + pairs.length, 0);
  const largest = rings.reduce((m, { pairs }) => Math.max(m, pairs.length), 0);
  const fine = rings.filter((r) => r.places);
  const finePoints = fine.reduce((sum, { pairs }) => sum + pairs.length, 0);
  return { rings: rings.length, points, largest, holes: rings.filter((r) => r.hole).length, fine: fine.length, finePoints };
}

// One comment line for each ring taken from the 1:10m land: its index, its size and the places
// on it.
function fineRingLines(rings) {
  const lines = [];
  rings.forEach(({ pairs, places }, i) => {
    if (places) lines.push(`//   ring ${i}, ${pairs.length} points: ${places.join(', ')}.`);
  });
  return lines;
}

function renderHeader(rings) {
  const s = summary(rings);
  return [
    '// The sizes of the detailed world outline in map/generated/detailed_outline.cpp. Generated',
    '// by tools/outline/generate.js with it; regenerate rather than edit. Natural Earth 1:50m land,',
    `// and from the 1:10m land ${s.fine} island ring${s.fine === 1 ? '' : 's'} (${s.finePoints} points) that the 1:50m land lacks`,
    '// and a place of data/VELTRAX.REF lies on:',
    ...fineRingLines(rings),
    '#pragma once',
    '',
    `#define DETAILED_RINGS ${s.rings}`,
    `#define DETAILED_POINTS ${s.points}`,
    `#define DETAILED_LARGEST_RING ${s.largest}`,
    `#define DETAILED_UNITS ${UNITS}`,
    '',
  ].join('\n');
}

function renderTable(rings) {
  const s = summary(rings);
  const lines = [];
  lines.push('// The detailed world outline of the map: Natural Earth 1:50m land, every ring of it, and the');
  lines.push('// islands of the 1:10m land that the 1:50m land lacks and a place of data/VELTRAX.REF lies on');
  lines.push(`// (listed in detailed_outline.h), in (latitude, longitude) pairs of 1/${UNITS} degree, longitudes`);
  lines.push('// -170 to 190 as the map runs. Generated by tools/outline/generate.js; regenerate rather than');
  lines.push('// edit.');
  lines.push('#include "map/map.h"');
  lines.push('');
  lines.push(`// ${s.rings} rings (${s.holes} of them holes, ${s.fine} from the 1:10m land), ${s.points} points.`);
  lines.push('const OUTLINERING DetailedRings[DETAILED_RINGS] = {');
  for (let i = 0; i < rings.length; i += 8) {
    const chunk = rings.slice(i, i + 8).map(({ hole, pairs }) => `{${pairs.length}, ${hole ? 1 : 0}},`);
    lines.push(`    ${chunk.join(' ')}`);
  }
  lines.push('};');
  lines.push('');
  lines.push('const SHORT DetailedOutline[2 * DETAILED_POINTS] = {');
  const values = rings.flatMap(({ pairs }) => pairs);
  for (let i = 0; i < values.length; i += PAIRS_PER_LINE) {
    const chunk = values.slice(i, i + PAIRS_PER_LINE).map(([lat, lon]) => `${lat}, ${lon},`);
    lines.push(`    ${chunk.join(' ')}`);
  }
  lines.push('};');
  lines.push('');
  return lines.join('\n');
}

module.exports = { buildDetailed, checkDetailed, summary, renderHeader, renderTable };
