// Finds Debian's Chromium and launches it headless through playwright-core (no browser
// download). CHROMIUM names another binary; Debian's /usr/bin/chromium is a wrapper
// script, so the browser binary beside it is used.
import { chromium } from "playwright-core";
import { accessSync, constants, readFileSync } from "node:fs";
import { delimiter, join } from "node:path";

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const path = join(dir, name);
      try {
        accessSync(path, constants.X_OK);
      } catch {
        continue;
      }
      const head = readFileSync(path).subarray(0, 2).toString();
      if (head !== "#!") return path;
      // A wrapper script: the binary it starts.
      const m = readFileSync(path, "utf8").match(/(\/usr\/lib\/chromium[^/]*\/chromium[^\s"']*)/);
      if (m) return m[1];
      return path;
    }
  }
  throw new Error("no chromium on PATH (Debian: apt-get install chromium); or set CHROMIUM");
}

export function launch() {
  const args = [
    "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync",
    // WebGL on the CPU: headless machines have no GPU.
    "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
  ];
  // Chromium refuses to start as root with its sandbox on; users' runs keep it.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return chromium.launch({ executablePath: findChromium(), headless: true, args });
}
