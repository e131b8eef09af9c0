#!/usr/bin/env python3
"""Where an idle frame's CPU goes: perf on a program idle in its window, per frame drawn.

Launches PROGRAM (the game, or bench/window/empty_window) as the window benchmark does
(a first start, GEOQUIZ_REPORT_FRAMES=1), waits --settle seconds after its first frame,
records `perf record` of the whole process (all threads) for --seconds, counts the
frames it drew meanwhile from its "frames drawn so far" lines, then closes it. Prints
the CPU of each shared object per frame drawn, and the hottest addresses: code that
Mesa compiled at run time (shaders, blending, the multisample resolve) shows as [JIT],
Mesa's own code as its driver file; Mesa here has no symbols, so an address is looked
up with `objdump -d --start-address=...` on the file named.

Usage (run.sh-style, under a virtual X server when DISPLAY is unset):
  bash bench/window/profile.sh build/release/src/app/geoquiz
  bash bench/window/profile.sh build/release/bench/window/empty_window --seconds 8
"""
import argparse
import collections
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("--settle", type=float, default=5, help="seconds after the first frame")
    ap.add_argument("--seconds", type=float, default=5, help="seconds recorded")
    ap.add_argument("--top", type=int, default=12, help="addresses listed")
    args = ap.parse_args()
    if not shutil.which("perf"):
        sys.exit("perf is not installed (Debian: linux-perf)")
    work = tempfile.mkdtemp(prefix="profile-", dir=os.path.dirname(os.path.abspath(args.program)))
    env = dict(os.environ, GEOQUIZ_REPORT_FRAMES="1", XDG_DATA_HOME=os.path.join(work, "data"))
    child = subprocess.Popen([args.program], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True)
    first, frames, lock = threading.Event(), [0], threading.Lock()

    def read():
        for line in child.stderr:
            line = line.strip()
            if line == "geoquiz: first frame drawn":
                first.set()
            elif line.startswith("geoquiz: ") and line.endswith(" frames drawn so far"):
                with lock:
                    frames[0] = int(line.split()[1])

    threading.Thread(target=read, daemon=True).start()
    try:
        if not first.wait(60):
            sys.exit(f"{args.program} drew no frame within 60 s")
        time.sleep(args.settle)
        data = os.path.join(work, "perf.data")
        with lock:
            f0 = frames[0]
        subprocess.run(["perf", "record", "-q", "-o", data, "-p", str(child.pid), "--",
                        "sleep", str(args.seconds)], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        with lock:
            drawn = frames[0] - f0
        report = subprocess.run(["perf", "report", "-i", data, "--no-children", "--sort",
                                 "dso,sym", "--stdio", "-g", "none", "-n", "-F",
                                 "overhead,sample,dso,sym"],
                                capture_output=True, text=True, check=True).stdout
    finally:
        child.send_signal(signal.SIGTERM)
        child.wait(20)
        shutil.rmtree(work, ignore_errors=True)
    per_dso, pieces = collections.Counter(), collections.Counter()
    total = 0
    for line in report.splitlines():
        p = line.split()
        if len(p) < 4 or not p[0].endswith("%"):
            continue
        n = int(p[1])
        dso = " ".join(p[2:-2])
        dso = "[JIT]" if dso.startswith("[JIT]") else dso
        per_dso[dso] += n
        sym = p[-1]
        if sym.startswith("0x"):
            # Addresses without a symbol, by the KiB of code they lie in: a shader or a loop.
            sym = "0x%x..." % (int(sym, 16) >> 10 << 10)
        pieces[(dso, sym)] += n
        total += n
    if drawn <= 0 or total == 0:
        sys.exit("no frames drawn or no samples while recording")
    # perf samples each thread 4000 times a second of its CPU time by default.
    ms = lambda n: n / 4.0 / drawn
    print(f"{os.path.basename(args.program)}: {drawn} frames drawn in {args.seconds:g} s, "
          f"{ms(total):.2f} ms of CPU per frame drawn")
    print("| shared object | ms per frame |\n|---|---|")
    for dso, n in per_dso.most_common():
        if ms(n) >= 0.05:
            print(f"| {dso} | {ms(n):.2f} |")
    print("\n| code | shared object | ms per frame |\n|---|---|---|")
    for (dso, sym), n in pieces.most_common(args.top):
        print(f"| {sym} | {dso} | {ms(n):.2f} |")


if __name__ == "__main__":
    main()
