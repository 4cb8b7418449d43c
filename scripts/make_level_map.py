#!/usr/bin/env python3
"""Writes assets/Table/LevelMap.json: the block grid of every level.

Levels 3 and up are drawn from their plans in level_designs.py (areas of their own shapes,
the ore by area, rewards and barrels where the plan puts them; see make_planned_level).
The first two, the tutorial's, follow their level table records (assets/tables/
LevelTable.json, written by make_content_tables.py, which also calls this module to price
the doors):

* each level's ground size gives the grid's width and height;
* the rows of its wall runs divide it into areas, area 0 nearest the entry bridge; wall rows
  stay open, and so do small clearings on both sides of each door, around enemies and
  magnets, the walk-in corridor from the bridge and the portal's clearing in the last area;
* level n mines the first ORE_KINDS[n - 1] ore kinds (the ore bursts of level flow use the
  same list); each area adds the next kinds, so a door is paid with what its side gives;
* hit points follow the mining pick the player can have on entering the level (the pick
  upgrade table), from about two swings for the level's oldest ore to four and a half for its
  newest;
* barrels (three near the start on level 1, for the tutorial), speed picks and a chest are
  scattered over the areas.

Run it again after changing the level table; the output is deterministic.
"""
import json
import math
import random
import sys
from pathlib import Path

import level_designs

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


def area_kinds(area, areas, kinds, first=1):
    """The ore kinds (first, last) an area holds, from kind `first` up; each area overlaps
    the one before by one, and the first holds two kinds at least (the first upgrades ask
    for both)."""
    span = kinds - first + 1
    hi = lambda a: first - 1 + max(min(2, span), math.ceil(span * (a + 1) / areas))
    lo = first if area == 0 else max(first, hi(area - 1) - 1)
    return lo, hi(area)


def planned_first_kind(n):
    """The oldest ore a designed level still holds: five kinds at most, so that the stone and
    coal of the first levels give way to newer ore (what the later doors and stations ask
    for) and each level greets the player in colours of its own."""
    return max(1, ore_kinds(n) - 4)


