// The map template's shapes as shared arcs: neighbouring regions, the land, the borders
// and the coastlines use the same runs of points, so each run is written once and the
// shapes list which runs they take (docs/screen-design-format.md, "Arcs"). A point is
// written as a whole number of tenths (or of thousandths where the shape keeps more),
// and each next point as the step from the one before.

const key = (p) => `${p[0]},${p[1]}`;

function decimals(v) {
  const s = String(v);
  if (/e/i.test(s)) throw new Error(`arcs: ${s} has no plain decimal form`);
  const dot = s.indexOf('.');
  return dot < 0 ? 0 : s.length - dot - 1;
}

function pairs(flat) {
  const out = [];
  for (let i = 0; i < flat.length; i += 2) out.push([flat[i], flat[i + 1]]);
  return out;
}

// shapes: { id: { fill | stroke: [[x, y, x, y, ...], ...] } } -> { arcs, shapes } with
// { fillArcs | strokeArcs: [[arc, ~arc, ...], ...] }; the points read back exactly.
export function packArcs(shapes) {
  const seqs = [];
  for (const [id, s] of Object.entries(shapes)) {
    const fill = 'fill' in s;
    for (const flat of fill ? s.fill : s.stroke) seqs.push({ id, fill, pts: pairs(flat) });
  }
  // A point with other than two neighbours, or where a ring or line starts or ends, cuts
  // the runs through it; between cuts every shape that shares a point shares the run.
  const neighbours = new Map();
  const link = (a, b) => {
    for (const [p, q] of [[a, b], [b, a]]) {
      if (!neighbours.has(key(p))) neighbours.set(key(p), new Set());
      neighbours.get(key(p)).add(key(q));
    }
  };
  for (const { fill, pts } of seqs) {
    for (let i = 0; i + 1 < pts.length; ++i) link(pts[i], pts[i + 1]);
    if (fill) link(pts[pts.length - 1], pts[0]);
  }
  const cuts = new Set([...neighbours].filter(([, n]) => n.size !== 2).map(([k]) => k));
  for (const { fill, pts } of seqs) {
    cuts.add(key(pts[0]));
    if (!fill) cuts.add(key(pts[pts.length - 1]));
  }

  const arcs = [], index = new Map();
  const arcOf = (run) => {
    const fwd = run.map(key).join(';');
    if (index.has(fwd)) return index.get(fwd);
    const back = run.map(key).reverse().join(';');
    if (index.has(back)) return ~index.get(back);
    index.set(fwd, arcs.length);
    arcs.push(run);
    return arcs.length - 1;
  };
  const out = {};
  for (const { id, fill, pts } of seqs) {
    const path = fill ? [...pts, pts[0]] : pts;
    const refs = [];
    let from = 0;
    for (let i = 1; i < path.length; ++i)
      if (i === path.length - 1 || cuts.has(key(path[i]))) {
        refs.push(arcOf(path.slice(from, i + 1)));
        from = i;
      }
    out[id] = out[id] || { [fill ? 'fillArcs' : 'strokeArcs']: [] };
    out[id][fill ? 'fillArcs' : 'strokeArcs'].push(refs);
  }

  const written = arcs.map((run) => {
    const d = Math.max(...run.flat().map(decimals));
    const q = 10 ** d;
    const list = [d];
    let px = 0, py = 0;
    for (const [x, y] of run) {
      const X = Math.round(x * q), Y = Math.round(y * q);
      // The game reads X / 10^d: the same double as the decimal text.
      if (X / q !== x || Y / q !== y) throw new Error(`arcs: ${x}, ${y} is not ${X}, ${Y} in units of 10^-${d}`);
      list.push(X - px, Y - py);
      px = X;
      py = Y;
    }
    return list;
  });
  const packed = { arcs: written, shapes: out };
  // What the game will read must be what was given, point for point.
  const back = unpackArcs(packed).shapes;
  if (JSON.stringify(back) !== JSON.stringify(shapes)) throw new Error('arcs: the packed shapes do not read back as given');
  return packed;
}

// The reader's rule, for the builder's own pictures of the template and its check.
export function unpackArcs(t) {
  if (!t.arcs) return t;
  const arcs = t.arcs.map((list) => {
    const q = 10 ** list[0];
    const pts = [];
    let x = 0, y = 0;
    for (let i = 1; i < list.length; i += 2) {
      x += list[i];
      y += list[i + 1];
      pts.push([x / q, y / q]);
    }
    return pts;
  });
  const ring = (refs, fill) => {
    const pts = [];
    for (const r of refs) {
      const arc = r < 0 ? [...arcs[~r]].reverse() : arcs[r];
      pts.push(...(pts.length ? arc.slice(1) : arc));
    }
    if (fill) pts.pop();
    return pts.flat();
  };
  const shapes = {};
  for (const [id, s] of Object.entries(t.shapes)) {
    shapes[id] = s.fillArcs ? { fill: s.fillArcs.map((r) => ring(r, true)) }
      : s.strokeArcs ? { stroke: s.strokeArcs.map((r) => ring(r, false)) } : s;
  }
  const { arcs: _, ...rest } = t;
  return { ...rest, shapes };
}
