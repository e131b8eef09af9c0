// Compresses the web site's files ahead of time, as a production server keeps them:
// "<file>.br" (brotli, quality 11) and "<file>.gz" (gzip written by zopfli, about 5 %
// smaller than level 9, for servers and browsers without brotli) beside each file that
// compresses (pictures are compressed already). Only files newer than their compressed
// copies are redone. Run by the web build after the site is laid out:
//   node tools/web-compress.mjs SITE
import { execFile } from "node:child_process";
import { readdir, readFile, stat, writeFile } from "node:fs/promises";
import { extname, join } from "node:path";
import { promisify } from "node:util";
import { brotliCompress, constants } from "node:zlib";

// Kept in step with the server's list (tests/web/browser/server.mjs).
const COMPRESSED = new Set([".png", ".jpg", ".jpeg", ".br", ".gz"]);
const brotli = promisify(brotliCompress);
const run = promisify(execFile);
// Debian's zopfli (tools/install-deps.sh); its default 15 iterations.
const gz = async (path) =>
  (await run("zopfli", ["--gzip", "-c", path], { encoding: "buffer", maxBuffer: 1 << 30 })).stdout;

async function* files(dir) {
  for (const entry of await readdir(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) yield* files(path);
    else if (entry.isFile() && !COMPRESSED.has(extname(entry.name).toLowerCase())) yield path;
  }
}

async function fresh(copy, source) {
  try {
    return (await stat(copy)).mtimeMs >= source.mtimeMs;
  } catch {
    return false;
  }
}

async function compress(path) {
  const source = await stat(path);
  const jobs = [];
  if (!(await fresh(path + ".br", source))) {
    jobs.push(readFile(path).then((body) => brotli(body, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: body.length },
    })).then((out) => writeFile(path + ".br", out)));
  }
  if (!(await fresh(path + ".gz", source)))
    jobs.push(gz(path).then((out) => writeFile(path + ".gz", out)));
  await Promise.all(jobs);
  return jobs.length > 0;
}

const site = process.argv[2];
if (!site) {
  console.error("usage: node tools/web-compress.mjs SITE");
  process.exit(2);
}
try {
  await run("zopfli", ["-h"]);
} catch (e) {
  if (e.code === "ENOENT") {
    console.error("web-compress: zopfli is missing (bash tools/install-deps.sh installs it)");
    process.exit(1);
  }
}
const all = [];
for await (const path of files(site)) all.push(path);
// The thread pool compresses a few at a time; the largest go first.
const sizes = new Map(await Promise.all(all.map(async (p) => [p, (await stat(p)).size])));
all.sort((a, b) => sizes.get(b) - sizes.get(a));
let done = 0;
const queue = [...all];
await Promise.all(Array.from({ length: 4 }, async () => {
  for (let p = queue.shift(); p; p = queue.shift()) if (await compress(p)) ++done;
}));
if (done) console.log(`web-compress: ${done} of ${all.length} files compressed`);
