// Idle cost of the web build in headless Chromium: the frames the game draws while it
// sits on menu 9 (only the background drifts) for a stretch of real time, shown and
// with the page hidden, and the wasm-side start-up time (content written to the first
// frame). Loads repeat and the medians are printed. Not part of the tests:
//   node bench/web/idle.mjs [SITE] [LOADS] [SECONDS]   (after bash tools/web.sh build;
//   playwright-core from tests/web/browser, installed by bash tools/web.sh test)
import { resolve } from "node:path";
import { launch } from "../../tests/web/browser/chromium.mjs";
import { startServer } from "../../tests/web/browser/server.mjs";

const site = resolve(process.argv[2] || "build/web/site");
const loads = Number(process.argv[3] || 3);
const seconds = Number(process.argv[4] || 10);
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

const web = await startServer(site);
const browser = await launch();
const scales = [3, 1];
const runs = Object.fromEntries(scales.map((s) => [s, []]));
for (let i = 0; i < loads; ++i) {
  for (const scale of scales) {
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
    runs[scale].push({ shown, hidden, startup: marks["geoquiz-first-frame"] - marks["geoquiz-content-written"] });
    await context.close();
  }
}
await browser.close();
web.server.close();
for (const [scale, r] of Object.entries(runs)) {
  console.log(`device scale ${scale}: ${loads} loads: idle on menu 9 for ${seconds} s: drawn median ` +
              `${median(r.map((x) => x.shown.drawn))} of ${median(r.map((x) => x.shown.run))} frames run ` +
              `(each: ${r.map((x) => x.shown.drawn).join(", ")}); hidden 2 s: drawn ` +
              `${r.map((x) => x.hidden.drawn).join(", ")} of ${r.map((x) => x.hidden.run).join(", ")}; ` +
              `content written to first frame median ${Math.round(median(r.map((x) => x.startup)))} ms`);
}
