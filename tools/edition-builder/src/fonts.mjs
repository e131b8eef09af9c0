// The game's two faces, Barlow Bold and Regular, copied from the packaged Google Fonts
// build, which covers Latin Extended-A and the Romanian letters of Latin Extended-B
// (the older Latin-only subset drew "Chișinău" with question marks).
import { copyFileSync, mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const require = createRequire(import.meta.url);
const PACKAGE = '@expo-google-fonts/barlow';

export const FONT_FILES = {
  'Barlow-Bold.ttf': '700Bold/Barlow_700Bold.ttf',
  'Barlow-Regular.ttf': '400Regular/Barlow_400Regular.ttf',
};

export function copyFonts(dir) {
  mkdirSync(dir, { recursive: true });
  const root = path.dirname(require.resolve(`${PACKAGE}/package.json`));
  for (const [target, source] of Object.entries(FONT_FILES)) copyFileSync(path.join(root, source), path.join(dir, target));
  copyFileSync(path.join(root, 'LICENSE_FONT'), path.join(dir, 'OFL.txt'));
  return `${PACKAGE} ${JSON.parse(readFileSync(path.join(root, 'package.json'), 'utf8')).version}`;
}
