// Builds the game's editions (editions/europe, editions/canada, editions/usa), the generic
// strings table (assets/strings/GameStrings.csv), the fonts (assets/fonts) and the contact
// sheets (docs/*-contact-sheet.png) from installed open-data packages.
//   node tools/edition-builder/build.mjs            every edition
//   node tools/edition-builder/build.mjs canada     one edition (plus fonts and strings)
// Every datum's source and licence goes to the edition's PROVENANCE.json.
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { LANGUAGES, STRINGS } from './src/strings.mjs';
import { copyFonts } from './src/fonts.mjs';
import { csvCell } from './src/common.mjs';
import { writeEdition } from './src/edition.mjs';
import { europeEdition } from './src/europe.mjs';
import { canadaEdition } from './src/canada.mjs';
import { usaEdition } from './src/usa.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const STRINGS_FILE = path.join(ROOT, 'assets/strings/GameStrings.csv');

const EDITIONS = {
  europe: () => europeEdition(ROOT),
  canada: () => canadaEdition(ROOT),
  usa: () => usaEdition(ROOT),
};

function writeStrings(ownerRows) {
  mkdirSync(path.dirname(STRINGS_FILE), { recursive: true });
  const rows = [['Key', ...LANGUAGES], ...Object.entries(STRINGS).map(([k, v]) => {
    if (v.length !== LANGUAGES.length) throw new Error(`string ${k} needs ${LANGUAGES.length} texts`);
    return [k, ...v];
  }), ...ownerRows];
  writeFileSync(STRINGS_FILE, rows.map((r, i) => r.map((c) => csvCell(c, `GameStrings row ${i}`)).join(',')).join('\n'));
}

async function main() {
  const wanted = process.argv.slice(2);
  for (const w of wanted) if (!EDITIONS[w]) throw new Error(`no edition ${w}; known: ${Object.keys(EDITIONS).join(' ')}`);
  copyFonts(path.join(ROOT, 'assets/fonts'));
  // The strings table names the owners of the Europe edition's country parts.
  const europe = europeEdition(ROOT);
  writeStrings(europe.ownerRows);
  for (const key of wanted.length ? wanted : Object.keys(EDITIONS)) {
    writeEdition(key === 'europe' ? europe : await EDITIONS[key]());
  }
}

await main();
