// A small static server for the web site: the right types for wasm and the manifest,
// gzip for what compresses (as a production server would send it; browsers ask for
// brotli only over https), no caching headers, and a tally of the bytes it sent. Used by the browser tests and by
// `bash tools/web.sh serve`.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8", ".json": "application/json",
  ".webmanifest": "application/manifest+json", ".wasm": "application/wasm",
  ".png": "image/png", ".jpg": "image/jpeg", ".jpeg": "image/jpeg", ".csv": "text/csv; charset=utf-8",
  ".ttf": "font/ttf", ".wav": "audio/wav", ".txt": "text/plain; charset=utf-8",
};
// Pictures are compressed already; gzip would only cost time.
export const COMPRESSED = new Set([".png", ".jpg", ".jpeg"]);

export function startServer(root, { host = "127.0.0.1", port = 0 } = {}) {
  const base = resolve(root);
  const sent = []; // {path, bytes, encoding, at} in the order responses finished
  const gzipped = new Map();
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
      let encoding = "identity";
      if (!COMPRESSED.has(ext) && /\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
        // Compressed once per version of the file.
        const key = `${file} ${info.mtimeMs} ${info.size}`;
        if (!gzipped.has(key)) gzipped.set(key, gzipSync(body, { level: 9 }));
        body = gzipped.get(key);
        headers["Content-Encoding"] = encoding = "gzip";
        headers["Vary"] = "Accept-Encoding";
      }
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
