#!/usr/bin/env python3
"""Plays the campaign with the autoplayer and prints a table of how each level went.

    python3 scripts/campaign.py [--bin build/orerush] [--from-level 1] [--to-level 20]

One headless run per level on one save folder: each run plays the stored level with
`--bot --until-next-level`, so it ends as the level is left for the next, and the next run
resumes from what the store kept (level, wallet, equipment), as a player coming back would.
A run per level gives every level its own time cap and its own report; a level the bot
cannot leave within the cap is marked and the campaign jumps to the next (`--level`, which
keeps the wallet and equipment) so the rest is still measured.

The first run starts a fresh save on --from-level (the save is removed first), or with
--resume goes on from the level a kept save holds. Per level:
simulated minutes until the level was left, the ore units held when leaving (what the doors
and stations left over), the share of blocks mined, doors opened of the level's doors,
deaths, and the equipment levels bought on it (weapon/pick/helper, and the levels reached).

With --seeds N the campaign is played N times at once, with the seeds --seed ... --seed+N-1,
each on its own save folder (SAVE_DIR/seed-K). A single run's minutes move by a third either
way with the seed (where a blast throws the ore, which enemy comes first), so the pace of the
levels is read from the table of medians this prints after each seed's summary: per level
the median minutes, the fastest and slowest seed, how many seeds cleared it, and the median
against the median of the level before.

Exit status: 0 when every level was cleared, 1 when one was not, 2 on a failed run.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
EQUIPMENT = ("weapon_lv", "mining_pick_lv", "helper_lv")


def level_door_counts(data_path):
    """Doors of each level as the build places them: the captured layout when the table
    loads walls and has one for the level, else the level's own door list."""
    table = json.loads((data_path / "assets" / "tables" / "LevelTable.json").read_text(encoding="utf-8"))
    layouts = {e["key"]: e["value"] for e in table.get("levelInfos", [])}
    counts = {}
    for n, data in enumerate(table.get("levelDatas", []), start=1):
        if table.get("is_load_wall", True) and n in layouts:
            counts[n] = len(layouts[n].get("doorInfos", []))
        else:
            counts[n] = len(data.get("doorDatas", []))
    return counts


def run(binary, save, report, args):
    cmd = [str(binary), "--headless", "--save-dir", str(save), "--report", str(report)] + args
    started = time.monotonic()
    done = subprocess.run(cmd, capture_output=True, text=True)
    wall = time.monotonic() - started
    if done.returncode != 0 or not report.exists():
        sys.stderr.write("campaign: %s exited %d\n%s" % (" ".join(cmd), done.returncode, done.stderr[-2000:]))
        return None, wall
    return json.loads(report.read_text(encoding="utf-8")), wall


def equipment(rep):
    return tuple(int(rep.get(k, 0)) for k in EQUIPMENT)


def play(opts):
    save = Path(opts.save_dir)
    if not opts.resume:
        shutil.rmtree(save, ignore_errors=True)
        save.mkdir(parents=True)
    doors = level_door_counts(Path(opts.data_path))
    common = ["--seed", str(opts.seed)] + (["--data-path", opts.data_path] if opts.data_path_given else [])
    # A short run without the bot lays the fresh save down on the first level (or opens the
    # kept one) and tells the level and the equipment it starts with, once the game is up.
    start = ["--seconds", "5"] + ([] if opts.resume else ["--level", str(opts.from_level)])
    rep, _ = run(opts.bin, save, save / "start.json", common + start)
    if rep is None:
        return None
    if rep["level"] < 1:
        sys.stderr.write("campaign: the game was not up after 5 s\n")
        return None
    if opts.resume:
        opts.from_level = rep["level"]
    before = equipment(rep)
    rows, jump = [], False
    for level in range(opts.from_level, (opts.to_level or opts.levels) + 1):
        args = common + ["--bot", "--until-next-level", "--seconds", str(opts.cap_minutes * 60)]
        if jump:
            args += ["--level", str(level)]
        report = save / ("level-%02d.json" % level)
        if opts.keep_starts:
            # The save as the level begins, so that one level can be played again on its own
            # (`--resume --save-dir` on a copy of it) while its numbers are tuned.
            kept = Path(opts.keep_starts) / ("level-%02d" % level)
            shutil.rmtree(kept, ignore_errors=True)
            shutil.copytree(save, kept)
        rep, wall = run(opts.bin, save, report, args)
        if rep is None:
            return None
        if rep.get("error"):
            sys.stderr.write("campaign: level %d: %s\n" % (level, rep["error"]))
            return None
        left = rep.get("levels_left") or []
        cleared = bool(left) and left[0]["level"] == level
        end = left[0] if cleared else {"sim_seconds": rep["sim_seconds"], "doors_opened": rep["doors_opened"],
                                       "mining_progress": rep["mining_progress"]}
        after = equipment(rep)
        rows.append({
            "level": level,
            "cleared": cleared,
            "minutes": end["sim_seconds"] / 60,
            "ore_left": sum(rep["wallet"].values()),
            "mined": end["mining_progress"],
            "doors": len(end["doors_opened"]),
            "doors_total": doors.get(level, 0),
            "deaths": rep["player_deaths"],
            "bought": sum(a - b for a, b in zip(after, before)),
            "equipment": after,
            "wall_seconds": wall,
        })
        before = after
        jump = not cleared
        if opts.verbose:
            sys.stderr.write("level %d: %s in %.1f min (%.1f s wall)\n" %
                             (level, "cleared" if cleared else "NOT cleared", rows[-1]["minutes"], wall))
    return rows


