// The web build in headless Chromium with touch: menu 9 on screen (pixels), taps through
// menus 9 and 10 into a quiz, a setting kept across a reload and a killed tab, a damaged
// store started fresh and the player told, storage that cannot be opened, read or refuses a
// save, the browser's back going through the menus, a two-finger pinch zooming the
// find-on-the-map map, and the offline second start. Every wait has a time limit and
// fails saying what it waited for.
// The page's window.geoquiz.run answers the headless driver's commands, so the checks
// read the same answers as the driver's scripts. Also measures the first load.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { dirname, extname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { launch } from "./chromium.mjs";
import { COMPRESSED, startServer } from "./server.mjs";
import { firstLoadFiles } from "./first-load.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.env.GEOQUIZ_WEB_SITE || join(here, "../../../build/web/site"));
const outDir = resolve(site, ".."); // figures and screenshots go beside the site
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
// The flows run at one device pixel per CSS pixel: the CPU's WebGL draws 9 times fewer
// pixels, so the game keeps its real pace on a busy machine.
const PHONE_FLOW = { ...PHONE, deviceScaleFactor: 1 };
const TABLET = { viewport: { width: 820, height: 1180 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

// Every wait ends: a test that gets no answer fails with what it waited for.
const TEST = { timeout: 90_000 };
const WAIT_MS = 20_000;

// `promise`, or a failure naming `what` after `ms`.
function within(ms, what, promise) {
  let timer;
  const late = new Promise((_, fail) => {
    timer = setTimeout(() => fail(new Error(`${what}: no answer after ${ms} ms`)), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

let browser, web;
before(async () => {
  statSync(join(site, "index.html")); // the site must be built: bash tools/web.sh build
  web = await startServer(site);
  browser = await within(WAIT_MS, "launching Chromium", launch());
}, TEST);
after(async () => {
  await within(WAIT_MS, "closing Chromium", browser?.close() ?? Promise.resolve()).catch(() => {});
  web?.server.close();
  web?.server.closeAllConnections?.();
}, TEST);

// The paths the page had fetched when its first menu frame was presented, from the
// browser's own resource timing (the document itself first).
const fetchedBeforeFirstFrame = (page) => ask(page, "the resource timings", () => ["/"].concat(performance.getEntriesByType("resource")
  .filter((e) => e.responseEnd <= window.geoquiz.firstFrameMs).map((e) => new URL(e.name).pathname)));

// The page's first menu frame, or a failure with the reason the page gives (the
// program's last error lines) or the page's uncaught errors.
async function firstFrame(page) {
  try {
    await within(WAIT_MS, "the first menu frame", page.evaluate(() => window.geoquiz.firstFrame));
  } catch (e) {
    const errors = page.errors.length ? `; page errors: ${page.errors.join(" | ")}` : "";
    throw new Error(`${e.message}${errors}`);
  }
}

async function open(context, { log } = {}) {
  const page = await context.newPage();
  page.setDefaultTimeout(WAIT_MS); // every wait of Playwright's own
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(String(e)));
  if (log) page.on("console", (m) => log.push(m.text()));
  await page.goto(web.url);
  await firstFrame(page);
  return page;
}

// A page script that must answer soon.
const ask = (page, what, fn, arg) => within(WAIT_MS, what, page.evaluate(fn, arg));

const run = (page, line) => ask(page, `"${line}"`, (l) => window.geoquiz.run(l), line);
const where = (page, name) => ask(page, `where ${name} is`, (n) => window.geoquiz.where(n), name);

// Waits until the driver's answer to `line` is `answer` (the game runs in real time).
async function until(page, line, answer, timeout = 8000) {
  await page.waitForFunction(([l, a]) => window.geoquiz.run(l) === a + "\n", [line, answer],
                             { timeout, polling: 100 }).catch(async () => {
    assert.fail(`"${line}" answered "${(await run(page, line)).trim()}", not "${answer}", after ${timeout} ms`);
  });
}

// Menu 9 after the opening: the continue button faded in and taking taps.
async function menu9Ready(page) {
  await until(page, "print menu", "menu 9");
  // The opening grows the button in from nothing: shown, at full size and opacity.
  await page.waitForFunction(() => /shown=1 .*scale=1 .*color=[^ ]*,1 /.test(window.geoquiz.run("print node m9_Continue_Button")),
                             null, { polling: 100 }).catch(async () => {
    assert.fail(`the continue button did not settle: ${(await run(page, "print node m9_Continue_Button")).trim()}`);
  });
  await page.waitForTimeout(300); // the rest of the menu's fade-in
}

// A real touch tap (touchstart, touchend) where the driver's tap on the node would land.
async function tap(page, name) {
  const at = await where(page, name);
  assert.ok(at, `${name} is not shown`);
  await page.touchscreen.tap(at.x, at.y);
}

// The RGBA of screenshot pixels at CSS points, decoded by the browser itself.
async function pixels(page, png, points, scale) {
  return ask(page, "decoding a screenshot", async ([b64, pts, s]) => {
    const blob = await (await fetch("data:image/png;base64," + b64)).blob();
    const bitmap = await createImageBitmap(blob);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = canvas.getContext("2d");
    g.drawImage(bitmap, 0, 0);
    return pts.map(([x, y]) => Array.from(g.getImageData(Math.round(x * s), Math.round(y * s), 1, 1).data));
  }, [png.toString("base64"), points, scale]);
}

test("menu 9 shows, and touch taps go through menus 9 and 10 into a multiple-choice quiz", TEST, async () => {
  const context = await browser.newContext(PHONE);
  const startIndex = web.sent.length;
  const page = await open(context);
  // What the page had received when its first menu frame was presented.
  const firstFrameMs = await ask(page, "the first frame's time", () => window.geoquiz.firstFrameMs);
  // The offline copy and the pictures the first frame asked for come after it.
  const early = new Set(await fetchedBeforeFirstFrame(page));
  const beforeFirstFrame = web.sent.slice(startIndex).filter((r) => early.delete(r.path === "/index.html" ? "/" : r.path));
  // (Two outlines are on menu 9 itself, in its multiple-choice example.)
  const later = beforeFirstFrame.filter((r) => /_(flags|regionGroups|languageFlags)_/.test(r.path));
  assert.deepEqual(later.map((r) => r.path), [], "pictures menu 9 does not show came before its first frame");
  // The byte budget (first-load.test.mjs) counts every file this first frame waited for;
  // a picture fetched on first use that came early is not waited for.
  const counted = new Set(firstLoadFiles(site).map((p) => "/" + p));
  const onFirstUse = new Set(JSON.parse(readFileSync(join(site, "content-europe.json"), "utf8")).files
    .filter((f) => f.later).map((f) => "/" + f.path));
  const uncounted = beforeFirstFrame.map((r) => r.path).filter((p) => !counted.has(p) && !onFirstUse.has(p));
  assert.deepEqual(uncounted, [], "fetched before the first frame but not counted in the byte budget");
  await menu9Ready(page);

  const shot = await page.screenshot();
  const button = await where(page, "m9_Continue_Button");
  const [yellow, sky] = await pixels(page, shot, [[button.x, button.y + 8], [8, PHONE.viewport.height / 2]],
                                     PHONE.deviceScaleFactor);
  assert.ok(yellow[0] > 200 && yellow[1] > 150 && yellow[2] < 120, `continue button pixel ${yellow}`);
  assert.ok(sky[2] > sky[0] + 60, `background pixel ${sky} is not the menu's blue`);
  mkdirSync(join(outDir, "screens"), { recursive: true });
  writeFileSync(join(outDir, "screens", "web-phone.png"), shot);
  // The canvas's renderer holds a texture for each picture menu 9 draws.
  const textures = await run(page, "print textures");
  assert.ok(/^textures [1-9]\d*\n$/.test(textures), `"print textures" answered "${textures.trim()}"`);

  await tap(page, "m9_GameType_Next"); // multiple choice
  await page.waitForTimeout(1200);
  await tap(page, "m9_Continue_Button");
  await until(page, "print menu", "menu 10");
  assert.equal(await run(page, "print pref GameTypePage"), "pref GameTypePage int:1\n");
  await page.waitForTimeout(1500);
  await tap(page, "m10_Continue_Button");
  await until(page, "print menu", "menu 7");
  await page.waitForTimeout(1500);
  await tap(page, "m7_StartQuiz_Button");
  await until(page, "print menu", "menu 0");
  assert.match(await run(page, "print question"), /^question [A-Z]/);
  // The start-up and the menus up to the quiz read (and parse) the map template and the
  // screen design once.
  const reads = await ask(page, "the file reads", () =>
    ["/data/editions/europe/eu_Map.json", "/data/assets/screen/GameScreen.json"].map((f) => window.geoquiz.fileReads(f)));
  assert.deepEqual(reads, [1, 1], "reads of the map template and the screen design");
  await context.close();

  const wasm = readFileSync(join(site, "geoquiz-web.wasm"));
  // The size of a file as sent with `suffix`'s encoding (its kept copy; pictures as stored).
  const asSent = (path, suffix) => statSync(join(site, path + (COMPRESSED.has(extname(path)) ? "" : suffix))).size;
  const figures = {
    firstFrameMs: Math.round(firstFrameMs),
    // As this server sent them: brotli, which Chromium takes from a secure origin.
    bytesBeforeFirstFrame: beforeFirstFrame.reduce((n, r) => n + r.bytes, 0),
    encodings: [...new Set(beforeFirstFrame.map((r) => r.encoding))],
    requestsBeforeFirstFrame: beforeFirstFrame.length,
    // What a server without brotli (its zopfli gzip copies) would have sent for the same requests.
    gzipBytesBeforeFirstFrame: beforeFirstFrame.reduce((n, r) => n + asSent(r.path, ".gz"), 0),
    wasmBytes: wasm.length,
    wasmGzipBytes: asSent("geoquiz-web.wasm", ".gz"),
    wasmBrotliBytes: asSent("geoquiz-web.wasm", ".br"),
    byKind: {},
    requests: beforeFirstFrame.map((r) => `${r.path} ${r.bytes} ${r.encoding}`),
  };
  for (const r of beforeFirstFrame) {
    const kind = r.path.endsWith(".png") ? "pictures (png)" : r.path.endsWith(".wasm") ? "wasm"
      : r.path.endsWith(".ttf") ? "fonts" : r.path.endsWith(".json") ? "json (screen, map, lists)"
      : r.path.endsWith(".csv") ? "tables (csv)" : "page and scripts";
    figures.byKind[kind] = (figures.byKind[kind] || 0) + r.bytes;
  }
  writeFileSync(join(outDir, "figures.json"), JSON.stringify(figures, null, 1) + "\n");
  const { requests, ...summary } = figures;
  console.log("first load:", JSON.stringify(summary));
});

test("the tablet viewport shows menu 9 fitted; the start leaves the page its turns between its steps", TEST, async () => {
  const context = await browser.newContext(TABLET);
  // A task of the page's own, posted again each time it runs until the first frame:
  // the times it ran fall between the start's steps when the start yields to the page.
  await context.addInitScript(() => {
    window.pageTurns = [];
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      window.pageTurns.push(performance.now());
      if (!window.geoquiz || window.geoquiz.firstFrameMs === null) channel.port2.postMessage(0);
    };
    channel.port2.postMessage(0);
  });
  const page = await open(context);
  const start = await ask(page, "the start's marks and the page's turns", () => ({
    marks: Object.fromEntries(performance.getEntriesByType("mark").map((m) => [m.name, m.startTime])),
    turns: window.pageTurns,
    // The context is taken with only the extensions the renderer asks for: turning on
    // every one the browser has was a long part of the start.
    allExtensionsOn: "disjointTimerQueryExt" in Module.ctx,
  }));
  const steps = ["content-written", "content-built", "screen-built", "game-started", "first-frame"];
  for (let i = 1; i < steps.length; ++i) {
    const [from, to] = [start.marks["geoquiz-" + steps[i - 1]], start.marks["geoquiz-" + steps[i]]];
    assert.ok(from !== undefined && to !== undefined, `marks ${steps[i - 1]}, ${steps[i]}: ${JSON.stringify(start.marks)}`);
    assert.ok(start.turns.some((t) => t > from && t < to), `the page had no turn between ${steps[i - 1]} ` +
              `(${from} ms) and ${steps[i]} (${to} ms)`);
  }
  assert.equal(start.allExtensionsOn, false, "every WebGL extension was turned on");
  await menu9Ready(page);
  const shot = await page.screenshot();
  writeFileSync(join(outDir, "screens", "web-tablet.png"), shot);
  const button = await where(page, "m9_Continue_Button");
  // Fitted like the desktop window: the whole design is visible, centred.
  assert.ok(Math.abs(button.x - TABLET.viewport.width / 2) < 2, `button at ${button.x}`);
  const [yellow] = await pixels(page, shot, [[button.x, button.y + 8]], TABLET.deviceScaleFactor);
  assert.ok(yellow[0] > 200 && yellow[1] > 150 && yellow[2] < 120, `continue button pixel ${yellow}`);
  await context.close();
});

// The frames the game drew and ran during the driver command `line` ("wait 10"), read
// by the driver's `print frames` before and after it, with no browser frame between.
async function framesOver(page, line) {
  const answer = await ask(page, `the frames of "${line}"`, (l) => {
    window.geoquiz.run("print frames");
    window.geoquiz.run(l);
    return window.geoquiz.run("print frames");
  }, line);
  const m = /^frames drawn (\d+) of (\d+)\n$/.exec(answer);
  assert.ok(m, `"print frames" answered "${answer.trim()}"`);
  return { drawn: Number(m[1]), run: Number(m[2]) };
}

// Sets what document.hidden says and tells the page, as a browser does when its tab
// goes to the background or comes back.
const setHidden = (page, hidden) => ask(page, "the visibility change", (h) => {
  Object.defineProperty(document, "hidden", { value: h, configurable: true });
  Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
  document.dispatchEvent(new Event("visibilitychange"));
}, hidden);

test("menu 9's drift is drawn once it has moved a device pixel, and a hidden page draws nothing", TEST, async () => {
  // The driver's `wait` runs frames of 1/60 s at once: the same count on any machine.
  const drift = {};
  for (const scale of [1, 2]) {
    const context = await browser.newContext({ ...PHONE_FLOW, deviceScaleFactor: scale });
    const page = await open(context);
    await menu9Ready(page);
    await run(page, "wait 5"); // the drift at its full speed
    drift[scale] = await framesOver(page, "wait 10");
    assert.equal(drift[scale].run, 600);
    if (scale === 1) {
      await setHidden(page, true);
      assert.deepEqual(await framesOver(page, "wait 2"), { drawn: 0, run: 120 }, "frames drawn while hidden");
      // The browser's own frames, if it still gives a hidden page any, draw nothing either.
      await run(page, "print frames");
      await page.waitForTimeout(500);
      assert.match(await run(page, "print frames"), /^frames drawn 0 of/, "frames drawn by the page's loop while hidden");
      await setHidden(page, false);
      await page.waitForFunction(() => /^frames drawn [1-9]/.test(window.geoquiz.run("print frames")), null,
                                 { polling: 100, timeout: 5000 })
        .catch(() => assert.fail("nothing drawn after the page came back"));
    }
    await context.close();
  }
  console.log("menu 9 idle for 10 s of frames:", JSON.stringify(drift));
  // Every other frame would be drawn at the ambient pace of 30 a second (300 of 600);
  // at one CSS pixel a device pixel the drift moves a pixel only every few frames.
  assert.ok(drift[1].drawn > 0 && drift[1].drawn <= 225, `drawn at device scale 1: ${JSON.stringify(drift[1])}`);
  assert.ok(drift[2].drawn > drift[1].drawn, `the step follows the device pixels: ${JSON.stringify(drift)}`);
});

test("where nothing moves the page ticks a few times a second, and a tap is taken at once", TEST, async () => {
  const context = await browser.newContext(PHONE_FLOW);
  // A device of 1 GB: the background stands still, so nothing moves once menu 9 is open.
  await context.addInitScript(() => Object.defineProperty(navigator, "deviceMemory", { value: 1 }));
  const page = await open(context);
  await menu9Ready(page);
  await page.waitForTimeout(1000);
  await run(page, "print frames");
  await page.waitForTimeout(2000);
  const answer = await run(page, "print frames");
  const rest = /^frames drawn (\d+) of (\d+)\n$/.exec(answer);
  assert.ok(rest, `"print frames" answered "${answer.trim()}"`);
  assert.equal(Number(rest[1]), 0, "frames drawn where nothing moves");
  // The browser's animation frames would have been about 120; ten ticks a second at rest.
  assert.ok(Number(rest[2]) > 0 && Number(rest[2]) <= 45, `frames run at rest in 2 s: ${rest[2]}`);
  await tap(page, "SettingsButton");
  await until(page, "print menu", "menu 11", 3000);
  await context.close();
});

test("a changed setting is still there after a reload one second later", TEST, async () => {
  const context = await browser.newContext(PHONE_FLOW);
  const page = await open(context);
  await menu9Ready(page);
  assert.equal(await run(page, "print pref isSoundEnabled"), "pref isSoundEnabled <absent>\n");
  await tap(page, "SettingsButton");
  await until(page, "print menu", "menu 11");
  await page.waitForTimeout(1500);
  // The language page's flags are fetched when it first shows them.
  const flags = async () => (await ask(page, "the pictures to come", () => window.geoquiz.picturesToCome()))
    .filter((p) => p.includes("_languageFlags_")).length;
  assert.equal(await flags(), 6, "the language flags came before the language page showed them");
  await tap(page, "m11_Button_ChangeLanguage");
  await until(page, "print menu", "menu 5");
  for (let i = 0; i < 50 && (await flags()) > 0; ++i) await page.waitForTimeout(100);
  assert.equal(await flags(), 0, "the language page's flags were not fetched");
  await tap(page, "BackButton");
  await until(page, "print menu", "menu 11");
  await page.waitForTimeout(1500);
  await tap(page, "m11_Button_Sound_Off");
  await until(page, "print pref isSoundEnabled", "pref isSoundEnabled int:0");
  await page.waitForTimeout(1000); // the store's promise: durable within a second
  await page.reload();
  await firstFrame(page);
  assert.equal(await run(page, "print pref isSoundEnabled"), "pref isSoundEnabled int:0\n");
  await context.close();
});

// Kills the page's process, as a phone kills a background tab: no unload, no last word.
async function kill(context, page) {
  const cdp = await context.newCDPSession(page);
  const crashed = new Promise((ok) => page.once("crash", ok));
  cdp.send("Page.crash").catch(() => {}); // answered by no one: the page is gone
  await within(WAIT_MS, "the page's crash", crashed);
}

test("a change is kept when the tab is killed a second later, or at once after it is hidden", TEST, async () => {
  const context = await browser.newContext(PHONE_FLOW);
  let page = await open(context);
  await menu9Ready(page);
  await tap(page, "SettingsButton");
  await until(page, "print menu", "menu 11");
  await page.waitForTimeout(1500);
  await tap(page, "m11_Button_Sound_Off");
  await until(page, "print pref isSoundEnabled", "pref isSoundEnabled int:0");
  await page.waitForTimeout(1000); // the store's promise: durable within a second
  await kill(context, page);
  page = await open(context);
  assert.equal(await run(page, "print pref isSoundEnabled"), "pref isSoundEnabled int:0\n");

  await menu9Ready(page);
  await tap(page, "SettingsButton");
  await until(page, "print menu", "menu 11");
  await page.waitForTimeout(1500);
  await tap(page, "m11_Button_Sound_On");
  // The moment the game has the change, the page goes to the background and is killed.
  await page.waitForFunction(() => {
    if (window.geoquiz.run("print pref isSoundEnabled") !== "pref isSoundEnabled int:1\n") return false;
    Object.defineProperty(document, "hidden", { value: true, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
    return true;
  }, null, { polling: "raf" });
  await kill(context, page);
  page = await open(context);
  assert.equal(await run(page, "print pref isSoundEnabled"), "pref isSoundEnabled int:1\n");
  await context.close();
});

test("a damaged store is reported in one line and the game starts with defaults", TEST, async () => {
  const context = await browser.newContext(PHONE_FLOW);
  const log = [];
  const page = await open(context, { log });
  await menu9Ready(page);
  await tap(page, "SettingsButton");
  await until(page, "print menu", "menu 11");
  await page.waitForTimeout(1500);
  await tap(page, "m11_Button_Sound_Off");
  await until(page, "print pref isSoundEnabled", "pref isSoundEnabled int:0");
  await ask(page, "saving the preferences", () => window.geoquiz.saved());
  // Break the record behind the program's back, as a crash in a bad moment could not.
  await ask(page, "breaking the store record", () => new Promise((ok, fail) => {
    const r = indexedDB.open("geoquiz", 1);
    r.onsuccess = () => {
      const tx = r.result.transaction("files", "readwrite");
      tx.objectStore("files").put('{"version": 1, "values": {"isSound', "geoquiz/europe/preferences.json");
      tx.oncomplete = () => { r.result.close(); ok(); };
      tx.onerror = () => fail(tx.error);
    };
  }));
  log.length = 0;
  await page.reload();
  await firstFrame(page);
  await until(page, "print menu", "menu 9");
  assert.equal(await run(page, "print pref isSoundEnabled"), "pref isSoundEnabled <absent>\n");
  const lines = log.filter((l) => l.includes("geoquiz/europe/preferences.json is damaged"));
  assert.equal(lines.length, 1, log.join("\n"));
  assert.match(lines[0], /moved it to geoquiz\/europe\/preferences\.json\.damaged-.* and started with defaults/);
  // The player is told over the main menu, once, and a tap closes it.
  await until(page, "print visible RecordsNotice", "visible RecordsNotice true");
  assert.match(await run(page, "print text RecordsNotice_Text"), /^text RecordsNotice_Text Your saved progress was damaged/);
  await page.waitForTimeout(1000);
  mkdirSync(join(outDir, "screens"), { recursive: true });
  await page.screenshot({ path: join(outDir, "screens", "records-notice-phone-en.png") });
  await tap(page, "RecordsNotice_Button");
  await until(page, "print visible RecordsNotice", "visible RecordsNotice false");
  await context.close();
});

// Storage that takes a write and then fails to commit it, as a full quota does.
const FULL_STORAGE = () => {
  const commit = IDBTransaction.prototype.commit;
  IDBTransaction.prototype.commit = function () {
    if (window.__geoquizStorageFull) { this.abort(); return; }
    return commit.call(this);
  };
};

// Storage that opens but whose records cannot be read, once the page's session asks for
// it: the read transaction aborts, as a browser's does when it cannot get at the data.
const UNREADABLE_STORAGE = () => {
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (names, mode, ...rest) {
    const tx = transaction.call(this, names, mode, ...rest);
    if (mode !== "readwrite" && sessionStorage.getItem("geoquizUnreadable")) queueMicrotask(() => tx.abort());
    return tx;
  };
};

test("storage that cannot be read is left alone and told at the start", TEST, async () => {
  const context = await browser.newContext(PHONE_FLOW);
  await context.addInitScript(UNREADABLE_STORAGE);
  const log = [];
  const page = await open(context, { log });
  await menu9Ready(page);
  await tap(page, "SettingsButton");
  await until(page, "print menu", "menu 11");
  await page.waitForTimeout(1500);
  // Stored as a record of its own: sound off, then on again.
  await tap(page, "m11_Button_Sound_Off");
  await until(page, "print pref isSoundEnabled", "pref isSoundEnabled int:0");
  await page.waitForTimeout(800);
  await tap(page, "m11_Button_Sound_On");
  await until(page, "print pref isSoundEnabled", "pref isSoundEnabled int:1");
  await ask(page, "saving the preferences", () => window.geoquiz.saved());
  await ask(page, "making the storage unreadable", () => sessionStorage.setItem("geoquizUnreadable", "1"));
  log.length = 0;
  await page.reload();
  await firstFrame(page);
  await menu9Ready(page);
  const lines = log.filter((l) => l.includes("the browser's storage cannot be read"));
  assert.equal(lines.length, 1, log.join("\n"));
  assert.doesNotMatch(lines[0], /\(null\)/);
  await until(page, "print visible RecordsNotice", "visible RecordsNotice true");
  assert.match(await run(page, "print text RecordsNotice_Text"), /^text RecordsNotice_Text Your saved progress could not be opened on this device/);
  assert.equal(await run(page, "print pref isSoundEnabled"), "pref isSoundEnabled <absent>\n");
  await page.waitForTimeout(1000);
  await tap(page, "RecordsNotice_Button");
  await until(page, "print visible RecordsNotice", "visible RecordsNotice false");
  // What this run records is not written over the stored records.
  await tap(page, "SettingsButton");
  await until(page, "print menu", "menu 11");
  await page.waitForTimeout(1500);
  await tap(page, "m11_Button_Sound_Off");
  await until(page, "print pref isSoundEnabled", "pref isSoundEnabled int:0");
  await ask(page, "saving the preferences", () => window.geoquiz.saved());
  await ask(page, "making the storage readable", () => sessionStorage.removeItem("geoquizUnreadable"));
  await page.reload();
  await firstFrame(page);
  await until(page, "print menu", "menu 9");
  assert.equal(await run(page, "print pref isSoundEnabled"), "pref isSoundEnabled int:1\n");
  assert.equal(await run(page, "print visible RecordsNotice"), "visible RecordsNotice false\n");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("storage that cannot be opened is told at the start", TEST, async () => {
  const context = await browser.newContext(PHONE_FLOW);
  await context.addInitScript(() => {
    IDBFactory.prototype.open = function () { throw new DOMException("storage is off", "SecurityError"); };
  });
  const page = await open(context);
  await menu9Ready(page);
  await until(page, "print visible RecordsNotice", "visible RecordsNotice true");
  assert.match(await run(page, "print text RecordsNotice_Text"), /^text RecordsNotice_Text Your progress cannot be saved on this device/);
  await context.close();
});

test("storage that refuses a save is told once, and a later save keeps everything", TEST, async () => {
  const context = await browser.newContext({ ...TABLET, viewport: { width: 1180, height: 820 }, locale: "de-DE" });
  await context.addInitScript(FULL_STORAGE);
  let page = await open(context);
  await menu9Ready(page);
  assert.equal(await run(page, "print visible RecordsNotice"), "visible RecordsNotice false\n");
  await ask(page, "filling the storage", () => { window.__geoquizStorageFull = true; });
  await tap(page, "SettingsButton");
  await until(page, "print menu", "menu 11");
  await page.waitForTimeout(1500);
  await tap(page, "m11_Button_Sound_Off");
  await until(page, "print visible RecordsNotice", "visible RecordsNotice true");
  assert.match(await run(page, "print text RecordsNotice_Text"), /^text RecordsNotice_Text Dein Fortschritt kann auf diesem Gerät gerade nicht gespeichert werden/);
  await page.waitForTimeout(1000);
  mkdirSync(join(outDir, "screens"), { recursive: true });
  await page.screenshot({ path: join(outDir, "screens", "records-notice-tablet-de.png") });
  await tap(page, "RecordsNotice_Button");
  await until(page, "print visible RecordsNotice", "visible RecordsNotice false");
  await tap(page, "m11_Button_Sound_On");
  await page.waitForTimeout(1500);
  assert.equal(await run(page, "print visible RecordsNotice"), "visible RecordsNotice false\n", "told again");
  await ask(page, "freeing the storage", () => { window.__geoquizStorageFull = false; });
  await tap(page, "m11_Button_Sound_Off");
  await until(page, "print pref isSoundEnabled", "pref isSoundEnabled int:0");
  await ask(page, "saving the preferences", () => window.geoquiz.saved());
  await page.reload();
  await firstFrame(page);
  await until(page, "print menu", "menu 9");
  assert.equal(await run(page, "print pref isSoundEnabled"), "pref isSoundEnabled int:0\n");
  assert.equal(await run(page, "print visible RecordsNotice"), "visible RecordsNotice false\n");
  await context.close();
});

test("the browser's back goes back through the game's menus and leaves from the main menu", TEST, async () => {
  const context = await browser.newContext(PHONE_FLOW);
  const before = await context.newPage();
  await before.goto("about:blank"); // the page the player came from
  await before.close();
  const page = await context.newPage();
  await page.goto("about:blank");
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(String(e)));
  await page.goto(web.url);
  await firstFrame(page);
  await menu9Ready(page);
  await tap(page, "m9_Continue_Button"); // find on the map, standard
  await until(page, "print menu", "menu 7");
  await page.waitForTimeout(1500);
  await tap(page, "m7_StartQuiz_Button");
  await until(page, "print menu", "menu 0");
  await page.waitForTimeout(1500);
  // In the middle of a quiz: the game's back button, back to the levels, on the page.
  await within(WAIT_MS, "going back from the quiz", page.goBack());
  assert.equal(page.url(), web.url, "the back from the quiz left the page");
  await until(page, "print menu", "menu 7");
  await page.waitForTimeout(1500);
  await within(WAIT_MS, "going back from the levels", page.goBack());
  assert.equal(page.url(), web.url, "the back from the levels left the page");
  await until(page, "print menu", "menu 9");
  await page.waitForTimeout(1000);
  // The main menu has nothing to go back to: the browser leaves the game.
  await within(WAIT_MS, "going back from the main menu", page.goBack().catch(() => null));
  await page.waitForURL("about:blank", { timeout: WAIT_MS });
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a two-finger pinch on the find-on-the-map map changes its scale", TEST, async () => {
  const context = await browser.newContext(PHONE_FLOW);
  const page = await open(context);
  await menu9Ready(page);
  await tap(page, "m9_Continue_Button"); // find on the map is the default game type
  await until(page, "print menu", "menu 7");
  await page.waitForTimeout(1500);
  await tap(page, "m7_StartQuiz_Button");
  await until(page, "print menu", "menu 0");
  await page.waitForTimeout(2500);
  // A region's drawn size follows the map's zoom (the driver's answer, in design units).
  const width = async () => Number(/ w=([-0-9.e]+)/.exec(await run(page, "print region DE"))[1]);
  const before = await width();
  const c = await where(page, "q_Locations_MapBox_Mask");
  assert.ok(c, "the find-on-the-map map is not shown");
  const cdp = await context.newCDPSession(page);
  const touch = (type, touchPoints) =>
    within(WAIT_MS, `a ${type} event`, cdp.send("Input.dispatchTouchEvent", { type, touchPoints }));
  const fingers = (d) => [{ x: c.x - d, y: c.y, id: 1 }, { x: c.x + d, y: c.y, id: 2 }];
  await touch("touchStart", fingers(30));
  let both = 0;
  for (let i = 1; i <= 12; ++i) {
    await touch("touchMove", fingers(30 + i * 8));
    await page.waitForTimeout(32);
    both = Math.max(both, await ask(page, "the fingers down", () => window.geoquiz.touchCount()));
  }
  await touch("touchEnd", []);
  await page.waitForTimeout(500);
  assert.equal(both, 2, "the program never saw both fingers down");
  // The fingers went from 60 to 252 CSS pixels apart: the map is drawn larger.
  const after = await width();
  assert.ok(after > before * 1.5, `Germany is ${after} wide after the pinch, ${before} before`);
  await context.close();
});

test("a start that cannot load its content says why on the page and to a waiting caller", TEST, async () => {
  const context = await browser.newContext(PHONE_FLOW);
  const page = await context.newPage();
  page.setDefaultTimeout(WAIT_MS);
  await page.goto(web.url + "?edition=nowhere");
  const reason = await ask(page, "the failed start", () => window.geoquiz.firstFrame.then(() => "started", (e) => e.message));
  assert.match(reason, /^the game could not start: geoquiz: the content could not be loaded: there is no edition called "nowhere" \(content-nowhere\.json: 404\)/);
  // A phone has no console: the reason is on the page.
  assert.equal(await page.textContent("#status"),
               'The game could not start: the content could not be loaded: there is no edition called "nowhere" (content-nowhere.json: 404)');
  await context.close();
});

test("the second start works with the network off", TEST, async () => {
  const context = await browser.newContext(PHONE_FLOW);
  const page = await open(context);
  // The offline copy is complete once the service worker is active.
  await ask(page, "the service worker's offline copy", () => navigator.serviceWorker.ready.then(() => true));
  await context.setOffline(true);
  await page.reload();
  await firstFrame(page);
  await menu9Ready(page);
  const shot = await page.screenshot();
  const button = await where(page, "m9_Continue_Button");
  const [yellow] = await pixels(page, shot, [[button.x, button.y + 8]], PHONE_FLOW.deviceScaleFactor);
  assert.ok(yellow[0] > 200 && yellow[1] > 150 && yellow[2] < 120, `continue button pixel ${yellow}`);
  await context.close();
});
