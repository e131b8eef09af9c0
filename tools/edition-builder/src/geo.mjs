// Turns Natural Earth country outlines (world-atlas TopoJSON) into the map's vector
// shapes: topology-preserving simplification, projection onto the Europe frame,
// clipping to the frame, and the border meshes.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import * as topojson from 'topojson-client';
import { presimplify, simplify, sphericalTriangleArea } from 'topojson-simplify';
import { geoAzimuthalEqualArea, geoStream, geoContains, geoCentroid, geoArea, geoDistance } from 'd3-geo';

const require = createRequire(import.meta.url);

export const ATLAS_FILE = 'world-atlas/countries-10m.json';

// Coarser file used where the detailed file's quantisation collapses a tiny state (Vatican City).
export const ATLAS_FALLBACK_FILE = 'world-atlas/countries-50m.json';

export function loadTopology(file = ATLAS_FILE) {
  return JSON.parse(readFileSync(require.resolve(file), 'utf8'));
}

// Finds the atlas geometries of every region; a region may take several (Finland with Åland).
export function matchGeometries(topology, regions) {
  const geoms = topology.objects.countries.geometries;
  const byRegion = new Map();
  for (const r of regions) {
    const keys = Array.isArray(r.atlas) ? r.atlas : [r.atlas];
    const found = keys.map((k) => {
      const g = geoms.find((x) => x.id === k || (x.id === undefined && x.properties.name === k));
      if (!g) throw new Error(`world-atlas has no country ${k} for ${r.code}`);
      return g;
    });
    byRegion.set(r.code, found);
  }
  return byRegion;
}

// Simplifies shared arcs once, so neighbouring shapes keep meeting exactly. The arcs of
// the smallest states keep every point: they are drawn magnified.
export function simplifyTopology(topology, keepWhole, minWeight) {
  const pre = presimplify(topology, sphericalTriangleArea);
  const keep = new Set();
  const visit = (arcs) => {
    for (const a of arcs) {
      if (Array.isArray(a)) visit(a);
      else keep.add(a < 0 ? ~a : a);
    }
  };
  for (const g of keepWhole) visit(g.arcs);
  for (const i of keep) for (const p of pre.arcs[i]) p[2] = Infinity;
  return simplify(pre, minWeight);
}

export function makeProjection(frame, base = null) {
  // By default Lambert azimuthal equal-area centred on 10°E 52°N (the ETRS89-LAEA centre
  // used by European statistics); scaled so that the frame is `frame.width` map units
  // wide. The frame is the box around the projected frame points.
  const p = (base || geoAzimuthalEqualArea().rotate([-10, -52])).scale(1).translate([0, 0]);
  const pts = frame.points.map((q) => p(q));
  const x0 = Math.min(...pts.map((q) => q[0])), x1 = Math.max(...pts.map((q) => q[0]));
  const yTop = Math.min(...pts.map((q) => q[1])), yBottom = Math.max(...pts.map((q) => q[1]));
  const k = frame.width / (x1 - x0);
  const height = (yBottom - yTop) * k;
  const cx = (x0 + x1) / 2, cy = (yTop + yBottom) / 2;
  p.scale(k).translate([-cx * k, -cy * k]);
  p.clipExtent([[-frame.width / 2, -height / 2], [frame.width / 2, height / 2]]);
  return { projection: p, width: frame.width, height };
}

// Streams GeoJSON through the projection (with its clipping) and collects rings and lines
// in map units, y up.
export function projectGeo(geo, projection) {
  const rings = [];
  const lines = [];
  let cur = null;
  let inPolygon = false;
  const sink = {
    point(x, y) { cur.push([x, -y]); },
    lineStart() { cur = []; },
    lineEnd() { if (cur.length > 1) (inPolygon ? rings : lines).push(cur); cur = null; },
    polygonStart() { inPolygon = true; },
    polygonEnd() { inPolygon = false; },
    sphere() {},
  };
  geoStream(geo, projection.stream(sink));
  return { rings: rings.filter((r) => r.length >= 3), lines };
}

export function bounds(rings) {
  let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
  for (const r of rings) for (const [x, y] of r) {
    if (x < x0) x0 = x; if (x > x1) x1 = x; if (y < y0) y0 = y; if (y > y1) y1 = y;
  }
  return { x0, y0, x1, y1, w: x1 - x0, h: y1 - y0, cx: (x0 + x1) / 2, cy: (y0 + y1) / 2 };
}

export function ringArea(r) {
  let s = 0;
  for (let i = 0, j = r.length - 1; i < r.length; j = i++) s += (r[j][0] + r[i][0]) * (r[j][1] - r[i][1]);
  return Math.abs(s / 2);
}

// The part of a country that belongs in its silhouette: its largest polygon and every
// polygon near it (drops far overseas territories, keeps islands such as Corsica).
export function homeland(feature) {
  const polys = feature.geometry.type === 'Polygon' ? [feature.geometry.coordinates] : feature.geometry.coordinates;
  const parts = polys.map((c) => ({ type: 'Polygon', coordinates: c }));
  let main = parts[0], mainArea = 0;
  for (const p of parts) { const a = geoArea(p); if (a > mainArea) { mainArea = a; main = p; } }
  const c = geoCentroid(main);
  const radius = Math.max(...main.coordinates[0].map((pt) => geoDistance(pt, c)));
  const limit = Math.max(800 / 6371, radius);
  const kept = parts.filter((p) => geoDistance(geoCentroid(p), c) <= limit);
  return { type: 'Feature', properties: feature.properties, geometry: { type: 'MultiPolygon', coordinates: kept.map((p) => p.coordinates) } };
}

export { topojson, geoContains, geoCentroid };
