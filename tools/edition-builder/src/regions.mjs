// The hand-kept facts of the Europe edition: which states it holds, their level, group,
// decoy code and cities. Every name the builder does not take from CLDR is written here
// with its source; the builder copies these notes into PROVENANCE.json.

// Sources of hand-kept city facts and exonyms (cited by key in the city records below).
export const SOURCES = {
  capitals: 'Capital cities as designated by each state\'s constitution or law, as listed in the CIA World Factbook (Government > Capital), public domain.',
  bern: 'Switzerland has no capital by law: Bern is the federal city (Bundesstadt, ville fédérale), the seat of the Federal Assembly and the Federal Council, chosen by the Federal Assembly on 28 November 1848; the Federal Constitution names no capital (CIA World Factbook lists Bern). The game asks for it as the capital, as atlases do.',
  largest: 'Largest city = the municipality (city proper) with the most inhabitants in the national statistics office\'s latest census or population register: Statbel (Antwerp), Swiss Federal Statistical Office (Zürich), Liechtenstein Office of Statistics (Schaan), San Marino Office of Economic Planning and Statistics (Serravalle), National Statistics Office Malta, Census 2021 (St. Paul\'s Bay), Statistical Service of Cyprus (CYSTAT), Census 2021 (Limassol municipality; Nicosia municipality is smaller); in every other state the capital is also the largest municipality.',
  exonyms: 'Established exonyms of the city in the language concerned (European Portuguese for Portuguese), as used by the city\'s article title in that language\'s Wikipedia edition and in the EU Interinstitutional Style Guide (Annex A5) where listed; otherwise the local name.',
  cldrZone: 'Unicode CLDR 48 (npm cldr-dates-full), timeZoneNames zone exemplarCity, Unicode License v3.',
  cldrZoneRoot: 'Unicode CLDR 48: no localized exemplarCity in this locale, so the CLDR root value (the time-zone identifier\'s city part) applies, Unicode License v3.',
};

// A city: either a CLDR time-zone id whose exemplar city is the city itself ({ zone }),
// or six hand-written names ({ names: [en, fr, de, es, pt, it], source }). Zones whose
// exemplar names the country rather than its capital (Europe/Malta, Europe/Andorra,
// Europe/Vatican, Atlantic/Faroe) are not used.
const z = (zone) => ({ zone });
const h = (en, fr, de, es, pt, it, source = 'exonyms') => ({ names: [en, fr, de, es, pt, it], source });
const same = (name) => h(name, name, name, name, name, name, 'exonyms');

