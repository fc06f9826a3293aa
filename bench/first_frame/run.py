#!/usr/bin/env python3
"""The game's first window frame against a bare SDL window's, side by side in one run.

Runs the bare window (bench/first_frame/bare_window.cpp) and `corvel-puzzle --first-frame`
alternately, A B A B, under one Xvfb display with SDL's software renderer, and prints each
one's CPU and wall time to its first presented frame (min/median/max) and the game's ratio to
the bare window (per pair, min/median/max). One warm-up of each is left out; the game keeps
its data folder between runs, so its painted pictures are kept as a player's would be
(--cold gives every run a fresh folder).

    bench/first_frame/run.py build/release [--runs 9] [--cpu 3] [--cold]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def once(cmd, env):
    start = time.monotonic()
    out = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=120)
    for line in out.stdout.splitlines():
        if line.startswith("first frame: "):
            # first frame: cpu X s, clock Y s
            parts = line.replace(",", "").split()
            return float(parts[3]), float(parts[6]) - start
    sys.exit(f"no first frame from {' '.join(cmd)} (exit {out.returncode})")


def spread(xs):
    return f"{min(xs):.4f} / {statistics.median(xs):.4f} / {max(xs):.4f}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", help="a build folder with corvel-puzzle and bench/first_frame_bare")
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--cpu", type=int, help="pin every run to this CPU")
    ap.add_argument("--cold", action="store_true", help="a fresh data folder for every game run")
    a = ap.parse_args()
    if not os.environ.get("DISPLAY"):
        # One X server for the whole comparison.
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", sys.executable] + sys.argv)
    game = os.path.join(a.build, "corvel-puzzle")
    bare = os.path.join(a.build, "bench", "first_frame_bare")
    env = dict(os.environ, SDL_VIDEODRIVER="x11", SDL_RENDER_DRIVER="software", SDL_AUDIODRIVER="dummy")
    pin = ["taskset", "-c", str(a.cpu)] if a.cpu is not None else []
    root = tempfile.mkdtemp(prefix="corvel-first-frame-")
    try:
        def game_cmd(i):
            data = os.path.join(root, f"data{i}" if a.cold else "data")
            os.makedirs(data, exist_ok=True)
            return pin + [game, "--data-dir", data, "--key-store", "file", "--seed", "1", "--first-frame"]

        once(pin + [bare], env)
        once(game_cmd("warm"), env)
        rows = {"bare": [], "game": []}
        for i in range(a.runs):
            rows["bare"].append(once(pin + [bare], env))
            rows["game"].append(once(game_cmd(i), env))
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print(f"{a.runs} runs each, A B A B, {'fresh data folder' if a.cold else 'pictures kept'}"
          f"{', cpu ' + str(a.cpu) if a.cpu is not None else ''}; load {os.getloadavg()[0]:.1f}")
    print("seconds to the first frame, min / median / max")
    for what, k in (("CPU", 0), ("wall", 1)):
        b = [r[k] for r in rows["bare"]]
        g = [r[k] for r in rows["game"]]
        ratio = [y / x for x, y in zip(b, g)]
        print(f"  {what:4}  bare {spread(b)}   game {spread(g)}   game/bare {spread(ratio)}"
              f"   (medians {statistics.median(g) / statistics.median(b):.2f}x)")


if __name__ == "__main__":
    main()
