// Writes one edition folder from an edition description: the tables, pictures, map
// template, notices, provenance and the contact sheet. The description (built by
// src/europe.mjs, src/canada.mjs, src/usa.mjs) holds every datum with its source; this
// module only lays it out in the files the game reads.
import { mkdirSync, readdirSync, rmSync, writeFileSync, readFileSync, statSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { geoAzimuthalEqualArea, geoCentroid } from 'd3-geo';

import * as G from './geo.mjs';
import { pathData, fitBox, renderSvg, optimisePng, packPng } from './svg.mjs';
import { SYMBOLS } from './symbols.mjs';
import { csvCell } from './common.mjs';
import { packArcs, unpackArcs } from './arcs.mjs';
import { locationsScale, groupViewSize, needsTapArea, tapAreaNode } from './tapareas.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const FLAG_WIDTH = 840; // the enlarged-image box is 840 units wide: one pixel per unit
const MARKER = 22; // diameter of a small region's circle marker, map units

// The edition being written (one at a time).
let ED = null;

// Rows joined by line feeds; no line break after the last row (it would be an empty row).
function writeTable(name, header, rows) {
  const lines = [header, ...rows].map((r, i) => r.map((c) => csvCell(c, `${ED.prefix}_${name} row ${i}`)).join(','));
  writeFileSync(path.join(ED.out, `${ED.prefix}_${name}.csv`), lines.join('\n'));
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
  // Sea drawn over the grey neighbours inside an inset's frame (land of the main map that
  // the inset box covers).
  if (geo.seaPatches) shapes.inset_sea = { fill: flat(geo.seaPatches) };
  shapes.borders_land = { stroke: flat(geo.landBorders) };
  if (geo.otherBorders.length) shapes.borders_other = { stroke: flat(geo.otherBorders) };
  shapes.coastlines = { stroke: flat(geo.coasts) };

  const regionOutline = [{ kind: 'smooth', color: COLOURS.outline, distance: [1, -1], enabled: false }];
  const scale = locationsScale(regionsBox);
  // A tap area for every region a fingertip cannot pick out (and the ones the edition
  // asks for); a circle marker only for the regions the edition calls small.
  const tapped = (r, b) => r.small || r.collider || needsTapArea(b, scale);
  const overlayShape = (r, b, centre) => shapeNode(r.small ? `Shape_${r.code}` : `${ED.prefix}_${r.code}`, r.code, b, centre, {
    image: { color: '#FFFFFF00' },
    outline: regionOutline,
    behaviours: ['RegionOutlineController'],
  });
  // Tap areas come first, so a region's overlay (found after them) stays its node.
  const colliders = [], plain = [], markers = [];
  const layout = {};
  for (const r of ED.regions) {
    const rings = geo.shapes.get(r.code);
    shapes[r.code] = { fill: flat(rings) };
    const b = G.bounds(rings);
    if (tapped(r, b)) colliders.push(tapAreaNode(ED.prefix, r.code, b, rc, scale));
    if (r.small) {
      // The circle sits on the region's largest island or mainland piece.
      const main = rings.reduce((a, x) => (G.ringArea(x) > G.ringArea(a) ? x : a));
      const m = G.bounds([main]);
      const centre = [m.cx, m.cy];
      markers.push({
        name: `Highlight_${r.code}`, pos: [r1(centre[0] - rc[0]), r1(centre[1] - rc[1])], size: [MARKER, MARKER],
        image: { color: '#FFFFFF00' },
        children: [overlayShape(r, b, centre)],
      });
      layout[r.code] = { centre, box: b };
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
      ...(geo.otherBorders.length ? [thin('OtherBorders', 'borders_other', geo.otherBorders, COLOURS.otherBorder, 0.19)] : []),
      { ...shapeNode('LandBorders', 'borders_land', G.bounds(geo.landBorders), [0, 0]), image: { picture: 'shape:borders_land', color: COLOURS.border, raycast: false }, outline: [{ kind: 'standard', color: COLOURS.border, distance: [0.75, -0.75] }] },
    ],
  };
  const otherBox = G.bounds(geo.otherLand);
  const template = {
    shapes,
    colors: { sea: COLOURS.sea, land: COLOURS.land, otherLand: COLOURS.otherLand },
    root: {
      name: `${ED.prefix}_Map`, size: [r1(W), r1(H)],
      children: [{
        name: 'Map', size: [r1(W), r1(H)], image: { color: COLOURS.sea },
        children: [
          { ...shapeNode('OtherLand', 'other_land', otherBox, [0, 0]), image: { picture: 'shape:other_land', color: COLOURS.otherLand, raycast: false } },
          ...(geo.seaPatches ? [{ ...shapeNode('InsetSea', 'inset_sea', G.bounds(geo.seaPatches), [0, 0]), image: { picture: 'shape:inset_sea', color: COLOURS.sea, raycast: false } }] : []),
          { ...shapeNode('Regions', 'regions_land', regionsBox, [0, 0]), image: { picture: 'shape:regions_land', color: COLOURS.land, raycast: false }, children: [...colliders, ...plain, ...markers] },
          borderLines,
        ],
      }],
    },
  };
  return { template, layout, regionsBox, locationsScale: scale };
}

// Close-up scale and map position per region, zoomed-out view per group (map node units).
const VIEW = 560; // the part of the map node that the smaller map boxes show at scale 1
const ZOOM_MAX = 6;
function zoomFor(box, fill = 0.5, max = ZOOM_MAX - 1) {
  const s = Math.min(max, Math.max(1, (fill * VIEW) / Math.max(box.w, box.h, 1)));
  return s;
}

// The map boxes that show a region's close-up, with the one position and scale of the
// region's RegionData row: the box's size in reference units and the scale of the map
// copy inside it. Question box: q_MC_Question_Box_Mask as a map question sizes it;
// details panel: m3_AminoAcidInfo_Map; answer maps: q_MC_Option_k_Mask as map answers
// size it; find on the map: q_Locations_MapBox_Mask (assets/screen/GameScreen.json), its
// map at the zoom-1 scale the game fits to the edition's regions (locationsScale).
// `button`: the box's zoom button, its centre about the box's centre and its radius in
// reference units: q_MC_Question_Box_Magnify in the question's top right corner, the
// details panel's m3_AminoAcidInfo_Magnify low on the right (as the panel lays it out),
// q_MC_Option_k_Button_Magnify in the top right corner of an answer tile of 550 x 520.
export const ZOOM_BUTTON_CLEARANCE = 2; // reference units between a close-up's region and a zoom button
export function closeUpBoxes(findOnMapScale) {
  return [
    { name: 'question', size: [790, 700], mapScale: 0.925, button: { at: [330, 290], r: 65 } },
    { name: 'details panel', size: [900, 610], mapScale: 0.85, button: { at: [380, -225], r: 65 } },
    { name: 'answer', size: [500, 473], mapScale: 0.675, button: { at: [210, 195], r: 65 } },
    { name: 'find on the map', size: [1125, 1280], mapScale: findOnMapScale },
  ];
}

// Distance from a point to a region drawn as rings and discs (map units); 0 inside.
function distanceToShape(p, shape) {
  let inside = false, best = Infinity;
  for (const ring of shape.rings) {
    for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
      const [ax, ay] = ring[j], [bx, by] = ring[i];
      if ((by > p[1]) !== (ay > p[1]) && p[0] < ((ax - bx) * (p[1] - by)) / (ay - by) + bx) inside = !inside;
      const dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
      const t = len2 > 0 ? Math.min(1, Math.max(0, ((p[0] - ax) * dx + (p[1] - ay) * dy) / len2)) : 0;
      best = Math.min(best, Math.hypot(p[0] - ax - t * dx, p[1] - ay - t * dy));
    }
  }
  if (inside) return 0;
  for (const d of shape.discs || []) best = Math.min(best, Math.max(0, Math.hypot(p[0] - d[0], p[1] - d[1]) - d[2]));
  return best;
}