# How the blocks of a designed level lie on the open ground (a cell is filled when this
# says so, and FILL's dice agree): a field, rows with aisles, columns with lanes, pillars in
# a chequer of clearings, crossing diagonal paths, blobs with open ground between them.
GROUNDS = {
    "scatter": lambda r, c, w, h: True,
    "aisles": lambda r, c, w, h: r % 4 != 1,
    "lanes": lambda r, c, w, h: c % 5 != 2,
    "chequer": lambda r, c, w, h: (r // 3 + c // 3) % 2 == 0 or (r % 3 == 1 and c % 3 == 1),
    "diagonal": lambda r, c, w, h: (r + c) % 5 != 0 and (r - c) % 7 != 0,
    "blobs": lambda r, c, w, h: math.sin(r * 0.55) + math.sin(c * 0.6) + 0.6 * math.sin((r + c) * 0.31) > -0.35,
}


def clear(grid, r0, r1, c0, c1):
    for r in range(max(0, r0), min(len(grid), r1 + 1)):
        for c in range(max(0, c0), min(len(grid[r]), c1 + 1)):
            grid[r][c] = 0


def block_hp(grid, kinds, power, first=1):
    hp = [[0] * len(row) for row in grid]
    for r, row in enumerate(grid):
        for c, code in enumerate(row):
            if FIRST_BLOCK <= code <= FIRST_BLOCK + 30:
                k = code - FIRST_BLOCK + 1
                swings = 2.0 + 2.5 * (k - first) / max(1, kinds - first)
                hp[r][c] = max(1, round(power * swings))
    return hp


def planned(n):
    return n in level_designs.DESIGNS


def make_planned_level(n, data, pick_rows):
    """A level drawn from its plan (level_designs.py): blocks by area, the newest ore of an
    area deepest inside it; clearings at doors, the portal, enemies and magnets."""
    rng = random.Random(1000 + n)
    width = int(data["ground_scale"]["x"])
    height = int(data["ground_scale"]["z"])
    plan = level_designs.plan(n, width, height)
    where = plan.placements()
    kinds = ore_kinds(n)
    depth = plan.depth()
    grid = [[0] * width for _ in range(height)]
    ground = GROUNDS[plan.design.get("ground", "scatter")]
    first = planned_first_kind(n)
    for r, c in plan.cells():
        a = plan.area[r][c]
        if a < 0 or plan.wall[r][c] or rng.random() > FILL or not ground(r, c, width, height):
            continue
        lo, hi = area_kinds(a, plan.areas, kinds, first)
        k = lo + int((0.65 * depth.get((r, c), 1.0) + 0.45 * rng.random()) * (hi - lo + 1))
        grid[r][c] = FIRST_BLOCK + min(hi, max(lo, k)) - 1

    def clear_open(r0, r1, c0, c1):
        for r in range(max(0, r0), min(height, r1 + 1)):
            for c in range(max(0, c0), min(width, c1 + 1)):
                grid[r][c] = 0

    # Open ground along the walls: a block against a wall could be reached for from its far
    # side, through the wall.
    for r, c in plan.cells():
        if plan.wall[r][c]:
            for rr, cc in ((r - 1, c), (r + 1, c), (r, c - 1), (r, c + 1)):
                if 0 <= rr < height and 0 <= cc < width:
                    grid[rr][cc] = 0
    bridge = plan.bridge
    clear_open(height - 3, height - 1, bridge - 1, bridge + 1)
    for door in plan.doors:
        clear_open(door["r"] - 2, door["r"] + 3, door["c"] - 2, door["c"] + 2)
    pr, pc = where["portal"]
    clear_open(pr - 1, pr + 1, pc - 1, pc + 1)
    grid[pr][pc] = PORTAL
    for kind, r, c in where["enemies"]:
        radius = 2 if kind == "enemy_boss" else 1
        clear_open(r - radius, r + radius, c - radius, c + radius)
    for r, c in where["magnets"]:
        grid[r][c] = 0
    for r, c in where["gifts"]:
        grid[r][c] = PICKUP
    for r, c in where["speeds"]:
        grid[r][c] = SPEED_PICKUP
    # Barrels among the area's newest ore, where a blast takes the most of it.
    for area, count in sorted(where["barrels"].items()):
        lo, hi = area_kinds(area, plan.areas, kinds, first)
        cells = [(r, c) for r, c in plan.open_cells(area) if grid[r][c] == FIRST_BLOCK + hi - 1]
        def rich(x):
            r, c = x
            return sum(1 for i in (-1, 0, 1) for k in (-1, 0, 1)
                       if 0 <= r + i < height and 0 <= c + k < width and grid[r + i][c + k] >= FIRST_BLOCK + hi - 2)
        cells.sort(key=lambda x: (-rich(x), x))
        placed = []
        for x in cells:
            if len(placed) == count:
                break
            if all(abs(x[0] - y[0]) + abs(x[1] - y[1]) > 6 for y in placed):
                grid[x[0]][x[1]] = BARREL
                placed.append(x)
    hp = block_hp(grid, kinds, pick_power_on_entry(n, pick_rows), first)
    return {"width": width, "height": height, "bridge_pos": [0, bridge], "hp_data_arr": hp, "block_arr": grid}


def make_level(n, data, pick_rows):
    if planned(n):
        return make_planned_level(n, data, pick_rows)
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

    hp = block_hp(grid, kinds, pick_power_on_entry(n, pick_rows))
    return {"width": width, "height": height, "bridge_pos": [0, bridge], "hp_data_arr": hp, "block_arr": grid}


def ore_counts_by_area(level, data, n=None):
    """For each area of a built level, ore kind -> number of blocks."""
    if n is not None and planned(n):
        plan = level_designs.plan(n, level["width"], level["height"])
        counts = [dict() for _ in range(plan.areas)]
        for r, c in plan.cells():
            code = level["block_arr"][r][c]
            if FIRST_BLOCK <= code <= FIRST_BLOCK + 30 and plan.area[r][c] >= 0:
                k = code - FIRST_BLOCK + 1
                counts[plan.area[r][c]][k] = counts[plan.area[r][c]].get(k, 0) + 1
        return counts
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


def write_level_map(out, path=OUT):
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
    path = Path(path).resolve()
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text("\n".join(lines) + "\n", encoding="utf-8")
    shown = path.relative_to(ROOT) if path.is_relative_to(ROOT) else path
    print("wrote %s: %d levels" % (shown, len(out)), file=sys.stderr)


def main():
    levels = load("LevelTable.json")["levelDatas"]
    pick_rows = load("MiningPickUpgrade.json")["miningPickUpgradeDatas"]
    write_level_map(build_levels(levels, pick_rows))


if __name__ == "__main__":
    main()
