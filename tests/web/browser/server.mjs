// A small static server for the web site: the right types for wasm and the manifest,
// compressed bodies as a production server sends them (brotli where the browser takes
// it, else gzip; from the ".br" and ".gz" copies tools/web-compress.mjs keeps beside the
// files, made here when missing or stale), no caching headers, and a tally of the bytes
// it sent. Used by the browser tests, the first-load bench and `bash tools/web.sh serve`.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8", ".json": "application/json",
  ".webmanifest": "application/manifest+json", ".wasm": "application/wasm",
  ".png": "image/png", ".jpg": "image/jpeg", ".jpeg": "image/jpeg", ".csv": "text/csv; charset=utf-8",
  ".ttf": "font/ttf", ".wav": "audio/wav", ".txt": "text/plain; charset=utf-8",
};
// Pictures are compressed already; gzip would only cost time.
export const COMPRESSED = new Set([".png", ".jpg", ".jpeg"]);
// (The compressed copies themselves are served only in place of their files.)

const ENCODE = {
  br: (body) => brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }),
  gzip: (body) => gzipSync(body, { level: 9 }),
};
const SUFFIX = { br: ".br", gzip: ".gz" };

// The first of `encodings` that the request's Accept-Encoding names.
function chooseEncoding(accept, encodings) {
  const named = new Set((accept || "").split(",").map((e) => e.trim().split(";")[0].toLowerCase()));
  return encodings.find((e) => named.has(e)) || "identity";
}

// `encodings`: what the server may send, in order of preference (["gzip"] stands for a
// server without brotli, such as plain http to a phone).
export function startServer(root, { host = "127.0.0.1", port = 0, encodings = ["br", "gzip"] } = {}) {
  const base = resolve(root);
  const sent = []; // {path, bytes, encoding, at} in the order responses finished
  const encoded = new Map(); // made here when no fresh copy was kept beside the file
  const server = createServer(async (req, res) => {
    try {
      const url = new URL(req.url, "http://localhost");
      let rel = decodeURIComponent(url.pathname);
      if (rel.endsWith("/")) rel += "index.html";
      const file = normalize(join(base, rel));
      if (file !== base && !file.startsWith(base + sep)) throw Object.assign(new Error("outside"), { code: "ENOENT" });
      if (!(await stat(file)).isFile()) throw Object.assign(new Error("not a file"), { code: "ENOENT" });
      const info = await stat(file);
      let body = await readFile(file);
      const ext = extname(file).toLowerCase();
      const headers = { "Content-Type": TYPES[ext] || "application/octet-stream", "Cache-Control": "no-cache" };
      const encoding = COMPRESSED.has(ext) ? "identity" : chooseEncoding(req.headers["accept-encoding"], encodings);
      if (encoding !== "identity") {
        const copy = file + SUFFIX[encoding];
        const kept = await stat(copy).catch(() => null);
        if (kept && kept.mtimeMs >= info.mtimeMs) {
          body = await readFile(copy);
        } else {
          // Compressed once per version of the file.
          const key = `${copy} ${info.mtimeMs} ${info.size}`;
          if (!encoded.has(key)) encoded.set(key, ENCODE[encoding](body));
          body = encoded.get(key);
        }
        headers["Content-Encoding"] = encoding;
      }
      if (!COMPRESSED.has(ext)) headers["Vary"] = "Accept-Encoding";
      headers["Content-Length"] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === "HEAD" ? undefined : body);
      sent.push({ path: rel, bytes: body.length, encoding, at: Date.now() });
    } catch (e) {
      res.writeHead(e.code === "ENOENT" || e.code === "ENOTDIR" ? 404 : 500, { "Content-Type": "text/plain" });
      res.end(e.code === "ENOENT" || e.code === "ENOTDIR" ? "not found\n" : "server error\n");
    }
  });
  return new Promise((ok, fail) => {
    server.once("error", fail);
    server.listen(port, host, () => ok({ server, sent, url: `http://${host === "0.0.0.0" ? "127.0.0.1" : host}:${server.address().port}/` }));
  });
}

// node server.mjs ROOT [PORT] [HOST]
if (import.meta.url === `file://${process.argv[1]}`) {
  const [root = ".", port = "8080", host = "0.0.0.0"] = process.argv.slice(2);
  const { url } = await startServer(root, { host, port: Number(port) });
  console.log(`serving ${root} at ${url} (all interfaces: ${host === "0.0.0.0"}); Ctrl-C stops`);
}
