// Idle cost of the web build in headless Chromium: the frames the game draws while it
// sits on menu 9 (only the background drifts) for a stretch of real time, shown and
// with the page hidden, and the wasm-side start-up time (content written to the first
// frame), and the page's memory once menu 9 has settled: the JavaScript heap after a
// garbage collection, its array buffers (the file system's files among them) and the
// wasm memory. Loads repeat and the medians are printed. Not part of the tests:
//   node bench/web/idle.mjs [SITE[,SITE...]] [LOADS] [SECONDS]   (after bash tools/web.sh build;
//   several sites, such as a build before and after a change, take turns in one run;
//   playwright-core from tests/web/browser, installed by bash tools/web.sh test)
import { resolve } from "node:path";
import { launch } from "../../tests/web/browser/chromium.mjs";
import { startServer } from "../../tests/web/browser/server.mjs";

const sites = (process.argv[2] || "build/web/site").split(",").map((p) => resolve(p));
const loads = Number(process.argv[3] || 3);
const seconds = Number(process.argv[4] || 10);
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

const servers = await Promise.all(sites.map((site) => startServer(site)));
const browser = await launch();
const scales = [3, 1];
const runs = new Map(); // "site, device scale" -> loads
for (let i = 0; i < loads; ++i) {
  for (const [n, web] of servers.entries()) for (const scale of scales) {
    const key = `${sites[n]} at device scale ${scale}`;
    if (!runs.has(key)) runs.set(key, []);
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: scale,
                                               hasTouch: true, isMobile: true });
    const page = await context.newPage();
    await page.goto(web.url);
    await page.evaluate(() => window.geoquiz.firstFrame);
    const marks = await page.evaluate(() =>
      Object.fromEntries(performance.getEntriesByType("mark").map((m) => [m.name, m.startTime])));
    // The opening's animations end within a few seconds; then only the drift moves.
    await page.waitForFunction(() => window.geoquiz.run("print menu") === "menu 9\n", null, { polling: 100 });
    await page.waitForTimeout(4000);
    const cdp = await context.newCDPSession(page);
    await cdp.send("HeapProfiler.collectGarbage");
    const usage = await cdp.send("Runtime.getHeapUsage");
    const heap = usage.usedSize, buffers = usage.backingStorageSize; // buffers: array buffers' bytes
    const wasm = await page.evaluate(() => Module.HEAPU8.length);
    const frames = async () => {
      const m = /frames drawn (\d+) of (\d+)/.exec(await page.evaluate(() => window.geoquiz.run("print frames")));
      return { drawn: Number(m[1]), run: Number(m[2]) };
    };
    await frames();
    await page.waitForTimeout(seconds * 1000);
    const shown = await frames();
    await page.evaluate(() => {
      Object.defineProperty(document, "hidden", { value: true, configurable: true });
      Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    await frames();
    await page.waitForTimeout(2000);
    const hidden = await frames();
    runs.get(key).push({ shown, hidden, startup: marks["geoquiz-first-frame"] - marks["geoquiz-content-written"],
                        heap, buffers, wasm });
    await context.close();
  }
}
await browser.close();
for (const web of servers) web.server.close();
for (const [key, r] of runs) {
  console.log(`${key}: ${loads} loads: idle on menu 9 for ${seconds} s: drawn median ` +
              `${median(r.map((x) => x.shown.drawn))} of ${median(r.map((x) => x.shown.run))} frames run ` +
              `(each: ${r.map((x) => x.shown.drawn).join(", ")}); hidden 2 s: drawn ` +
              `${r.map((x) => x.hidden.drawn).join(", ")} of ${r.map((x) => x.hidden.run).join(", ")}; ` +
              `content written to first frame median ${Math.round(median(r.map((x) => x.startup)))} ms ` +
              `(each: ${r.map((x) => Math.round(x.startup)).join(", ")}); JavaScript heap median ` +
              `${median(r.map((x) => x.heap))} B, array buffers ${median(r.map((x) => x.buffers))} B, ` +
              `wasm memory ${median(r.map((x) => x.wasm))} B`);
}
