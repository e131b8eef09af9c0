// The United States edition: the fifty states. Names from CLDR subdivisions (Debian
// unicode-cldr-core), shapes from the Census Bureau via us-atlas with Alaska and Hawaii
// as insets, flags from region-flags (Minnesota, Utah and Mississippi from
// us-state-flags: region-flags has their superseded designs), cities compiled here from
// the Census Bureau with their sources.
import { createRequire } from 'node:module';
import { readFileSync, mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { geoAlbersUsa, geoClipRectangle, geoPath } from 'd3-geo';
import * as topojson from 'topojson-client';

import { LANGUAGES } from './strings.mjs';
import { pkgVersion, notice, cldrTerritory, cityNames, z, h, same } from './common.mjs';
import { cldrSubdivision, CLDR_SUBDIVISION_SOURCE, buildGeometry, debianVersion } from './subdivisions.mjs';
import { flagSources, regionFlag } from './europe.mjs';

const require = createRequire(import.meta.url);

const SOURCES = {
  capitals: 'State capital as designated by each state\'s constitution or law, as listed by the U.S. Census Bureau and the CIA World Factbook; facts, not copyrightable.',
  largest: 'Largest city = the incorporated place (city proper) with the most inhabitants in the U.S. Census Bureau\'s 2020 Census (Honolulu: the Urban Honolulu census-designated place; Louisville and Nashville: the balance of the consolidated governments). So Alabama\'s is Huntsville (215,006, over Birmingham\'s 200,733), South Carolina\'s Charleston (150,227, over Columbia\'s 136,632), Tennessee\'s the capital Nashville (689,447, over Memphis\'s 633,104), West Virginia\'s the capital Charleston (48,864, over Huntington\'s 46,842).',
  decoy: 'A further real city of the same state offered as a wrong answer (chosen for this edition); it is neither the capital nor the largest city.',
  exonyms: 'The city\'s established name in each language, as used by the title of its article in that language\'s Wikipedia edition (European Portuguese for Portuguese); otherwise the local name.',
};

// CLDR adds a disambiguator to Washington (the state, not the capital city) in three
// languages, and its Portuguese is Brazilian where European Portuguese differs.
const NAME_FIXES = {
  WA: { 1: ['Washington', 'CLDR fr "État de Washington" adds the word État to tell the state from the city; the state is "Washington" in lists of states (French Wikipedia, "État des États-Unis")'],
    4: ['Washington', 'CLDR pt "Washington²" carries a disambiguation mark'], 5: ['Washington', 'CLDR it "Washington²" carries a disambiguation mark'] },
  HI: { 4: ['Havai', 'European Portuguese spelling (Dicionário Infopédia da Língua Portuguesa, Porto Editora); CLDR pt has the Brazilian "Havaí"'] },
};

// fips (us-atlas id), postal code, level, Census region, decoy code, small, capital,
// largest city (null = the capital), decoy city.
const NYC = h('New York City', 'New York', 'New York City', 'Nueva York', 'Nova Iorque', 'New York');
const REGIONS = [
  ['01', 'AL', 3, 'South', 'AM', 0, same('Montgomery'), same('Huntsville')],
  ['02', 'AK', 0, 'West', 'AI', 0, z('America/Juneau'), z('America/Anchorage')],
  ['04', 'AZ', 0, 'West', 'AN', 0, z('America/Phoenix'), null, same('Tucson')],
  ['05', 'AR', 3, 'South', 'AW', 0, same('Little Rock'), null, same('Fort Smith')],
  ['06', 'CA', 0, 'West', 'CF', 0, same('Sacramento'), z('America/Los_Angeles')],
  ['08', 'CO', 0, 'West', 'CL', 0, z('America/Denver'), null, same('Colorado Springs')],
  ['09', 'CT', 4, 'Northeast', 'CN', 0, same('Hartford'), same('Bridgeport')],
  ['10', 'DE', 4, 'South', 'DL', 1, same('Dover'), same('Wilmington')],
  ['12', 'FL', 0, 'South', 'FA', 0, same('Tallahassee'), same('Jacksonville')],
  ['13', 'GA', 1, 'South', 'GE', 0, same('Atlanta'), null, same('Savannah')],
  ['15', 'HI', 0, 'West', 'HW', 0, z('Pacific/Honolulu'), null, same('Hilo')],
  ['16', 'ID', 2, 'West', 'IO', 0, z('America/Boise'), null, same('Pocatello')],
  ['17', 'IL', 0, 'Midwest', 'IS', 0, same('Springfield'), z('America/Chicago')],
  ['18', 'IN', 4, 'Midwest', 'IT', 0, z('America/Indiana/Indianapolis'), null, same('Fort Wayne')],
  ['19', 'IA', 3, 'Midwest', 'IW', 0, same('Des Moines'), null, same('Cedar Rapids')],
  ['20', 'KS', 2, 'Midwest', 'KA', 0, same('Topeka'), same('Wichita')],
  ['21', 'KY', 3, 'South', 'KE', 0, same('Frankfort'), z('America/Kentucky/Louisville')],
  ['22', 'LA', 1, 'South', 'LO', 0, same('Baton Rouge'), h('New Orleans', 'La Nouvelle-Orléans', 'New Orleans', 'Nueva Orleans', 'Nova Orleães', 'New Orleans')],
  ['23', 'ME', 4, 'Northeast', 'MY', 0, same('Augusta'), same('Portland')],
  ['24', 'MD', 4, 'South', 'MR', 0, same('Annapolis'), same('Baltimore')],
  ['25', 'MA', 1, 'Northeast', 'MC', 0, same('Boston'), null, same('Worcester')],
  ['26', 'MI', 1, 'Midwest', 'MG', 0, same('Lansing'), z('America/Detroit')],
  ['27', 'MN', 2, 'Midwest', 'MU', 0, same('Saint Paul'), same('Minneapolis')],
  ['28', 'MS', 3, 'South', 'ML', 0, same('Jackson'), null, same('Gulfport')],
  ['29', 'MO', 3, 'Midwest', 'MK', 0, same('Jefferson City'), same('Kansas City')],
  ['30', 'MT', 2, 'West', 'MW', 0, same('Helena'), same('Billings')],
  ['31', 'NE', 2, 'Midwest', 'NR', 0, same('Lincoln'), same('Omaha')],
  ['32', 'NV', 1, 'West', 'NA', 0, same('Carson City'), same('Las Vegas')],
  ['33', 'NH', 4, 'Northeast', 'NP', 0, same('Concord'), same('Manchester')],
  ['34', 'NJ', 4, 'Northeast', 'NW', 0, same('Trenton'), same('Newark')],
  ['35', 'NM', 1, 'West', 'NX', 0, same('Santa Fe'), same('Albuquerque')],
  ['36', 'NY', 0, 'Northeast', 'NK', 0, same('Albany'), NYC],
  ['37', 'NC', 3, 'South', 'NO', 0, same('Raleigh'), same('Charlotte')],
  ['38', 'ND', 2, 'Midwest', 'NI', 0, same('Bismarck'), same('Fargo')],
  ['39', 'OH', 1, 'Midwest', 'OI', 0, same('Columbus'), null, same('Cleveland')],
  ['40', 'OK', 2, 'South', 'OA', 0, same('Oklahoma City'), null, same('Tulsa')],
  ['41', 'OR', 1, 'West', 'OG', 0, same('Salem'), same('Portland')],
  ['42', 'PA', 1, 'Northeast', 'PN', 0, same('Harrisburg'), h('Philadelphia', 'Philadelphie', 'Philadelphia', 'Filadelfia', 'Filadélfia', 'Filadelfia')],
  ['44', 'RI', 4, 'Northeast', 'RH', 1, same('Providence'), null, same('Warwick')],
  ['45', 'SC', 3, 'South', 'SA', 0, same('Columbia'), same('Charleston')],
  ['46', 'SD', 2, 'Midwest', 'SO', 0, same('Pierre'), same('Sioux Falls')],
  ['47', 'TN', 3, 'South', 'TE', 0, same('Nashville'), null, same('Memphis')],
  ['48', 'TX', 0, 'South', 'TS', 0, same('Austin'), same('Houston')],
  ['49', 'UT', 1, 'West', 'UH', 0, same('Salt Lake City'), null, same('Provo')],
  ['50', 'VT', 4, 'Northeast', 'VM', 0, same('Montpelier'), same('Burlington')],
  ['51', 'VA', 3, 'South', 'VG', 0, same('Richmond'), same('Virginia Beach')],
  ['53', 'WA', 0, 'West', 'WS', 0, same('Olympia'), same('Seattle')],
  ['54', 'WV', 4, 'South', 'WE', 0, same('Charleston'), null, same('Huntington')],
  ['55', 'WI', 2, 'Midwest', 'WN', 0, same('Madison'), same('Milwaukee')],
  ['56', 'WY', 2, 'West', 'WM', 0, same('Cheyenne'), null, same('Casper')],
].map(([fips, code, level, group, decoy, small, capital, largest, decoyCity]) => ({ fips, code, level, group, decoy, small: Boolean(small), capital, largest, decoyCity }));

// Every USPS code (states, District of Columbia, territories, armed forces) and Canada
// Post's, so a decoy is never a real postal code.
const POSTAL = ['DC', 'AS', 'GU', 'MP', 'PR', 'VI', 'UM', 'FM', 'MH', 'PW', 'AA', 'AE', 'AP', 'CZ', 'TT',
  'AB', 'BC', 'MB', 'NB', 'NL', 'NS', 'NT', 'NU', 'ON', 'PE', 'QC', 'SK', 'YT', 'NF', 'PQ'];
// Codes that other lists give to the same state: NB was Nebraska's code in 1969, until
// Canada asked for it for New Brunswick.
export const OTHER_CODES = Object.fromEntries(REGIONS.map((r) => [r.code, r.code === 'NE' ? ['NB'] : []]));

// region-flags' Minnesota (before 2024), Utah (before 2024) and Mississippi (before 2021)
// flags are no longer flown; us-state-flags ships the current designs.
const CURRENT_FLAGS = { MN: 'official since 11 May 2024', UT: 'official since 9 March 2024', MS: 'official since 11 January 2021' };

// The package exports only its entry point; its files are read beside it.
const FLAGS_SRC = path.dirname(require.resolve('us-state-flags'));
const flagsVersion = () => JSON.parse(readFileSync(path.join(FLAGS_SRC, '..', 'package.json'), 'utf8')).version;

const MS_MOTTO = '<text x="125" y="113" text-anchor="middle" font-family="DejaVu Serif" font-weight="bold" font-size="6.4" letter-spacing="0.35" fill="#D5982D">IN GOD WE TRUST</text>';

function currentFlag(code, tmp) {
  const js = readFileSync(path.join(FLAGS_SRC, 'components', 'flags', `Flag${code}.js`), 'utf8');
  const body = js.match(/__html: `([\s\S]*?)`/);
  const box = js.match(/viewBox: '([^']*)'/);
  if (!body || !box) throw new Error(`us-state-flags Flag${code}.js has no drawing`);
  const [, , w, hgt] = box[1].split(/\s+/).map(Number);
  const file = path.join(tmp, `flag-${code}.svg`);
  // The package's drawing of Mississippi lost the motto that the flag's law prescribes in
  // gold beneath the magnolia; the builder letters it there again (DejaVu Serif Bold, from
  // Debian's fonts-dejavu-core, standing in for the flag's serif capitals).
  const motto = code === 'MS' ? MS_MOTTO : '';
  writeFileSync(file, `<svg xmlns="http://www.w3.org/2000/svg" viewBox="${box[1]}" width="${w}" height="${hgt}">${body[1]}${motto}</svg>`);
  return {
    svg: file,
    credit: `us-state-flags ${flagsVersion()} (ISC)`,
    licenceCell: 'Public Domain',
    prov: { source: `us-state-flags ${flagsVersion()} src/components/flags/Flag${code}.js (its SVG drawing of the current design, ${CURRENT_FLAGS[code]}, traced from a picture)${code === 'MS' ? '; the motto IN GOD WE TRUST, missing from the drawing, lettered by the builder beneath the magnolia (Mississippi Code 3-3-16 as amended in 2020)' : ''}; region-flags ${pkgVersion('region-flags')} has the superseded design; rendered 840 px wide with rsvg-convert`, licence: 'ISC (us-state-flags); the flag design itself is a state emblem' },
  };
}

