// The files a first visit fetches before the first menu frame, and their bytes as a
// server sends them (the kept brotli or gzip copy; pictures as stored). Read from the
// built site alone, so the byte budget is checked without a browser or a clock; the
// browser test checks that the page fetches nothing else before that frame.
import { readFileSync, statSync } from "node:fs";
import { extname, join } from "node:path";
import { COMPRESSED } from "./server.mjs";

// What a phone's first visit may fetch before the game shows its first menu.
export const FIRST_LOAD_BUDGET = 760_000;

// Site paths ("index.html", "editions/europe/eu_Map.json"): the page and what it links
// (its scripts, the manifest, the tab's icon), the program, the edition's content list
// and every file of the list that is not fetched on first use.
export function firstLoadFiles(site, edition = "europe") {
  const html = readFileSync(join(site, "index.html"), "utf8");
  const linked = [...html.matchAll(/<(?:script[^>]*\ssrc|link[^>]*\srel="(?:icon|manifest)"[^>]*\shref)="([^"]+)"/g)]
    .map((m) => m[1]);
  const list = JSON.parse(readFileSync(join(site, `content-${edition}.json`), "utf8"));
  return ["index.html", ...linked, "geoquiz-web.js", "geoquiz-web.wasm", `content-${edition}.json`,
          ...list.files.filter((f) => !f.later).map((f) => f.path)];
}

// The bytes of `path` as sent with `encoding` ("br" or "gzip").
export function sentBytes(site, path, encoding) {
  if (COMPRESSED.has(extname(path).toLowerCase())) return statSync(join(site, path)).size;
  return statSync(join(site, path + (encoding === "br" ? ".br" : ".gz"))).size;
}

export const firstLoadBytes = (site, edition, encoding) =>
  firstLoadFiles(site, edition).reduce((n, path) => n + sentBytes(site, path, encoding), 0);
