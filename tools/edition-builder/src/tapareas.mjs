// Tap areas for the regions a fingertip cannot pick out on the find-on-the-map map.
//
// A fingertip covers about 7 mm, some 120 reference units of the 1080-unit-wide design
// on a phone. The find-on-the-map map shows one map unit as 1.65 reference units at
// zoom 1 (the game's mapScaleLocationsQuiz). Every region whose shape there fits inside
// 120 x 120 units gets a tap area at least 120 units across, centred on its shape's box,
// and a circle marker; the game keeps the tap area at least that size on screen at every
// zoom and sends a touch inside tap areas to the nearest of their shapes.

export const FINGER = 120; // reference units
export const LOCATIONS_SCALE = 1.65; // reference units per map unit at zoom 1
export const TAP_SIZE = FINGER / LOCATIONS_SCALE; // map units

const r2 = (v) => Math.round(v * 100) / 100;

// Whether a shape box (map units) is smaller than a fingertip on screen in both directions.
export function needsTapArea(box) {
  return box.w * LOCATIONS_SCALE < FINGER && box.h * LOCATIONS_SCALE < FINGER;
}

// The tap-area node of a region: a sibling placed before the region's overlay (so the
// overlay stays the region's node), transparent, taking taps on its whole rectangle.
export function tapAreaNode(prefix, code, box, parentCentre) {
  return {
    name: `Collider_${code}`,
    pos: [r2(box.cx - parentCentre[0]), r2(box.cy - parentCentre[1])],
    size: [r2(Math.max(TAP_SIZE, box.w)), r2(Math.max(TAP_SIZE, box.h))],
    image: { picture: `${prefix}_TapArea`, color: '#FFFFFF00' },
  };
}
