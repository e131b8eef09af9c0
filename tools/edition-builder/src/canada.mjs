// The Canada edition: the ten provinces and three territories. Names from CLDR
// subdivisions, shapes from Natural Earth (both Debian packages), flags from region-flags,
// cities compiled here from Statistics Canada with their sources.
import { createRequire } from 'node:module';
import path from 'node:path';
import { geoConicConformal } from 'd3-geo';

import * as G from './geo.mjs';
import { LANGUAGES } from './strings.mjs';
import { LOCALES, pkgVersion, notice, cldrTerritory, cityNames, z, h, same } from './common.mjs';
import { cldrSubdivision, CLDR_SUBDIVISION_SOURCE, naturalEarthFeatures, NATURAL_EARTH_SOURCE, buildGeometry, debianVersion } from './subdivisions.mjs';
import { flagSources, regionFlag } from './europe.mjs';
import { readFileSync } from 'node:fs';

const require = createRequire(import.meta.url);

const SOURCES = {
  capitals: 'Seat of government of each province and territory as listed by the Government of Canada (canada.ca, "Provinces and territories"); facts, not copyrightable.',
  largest: 'Largest city = the census subdivision (city proper) with the most inhabitants in Statistics Canada\'s 2021 Census of Population: Calgary (1,306,784) over Edmonton; Vancouver (662,248) over Surrey; Saskatoon (266,141) over Regina; Moncton (79,470) over Saint John and Fredericton; Montréal (1,762,949) over Québec; in every other province and territory the capital is also the largest municipality.',
  decoy: 'A further real city or town of the same province or territory offered as a wrong answer (chosen for this edition); it is neither the capital nor the largest city. Ottawa, in Ontario, is Canada\'s capital.',
  exonyms: 'The city\'s established name in each language, as used by the title of its article in that language\'s Wikipedia edition (European Portuguese for Portuguese); otherwise the local name.',
  own: 'Local name used in every language.',
};

// CLDR gives these subdivision names in a form the game does not show; the fixes and why.
const NAME_FIXES = {
  QC: { 4: ['Quebeque', 'European Portuguese form of Quebec (Dicionário Infopédia da Língua Portuguesa, Porto Editora); CLDR pt has the Brazilian "Quebec"'] },
  NB: { 4: ['Novo Brunswick', 'Portuguese Wikipedia article title "Novo Brunswick"; CLDR pt has "Nova Brunswick"'] },
};

// code, kind (P province, T territory), level (zero-based Standard level), decoy code,
// small (drawn with a marker), capital, largest city (null = the capital), decoy city.
const REGIONS = [
  { code: 'ON', kind: 'P', level: 0, decoy: 'OT', capital: z('America/Toronto'), decoyCity: same('Ottawa') },
  { code: 'QC', kind: 'P', level: 0, decoy: 'QB', capital: h('Quebec City', 'Québec', 'Québec', 'Quebec', 'Quebeque', 'Québec'), largest: h('Montreal', 'Montréal', 'Montreal', 'Montreal', 'Montreal', 'Montréal') },
  { code: 'BC', kind: 'P', level: 0, decoy: 'BR', capital: same('Victoria'), largest: z('America/Vancouver') },
  { code: 'AB', kind: 'P', level: 0, decoy: 'AT', capital: z('America/Edmonton'), largest: same('Calgary') },
  { code: 'SK', kind: 'P', level: 1, decoy: 'SA', capital: z('America/Regina'), largest: same('Saskatoon') },
  { code: 'MB', kind: 'P', level: 1, decoy: 'MW', capital: z('America/Winnipeg'), decoyCity: same('Brandon') },
  { code: 'NL', kind: 'P', level: 1, decoy: 'NR', capital: z('America/St_Johns'), decoyCity: same('Corner Brook') },
  { code: 'NS', kind: 'P', level: 2, decoy: 'NA', capital: z('America/Halifax'), decoyCity: same('Truro') },
  { code: 'NB', kind: 'P', level: 2, decoy: 'NW', capital: same('Fredericton'), largest: z('America/Moncton') },
  { code: 'PE', kind: 'P', level: 2, decoy: 'PI', small: true, capital: same('Charlottetown'), decoyCity: same('Summerside') },
  { code: 'YT', kind: 'T', level: 3, decoy: 'YN', capital: z('America/Whitehorse'), decoyCity: z('America/Dawson') },
  { code: 'NT', kind: 'T', level: 3, decoy: 'WT', capital: z('America/Yellowknife'), decoyCity: z('America/Inuvik') },
  { code: 'NU', kind: 'T', level: 3, decoy: 'NN', capital: z('America/Iqaluit'), decoyCity: z('America/Rankin_Inlet') },
];

