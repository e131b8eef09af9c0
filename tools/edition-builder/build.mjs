// Builds the default Europe edition (editions/europe), the generic strings table
// (assets/strings/GameStrings.csv) and the contact sheet (docs/europe-contact-sheet.png)
// from the installed open-data packages. Run: node tools/edition-builder/build.mjs
// Every datum's source and licence goes to editions/europe/PROVENANCE.json.
import { mkdirSync, readdirSync, rmSync, writeFileSync, readFileSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { geoAzimuthalEqualArea, geoCentroid } from 'd3-geo';

import { REGIONS, GROUPS, SOURCES } from './src/regions.mjs';
import { LANGUAGES, STRINGS } from './src/strings.mjs';
import * as G from './src/geo.mjs';
import { pathData, fitBox, renderSvg, optimisePng } from './src/svg.mjs';
import { SYMBOLS } from './src/symbols.mjs';
import { copyFonts } from './src/fonts.mjs';

const require = createRequire(import.meta.url);
const HERE = path.dirname(fileURLToPath(import.meta.url));
const ROOT = path.resolve(HERE, '../..');
const OUT = path.join(ROOT, 'editions/europe');
const STRINGS_FILE = path.join(ROOT, 'assets/strings/GameStrings.csv');
const CONTACT_SHEET = path.join(ROOT, 'docs/europe-contact-sheet.png');
const PREFIX = 'eu';
const LOCALES = ['en', 'fr', 'de', 'es', 'pt', 'it']; // the CLDR locales of LANGUAGES, in order
const FLAG_WIDTH = 840; // the enlarged-image box is 840 units wide: one pixel per unit

const pkgVersion = (name) => JSON.parse(readFileSync(require.resolve(`${name}/package.json`), 'utf8')).version;
const LICENCES = {
  cldr: 'Unicode License v3 (Unicode CLDR)',
  naturalEarth: 'Public Domain (Natural Earth; world-atlas packaging ISC)',
  flags: 'Public Domain (region-flags; see its COPYING)',
  iso: 'ISO 3166-1 alpha-2 codes as listed by Unicode CLDR (Unicode License v3)',
  own: 'Written for this edition (game design choice, not a fact)',
};
const SRC = {
  cldrNames: `cldr-localenames-full ${pkgVersion('cldr-localenames-full')}`,
  cldrDates: `cldr-dates-full ${pkgVersion('cldr-dates-full')}`,
  atlas: `world-atlas ${pkgVersion('world-atlas')} (${G.ATLAS_FILE}: Natural Earth 1:10m admin-0 countries)`,
  flags: `region-flags ${pkgVersion('region-flags')}`,
};

// ---------------------------------------------------------------- CSV writing

function csvCell(v, where) {
  const s = String(v);
  if (/[,\n\r]/.test(s)) throw new Error(`cell would break the table (${where}): ${JSON.stringify(s)}`);
  return s;
}

// Rows joined by line feeds; no line break after the last row (it would be an empty row).
function writeTable(name, header, rows) {
  const lines = [header, ...rows].map((r, i) => r.map((c) => csvCell(c, `${name} row ${i}`)).join(','));
  writeFileSync(path.join(OUT, `${PREFIX}_${name}.csv`), lines.join('\n'));
}

// ---------------------------------------------------------------- CLDR

function cldrTerritories(locale) {
  return require(`cldr-localenames-full/main/${locale}/territories.json`).main[locale].localeDisplayNames.territories;
}
const TERRITORIES = LOCALES.map(cldrTerritories);

function cldrZoneCity(locale, zone) {
  const zones = require(`cldr-dates-full/main/${locale}/timeZoneNames.json`).main[locale].dates.timeZoneNames.zone;
  let node = zones;
  for (const part of zone.split('/')) node = node && node[part];
  const localized = node && node.exemplarCity;
  // CLDR root derives the exemplar city from the zone id when a locale gives none.
  const name = localized ?? zone.split('/').pop().replace(/_/g, ' ');
  return { name: name.replace(/\u00ad/g, ''), localized: Boolean(localized) };
}

// The English names keep CLDR's wording, with "&" spelled out as in the states' own English names.
function territoryName(code, li) {
  const n = TERRITORIES[li][code];
  if (!n) throw new Error(`CLDR ${LOCALES[li]} has no name for ${code}`);
  return li === 0 ? n.replace(' & ', ' and ') : n;
}

const CITY_FACT = {
  capital: SOURCES.capitals,
  largestCity: SOURCES.largest,
  decoyCity: 'A further real city offered as a wrong answer (chosen for this edition); it is neither the capital nor the largest city.',
};

// The names of one city in the six languages, with where each name and the fact come from.
function cityNames(city, what, prov) {
  let names, nameSource, licence;
  if (city.zone) {
    const found = LOCALES.map((l) => cldrZoneCity(l, city.zone));
    names = found.map((n) => n.name);
    nameSource = found.map((n, i) => `${LOCALES[i]}: ${n.localized ? SOURCES.cldrZone : SOURCES.cldrZoneRoot} (${city.zone})`);
    licence = LICENCES.cldr;
  } else {
    names = city.names;
    nameSource = SOURCES[city.source];
    licence = 'Facts and names (not copyrightable); compiled by hand for this edition';
  }
  prov[what] = { value: names, names: nameSource, fact: CITY_FACT[what], licence };
  return names;
}

// ---------------------------------------------------------------- geometry

// Frame points: Iceland's and Portugal's west coasts, Malta and Crete in the south, the
// North Cape, and the Volga east of Moscow.
const FRAME = { width: 700, points: [[-25, 65.5], [-10.2, 38.5], [-10, 43.5], [14.5, 34.6], [26, 34.6], [27, 71.6], [50, 56]] };
const SIMPLIFY = 3.5e-7; // steradians: drops points whose triangle is below about 14 km²
const MIN_ISLAND = 0.12; // map units² (one unit is about 5.8 km, so about 4 km²): smaller islands are left out, except the small states'
const MARKER = 22; // diameter of a small state's circle marker, map units
const COLLIDER_PAD = 6; // tap margin around a coastal collider's shape, map units (reaches into the sea)
const ROUND = 10; // coordinates kept to 0.1 map unit

function buildGeometry() {
  const topo = G.loadTopology();
  // Crimea: the internationally recognised border (UN General Assembly resolution 68/262)
  // puts it in Ukraine; the atlas files it under Russia, so its polygon moves.
  const geoms = topo.objects.countries.geometries;
  const ru = geoms.find((g) => g.id === '643');
  const crimeaIndex = ru.arcs.findIndex((poly) =>
    G.geoContains(G.topojson.feature(topo, { type: 'Polygon', arcs: poly }), [34.1, 45.0]));
  if (crimeaIndex >= 0) {
    const [poly] = ru.arcs.splice(crimeaIndex, 1);
    geoms.push({ type: 'Polygon', arcs: poly, id: 'UA-Crimea', properties: { name: 'Crimea' } });
  }
  const regions = REGIONS.map((r) => (r.code === 'UA' ? { ...r, atlas: ['804', 'UA-Crimea'] } : r));
  const byRegion = G.matchGeometries(topo, regions);
  const owner = new Map();
  for (const [code, gs] of byRegion) for (const g of gs) owner.set(g, code);

  const keepWhole = REGIONS.filter((r) => r.small).flatMap((r) => byRegion.get(r.code));
  const simple = G.simplifyTopology(topo, keepWhole, SIMPLIFY);
  const sgeoms = simple.objects.countries.geometries;
  const sOwner = new Map();
  sgeoms.forEach((g, i) => { const o = owner.get(geoms[i]); if (o) sOwner.set(g, o); });
  const sBy = new Map([...byRegion].map(([code, gs]) => [code, gs.map((g) => sgeoms[geoms.indexOf(g)])]));

  const { projection, width, height } = G.makeProjection(FRAME);
  const round = (rings, q = ROUND) => rings.map((r) => r.map(([x, y]) => [Math.round(x * q) / q, Math.round(y * q) / q]))
    .map((r) => r.filter((p, i) => i === 0 || p[0] !== r[i - 1][0] || p[1] !== r[i - 1][1]));
  const closedTiny = (l) => l.length > 2 && l[0][0] === l[l.length - 1][0] && l[0][1] === l[l.length - 1][1] && G.ringArea(l) < MIN_ISLAND;
  const proj = (geo, keepAll = false) => {
    const p = G.projectGeo(geo, projection);
    return {
      rings: round(p.rings, keepAll ? 1000 : ROUND).filter((r) => r.length >= 3 && (keepAll || G.ringArea(r) >= MIN_ISLAND)),
      lines: round(p.lines).filter((l) => l.length >= 2 && !closedTiny(l)),
    };
  };

  const shapes = new Map();
  const fallbacks = [];
  for (const r of REGIONS) {
    const geo = G.topojson.merge(simple, sBy.get(r.code));
    let p = proj(geo, r.small);
    if (!p.rings.length && r.small) {
      const coarse = G.loadTopology(G.ATLAS_FALLBACK_FILE);
      p = proj(G.topojson.merge(coarse, G.matchGeometries(coarse, [r]).get(r.code)), true);
      fallbacks.push(r.code);
    }
    if (!p.rings.length) throw new Error(`${r.code} has no shape inside the map frame`);
    shapes.set(r.code, p.rings);
  }
  const edition = sgeoms.filter((g) => sOwner.has(g));
  const others = sgeoms.filter((g) => !sOwner.has(g) && g.id !== 'UA-Crimea');
  const editionLand = proj(G.topojson.merge(simple, edition)).rings;
  const otherLand = proj(G.topojson.merge(simple, others)).rings;
  const obj = simple.objects.countries;
  const isEd = (g) => sOwner.has(g);
  const landBorders = proj(G.topojson.mesh(simple, obj, (a, b) => a !== b && sOwner.get(a) !== sOwner.get(b) && (isEd(a) || isEd(b)))).lines;
  const otherBorders = proj(G.topojson.mesh(simple, obj, (a, b) => a !== b && !isEd(a) && !isEd(b))).lines;
  const coasts = proj(G.topojson.mesh(simple, obj, (a, b) => a === b)).lines;

  // Full-detail outlines for the silhouettes, each country in its own projection.
  const coarse = G.loadTopology(G.ATLAS_FALLBACK_FILE);
  const fullFeatures = new Map(REGIONS.map((r) => [r.code, G.homeland({
    type: 'Feature', properties: {},
    geometry: fallbacks.includes(r.code)
      ? G.topojson.merge(coarse, G.matchGeometries(coarse, [r]).get(r.code))
      : G.topojson.merge(topo, byRegion.get(r.code)),
  })]));
  return { fallbacks, width, height, shapes, editionLand, otherLand, landBorders, otherBorders, coasts, fullFeatures, projection };
}

// ---------------------------------------------------------------- map template

const COLOURS = {
  sea: '#A9CCE8', land: '#EFE6CF', otherLand: '#D5D2CB', border: '#5B5347', coast: '#4F7192', otherBorder: '#9A958C',
  outline: '#2B2B2BFF',
};

const flat = (rings) => rings.map((r) => r.flatMap(([x, y]) => [x, y]));

function shapeNode(name, id, b, parentCentre, extra = {}) {
  return {
    name, pos: [r1(b.cx - parentCentre[0]), r1(b.cy - parentCentre[1])], size: [r1(b.w), r1(b.h)], ...extra,
    image: { picture: `shape:${id}`, ...(extra.image || {}) },
  };
}
const r1 = (v) => Math.round(v * 100) / 100;

function buildMapTemplate(geo) {
  const shapes = {};
  const W = geo.width, H = geo.height;
  const regionsBox = G.bounds(geo.editionLand);
  const rc = [regionsBox.cx, regionsBox.cy];
  shapes.regions_land = { fill: flat(geo.editionLand) };
  shapes.other_land = { fill: flat(geo.otherLand) };
  shapes.borders_land = { stroke: flat(geo.landBorders) };
  shapes.borders_other = { stroke: flat(geo.otherBorders) };
  shapes.coastlines = { stroke: flat(geo.coasts) };

  const regionOutline = [{ kind: 'smooth', color: COLOURS.outline, distance: [1, -1], enabled: false }];
  const overlayShape = (r, b, centre) => shapeNode(r.small || r.collider ? `Shape_${r.code}` : `${PREFIX}_${r.code}`, r.code, b, centre, {
    image: { color: '#FFFFFF00' },
    outline: regionOutline,
    behaviours: ['RegionOutlineController'],
  });
  const colliders = [], plain = [], markers = [];
  const layout = {};
  for (const r of REGIONS) {
    const rings = geo.shapes.get(r.code);
    shapes[r.code] = { fill: flat(rings) };
    const b = G.bounds(rings);
    if (r.small) {
      // The circle sits on the state's largest island or mainland piece.
      const main = rings.reduce((a, x) => (G.ringArea(x) > G.ringArea(a) ? x : a));
      const m = G.bounds([main]);
      const centre = [m.cx, m.cy];
      markers.push({
        name: `Highlight_${r.code}`, pos: [r1(centre[0] - rc[0]), r1(centre[1] - rc[1])], size: [MARKER, MARKER],
        image: { color: '#FFFFFF00' },
        children: [overlayShape(r, b, centre)],
      });
      layout[r.code] = { centre, box: b };
    } else if (r.collider) {
      const pad = COLLIDER_PAD;
      colliders.push({
        name: `Collider_${r.code}`, pos: [r1(b.cx - rc[0]), r1(b.cy - rc[1])], size: [r1(b.w + 2 * pad), r1(b.h + 2 * pad)],
        image: { picture: `${PREFIX}_TapArea`, color: '#FFFFFF00' },
        children: [overlayShape(r, b, [b.cx, b.cy])],
      });
      layout[r.code] = { centre: [b.cx, b.cy], box: b };
    } else {
      plain.push(overlayShape(r, b, rc));
      layout[r.code] = { centre: [b.cx, b.cy], box: b };
    }
  }
  const thin = (name, id, lines, color, w) => ({ ...shapeNode(name, id, G.bounds(lines), [0, 0], { tag: 'thin' }), image: { picture: `shape:${id}`, color, raycast: false }, outline: [{ kind: 'standard', color, distance: [w, -w] }] });
  const borderLines = {
    name: 'BorderLines', size: [r1(W), r1(H)], behaviours: ['UpdateOutlineThickness'],
    children: [
      thin('Coastlines', 'coastlines', geo.coasts, COLOURS.coast, 0.19),
      thin('OtherBorders', 'borders_other', geo.otherBorders, COLOURS.otherBorder, 0.19),
      { ...shapeNode('LandBorders', 'borders_land', G.bounds(geo.landBorders), [0, 0]), image: { picture: 'shape:borders_land', color: COLOURS.border, raycast: false }, outline: [{ kind: 'standard', color: COLOURS.border, distance: [0.75, -0.75] }] },
    ],
  };
  const otherBox = G.bounds(geo.otherLand);
  const template = {
    shapes,
    colors: { sea: COLOURS.sea, land: COLOURS.land, otherLand: COLOURS.otherLand },
    root: {
      name: `${PREFIX}_Map`, size: [r1(W), r1(H)],
      children: [{
        name: 'Map', size: [r1(W), r1(H)], image: { color: COLOURS.sea },
        children: [
          { ...shapeNode('OtherLand', 'other_land', otherBox, [0, 0]), image: { picture: 'shape:other_land', color: COLOURS.otherLand, raycast: false } },
          { ...shapeNode('Regions', 'regions_land', regionsBox, [0, 0]), image: { picture: 'shape:regions_land', color: COLOURS.land, raycast: false }, children: [...colliders, ...plain, ...markers] },
          borderLines,
        ],
      }],
    },
  };
  return { template, layout, regionsBox };
}

// Close-up scale and map position per region, zoomed-out view per group (map node units).
const VIEW = 560; // the part of the map node that the smaller map boxes show at scale 1
const ZOOM_MAX = 6;
function zoomFor(box, fill = 0.5, max = ZOOM_MAX - 1) {
  const s = Math.min(max, Math.max(1, (fill * VIEW) / Math.max(box.w, box.h, 1)));
  return s;
}

// ---------------------------------------------------------------- pictures

function mapSvg(geo, w, h, { highlight = null, colourAll = false, frameBox = null } = {}) {
  const box = frameBox || { x0: -geo.width / 2, y0: -geo.height / 2, x1: geo.width / 2, y1: geo.height / 2, w: geo.width, h: geo.height };
  const fit = fitBox(box, w, h);
  const parts = [`<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">`,
    `<rect width="${w}" height="${h}" fill="${COLOURS.sea}"/>`,
    `<path d="${pathData(geo.otherLand, fit)}" fill="${COLOURS.otherLand}" fill-rule="evenodd"/>`];
  for (const r of REGIONS) {
    const on = highlight ? highlight.has(r.code) : true;
    const fill = on ? (colourAll || highlight ? GROUP_COLOURS[r.group] : COLOURS.land) : COLOURS.land;
    parts.push(`<path d="${pathData(geo.shapes.get(r.code), fit)}" fill="${fill}" fill-rule="evenodd"/>`);
  }
  const sw = Math.max(0.6, fit.k * 0.35);
  parts.push(`<path d="${pathData(geo.coasts, fit, false)}" fill="none" stroke="${COLOURS.coast}" stroke-width="${sw * 0.6}"/>`);
  parts.push(`<path d="${pathData(geo.otherBorders, fit, false)}" fill="none" stroke="${COLOURS.otherBorder}" stroke-width="${sw * 0.6}"/>`);
  parts.push(`<path d="${pathData(geo.landBorders, fit, false)}" fill="none" stroke="${COLOURS.border}" stroke-width="${sw}" stroke-linejoin="round"/>`);
  for (const r of REGIONS.filter((x) => x.small && (!highlight || highlight.has(x.code)))) {
    const c = MARKERS.get(r.code);
    parts.push(`<circle cx="${fit.x(c[0])}" cy="${fit.y(c[1])}" r="${(MARKER / 2) * fit.k}" fill="none" stroke="#C0392B" stroke-width="${Math.max(1.2, sw * 1.5)}"/>`);
  }
  parts.push('</svg>');
  return parts.join('');
}
const GROUP_COLOURS = { Northern: '#9CCB86', Western: '#F2C46D', Southern: '#E99A7B', Eastern: '#B9A3D6' };
const MARKERS = new Map();

function silhouetteSvg(feature, size) {
  const c = geoCentroid(feature);
  const p = geoAzimuthalEqualArea().rotate([-c[0], -c[1]]).fitExtent([[size * 0.06, size * 0.06], [size * 0.94, size * 0.94]], feature);
  const { rings } = G.projectGeo(feature, p);
  const d = rings.map((r) => 'M' + r.map(([x, y]) => `${x.toFixed(1)} ${(-y).toFixed(1)}`).join('L') + 'Z').join('');
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}" viewBox="0 0 ${size} ${size}"><path d="${d}" fill="#2F4A63" fill-rule="evenodd" stroke="#2F4A63" stroke-width="1" stroke-linejoin="round"/></svg>`;
}

