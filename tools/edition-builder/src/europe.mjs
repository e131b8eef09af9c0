// The Europe edition: which states it holds and every datum about them, gathered from
// Unicode CLDR (names), Natural Earth via world-atlas (shapes) and region-flags (flags),
// plus the hand-kept facts of src/regions.mjs. writeEdition lays it out.
import { createRequire } from 'node:module';
import path from 'node:path';

import { REGIONS, GROUPS, SOURCES, OTHER_CODES } from './regions.mjs';
import { LANGUAGES } from './strings.mjs';
import * as G from './geo.mjs';
import { LOCALES, pkgVersion, packageFile, cldrTerritory, cityNames, notice } from './common.mjs';

const require = createRequire(import.meta.url);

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

// The English names keep CLDR's wording, with "&" spelled out as in the states' own English names.
export function territoryName(code, li) {
  const n = cldrTerritory(code, li);
  return li === 0 ? n.replace(' & ', ' and ') : n;
}

// region-flags' record of where each flag came from (Wikimedia Commons file pages), and
// its list of flags that are exempt from copyright under a national law rather than
// tagged public domain.
export function flagSources() {
  const urls = Object.fromEntries(packageFile('region-flags', 'SOURCES').split('\n')
    .map((l) => l.trim().split(/\s+/)).filter((p) => p.length === 2 && /^[A-Z]{2}(-[A-Z0-9]+)?$/.test(p[0])).map((p) => [p[0], p[1]]));
  const copying = packageFile('region-flags', 'COPYING');
  const exempt = new Set([...copying.matchAll(/^\s*([A-Z]{2}(?:-[A-Z0-9]+)?)\s+https:/gm)].map((m) => m[1]));
  return { urls, exempt };
}

const EXEMPT_LAW = { MD: 'Moldova', RS: 'Serbia' };

