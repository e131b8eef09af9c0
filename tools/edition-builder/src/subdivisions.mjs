// Shared by the editions of a country's subdivisions (Canada, the United States): CLDR
// subdivision names from Debian's unicode-cldr-core, Natural Earth features exported from
// Debian's r-cran-rnaturalearthdata, and the map geometry built from a feature
// collection (shared borders, simplification, projection, meshes).
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { geoArea, geoContains } from 'd3-geo';
import { topology } from 'topojson-server';

import * as G from './geo.mjs';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const CLDR_CORE = '/usr/share/unicode/cldr/common';
// The six languages' subdivision files. CLDR 41 has no pt_PT subdivision file; its pt
// names are fixed by hand where European Portuguese differs.
const SUBDIVISION_FILES = ['en', 'fr', 'de', 'es', 'pt', 'it'];

export function debianVersion(pkg) {
  return execFileSync('dpkg-query', ['-W', '-f=${Version}', pkg], { encoding: 'utf8' }).trim();
}

const subdivisionCache = new Map();
// CLDR's name of subdivision `id` (e.g. "caqc") in each of the six languages.
export function cldrSubdivision(id) {
  return SUBDIVISION_FILES.map((l) => {
    if (!subdivisionCache.has(l)) {
      const file = path.join(CLDR_CORE, 'subdivisions', `${l}.xml`);
      if (!existsSync(file)) throw new Error(`${file} is missing: apt-get install unicode-cldr-core`);
      const names = new Map();
      for (const m of readFileSync(file, 'utf8').matchAll(/<subdivision type="([a-z0-9]+)"[^>]*>([^<]*)<\/subdivision>/g)) names.set(m[1], m[2]);
      subdivisionCache.set(l, names);
    }
    const n = subdivisionCache.get(l).get(id);
    if (!n) throw new Error(`CLDR ${l} has no subdivision name for ${id}`);
    return n;
  });
}
export const CLDR_SUBDIVISION_SOURCE = () => `Unicode CLDR 41 subdivision names (Debian unicode-cldr-core ${debianVersion('unicode-cldr-core')}, common/subdivisions/{en,fr,de,es,pt,it}.xml)`;

// The Natural Earth features of Canada, the United States and Greenland, exported once
// per build by Rscript (the package stores them as R data).
export function naturalEarthFeatures(tmpDir) {
  mkdirSync(tmpDir, { recursive: true });
  const out = path.join(tmpDir, 'naturalearth.json');
  execFileSync('Rscript', [path.join(HERE, 'naturalearth.R'), out]);
  const fc = JSON.parse(readFileSync(out, 'utf8'));
  return fc.features.map((f) => ({ type: 'Feature', properties: f.properties, geometry: toMultiPolygon(f.geometry) }));
}
export const NATURAL_EARTH_SOURCE = () => `Natural Earth 1:50m admin-1 states and provinces (Greenland: 1:50m admin-0), Debian r-cran-rnaturalearthdata ${debianVersion('r-cran-rnaturalearthdata')} (states50, countries50), exported by src/naturalearth.R`;

// Outer rings become polygons; each hole joins the outer ring that holds it.
function toMultiPolygon(g) {
  const polys = [];
  g.rings.forEach((r, i) => { if (!g.holes[i]) polys.push([orient(r, false)]); });
  g.rings.forEach((r, i) => {
    if (!g.holes[i]) return;
    const home = polys.find((p) => geoContains({ type: 'Polygon', coordinates: [p[0]] }, r[0]));
    if (home) home.push(orient(r, true));
  });
  return { type: 'MultiPolygon', coordinates: polys };
}
// d3's spherical rings: an outer ring encloses less than half the sphere.
function orient(ring, hole) {
  const a = geoArea({ type: 'Polygon', coordinates: [ring] });
  const small = a < 2 * Math.PI;
  return small !== hole ? ring : [...ring].reverse();
}

const ROUND = 10; // coordinates kept to 0.1 map unit

