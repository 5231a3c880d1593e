// The islands the detailed outline takes from Natural Earth's 1:10m land (the land-10m.json of
// the world-atlas package): those that the 1:50m land leaves out and on which a place of the
// bundled reference file, data/VELTRAX.REF, lies. Nothing else of the 1:10m land is used.
'use strict';

const fs = require('fs');
const path = require('path');

const REFERENCE_FILE = path.join(__dirname, '..', '..', 'data', 'VELTRAX.REF');

// The places of a reference file's text as { name, lon, lat }: every line that is neither a
// comment (*) nor a setting (#), its coordinates read as the program reads them, degrees and
// minutes combined before the sign is applied.
function places(text) {
  const out = [];
  for (const line of text.split('\r\n')) {
    if (line === '' || line[0] === '*' || line[0] === '#') continue;
    const m = /^\s*(\d+)\s+(\d+)\s*([EW])\s*(\d+)\s+(\d+)\s*([NS])/.exec(line);
    if (!m) throw new Error(`a place line whose coordinates cannot be read: "${line}"`);
    const lon = (Number(m[1]) + Number(m[2]) / 60) * (m[3] === 'W' ? -1 : 1);
    const lat = (Number(m[4]) + Number(m[5]) / 60) * (m[6] === 'S' ? -1 : 1);
    out.push({ name: line.slice(25).split(',')[0].trim(), lon, lat });
  }
  return out;
}

function bundledPlaces() {
  return places(fs.readFileSync(REFERENCE_FILE, 'latin1'));
}

function ringContains(ring, [lon, lat]) {
  let inside = false;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
    const [xi, yi] = ring[i];
    const [xj, yj] = ring[j];
    if ((yi > lat) !== (yj > lat) && lon < ((xj - xi) * (lat - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// On the polygon's land: inside its outer ring and in none of its holes. The polygons are in
// the map's longitudes, a ring across the date line carried past 180 E, so a place is looked
// for there too.
function onLand(polygon, [lon, lat]) {
  return [lon, lon + 360].some(
    (x) => ringContains(polygon[0], [x, lat]) && !polygon.slice(1).some((hole) => ringContains(hole, [x, lat])),
  );
}

function box(ring) {
  const b = [Infinity, Infinity, -Infinity, -Infinity];
  for (const [lon, lat] of ring) {
    b[0] = Math.min(b[0], lon);
    b[1] = Math.min(b[1], lat);
    b[2] = Math.max(b[2], lon);
    b[3] = Math.max(b[3], lat);
  }
  return b;
}

const boxesMeet = (a, b) => a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
const inBox = (b, [lon, lat]) => b[0] <= lon && lon <= b[2] && b[1] <= lat && lat <= b[3];

// Each polygon with the box around its outer ring.
const boxed = (polygons) => polygons.map((polygon) => ({ polygon, bounds: box(polygon[0]) }));

// On the land of one of the boxed polygons: the first one, or undefined.
function landAt(list, [lon, lat]) {
  return list.find(
    ({ polygon, bounds }) => (inBox(bounds, [lon, lat]) || inBox(bounds, [lon + 360, lat])) && onLand(polygon, [lon, lat]),
  );
}

// Does the 1:50m land have this 1:10m island? It does where one of its outer rings overlaps the
// island's: a vertex of either, within the other's box, lies inside the other. A small island
// beside a coast the 1:50m land draws a little off still counts as had, so only islands missing
// altogether are added. The larger rings are tried first: an island that is part of a continent
// is found there at once rather than after every small ring in the continent's box.
function had({ polygon, bounds }, coarse) {
  const island = polygon[0];
  return coarse
    .filter((c) => boxesMeet(bounds, c.bounds))
    .sort((a, b) => b.polygon[0].length - a.polygon[0].length)
    .some((c) => {
      const ring = c.polygon[0];
      return (
        island.some((p) => inBox(c.bounds, p) && ringContains(ring, p)) ||
        ring.some((p) => inBox(bounds, p) && ringContains(island, p))
      );
    });
}

// The 1:10m polygons (fine), whole with their holes, that hold a bundled place on their land
// and that the 1:50m land (coarse) lacks, ordered by their westernmost and then southernmost
// point, each once. Both lists are of polygons as detailed.js reads them: [outer, ...holes] of
// [lon, lat] in the map's longitudes. Returns { polygons, names }: names[k] lists the places on
// polygons[k].
function missingIslands(fine, coarse, placeList) {
  const coarseBoxed = boxed(coarse);
  const fineBoxed = boxed(fine);
  const found = new Map();
  for (const place of placeList) {
    const point = [place.lon, place.lat];
    if (landAt(coarseBoxed, point)) continue;
    const island = landAt(fineBoxed, point);
    if (!island || had(island, coarseBoxed)) continue;
    if (!found.has(island)) found.set(island, []);
    found.get(island).push(place.name);
  }
  const picked = [...found.entries()];
  picked.sort(([a], [b]) => a.bounds[0] - b.bounds[0] || a.bounds[1] - b.bounds[1]);
  return { polygons: picked.map(([island]) => island.polygon), names: picked.map(([, names]) => names) };
}

module.exports = { places, bundledPlaces, missingIslands };