// Whether the view centred on c at scale s hides part of the region under a zoom button.
function underZoomButton(c, s, shape, boxes) {
  return boxes.some((b) => {
    if (!b.button) return false;
    const k = b.mapScale * s;
    const at = [c[0] + b.button.at[0] / k, c[1] + b.button.at[1] / k];
    return distanceToShape(at, shape) < (b.button.r + ZOOM_BUTTON_CLEARANCE) / k;
  });
}

// The close-up's map position at scale s: centred on `target` (the region's centre, or
// its marker), then moved toward the map's centre just as far as needed so that in every
// box the map fills the view where it is larger than the view, and shows whole where it
// is smaller. The region's box (map units, y up, map centre at 0) stays inside every
// view first, or fills it when it is the larger: a region at the map's edge may then
// leave a strip of the box beyond the map. A region that fits every view is also kept
// clear of the boxes' zoom buttons (`shape`: its rings and a small region's marker disc),
// the view moved the least that does it (Maine in the answer tile's corner). A close-up
// at scale 1 is the whole map, as zoomed out (Russia's), and stays where it is.
export function closeUpPosition(target, box, s, mapSize, boxes, shape = null) {
  const ranges = [];
  const c = [0, 1].map((axis) => {
    const lo = axis ? box.y0 : box.x0, hi = axis ? box.y1 : box.x1;
    const mid = (lo + hi) / 2, half = (hi - lo) / 2, mapHalf = mapSize[axis] / 2;
    // The view's centre may stray `keep` from the region's and `fill` from the map's.
    let keep = Infinity, fill = Infinity, fits = true;
    for (const b of boxes) {
      const view = b.size[axis] / (2 * b.mapScale * s);
      keep = Math.min(keep, Math.abs(view - half));
      fill = Math.min(fill, Math.abs(mapHalf - view));
      fits = fits && half <= view;
    }
    ranges.push(fits ? [mid - keep, mid + keep] : null);
    const from = Math.max(mid - keep, -fill), to = Math.min(mid + keep, fill);
    return from <= to ? Math.min(to, Math.max(from, target[axis])) : mid - keep > fill ? mid - keep : mid + keep;
  });
  if (shape && s > 1 && ranges[0] && ranges[1] && underZoomButton(c, s, shape, boxes)) {
    // Candidates a reference unit apart in the smallest box, nearest first.
    const step = 1 / (Math.max(...boxes.map((b) => b.mapScale)) * s);
    const around = [];
    const span = (axis) => [Math.ceil((ranges[axis][0] - c[axis]) / step), Math.floor((ranges[axis][1] - c[axis]) / step)];
    const [i0, i1] = span(0), [j0, j1] = span(1);
    for (let i = i0; i <= i1; ++i) for (let j = j0; j <= j1; ++j) around.push([i, j, i * i + j * j]);
    around.sort((a, b) => a[2] - b[2] || a[0] - b[0] || a[1] - b[1]);
    const clear = around.find(([i, j]) => !underZoomButton([c[0] + i * step, c[1] + j * step], s, shape, boxes));
    if (clear) return [-s * (c[0] + clear[0] * step), -s * (c[1] + clear[1] * step)];
  }
  return [-s * c[0], -s * c[1]];
}