def table(rows):
    lines = ["| level | sim. minutes | ore left | mined | doors | deaths | upgrades bought (w/p/h after) |",
             "|---:|---:|---:|---:|---:|---:|---|"]
    for r in rows:
        minutes = "%.1f" % r["minutes"] if r["cleared"] else "not cleared (%.0f)" % r["minutes"]
        lines.append("| %d | %s | %d | %d %% | %d/%d | %d | %d (%s) |" % (
            r["level"], minutes, r["ore_left"], round(100 * r["mined"]), r["doors"], r["doors_total"], r["deaths"],
            r["bought"], "/".join(str(v) for v in r["equipment"])))
    return "\n".join(lines) + "\n\n" + summary(rows) + "\n"


def summary(rows):
    """The line under the table: levels cleared, their minutes, the wall time."""
    cleared = [r["minutes"] for r in rows if r["cleared"]]
    text = "%d of %d levels cleared" % (len(cleared), len(rows))
    if cleared:
        median = statistics.median(cleared)
        text += "; %.0f simulated minutes in all, median %.1f, slowest %.1f (%.2f x the median)" % (
            sum(cleared), median, max(cleared), max(cleared) / median if median else 0)
    return text + "; %.0f s of wall time" % sum(r["wall_seconds"] for r in rows)


def play_seeds(opts):
    """Each seed's campaign on its own save folder, all at once (each run is its own process)."""
    seeds = list(range(opts.seed, opts.seed + opts.seeds))

    def one(seed):
        mine = argparse.Namespace(**vars(opts))
        mine.seed, mine.save_dir = seed, str(Path(opts.save_dir) / ("seed-%d" % seed))
        return play(mine)

    with ThreadPoolExecutor(max_workers=max(1, min(len(seeds), opts.jobs))) as pool:
        return dict(zip(seeds, pool.map(one, seeds)))


def median_table(runs):
    """Per level, across the seeds: median, fastest and slowest minutes of the seeds that
    cleared it, and the median against the level before's."""
    seeds = sorted(runs)
    lines = ["| level | median minutes | fastest | slowest | cleared | x the level before |",
             "|---:|---:|---:|---:|---:|---:|"]
    medians, previous, worst = [], None, None
    for i, first in enumerate(runs[seeds[0]]):
        rows = [runs[s][i] for s in seeds]
        minutes = [r["minutes"] for r in rows if r["cleared"]]
        median = statistics.median(minutes) if minutes else None
        step = median / previous if median and previous else None
        if step and (worst is None or step > worst[0]):
            worst = (step, first["level"])
        cells = ["%.1f" % v for v in (median, min(minutes), max(minutes))] if minutes else ["-", "-", "-"]
        lines.append("| %d | %s | %d/%d | %s |" % (first["level"], " | ".join(cells), len(minutes), len(rows),
                                                    "%.2f" % step if step else "-"))
        if median:
            medians.append(median)
        previous = median
    text = "\n".join(lines) + "\n\n%d seeds" % len(seeds)
    if medians:
        text += "; the medians add up to %.0f minutes" % sum(medians)
    if worst:
        text += "; the steepest step of the medians %.2f x (level %d)" % worst
    return text + "\n"


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--bin", default=str(ROOT / "build" / "orerush"), help="the orerush program")
    p.add_argument("--data-path", default=None, help="the folder holding assets/ (default: the source tree)")
    p.add_argument("--from-level", type=int, default=1, help="the level a fresh save starts on")
    p.add_argument("--to-level", type=int, default=None, help="the last level played (default: the last level)")
    p.add_argument("--cap-minutes", type=float, default=120, help="simulated minutes a level may take")
    p.add_argument("--save-dir", default="/tmp/orerush-campaign", help="the save folder (emptied first)")
    p.add_argument("--resume", action="store_true",
                   help="keep the save folder and go on from the level it holds (instead of --from-level)")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--seeds", type=int, default=1,
                   help="play this many seeds from --seed on, at once, and print the medians")
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="seeds played at the same time")
    p.add_argument("--keep-starts", default=None,
                   help="copy the save folder to DIR/level-NN as each level begins")
    p.add_argument("--json", default=None, help="also write the rows as JSON to this file")
    p.add_argument("-v", "--verbose", action="store_true", help="a line per level on stderr as it ends")
    opts = p.parse_args()
    opts.data_path_given = opts.data_path is not None
    if opts.data_path is None:
        opts.data_path = str(ROOT)
    opts.levels = levels = len(level_door_counts(Path(opts.data_path)))
    if not 1 <= opts.from_level <= (opts.to_level or levels) <= levels:
        p.error("levels must satisfy 1 <= --from-level <= --to-level <= %d" % levels)
    if opts.seeds < 1:
        p.error("--seeds must be at least 1")
    if opts.seeds > 1 and (opts.resume or opts.keep_starts):
        p.error("--resume and --keep-starts take one seed")
    if opts.seeds == 1:
        rows = play(opts)
        if rows is None:
            return 2
        sys.stdout.write(table(rows))
        if opts.json:
            Path(opts.json).write_text(json.dumps(rows, indent=1) + "\n", encoding="utf-8")
        return 0 if all(r["cleared"] for r in rows) else 1
    runs = play_seeds(opts)
    if any(rows is None for rows in runs.values()):
        return 2
    for seed, rows in sorted(runs.items()):
        sys.stdout.write("seed %d: %s\n" % (seed, summary(rows)))
    sys.stdout.write("\n" + median_table(runs))
    if opts.json:
        Path(opts.json).write_text(json.dumps({str(k): v for k, v in sorted(runs.items())}, indent=1) + "\n",
                                   encoding="utf-8")
    return 0 if all(r["cleared"] for rows in runs.values() for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
