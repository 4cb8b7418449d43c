#!/usr/bin/env python3
"""Writes the content tables in assets/tables/ (usage: make_content_tables.py assets/tables).

The level grid is written too, beside the tables folder (assets/Table/LevelMap.json for
assets/tables), by make_level_map.py's code from the level table this script writes; door
costs are counted from that grid."""
import json, math, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_level_map as grid_gen
import level_designs
OUT = sys.argv[1]

def fmt(v, ind=0, width=120):
    c = json.dumps(v, ensure_ascii=False)
    if len(c) + ind <= width or not isinstance(v, (dict, list)) or not v:
        return c
    pad = ' ' * (ind + 2)
    if isinstance(v, list):
        return '[\n' + ',\n'.join(pad + fmt(x, ind + 2, width) for x in v) + '\n' + ' ' * ind + ']'
    return '{\n' + ',\n'.join(pad + json.dumps(k, ensure_ascii=False) + ': ' + fmt(x, ind + 2, width) for k, x in v.items()) + '\n' + ' ' * ind + '}'

def write(name, obj):
    with open(os.path.join(OUT, name + '.json'), 'w', encoding='utf-8') as f:
        f.write(fmt(obj) + '\n')

def ore(k): return 'Ore%02d' % k
def cm(k, n): return {"id": ore(k), "count": int(n)}
def entry(k, v): return {"key": k, "value": v}

# ---------------------------------------------------------------- ores
ores = [
 # name,      colour,    shape,      effect
 ("石矿",   "#A8A29A", "round",    "hit_rock"),
 ("煤矿",   "#3C3C46", "square",   "hit_rock"),
 ("铜矿",   "#D9823B", "triangle", "hit_metal"),
 ("铁矿",   "#A0522D", "diamond",  "hit_metal"),
 ("锡矿",   "#C8D2DC", "hexagon",  "hit_metal"),
 ("银矿",   "#EEF0F8", "star",     "hit_metal"),
 ("金矿",   "#F2C12E", "crown",    "hit_metal"),
 ("翡翠",   "#2FAF6A", "drop",     "hit_gem"),
 ("红宝石", "#D6284B", "heart",    "hit_gem"),
 ("蓝宝石", "#2456D6", "pentagon", "hit_gem"),
 ("紫水晶", "#9B4FD0", "shard",    "hit_gem"),
 ("粉晶",   "#F49AC2", "ring",     "hit_gem"),
 ("钻石",   "#A6ECF7", "octagon",  "hit_crystal"),
 ("秘银",   "#3CC8C8", "crescent", "hit_crystal"),
 ("熔岩晶", "#FF5A1F", "bolt",     "hit_crystal"),
 ("龙晶",   "#B6FF3B", "cross",    "hit_crystal"),
]
prices = [1, 2, 3, 5, 7, 10, 14, 19, 25, 33, 43, 55, 70, 88, 110, 140]
hps    = [3, 4, 6, 8, 10, 13, 16, 20, 25, 30, 36, 43, 50, 60, 70, 80]
worth  = [1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4]
def hexc(c): return [int(c[i:i+2], 16) for i in (1, 3, 5)]
def mix(a, b, t):
    A, B = hexc(a), hexc(b)
    return '#%02X%02X%02X' % tuple(round(A[i] * (1 - t) + B[i] * t) for i in range(3))
defs = []
for i, (name, col, shape, fx) in enumerate(ores):
    defs.append(entry(ore(i + 1), {
        "name": name, "price": prices[i], "hudSprite": "ore_" + shape, "oreMaterial": col,
        "blockHp": hps[i], "blockOreWorth": worth[i],
        "blockMaterial": mix(col, "#7A746C", 0.55), "rockInsideMaterial": mix(col, "#34302C", 0.7),
        "hitEffectName": fx}))
write("OreTable", {"definitionsDictionary": defs})

# ---------------------------------------------------------------- upgrades
kinds = grid_gen.ORE_KINDS  # ore kinds of level n
price = {k + 1: p for k, p in enumerate(prices)}

def cost(value, newest, older, share=0.6):
    a = max(5, round(share * value / price[newest]))
    b = max(5, round((1 - share) * value / price[older]))
    return [cm(newest, a), cm(older, b)] if older != newest else [cm(newest, a + b)]

