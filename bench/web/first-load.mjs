// First load of the web build in headless Chromium, repeated: the time from navigation
// to the first menu frame and the bytes sent before it, from a server that sends brotli
// (as over https) and from one that sends gzip only, loads of the two taking turns. Also
// where the time goes (the page's marks). Not part of the tests:
//   node bench/web/first-load.mjs [SITE] [LOADS]   (after bash tools/web.sh build;
//   playwright-core from tests/web/browser, installed by bash tools/web.sh test)
import { resolve } from "node:path";
import { launch } from "../../tests/web/browser/chromium.mjs";
import { startServer } from "../../tests/web/browser/server.mjs";

const site = resolve(process.argv[2] || "build/web/site");
const loads = Number(process.argv[3] || 7);
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const limit = (ms, what, p) => Promise.race([p, new Promise((_, fail) =>
  setTimeout(() => fail(new Error(`${what}: no answer after ${ms} ms`)), ms).unref())]);

const servers = { br: await startServer(site), gzip: await startServer(site, { encodings: ["gzip"] }) };
const browser = await launch();
const runs = { br: [], gzip: [] };
for (let i = 0; i < loads; ++i) {
  for (const [name, web] of Object.entries(servers)) {
    // A fresh profile each time: nothing cached, no service worker yet.
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                               hasTouch: true, isMobile: true });
    const page = await context.newPage();
    const from = web.sent.length;
    await page.goto(web.url);
    const [ms, early, marks] = await limit(30_000, "the first menu frame", page.evaluate(() =>
      window.geoquiz.firstFrame.then(() => [window.geoquiz.firstFrameMs,
        ["/"].concat(performance.getEntriesByType("resource")
          .filter((e) => e.responseEnd <= window.geoquiz.firstFrameMs).map((e) => new URL(e.name).pathname)),
        Object.fromEntries(performance.getEntriesByType("mark").map((m) => [m.name, m.startTime]))])));
    const seen = new Set(early);
    const before = web.sent.slice(from).filter((r) => seen.delete(r.path === "/index.html" ? "/" : r.path));
    runs[name].push({ ms, bytes: before.reduce((n, r) => n + r.bytes, 0), requests: before.length,
                      content: marks["geoquiz-content-written"] });
    await context.close();
  }
}
await browser.close();
for (const web of Object.values(servers)) web.server.close();
for (const [name, r] of Object.entries(runs)) {
  const ms = r.map((x) => x.ms);
  console.log(`${name}: ${loads} loads: first menu frame median ${Math.round(median(ms))} ms ` +
              `(min ${Math.round(Math.min(...ms))}, max ${Math.round(Math.max(...ms))}); ` +
              `content and compiled wasm ready median ${Math.round(median(r.map((x) => x.content)))} ms; ` +
              `bytes before the frame median ${median(r.map((x) => x.bytes))} in ${median(r.map((x) => x.requests))} requests`);
}
