// First load of the web build in headless Chromium, repeated: the time from navigation
// to the first menu frame, the bytes sent before it, from a server that sends brotli (as
// over https) and from one that sends gzip only, loads taking turns; the longest task of
// the page's main thread before that frame (the Long Tasks API reports tasks of 50 ms
// and more: "under 50" when there was none), the longest of them from the content written
// on (the program's own start, after the page's work) and where the time goes (the marks).
// Several sites, such as a build before and after a change, take turns in one run; the
// medians of each come with their ratio to the first site's. Not part of the tests:
//   node bench/web/first-load.mjs [SITE[,SITE...]] [LOADS] [SCALE]
//   (after bash tools/web.sh build; SCALE the device scale, 3 unless given;
//   playwright-core from tests/web/browser, installed by bash tools/web.sh test)
import { resolve } from "node:path";
import { launch } from "../../tests/web/browser/chromium.mjs";
import { startServer } from "../../tests/web/browser/server.mjs";

const sites = (process.argv[2] || "build/web/site").split(",").map((p) => resolve(p));
const loads = Number(process.argv[3] || 7);
const scale = Number(process.argv[4] || 3);
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const limit = (ms, what, p) => Promise.race([p, new Promise((_, fail) =>
  setTimeout(() => fail(new Error(`${what}: no answer after ${ms} ms`)), ms).unref())]);

const servers = [];
for (const site of sites)
  servers.push({ site, br: await startServer(site), gzip: await startServer(site, { encodings: ["gzip"] }) });
const browser = await launch();
const runs = new Map(); // "site: encoding" -> loads
for (let i = 0; i < loads; ++i) {
  for (const s of servers) for (const name of ["br", "gzip"]) {
    const web = s[name];
    const key = `${s.site}: ${name}`;
    if (!runs.has(key)) runs.set(key, []);
    // A fresh profile each time: nothing cached, no service worker yet.
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: scale,
                                               hasTouch: true, isMobile: true });
    await context.addInitScript(() => {
      window.__longTasks = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.__longTasks.push([e.startTime, e.duration]);
      }).observe({ type: "longtask", buffered: true });
    });
    const page = await context.newPage();
    const from = web.sent.length;
    await page.goto(web.url);
    const [ms, early, marks] = await limit(30_000, "the first menu frame", page.evaluate(() =>
      window.geoquiz.firstFrame.then(() => [window.geoquiz.firstFrameMs,
        ["/"].concat(performance.getEntriesByType("resource")
          .filter((e) => e.responseEnd <= window.geoquiz.firstFrameMs).map((e) => new URL(e.name).pathname)),
        Object.fromEntries(performance.getEntriesByType("mark").map((m) => [m.name, m.startTime]))])));
    // The task that drew the first frame ends after it: give the observer a moment.
    await page.waitForTimeout(300);
    const tasks = await page.evaluate((until) => window.__longTasks.filter(([at]) => at <= until), ms);
    const seen = new Set(early);
    const before = web.sent.slice(from).filter((r) => seen.delete(r.path === "/index.html" ? "/" : r.path));
    // The program's own start: the tasks that end after the content is written into its
    // file system (the one that writes it goes on into main).
    const own = tasks.filter(([at, d]) => at + d > marks["geoquiz-content-written"]);
    runs.get(key).push({ ms, bytes: before.reduce((n, r) => n + r.bytes, 0), requests: before.length,
                         content: marks["geoquiz-content-written"],
                         longest: Math.max(0, ...tasks.map(([, d]) => d)), long: tasks.length,
                         longestOwn: Math.max(0, ...own.map(([, d]) => d)) });
    await context.close();
  }
}
await browser.close();
for (const s of servers) for (const name of ["br", "gzip"]) s[name].server.close();
const first = new Map();
for (const [key, r] of runs) {
  const name = key.slice(key.lastIndexOf(": ") + 2);
  const ms = r.map((x) => x.ms), longest = median(r.map((x) => x.longest));
  const longestOwn = median(r.map((x) => x.longestOwn));
  const figures = { ms: median(ms), longest, longestOwn, wasm: median(r.map((x) => x.ms - x.content)) };
  if (!first.has(name)) first.set(name, figures);
  const base = first.get(name);
  const ratio = (f) => (base[f] > 0 ? ` (${(figures[f] / base[f]).toFixed(2)} x)` : "");
  console.log(`${key}: ${loads} loads at device scale ${scale}: first menu frame median ${Math.round(figures.ms)} ms` +
              `${ratio("ms")} (min ${Math.round(Math.min(...ms))}, max ${Math.round(Math.max(...ms))}); ` +
              `content and compiled wasm ready median ${Math.round(median(r.map((x) => x.content)))} ms, ` +
              `from there to the frame ${Math.round(figures.wasm)} ms${ratio("wasm")}; longest main-thread ` +
              `task before it median ${longest > 0 ? Math.round(longest) + " ms" + ratio("longest") : "under 50 ms"} ` +
              `(each: ${r.map((x) => Math.round(x.longest)).join(", ")}; tasks of 50 ms or more median ` +
              `${median(r.map((x) => x.long))}), of the program's start from there median ` +
              `${longestOwn > 0 ? Math.round(longestOwn) + " ms" + ratio("longestOwn") : "under 50 ms"} ` +
              `(each: ${r.map((x) => Math.round(x.longestOwn)).join(", ")}); bytes before the frame median ${median(r.map((x) => x.bytes))} ` +
              `in ${median(r.map((x) => x.requests))} requests`);
}
