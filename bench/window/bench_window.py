#!/usr/bin/env python3
"""Start-up, memory and idle cost of the game's window beside an empty GLES2 window.

Runs the empty window (bench/window/empty_window, the floor) and the game in turn, one
launch each per repetition, on the display in $DISPLAY (run.sh starts Xvfb). For each
launch: the wall time from just before the fork to the child's "first frame drawn"
line; then, SETTLE seconds later (the opening animation of the menu is over), the
child's CPU time (all its threads, from /proc) and the frames it drew (from its
"N frames drawn so far" lines, four a second) over IDLE seconds with nothing pressed;
then the window is closed (SIGTERM, which SDL turns into a quit) and the child's peak
resident memory is read (wait4). Prints medians over the repetitions and the game's
ratios to the floor, then the frames the game draws while idle on menus 9, 11 and 5,
counted by the headless driver (print frames) over IDLE seconds of simulated time.
With --before DIR, the game of another build tree (its src/app/geoquiz) is launched in
turn as a third side, so a change is measured before and after in one run.
With --trace, both programs also print their start milestones (GEOQUIZ_TRACE_START,
timed from the benchmark's own clock just before the fork) and the medians of each
milestone are printed side by side.
"""
import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are the 14th and 15th fields; fields[0] here is the 3rd.
    return (int(fields[11]) + int(fields[12])) / TICK


def launch(argv, env, idle, settle, trace=False):
    start = time.monotonic()
    if trace:
        # The same clock (CLOCK_MONOTONIC): the milestones count from this fork.
        env = dict(env, GEOQUIZ_TRACE_START=f"{start:.6f}")
    child = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                             text=True)
    first = threading.Event()
    lock = threading.Lock()
    seen = {"first": None, "frames": None, "so_far": [], "log": [], "trace": {}}

    def read():
        for line in child.stderr:
            line = line.strip()
            with lock:
                if line == "geoquiz: first frame drawn" and seen["first"] is None:
                    seen["first"] = time.monotonic() - start
                    first.set()
                elif line.startswith("geoquiz: ") and line.endswith(" frames drawn so far"):
                    seen["so_far"].append((time.monotonic(), int(line.split()[1])))
                elif line.startswith("geoquiz: ") and line.endswith(" frames drawn"):
                    seen["frames"] = int(line.split()[1])
                elif line.startswith("geoquiz: start ") and " ms " in line:
                    # geoquiz: start 123.4 ms <milestone> [<thread>]
                    ms, milestone = line[len("geoquiz: start "):].split(" ms ", 1)
                    seen["trace"].setdefault(milestone, float(ms))
                else:
                    seen["log"].append(line)

    def drawn_so_far():
        with lock:
            return seen["so_far"][-1] if seen["so_far"] else (time.monotonic(), 0)

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    if not first.wait(60):
        child.kill()
        child.wait()
        sys.exit(f"{argv[0]} drew no frame within 60 s:\n" + "\n".join(seen["log"][-20:]))
    time.sleep(settle)
    cpu0 = cpu_seconds(child.pid)
    t0 = time.monotonic()
    f0 = drawn_so_far()
    time.sleep(idle)
    cpu1 = cpu_seconds(child.pid)
    idle_wall = time.monotonic() - t0
    f1 = drawn_so_far()
    child.send_signal(signal.SIGTERM)
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    reader.join(10)
    if child.returncode != 0 or seen["frames"] is None:
        sys.exit(f"{argv[0]} did not close cleanly (exit {child.returncode}):\n"
                 + "\n".join(seen["log"][-20:]))
    return {
        "first_ms": seen["first"] * 1000,
        "peak_mib": usage.ru_maxrss / 1024,
        "idle_cores": (cpu1 - cpu0) / idle_wall,
        # Between the two reports nearest the ends of the idle time.
        "fps": (f1[1] - f0[1]) / max(f1[0] - f0[0], 1e-3),
        "trace": seen["trace"],
    }


def headless_menus(game, idle, env):
    """Frames drawn per second while idle on menus 9, 11 and 5, by the headless driver."""
    stretch = f"wait 3\nprint menu\nprint frames\nwait {idle:g}\nprint frames\n"
    script = (stretch + "tap SettingsButton\n" + stretch + "tap m11_Button_ChangeLanguage\n" +
              stretch + "quit\n")
    out = subprocess.run([game, "--headless", "--seed", "1", "--script", "-"], input=script,
                         capture_output=True, text=True, env=env, timeout=600)
    if out.returncode != 0:
        sys.exit(f"{game} --headless failed (exit {out.returncode}):\n{out.stderr}")
    rows, menu, prints = [], None, 0
    for line in out.stdout.splitlines():
        words = line.split()
        if words[:1] == ["menu"]:
            menu, prints = words[1], 0
        elif words[:2] == ["frames", "drawn"]:
            prints += 1
            if prints == 2:  # the first one closes the settling time
                rows.append((menu, int(words[2]), int(words[4])))
    return rows


