#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora (fuzz/corpus/<target>/) from the shipped content.

Large files are cut down to their first level so that every seed fits the fuzzers'
input limit (16 KB) and runs stay fast; the cut files are still valid content.
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "fuzz" / "corpus"
# In the loader's order: the first byte of a table seed picks the asset.
ASSETS = ["LevelTable", "EnemyTable", "HelperUpgrade", "MiningPickUpgrade", "OreTable", "PlayerUpgrade",
          "SkinTable", "SkillTable", "WeaponUpgrade", "SpriteData", "TaskTable"]


def write(target, name, data):
    d = OUT / target
    d.mkdir(parents=True, exist_ok=True)
    (d / name).write_bytes(data)


def main():
    for i, asset in enumerate(ASSETS):
        text = (ROOT / "assets" / "tables" / f"{asset}.json").read_text()
        if asset == "LevelTable":
            t = json.loads(text)
            t["levelDatas"] = t["levelDatas"][:1]
            t["levelInfos"] = [e for e in t.get("levelInfos", []) if e["key"] == 1]
            text = json.dumps(t, ensure_ascii=False)
        write("fuzz_tables", asset, bytes([i]) + text.encode())

    grid = json.loads((ROOT / "assets" / "Table" / "LevelMap.json").read_text())
    write("fuzz_level_grid", "level1", json.dumps(grid[:1], separators=(",", ":")).encode())
    small = dict(grid[0], width=4, height=3, bridge_pos=[0, 2],
                 block_arr=[[15, 16, 47, 0], [11, 12, 13, 15], [15, 15, 15, 15]],
                 hp_data_arr=[[3, 3, 0, 0], [0, 0, 0, 3], [3, 3, 3, 3]])
    write("fuzz_level_grid", "small", json.dumps([small]).encode())

    ores = {f"Ore{n:02d}": n * 7 for n in range(1, 17)}
    write("fuzz_stored_records", "current_data", json.dumps(ores, indent=2).encode())
    levels = {"player_lv": 1, "helper_lv": 0, "weapon_lv": 3, "mining_pick_lv": "2"}
    write("fuzz_stored_records", "playerData", json.dumps(levels, indent=2).encode())

    for name, text in {
        "reward": '{"type":7,"msg":"1"}',
        "ad_status": '{"type":14,"msg":"{\\"adCode\\":\\"a1\\",\\"adSource\\":2,\\"adType\\":4,'
                     '\\"adStatus\\":\\"1\\",\\"error\\":\\"\\"}"}',
        "nested": '{"type":"14","msg":{"adType":4,"adStatus":3}}',
        "float_type": '{"type":7.0,"msg":null}',
    }.items():
        write("fuzz_quix_message", name, text.encode())


if __name__ == "__main__":
    main()