// features: GeoJSON features; regionOf(f) → the edition's region code or null; ownerOf(f)
// → a name shared by the features of one country (borders inside it are not drawn).
// holes: map rectangles [x0, y0, x1, y1] (insets) in which the neighbours' lines are not drawn.
export function buildGeometry({ features, regionOf, ownerOf, projection, width, height, simplify, minIsland, small, holes = [] }) {
  const topo = topology({ land: { type: 'FeatureCollection', features } }, 1e6);
  const geoms = topo.objects.land.geometries;
  geoms.forEach((g, i) => { g.region = regionOf(features[i]); g.owner = ownerOf(features[i]); });
  const keepWhole = geoms.filter((g) => g.region && small.has(g.region));
  const simple = G.simplifyTopology(topo, keepWhole, simplify);
  const sgeoms = simple.objects.land.geometries;
  sgeoms.forEach((g, i) => { g.region = geoms[i].region; g.owner = geoms[i].owner; });

  const round = (rings, q = ROUND) => rings.map((r) => r.map(([x, y]) => [Math.round(x * q) / q, Math.round(y * q) / q]))
    .map((r) => r.filter((p, i) => i === 0 || p[0] !== r[i - 1][0] || p[1] !== r[i - 1][1]));
  const closedTiny = (l) => l.length > 2 && l[0][0] === l[l.length - 1][0] && l[0][1] === l[l.length - 1][1] && G.ringArea(l) < minIsland;
  const proj = (geo, keepAll = false) => {
    const p = G.projectGeo(geo, projection);
    return {
      rings: round(p.rings, keepAll ? 1000 : ROUND).filter((r) => r.length >= 3 && (keepAll || G.ringArea(r) >= minIsland)),
      lines: round(p.lines).filter((l) => l.length >= 2 && !closedTiny(l)),
    };
  };
  const codes = [...new Set(sgeoms.filter((g) => g.region).map((g) => g.region))];
  const shapes = new Map();
  const fullFeatures = new Map();
  for (const code of codes) {
    const mine = sgeoms.filter((g) => g.region === code);
    const p = proj(G.topojson.merge(simple, mine), small.has(code));
    if (!p.rings.length) throw new Error(`${code} has no shape inside the map frame`);
    shapes.set(code, p.rings);
    fullFeatures.set(code, { type: 'Feature', properties: {}, geometry: G.topojson.merge(topo, geoms.filter((g) => g.region === code)) });
  }
  const obj = simple.objects.land;
  const inHole = ([x, y]) => holes.some(([x0, y0, x1, y1]) => x > x0 && x < x1 && y > y0 && y < y1);
  const outside = (lines) => lines.flatMap((l) => {
    const runs = [[]];
    for (const p of l) { if (inHole(p)) { if (runs[runs.length - 1].length) runs.push([]); } else runs[runs.length - 1].push(p); }
    return runs.filter((r) => r.length >= 2);
  });
  const isEd = (g) => Boolean(g.region);
  const editionLand = proj(G.topojson.merge(simple, sgeoms.filter(isEd))).rings;
  const otherLand = proj(G.topojson.merge(simple, sgeoms.filter((g) => !isEd(g)))).rings;
  const key = (g) => g.region || g.owner;
  const landBorders = proj(G.topojson.mesh(simple, obj, (a, b) => a !== b && key(a) !== key(b) && (isEd(a) || isEd(b)))).lines;
  const otherBorders = outside(proj(G.topojson.mesh(simple, obj, (a, b) => a !== b && a.owner !== b.owner && !isEd(a) && !isEd(b))).lines);
  const coasts = [
    ...proj(G.topojson.mesh(simple, obj, (a, b) => a === b && isEd(a))).lines,
    ...outside(proj(G.topojson.mesh(simple, obj, (a, b) => a === b && !isEd(a))).lines),
  ];
  return { fallbacks: [], width, height, shapes, editionLand, otherLand, landBorders, otherBorders, coasts, fullFeatures, projection };
}