def print_trace(results, game_name, floor_name):
    """Medians of each start milestone, ms from the fork, in the order the game reached them."""
    def medians(name):
        out = {}
        for r in results[name]:
            for milestone, ms in r["trace"].items():
                out.setdefault(milestone, []).append(ms)
        return {m: statistics.median(v) for m, v in out.items()}

    game, floor = medians(game_name), medians(floor_name)
    print(f"\nstart milestones, ms since the fork, medians of {len(results[game_name])} launches")
    print(f"| milestone | {game_name} | {floor_name} |")
    print("|---|---|---|")
    for milestone in sorted(set(game) | set(floor), key=lambda m: game.get(m, floor.get(m))):
        cells = [f"{side[milestone]:.1f}" if milestone in side else "" for side in (game, floor)]
        print(f"| {milestone} | {cells[0]} | {cells[1]} |")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default="build/release", help="the build tree (default %(default)s)")
    ap.add_argument("--runs", type=int, default=5, help="launches of each side (default %(default)s)")
    ap.add_argument("--idle", type=float, default=10, help="idle seconds per launch (default %(default)s)")
    ap.add_argument("--settle", type=float, default=3,
                    help="seconds after the first frame before the idle time (default %(default)s)")
    ap.add_argument("--before", metavar="DIR",
                    help="also launch the game of this build tree, in turn, as 'geoquiz before'")
    ap.add_argument("--trace", action="store_true",
                    help="print the medians of both programs' start milestones")
    args = ap.parse_args()
    game = os.path.join(args.build, "src/app/geoquiz")
    floor = os.path.join(args.build, "bench/window/empty_window")
    before = os.path.join(args.before, "src/app/geoquiz") if args.before else None
    for program in (game, floor) + ((before,) if before else ()):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is missing: build it first (cmake --build --preset release)")
    if not os.environ.get("DISPLAY") and not os.environ.get("SDL_VIDEODRIVER"):
        sys.exit("no display: run bash bench/window/run.sh, which starts Xvfb")
    scratch = tempfile.mkdtemp(prefix="bench-window-", dir=os.path.dirname(floor))
    sides = {"empty GLES2 window": [floor]}
    if before:
        sides["geoquiz before"] = [before]
    sides["geoquiz"] = [game]
    results = {name: [] for name in sides}
    for run in range(args.runs):
        for name, argv in sides.items():
            env = dict(os.environ)
            env["GEOQUIZ_REPORT_FRAMES"] = "1"
            # A first start every time: no preferences, records or window place kept.
            env["XDG_DATA_HOME"] = tempfile.mkdtemp(prefix=f"run{run}-", dir=scratch)
            r = launch(argv, env, args.idle, args.settle, args.trace)
            # What a frame drawn while idle costs the processor, all threads together.
            r["ms_per_frame"] = r["idle_cores"] / max(r["fps"], 1e-3) * 1000
            results[name].append(r)
            print(f"run {run + 1}/{args.runs} {name}: " +
                  ", ".join(f"{k} {v:.2f}" for k, v in results[name][-1].items() if k != "trace"),
                  flush=True)

    def med(name, key):
        return statistics.median(r[key] for r in results[name])

    floor_name, game_name = list(sides)[0], list(sides)[-1]
    games = list(sides)[1:]
    rows = [("process start to first drawn frame (ms)", "first_ms"),
            ("peak resident memory (MiB)", "peak_mib"),
            (f"CPU while idle on menu 9, {args.idle:g} s after {args.settle:g} s (cores)",
             "idle_cores"),
            ("frames drawn per second while idle on menu 9", "fps"),
            ("CPU per frame drawn while idle on menu 9 (ms)", "ms_per_frame")]
    print(f"\nmedians of {args.runs} launches each, in turn "
          f"(video driver {os.environ.get('SDL_VIDEODRIVER') or 'x11'}, DISPLAY {os.environ.get('DISPLAY', '-')})")
    print("| | " + " | ".join(games) + f" | {floor_name} | " +
          " | ".join(f"ratio{' ' + g[len('geoquiz '):] if g != 'geoquiz' else ''}" for g in games) + " |")
    print("|---" * (2 * len(games) + 2) + "|")
    for label, key in rows:
        f = med(floor_name, key)
        gs = [med(g, key) for g in games]
        ratios = [f"{g / f:.2f} x" if f > 0 else "-" for g in gs]
        print(f"| {label} | " + " | ".join(f"{g:.2f}" for g in gs) + f" | {f:.2f} | " +
              " | ".join(ratios) + " |")
    print("| peak memory above the floor (MiB) | " +
          " | ".join(f"{med(g, 'peak_mib') - med(floor_name, 'peak_mib'):.1f}" for g in games) +
          " |" + " |" * (len(games) + 1))
    if args.trace:
        print_trace(results, game_name, floor_name)

    env = dict(os.environ)
    env["XDG_DATA_HOME"] = tempfile.mkdtemp(prefix="headless-", dir=scratch)
    print(f"\nframes drawn while idle, headless driver, {args.idle:g} s of simulated time at 60 "
          "frames a second after 3 s")
    print("| menu | frames drawn | frames run | drawn per second |")
    print("|---|---|---|---|")
    for menu, drawn, run in headless_menus(game, args.idle, env):
        print(f"| {menu} | {drawn} | {run} | {drawn / args.idle:.1f} |")


if __name__ == "__main__":
    main()