const OWN = 'Written for this edition (game design choice, not a fact)';
const US_ATLAS = () => `us-atlas ${pkgVersion('us-atlas')} (states-10m.json: U.S. Census Bureau cartographic boundary files 2017, 1:10m, public domain)`;
const WORLD_ATLAS = () => `world-atlas ${pkgVersion('world-atlas')} (countries-10m.json: Natural Earth 1:10m admin-0)`;

export function usaEdition(root) {
  const flags = flagSources();
  const tmp = path.join(root, 'build', 'edition-builder', 'usa');
  mkdirSync(tmp, { recursive: true });
  const allCodes = new Set(REGIONS.map((r) => r.code));
  const regions = REGIONS.map((r) => {
    const cldr = cldrSubdivision(`us${r.code.toLowerCase()}`);
    const names = [...cldr];
    const fixes = [];
    for (const [li, [name, why]] of Object.entries(NAME_FIXES[r.code] || {})) { names[li] = name; fixes.push(`${LANGUAGES[li]}: ${why}`); }
    for (const n of names) if (/[²³¹0-9()]/.test(n)) throw new Error(`${r.code}: CLDR name "${n}" carries a disambiguator; fix it by hand`);
    if (allCodes.has(r.decoy) || POSTAL.includes(r.decoy) || OTHER_CODES[r.code].includes(r.decoy)) throw new Error(`decoy ${r.decoy} of ${r.code} is a real code`);
    const city = (c, fact) => cityNames(c, fact, { exonyms: SOURCES.exonyms });
    const prov = {
      name: { value: names, source: `${CLDR_SUBDIVISION_SOURCE()} us${r.code.toLowerCase()}`, cldr, ...(fixes.length ? { fixedByHand: fixes } : {}), licence: 'Unicode-DFS-2016 (Unicode CLDR 41)' },
      code: { value: r.code, source: 'USPS two-letter state abbreviation (equal to the ISO 3166-2:US suffix)', licence: 'Code (not copyrightable)' },
      kind: { value: 'S', source: 'A state of the United States', licence: 'Facts (not copyrightable)' },
      decoyCode: { value: r.decoy, otherCodesOfThisState: OTHER_CODES[r.code], source: 'Chosen for this edition as a plausible wrong answer; no USPS or Canada Post code, and no earlier code of this state', licence: OWN },
      level: { value: r.level, source: 'Edition design: large and widely known states first, the small states of the east last', licence: OWN },
      group: { value: r.group, source: 'U.S. Census Bureau census region', licence: 'Facts (not copyrightable)' },
      shape: { source: US_ATLAS() + (r.code === 'AK' || r.code === 'HI' ? '; drawn as an inset (d3 geoAlbersUsa)' : ''), licence: 'Public Domain (U.S. Census Bureau); us-atlas packaging ISC' },
    };
    return {
      code: r.code, kind: 'S', small: r.small, collider: false, level: r.level, group: r.group, decoy: r.decoy, names, prov,
      capital: city(r.capital, SOURCES.capitals),
      largest: r.largest ? city(r.largest, SOURCES.largest) : null,
      decoyCity: r.largest ? null : city(r.decoyCity, SOURCES.decoy),
      flag: CURRENT_FLAGS[r.code] ? currentFlag(r.code, tmp) : regionFlag(`US-${r.code}`, flags),
    };
  });

  // The states, with Canada, Mexico and the rest of the world as grey land around them.
  const us = require('us-atlas/states-10m.json');
  const world = JSON.parse(readFileSync(require.resolve('world-atlas/countries-10m.json'), 'utf8'));
  const byFips = new Map(REGIONS.map((r) => [r.fips, r.code]));
  const states = topojson.feature(us, us.objects.states).features.map((f) => ({ ...f, properties: { code: byFips.get(f.id) || null, owner: 'US' } }));
  const others = topojson.feature(world, world.objects.countries).features.filter((f) => f.id !== '840')
    .map((f) => ({ ...f, properties: { code: null, owner: f.id || f.properties.name } }));
  const nation = topojson.feature(us, us.objects.nation);
  // d3's Albers USA: the lower 48 in Albers equal-area conic, Alaska (scaled 0.35) and
  // Hawaii in insets at the lower left, as school atlases place them.
  const projection = geoAlbersUsa().scale(1).translate([0, 0]);
  const b0 = geoPath(projection).bounds(nation);
  // The states span 96 % of the map's width. A map this wide is shown on the level
  // pages at 1.05 (0.875, and 1.2 more for a map over 1.5 times as wide as high): the
  // states are sized so that there they fit the page (612.5 units) 10 units clear.
  const LEVEL_PAGE = 612.5, LEVEL_SCALE = 0.875 * 1.2, CLEAR = 10;
  const statesWidth = (LEVEL_PAGE - 2 * CLEAR) / LEVEL_SCALE;
  const W = Math.floor((statesWidth / 0.96) * 10) / 10, k = (0.96 * W) / (b0[1][0] - b0[0][0]);
  projection.scale(k);
  const b = geoPath(projection).bounds(nation);
  const H = Math.round(((b[1][1] - b[0][1]) / 0.94) * 10) / 10;
  projection.translate([-(b[0][0] + b[1][0]) / 2, -(b[0][1] + b[1][1]) / 2]);
  const [alaskaFrame, hawaiiFrame] = insetFrames(projection);
  // Inside the insets only the state itself is drawn: the grey land there would be the
  // main map's (Baja California under the Alaska inset, Mexico under Hawaii's).
  const rect = (f) => [Math.min(...f.map((p) => p[0])), Math.min(...f.map((p) => p[1])), Math.max(...f.map((p) => p[0])), Math.max(...f.map((p) => p[1]))];
  // Albers USA takes no clip extent: the neighbours' land (the Maritimes, Cuba) is cut
  // at the map's edges here, or it would stick out of the map where the map is smaller
  // than the screen.
  const clip = geoClipRectangle(-W / 2, -H / 2, W / 2, H / 2);
  const clipped = { stream: (sink) => projection.stream(clip(sink)) };
  const geo = buildGeometry({
    features: [...states, ...others], projection: clipped, width: W, height: H,
    holes: [rect(alaskaFrame), rect(hawaiiFrame)],
    regionOf: (f) => f.properties.code, ownerOf: (f) => f.properties.owner,
    simplify: 2e-7, minIsland: 0.1, small: new Set(regions.filter((r) => r.small).map((r) => r.code)),
  });
  for (const r of regions) if (!geo.shapes.has(r.code)) throw new Error(`us-atlas has no shape for ${r.code}`);
  geo.otherBorders.push(alaskaFrame, hawaiiFrame);
  geo.seaPatches = [alaskaFrame.slice(0, 4), hawaiiFrame.slice(0, 4)];

  const LANG_FLAGS = { English: 'GB', French: 'FR', German: 'DE', Spanish: 'ES', Portuguese: 'PT', Italian: 'IT' };
  const flagLicence = 'Public Domain (region-flags; see its COPYING)';
  return {
    key: 'usa', name: 'United States', prefix: 'us',
    out: path.join(root, 'editions/usa'), contactSheet: path.join(root, 'docs/usa-contact-sheet.png'),
    languages: LANGUAGES, regions, geo, zoomMax: 6,
    groups: [
      { key: 'Northeast', names: ['Northeast', 'Nord-Est', 'Nordosten', 'Noreste', 'Nordeste', 'Nord-est'] },
      { key: 'Midwest', names: ['Midwest', 'Midwest', 'Mittlerer Westen', 'Medio Oeste', 'Centro-Oeste', 'Midwest'] },
      { key: 'South', names: ['South', 'Sud', 'Süden', 'Sur', 'Sul', 'Sud'] },
      { key: 'West', names: ['West', 'Ouest', 'Westen', 'Oeste', 'Oeste', 'Ovest'] },
    ],
    overviewNames: LANGUAGES.map((_, i) => cldrTerritory('US', i)),
    groupColours: { Northeast: '#9CCB86', Midwest: '#F2C46D', South: '#E99A7B', West: '#B9A3D6' },
    largestSource: SOURCES.largest,
    gameData: {
      silhouettes: ['CA', 'TX', 'FL', 'NY', 'AK', 'WA', 'AZ', 'CO', 'UT', 'NV', 'OR', 'MI', 'PA', 'OH', 'GA', 'LA', 'MT', 'ID', 'MN', 'WI', 'OK', 'NM', 'ME', 'MA'],
      postal: true, flags: 'TX CA', abbreviation: 'TX', name: 'CA', capital: 'TX', largestCity: 'NY',
    },
    languageFlags: Object.fromEntries(Object.entries(LANG_FLAGS).map(([lang, iso]) => [lang, {
      svg: require.resolve(`region-flags/svg/${iso}.svg`),
      prov: { source: `region-flags ${pkgVersion('region-flags')} svg/${iso}.svg (${flags.urls[iso]})`, licence: flagLicence },
    }])),
    notices: [
      { title: `Unicode CLDR: Unicode Data Files and Software License (Unicode-DFS-2016) (subdivision names; Debian unicode-cldr-core ${debianVersion('unicode-cldr-core')}, /usr/share/doc/unicode-cldr-core/copyright)`, text: readFileSync('/usr/share/doc/unicode-cldr-core/copyright', 'utf8') },
      notice('Unicode CLDR: Unicode License v3 (city names)', 'cldr-dates-full', 'LICENSE'),
      notice('us-atlas: ISC licence (packaging of the Census Bureau boundaries, which are public domain)', 'us-atlas', 'LICENSE'),
      notice('world-atlas: ISC licence (packaging of the Natural Earth outlines of the neighbours, public domain)', 'world-atlas', 'LICENSE'),
      notice('region-flags: copying note (flags public domain or exempt from copyright; South Dakota listed as not tagged public domain)', 'region-flags', 'COPYING'),
      { title: `us-state-flags ${flagsVersion()}: ISC licence (the current flags of Minnesota, Utah and Mississippi)`, text: 'ISC License. The package declares the ISC licence in its package.json ("license": "ISC") and ships no licence text of its own.' },
    ],
    credits: [
      { what: 'creditPlaceNames', source: `Unicode CLDR 41 (Debian unicode-cldr-core ${debianVersion('unicode-cldr-core')}); Unicode CLDR (cldr-localenames-full ${pkgVersion('cldr-localenames-full')})`, licence: [{ name: 'Unicode-DFS-2016' }, { name: 'Unicode License v3' }] },
      { what: 'creditCityNames', source: `Unicode CLDR (cldr-dates-full ${pkgVersion('cldr-dates-full')})`, licence: [{ name: 'Unicode License v3' }] },
      { what: 'creditMapData', source: `U.S. Census Bureau Cartographic Boundary Files 2017, 1:10m (us-atlas ${pkgVersion('us-atlas')})`, licence: [{ words: 'publicDomain', of: 'U.S. Census Bureau' }, { name: 'ISC', of: 'us-atlas' }] },
      { what: 'creditMapData', source: `Natural Earth 1:10m admin-0 (world-atlas ${pkgVersion('world-atlas')})`, licence: [{ words: 'publicDomain', of: 'Natural Earth' }, { name: 'ISC', of: 'world-atlas' }] },
      { what: 'flags', source: `Wikimedia Commons (region-flags ${pkgVersion('region-flags')})`, licence: [{ words: 'publicDomain' }, { words: 'exemptFromCopyright', regions: REGIONS.map((r) => r.code).filter((c) => !CURRENT_FLAGS[c] && flags.exempt.has(`US-${c}`)) }] },
      { what: 'flags', source: `us-state-flags ${flagsVersion()}`, licence: [{ name: 'ISC', regions: Object.keys(CURRENT_FLAGS) }] },
    ],
    mapProvenance: { source: `${US_ATLAS()}, simplified (topojson-simplify, spherical area 2e-7 sr; Rhode Island and Delaware unsimplified), d3 geoAlbersUsa (Alaska and Hawaii as insets, framed by thin lines); neighbours from ${WORLD_ATLAS()} as grey land`, licence: 'Public Domain (Census Bureau, Natural Earth); us-atlas and world-atlas packaging ISC' },
    groupsProvenance: { source: `Groups: the four census regions of the U.S. Census Bureau, titles written for this edition; overview title: cldr-localenames-full ${pkgVersion('cldr-localenames-full')} territories US`, licence: `${OWN}; Unicode License v3 (Unicode CLDR)` },
    silhouetteProvenance: { source: `${US_ATLAS()}, full detail, Lambert azimuthal equal-area centred on the state`, licence: 'Public Domain (U.S. Census Bureau)' },
    picturesProvenance: { source: `Rendered from ${US_ATLAS()}`, licence: 'Public Domain (U.S. Census Bureau)' },
    attributionsProvenance: { source: `Flag credits from region-flags ${pkgVersion('region-flags')} SOURCES; us-state-flags ${flagsVersion()} for MN, UT, MS`, licence: flagLicence },
    provenance: {
      edition: 'United States', prefix: 'us', generatedBy: 'tools/edition-builder/build.mjs',
      packages: { cldrSubdivisions: CLDR_SUBDIVISION_SOURCE(), cldrDates: `cldr-dates-full ${pkgVersion('cldr-dates-full')}`, usAtlas: US_ATLAS(), worldAtlas: WORLD_ATLAS(), flags: `region-flags ${pkgVersion('region-flags')}`, currentFlags: `us-state-flags ${flagsVersion()}` },
      licences: { own: OWN },
      selection: 'The fifty states of the United States (the District of Columbia and the territories are not states).',
    },
  };
}

// The rectangles of the Alaska and Hawaii insets, in map units (y up), from the clip
// extents d3's Albers USA uses for them.
function insetFrames(projection) {
  const k = projection.scale();
  const [tx, ty] = projection.translate();
  const box = (x0, y0, x1, y1) => {
    const p = [[tx + x0 * k, ty + y0 * k], [tx + x1 * k, ty + y0 * k], [tx + x1 * k, ty + y1 * k], [tx + x0 * k, ty + y1 * k], [tx + x0 * k, ty + y0 * k]];
    return p.map(([x, y]) => [Math.round(x * 10) / 10, Math.round(-y * 10) / 10]);
  };
  return [box(-0.425, 0.120, -0.214, 0.234), box(-0.214, 0.166, -0.115, 0.234)];
}