// A flag of region-flags with its credit line and provenance.
export function regionFlag(iso, flags, lawOf = {}) {
  const url = flags.urls[iso];
  if (!url) throw new Error(`region-flags lists no source for ${iso}`);
  const commons = decodeURIComponent(url.replace(/^.*\/wiki\//, '')).replace(/,/g, ' ');
  // COPYING lists flags "not explicitly tagged public domain or tagged according to some
  // national law"; lawOf names the law where it is known.
  const exempt = flags.exempt.has(iso);
  const status = !exempt ? '' : lawOf[iso]
    ? `exempt from copyright under the law of ${lawOf[iso]} (not public domain; region-flags COPYING)`
    : 'not tagged public domain on Wikimedia Commons (region-flags COPYING)';
  return {
    svg: require.resolve(`region-flags/svg/${iso}.svg`),
    // The credit names the file and the package only: it is shown in every language, and
    // the credits' data sources say in the player's language which flags are exempt.
    credit: `Wikimedia Commons ${commons} (region-flags)`,
    licenceCell: 'Public Domain',
    prov: { source: `${SRC.flags} svg/${iso}.svg from ${url}; rendered 840 px wide with rsvg-convert`, licence: exempt ? `${status[0].toUpperCase()}${status.slice(1)}; free to use per region-flags COPYING` : LICENCES.flags },
  };
}

// ---------------------------------------------------------------- geometry

// Frame points: Iceland's and Portugal's west coasts, Malta, Crete and Cyprus in the
// south, the North Cape, and the Volga east of Moscow.
const FRAME = { width: 700, points: [[-25, 65.5], [-10.2, 38.5], [-10, 43.5], [14.5, 34.6], [26, 34.6], [32.3, 34.5], [34.6, 35.7], [27, 71.6], [50, 56]] };
const SIMPLIFY = 3.5e-7; // steradians: drops points whose triangle is below about 14 km²
const MIN_ISLAND = 0.12; // map units² (one unit is about 5.8 km, so about 4 km²): smaller islands are left out, except the small states'
const ROUND = 10; // coordinates kept to 0.1 map unit

function buildGeometry(REGIONS) {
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


const CITY_FACT = {
  capital: SOURCES.capitals,
  largestCity: SOURCES.largest,
  decoyCity: 'A further real city offered as a wrong answer (chosen for this edition); it is neither the capital nor the largest city.',
};

export function europeEdition(root) {
  const flags = flagSources();
  const ordered = [...REGIONS].sort((a, b) => territoryName(a.iso || a.code, 0).localeCompare(territoryName(b.iso || b.code, 0), 'en'));
  const isoCodes = new Set(REGIONS.map((r) => r.iso || r.code));
  const regions = ordered.map((r) => {
    const iso = r.iso || r.code;
    const prov = {};
    let names = LOCALES.map((_, i) => territoryName(iso, i));
    if (r.owner) {
      const ownerNames = LOCALES.map((_, i) => territoryName(r.ownerIso, i));
      names = names.map((x, i) => `${x} (${ownerNames[i]})`);
      prov.owner = { value: ownerNames, source: `${SRC.cldrNames} territories ${r.ownerIso}`, licence: LICENCES.cldr };
    }
    prov.name = { value: names, source: `${SRC.cldrNames} territories ${iso} (locales ${LOCALES.join(' ')}; English "&" written "and")`, licence: LICENCES.cldr };
    prov.code = iso === 'XK'
      ? { value: iso, source: 'XK: the user-assigned code that CLDR and the European Commission use for Kosovo; not an ISO 3166-1 assignment', licence: 'Code convention (not copyrightable)' }
      : { value: iso, source: 'ISO 3166-1 alpha-2', licence: LICENCES.iso };
    const others = OTHER_CODES[iso];
    if (!others) throw new Error(`no list of other codes for ${iso}`);
    if (r.decoy === iso || others.includes(r.decoy) || isoCodes.has(r.decoy)) throw new Error(`decoy ${r.decoy} of ${iso} is a real code`);
    prov.decoyCode = { value: r.decoy, otherCodesOfThisState: others, source: 'Chosen for this edition as a plausible wrong answer; it is no code that ISO 3166 (assigned or reserved), the EU, the vehicle signs, the internet domains or the FIPS 10-4 / World Factbook list give to this state', licence: LICENCES.own };
    prov.level = { value: r.level, source: 'Edition design: levels by how widely known the country is; the microstates last', licence: LICENCES.own };
    prov.group = r.code === 'CY'
      ? { value: r.group, source: 'UN M49 places Cyprus in Western Asia; the EU (a member since 2004) and the Council of Europe count it in Europe, and the EU\'s EuroVoc thesaurus files it under Southern Europe', licence: 'Facts (not copyrightable)' }
      : { value: r.group, source: 'UN Statistics Division M49 sub-region of Europe', licence: 'Facts (not copyrightable)' };
    const city = (c, what) => cityNames(c, CITY_FACT[what], SOURCES);
    return {
      code: r.code, kind: r.owner ? 'Cp' : 'C', small: Boolean(r.small), collider: Boolean(r.collider),
      level: r.level, group: r.group, decoy: r.decoy, names, prov,
      capital: r.code === 'CH' ? cityNames(r.capital, SOURCES.bern, SOURCES) : city(r.capital, 'capital'),
      largest: r.largest ? city(r.largest, 'largestCity') : null,
      decoyCity: r.largest ? null : city(r.decoyCity, 'decoyCity'),
      flag: regionFlag(iso, flags, EXEMPT_LAW),
      atlas: r.atlas,
    };
  });
  const geo = buildGeometry(regions);
  for (const r of regions) {
    r.prov.shape = geo.fallbacks.includes(r.code) ? { source: `world-atlas ${pkgVersion('world-atlas')} (${G.ATLAS_FALLBACK_FILE}: Natural Earth 1:50m; the 1:10m outline is too small for the file's precision)`, licence: LICENCES.naturalEarth }
      : { source: SRC.atlas + (r.code === 'CY' ? '; Northern Cyprus drawn in Cyprus (UN Security Council resolution 541 (1983))' : '') + (r.code === 'UA' ? '; Crimea drawn in Ukraine (UN GA resolution 68/262)' : ''), licence: LICENCES.naturalEarth };
  }
  const LANG_FLAGS = { English: 'GB', French: 'FR', German: 'DE', Spanish: 'ES', Portuguese: 'PT', Italian: 'IT' };
  return {
    key: 'europe', name: 'Europe', prefix: 'eu',
    out: path.join(root, 'editions/europe'), contactSheet: path.join(root, 'docs/europe-contact-sheet.png'),
    languages: LANGUAGES, regions, geo, zoomMax: ZOOM_MAX,
    groups: GROUPS.map((g) => ({ key: g.key, names: LOCALES.map((_, i) => territoryName(g.cldr, i)) })),
    overviewNames: LOCALES.map((_, i) => territoryName('150', i)),
    groupColours: { Northern: '#9CCB86', Western: '#F2C46D', Southern: '#E99A7B', Eastern: '#B9A3D6' },
    largestSource: SOURCES.largest,
    gameData: {
      silhouettes: ['FR', 'IT', 'ES', 'DE', 'GB', 'GR', 'NO', 'PL', 'UA', 'SE', 'IS', 'PT', 'IE', 'FI', 'RO', 'CH', 'AT', 'HR', 'CZ', 'NL', 'BE', 'DK', 'HU', 'BG'],
      postal: false, flags: 'FR DE', abbreviation: 'FR', name: 'IT', capital: 'FR', largestCity: 'CH',
    },
    languageFlags: Object.fromEntries(Object.entries(LANG_FLAGS).map(([lang, iso]) => [lang, {
      svg: require.resolve(`region-flags/svg/${iso}.svg`),
      prov: { source: `${SRC.flags} svg/${iso}.svg (${flags.urls[iso]})`, licence: LICENCES.flags },
    }])),
    notices: [
      notice('Unicode CLDR: Unicode License v3 (names of countries, regions and cities)', 'cldr-localenames-full', 'LICENSE'),
      notice('world-atlas: ISC licence (packaging of the Natural Earth outlines, which are public domain)', 'world-atlas', 'LICENSE'),
      notice('region-flags: copying note (flags public domain or exempt from copyright; Moldova and Serbia exempt under national law)', 'region-flags', 'COPYING'),
    ],
    credits: [
      { what: 'creditPlaceNames', source: `Unicode CLDR (${SRC.cldrNames})`, licence: [{ name: 'Unicode License v3' }] },
      { what: 'creditCityNames', source: `Unicode CLDR (${SRC.cldrDates})`, licence: [{ name: 'Unicode License v3' }] },
      { what: 'creditMapData', source: `Natural Earth 1:10m admin-0 (world-atlas ${pkgVersion('world-atlas')})`, licence: [{ words: 'publicDomain', of: 'Natural Earth' }, { name: 'ISC', of: 'world-atlas' }] },
      { what: 'flags', source: `Wikimedia Commons (${SRC.flags})`, licence: [{ words: 'publicDomain' }, { words: 'exemptFromCopyright', regions: Object.keys(EXEMPT_LAW) }] },
    ],
    mapProvenance: { source: `${SRC.atlas}, simplified (topojson-simplify, spherical area ${SIMPLIFY} sr; the smallest states unsimplified), Lambert azimuthal equal-area centred on 10°E 52°N, clipped to the frame; Crimea drawn in Ukraine (UN GA resolution 68/262); Northern Cyprus drawn in Cyprus (UN Security Council resolution 541); Åland drawn in Finland`, licence: LICENCES.naturalEarth },
    groupsProvenance: { source: `Groups: UN M49 sub-regions (Cyprus: EuroVoc Southern Europe); titles ${SRC.cldrNames} territories 150 154 155 039 151`, licence: LICENCES.cldr },
    silhouetteProvenance: { source: `${SRC.atlas}, full detail, the country's home territory (far overseas parts left out), Lambert azimuthal equal-area centred on the country`, licence: LICENCES.naturalEarth },
    picturesProvenance: { source: `Rendered from ${SRC.atlas}`, licence: LICENCES.naturalEarth },
    attributionsProvenance: { source: `Flag credits from ${SRC.flags} SOURCES and COPYING`, licence: LICENCES.flags },
    provenance: {
      edition: 'Europe', prefix: 'eu', generatedBy: 'tools/edition-builder/build.mjs',
      packages: SRC, licences: LICENCES,
      selection: 'The 44 sovereign states that the UN Statistics Division (M49 standard) places in Europe, plus Kosovo (XK, the code CLDR and the EU use), plus Cyprus (an EU member and Council of Europe member that M49 places in Western Asia), plus the Faroe Islands as a part of Denmark.',
    },
    ownerRows: [...new Set(REGIONS.filter((r) => r.owner).map((r) => `${r.owner}|${r.ownerIso}`))]
      .map((k) => { const [key, iso] = k.split('|'); return [key, ...LOCALES.map((_, i) => territoryName(iso, i))]; }),
  };
}

const ZOOM_MAX = 6;