def level_of_row(i, rows, first_level):  # the level on which row i becomes affordable
    return min(20, first_level + (i - 1) * (20 - first_level) // (rows - 2))

weapon = []
for i in range(30):
    row = {"level": i + 1, "atk": round(10 * 1.16 ** i), "hp": round(100 * 1.13 ** i), "material_list": []}
    if i > 0:
        L = level_of_row(i, 30, 1)
        k = kinds[L - 1]
        row["material_list"] = cost(60 * 1.2 ** (i - 1), k, max(1, k - 2), 0.55)
    weapon.append(row)
write("WeaponUpgrade", {"weaponUpgradeDatas": weapon})

powers = [1, 1.5, 2, 2.5, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 18, 20, 23, 26, 29, 32, 36, 40, 45, 50, 55, 60, 66, 72, 79, 86]
pick = []
for i in range(30):
    row = {"level": i + 1, "power": powers[i], "material_list": []}
    if i > 0:
        L = level_of_row(i, 30, 1)
        k = kinds[L - 1]
        row["material_list"] = cost(50 * 1.2 ** (i - 1), k, max(1, k - 1), 0.6)
    if i == 1:
        # The tutorial sends the player to the pick the moment the wallet holds a fourth
        # stone, and the miner does not dig until it is bought: the first level costs no more.
        row["material_list"] = [cm(1, 4)]
    pick.append(row)
write("MiningPickUpgrade", {"miningPickUpgradeDatas": pick})

helper = [{"level": 0, "material_list": [], "attributeData": {"atk": 0, "hp": 0, "power": 0}}]
for i in range(1, 31):
    L = level_of_row(i, 31, 2)
    k = kinds[L - 1]
    materials = cost(80 * 1.19 ** (i - 1), k, max(1, k - 3), 0.5)
    if i == 1:
        # The tutorial sends the player to the helper as level 2 opens, holding what level 1
        # gave; coal only, as level 2's first door and the early pick and weapon levels all
        # want the stones its first area holds.
        materials = [cm(2, 20)]
    helper.append({"level": i, "material_list": materials,
                   "attributeData": {"atk": round(5 * 1.15 ** i), "hp": round(60 * 1.12 ** i),
                                     "power": round(0.5 * powers[min(29, i)] + 0.5, 1)}})
write("HelperUpgrade", {"upgradeDatas": helper})

player = []
for i in range(10):
    player.append({"level": i + 1, "material_list": [] if i == 0 else cost(40 * 1.3 ** i, kinds[min(19, 2 * i) ], 1, 0.5),
                   "attributeData": {"atk": 10 + 4 * i, "hp": 100 + 25 * i, "power": 0}})
write("PlayerUpgrade", {"upgradeDatas": player})

# ---------------------------------------------------------------- skills
skills = [
 ("QLYJ", "千里一击", "每次挖矿同时击碎前方一列矿块", [(6, 3), (7, 4), (8, 5), (9, 6)]),
 ("LTGM", "力拓广脉", "挖矿范围扩大", [(6, 1.3), (7, 1.5), (8, 1.7), (10, 2.0)]),
 ("JS",   "极速挖掘", "挖矿速度提升", [(6, 1.3), (7, 1.5), (8, 1.7), (9, 1.9), (10, 2.2)]),
 ("WD",   "金刚不坏", "一段时间内不受伤害", [(4, 1), (6, 1), (8, 1)]),
 ("SYJB", "收益加倍", "拾取的矿石数量翻倍", [(5, 2), (7, 2), (9, 2)]),
 ("JSKG", "急速狂攻", "攻击速度提升", [(6, 1.5), (7, 1.8), (8, 2.1), (9, 2.5)]),
 ("TJSB", "天降神兵", "把所有敌人拉到一处消灭并击碎周围矿块", [(2, 1), (2.5, 1), (3, 1)]),
 ("FWGJ", "烈焰光环", "光环烧毁靠近的敌人", [(6, 1), (9, 1)]),
]
sd = []
for tag, name, des, levels in skills:
    infos = [{"cool_time": 0, "cx_time": t, "multiplier": m, "des": "%s（%d级）" % (des, n + 1)} for n, (t, m) in enumerate(levels)]
    sd.append(entry(tag, {"name": name, "icon": "skill_" + tag, "icon_gary": "skill_%s_gray" % tag, "skillInfos": infos}))
write("SkillTable", {"skillDatas": sd, "Equipment_skill_list": ["Enemy", "Enemy", "Enemy"], "Equipment_skill_lv": [0, 0, 0]})

# ---------------------------------------------------------------- skins
skins = []
for n in range(1000, 1011):
    skins.append(entry(str(n), {"skin_id": str(n), "skin_type": "Player", "img": "skin_%d" % n, "time": 0}))
for n in range(2001, 2006):
    skins.append(entry(str(n), {"skin_id": str(n), "skin_type": "Weapon", "img": "skin_%d" % n, "time": -1 if n == 2001 else 0}))
for n in range(3001, 3008):
    skins.append(entry(str(n), {"skin_id": str(n), "skin_type": "MiningPick", "img": "skin_%d" % n, "time": -1 if n == 3001 else 0}))
write("SkinTable", {"skinDatas": skins})

# ---------------------------------------------------------------- sprites
lists = {"helper": ["helper_%d" % i for i in range(6)], "minipick": ["pick_%d" % i for i in range(7)],
         "weapon": ["weapon_%d" % i for i in range(5)]}
tex = {"helper": ["tex_helper_%d" % i for i in range(6)], "minipick": ["tex_pick_%d" % i for i in range(7)],
       "weapon": ["tex_weapon_%d" % i for i in range(5)]}
boosts = ["Strength", "Reach", "DoubleOres", "Speed", "Magnet", "Money", "Random", "MoveSpeed"]
write("SpriteData", {
    "sprite_datas": [],
    "sprite_list_datas": [entry(k, {"list_sprite": v}) for k, v in lists.items()],
    "sprite_main_list_datas": [entry(k, {"list_sprite": v}) for k, v in lists.items()],
    "texture_list_datas": [entry(k, {"list_texture": v}) for k, v in tex.items()],
    "special_sprite_list": [entry(b, "boost_" + b) for b in boosts],
})

# ---------------------------------------------------------------- enemies
enemies = [
 ("enemy_small",  6.0, 1.2, "EnemySmall",  0.8, 1.5, 20, 8),
 ("enemy_medium", 5.5, 1.4, "EnemyMedium", 1.1, 1.8, 30, 12),
 ("enemy_large",  4.5, 1.8, "EnemyLarge",  1.5, 2.3, 45, 18),
 ("enemy_boss",   4.0, 2.0, "EnemyBoss",   2.4, 3.2, 180, 90),
]
write("EnemyTable", {"enemyDatas": [entry(e[0], {"id": e[0], "speed": e[1], "atk_del_time": e[2], "enemy_obj": e[3],
    "effect_scale": e[4], "atk_radius": e[5], "revive_time": e[6], "revive_last_time": e[7]}) for e in enemies]})

# ---------------------------------------------------------------- tasks
T = []
def task(ttype, des, count, level, tag="", skill=None, qtj=False, ores_=(), skins_=()):
    t = {"id": len(T) + 1, "taskType": ttype}
    if skill: t["skillType"] = skill
    t["des"] = des
    if tag: t["tag"] = tag
    t["count"] = count
    t["level"] = level
    if qtj: t["is_qtj"] = True
    if ores_: t["material_list"] = [cm(k, n) for k, n in ores_]
    if skins_: t["consumeSkins"] = [{"skinType": s[0], "skin_id": s[1], "time": s[2]} for s in skins_]
    T.append(t)
# Stones first: the tutorial reaches the pick station with them.
task("MiniPick", "收集20个石矿", 20, 1, tag="Ore01", ores_=[(2, 10)])
task("UpMiningPick", "把矿镐升到2级", 2, 1, ores_=[(1, 20)])
task("UseSkill", "引爆1个炸药桶", 1, 1, skill="Barel", ores_=[(1, 20)])
task("LockPiece", "打开第一扇门", 11, 1, ores_=[(1, 30), (2, 10)])
task("UpWeapon", "把武器升到2级", 2, 1, ores_=[(2, 15)])
task("Level", "进入第2关", 2, 1, ores_=[(2, 20)], skins_=[("Player", "1001", 0)])
task("UpHelper", "雇佣帮手矿工", 1, 2, ores_=[(3, 10)])
task("DesEnemy", "击败5个敌人", 5, 2, qtj=True, ores_=[(2, 20)])
task("MiniPick", "收集30个铜矿", 30, 2, tag="Ore03", ores_=[(3, 15)])
task("LockPiece", "打开第2关的第二扇门", 22, 2, ores_=[(3, 20)], skins_=[("Weapon", "2002", 0)])
task("OpenBox", "打开1个宝箱", 1, 2, qtj=True, ores_=[(1, 40)])
task("Level", "进入第3关", 3, 2, ores_=[(3, 20)])
task("UpMiningPick", "把矿镐升到5级", 5, 3, ores_=[(4, 10)])
task("UseSkill", "释放2次技能", 2, 3, skill="All", ores_=[(3, 20)])
task("BridgeOre", "在矿井领取1次矿石", 1, 3, ores_=[(4, 10)], skins_=[("Player", "1002", 300)])
task("LockPiece", "打开第3关的第三扇门", 33, 3, ores_=[(4, 15)])
task("DesEnemy", "击败10个敌人", 10, 4, qtj=True, ores_=[(4, 15)])
task("UpWeapon", "把武器升到6级", 6, 4, ores_=[(5, 10)], skins_=[("MiningPick", "3002", 0)])
task("MiniPick", "收集40个锡矿", 40, 4, tag="Ore05", ores_=[(5, 15)])
task("UseSkill", "使用1次磁铁", 1, 5, skill="Magnet", ores_=[(5, 15)])
task("UpHelper", "把帮手矿工升到4级", 4, 5, ores_=[(6, 10)])
task("LockPiece", "打开第5关的第三扇门", 53, 5, ores_=[(6, 15)], skins_=[("Player", "1003", 0)])
task("OpenBox", "打开2个宝箱", 2, 6, qtj=True, ores_=[(6, 20)])
task("UpMiningPick", "把矿镐升到9级", 9, 6, ores_=[(7, 10)])
task("MiniPick", "收集50个银矿", 50, 6, tag="Ore06", ores_=[(7, 15)])
task("BridgeOre", "在矿井领取2次矿石", 2, 7, ores_=[(7, 20)])
task("DesEnemy", "击败15个敌人", 15, 7, qtj=True, ores_=[(7, 20)], skins_=[("Weapon", "2003", 0)])
task("Level", "进入第8关", 8, 7, ores_=[(7, 25)])
task("UpWeapon", "把武器升到12级", 12, 8, ores_=[(8, 15)])
task("UseSkill", "释放5次技能", 5, 8, skill="All", ores_=[(8, 15)], skins_=[("Player", "1004", 600)])
task("MiniPick", "收集60个翡翠", 60, 9, tag="Ore08", ores_=[(9, 15)])
task("LockPiece", "打开第9关的第三扇门", 93, 9, ores_=[(9, 20)], skins_=[("MiningPick", "3003", 0)])
task("UpHelper", "把帮手矿工升到10级", 10, 10, ores_=[(10, 15)])
task("LockPiece", "打开第10关的第四扇门", 104, 10, ores_=[(10, 20)])
task("Level", "进入第11关", 11, 10, ores_=[(10, 25)], skins_=[("Player", "1005", 0)])
# The last record is never offered (the task box shows records 1 .. N - 1): it closes the list.
task("Level", "通关全部关卡", 20, 20)
write("TaskTable", {"taskTables": T})

# ---------------------------------------------------------------- levels
# Levels 3 and up follow their plans (level_designs.py): areas of their own shapes, doors
# on the seams, second gates bound to the first door, smoke over hidden areas. Each writes
# LevelData (grid units) and the layout levelInfos (world units, one entry per wall piece,
# with the piece numbers) that the game builds.
# The first two levels (the tutorial) are fields of blocks split by walls into areas: area 0 holds the entry bridge,
# each wall has one door, and the last area the portal and the boss. Door k opens piece k
# (the analytics pairs "level_piece" and the LockPiece task codes level * 10 + piece).
# Everything is written twice: as LevelData (grid units; doors and wall runs, the form built
# when is_load_wall is off) and as the captured layout levelInfos (world units, one entry per
# wall piece), which the game builds by default and which carries the piece numbers.
DOORS = [1, 2, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5]
WALL_LEN = 2.0                 # MapView.wall_len: the pieces of a run are this long
DOOR_HALF = 1.6                # half the gate's width
DOOR_SPOTS = [0.5, 0.28, 0.72, 0.4, 0.62]
WEAPON_PACE = 1.3             # weapon levels a player gains per level, from level 1
CROWD = 7                      # enemies a level holds before each grows weaker
SMOKE_STEP = 4                 # a cloud every fourth row and column of a smoked area
SMOKE_SCALE = (2.6, 2.6, 1.5)  # x, z across the ground, y up

def v3(x, z, y=0): return {"x": x, "y": y, "z": z}

def area_bands(H, D):
    """Rows of each area (far, near), nearest first, and the wall rows between them."""
    weights = [1.35] + [1.0] * (D - 1) + [1.15]
    cells = H - D
    sizes = [max(6, round(cells * w / sum(weights))) for w in weights[:-1]]
    sizes.append(cells - sum(sizes))
    bands, walls, near = [], [], H - 1
    for i, size in enumerate(sizes):
        bands.append((near - size + 1, near))
        near -= size
        if i < D:
            walls.append(near)
            near -= 1
    return bands, walls

def wall_runs(W, H, row, door_col):
    """The two runs of a wall row, from inside the left mountains to the gate and from the
    gate into the right mountains, as (begin, end) grid x; their lengths are whole pieces so
    that the pieces meet the gate exactly (a piece sits 0.25 past its slot and spans
    wall_len around it)."""
    w2, A = W // 2, (W + 4) / 2
    dx = door_col - w2
    e = dx - DOOR_HALF - 1.15             # the last piece then ends at the gate's edge
    m = max(1, math.ceil((e + A + 1.5) / WALL_LEN))
    s2 = dx + DOOR_HALF + 0.65            # the first piece then starts at the gate's edge
    m2 = max(1, math.ceil((A + 1.5 - s2) / WALL_LEN))
    return [(e - WALL_LEN * m + w2, e + w2), (s2 + w2, s2 + WALL_LEN * m2 + w2)]

def nice(v):
    v = max(5, v)
    return int(round(v / 10) * 10 if v >= 50 else round(v / 5) * 5 if v >= 20 else round(v))

START_AREA_SHARE = 0.75  # of a door paid from the area a level starts in

def door_cost(counts, n):
    """What a door asks: about a third of the newest ore of the area before it and a fifth of
    the next newest (the rest pays the upgrade stations). The tutorial's door asks more: its
    area pays only the first pick level, and the first level is short enough as it is."""
    kinds_here = sorted(counts, reverse=True)[:2]
    shares = [0.32, 0.22] if n > 1 else [0.45, 0.34]
    if len(kinds_here) == 1: shares = [shares[0] + shares[1]]
    return [cm(k, nice(counts[k] * share)) for k, share in zip(kinds_here, shares)]

def scaled(cost, share):
    """A cost list with each count times `share`, rounded as door costs are."""
    return [cm(int(m["id"][3:]), nice(m["count"] * share)) for m in cost]

levels, layouts = [], []
for n in range(1, 21):
    W, H = level_designs.grid_size(n)
    w2, h2 = W // 2, H // 2
    k = kinds[n - 1]
    D = DOORS[n - 1]
    bands, wall_row_list = area_bands(H, D)
    mid = lambda a, shift=0: (bands[a][0] + bands[a][1]) // 2 + shift
    watk = 10 * 1.16 ** (1.5 * (n - 1))    # the weapon's damage around this level
    def pkg_ore(share):
        return {"packageType": "Ordinary", "awardType": "Ore",
                "consumeMaterials": [cm(k, max(1, round(share * 2))), cm(max(1, k - 1), max(1, round(share * 3)))]}
    def e(kind, x, z, hits, atk, drops, boss=False):
        d = {"id": kind, "begin_pos": v3(x, z), "hp": round(watk * hits), "atk": round(atk * 1.12 ** (n - 1), 1)}
        if boss: d["is_boss"] = True
        if drops: d["packageDatas"] = drops
        return d
    if grid_gen.planned(n):
        plan = level_designs.plan(n, W, H)
        where = plan.placements()
        # Enemies are set against the weapon a player can hold here (a little behind the best
        # row the earlier ores buy): hits of that weapon to fell one, and blows of theirs to
        # fell the character (its hit points come with the weapon).
        wrow = weapon[min(len(weapon) - 1, round(WEAPON_PACE * (n - 1)))]
        def fighter(kind, c, r, hits, blows, drops, boss=False):
            d = {"id": kind, "begin_pos": v3(c, r), "hp": round(wrow["atk"] * hits), "atk": round(wrow["hp"] / blows, 1)}
            if boss: d["is_boss"] = True
            if drops: d["packageDatas"] = drops
            return d
        stats = {"enemy_small": (3, 25, lambda: [pkg_ore(1)]),
                 "enemy_medium": (6, 16, lambda: [{"packageType": "Skill", "awardType": "Ore"}]),
                 "enemy_large": (12, 11, None),
                 "enemy_boss": (25, 18, lambda: [{"packageType": "Experience", "awardType": "Ore",
                                                  "consumeMaterials": [cm(k, 5), cm(max(1, k - 1), 5)]},
                                                 {"packageType": "Skill", "awardType": "Ore"}])}
        # Every enemy awake comes for the character wherever it is, and a fallen one comes
        # back: the more a level holds, the lighter each one's blow and the sooner it falls.
        crowd = min(1.0, CROWD / len(where["enemies"]))
        ens = []
        for i, (kind, r, c) in enumerate(where["enemies"]):
            hits, blows, drops = stats[kind]
            blows /= crowd
            hits *= math.sqrt(crowd)
            if kind == "enemy_large":
                drops_ = [{"packageType": "Rarity", "awardType": "Skin", "skinType": "Player",
                           "skin_id": str(1001 + (n + i) % 10), "time": 0}]
            else:
                drops_ = drops()
            ens.append(fighter(kind, c, r, hits, blows, drops_, boss=kind == "enemy_boss"))
        buffs = [{"buff_type": 16, "pos": v3(c, r)} for r, c in where["magnets"]]
        pieces = plan.wall_pieces()
        wall_ids = {p_[4] for p_ in pieces}
        smoke_of = {}
        smokes = []
        for a in plan.design.get("smoke", []):
            ids = []
            for r, c in plan.open_cells(a):
                if r % SMOKE_STEP == 1 and c % SMOKE_STEP == 1:
                    ids.append("smoke%d_%d" % (a, len(ids) + 1))
                    smokes.append({"smoke_id": ids[-1], "pos": v3(c - w2, h2 - r), "eulerAngles": v3(0, 0),
                                   "scale": v3(SMOKE_SCALE[0], SMOKE_SCALE[1], SMOKE_SCALE[2])})
            smoke_of[a] = ids
        doors, walls = [], []
        for door in plan.doors:
            a = door["area"]
            main = door["id"] == "door%d" % a
            doors.append({"door_id": door["id"], "bind_door_id": ",".join(door["binds"]),
                          "bind_wall_id": "wall%d" % a if main and "wall%d" % a in wall_ids else "",
                          "pos": v3(door["c"], door["r"]), "material_list": [],
                          "_smoke": ",".join(smoke_of.get(a, [])), "_from": door["parent"]})
        for x, z, yaw, length, wid in pieces:
            col, row = x + w2, h2 - z
            if yaw == 0:
                b_, e2 = v3(col - length / 2, row), v3(col + length / 2, row)
            else:
                b_, e2 = v3(col, row - length / 2), v3(col, row + length / 2)
            walls.append({"wall_id": wid, "begin_pos": b_, "end_pos": e2, "_piece": (x, z, yaw, length)})
        levels.append({"level": n, "ground_scale": v3(W, 1, 1) | {"y": 1, "z": H}, "doorDatas": doors,
                       "wallDatas": walls, "enemyDatas": ens, "buffDatas": buffs, "_smoke": smokes})
        continue
    ens = []
    smalls = 2 + n // 3
    for s in range(smalls):
        a = 1 + s % D
        ens.append(e("enemy_small", round(W * (0.2 + 0.6 * s / max(1, smalls - 1))), mid(a, -1 + 2 * (s % 2)), 3, 4, [pkg_ore(1)]))
    if n >= 2:
        mediums = 1 + n // 5
        for s in range(mediums):
            a = max(1, D - s % D)
            ens.append(e("enemy_medium", round(W * (0.3 + 0.4 * s / max(1, mediums - 1))), mid(a), 6, 7,
                         [{"packageType": "Skill", "awardType": "Ore"}]))
        ens.append(e("enemy_boss", w2 + 4, 5, 40, 20,
                     [{"packageType": "Experience", "awardType": "Ore", "consumeMaterials": [cm(k, 5), cm(max(1, k - 1), 5)]},
                      {"packageType": "Skill", "awardType": "Ore"}], boss=True))
    if n >= 3:
        larges = n // 4
        for s in range(larges):
            skin = 1001 + (n + s) % 10
            a = max(1, D - (s % 2))
            ens.append(e("enemy_large", round(W * (0.25 + 0.5 * s / max(1, larges - 1))), mid(a, 2), 12, 12,
                         [{"packageType": "Rarity", "awardType": "Skin", "skinType": "Player", "skin_id": str(skin), "time": 0}]))
    buffs = [{"buff_type": 16, "pos": v3(round(W * 0.72), mid(0))}]
    if n >= 6: buffs.append({"buff_type": 16, "pos": v3(round(W * 0.3), mid(1))})

    doors, walls = [], []
    for d, row in enumerate(wall_row_list, start=1):
        col = min(W - 4, max(3, round(W * DOOR_SPOTS[(d - 1 + n) % len(DOOR_SPOTS)])))
        # The first level's door is the one its tutorial sends the player to, by this id.
        door_id = "1001" if n == 1 and d == 1 else "door%d" % d
        doors.append({"door_id": door_id, "bind_wall_id": "wall%d" % d, "pos": v3(col, row), "material_list": []})
        for b, e_ in wall_runs(W, H, row, col):
            walls.append({"wall_id": "wall%d" % d, "begin_pos": v3(b, row), "end_pos": v3(e_, row)})
    levels.append({"level": n, "ground_scale": v3(W, 1, 1) | {"y": 1, "z": H}, "doorDatas": doors, "wallDatas": walls,
                   "enemyDatas": ens, "buffDatas": buffs})

# Price the doors from the grid the level map generator makes of these records.
pick_rows = [{"power": r["power"], "material_list": r["material_list"]} for r in pick]
grids = grid_gen.build_levels(levels, pick_rows)
for n, (data, grid) in enumerate(zip(levels, grids), start=1):
    counts = grid_gen.ore_counts_by_area(grid, data, n)
    W, H = data["ground_scale"]["x"], data["ground_scale"]["z"]
    w2, h2 = W // 2, H // 2
    info = {"level": n, "doorInfos": [], "wallInfos": []}
    if grid_gen.planned(n):
        # A door asks for the ore of the area it is paid from; an area that pays for
        # several doors asks less of each, and so does the start area, which also pays for
        # the stations as the level opens (a fresh save holds nothing else).
        payers = [door["_from"] for door in data["doorDatas"]]
        for d, door in enumerate(data["doorDatas"], start=1):
            frm = door.pop("_from")
            share = (START_AREA_SHARE if frm == 0 else 1) / math.sqrt(payers.count(frm))
            door["material_list"] = scaled(door_cost(counts[frm], n), share)
            x, z = door["pos"]["x"] - w2, h2 - door["pos"]["z"]
            main = door["door_id"].rstrip("b") == door["door_id"]
            piece = int(door["door_id"][4:]) if main else None
            info["doorInfos"].append({"id": door["door_id"], "piece_index": piece, "pos": v3(x, z), "is_root": True,
                                      "bind_door_id": door["bind_door_id"], "bind_wall_id": door["bind_wall_id"],
                                      "bind_smoke_id": door.pop("_smoke"), "consumeMaterials": door["material_list"]})
        top = max(d_["piece_index"] or 0 for d_ in info["doorInfos"])
        for d_ in info["doorInfos"]:
            if d_["piece_index"] is None:
                top += 1
                d_["piece_index"] = top
        for wall in data["wallDatas"]:
            x, z, yaw, length = wall.pop("_piece")
            info["wallInfos"].append({"wall_id": wall["wall_id"], "wall_name": "side_wall1", "pos": v3(x, z),
                                      "eulerAngles": v3(0, 0, yaw), "scale": v3(length / WALL_LEN, 1, 1)})
        info["smokeInfos"] = data.pop("_smoke")
        layouts.append({"key": n, "value": info})
        continue
    for d, door in enumerate(data["doorDatas"], start=1):
        door["material_list"] = door_cost(counts[d - 1], n)
        if d == 1 and n > 1:
            door["material_list"] = scaled(door["material_list"], START_AREA_SHARE)
        x, z = door["pos"]["x"] - w2, h2 - door["pos"]["z"]
        info["doorInfos"].append({"id": door["door_id"], "piece_index": d, "pos": v3(x, z), "is_root": True,
                                  "bind_wall_id": door["bind_wall_id"], "consumeMaterials": door["material_list"]})
    for wall in data["wallDatas"]:
        sx, ex = wall["begin_pos"]["x"] - w2, wall["end_pos"]["x"] - w2
        z = h2 - wall["begin_pos"]["z"]
        for j in range(int(math.ceil((ex - sx) / WALL_LEN - 1e-9)) + 1):
            info["wallInfos"].append({"wall_id": wall["wall_id"], "wall_name": "side_wall1", "pos": v3(sx + WALL_LEN * j + 0.25, z)})
    layouts.append({"key": n, "value": info})

# The layout tool writes an entry back in its own form, and an entry written back unchanged
# must leave this file as it is: coordinates to a ten-thousandth (whole ones without a
# fraction), no empty binds, no zero angles or unit scales, no empty smoke list.
def tool_num(v):
    r = round(float(v), 4) + 0.0
    return int(r) if r == int(r) else r

def tool_vec(v): return {k: tool_num(v[k]) for k in ("x", "y", "z")}

def tool_placed(item, keys):
    out = {k: item[k] for k in keys}
    out["pos"] = tool_vec(item["pos"])
    for k, unit in (("eulerAngles", 0), ("scale", 1)):
        if k in item and any(tool_num(item[k][a]) != unit for a in "xyz"):
            out[k] = tool_vec(item[k])
    return out

def tool_form(info):
    doors = []
    for d in info["doorInfos"]:
        out = {"id": d["id"], "piece_index": d["piece_index"], "pos": tool_vec(d["pos"])}
        if "eulerAngles" in d and any(tool_num(d["eulerAngles"][a]) != 0 for a in "xyz"):
            out["eulerAngles"] = tool_vec(d["eulerAngles"])
        out["is_root"] = d["is_root"]
        for k in ("bind_door_id", "bind_wall_id", "bind_smoke_id"):
            if d.get(k): out[k] = d[k]
        out["consumeMaterials"] = d["consumeMaterials"]
        doors.append(out)
    out = {"level": info["level"], "doorInfos": doors,
           "wallInfos": [tool_placed(w, ("wall_id", "wall_name")) for w in info["wallInfos"]]}
    smoke = [tool_placed(s_, ("smoke_id",)) for s_ in info.get("smokeInfos", [])]
    if smoke: out["smokeInfos"] = smoke
    return out

for layout in layouts:
    layout["value"] = tool_form(layout["value"])
# The tool writes the whole file back, the wall runs too: those to a ten-thousandth as well,
# so that what it reads is what it writes.
for level in levels:
    for wall in level["wallDatas"]:
        for k in ("begin_pos", "end_pos"):
            wall[k] = tool_vec(wall[k])
write("LevelTable", {"default_lv": 1, "is_load_wall": True, "levelDatas": levels, "levelInfos": layouts})
grid_gen.write_level_map(grids, os.path.join(OUT, os.pardir, "Table", "LevelMap.json"))
