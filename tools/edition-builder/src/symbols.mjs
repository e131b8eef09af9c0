// The edition's symbols, drawn here as simple vector icons (our own drawing) in a
// 100 x 100 design box: the name symbol and the inline symbols that texts inline
// with <sprite=N>.
const INK = '#1F3A56';
const ACCENT = '#F2B233';

const ICONS = {
  // A luggage tag: the name of a place.
  name: `<path d="M18 30 L50 30 L84 50 L50 70 L18 70 Z" fill="${ACCENT}" stroke="${INK}" stroke-width="6" stroke-linejoin="round"/><circle cx="64" cy="50" r="6" fill="${INK}"/><path d="M28 44 H46 M28 56 H42" stroke="${INK}" stroke-width="6" stroke-linecap="round"/>`,
  // A five-pointed star: the capital.
  capital: `<path d="M50 10 L61 38 L91 38 L67 57 L76 87 L50 69 L24 87 L33 57 L9 38 L39 38 Z" fill="${ACCENT}" stroke="${INK}" stroke-width="5" stroke-linejoin="round"/>`,
  // A skyline: the largest city.
  largestCity: `<path d="M10 88 V52 H26 V36 H42 V14 H60 V44 H74 V30 H90 V88 Z" fill="${ACCENT}" stroke="${INK}" stroke-width="5" stroke-linejoin="round"/><path d="M48 24 H54 M48 34 H54 M48 44 H54 M32 46 H36 M80 40 H84 M80 52 H84" stroke="${INK}" stroke-width="4"/>`,
  // A badge with two letter strokes: the two-letter code.
  code: `<rect x="10" y="24" width="80" height="52" rx="10" fill="${ACCENT}" stroke="${INK}" stroke-width="6"/><path d="M22 64 L32 36 L42 64 M26 54 H38 M54 36 V64 M54 36 H64 Q72 36 72 43 Q72 50 64 50 H54 M64 50 Q74 50 74 57 Q74 64 64 64 H54" fill="none" stroke="${INK}" stroke-width="5" stroke-linejoin="round" stroke-linecap="round"/>`,
  // A folded map.
  map: `<path d="M10 22 L36 12 L64 22 L90 12 V78 L64 88 L36 78 L10 88 Z" fill="${ACCENT}" stroke="${INK}" stroke-width="5" stroke-linejoin="round"/><path d="M36 12 V78 M64 22 V88" stroke="${INK}" stroke-width="5"/>`,
  // A flag on a pole.
  flag: `<path d="M22 92 V10" stroke="${INK}" stroke-width="7" stroke-linecap="round"/><path d="M24 14 Q44 6 58 14 Q72 22 88 14 V52 Q72 60 58 52 Q44 44 24 52 Z" fill="${ACCENT}" stroke="${INK}" stroke-width="5" stroke-linejoin="round"/>`,
  // A tick in a circle: correct answers.
  correct: `<circle cx="50" cy="50" r="40" fill="#5CB85C" stroke="${INK}" stroke-width="5"/><path d="M30 52 L44 66 L72 36" fill="none" stroke="#FFFFFF" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>`,
  // A clock: the time taken.
  time: `<circle cx="50" cy="50" r="40" fill="#FFFFFF" stroke="${INK}" stroke-width="7"/><path d="M50 24 V50 L68 60" fill="none" stroke="${INK}" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>`,
};

const icon = (key) => (size, inSheet = false) => {
  const body = `<g transform="scale(${size / 100})">${ICONS[key]}</g>`;
  return inSheet ? body : `<svg xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}" viewBox="0 0 ${size} ${size}">${body}</svg>`;
};

export const SYMBOLS = Object.fromEntries(Object.keys(ICONS).map((k) => [k, icon(k)]));