// ---------------------------------------------------------------- pictures

function mapSvg(geo, w, h, { highlight = null, colourAll = false, frameBox = null } = {}) {
  const box = frameBox || { x0: -geo.width / 2, y0: -geo.height / 2, x1: geo.width / 2, y1: geo.height / 2, w: geo.width, h: geo.height };
  const fit = fitBox(box, w, h);
  const parts = [`<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">`,
    `<rect width="${w}" height="${h}" fill="${COLOURS.sea}"/>`,
    `<path d="${pathData(geo.otherLand, fit)}" fill="${COLOURS.otherLand}" fill-rule="evenodd"/>`];
  if (geo.seaPatches) parts.push(`<path d="${pathData(geo.seaPatches, fit)}" fill="${COLOURS.sea}"/>`);
  for (const r of ED.regions) {
    const on = highlight ? highlight.has(r.code) : true;
    const fill = on ? (colourAll || highlight ? ED.groupColours[r.group] : COLOURS.land) : COLOURS.land;
    parts.push(`<path d="${pathData(geo.shapes.get(r.code), fit)}" fill="${fill}" fill-rule="evenodd"/>`);
  }
  const sw = Math.max(0.6, fit.k * 0.35);
  parts.push(`<path d="${pathData(geo.coasts, fit, false)}" fill="none" stroke="${COLOURS.coast}" stroke-width="${sw * 0.6}"/>`);
  parts.push(`<path d="${pathData(geo.otherBorders, fit, false)}" fill="none" stroke="${COLOURS.otherBorder}" stroke-width="${sw * 0.6}"/>`);
  parts.push(`<path d="${pathData(geo.landBorders, fit, false)}" fill="none" stroke="${COLOURS.border}" stroke-width="${sw}" stroke-linejoin="round"/>`);
  for (const r of ED.regions.filter((x) => x.small && (!highlight || highlight.has(x.code)))) {
    const c = ED.markers.get(r.code);
    parts.push(`<circle cx="${fit.x(c[0])}" cy="${fit.y(c[1])}" r="${(MARKER / 2) * fit.k}" fill="none" stroke="#C0392B" stroke-width="${Math.max(1.2, sw * 1.5)}"/>`);
  }
  parts.push('</svg>');
  return parts.join('');
}

