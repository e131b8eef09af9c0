// Small SVG helpers: path data from map rings and rendering SVG text to PNG with
// rsvg-convert (librsvg).
import { execFileSync } from 'node:child_process';
import { writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

// Rings in map units (y up) to SVG path data (y down) under an affine fit.
export function pathData(rings, fit, close = true) {
  let d = '';
  for (const r of rings) {
    if (r.length < 2) continue;
    d += 'M' + r.map(([x, y]) => `${fmt(fit.x(x))} ${fmt(fit.y(y))}`).join('L') + (close ? 'Z' : '');
  }
  return d;
}

const fmt = (v) => (Math.round(v * 10) / 10).toString();

// Maps a map-unit box onto a pixel box of the given size, keeping the aspect ratio.
export function fitBox(b, width, height, margin = 0) {
  const k = Math.min((width - 2 * margin) / b.w, (height - 2 * margin) / b.h);
  const ox = (width - b.w * k) / 2, oy = (height - b.h * k) / 2;
  return { k, x: (x) => ox + (x - b.x0) * k, y: (y) => oy + (b.y1 - y) * k };
}

export function renderSvg(svgText, outFile, width, height) {
  const dir = mkdtempSync(path.join(tmpdir(), 'edition-svg-'));
  try {
    const svgFile = path.join(dir, 'in.svg');
    writeFileSync(svgFile, svgText);
    const args = ['-w', String(width)];
    if (height) args.push('-h', String(height));
    execFileSync('rsvg-convert', [...args, '-o', outFile, svgFile]);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Recompresses a PNG losslessly and strips metadata, so rebuilds give the same bytes.
export function optimisePng(file) {
  execFileSync('convert', [file, '-strip', '-define', 'png:compression-level=9', '-define', 'png:exclude-chunks=date,time', file]);
}

// The same for the pictures the first menu draws, which the web page fetches before its
// first frame: zopflipng finds a smaller lossless form of the same pixels (the map
// thumbnail loses a quarter of its bytes) in seconds per picture, too slow for them all.
export function packPng(file) {
  optimisePng(file);
  execFileSync('zopflipng', ['-y', file, file], { stdio: 'ignore' });
}
