// Tap areas for the regions a fingertip cannot pick out on the find-on-the-map map.
//
// A fingertip covers about 7 mm, some 120 reference units of the 1080-unit-wide design
// on a phone. The game shows the find-on-the-map map at zoom 1 at the largest scale up to
// 1.65 reference units per map unit at which every region lies inside the part of the
// map box a 9:16 screen shows (locationsScale, the game's FitLocationsMapScale). Every
// region whose shape there fits inside 120 x 120 units gets a tap area at least 120
// units across at that scale, centred on its shape's box (a circle marker is only for
// the regions the edition calls small); the game keeps the tap area at least that size
// on screen at every zoom and sends a touch inside tap areas to the nearest of their
// shapes.

export const FINGER = 120; // reference units
export const LOCATIONS_SCALE = 1.65; // the largest scale, reference units per map unit

// The visible part of the find-on-the-map box (q_Locations_MapBox_Mask, 1125 x 1280 at
// y 45 in assets/screen/GameScreen.json) about the box's centre: 1080 units across on a
// 9:16 screen, up to the question panel's lower edge (y 605) at the top.
export const VISIBLE = { x0: -540, x1: 540, y0: -640, y1: 560 };
export const MARGIN = 10; // reference units of sea round the regions

const r2 = (v) => Math.round(v * 100) / 100;

// The zoom-1 scale for the regions' box (map units, y up, map centre at 0), as the game
// finds it from the template's "Regions" node (its box written to two decimals).
export function locationsScale(regionsBox) {
  const cx = r2(regionsBox.cx), cy = r2(regionsBox.cy), hw = r2(regionsBox.w) / 2, hh = r2(regionsBox.h) / 2;
  let s = LOCATIONS_SCALE;
  const side = (room, reach) => { if (reach > 0) s = Math.min(s, Math.max(0, room - MARGIN) / reach); };
  side(VISIBLE.x1, cx + hw);
  side(-VISIBLE.x0, -(cx - hw));
  side(VISIBLE.y1, cy + hh);
  side(-VISIBLE.y0, -(cy - hh));
  return s;
}

// The part of the map, in map units at the zoom-1 scale `scale`, that a region group's
// view may fill: the visible area, a margin inside it, held symmetric about the box's
// centre, where the group's view centres the group.
export function groupViewSize(scale) {
  const hx = Math.min(VISIBLE.x1, -VISIBLE.x0) - MARGIN, hy = Math.min(VISIBLE.y1, -VISIBLE.y0) - MARGIN;
  return [(2 * hx) / scale, (2 * hy) / scale];
}

// Whether a shape box (map units) is smaller than a fingertip on screen in both directions.
export function needsTapArea(box, scale) {
  return box.w * scale < FINGER && box.h * scale < FINGER;
}

// The tap-area node of a region: a sibling placed before the region's overlay (so the
// overlay stays the region's node), transparent, taking taps on its whole rectangle.
// Rounded up, so that it stays a fingertip across at `scale`.
export function tapAreaNode(prefix, code, box, parentCentre, scale) {
  const tap = Math.ceil((FINGER / scale) * 100) / 100;
  return {
    name: `Collider_${code}`,
    pos: [r2(box.cx - parentCentre[0]), r2(box.cy - parentCentre[1])],
    size: [r2(Math.max(tap, box.w)), r2(Math.max(tap, box.h))],
    image: { picture: `${prefix}_TapArea`, color: '#FFFFFF00' },
  };
}
