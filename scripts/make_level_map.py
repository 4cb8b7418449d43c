#!/usr/bin/env python3
"""Writes assets/Table/LevelMap.json: the block grid of every level.

The grid follows the level table (assets/tables/LevelTable.json): each level's ground size
gives the grid's width and height, and the cells around its enemies and magnet boosts stay
open. Ore kinds get richer with depth (row 0 is the far edge); level n mines the first
n + 1 kinds (sixteen at most). Hit points are the ore's own, rising a little per level.
Run it again after changing the level table; the output is deterministic.
"""
import json
import random
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
TABLES = ROOT / "assets" / "tables"
OUT = ROOT / "assets" / "Table" / "LevelMap.json"

SPEED_PICKUP, BARREL, PICKUP, FIRST_BLOCK, PORTAL = 11, 12, 13, 15, 47


def load(name):
    return json.loads((TABLES / name).read_text(encoding="utf-8"))


def ore_hp():
    table = load("OreTable.json")["definitionsDictionary"]
    return {e["key"]: e["value"]["blockHp"] for e in table}


def clear_disc(grid, cx, cz, radius):
    for r in range(cz - radius, cz + radius + 1):
        for c in range(cx - radius, cx + radius + 1):
            if 0 <= r < len(grid) and 0 <= c < len(grid[r]):
                grid[r][c] = 0


def make_level(n, data, hp_of):
    rng = random.Random(1000 + n)
    width = int(data["ground_scale"]["x"])
    height = int(data["ground_scale"]["z"])
    kinds = min(n + 1, 16)
    bridge = width // 2
    grid = [[0] * width for _ in range(height)]
    hp = [[0] * width for _ in range(height)]

    for r in range(height):
        depth = (height - 1 - r) / max(1, height - 1)  # 0 near the entry, 1 at the far edge
        for c in range(width):
            if rng.random() > 0.88:
                continue  # scattered open cells make the field read as rock, not a wall
            kind = int(depth * kinds * 0.999)
            kind = max(0, min(kinds - 1, kind + rng.choice((-1, 0, 0, 0, 1))))
            grid[r][c] = FIRST_BLOCK + kind

    # Walk-in corridor from the bridge, and a clearing where the portal opens.
    for r in range(height - 3, height):
        for c in range(bridge - 1, bridge + 2):
            grid[r][c] = 0
    clear_disc(grid, bridge, 2, 1)
    grid[1][bridge] = PORTAL

    for enemy in data.get("enemyDatas", []):
        clear_disc(grid, int(enemy["begin_pos"]["x"]), int(enemy["begin_pos"]["z"]), 2 if enemy.get("is_boss") else 1)
    for buff in data.get("buffDatas", []):
        clear_disc(grid, int(buff["pos"]["x"]), int(buff["pos"]["z"]), 0)

    def place(code, count, rows):
        placed = 0
        for _ in range(500):
            if placed == count:
                break
            r, c = rng.randrange(*rows), rng.randrange(1, width - 1)
            if grid[r][c] >= FIRST_BLOCK and grid[r][c] != PORTAL:
                grid[r][c] = code
                placed += 1

    place(BARREL, 3 if n == 1 else 2 + n // 4, (height // 3, height - 4))
    place(SPEED_PICKUP, 1 + n // 8, (3, height - 4))
    place(PICKUP, 1, (3, height - 4))

    for r in range(height):
        for c in range(width):
            code = grid[r][c]
            if FIRST_BLOCK <= code < FIRST_BLOCK + 16:
                base = hp_of["Ore%02d" % (code - FIRST_BLOCK + 1)]
                hp[r][c] = max(1, round(base * (1 + 0.06 * (n - 1))))
    return {"width": width, "height": height, "bridge_pos": [0, bridge], "hp_data_arr": hp, "block_arr": grid}


def main():
    levels = load("LevelTable.json")["levelDatas"]
    hp_of = ore_hp()
    out = [make_level(i + 1, data, hp_of) for i, data in enumerate(levels)]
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


if __name__ == "__main__":
    main()