// ---------------------------------------------------------------- main

function cleanOutput() {
  mkdirSync(OUT, { recursive: true });
  for (const f of readdirSync(OUT)) rmSync(path.join(OUT, f), { recursive: true, force: true });
}

function main() {
  copyFonts(path.join(ROOT, 'assets/fonts'));
  cleanOutput();
  const provenance = {
    edition: 'Europe', prefix: PREFIX, generatedBy: 'tools/edition-builder/build.mjs',
    packages: SRC, licences: LICENCES,
    selection: 'The 44 sovereign states that the UN Statistics Division (M49 standard) places in Europe, plus Kosovo (XK, the code CLDR and the EU use), plus the Faroe Islands as a part of Denmark.',
    regions: {}, files: {},
  };
  const ordered = [...REGIONS].sort((a, b) => territoryName(a.iso || a.code, 0).localeCompare(territoryName(b.iso || b.code, 0), 'en'));

  // Names
  const nameRows = [];
  const names = new Map();
  for (const r of ordered) {
    const iso = r.iso || r.code;
    const prov = (provenance.regions[r.code] = {});
    let n = LOCALES.map((_, i) => territoryName(iso, i));
    if (r.owner) {
      const ownerNames = LOCALES.map((_, i) => territoryName(r.ownerIso, i));
      n = n.map((x, i) => `${x} (${ownerNames[i]})`);
      prov.owner = { value: ownerNames, source: `${SRC.cldrNames} territories ${r.ownerIso}`, licence: LICENCES.cldr };
    }
    prov.name = { value: n, source: `${SRC.cldrNames} territories ${iso} (locales ${LOCALES.join(' ')}; English "&" written "and")`, licence: LICENCES.cldr };
    prov.code = { value: iso, source: iso === 'XK' ? 'XK: user-assigned code used for Kosovo by CLDR and the European Commission (not an ISO 3166-1 assignment)' : 'ISO 3166-1 alpha-2', licence: LICENCES.iso };
    prov.decoyCode = { value: r.decoy, source: 'Chosen for this edition as a plausible wrong answer', licence: LICENCES.own };
    names.set(r.code, n);
    nameRows.push([r.code, ...n]);
  }
  writeTable('RegionNames', ['Code', ...LANGUAGES], nameRows);

  // Cities
  const cityRows = [];
  for (const r of ordered) {
    const prov = provenance.regions[r.code];
    const capital = cityNames(r.capital, 'capital', prov);
    if (r.largest) {
      const largest = cityNames(r.largest, 'largestCity', prov);
      cityRows.push([r.code, 'C', ...capital], [r.code, 'L', ...largest]);
    } else {
      prov.largestCity = { value: capital, fact: `The capital is also the largest city. ${SOURCES.largest}`, licence: 'Facts (not copyrightable)' };
      cityNames(r.decoyCity, 'decoyCity', prov);
      const decoy = prov.decoyCity.value;
      cityRows.push([r.code, 'B', ...capital], [r.code, 'N', ...decoy]);
    }
  }
  writeTable('CityNames', ['Code', 'Marker', ...LANGUAGES], cityRows);

  // Geometry and map template
  const geo = buildGeometry();
  const { template, layout } = buildMapTemplate(geo);
  for (const r of REGIONS) if (r.small) MARKERS.set(r.code, layout[r.code].centre);
  writeFileSync(path.join(OUT, `${PREFIX}_Map.json`), JSON.stringify(template));
  provenance.files[`${PREFIX}_Map.json`] = { source: `${SRC.atlas}, simplified (topojson-simplify, spherical area ${SIMPLIFY} sr; the smallest states unsimplified), Lambert azimuthal equal-area centred on 10°E 52°N, clipped to the frame; Crimea drawn in Ukraine (UN GA resolution 68/262); Åland drawn in Finland`, licence: LICENCES.naturalEarth };
  for (const r of REGIONS) {
    provenance.regions[r.code].shape = geo.fallbacks.includes(r.code)
      ? { source: `world-atlas ${pkgVersion('world-atlas')} (${G.ATLAS_FALLBACK_FILE}: Natural Earth 1:50m; the 1:10m outline is too small for the file's precision)`, licence: LICENCES.naturalEarth }
      : { source: SRC.atlas, licence: LICENCES.naturalEarth };
  }

  // Region data
  const dataRows = [];
  for (const r of ordered) {
    const l = layout[r.code];
    const s = r.small ? ZOOM_MAX : zoomFor(l.box);
    const x = -s * (l.centre[0] - 0), y = -s * (l.centre[1] - 0);
    dataRows.push([r.code, r.owner ? 'Cp' : 'C', r.small ? 'T' : 'F', s.toFixed(2), x.toFixed(1), y.toFixed(1), r.decoy, r.level]);
    provenance.regions[r.code].level = { value: r.level, source: 'Edition design: levels by how widely known the country is', licence: LICENCES.own };
    provenance.regions[r.code].group = { value: r.group, source: 'UN Statistics Division M49 sub-region of Europe', licence: 'Facts (not copyrightable)' };
  }
  writeTable('RegionData', ['Code', 'Kind', 'IsSmall', 'ZoomScale', 'ZoomX', 'ZoomY', 'DecoyCode', 'Difficulty'], dataRows);

  // Region groups: the overview first, then the four M49 sub-regions.
  const groupRows = [['Overview', ordered.map((r) => r.code).join(' '), '0', '0', '1', ...LOCALES.map((_, i) => territoryName('150', i))]];
  for (const g of GROUPS) {
    const members = ordered.filter((r) => r.group === g.key);
    const box = G.bounds(members.flatMap((r) => geo.shapes.get(r.code)));
    const s = Math.min(3, Math.max(1, 0.92 * Math.min(682 / box.w, 776 / box.h)));
    groupRows.push([g.key, members.map((r) => r.code).join(' '), (-s * box.cx).toFixed(1), (-s * box.cy).toFixed(1), s.toFixed(2), ...LOCALES.map((_, i) => territoryName(g.cldr, i))]);
  }
  writeTable('RegionGroups', ['Key', 'Regions', 'X', 'Y', 'Scale', ...LANGUAGES], groupRows);
  provenance.files[`${PREFIX}_RegionGroups.csv`] = { source: `Groups: UN M49 sub-regions; titles ${SRC.cldrNames} territories 150 154 155 039 151`, licence: LICENCES.cldr };

  // Edition settings
  const W = geo.width, H = geo.height;
  const cap = 1.6;
  const clamp = [-(0.52 * W) / cap, (0.52 * W) / cap, -(0.52 * H) / cap, (0.52 * H) / cap, cap];
  const silhouettes = ['FR', 'IT', 'ES', 'DE', 'GB', 'GR', 'NO', 'PL', 'UA', 'SE', 'IS', 'PT', 'IE', 'FI', 'RO', 'CH', 'AT', 'HR', 'CZ', 'NL', 'BE', 'DK', 'HU', 'BG'];
  writeTable('GameData', ['Key', 'Value'], [
    ['useMapThumbnailAsMCexample', 'T'],
    ['silhouetteImages', silhouettes.join(' ')],
    ['isPostalAbbreviations', 'F'],
    ['menu_Example_Flags', 'FR DE'],
    ['menu_Example_Shields', 'FR DE'],
    ['menu_Example_Abbreviation', 'FR'],
    ['menu_Example_Name', 'IT'],
    ['menu_Example_Capital', 'FR'],
    ['menu_Example_LargestCity', 'CH'],
    ['mapClampValues', clamp.map((v) => +v.toFixed(1)).join(' ')],
    ['mapMinMaxScale', `1 ${ZOOM_MAX}`],
    ['menu3_MapPos', '0 0'],
    ['menu7_MapPos', '0 0'],
    ['regionFadeAlpha', '0.3'],
    ['showOceanMapQue', 'T'],
    ['showOceanMapAns', 'T'],
  ]);

  // Flags and credits
  const flagSources = Object.fromEntries(readFileSync(require.resolve('region-flags/SOURCES'), 'utf8').split('\n')
    .map((l) => l.trim().split(/\s+/)).filter((p) => p.length === 2 && /^[A-Z]{2}(-[A-Z0-9]+)?$/.test(p[0])).map((p) => [p[0], p[1]]));
  const attributionRows = [];
  const flagPng = (iso, file, width) => {
    execFileSync('rsvg-convert', ['-w', String(width), '-o', file, require.resolve(`region-flags/svg/${iso}.svg`)]);
    optimisePng(file);
  };
  for (const r of ordered) {
    const iso = r.iso || r.code;
    const file = `${PREFIX}_flags_${r.code}.png`;
    flagPng(iso, path.join(OUT, file), FLAG_WIDTH);
    const url = flagSources[iso];
    if (!url) throw new Error(`region-flags lists no source for ${iso}`);
    const commons = decodeURIComponent(url.replace(/^.*\/wiki\//, '')).replace(/,/g, ' ');
    attributionRows.push([`${r.code}-F`, `Wikimedia Commons ${commons} (region-flags package)`, 'Public Domain']);
    provenance.regions[r.code].flag = { file, source: `${SRC.flags} svg/${iso}.svg from ${url}; rendered ${FLAG_WIDTH} px wide with rsvg-convert`, licence: LICENCES.flags };
  }
  writeTable('Attributions', ['Key', 'Credit', 'Licence'], attributionRows);
  const LANG_FLAGS = { English: 'GB', French: 'FR', German: 'DE', Spanish: 'ES', Portuguese: 'PT', Italian: 'IT' };
  for (const [lang, iso] of Object.entries(LANG_FLAGS)) {
    const file = `${PREFIX}_languageFlags_${lang}.png`;
    flagPng(iso, path.join(OUT, file), 320);
    provenance.files[file] = { source: `${SRC.flags} svg/${iso}.svg (${flagSources[iso]})`, licence: LICENCES.flags };
  }

  // Silhouettes
  for (const r of ordered) {
    const file = `${PREFIX}_outlines_${r.code}.png`;
    renderSvg(silhouetteSvg(geo.fullFeatures.get(r.code), 512), path.join(OUT, file), 512);
    optimisePng(path.join(OUT, file));
    provenance.regions[r.code].silhouette = { file, source: `${SRC.atlas}, full detail, the country's home territory (far overseas parts left out), Lambert azimuthal equal-area centred on the country`, licence: LICENCES.naturalEarth };
  }

  // Group pictures, map thumbnail
  const renderMap = (file, w, h, opts) => { renderSvg(mapSvg(geo, w, h, opts), path.join(OUT, file), w, h); optimisePng(path.join(OUT, file)); };
  renderMap(`${PREFIX}_regionGroups_Overview.png`, 600, 616, { colourAll: true });
  for (const g of GROUPS) renderMap(`${PREFIX}_regionGroups_${g.key}.png`, 600, 616, { highlight: new Set(REGIONS.filter((r) => r.group === g.key).map((r) => r.code)) });
  renderMap(`${PREFIX}_Thumbnail_Map.png`, 600, 616, {});
  for (const f of readdirSync(OUT).filter((f) => /_(regionGroups_|Thumbnail_)/.test(f))) {
    provenance.files[f] = { source: `Rendered from ${SRC.atlas}`, licence: LICENCES.naturalEarth };
  }
  writeFileSync(path.join(OUT, `${PREFIX}_M9.json`), JSON.stringify({
    root: { name: `${PREFIX}_M9`, size: [480, 493], image: { picture: `${PREFIX}_Thumbnail_Map`, preserveAspect: true, raycast: false } },
  }, null, 1));

  // Transparent picture for the collider tap areas (they react on their whole rectangle).
  renderSvg('<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>', path.join(OUT, `${PREFIX}_TapArea.png`), 8, 8);
  provenance.files[`${PREFIX}_TapArea.png`] = { source: 'Transparent tap-area picture made by the builder', licence: LICENCES.own };

  // Symbols: the name symbol and the inline symbol sheet (symbol 0 = name).
  const symbolSize = 128;
  renderSvg(SYMBOLS.name(256), path.join(OUT, `${PREFIX}_Symbol_Name.png`), 256, 256);
  const sheetOrder = ['name', 'capital', 'largestCity', 'code', 'map', 'flag', 'correct', 'time'];
  const cols = 4, rows = Math.ceil(sheetOrder.length / cols);
  const sheet = [`<svg xmlns="http://www.w3.org/2000/svg" width="${cols * symbolSize}" height="${rows * symbolSize}">`];
  sheetOrder.forEach((k, i) => sheet.push(`<g transform="translate(${(i % cols) * symbolSize} ${Math.floor(i / cols) * symbolSize})">${SYMBOLS[k](symbolSize, true)}</g>`));
  sheet.push('</svg>');
  renderSvg(sheet.join(''), path.join(OUT, `${PREFIX}_SymbolSheet.png`), cols * symbolSize, rows * symbolSize);
  writeFileSync(path.join(OUT, `${PREFIX}_Symbols.symbols.json`), JSON.stringify({ picture: `${PREFIX}_SymbolSheet.png`, columns: cols, rows }, null, 1));
  for (const f of [`${PREFIX}_Symbol_Name.png`, `${PREFIX}_SymbolSheet.png`]) {
    optimisePng(path.join(OUT, f));
    provenance.files[f] = { source: 'Vector icons drawn for this edition (tools/edition-builder/src/symbols.mjs), rendered with rsvg-convert', licence: LICENCES.own };
  }

  // Generic strings
  const ownerRows = [...new Set(REGIONS.filter((r) => r.owner).map((r) => `${r.owner}|${r.ownerIso}`))]
    .map((k) => { const [key, iso] = k.split('|'); return [key, ...LOCALES.map((_, i) => territoryName(iso, i))]; });
  mkdirSync(path.dirname(STRINGS_FILE), { recursive: true });
  const stringRows = [['Key', ...LANGUAGES], ...Object.entries(STRINGS).map(([k, v]) => {
    if (v.length !== LANGUAGES.length) throw new Error(`string ${k} needs ${LANGUAGES.length} texts`);
    return [k, ...v];
  }), ...ownerRows];
  writeFileSync(STRINGS_FILE, stringRows.map((r, i) => r.map((c) => csvCell(c, `GameStrings row ${i}`)).join(',')).join('\n'));

  provenance.files[`${PREFIX}_Attributions.csv`] = { source: `Flag credits from ${SRC.flags} SOURCES`, licence: LICENCES.flags };
  provenance.files[`${PREFIX}_RegionNames.csv`] = { source: 'Per region: regions.<code>.name (and .owner for the country part)', licence: LICENCES.cldr };
  provenance.files[`${PREFIX}_CityNames.csv`] = { source: 'Per region: regions.<code>.capital, .largestCity, .decoyCity', licence: 'see each entry' };
  provenance.files[`${PREFIX}_RegionData.csv`] = { source: 'Per region: kind from the selection rule, .level, .decoyCode; zoom computed from .shape', licence: LICENCES.own };
  provenance.files['GameStrings.csv (assets/strings)'] = { source: 'Interface texts written for this game (tools/edition-builder/src/strings.mjs); owner rows from CLDR territory names', licence: `${LICENCES.own}; ${LICENCES.cldr}` };
  provenance.files[`${PREFIX}_GameData.csv`] = { source: 'Edition settings chosen for this edition', licence: LICENCES.own };
  writeFileSync(path.join(OUT, 'PROVENANCE.json'), JSON.stringify(provenance, null, 1) + '\n');

  contactSheet(geo, ordered);
  const total = readdirSync(OUT).reduce((s, f) => s + statSync(path.join(OUT, f)).size, 0);
  console.log(`edition written to ${path.relative(ROOT, OUT)}: ${readdirSync(OUT).length} files, ${(total / 1e6).toFixed(2)} MB; ${REGIONS.length} regions`);
}

// Every flag and silhouette with its code, and the map as the template draws it.
function contactSheet(geo, ordered) {
  const tmp = path.join(ROOT, 'build', 'edition-builder');
  mkdirSync(tmp, { recursive: true });
  const mapFile = path.join(tmp, 'map.png');
  renderSvg(templateSvg(JSON.parse(readFileSync(path.join(OUT, `${PREFIX}_Map.json`), 'utf8')), 1400), mapFile, 1400);
  const tiles = (kind) => ordered.flatMap((r) => ['-label', r.code, path.join(OUT, `${PREFIX}_${kind}_${r.code}.png`)]);
  const flags = path.join(tmp, 'flags.png'), outlines = path.join(tmp, 'outlines.png');
  execFileSync('montage', [...tiles('flags'), '-tile', '12x', '-geometry', '108x72+5+5', '-background', '#FFFFFF', flags]);
  execFileSync('montage', [...tiles('outlines'), '-tile', '12x', '-geometry', '108x108+5+5', '-background', '#FFFFFF', outlines]);
  execFileSync('convert', [flags, outlines, '-resize', '1400x', mapFile, '-background', '#FFFFFF', '-gravity', 'center', '-append', '-strip', '-depth', '8', CONTACT_SHEET]);
}

// Draws the map template by walking its nodes the way the game lays them out (each
// shape stretched over its node's rectangle), so the contact sheet checks the template.
function templateSvg(t, px) {
  const root = t.root;
  const [W, H] = root.size;
  const k = px / W;
  const out = [`<svg xmlns="http://www.w3.org/2000/svg" width="${px}" height="${Math.round(H * k)}">`];
  const walk = (node, ox, oy) => {
    const x = ox + (node.pos ? node.pos[0] : 0), y = oy + (node.pos ? node.pos[1] : 0);
    const [w, h] = node.size || [0, 0];
    const pic = node.image && node.image.picture;
    const colour = node.image && node.image.color;
    const sx = (v) => ((v + W / 2) * k).toFixed(1), sy = (v) => ((H / 2 - v) * k).toFixed(1);
    if (node.image && !pic && colour && !/00$/.test(colour) || (node.image && !pic && colour && colour.length === 7)) {
      out.push(`<rect x="${sx(x - w / 2)}" y="${sy(y + h / 2)}" width="${(w * k).toFixed(1)}" height="${(h * k).toFixed(1)}" fill="${colour.slice(0, 7)}"/>`);
    }
    if (pic && pic.startsWith('shape:')) {
      const s = t.shapes[pic.slice(6)];
      const rings = (s.fill || s.stroke).map((f) => { const r = []; for (let i = 0; i < f.length; i += 2) r.push([f[i], f[i + 1]]); return r; });
      const b = G.bounds(rings);
      const map = (p) => [x - w / 2 + ((p[0] - b.x0) / (b.w || 1)) * w, y - h / 2 + ((p[1] - b.y0) / (b.h || 1)) * h];
      const d = rings.map((r) => 'M' + r.map((p) => { const q = map(p); return `${sx(q[0])} ${sy(q[1])}`; }).join('L') + (s.fill ? 'Z' : '')).join('');
      let fill = colour && !/00$/.test(colour) && colour.length !== 9 ? colour : null;
      if (node.name.startsWith(`${PREFIX}_`) || node.name.startsWith('Shape_')) fill = GROUP_COLOURS[REGIONS.find((r) => r.code === node.name.split('_')[1]).group];
      if (s.fill) out.push(`<path d="${d}" fill="${fill || '#CCCCCC'}" fill-rule="evenodd"/>`);
      else {
        const width = node.outline ? node.outline[0].distance[0] * 2 * k * 0.5 : 1;
        out.push(`<path d="${d}" fill="none" stroke="${colour.slice(0, 7)}" stroke-width="${width.toFixed(2)}" stroke-linejoin="round"/>`);
      }
    }
    if (node.name.startsWith('Highlight_')) out.push(`<circle cx="${sx(x)}" cy="${sy(y)}" r="${(w / 2) * k}" fill="none" stroke="#C0392B" stroke-width="2"/>`);
    if (node.name.startsWith('Collider_')) out.push(`<rect x="${sx(x - w / 2)}" y="${sy(y + h / 2)}" width="${(w * k).toFixed(1)}" height="${(h * k).toFixed(1)}" fill="none" stroke="#7D3C98" stroke-dasharray="4 3"/>`);
    for (const c of node.children || []) walk(c, x, y);
  };
  walk(root, 0, 0);
  out.push('</svg>');
  return out.join('');
}

main();