function silhouetteSvg(feature, size) {
  const c = geoCentroid(feature);
  const p = geoAzimuthalEqualArea().rotate([-c[0], -c[1]]).fitExtent([[size * 0.06, size * 0.06], [size * 0.94, size * 0.94]], feature);
  const { rings } = G.projectGeo(feature, p);
  const d = rings.map((r) => 'M' + r.map(([x, y]) => `${x.toFixed(1)} ${(-y).toFixed(1)}`).join('L') + 'Z').join('');
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}" viewBox="0 0 ${size} ${size}"><path d="${d}" fill="#2F4A63" fill-rule="evenodd" stroke="#2F4A63" stroke-width="1" stroke-linejoin="round"/></svg>`;
}

function cleanOutput() {
  mkdirSync(ED.out, { recursive: true });
  for (const f of readdirSync(ED.out)) rmSync(path.join(ED.out, f), { recursive: true, force: true });
}

const flagPng = (svgFile, file, width) => {
  execFileSync('rsvg-convert', ['-w', String(width), '-o', file, svgFile]);
  optimisePng(file);
};

// ed: { key, name, prefix, out, contactSheet, languages, regions, groups, overviewNames,
//       groupColours, gameData, languageFlags, notices, credits, provenance, geo, zoomMax }
export function writeEdition(ed) {
  ED = { ...ed, markers: new Map() };
  cleanOutput();
  const geo = ED.geo;
  const provenance = { ...ED.provenance, regions: {}, files: {} };
  const ordered = ED.regions;
  for (const r of ordered) provenance.regions[r.code] = { ...r.prov };

  writeTable('RegionNames', ['Code', ...ED.languages], ordered.map((r) => [r.code, ...r.names]));

  const cityRows = [];
  for (const r of ordered) {
    const prov = provenance.regions[r.code];
    prov.capital = r.capital.prov;
    if (r.largest) {
      prov.largestCity = r.largest.prov;
      cityRows.push([r.code, 'C', ...r.capital.names], [r.code, 'L', ...r.largest.names]);
    } else {
      prov.largestCity = { value: r.capital.names, fact: `The capital is also the largest city. ${ED.largestSource}`, licence: 'Facts (not copyrightable)' };
      prov.decoyCity = r.decoyCity.prov;
      cityRows.push([r.code, 'B', ...r.capital.names], [r.code, 'N', ...r.decoyCity.names]);
    }
  }
  writeTable('CityNames', ['Code', 'Marker', ...ED.languages], cityRows);

  const { template, layout, locationsScale: findOnMapScale } = buildMapTemplate(geo);
  const boxes = closeUpBoxes(findOnMapScale);
  for (const r of ED.regions) if (r.small) ED.markers.set(r.code, layout[r.code].centre);
  // The shapes as shared arcs: a quarter of the bytes, the same points.
  const { shapes, ...rest } = template;
  writeFileSync(path.join(ED.out, `${ED.prefix}_Map.json`), JSON.stringify({ ...packArcs(shapes), ...rest }));
  provenance.files[`${ED.prefix}_Map.json`] = ED.mapProvenance;

  const zoomMax = ED.zoomMax;
  const dataRows = [];
  for (const r of ordered) {
    const l = layout[r.code];
    // The game reads the scale as written, to two decimals.
    const s = Math.round((r.small ? zoomMax : zoomFor(l.box, 0.5, zoomMax - 1)) * 100) / 100;
    // A small region's marker circle is part of what the close-up must show.
    const m = MARKER / 2, c = l.centre;
    const b = l.box;
    const shown = r.small ? { x0: Math.min(b.x0, c[0] - m), y0: Math.min(b.y0, c[1] - m), x1: Math.max(b.x1, c[0] + m), y1: Math.max(b.y1, c[1] + m) } : b;
    const rings = geo.shapes.get(r.code);
    const drawn = { rings, discs: r.small ? [[c[0], c[1], m]] : [] };
    const [x, y] = closeUpPosition(c, shown, s, [geo.width, geo.height], boxes, drawn);
    dataRows.push([r.code, r.kind, r.small ? 'T' : 'F', s.toFixed(2), x.toFixed(1), y.toFixed(1), r.decoy, r.level]);
  }
  writeTable('RegionData', ['Code', 'Kind', 'IsSmall', 'ZoomScale', 'ZoomX', 'ZoomY', 'DecoyCode', 'Difficulty'], dataRows);

  // Region groups: the overview first, then one page per group.
  const view = groupViewSize(findOnMapScale);
  const groupRows = [['Overview', ordered.map((r) => r.code).join(' '), '0', '0', '1', ...ED.overviewNames]];
  for (const g of ED.groups) {
    const members = ordered.filter((r) => r.group === g.key);
    const box = G.bounds(members.flatMap((r) => geo.shapes.get(r.code)));
    const s = Math.min(3, Math.max(1, 0.92 * Math.min(view[0] / box.w, view[1] / box.h)));
    groupRows.push([g.key, members.map((r) => r.code).join(' '), (-s * box.cx).toFixed(1), (-s * box.cy).toFixed(1), s.toFixed(2), ...g.names]);
  }
  writeTable('RegionGroups', ['Key', 'Regions', 'X', 'Y', 'Scale', ...ED.languages], groupRows);
  provenance.files[`${ED.prefix}_RegionGroups.csv`] = ED.groupsProvenance;

  // Edition settings: pan bounds per unit of scale, capped, so every part of the map can
  // be brought to the centre.
  const W = geo.width, H = geo.height;
  const cap = 1.6;
  const clamp = [-(0.52 * W) / cap, (0.52 * W) / cap, -(0.52 * H) / cap, (0.52 * H) / cap, cap];
  const gd = ED.gameData;
  writeTable('GameData', ['Key', 'Value'], [
    ['useMapThumbnailAsMCexample', 'T'],
    ['silhouetteImages', gd.silhouettes.join(' ')],
    ['isPostalAbbreviations', gd.postal ? 'T' : 'F'],
    ['menu_Example_Flags', gd.flags],
    ['menu_Example_Shields', gd.flags],
    ['menu_Example_Abbreviation', gd.abbreviation],
    ['menu_Example_Name', gd.name],
    ['menu_Example_Capital', gd.capital],
    ['menu_Example_LargestCity', gd.largestCity],
    ['mapClampValues', clamp.map((v) => +v.toFixed(1)).join(' ')],
    ['mapMinMaxScale', `1 ${zoomMax}`],
    ['menu3_MapPos', '0 0'],
    ['menu7_MapPos', '0 0'],
    ['regionFadeAlpha', '0.3'],
    ['showOceanMapQue', 'T'],
    ['showOceanMapAns', 'T'],
  ]);

  // Flags and their credits.
  const attributionRows = [];
  for (const r of ordered) {
    const file = `${ED.prefix}_flags_${r.code}.png`;
    flagPng(r.flag.svg, path.join(ED.out, file), FLAG_WIDTH);
    attributionRows.push([`${r.code}-F`, r.flag.credit, r.flag.licenceCell]);
    provenance.regions[r.code].flag = { file, ...r.flag.prov };
  }
  writeTable('Attributions', ['Key', 'Credit', 'Licence'], attributionRows);
  for (const [lang, f] of Object.entries(ED.languageFlags)) {
    const file = `${ED.prefix}_languageFlags_${lang}.png`;
    flagPng(f.svg, path.join(ED.out, file), 320);
    provenance.files[file] = f.prov;
  }

  for (const r of ordered) {
    const file = `${ED.prefix}_outlines_${r.code}.png`;
    renderSvg(silhouetteSvg(geo.fullFeatures.get(r.code), 512), path.join(ED.out, file), 512);
    optimisePng(path.join(ED.out, file));
    provenance.regions[r.code].silhouette = { file, ...ED.silhouetteProvenance };
  }

  // Group pictures, map thumbnail.
  const [pw, ph] = [600, Math.round((600 * H) / W)];
  const renderMap = (file, opts, pack = optimisePng) => { renderSvg(mapSvg(geo, pw, ph, opts), path.join(ED.out, file), pw, ph); pack(path.join(ED.out, file)); };
  renderMap(`${ED.prefix}_regionGroups_Overview.png`, { colourAll: true });
  for (const g of ED.groups) renderMap(`${ED.prefix}_regionGroups_${g.key}.png`, { highlight: new Set(ED.regions.filter((r) => r.group === g.key).map((r) => r.code)) });
  renderMap(`${ED.prefix}_Thumbnail_Map.png`, {}, packPng); // on the first menu
  for (const f of readdirSync(ED.out).filter((f) => /_(regionGroups_|Thumbnail_)/.test(f))) {
    provenance.files[f] = ED.picturesProvenance;
  }
  writeFileSync(path.join(ED.out, `${ED.prefix}_M9.json`), JSON.stringify({
    root: { name: `${ED.prefix}_M9`, size: [480, Math.round((480 * H) / W)], image: { picture: `${ED.prefix}_Thumbnail_Map`, preserveAspect: true, raycast: false } },
  }, null, 1));

  // Transparent picture for the collider tap areas (they react on their whole rectangle).
  renderSvg('<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>', path.join(ED.out, `${ED.prefix}_TapArea.png`), 8, 8);
  provenance.files[`${ED.prefix}_TapArea.png`] = { source: 'Transparent tap-area picture made by the builder', licence: ED.provenance.licences.own };

  // Symbols: the name symbol and the inline symbol sheet (symbol 0 = name).
  const symbolSize = 128;
  renderSvg(SYMBOLS.name(256), path.join(ED.out, `${ED.prefix}_Symbol_Name.png`), 256, 256);
  const sheetOrder = ['name', 'capital', 'largestCity', 'code', 'map', 'flag', 'correct', 'time'];
  const cols = 4, rows = Math.ceil(sheetOrder.length / cols);
  const sheet = [`<svg xmlns="http://www.w3.org/2000/svg" width="${cols * symbolSize}" height="${rows * symbolSize}">`];
  sheetOrder.forEach((k, i) => sheet.push(`<g transform="translate(${(i % cols) * symbolSize} ${Math.floor(i / cols) * symbolSize})">${SYMBOLS[k](symbolSize, true)}</g>`));
  sheet.push('</svg>');
  renderSvg(sheet.join(''), path.join(ED.out, `${ED.prefix}_SymbolSheet.png`), cols * symbolSize, rows * symbolSize);
  writeFileSync(path.join(ED.out, `${ED.prefix}_Symbols.symbols.json`), JSON.stringify({ picture: `${ED.prefix}_SymbolSheet.png`, columns: cols, rows }, null, 1));
  for (const f of [`${ED.prefix}_Symbol_Name.png`, `${ED.prefix}_SymbolSheet.png`]) {
    packPng(path.join(ED.out, f));
    provenance.files[f] = { source: 'Vector icons drawn for this edition (tools/edition-builder/src/symbols.mjs), rendered with rsvg-convert', licence: ED.provenance.licences.own };
  }

  // Licence notices of the data the edition ships (the loader ignores .txt files).
  const notice = ['Licence notices of the data in this edition. Per-datum sources: PROVENANCE.json.', ''];
  for (const n of ED.notices) notice.push('='.repeat(78), n.title, '='.repeat(78), '', n.text.trim(), '');
  writeFileSync(path.join(ED.out, 'NOTICES.txt'), notice.join('\n'));
  provenance.files['NOTICES.txt'] = { source: `Licence texts copied from the packages: ${ED.notices.map((n) => n.title).join('; ')}`, licence: 'each notice as stated' };

  // The data sources as the credits menu shows them: what each gave (a key of the strings
  // table, so the menu says it in the player's language), the source itself and its
  // licences (a licence's own name, or a key for words such as the public domain).
  writeFileSync(path.join(ED.out, 'CREDITS.json'), JSON.stringify(ED.credits, null, 1) + '\n');
  provenance.files['CREDITS.json'] = { source: 'The data sources and their licences, as the credits menu names them', licence: ED.provenance.licences.own };
  provenance.files[`${ED.prefix}_Attributions.csv`] = ED.attributionsProvenance;
  provenance.files[`${ED.prefix}_RegionNames.csv`] = { source: 'Per region: regions.<code>.name', licence: 'see each entry' };
  provenance.files[`${ED.prefix}_CityNames.csv`] = { source: 'Per region: regions.<code>.capital, .largestCity, .decoyCity', licence: 'see each entry' };
  provenance.files[`${ED.prefix}_RegionData.csv`] = { source: 'Per region: .kind, .level, .decoyCode; zoom computed from .shape', licence: 'see each entry' };
  provenance.files[`${ED.prefix}_GameData.csv`] = { source: 'Edition settings chosen for this edition; mapClampValues and zoom limits computed from the map size', licence: ED.provenance.licences.own };
  writeFileSync(path.join(ED.out, 'PROVENANCE.json'), JSON.stringify(provenance, null, 1) + '\n');

  contactSheet(geo, ordered);
  const total = readdirSync(ED.out).reduce((s, f) => s + statSync(path.join(ED.out, f)).size, 0);
  console.log(`edition written to ${path.relative(ROOT, ED.out)}: ${readdirSync(ED.out).length} files, ${(total / 1e6).toFixed(2)} MB; ${ED.regions.length} regions`);
}

