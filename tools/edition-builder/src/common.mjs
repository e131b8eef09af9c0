// Helpers every edition uses: table cells, package versions, Unicode CLDR look-ups and
// the licence notices copied from the packages.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);

// The CLDR locales of the six languages, in the game's language order. Portuguese is
// European Portuguese: the language button shows Portugal's flag.
export const LOCALES = ['en', 'fr', 'de', 'es', 'pt-PT', 'it'];

export const pkgVersion = (name) => JSON.parse(readFileSync(require.resolve(`${name}/package.json`), 'utf8')).version;
export const packageFile = (name, file) => readFileSync(require.resolve(`${name}/${file}`), 'utf8');

// A cell the table reader cannot split wrongly: no comma, no line break.
export function csvCell(v, where) {
  const s = String(v);
  if (/[,\n\r]/.test(s)) throw new Error(`cell would break the table (${where}): ${JSON.stringify(s)}`);
  return s;
}

const territories = new Map();
export function cldrTerritory(code, li) {
  const locale = LOCALES[li];
  if (!territories.has(locale)) {
    territories.set(locale, require(`cldr-localenames-full/main/${locale}/territories.json`).main[locale].localeDisplayNames.territories);
  }
  const n = territories.get(locale)[code];
  if (!n) throw new Error(`CLDR ${locale} has no name for ${code}`);
  return n;
}

// The exemplar city of a time zone in one locale; CLDR root derives it from the zone id
// when the locale gives none.
export function cldrZoneCity(locale, zone) {
  const zones = require(`cldr-dates-full/main/${locale}/timeZoneNames.json`).main[locale].dates.timeZoneNames.zone;
  let node = zones;
  for (const part of zone.split('/')) node = node && node[part];
  const localized = node && node.exemplarCity;
  const name = localized ?? zone.split('/').pop().replace(/_/g, ' ');
  return { name: name.replace(/\u00ad/g, ''), localized: Boolean(localized) };
}

export const CLDR_ZONE_SOURCE = `Unicode CLDR ${pkgVersion('cldr-dates-full')} (npm cldr-dates-full), timeZoneNames zone exemplarCity, Unicode License v3`;
export const CLDR_ZONE_ROOT = `Unicode CLDR ${pkgVersion('cldr-dates-full')}: no localized exemplarCity in this locale, so the CLDR root value (the time-zone identifier's city part) applies, Unicode License v3`;

// A city: a CLDR time-zone id whose exemplar city is the city itself ({ zone }), or six
// hand-written names with the key of their source ({ names, source }).
export const z = (zone) => ({ zone });
export const h = (en, fr, de, es, pt, it, source = 'exonyms') => ({ names: [en, fr, de, es, pt, it], source });
export const same = (name, source = 'exonyms') => h(name, name, name, name, name, name, source);

// The names of one city in the six languages, with where each name and the fact come from.
export function cityNames(city, fact, sources) {
  if (city.zone) {
    const found = LOCALES.map((l) => cldrZoneCity(l, city.zone));
    return {
      names: found.map((n) => n.name),
      prov: {
        value: found.map((n) => n.name), fact,
        names: found.map((n, i) => `${LOCALES[i]}: ${n.localized ? CLDR_ZONE_SOURCE : CLDR_ZONE_ROOT} (${city.zone})`),
        licence: 'Unicode License v3 (Unicode CLDR)',
      },
    };
  }
  if (!sources[city.source]) throw new Error(`no source ${city.source}`);
  return {
    names: city.names,
    prov: { value: city.names, fact, names: sources[city.source], licence: 'Facts and names (not copyrightable); compiled by hand for this edition' },
  };
}

// The licence texts that must travel with the data.
export function notice(title, pkg, file) {
  return { title: `${title} (${pkg} ${pkgVersion(pkg)}, ${file})`, text: packageFile(pkg, file) };
}