// Each region: ISO code, world-atlas id (ISO numeric or the Natural Earth name),
// difficulty (zero-based Standard level), group (UN M49 sub-region), decoy code,
// small (drawn with a marker), collider (tap area larger than the shape),
// capital, largest city (null = the capital), decoy city (used when the capital is the largest city).
export const REGIONS = [
  { code: 'AL', atlas: '008', level: 3, group: 'Southern', decoy: 'AB', capital: z('Europe/Tirane'), decoyCity: h('Durrës', 'Durrës', 'Durrës', 'Durrës', 'Durrës', 'Durazzo') },
  { code: 'AD', atlas: '020', level: 4, group: 'Southern', decoy: 'AR', small: true, capital: h('Andorra la Vella', 'Andorre-la-Vieille', 'Andorra la Vella', 'Andorra la Vieja', 'Andorra-a-Velha', 'Andorra la Vella'), decoyCity: same('Escaldes-Engordany') },
  { code: 'AT', atlas: '040', level: 1, group: 'Western', decoy: 'AS', capital: z('Europe/Vienna'), decoyCity: same('Graz') },
  { code: 'BY', atlas: '112', level: 2, group: 'Eastern', decoy: 'BR', capital: z('Europe/Minsk'), decoyCity: h('Gomel', 'Homiel', 'Homel', 'Gómel', 'Gomel', "Homel'") },
  { code: 'BE', atlas: '056', level: 1, group: 'Western', decoy: 'BL', capital: z('Europe/Brussels'), largest: h('Antwerp', 'Anvers', 'Antwerpen', 'Amberes', 'Antuérpia', 'Anversa') },
  { code: 'BA', atlas: '070', level: 3, group: 'Southern', decoy: 'BH', capital: z('Europe/Sarajevo'), decoyCity: same('Banja Luka') },
  { code: 'BG', atlas: '100', level: 2, group: 'Eastern', decoy: 'BN', capital: z('Europe/Sofia'), decoyCity: h('Plovdiv', 'Plovdiv', 'Plowdiw', 'Plovdiv', 'Plovdiv', 'Plovdiv') },
  { code: 'HR', atlas: '191', level: 2, group: 'Southern', decoy: 'CR', capital: z('Europe/Zagreb'), decoyCity: h('Split', 'Split', 'Split', 'Split', 'Split', 'Spalato') },
  { code: 'CY', atlas: ['196', 'N. Cyprus'], level: 3, group: 'Southern', decoy: 'KY', capital: z('Asia/Nicosia'), largest: h('Limassol', 'Limassol', 'Limassol', 'Limasol', 'Limassol', 'Limassol') },
  { code: 'CZ', atlas: '203', level: 2, group: 'Eastern', decoy: 'CE', capital: z('Europe/Prague'), decoyCity: same('Brno') },
  { code: 'DK', atlas: '208', level: 1, group: 'Northern', decoy: 'DN', capital: z('Europe/Copenhagen'), decoyCity: same('Aarhus') },
  { code: 'EE', atlas: '233', level: 3, group: 'Northern', decoy: 'ET', capital: z('Europe/Tallinn'), decoyCity: same('Tartu') },
  { code: 'FI', atlas: ['246', '248'], level: 1, group: 'Northern', decoy: 'FN', capital: z('Europe/Helsinki'), decoyCity: same('Tampere') },
  { code: 'FR', atlas: '250', level: 0, group: 'Western', decoy: 'FA', capital: z('Europe/Paris'), decoyCity: h('Marseille', 'Marseille', 'Marseille', 'Marsella', 'Marselha', 'Marsiglia') },
  { code: 'DE', atlas: '276', level: 0, group: 'Western', decoy: 'GE', capital: z('Europe/Berlin'), decoyCity: h('Hamburg', 'Hambourg', 'Hamburg', 'Hamburgo', 'Hamburgo', 'Amburgo') },
  { code: 'GR', atlas: '300', level: 0, group: 'Southern', decoy: 'GC', capital: z('Europe/Athens'), decoyCity: h('Patras', 'Patras', 'Patras', 'Patras', 'Patras', 'Patrasso') },
  { code: 'HU', atlas: '348', level: 2, group: 'Eastern', decoy: 'HG', capital: z('Europe/Budapest'), decoyCity: same('Debrecen') },
  { code: 'IS', atlas: '352', level: 1, group: 'Northern', decoy: 'IL', capital: z('Atlantic/Reykjavik'), decoyCity: same('Akureyri') },
  { code: 'IE', atlas: '372', level: 1, group: 'Northern', decoy: 'IR', capital: z('Europe/Dublin'), decoyCity: same('Cork') },
  { code: 'IT', atlas: '380', level: 0, group: 'Southern', decoy: 'IY', capital: z('Europe/Rome'), decoyCity: h('Milan', 'Milan', 'Mailand', 'Milán', 'Milão', 'Milano') },
  { code: 'XK', atlas: 'Kosovo', level: 3, group: 'Southern', decoy: 'KO', capital: same('Pristina'), decoyCity: same('Prizren') },
  { code: 'LV', atlas: '428', level: 3, group: 'Northern', decoy: 'LA', capital: z('Europe/Riga'), decoyCity: same('Daugavpils') },
  { code: 'LI', atlas: '438', level: 4, group: 'Western', decoy: 'LH', small: true, capital: z('Europe/Vaduz'), largest: same('Schaan') },
  { code: 'LT', atlas: '440', level: 3, group: 'Northern', decoy: 'LN', capital: z('Europe/Vilnius'), decoyCity: same('Kaunas') },
  { code: 'LU', atlas: '442', level: 4, group: 'Western', decoy: 'LX', small: true, capital: z('Europe/Luxembourg'), decoyCity: h('Esch-sur-Alzette', 'Esch-sur-Alzette', 'Esch an der Alzette', 'Esch-sur-Alzette', 'Esch-sur-Alzette', 'Esch-sur-Alzette') },
  { code: 'MT', atlas: '470', level: 4, group: 'Southern', decoy: 'ML', small: true, capital: h('Valletta', 'La Valette', 'Valletta', 'La Valeta', 'Valeta', 'La Valletta'), largest: h("St. Paul's Bay", 'San Pawl il-Baħar', 'San Pawl il-Baħar', 'San Pawl il-Baħar', 'San Pawl il-Baħar', 'San Pawl il-Baħar', 'largest') },
  { code: 'MD', atlas: '498', level: 3, group: 'Eastern', decoy: 'MO', capital: z('Europe/Chisinau'), decoyCity: same('Bălți') },
  { code: 'MC', atlas: '492', level: 4, group: 'Western', decoy: 'MB', small: true, capital: z('Europe/Monaco'), decoyCity: h('Nice', 'Nice', 'Nizza', 'Niza', 'Nice', 'Nizza') },
  { code: 'ME', atlas: '499', level: 3, group: 'Southern', decoy: 'MR', collider: true, capital: z('Europe/Podgorica'), decoyCity: same('Nikšić') },
  { code: 'NL', atlas: '528', level: 1, group: 'Western', decoy: 'NE', capital: z('Europe/Amsterdam'), decoyCity: h('Rotterdam', 'Rotterdam', 'Rotterdam', 'Róterdam', 'Roterdão', 'Rotterdam') },
  { code: 'MK', atlas: '807', level: 3, group: 'Southern', decoy: 'MA', capital: z('Europe/Skopje'), decoyCity: same('Bitola') },
  { code: 'NO', atlas: '578', level: 1, group: 'Northern', decoy: 'NR', capital: z('Europe/Oslo'), decoyCity: same('Bergen') },
  { code: 'PL', atlas: '616', level: 1, group: 'Eastern', decoy: 'PO', capital: z('Europe/Warsaw'), decoyCity: h('Kraków', 'Cracovie', 'Krakau', 'Cracovia', 'Cracóvia', 'Cracovia') },
  { code: 'PT', atlas: '620', level: 0, group: 'Southern', decoy: 'PR', capital: z('Europe/Lisbon'), decoyCity: h('Porto', 'Porto', 'Porto', 'Oporto', 'Porto', 'Porto') },
  { code: 'RO', atlas: '642', level: 2, group: 'Eastern', decoy: 'RM', capital: z('Europe/Bucharest'), decoyCity: same('Cluj-Napoca') },
  { code: 'RU', atlas: '643', level: 0, group: 'Eastern', decoy: 'RF', capital: z('Europe/Moscow'), decoyCity: h('Saint Petersburg', 'Saint-Pétersbourg', 'Sankt Petersburg', 'San Petersburgo', 'São Petersburgo', 'San Pietroburgo') },
  { code: 'SM', atlas: '674', level: 4, group: 'Southern', decoy: 'SA', small: true, capital: z('Europe/San_Marino'), largest: same('Serravalle') },
  { code: 'RS', atlas: '688', level: 2, group: 'Southern', decoy: 'SR', capital: z('Europe/Belgrade'), decoyCity: same('Novi Sad') },
  { code: 'SK', atlas: '703', level: 2, group: 'Eastern', decoy: 'SL', capital: z('Europe/Bratislava'), decoyCity: same('Košice') },
  { code: 'SI', atlas: '705', level: 3, group: 'Southern', decoy: 'SV', collider: true, capital: z('Europe/Ljubljana'), decoyCity: same('Maribor') },
  { code: 'ES', atlas: '724', level: 0, group: 'Southern', decoy: 'SN', capital: z('Europe/Madrid'), decoyCity: h('Barcelona', 'Barcelone', 'Barcelona', 'Barcelona', 'Barcelona', 'Barcellona') },
  { code: 'SE', atlas: '752', level: 1, group: 'Northern', decoy: 'SD', capital: z('Europe/Stockholm'), decoyCity: h('Gothenburg', 'Göteborg', 'Göteborg', 'Gotemburgo', 'Gotemburgo', 'Göteborg') },
  { code: 'CH', atlas: '756', level: 1, group: 'Western', decoy: 'SW', capital: h('Bern', 'Berne', 'Bern', 'Berna', 'Berna', 'Berna', 'bern'), largest: z('Europe/Zurich') },
  { code: 'UA', atlas: '804', level: 1, group: 'Eastern', decoy: 'UR', capital: z('Europe/Kiev'), decoyCity: h('Odesa', 'Odessa', 'Odessa', 'Odesa', 'Odessa', 'Odessa') },
  { code: 'GB', atlas: '826', level: 0, group: 'Northern', decoy: 'EN', capital: z('Europe/London'), decoyCity: same('Birmingham') },
  { code: 'VA', atlas: '336', level: 4, group: 'Southern', decoy: 'VC', small: true, capital: h('Vatican City', 'Cité du Vatican', 'Vatikanstadt', 'Ciudad del Vaticano', 'Cidade do Vaticano', 'Città del Vaticano'), decoyCity: h('Rome', 'Rome', 'Rom', 'Roma', 'Roma', 'Roma') },
  { code: 'FO(Denmark)', iso: 'FO', owner: 'Denmark', ownerIso: 'DK', atlas: '234', level: 4, group: 'Northern', decoy: 'FE', small: true, capital: same('Tórshavn'), decoyCity: same('Klaksvík') },
];