// Every flag and silhouette with its code, and the map as the template draws it.
function contactSheet(geo, ordered) {
  const tmp = path.join(ROOT, 'build', 'edition-builder', ED.key);
  mkdirSync(tmp, { recursive: true });
  const mapFile = path.join(tmp, 'map.png');
  renderSvg(templateSvg(unpackArcs(JSON.parse(readFileSync(path.join(ED.out, `${ED.prefix}_Map.json`), 'utf8'))), 1400), mapFile, 1400);
  const tiles = (kind) => ordered.flatMap((r) => ['-label', r.code, path.join(ED.out, `${ED.prefix}_${kind}_${r.code}.png`)]);
  const flags = path.join(tmp, 'flags.png'), outlines = path.join(tmp, 'outlines.png');
  execFileSync('montage', [...tiles('flags'), '-tile', '12x', '-geometry', '108x72+5+5', '-background', '#FFFFFF', flags]);
  execFileSync('montage', [...tiles('outlines'), '-tile', '12x', '-geometry', '108x108+5+5', '-background', '#FFFFFF', outlines]);
  execFileSync('convert', [flags, outlines, '-resize', '1400x', mapFile, '-background', '#FFFFFF', '-gravity', 'center', '-append', '-strip', '-depth', '8', ED.contactSheet]);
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
      if (node.name.startsWith(`${ED.prefix}_`) || node.name.startsWith('Shape_')) fill = ED.groupColours[ED.regions.find((r) => r.code === node.name.split('_')[1]).group];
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