// Codes that other lists give to the same province or territory: Canada Post's and ISO
// 3166-2's earlier codes (NF for Newfoundland until 2002, PQ for Quebec) and the informal
// YK for Yukon. A decoy must not be one of them.
export const OTHER_CODES = { AB: [], BC: [], MB: [], NB: [], NL: ['NF', 'LB'], NS: [], NT: [], NU: [], ON: [], PE: [], QC: ['PQ'], SK: [], YT: ['YK'] };

const GROUPS = [
  { key: 'Provinces', kinds: 'P', names: ['Provinces', 'Provinces', 'Provinzen', 'Provincias', 'Províncias', 'Province'] },
  { key: 'Territories', kinds: 'T', names: ['Territories', 'Territoires', 'Territorien', 'Territorios', 'Territórios', 'Territori'] },
];

const OWN = 'Written for this edition (game design choice, not a fact)';

export function canadaEdition(root) {
  const flags = flagSources();
  const allCodes = new Set(REGIONS.map((r) => r.code));
  const regions = REGIONS.map((r) => {
    const cldr = cldrSubdivision(`ca${r.code.toLowerCase()}`);
    const names = [...cldr];
    const fixes = [];
    for (const [li, [name, why]] of Object.entries(NAME_FIXES[r.code] || {})) { names[li] = name; fixes.push(`${LANGUAGES[li]}: ${why}`); }
    if (r.decoy === r.code || allCodes.has(r.decoy) || OTHER_CODES[r.code].includes(r.decoy)) throw new Error(`decoy ${r.decoy} of ${r.code} is a real code`);
    const city = (c, fact) => cityNames(c, fact, { exonyms: SOURCES.exonyms, own: SOURCES.own });
    const prov = {
      name: { value: names, source: `${CLDR_SUBDIVISION_SOURCE()} ca${r.code.toLowerCase()}`, cldr, ...(fixes.length ? { fixedByHand: fixes } : {}), licence: 'Unicode-DFS-2016 (Unicode CLDR 41)' },
      code: { value: r.code, source: 'Canada Post province and territory symbol, equal to the ISO 3166-2:CA subdivision code suffix', licence: 'Code (not copyrightable)' },
      decoyCode: { value: r.decoy, otherCodesOfThisRegion: OTHER_CODES[r.code], source: 'Chosen for this edition as a plausible wrong answer; no code any listed list gives to this province or territory', licence: OWN },
      kind: { value: r.kind, source: 'Constitution of Canada: ten provinces; three territories created by federal acts', licence: 'Facts (not copyrightable)' },
      level: { value: r.level, source: 'Edition design: the four largest provinces first, the territories last (levels are additive)', licence: OWN },
      group: { value: r.kind === 'P' ? 'Provinces' : 'Territories', source: 'Province or territory', licence: 'Facts (not copyrightable)' },
      shape: { source: NATURAL_EARTH_SOURCE(), licence: 'Public Domain (Natural Earth)' },
    };
    return {
      code: r.code, kind: r.kind, small: Boolean(r.small), collider: false, level: r.level,
      group: r.kind === 'P' ? 'Provinces' : 'Territories', decoy: r.decoy, names, prov,
      capital: city(r.capital, SOURCES.capitals),
      largest: r.largest ? city(r.largest, SOURCES.largest) : null,
      decoyCity: r.largest ? null : city(r.decoyCity, SOURCES.decoy),
      flag: regionFlag(`CA-${r.code}`, flags),
    };
  });

  // Statistics Canada's Lambert conformal conic (standard parallels 49°N and 77°N,
  // central meridian 91°52'W), framed from the Yukon–Alaska border to Cape Spear and from
  // Lake Erie to Ellesmere Island.
  const base = geoConicConformal().parallels([49, 77]).rotate([91.866667, 0]).center([0, 63.390675]);
  const frame = { width: 700, points: [[-146, 60], [-143, 70.5], [-135, 53.5], [-127, 47.8], [-82.5, 41.2], [-51.5, 46.8], [-62, 60.5], [-60, 83.6], [-95, 81]] };
  const { projection, width, height } = G.makeProjection(frame, base);
  const tmp = path.join(root, 'build', 'edition-builder', 'canada');
  const features = naturalEarthFeatures(tmp);
  const geo = buildGeometry({
    features, projection, width, height,
    regionOf: (f) => (f.properties.admin === 'Canada' ? f.properties.iso.slice(3) : null),
    ownerOf: (f) => f.properties.admin,
    simplify: 6e-7, minIsland: 0.15, small: new Set(regions.filter((r) => r.small).map((r) => r.code)),
  });
  for (const r of regions) if (!geo.shapes.has(r.code)) throw new Error(`Natural Earth has no shape for ${r.code}`);

  const LANG_FLAGS = { English: 'GB', French: 'FR', German: 'DE', Spanish: 'ES', Portuguese: 'PT', Italian: 'IT' };
  const flagLicence = 'Public Domain (region-flags; see its COPYING)';
  return {
    key: 'canada', name: 'Canada', prefix: 'ca',
    out: path.join(root, 'editions/canada'), contactSheet: path.join(root, 'docs/canada-contact-sheet.png'),
    languages: LANGUAGES, regions, geo, zoomMax: 6,
    groups: GROUPS.map((g) => ({ key: g.key, names: g.names })),
    overviewNames: LANGUAGES.map((_, i) => cldrTerritory('CA', i)),
    groupColours: { Provinces: '#F2C46D', Territories: '#9CCB86' },
    largestSource: SOURCES.largest,
    gameData: {
      silhouettes: ['ON', 'QC', 'BC', 'AB', 'SK', 'MB', 'NL', 'NS', 'NB', 'PE', 'YT', 'NT', 'NU', 'ON', 'QC', 'BC', 'AB', 'SK', 'MB', 'NL', 'NS', 'NB', 'YT', 'NU'],
      postal: true, flags: 'ON QC', abbreviation: 'ON', name: 'QC', capital: 'ON', largestCity: 'QC',
    },
    languageFlags: Object.fromEntries(Object.entries(LANG_FLAGS).map(([lang, iso]) => [lang, {
      svg: require.resolve(`region-flags/svg/${iso}.svg`),
      prov: { source: `region-flags ${pkgVersion('region-flags')} svg/${iso}.svg (${flags.urls[iso]})`, licence: flagLicence },
    }])),
    notices: [
      { title: `Unicode CLDR: Unicode Data Files and Software License (Unicode-DFS-2016) (subdivision names; Debian unicode-cldr-core ${debianVersion('unicode-cldr-core')}, /usr/share/doc/unicode-cldr-core/copyright)`, text: readFileSync('/usr/share/doc/unicode-cldr-core/copyright', 'utf8') },
      notice('Unicode CLDR: Unicode License v3 (city names)', 'cldr-dates-full', 'LICENSE'),
      { title: 'Natural Earth: public domain (outlines)', text: 'Made with Natural Earth. Free vector and raster map data @ naturalearthdata.com. Natural Earth data is in the public domain. Packaged for Debian as r-cran-rnaturalearthdata.' },
      notice('region-flags: copying note (flags public domain or exempt from copyright)', 'region-flags', 'COPYING'),
    ],
    credits: [
      { what: 'creditPlaceNames', source: `Unicode CLDR 41 (Debian unicode-cldr-core ${debianVersion('unicode-cldr-core')}); Unicode CLDR (cldr-localenames-full ${pkgVersion('cldr-localenames-full')})`, licence: [{ name: 'Unicode-DFS-2016' }, { name: 'Unicode License v3' }] },
      { what: 'creditCityNames', source: `Unicode CLDR (cldr-dates-full ${pkgVersion('cldr-dates-full')})`, licence: [{ name: 'Unicode License v3' }] },
      { what: 'creditMapData', source: `Natural Earth 1:50m admin-1 (Debian r-cran-rnaturalearthdata ${debianVersion('r-cran-rnaturalearthdata')})`, licence: [{ words: 'publicDomain', of: 'Natural Earth' }, { name: 'CC0', of: 'rnaturalearthdata' }] },
      { what: 'flags', source: `Wikimedia Commons (region-flags ${pkgVersion('region-flags')})`, licence: [{ words: 'publicDomain' }] },
    ],
    mapProvenance: { source: `${NATURAL_EARTH_SOURCE()}, simplified (topojson-simplify, spherical area 6e-7 sr; Prince Edward Island unsimplified), Statistics Canada Lambert conformal conic (49°N, 77°N, 91°52'W), clipped to the frame; the United States and Greenland drawn as grey land`, licence: 'Public Domain (Natural Earth)' },
    groupsProvenance: { source: `Groups: provinces and territories, titles written for this edition; overview title: cldr-localenames-full ${pkgVersion('cldr-localenames-full')} territories CA`, licence: `${OWN}; Unicode License v3 (Unicode CLDR)` },
    silhouetteProvenance: { source: `${NATURAL_EARTH_SOURCE()}, full detail, Lambert azimuthal equal-area centred on the region`, licence: 'Public Domain (Natural Earth)' },
    picturesProvenance: { source: `Rendered from ${NATURAL_EARTH_SOURCE()}`, licence: 'Public Domain (Natural Earth)' },
    attributionsProvenance: { source: `Flag credits from region-flags ${pkgVersion('region-flags')} SOURCES`, licence: flagLicence },
    provenance: {
      edition: 'Canada', prefix: 'ca', generatedBy: 'tools/edition-builder/build.mjs',
      packages: { cldrSubdivisions: CLDR_SUBDIVISION_SOURCE(), cldrDates: `cldr-dates-full ${pkgVersion('cldr-dates-full')}`, naturalEarth: NATURAL_EARTH_SOURCE(), flags: `region-flags ${pkgVersion('region-flags')}` },
      licences: { own: OWN },
      selection: 'The ten provinces and three territories of Canada.',
    },
  };
}
