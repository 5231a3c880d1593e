// Generates the map's two world outlines from Natural Earth's land polygons of the world-atlas
// package: map/world_outline.cpp, the coarse classic outline, from the 1:110m land, and
// map/generated/detailed_outline.cpp with its header detailed_outline.h, the detailed one, from
// the 1:50m land and the few islands of the 1:10m land that it lacks and a place of
// data/VELTRAX.REF lies on (see detailed.js and islands.js). Deterministic: the same input
// (the data and the reference file) gives the same files byte for byte. Run with
// `npm install && node generate.js`; `node generate.js --check` builds every file twice and
// compares both builds with each other and with the committed files instead of writing them.
// Classic, per region: pick its land rings, join islands at their closest points, fit its
// extent to the wanted ranges, remove the vertices that span the smallest areas (never one
// whose removal would make edges cross) down to its pair count, then round to tenths of a degree.
'use strict';

const fs = require('fs');
const path = require('path');
const topojson = require('topojson-client');
const topology = require('world-atlas/land-110m.json');
const detailed = require('./detailed');

const MAP = path.join(__dirname, '..', '..', 'map');
const OUTPUT = path.join(MAP, 'world_outline.cpp');
const DETAILED_TABLE = path.join(MAP, 'generated', 'detailed_outline.cpp');
const DETAILED_HEADER = path.join(MAP, 'generated', 'detailed_outline.h');

// The 18 polygons in table order. Each names the land rings it is made of (by a point inside
// each, latitude first), the number of (latitude, longitude) pairs it gets, the latitude and
// longitude ranges its extreme values must reach, and its first pair. Great Britain is given
// point by point. Every polygon but Australia ends on its first point again.
const REGIONS = [
  {
    name: 'Great Britain',
    fixed: [
      [58.5, -5], [58.5, -3], [57.6, -4], [57.7, -2], [56, -3], [56, -2], [53, 0.5], [53, 1.6],
      [52, 1.6], [51.5, 0.5], [51.2, 1.4], [51, 1], [50, -6], [51.4, -3.7], [51.8, -5.5],
      [52.4, -4], [53.3, -4.6], [53.3, -3], [54.8, -3.8], [54.6, -5], [55.5, -5], [56, -6],
      [57.5, -6], [58, -5.3], [58.5, -5],
    ],
  },
  { name: 'Ireland', rings: [[53.4, -8.0]], pairs: 12, lat: [51.4, 55.2], lon: [-10.5, -5.4], first: [55.0, -6.0] },
  { name: 'Eurasia and Africa', rings: [[50, 50]], pairs: 206, lat: [-35.0, 77.0], lon: [-17.0, 190.0], first: [71.0, 27.0] },
  { name: 'Corsica and Sardinia', rings: [[42.2, 9.1], [40.1, 9.0]], pairs: 10, lat: [39.0, 43.0], lon: [8.4, 9.6], first: [43.0, 9.4] },
  { name: 'Madagascar', rings: [[-19.0, 46.5]], pairs: 6, lat: [-25.0, -13.0], lon: [44.0, 50.5], first: [-13.0, 49.0] },
  { name: 'Japan', rings: [[43.5, 142.5], [36.0, 138.5], [33.7, 133.5]], pairs: 21, lat: [31.0, 45.5], lon: [129.5, 146.0], first: [45.5, 142.0] },
  { name: 'Sumatra and Java', rings: [[0.0, 101.5], [-7.3, 110.0]], pairs: 10, lat: [-9.0, 6.0], lon: [95.0, 115.0], first: [6.0, 95.0] },
  { name: 'Borneo', rings: [[1.0, 114.0]], pairs: 6, lat: [-4.0, 7.0], lon: [109.0, 119.0], first: [2.0, 109.0] },
  { name: 'New Guinea', rings: [[-5.0, 142.0]], pairs: 10, lat: [-11.0, 0.0], lon: [130.0, 151.0], first: [0.0, 130.0] },
  { name: 'Iceland', rings: [[65.0, -18.5]], pairs: 7, lat: [63.0, 66.5], lon: [-24.0, -14.0], first: [66.5, -23.0] },
  { name: 'Greenland', rings: [[72.0, -40.0]], pairs: 11, lat: [60.0, 83.0], lon: [-73.0, -15.0], first: [60.0, -44.0] },
  { name: 'North and South America', rings: [[40.0, -100.0]], pairs: 76, lat: [-55.0, 71.0], lon: [-167.0, -34.0], first: [63.0, -77.0] },
  { name: 'Cuba', rings: [[22.0, -79.5]], pairs: 6, lat: [20.0, 23.0], lon: [-84.0, -74.0], first: [23.0, -82.0] },
  { name: 'Hispaniola', rings: [[19.0, -71.0]], pairs: 5, lat: [18.0, 20.0], lon: [-74.0, -68.0], first: [20.0, -73.0] },
  { name: 'Hawaii', rings: [[19.6, -155.5]], pairs: 6, lat: [19.0, 20.4], lon: [-156.1, -154.8], first: [19.6, -156.1] },
  { name: 'Australia', rings: [[-25.0, 134.0]], pairs: 28, lat: [-39.0, -10.5], lon: [114.0, 154.0], first: [-10.5, 142.0], open: true },
  { name: 'New Zealand', rings: [[-38.5, 176.0], [-43.5, 171.0]], pairs: 13, lat: [-47.0, -35.0], lon: [166.0, 178.5], first: [-35.0, 173.0] },
  { name: 'Antarctica', rings: [[-75.0, 0.0]], pairs: 23, lat: [-78.0, -63.0], lon: [-160.0, 170.0], first: [-63.0, -56.0], band: true },
];

