#!/usr/bin/env python3
"""Plays the levels in order with the bot on one fresh save and prints a line per level.

usage: level_walk.py BUILD_DIR [--first L] [--levels N] [--seconds S] [--seed K] [--data-path DIR] [--keep SAVE]

One headless run from level L (2 by default: the bot does not play the tutorial) lasts S simulated seconds (after the last level it plays on
from level 1; only the first N levels left are listed); the run report's "level_log" says when each level was left and what the player held
then. Columns: simulated minutes spent on the level, ore units left in the wallet on
leaving, doors opened, deaths on the level, equipment levels bought on it (pick + weapon +
helpers)."""
import argparse
import json
import subprocess
import sys
import tempfile
from pathlib import Path


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--first", type=int, default=2)
    ap.add_argument("--levels", type=int, default=19)
    ap.add_argument("--data-path")
    ap.add_argument("--keep", help="play on this save folder (created if missing) and keep it")
    ap.add_argument("--seconds", type=float, default=60000)
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    exe = Path(args.build) / "orerush"
    with tempfile.TemporaryDirectory(prefix="level-walk-") as tmp:
        save, report = Path(args.keep or Path(tmp) / "save"), Path(tmp) / "report.json"
        save.mkdir(parents=True, exist_ok=True)
        cmd = [str(exe), "--headless", "--bot", "--level", str(args.first), "--seconds", str(args.seconds), "--seed",
               str(args.seed), "--save-dir", str(save), "--report", str(report)]
        if args.data_path:
            cmd += ["--data-path", args.data_path]
        subprocess.run(cmd, check=False)
        rep = json.loads(report.read_text())
    log = rep.get("level_log", [])[: args.levels]
    print("| level | minutes | ore left | doors | deaths | upgrades |")
    print("|---:|---:|---:|---:|---:|---:|")
    t, deaths, ups = 0.0, 0, 2  # a fresh save holds pick 1, weapon 1, no helper
    for row in log:
        lv = row["mining_pick_lv"] + row["weapon_lv"] + row["helper_lv"]
        print("| %d | %.1f | %d | %d | %d | %d |" % (row["level"], (row["seconds"] - t) / 60, row["wallet_total"],
                                                    row["doors_opened"], row["player_deaths"] - deaths, lv - ups))
        t, deaths, ups = row["seconds"], row["player_deaths"], lv
    if len(log) < args.levels:
        print("stopped on level %d after %.1f min (progress %.2f, doors %s)" % (
            rep["level"], (rep["sim_seconds"] - t) / 60, rep["mining_progress"], rep["doors_opened"]))
    return 0 if len(log) >= args.levels else 1


if __name__ == "__main__":
    sys.exit(main())
