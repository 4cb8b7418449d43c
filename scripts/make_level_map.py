#!/usr/bin/env python3
"""Writes assets/Table/LevelMap.json: the block grid of every level.

The grid follows the level table (assets/tables/LevelTable.json, written by
make_content_tables.py, which also calls this module to price the doors):

* each level's ground size gives the grid's width and height;
* the rows of its wall runs divide it into areas, area 0 nearest the entry bridge; wall rows
  stay open, and so do small clearings on both sides of each door, around enemies and
  magnets, the walk-in corridor from the bridge and the portal's clearing in the last area;
* level n mines the first ORE_KINDS[n - 1] ore kinds (the ore bursts of level flow use the
  same list); each area adds the next kinds, so a door is paid with what its side gives;
* hit points follow the mining pick the player can have on entering the level (the pick
  upgrade table), from about two swings for the oldest ore to four and a half for the newest;
* barrels (three near the start on level 1, for the tutorial), speed picks and a chest are
  scattered over the areas.

Run it again after changing the level table; the output is deterministic.
"""
import json
import math
import random
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TABLES = ROOT / "assets" / "tables"
OUT = ROOT / "assets" / "Table" / "LevelMap.json"

SPEED_PICKUP, BARREL, PICKUP, FIRST_BLOCK, PORTAL = 11, 12, 13, 15, 47
# Ore kinds of level n, entry n - 1 (level flow's ore_type_list).
ORE_KINDS = [2, 3, 4, 5, 5, 6, 7, 7, 8, 9, 10, 10, 11, 12, 13, 13, 14, 15, 16, 16]
FILL = 0.88  # share of cells that hold a block; the rest read as scattered open ground


def ore_kinds(n):
    return ORE_KINDS[min(n, len(ORE_KINDS)) - 1]


def load(name):
    return json.loads((TABLES / name).read_text(encoding="utf-8"))


def ore_number(ore_id):
    return int(ore_id[3:5])


def pick_power_on_entry(n, pick_rows):
    """Power of the pick a player who kept upgrading holds on entering level n (a little
    behind the best row the earlier levels' ores can buy)."""
    if n <= 1:
        return pick_rows[0]["power"]
    have = ore_kinds(n - 1)
    best = pick_rows[0]["power"]
    for row in pick_rows[1:]:
        if max(ore_number(m["id"]) for m in row["material_list"]) <= have:
            best = row["power"]
    return max(pick_rows[0]["power"], 0.75 * best)


def wall_rows(data):
    """The grid rows of the level's walls, nearest the bridge first."""
    return sorted({int(round(w["begin_pos"]["z"])) for w in data.get("wallDatas", [])}, reverse=True)


def area_of_row(r, rows):
    return sum(1 for wall in rows if wall > r)


def area_kinds(area, areas, kinds):
    """The ore kinds (first, last) an area holds; each area overlaps the one before by one,
    and the first holds two kinds at least (the first upgrades ask for both)."""
    hi = lambda a: max(min(2, kinds), math.ceil(kinds * (a + 1) / areas))
    lo = 1 if area == 0 else max(1, hi(area - 1) - 1)
    return lo, hi(area)


def clear(grid, r0, r1, c0, c1):
    for r in range(max(0, r0), min(len(grid), r1 + 1)):
        for c in range(max(0, c0), min(len(grid[r]), c1 + 1)):
            grid[r][c] = 0


