// Idle cost of the web build in headless Chromium: the frames the game draws and the
// processor time of the browser's processes (the page's renderer, the GPU process that
// runs its WebGL, the browser itself) while it sits on a menu for a stretch of real
// time: menu 9 (only the background drifts), then menus 11 and 5, on a device whose
// background drifts and on one of 1 GB, where it stands still and nothing moves at all;
// then with the page hidden. Also the wasm-side start-up time (content written to the
// first frame) and the page's memory once menu 9 has settled: the JavaScript heap after
// a garbage collection, its array buffers (the file system's files among them) and the
// wasm memory. Loads repeat and the medians are printed. Not part of the tests:
//   node bench/web/idle.mjs [SITE[,SITE...]] [LOADS] [SECONDS] [SCALES]
//   (after bash tools/web.sh build; several sites, such as a build before and after a
//   change, take turns in one run; SCALES the device scales, "3,1" unless given;
//   playwright-core from tests/web/browser, installed by bash tools/web.sh test)
import { resolve } from "node:path";
import { launch } from "../../tests/web/browser/chromium.mjs";
import { startServer } from "../../tests/web/browser/server.mjs";

const sites = (process.argv[2] || "build/web/site").split(",").map((p) => resolve(p));
const loads = Number(process.argv[3] || 3);
const seconds = Number(process.argv[4] || 10);
const scales = (process.argv[5] || "3,1").split(",").map(Number);
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

const servers = await Promise.all(sites.map((site) => startServer(site)));
const browser = await launch();
const system = await browser.newBrowserCDPSession();
// Processor seconds of every process of the browser so far, by process id.
const cpuTimes = async () => new Map((await system.send("SystemInfo.getProcessInfo")).processInfo
  .map((p) => [p.id, p.cpuTime]));
const cpuSince = (before, after) => {
  let sum = 0;
  for (const [id, t] of after) sum += t - (before.get(id) || 0);
  return sum;
};
const devices = [{ name: "drifting", memoryGB: 0 }, { name: "1 GB, still", memoryGB: 1 }];
const runs = new Map(); // "site, device scale, device" -> loads
for (let i = 0; i < loads; ++i) {
  for (const [n, web] of servers.entries()) for (const scale of scales) for (const device of devices) {
    const key = `${sites[n]} at device scale ${scale}, ${device.name}`;
    if (!runs.has(key)) runs.set(key, []);
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: scale,
                                               hasTouch: true, isMobile: true });
    if (device.memoryGB)
      await context.addInitScript((gb) => Object.defineProperty(navigator, "deviceMemory", { value: gb }),
                                  device.memoryGB);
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
    // `seconds` of real time on the menu shown now: frames drawn and run, cores busy.
    // (print frames counts the frames since it last answered.)
    const idle = async (s) => {
      await frames();
      const c0 = await cpuTimes();
      await page.waitForTimeout(s * 1000);
      const f = await frames(), c1 = await cpuTimes();
      return { drawn: f.drawn, run: f.run, cores: cpuSince(c0, c1) / s };
    };
    const menus = {};
    menus[9] = await idle(seconds);
    // The driver's taps run the frames of each menu change at once; then it settles.
    for (const [menu, tap] of [[11, "tap SettingsButton"], [5, "tap m11_Button_ChangeLanguage"]]) {
      await page.evaluate((t) => window.geoquiz.run(t), tap);
      await page.waitForFunction((m) => window.geoquiz.run("print menu") === `menu ${m}\n`, menu, { polling: 100 });
      await page.waitForTimeout(3000);
      menus[menu] = await idle(seconds);
    }
    await page.evaluate(() => {
      Object.defineProperty(document, "hidden", { value: true, configurable: true });
      Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    const hidden = await idle(2);
    runs.get(key).push({ menus, hidden, startup: marks["geoquiz-first-frame"] - marks["geoquiz-content-written"],
                         heap, buffers, wasm });
    await context.close();
  }
}
await browser.close();
for (const web of servers) web.server.close();
const each = (r, f) => r.map(f).join(", ");
for (const [key, r] of runs) {
  const lines = [`${key}: ${loads} loads`];
  for (const menu of [9, 11, 5]) {
    const m = r.map((x) => x.menus[menu]);
    lines.push(`  idle on menu ${menu} for ${seconds} s: drawn median ${median(m.map((x) => x.drawn))} of ` +
               `${median(m.map((x) => x.run))} frames run (each: ${each(m, (x) => x.drawn)}); ` +
               `browser processes median ${median(m.map((x) => x.cores)).toFixed(3)} cores ` +
               `(each: ${each(m, (x) => x.cores.toFixed(3))})`);
  }
  lines.push(`  hidden 2 s: drawn ${each(r, (x) => x.hidden.drawn)} of ${each(r, (x) => x.hidden.run)}; ` +
             `cores median ${median(r.map((x) => x.hidden.cores)).toFixed(3)}`);
  lines.push(`  content written to first frame median ${Math.round(median(r.map((x) => x.startup)))} ms ` +
             `(each: ${each(r, (x) => Math.round(x.startup))}); JavaScript heap median ` +
             `${median(r.map((x) => x.heap))} B, array buffers ${median(r.map((x) => x.buffers))} B, ` +
             `wasm memory ${median(r.map((x) => x.wasm))} B`);
  console.log(lines.join("\n"));
}