// Region groups: the UN M49 sub-regions of Europe (CLDR territory codes give their names).
export const GROUPS = [
  { key: 'Northern', cldr: '154' },
  { key: 'Western', cldr: '155' },
  { key: 'Southern', cldr: '039' },
  { key: 'Eastern', cldr: '151' },
];

// Codes that common code lists give to each state besides its ISO 3166-1 code: ISO 3166
// reserved codes (exceptionally or transitionally reserved, for the state or a part or
// predecessor of it), the EU's own codes, two-letter international vehicle signs,
// internet country domains, and the FIPS 10-4 codes of the CIA World Factbook. A decoy
// code must not be one of them, or the "wrong" answer would be right.
export const OTHER_CODES = {
  AL: ['AL'], AD: ['AN'], AT: ['AU'], BY: ['BO'], BE: ['BE'], BA: ['BK', 'YU'], BG: ['BU'], HR: ['YU'],
  CY: ['CY'], CZ: ['EZ', 'CS'], DK: ['DA'], EE: ['EN'], FI: ['FI'], FR: ['FX'], DE: ['GM', 'DD'],
  GR: ['EL'], HU: ['HU'], IS: ['IC'], IE: ['EI'], IT: ['IT'], XK: ['KV'], LV: ['LG'], LI: ['LS', 'FL'],
  LT: ['LH'], LU: ['LU'], MT: ['MT'], MD: ['MD'], MC: ['MN'], ME: ['MJ', 'CS', 'YU'], NL: ['NL'],
  MK: ['MK', 'YU'], NO: ['NO'], PL: ['PL'], PT: ['PO'], RO: ['RO'], RU: ['RS', 'SU'], SM: ['SM'],
  RS: ['RI', 'CS', 'YU'], SK: ['LO', 'CS'], SI: ['SI', 'YU'], ES: ['SP', 'EA', 'IC'], SE: ['SW'],
  CH: ['SZ'], UA: ['UP'], GB: ['UK', 'AC', 'DG', 'TA'], VA: ['VT', 'V'], FO: ['FO', 'FR'],
};
