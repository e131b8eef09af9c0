// Compresses the web site's files ahead of time, as a production server keeps them:
// "<file>.br" (brotli, quality 11) and "<file>.gz" (gzip, level 9) beside each file that
// compresses (pictures are compressed already). Only files newer than their compressed
// copies are redone. Run by the web build after the site is laid out:
//   node tools/web-compress.mjs SITE
import { readdir, readFile, stat, writeFile } from "node:fs/promises";
import { extname, join } from "node:path";
import { promisify } from "node:util";
import { brotliCompress, constants, gzip } from "node:zlib";

// Kept in step with the server's list (tests/web/browser/server.mjs).
const COMPRESSED = new Set([".png", ".jpg", ".jpeg", ".br", ".gz"]);
const brotli = promisify(brotliCompress);
const gz = promisify(gzip);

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
    jobs.push(readFile(path).then((body) => gz(body, { level: 9 })).then((out) => writeFile(path + ".gz", out)));
  await Promise.all(jobs);
  return jobs.length > 0;
}

const site = process.argv[2];
if (!site) {
  console.error("usage: node tools/web-compress.mjs SITE");
  process.exit(2);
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
