#!/usr/bin/env python3
"""Frame times of the game's window while it is driven through menu changes.

Launches the game on the display in $DISPLAY (hitches.sh starts Xvfb) with the script
bench/window/hitches.txt (GEOQUIZ_WINDOW_SCRIPT): the window taps and presses keys in
real time and reports every frame it draws (the time from the frame's start to the end
of its present, and the part of it spent making picture textures) and every step of
the script. For each scene change (from one step to the next; the first row is the
opening of menu 9) it prints the frames drawn, their median, 99th percentile and longest
time, the most time one frame spent making textures and their time in all, and the
longest frame once the screen is at rest (after the last frame in which more than the background's drift changed: the
renderer makes its kept picture of what lies above the drift then). With --runs N it
launches N times and prints the medians of each figure; with several --build trees it
launches them in turn, one of each per run, and prints a table for each.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

STEP = re.compile(r"geoquiz: step (\d+) at ([0-9.]+) ms: (\S+) (.*)$")
FRAME = re.compile(r"geoquiz: frame ([0-9.]+) ([0-9.]+) ([012])(?: ([0-9.]+))?$")
TEXTURE = re.compile(r"geoquiz: texture (.+) (\d+) (\d+) (frame|worker|prepared) ([0-9.]+)$")


def labels(script):
    """The menu each step opens, from the comment after it."""
    out = []
    with open(script) as f:
        for line in f:
            words = line.split("#", 1)
            if words[0].split()[:1] in (["tap"], ["key"]):
                out.append(words[1].strip() if len(words) > 1 else words[0].strip())
    return out


def percentile(values, q):
    s = sorted(values)
    if not s:
        return 0.0
    k = min(len(s) - 1, max(0, int(round(q * (len(s) - 1)))))
    return s[k]


def launch(game, script, env, seed):
    out = subprocess.run([game, "--seed", str(seed)], env=dict(env, GEOQUIZ_WINDOW_SCRIPT=script),
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                         timeout=600)
    if out.returncode != 0:
        sys.exit(f"{game} failed (exit {out.returncode}):\n{out.stderr[-3000:]}")
    steps, frames, textures = [(0.0, "opening")], [], []
    for line in out.stderr.splitlines():
        if m := STEP.match(line):
            steps.append((float(m[2]), m[3] + " " + m[4]))
        elif m := FRAME.match(line):
            frames.append((float(m[1]), float(m[2]), int(m[3]), float(m[4] or 0)))
        elif (m := TEXTURE.match(line)) and frames:
            # (the frame's start, picture, size, where its pixels came from, ms)
            textures.append((frames[-1][0], m[1], f"{m[2]}x{m[3]}", m[4], float(m[5])))
        elif line.startswith("geoquiz: missed"):
            sys.exit(f"the script {line[9:]}: the menus are not where it expects them")
    rows = []
    for i, (t0, _) in enumerate(steps):
        t1 = steps[i + 1][0] if i + 1 < len(steps) else float("inf")
        mine = [f for f in frames if t0 <= f[0] < t1]
        times = [f[1] for f in mine]
        # At rest: after the last frame in which more than the drift changed.
        moved = [k for k, f in enumerate(mine) if f[2] == 0]
        resting = [f[1] for f in mine[(moved[-1] + 1 if moved else 0):]]
        rows.append({"frames": len(mine), "median": statistics.median(times) if times else 0,
                     "p99": percentile(times, 0.99), "longest": max(times, default=0),
                     "rest": max(resting, default=0),
                     "tex": max((f[3] for f in mine), default=0),
                     "texAll": sum(f[3] for f in mine),
                     "kept": sum(1 for f in mine if f[2] == 2),
                     "textures": [t for t in textures if t0 <= t[0] < t1]})
    return rows


def texture_table(name, runs, names):
    """Which textures each scene change made, over all launches: the count of launches
    that made each (picture, size, source), and the median of its ms."""
    print(f"\n{name}: textures made, by scene change ({len(runs)} launch(es); frame: made in "
          "the frame from decoded pixels, worker: uploaded from pixels made ahead, "
          "prepared: made for the first frame)")
    print("| scene change | picture | size | from | launches | median ms |")
    print("|---|---|---|---|---|---|")
    for i, label in enumerate(names):
        if i >= len(runs[0]):
            break
        seen = {}
        for r in runs:
            for t in r[i]["textures"]:
                seen.setdefault((t[1], t[2], t[3]), []).append(t[4])
        for (pic, size, source), ms in sorted(seen.items(), key=lambda kv: -sum(kv[1])):
            print(f"| {label} | {pic} | {size} | {source} | {len(ms)} | "
                  f"{statistics.median(ms):.2f} |")


def table(name, runs, names):
    print(f"\n{name}: frame times in ms, medians of {len(runs)} launch(es); at rest: the frames "
          "after the last one in which more than the background's drift changed")
    print("| scene change | frames drawn | median | 99th percentile | longest | longest at rest | "
          "over the kept picture | textures: most in a frame | textures: in all |")
    print("|---|---|---|---|---|---|---|---|---|")
    for i, label in enumerate(names):
        if i >= len(runs[0]):
            break
        med = {k: statistics.median(r[i][k] for r in runs) for k in runs[0][i] if k != "textures"}
        print(f"| {label} | {med['frames']:.0f} | {med['median']:.1f} | {med['p99']:.1f} | "
              f"{med['longest']:.1f} | {med['rest']:.1f} | {med['kept']:.0f} | "
              f"{med['tex']:.1f} | {med['texAll']:.1f} |")
    everything = [max(r[i]["longest"] for i in range(len(r))) for r in runs]
    rest9 = [max(r[i]["rest"] for i in range(len(r)) if names[i].startswith("menu 9")) for r in runs]
    print(f"\nlongest frame of the run: {statistics.median(everything):.1f} ms; "
          f"longest once menu 9 is at rest: {statistics.median(rest9):.1f} ms")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", action="append",
                    help="a build tree (default build/release); give two or more to launch "
                         "them in turn and compare")
    ap.add_argument("--runs", type=int, default=1, help="launches of each build (default %(default)s)")
    ap.add_argument("--seed", type=int, default=7,
                    help="the shared random generator's seed: every launch asks the same "
                         "questions with the same options (default %(default)s)")
    ap.add_argument("--textures", action="store_true",
                    help="also list every texture each scene change made, and where its "
                         "pixels came from")
    args = ap.parse_args()
    builds = args.build or ["build/release"]
    for build in builds:
        game = os.path.join(build, "src/app/geoquiz")
        if not os.access(game, os.X_OK):
            sys.exit(f"{game} is missing: build it first (cmake --build --preset release)")
    if not os.environ.get("DISPLAY"):
        sys.exit("no display: run bash bench/window/hitches.sh, which starts Xvfb")
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "hitches.txt")
    names = ["menu 9 (opening)"] + labels(script)
    scratch = tempfile.mkdtemp(prefix="bench-hitches-", dir=builds[0])
    runs = {build: [] for build in builds}
    for run in range(args.runs):
        for build in builds:
            env = dict(os.environ)
            env["XDG_DATA_HOME"] = tempfile.mkdtemp(prefix=f"run{run}-", dir=scratch)
            if args.textures:
                env["GEOQUIZ_TRACE_TEXTURES"] = "1"
            runs[build].append(launch(os.path.join(build, "src/app/geoquiz"), script, env,
                                      args.seed))
            print(f"run {run + 1}/{args.runs} {build}: longest frame "
                  f"{max(r['longest'] for r in runs[build][-1]):.1f} ms", flush=True)
    for build in builds:
        table(build, runs[build], names)
    if args.textures:
        for build in builds:
            texture_table(build, runs[build], names)


if __name__ == "__main__":
    main()
