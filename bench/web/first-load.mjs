// First load of the web build in headless Chromium, repeated: the median time from
// navigation to the first menu frame, and the bytes sent before it (gzip as served;
// brotli as an https server would send them). Not part of the tests:
//   node bench/web/first-load.mjs [SITE] [LOADS]   (after bash tools/web.sh build;
//   playwright-core from tests/web/browser, installed by bash tools/web.sh test)
import { readFileSync } from "node:fs";
import { extname, join, resolve } from "node:path";
import { brotliCompressSync, constants as zlib } from "node:zlib";
import { launch } from "../../tests/web/browser/chromium.mjs";
import { COMPRESSED, startServer } from "../../tests/web/browser/server.mjs";

const site = resolve(process.argv[2] || "build/web/site");
const loads = Number(process.argv[3] || 7);
const brotliCache = new Map();
const brotli = (path) => {
  if (!brotliCache.has(path)) {
    const body = readFileSync(join(site, path));
    brotliCache.set(path, COMPRESSED.has(extname(path)) ? body.length
      : brotliCompressSync(body, { params: { [zlib.BROTLI_PARAM_QUALITY]: 11 } }).length);
  }
  return brotliCache.get(path);
};
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

const web = await startServer(site);
const browser = await launch();
const times = [], gzip = [], br = [];
for (let i = 0; i < loads; ++i) {
  // A fresh profile each time: nothing cached, no service worker yet.
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                             hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const from = web.sent.length;
  await page.goto(web.url);
  const [ms, early] = await page.evaluate(() => window.geoquiz.firstFrame.then(() =>
    [window.geoquiz.firstFrameMs, ["/"].concat(performance.getEntriesByType("resource")
      .filter((e) => e.responseEnd <= window.geoquiz.firstFrameMs).map((e) => new URL(e.name).pathname))]));
  const seen = new Set(early);
  const before = web.sent.slice(from).filter((r) => seen.delete(r.path === "/index.html" ? "/" : r.path));
  times.push(ms);
  gzip.push(before.reduce((n, r) => n + r.bytes, 0));
  br.push(before.reduce((n, r) => n + brotli(r.path), 0));
  await context.close();
}
await browser.close();
web.server.close();
console.log(`${loads} loads: first menu frame median ${Math.round(median(times))} ms ` +
            `(min ${Math.round(Math.min(...times))}, max ${Math.round(Math.max(...times))}); ` +
            `bytes before it: ${median(gzip)} gzip, ${median(br)} brotli`);