def make_level(n, data, pick_rows):
    rng = random.Random(1000 + n)
    width = int(data["ground_scale"]["x"])
    height = int(data["ground_scale"]["z"])
    kinds = ore_kinds(n)
    bridge = width // 2
    rows = wall_rows(data)
    areas = len(rows) + 1
    grid = [[0] * width for _ in range(height)]

    # Where each area starts and ends (rows), to measure depth inside it.
    bounds = []
    near = height - 1
    for wall in rows + [-1]:
        bounds.append((wall + 1, near))
        near = wall - 1
    for r in range(height):
        if r in rows:
            continue
        a = area_of_row(r, rows)
        far, nearest = bounds[a]
        depth = (nearest - r) / max(1, nearest - far)  # 0 at the area's near edge, 1 at its far one
        lo, hi = area_kinds(a, areas, kinds)
        for c in range(width):
            if rng.random() > FILL:
                continue
            k = lo + int((0.65 * depth + 0.45 * rng.random()) * (hi - lo + 1))
            grid[r][c] = FIRST_BLOCK + min(hi, max(lo, k)) - 1

    # Walk-in corridor from the bridge, and the portal's clearing in the last area.
    clear(grid, height - 3, height - 1, bridge - 1, bridge + 1)
    clear(grid, 0, 2, bridge - 1, bridge + 1)
    grid[1][bridge] = PORTAL
    # Doors: room to stand in front (the near side) and to walk through.
    for door in data.get("doorDatas", []):
        c, r = int(round(door["pos"]["x"])), int(round(door["pos"]["z"]))
        clear(grid, r + 1, r + 2, c - 2, c + 2)
        clear(grid, r - 1, r - 1, c - 1, c + 1)
    for enemy in data.get("enemyDatas", []):
        c, r = int(round(enemy["begin_pos"]["x"])), int(round(enemy["begin_pos"]["z"]))
        radius = 2 if enemy.get("is_boss") else 1
        clear(grid, r - radius, r + radius, c - radius, c + radius)
    for buff in data.get("buffDatas", []):
        c, r = int(round(buff["pos"]["x"])), int(round(buff["pos"]["z"]))
        clear(grid, r, r, c, c)
    for r in rows:
        clear(grid, r, r, 0, width - 1)

    def place(code, count, area_list, near_share=1.0):
        placed = 0
        for i in range(count * 60):
            if placed == count:
                break
            a = area_list[placed % len(area_list)]
            far, nearest = bounds[a]
            span = max(1, nearest - far)
            r = nearest - rng.randrange(0, max(1, int(span * near_share)))
            c = rng.randrange(1, width - 1)
            if FIRST_BLOCK <= grid[r][c] <= FIRST_BLOCK + 30:
                grid[r][c] = code
                placed += 1

    every_area = list(range(areas))
    if n == 1:
        place(BARREL, 3, [0], 0.5)  # the tutorial's barrels, close to the start
    else:
        place(BARREL, 2 + n // 4, every_area)
    place(SPEED_PICKUP, 1 + n // 8, every_area)
    place(PICKUP, 1, every_area[1:] or every_area)

    power = pick_power_on_entry(n, pick_rows)
    hp = [[0] * width for _ in range(height)]
    for r in range(height):
        for c in range(width):
            code = grid[r][c]
            if FIRST_BLOCK <= code <= FIRST_BLOCK + 30:
                k = code - FIRST_BLOCK + 1
                swings = 2.0 + 2.5 * (k - 1) / max(1, kinds - 1)
                hp[r][c] = max(1, round(power * swings))
    return {"width": width, "height": height, "bridge_pos": [0, bridge], "hp_data_arr": hp, "block_arr": grid}


def ore_counts_by_area(level, data):
    """For each area of a built level, ore kind -> number of blocks."""
    rows = wall_rows(data)
    counts = [dict() for _ in range(len(rows) + 1)]
    for r, line in enumerate(level["block_arr"]):
        for code in line:
            if FIRST_BLOCK <= code <= FIRST_BLOCK + 30:
                k = code - FIRST_BLOCK + 1
                a = area_of_row(r, rows)
                counts[a][k] = counts[a].get(k, 0) + 1
    return counts


def build_levels(level_datas, pick_rows):
    return [make_level(i + 1, data, pick_rows) for i, data in enumerate(level_datas)]


def write_level_map(out):
    # One row per line keeps the file readable and its diffs small.
    lines = ["["]
    for i, level in enumerate(out):
        lines.append('  {"width": %d, "height": %d, "bridge_pos": %s,' % (level["width"], level["height"], json.dumps(level["bridge_pos"])))
        for key in ("block_arr", "hp_data_arr"):
            lines.append('   "%s": [' % key)
            rows = [json.dumps(row, separators=(",", ":")) for row in level[key]]
            lines.append(",\n".join("    " + row for row in rows))
            lines.append("   ]" + ("," if key == "block_arr" else ""))
        lines.append("  }" + ("," if i + 1 < len(out) else ""))
    lines.append("]")
    OUT.parent.mkdir(parents=True, exist_ok=True)
    OUT.write_text("\n".join(lines) + "\n", encoding="utf-8")
    print("wrote %s: %d levels" % (OUT.relative_to(ROOT), len(out)), file=sys.stderr)


def main():
    levels = load("LevelTable.json")["levelDatas"]
    pick_rows = load("MiningPickUpgrade.json")["miningPickUpgradeDatas"]
    write_level_map(build_levels(levels, pick_rows))


if __name__ == "__main__":
    main()