// ----- Land rings -----------------------------------------------------------------------------
// Outer rings only, as open lists of [lat, lon] (the closing repeat of the first point dropped).
function landRings() {
  const land = topojson.feature(topology, topology.objects.land);
  const rings = [];
  for (const feature of land.features) {
    const g = feature.geometry;
    const polygons = g.type === 'Polygon' ? [g.coordinates] : g.coordinates;
    for (const polygon of polygons) {
      let outer = polygon[0].map(([lon, lat]) => [lat, lon]);
      outer.pop();
      rings.push(unwrap(outer));
    }
  }
  return rings;
}

// A ring that crosses the date line (in the data: a jump of more than 180 degrees between two
// neighbours) gets its western part carried past 180, as Chukotka east of the date line is
// drawn up to longitude 190. Antarctica, which runs round the pole, stays as it is.
function unwrap(ring) {
  const jumps = ring.some(([, lon], i) => Math.abs(lon - ring[(i + 1) % ring.length][1]) > 180);
  const polar = ring.some(([lat]) => lat < -60);
  if (!jumps || polar) return ring;
  return ring.map(([lat, lon]) => [lat, lon < -90 ? lon + 360 : lon]);
}

function contains(ring, [lat, lon]) {
  let inside = false;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
    const [yi, xi] = ring[i];
    const [yj, xj] = ring[j];
    if ((yi > lat) !== (yj > lat) && lon < ((xj - xi) * (lat - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

function pickRing(rings, point, name) {
  const found = rings.filter((r) => contains(r, point));
  if (found.length !== 1) throw new Error(`${name}: ${found.length} rings contain ${point}`);
  return found[0];
}

// Splices ring b into ring a where they come closest, so that two islands become one outline
// joined across their strait: a[0..i], b[j..], b[..j-1], a[i+1..].
function join(a, b) {
  let best = Infinity;
  let bi = 0;
  let bj = 0;
  for (let i = 0; i < a.length; i++) {
    for (let j = 0; j < b.length; j++) {
      const d = (a[i][0] - b[j][0]) ** 2 + (a[i][1] - b[j][1]) ** 2;
      if (d < best) {
        best = d;
        bi = i;
        bj = j;
      }
    }
  }
  return [...a.slice(0, bi + 1), ...b.slice(bj), ...b.slice(0, bj), ...a.slice(bi + 1)];
}

// Antarctica as a band: the coast from longitude -160 east to 170, with the points south of
// -78 left out and longitudes held within the band, closed by one edge along latitude -78.
function antarcticBand(ring, [lonWest, lonEast], latSouth) {
  let first = ring.findIndex(([, lon]) => lon >= lonWest);
  let last = -1;
  for (let i = ring.length - 1; i >= 0; i--) {
    if (ring[i][1] <= lonEast) {
      last = i;
      break;
    }
  }
  const coast = ring
    .slice(first, last + 1)
    .filter(([lat]) => lat > latSouth)
    .map(([lat, lon]) => [lat, Math.min(lonEast, Math.max(lonWest, lon))]);
  return { ring: [[latSouth, lonWest], ...coast, [latSouth, lonEast]], pinned: [0, coast.length + 1] };
}

// ----- Geometry -------------------------------------------------------------------------------
function bounds(ring) {
  const b = { lat: [Infinity, -Infinity], lon: [Infinity, -Infinity] };
  for (const [lat, lon] of ring) {
    b.lat[0] = Math.min(b.lat[0], lat);
    b.lat[1] = Math.max(b.lat[1], lat);
    b.lon[0] = Math.min(b.lon[0], lon);
    b.lon[1] = Math.max(b.lon[1], lon);
  }
  return b;
}

// Maps the ring's extent linearly onto the wanted ranges, axis by axis (the data's extent and
// the wanted ranges differ by a fraction of a degree at most for every region).
function fitToRanges(ring, lat, lon) {
  const b = bounds(ring);
  const scale = (v, [from0, from1], [to0, to1]) => to0 + ((v - from0) * (to1 - to0)) / (from1 - from0);
  return ring.map(([y, x]) => [scale(y, b.lat, lat), scale(x, b.lon, lon)]);
}

function triangleArea(a, b, c) {
  return Math.abs((b[1] - a[1]) * (c[0] - a[0]) - (c[1] - a[1]) * (b[0] - a[0])) / 2;
}

function orient(a, b, c) {
  const v = (b[1] - a[1]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[1] - a[1]);
  return v > 1e-12 ? 1 : v < -1e-12 ? -1 : 0;
}

function onSegment(a, b, p) {
  return (
    Math.min(a[0], b[0]) - 1e-12 <= p[0] && p[0] <= Math.max(a[0], b[0]) + 1e-12 &&
    Math.min(a[1], b[1]) - 1e-12 <= p[1] && p[1] <= Math.max(a[1], b[1]) + 1e-12
  );
}

function segmentsMeet(p1, p2, q1, q2) {
  const o1 = orient(p1, p2, q1);
  const o2 = orient(p1, p2, q2);
  const o3 = orient(q1, q2, p1);
  const o4 = orient(q1, q2, p2);
  if (o1 !== o2 && o3 !== o4 && o1 !== 0 && o2 !== 0 && o3 !== 0 && o4 !== 0) return true;
  if (o1 === 0 && onSegment(p1, p2, q1)) return true;
  if (o2 === 0 && onSegment(p1, p2, q2)) return true;
  if (o3 === 0 && onSegment(q1, q2, p1)) return true;
  if (o4 === 0 && onSegment(q1, q2, p2)) return true;
  return false;
}

// Pairs of edges of a closed ring that cross or touch other than at a shared end point.
function crossings(ring) {
  const n = ring.length;
  const found = [];
  for (let i = 0; i < n; i++) {
    for (let j = i + 1; j < n; j++) {
      if (j === i + 1 || (i === 0 && j === n - 1)) continue;
      if (segmentsMeet(ring[i], ring[(i + 1) % n], ring[j], ring[(j + 1) % n])) found.push([i, j]);
    }
  }
  return found;
}

// Would the edge from a to b meet any edge of the ring other than the ones that start at the
// removed vertex, at its two neighbours, or end at the first neighbour?
function edgeMeetsRing(ring, alive, a, b, skip) {
  for (let k = 0; k < ring.length; k++) {
    if (!alive[k]) continue;
    let m = (k + 1) % ring.length;
    while (!alive[m]) m = (m + 1) % ring.length;
    if (skip.has(k) || skip.has(m)) continue;
    if (segmentsMeet(ring[a], ring[b], ring[k], ring[m])) return true;
  }
  return false;
}

// Area-based simplification (the vertex that spans the smallest triangle with its neighbours
// goes first) of a ring taken as closed, down to `keep` vertices, never removing a pinned
// vertex and never removing one whose new edge would meet another edge, so the outline stays
// a simple polygon. Ties go to the lowest index, which keeps the result deterministic.
function simplify(ring, keep, pinned) {
  const n = ring.length;
  const alive = new Array(n).fill(true);
  const isPinned = new Set(pinned);
  let count = n;
  const prev = (i) => {
    let p = (i - 1 + n) % n;
    while (!alive[p]) p = (p - 1 + n) % n;
    return p;
  };
  const next = (i) => {
    let q = (i + 1) % n;
    while (!alive[q]) q = (q + 1) % n;
    return q;
  };
  while (count > keep) {
    const candidates = [];
    for (let i = 0; i < n; i++) {
      if (!alive[i] || isPinned.has(i)) continue;
      candidates.push([triangleArea(ring[prev(i)], ring[i], ring[next(i)]), i]);
    }
    candidates.sort((x, y) => x[0] - y[0] || x[1] - y[1]);
    let removed = false;
    for (const [, i] of candidates) {
      const p = prev(i);
      const q = next(i);
      if (count > 4 && edgeMeetsRing(ring, alive, p, q, new Set([p, i, q]))) continue;
      alive[i] = false;
      count--;
      removed = true;
      break;
    }
    if (!removed) throw new Error(`cannot simplify to ${keep} vertices without a crossing`);
  }
  return ring.filter((_, i) => alive[i]);
}

function nearest(ring, [lat, lon]) {
  let best = Infinity;
  let index = 0;
  ring.forEach(([y, x], i) => {
    const d = (y - lat) ** 2 + (x - lon) ** 2;
    if (d < best) {
      best = d;
      index = i;
    }
  });
  return index;
}

function extremes(ring) {
  const pick = (cmp) => ring.reduce((best, p, i) => (cmp(p, ring[best]) ? i : best), 0);
  return [
    pick((p, q) => p[0] < q[0]),
    pick((p, q) => p[0] > q[0]),
    pick((p, q) => p[1] < q[1]),
    pick((p, q) => p[1] > q[1]),
  ];
}

// ----- Building the regions -------------------------------------------------------------------
const tenths = (v) => Math.round(v * 10);

function buildRegion(region, rings) {
  if (region.fixed) return region.fixed.map(([lat, lon]) => [tenths(lat), tenths(lon)]);

  let ring = pickRing(rings, region.rings[0], region.name);
  for (const point of region.rings.slice(1)) ring = join(ring, pickRing(rings, point, region.name));

  let pinnedPoints = [];
  if (region.band) {
    const band = antarcticBand(ring, region.lon, region.lat[0]);
    ring = band.ring;
    pinnedPoints = band.pinned;
  }

  ring = fitToRanges(ring, region.lat, region.lon);
  const start = nearest(ring, region.first);
  ring = [...ring.slice(start), ...ring.slice(0, start)];
  pinnedPoints = pinnedPoints.map((i) => (i - start + ring.length) % ring.length);

  const vertices = region.open ? region.pairs : region.pairs - 1;
  const pinned = [0, ...pinnedPoints, ...extremes(ring)];
  ring = simplify(ring, vertices, pinned);
  ring[0] = region.first.slice();

  const out = ring.map(([lat, lon]) => [
    Math.min(tenths(region.lat[1]), Math.max(tenths(region.lat[0]), tenths(lat))),
    Math.min(tenths(region.lon[1]), Math.max(tenths(region.lon[0]), tenths(lon))),
  ]);
  if (!region.open) out.push(out[0].slice());
  return out;
}

function check(region, pairs) {
  const problems = [];
  if (region.fixed) return problems;
  if (pairs.length !== region.pairs) problems.push(`${pairs.length} pairs`);
  const b = bounds(pairs);
  const want = (v) => tenths(v);
  if (b.lat[0] !== want(region.lat[0]) || b.lat[1] !== want(region.lat[1])) problems.push(`latitudes ${b.lat}`);
  if (b.lon[0] !== want(region.lon[0]) || b.lon[1] !== want(region.lon[1])) problems.push(`longitudes ${b.lon}`);
  const closed = region.open ? pairs : pairs.slice(0, -1);
  for (let i = 0; i < closed.length; i++) {
    const a = closed[i];
    const c = closed[(i + 1) % closed.length];
    if (a[0] === c[0] && a[1] === c[1]) problems.push(`repeated point at ${i}`);
  }
  for (const [i, j] of crossings(closed)) problems.push(`edges ${i} and ${j} meet`);
  return problems;
}

// ----- Output ---------------------------------------------------------------------------------
function decimal(t) {
  const sign = t < 0 ? '-' : '';
  const a = Math.abs(t);
  return `${sign}${Math.floor(a / 10)}.${a % 10}`;
}

function render(polygons) {
  const lines = [];
  lines.push('// The world outline of the map: 18 polygons of (latitude, longitude) pairs in degrees, each');
  lines.push('// ended by 888.0, the last by 999.0. Generated by tools/outline/generate.js from Natural Earth');
  lines.push("// 1:110m land polygons; regenerate rather than edit.");
  lines.push('#include "map/map.h"');
  lines.push('');
  lines.push('const double WorldOutline[WORLD_OUTLINE_VALUES] = {');
  polygons.forEach(({ region, pairs }, k) => {
    lines.push(`    // ${region.name}: ${pairs.length} pairs.`);
    for (let i = 0; i < pairs.length; i += 4) {
      const chunk = pairs.slice(i, i + 4).map(([lat, lon]) => `${decimal(lat)}, ${decimal(lon)},`);
      lines.push(`    ${chunk.join(' ')}`);
    }
    lines.push(k === polygons.length - 1 ? '    999.0,' : '    888.0,');
  });
  lines.push('};');
  lines.push('');
  return lines.join('\n');
}

// The classic outline's text, and whether its regions all came out as wanted.
function buildClassic() {
  const rings = landRings();
  const polygons = REGIONS.map((region) => ({ region, pairs: buildRegion(region, rings) }));
  let failed = false;
  for (const { region, pairs } of polygons) {
    const problems = check(region, pairs);
    if (problems.length) {
      failed = true;
      console.error(`${region.name}: ${problems.join('; ')}`);
    }
  }
  const values = polygons.reduce((sum, { pairs }) => sum + 2 * pairs.length + 1, 0);
  if (values !== 980) {
    failed = true;
    console.error(`${values} values, not 980`);
  }
  return { text: render(polygons), failed, note: `${values} values` };
}

function buildDetailedFiles() {
  const rings = detailed.buildDetailed();
  const problems = detailed.checkDetailed(rings);
  for (const p of problems) console.error(`detailed outline: ${p}`);
  const s = detailed.summary(rings);
  return {
    table: detailed.renderTable(rings),
    header: detailed.renderHeader(rings),
    failed: problems.length > 0,
    note: `${s.rings} rings, ${s.points} points, largest ring ${s.largest}`,
  };
}

// Every output file with its text, built once.
function buildAll() {
  const classic = buildClassic();
  const fine = buildDetailedFiles();
  return {
    failed: classic.failed || fine.failed,
    files: [
      { file: OUTPUT, text: classic.text, note: classic.note },
      { file: DETAILED_TABLE, text: fine.table, note: fine.note },
      { file: DETAILED_HEADER, text: fine.header, note: fine.note },
    ],
  };
}

function main() {
  const first = buildAll();
  let failed = first.failed;
  if (process.argv.includes('--check')) {
    // A second build in the same run must give the same bytes: nothing may depend on state
    // that one build leaves for the next.
    const second = buildAll();
    first.files.forEach(({ file, text }, i) => {
      const where = path.relative(process.cwd(), file);
      if (second.files[i].text !== text) {
        console.log(`${where}: two builds differ`);
        failed = true;
      }
      const same = fs.existsSync(file) && fs.readFileSync(file, 'utf8') === text;
      console.log(same ? `${where} is up to date` : `${where} differs from what the data gives`);
      if (!same) failed = true;
    });
  } else {
    for (const { file, text, note } of first.files) {
      fs.writeFileSync(file, text);
      console.log(`wrote ${path.relative(process.cwd(), file)}: ${note}`);
    }
  }
  if (failed) process.exitCode = 1;
}

main();
