// The first load's byte budget, from the built site's files (no browser): every
// edition's first menu frame within it, brotli and gzip-only, and the reckoning itself
// on a small site made here.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { FIRST_LOAD_BUDGET, firstLoadBytes, firstLoadFiles } from "./first-load.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.env.GEOQUIZ_WEB_SITE || join(here, "../../../build/web/site"));

test("every edition's first menu frame comes within the byte budget, with brotli and with gzip only", () => {
  const editions = readdirSync(site).map((f) => /^content-(.+)\.json$/.exec(f)?.[1]).filter(Boolean);
  assert.ok(editions.includes("europe"), `no content list for the default edition in ${site}`);
  for (const edition of editions)
    for (const encoding of ["br", "gzip"]) {
      const bytes = firstLoadBytes(site, edition, encoding);
      assert.ok(bytes <= FIRST_LOAD_BUDGET,
                `${edition} (${encoding}): ${bytes} B before the first menu frame, over the budget of ` +
                `${FIRST_LOAD_BUDGET} B by ${bytes - FIRST_LOAD_BUDGET} B`);
    }
});

// With JavaScript's exception handling every call that may throw went out of the wasm
// and back in through an "invoke_" helper of the program's script: half of the start.
test("the program catches its exceptions inside the wasm", () => {
  const script = readFileSync(join(site, "geoquiz-web.js"), "utf8");
  const helpers = [...new Set(script.match(/\bfunction invoke_\w+/g) || [])];
  assert.deepEqual(helpers, [], "calls made through the program's script to catch exceptions");
});

test("the first load counts the page, what it links, the program and the content fetched before start", () => {
  const dir = mkdtempSync(join(resolve(site, ".."), "first-load-"));
  try {
    const put = (path, bytes) => {
      mkdirSync(dirname(join(dir, path)), { recursive: true });
      writeFileSync(join(dir, path), "x".repeat(bytes));
    };
    const html = '<link rel="manifest" href="app.webmanifest"><link rel="icon" href="i.png">' +
      '<link rel="apple-touch-icon" href="big.png"><script src="page.js"></script>';
    writeFileSync(join(dir, "index.html"), html);
    const list = JSON.stringify({ files: [{ path: "e/now.json" }, { path: "e/flag.png", later: { width: 1, height: 1 } }] });
    writeFileSync(join(dir, "content-x.json"), list);
    // Each text file's kept copies: brotli 1 B, gzip 2 B; pictures count as stored.
    for (const path of ["index.html", "app.webmanifest", "page.js", "geoquiz-web.js", "geoquiz-web.wasm",
                        "content-x.json", "e/now.json"]) {
      put(path + ".br", 1);
      put(path + ".gz", 2);
    }
    put("i.png", 100);
    put("big.png", 1000); // fetched only when the page is added to a home screen
    put("e/flag.png", 10000); // fetched when first drawn
    assert.deepEqual(firstLoadFiles(dir, "x"), ["index.html", "app.webmanifest", "i.png", "page.js",
                                                "geoquiz-web.js", "geoquiz-web.wasm", "content-x.json", "e/now.json"]);
    assert.equal(firstLoadBytes(dir, "x", "br"), 7 + 100);
    assert.equal(firstLoadBytes(dir, "x", "gzip"), 14 + 100);
    rmSync(join(dir, "e/now.json.gz"));
    assert.throws(() => firstLoadBytes(dir, "x", "gzip"), /now\.json\.gz/, "a missing kept copy goes unnoticed");
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
