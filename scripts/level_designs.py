#!/usr/bin/env python3
"""The plans of levels 3 and up, and what they make of a level's grid.

A plan is a small map of area numbers (one character a coarse cell, row 0 the far edge,
the last row next to the entry bridge, which must be area 0), stretched over the level's
grid. Where two areas meet, the cells on the far or the left side of the seam become wall;
each area but 0 has a door on a straight stretch of its seam with the area it is opened
from (its parent), and some have a second gate to another area, which opens with the first
(the first door binds it). A wall cell falls with the door of the highest area it touches;
the plan is refused if that area's door can open while another area the cell touches is
still shut (the wall would open that area for free).

Area numbers are also the order of the ore: area a holds the next kinds after those before
it, so each door asks for the ore of the area it is paid from. Smoke hides the areas listed,
until their door opens. The portal, the boss's room, rewards (magnets, chests, speed picks,
barrels among the newest ore) and enemies are placed by area.

`plan(n, width, height, kinds)` is deterministic; run `level_designs.py N` to draw level N's
plan as text.
"""
import math
import random
import sys

WALL, GAP = -1, -2

# Per level: the coarse map, the doors (area, parent, where along the seam 0 .. 1 from the
# left [, where across 0 .. 1 from the far edge]), second gates (area, from, where), the
# portal and the boss (area, x, z as shares of the grid), the bridge's column (share of the
# width), how the blocks lie (make_level_map.GROUNDS), the smoked areas and rewards by area.
DESIGNS = {
    # A field, a middle band with a side room above its left end, a far band with the
    # portal in its far right corner.
    3: dict(map=["33333333",
                 "33333333",
                 "22211111",
                 "22211111",
                 "11111111",
                 "00000000",
                 "00000000",
                 "00000000"],
            doors=[(1, 0, 0.6), (2, 1, 0.15), (3, 1, 0.8)],
            ground="scatter",
            portal=(3, 0.88, 0.06), boss=(3, 0.2, 0.1), bridge=0.42, smoke=[2],
            rewards={2: "magnet gift barrels2"}),
    # A ring around an island that holds the portal; the boss waits in a room in the top
    # right corner.
    4: dict(map=["11111133",
                 "12222133",
                 "12222111",
                 "12222111",
                 "11111111",
                 "00000000",
                 "00000000"],
            doors=[(1, 0, 0.15), (2, 1, 0.35), (3, 1, 0.88)],
            ground="aisles",
            portal=(2, 0.3, 0.3), boss=(3, 0.88, 0.08), bridge=0.62, smoke=[2, 3],
            rewards={3: "gift magnet", 1: "barrels2"}),
    # Two fields side by side off the entry field; the long corridor up the right edge and
    # along the top leads to the portal in the far left corner.
    5: dict(map=["333333333333",
                 "333333333333",
                 "111111111133",
                 "111111111133",
                 "111112222233",
                 "111112222233",
                 "000000000033",
                 "000000000000",
                 "000000000000"],
            doors=[(1, 0, 0.2), (2, 0, 0.6), (3, 0, 0.9)],
            ground="blobs",
            portal=(3, 0.05, 0.05), boss=(2, 0.6, 0.5), bridge=0.35, smoke=[3],
            rewards={2: "magnet barrels2", 3: "gift speed"}),
    # An L: up the left side, then across the top; an island inside the bend holds the
    # chest and the boss; the portal at the end of the L.
    6: dict(map=["1111111111",
                 "1111111111",
                 "1122222333",
                 "1122222333",
                 "1122222333",
                 "1100000000",
                 "1100000000",
                 "0000000000"],
            doors=[(1, 0, 0.05), (2, 0, 0.45), (3, 0, 0.85)],
            ground="lanes",
            portal=(1, 0.9, 0.05), boss=(2, 0.45, 0.35), bridge=0.6, smoke=[2],
            rewards={2: "gift magnet barrels2", 3: "speed barrels1"}),
    # Three bands, each a little deeper; side rooms in the corners of the first.
    7: dict(map=["3333333333",
                 "3333333333",
                 "2222222222",
                 "2222222222",
                 "1111111111",
                 "1111111111",
                 "0000000000",
                 "0000000000"],
            doors=[(1, 0, 0.8), (2, 1, 0.2), (3, 2, 0.55)],
            ground="diagonal",
            portal=(3, 0.5, 0.02), boss=(3, 0.15, 0.1), bridge=0.5, smoke=[3],
            rewards={1: "barrels3", 2: "magnet", 3: "gift speed"}),
    # A courtyard: the entry field wraps around a walled keep (area 1) with an inner room
    # (area 2); area 3 behind the keep at the far edge holds the portal.
    8: dict(map=["3333333333",
                 "3333333333",
                 "0011111100",
                 "0012222100",
                 "0012222100",
                 "0011111100",
                 "0011111100",
                 "0000000000",
                 "0000000000"],
            doors=[(1, 0, 0.5), (2, 1, 0.5), (3, 0, 0.1)],
            ground="chequer",
            portal=(3, 0.8, 0.05), boss=(2, 0.5, 0.4), bridge=0.5, smoke=[2],
            rewards={2: "gift magnet barrels2", 1: "speed"}),
    # Stepping stones: rooms climbing diagonally from the bottom left to the top right.
    9: dict(map=["1111113333",
                 "1111113333",
                 "1111112222",
                 "1111112222",
                 "1111112222",
                 "0000000000",
                 "0000000000"],
            doors=[(1, 0, 0.3), (2, 0, 0.8), (3, 2, 0.8)],
            ground="aisles",
            portal=(3, 0.9, 0.05), boss=(1, 0.1, 0.1), bridge=0.7, smoke=[3],
            rewards={1: "magnet barrels2", 2: "gift", 3: "speed barrels2"}),
    # Four areas: a wide band, two rooms above it (left and right), the far band between
    # and behind them.
    10: dict(map=["4444444444",
                  "4444444444",
                  "2224444333",
                  "2224444333",
                  "1111111111",
                  "1111111111",
                  "0000000000",
                  "0000000000"],
             doors=[(1, 0, 0.5), (2, 1, 0.1), (3, 1, 0.9), (4, 1, 0.5)],
             ground="blobs",
             portal=(4, 0.5, 0.04), boss=(3, 0.85, 0.3), bridge=0.3, smoke=[2, 3],
             rewards={2: "gift magnet", 3: "barrels2", 4: "speed"}),
    # A ring level: the ring (1) around a keep (2) around a vault (3); the outer band (4)
    # at the far edge holds the portal; a second gate from the ring into the far band.
    11: dict(map=["444444444444",
                  "444444444444",
                  "111111111111",
                  "112222222211",
                  "112233332211",
                  "112233332211",
                  "112222222211",
                  "111111111111",
                  "000000000000",
                  "000000000000"],
             doors=[(1, 0, 0.5), (2, 1, 0.3), (3, 2, 0.5), (4, 1, 0.15)], gates=[(4, 1, 0.85)],
             ground="lanes",
             portal=(4, 0.5, 0.03), boss=(3, 0.5, 0.45), bridge=0.45, smoke=[3],
             rewards={3: "gift magnet barrels2", 2: "speed"}),
    # A long corridor: the portal sits at the far end of a narrow passage that winds from
    # the right edge across to the left.
    12: dict(map=["5555555555555",
                  "5555544444444",
                  "3333333333344",
                  "3333333333344",
                  "2222222222244",
                  "1111111111144",
                  "1111111111144",
                  "0000000000000",
                  "0000000000000"],
             doors=[(1, 0, 0.4), (2, 1, 0.6), (3, 2, 0.3), (4, 0, 0.92), (5, 4, 0.3)],
             ground="blobs",
             portal=(5, 0.05, 0.03), boss=(3, 0.5, 0.35), bridge=0.55, smoke=[4],
             rewards={2: "barrels3", 3: "gift magnet", 4: "speed", 5: "magnet"}),
    # Islands: three walled rooms stand in one big field, each with its own door.
    13: dict(map=["5555555555",
                  "5555555555",
                  "1122113311",
                  "1122113311",
                  "1111111111",
                  "1111441111",
                  "1111441111",
                  "0000000000",
                  "0000000000"],
             doors=[(1, 0, 0.15), (2, 1, 0.25), (3, 1, 0.65), (4, 1, 0.45), (5, 1, 0.9)],
             ground="diagonal",
             portal=(5, 0.1, 0.04), boss=(3, 0.65, 0.3), bridge=0.5, smoke=[2, 3, 4],
             rewards={2: "gift", 3: "magnet barrels2", 4: "speed barrels2"}),
    # A zigzag: bands that alternate their door from side to side.
    14: dict(map=["5555555555",
                  "5555555555",
                  "4444444444",
                  "4444444444",
                  "3333333333",
                  "3333333333",
                  "2222222222",
                  "1111111111",
                  "1111111111",
                  "0000000000"],
             doors=[(1, 0, 0.9), (2, 1, 0.1), (3, 2, 0.9), (4, 3, 0.1), (5, 4, 0.9)],
             ground="aisles",
             portal=(5, 0.1, 0.02), boss=(5, 0.5, 0.1), bridge=0.8, smoke=[5],
             rewards={1: "barrels2", 2: "magnet", 3: "gift barrels2", 4: "speed", 5: "magnet"}),
    # Two wings: left and right halves climb side by side and meet in the far band; a gate
    # joins each wing's top to the far band.
    15: dict(map=["5555555555",
                  "5555555555",
                  "3333344444",
                  "3333344444",
                  "1111122222",
                  "1111122222",
                  "1111122222",
                  "0000000000",
                  "0000000000"],
             doors=[(1, 0, 0.25), (2, 0, 0.75), (3, 1, 0.25), (4, 2, 0.75), (5, 3, 0.2)], gates=[(5, 4, 0.8)],
             ground="chequer",
             portal=(5, 0.5, 0.03), boss=(4, 0.8, 0.3), bridge=0.5, smoke=[3, 4],
             rewards={3: "gift magnet", 4: "barrels3", 5: "speed"}),
    # A fortress: a walled square in the middle of the far half, its inner court holds the
    # portal; fields around it.
    16: dict(map=["2222222222",
                  "2233333322",
                  "2234444322",
                  "2234554322",
                  "2234444322",
                  "2233333322",
                  "1111111111",
                  "1111111111",
                  "0000000000"],
             doors=[(1, 0, 0.5), (2, 1, 0.1), (3, 2, 0.5, 0.9), (4, 3, 0.5, 0.8), (5, 4, 0.5, 0.6)],
             ground="lanes",
             gates=[(3, 1, 0.7)],
             portal=(5, 0.5, 0.4), boss=(4, 0.3, 0.3), bridge=0.5, smoke=[4],
             rewards={2: "magnet", 3: "barrels3", 4: "gift magnet", 5: "speed"}),
    # Side rooms down both edges of a long central hall; the portal at the hall's far end.
    17: dict(map=["6666666666",
                  "6666666666",
                  "5511111144",
                  "5511111144",
                  "3311111122",
                  "3311111122",
                  "1111111111",
                  "0000000000",
                  "0000000000"],
             doors=[(1, 0, 0.5), (2, 1, 0.9), (3, 1, 0.1), (4, 2, 0.9), (5, 3, 0.1), (6, 1, 0.5)],
             ground="scatter",
             portal=(6, 0.5, 0.03), boss=(6, 0.15, 0.08), bridge=0.5, smoke=[4, 5],
             rewards={2: "barrels2", 3: "gift", 4: "magnet speed", 5: "gift magnet"}),
    # A maze of rooms: each opened from the one before, crossing the level back and forth.
    18: dict(map=["6666665555",
                  "6666665555",
                  "3333444444",
                  "3333444444",
                  "3333222222",
                  "1111222222",
                  "1111222222",
                  "0000000000",
                  "0000000000"],
             doors=[(1, 0, 0.2), (2, 0, 0.7), (3, 1, 0.2), (4, 2, 0.7), (5, 4, 0.8), (6, 3, 0.2)],
             ground="chequer",
             gates=[(6, 4, 0.5)],
             portal=(6, 0.1, 0.04), boss=(5, 0.8, 0.08), bridge=0.45, smoke=[5],
             rewards={2: "barrels2", 3: "magnet", 4: "gift barrels2", 5: "gift magnet speed"}),
    # Deep vaults: a ring of bands around a vault that holds the boss; the portal beyond.
    19: dict(map=["6666666666",
                  "6666666666",
                  "4444444444",
                  "4455555544",
                  "4455555544",
                  "3333333333",
                  "2222222222",
                  "1111111111",
                  "0000000000"],
             doors=[(1, 0, 0.7), (2, 1, 0.3), (3, 2, 0.7), (4, 3, 0.1), (5, 4, 0.5, 0.5), (6, 4, 0.9)],
             ground="aisles",
             portal=(6, 0.5, 0.03), boss=(5, 0.5, 0.4), bridge=0.6, smoke=[5],
             rewards={1: "barrels2", 2: "magnet", 3: "barrels2", 5: "gift magnet speed", 6: "magnet"}),
    # The last level: a long climb through every kind of area; the boss's throne room in
    # the far centre, the portal behind it.
    20: dict(map=["777777777777",
                  "777666666777",
                  "555666666444",
                  "555555444444",
                  "333333222222",
                  "333111111222",
                  "111111111111",
                  "000000000000",
                  "000000000000"],
             doors=[(1, 0, 0.5), (2, 1, 0.85), (3, 1, 0.1), (4, 2, 0.85), (5, 3, 0.1), (6, 5, 0.35),
                    (7, 4, 0.92)],
             ground="diagonal",
             gates=[(6, 4, 0.62)],
             portal=(7, 0.5, 0.03), boss=(6, 0.5, 0.2), bridge=0.5, smoke=[6],
             rewards={2: "barrels2", 3: "barrels2", 4: "magnet", 5: "gift", 6: "gift magnet speed", 7: "magnet"}),
}


class Plan:
    """A level's plan laid over its grid: the area of every cell (WALL for a wall cell, GAP
    under a door), the doors, wall ids, smoke, portal, boss and rewards."""

    def __init__(self, n, width, height):
        d = DESIGNS[n]
        self.n, self.W, self.H = n, width, height
        coarse = d["map"]
        R, C = len(coarse), len(coarse[0])
        assert all(len(row) == C for row in coarse), "level %d: ragged map" % n
        assert set(coarse[-1]) == {"0"}, "level %d: the row at the bridge must be area 0" % n
        self.area = [[int(coarse[r * R // height][c * C // width]) for c in range(width)] for r in range(height)]
        self.areas = 1 + max(max(row) for row in self.area)
        self.parent = {0: None}
        for door in d["doors"]:
            self.parent[door[0]] = door[1]
        assert sorted(self.parent) == list(range(self.areas)), "level %d: every area needs one door" % n
        self.design = d
        self.bridge = round(d["bridge"] * (width - 1))
        self._walls()
        self.doors = []  # dicts: id, area, parent, r, c, binds
        for i, door in enumerate(d["doors"]):
            self._door("door%d" % door[0], door[0], door[1], door[2], door[3] if len(door) > 3 else None)
        for area, other, fx in d.get("gates", []):
            main = next(x for x in self.doors if x["area"] == area)
            gate = self._door("door%db" % area, area, other, fx, None)
            main["binds"].append(gate["id"])
        self._wall_ids()

    # --- geometry ------------------------------------------------------------------------

    def cells(self):
        for r in range(self.H):
            for c in range(self.W):
                yield r, c

    def related(self, a, b):
        return a in self.ancestors(b) or b in self.ancestors(a)

    def _walls(self):
        A, W, H = self.area, self.W, self.H

        def seam(r, c, rr, cc):
            return 0 <= rr < H and 0 <= cc < W and A[rr][cc] != A[r][c]

        # The far or left side of a seam is wall; between two areas that open apart from each
        # other (neither is on the way to the other) both sides are, so that each side falls
        # with its own area.
        wall = [[seam(r, c, r, c + 1) or seam(r, c, r + 1, c) or
                 any(seam(r, c, rr, cc) and not self.related(A[r][c], A[rr][cc]) for rr, cc in ((r, c - 1), (r - 1, c)))
                 for c in range(W)] for r in range(H)]
        # Walls that only meet corner to corner leave a slit: close it.
        for r in range(H - 1):
            for c in range(W - 1):
                if wall[r][c + 1] and wall[r + 1][c] and not wall[r][c] and not wall[r + 1][c + 1]:
                    wall[r][c] = True
                if wall[r][c] and wall[r + 1][c + 1] and not wall[r][c + 1] and not wall[r + 1][c]:
                    wall[r][c + 1] = True
        self.wall = wall

    def _door(self, door_id, area, parent, fx, fz):
        """A door on a straight stretch of the seam: three cells of gap in a wall one or two
        cells thick, wall on both sides of the gap, one area in front and the other behind."""
        A, wall, W, H = self.area, self.wall, self.W, self.H
        best = None
        for t in (1, 2):
            for r in range(1, H - t):
                for c in range(2, W - 2):
                    if not all(wall[r + i][c + k] for k in range(-2, 3) for i in range(t)):
                        continue
                    if any(wall[r - 1][c + k] or wall[r + t][c + k] for k in (-1, 0, 1)):
                        continue
                    up = {A[r - 1][c + k] for k in (-1, 0, 1)}
                    down = {A[r + t][c + k] for k in (-1, 0, 1)}
                    if not (len(up) == 1 and len(down) == 1 and {up.pop(), down.pop()} == {area, parent}):
                        continue
                    score = (c / (W - 1) - fx) ** 2 + (0 if fz is None else (r / (H - 1) - fz) ** 2) + t
                    if best is None or score < best[0]:
                        best = (score, r, c, t)
        assert best, "level %d: no straight seam for %s between areas %d and %d" % (self.n, door_id, area, parent)
        _, r, c, t = best
        for i in range(t):
            for k in (-1, 0, 1):
                wall[r + i][c + k] = False
                A[r + i][c + k] = GAP
        door = {"id": door_id, "area": area, "parent": parent, "r": r, "c": c, "binds": []}
        self.doors.append(door)
        return door

    def ancestors(self, a):
        out = []
        while a is not None:
            out.append(a)
            a = self.parent[a]
        return out

    def _wall_ids(self):
        """A wall cell falls with the door of the highest area it touches; every other area it
        touches must be open by then (an area on the way to it)."""
        A, W, H = self.area, self.W, self.H
        self.wall_id = {}
        for r, c in self.cells():
            if not self.wall[r][c]:
                continue
            # Its own area and the open cells around it: a wall cell next to it stands on its own.
            near = {A[rr][cc] for rr, cc in ((r - 1, c), (r + 1, c), (r, c - 1), (r, c + 1))
                    if 0 <= rr < H and 0 <= cc < W and not self.wall[rr][cc]} | {A[r][c]}
            near.discard(GAP)
            top = max(near)
            bad = [a for a in near if a not in self.ancestors(top)]
            if bad:
                around = "\n".join(self.draw().split("\n")[max(0, r - 3):r + 4])
                raise AssertionError("level %d: the wall at row %d, column %d would open area %s with area %d\n%s" % (
                    self.n, r, c, bad, top, around))
            if top == 0:
                # A wall cell among the entry area's own: it falls with the area walled off
                # next to it (it opens nothing by itself).
                top = max(A[rr][cc] for rr in range(max(0, r - 1), min(H, r + 2))
                          for cc in range(max(0, c - 1), min(W, c + 2)))
                assert top > 0, "level %d: a wall at row %d, column %d stands alone" % (self.n, r, c)
            self.wall_id[(r, c)] = "wall%d" % top

    def wall_pieces(self):
        """Wall pieces as (x, z, yaw, length, wall id) in world units: one per straight run of
        cells of one id, cut into pieces of at most two units; runs that reach the grid's
        side or far edge go on into the mountains."""
        W, H, w2, h2 = self.W, self.H, self.W // 2, self.H // 2
        A_side, B_top = (W + 4) / 2 + 1.5, (H + 4) // 2 + 1.5
        covered = set()
        pieces = []

        def cut(a, b, fixed, yaw, wid):
            n = max(1, math.ceil((b - a) / 2 - 1e-9))
            step = (b - a) / n
            for j in range(n):
                m = a + step * (j + 0.5)
                pieces.append((m, fixed, yaw, step, wid) if yaw == 0 else (fixed, m, yaw, step, wid))

        for r in range(H):
            c = 0
            while c < W:
                wid = self.wall_id.get((r, c))
                if wid is None:
                    c += 1
                    continue
                e = c
                while e + 1 < W and self.wall_id.get((r, e + 1)) == wid:
                    e += 1
                # A lone cell beside a door's gap is laid along the row too, so that the
                # wall meets the door edge to edge.
                beside_gap = (c > 0 and self.area[r][c - 1] == GAP) or (e + 1 < W and self.area[r][e + 1] == GAP)
                if e > c or beside_gap:
                    a = -A_side if c == 0 else c - w2 - 0.5
                    b = A_side if e == W - 1 else e - w2 + 0.5
                    cut(a, b, h2 - r, 0, wid)
                    covered.update((r, k) for k in range(c, e + 1))
                c = e + 1
        for c in range(W):
            r = 0
            while r < H:
                wid = self.wall_id.get((r, c))
                if wid is None:
                    r += 1
                    continue
                e = r
                while e + 1 < H and self.wall_id.get((e + 1, c)) == wid:
                    e += 1
                if e > r:
                    top = B_top if r == 0 else h2 - r + 0.5
                    cut(h2 - e - 0.5, top, c - w2, 90, wid)
                    covered.update((k, c) for k in range(r, e + 1))
                r = e + 1
        for (r, c), wid in sorted(self.wall_id.items()):
            if (r, c) not in covered:
                pieces.append((c - w2, h2 - r, 0, 1.0, wid))
        return pieces

    def at(self, area, fx, fz):
        """The open cell of `area` nearest to the point (fx, fz) in shares of the grid."""
        tx, tz = fx * (self.W - 1), fz * (self.H - 1)
        best = None
        for r, c in self.cells():
            if self.area[r][c] != area or self.wall[r][c]:
                continue
            d = (c - tx) ** 2 + (r - tz) ** 2
            if best is None or d < best[0]:
                best = (d, r, c)
        assert best, "level %d: area %d has no open cell" % (self.n, area)
        return best[1], best[2]

    def open_cells(self, area):
        return [(r, c) for r, c in self.cells() if self.area[r][c] == area and not self.wall[r][c]]

    def depth(self):
        """For every open cell, 0 near where its area is entered (its door, or the bridge) and
        1 at the far end, by steps walked inside the area."""
        W, H = self.W, self.H
        dist = {}
        starts = {0: [(H - 1, self.bridge)]}
        for d in self.doors:
            if d["parent"] == self.parent[d["area"]]:
                starts.setdefault(d["area"], []).append((d["r"] + (1 if self.area[d["r"] + 1][d["c"]] == d["area"] else -1), d["c"]))
        out = {}
        for area, seeds in starts.items():
            frontier = [s for s in seeds if self.area[s[0]][s[1]] == area]
            seen = {s: 0 for s in frontier}
            i = 0
            while i < len(frontier):
                r, c = frontier[i]
                i += 1
                for rr, cc in ((r + 1, c), (r - 1, c), (r, c + 1), (r, c - 1)):
                    if 0 <= rr < H and 0 <= cc < W and (rr, cc) not in seen and self.area[rr][cc] == area and not self.wall[rr][cc]:
                        seen[(rr, cc)] = seen[(r, c)] + 1
                        frontier.append((rr, cc))
            far = max(seen.values()) or 1
            for cell, steps in seen.items():
                out[cell] = steps / far
        return out

    def placements(self):
        """Where the portal, magnets, chests, speed picks, barrels' areas and enemies go:
        (r, c) cells, enemies as (kind, r, c) with the boss last."""
        rng = random.Random(2000 + self.n)
        depth = self.depth()
        d = self.design
        taken = set()

        def spot(area, lo, hi=1.01):
            cells = [x for x in self.open_cells(area) if lo <= depth.get(x, 0) < hi and x not in taken]
            cells = cells or [x for x in self.open_cells(area) if x not in taken]
            x = cells[rng.randrange(len(cells))]
            taken.update((x[0] + i, x[1] + k) for i in (-2, -1, 0, 1, 2) for k in (-2, -1, 0, 1, 2))
            return x

        out = {"portal": self.at(d["portal"][0], d["portal"][1], d["portal"][2]), "magnets": [], "gifts": [],
               "speeds": [], "barrels": {}, "enemies": []}
        pr, pc = out["portal"]
        taken.update((pr + i, pc + k) for i in range(-3, 4) for k in range(-3, 4))
        br, bc = self.at(d["boss"][0], d["boss"][1], d["boss"][2])
        taken.update((br + i, bc + k) for i in range(-3, 4) for k in range(-3, 4))
        guarded = []
        for area, what in sorted(d.get("rewards", {}).items()):
            for word in what.split():
                if word == "magnet":
                    out["magnets"].append(spot(area, 0.5))
                    guarded.append((area, out["magnets"][-1]))
                elif word == "gift":
                    out["gifts"].append(spot(area, 0.6))
                    guarded.append((area, out["gifts"][-1]))
                elif word == "speed":
                    out["speeds"].append(spot(area, 0.3, 0.8))
                elif word.startswith("barrels"):
                    out["barrels"][area] = int(word[7:])
        n = self.n
        # Guards: medium enemies by the rewards, small ones over the areas by their size,
        # large ones in the far areas; the boss in its room.
        sizes = {a: len(self.open_cells(a)) for a in range(1, self.areas)}
        for i in range(1 + n // 5):
            area, (r, c) = guarded[i % len(guarded)] if guarded else (self.areas - 1, spot(self.areas - 1, 0.5))
            out["enemies"].append(("enemy_medium", r + 2 if self.area[min(self.H - 1, r + 2)][c] == area else r, c))
        total = sum(sizes.values())
        smalls = 2 + n // 3
        order = sorted(sizes, key=lambda a: -sizes[a])
        counts = {a: max(0, round(smalls * sizes[a] / total)) for a in sizes}
        while sum(counts.values()) < smalls:
            counts[order[sum(counts.values()) % len(order)]] += 1
        for a in sorted(counts):
            for _ in range(counts[a]):
                out["enemies"].append(("enemy_small",) + spot(a, 0.25))
        far = sorted(sizes, key=lambda a: -a)[:2]
        for i in range(n // 4):
            out["enemies"].append(("enemy_large",) + spot(far[i % len(far)], 0.4))
        out["enemies"].append(("enemy_boss", br, bc))
        return out

    def draw(self, grid=None):
        chars = {WALL: "#", GAP: "="}
        lines = []
        for r in range(self.H):
            line = ""
            for c in range(self.W):
                if grid and grid[r][c] == 47:
                    line += "P"
                elif grid and grid[r][c] == 12:
                    line += "b"
                elif grid and grid[r][c] in (11, 13):
                    line += "*"
                elif self.wall[r][c]:
                    line += "#"
                elif self.area[r][c] == GAP:
                    line += "="
                else:
                    line += str(self.area[r][c]) if not grid or grid[r][c] >= 15 else "."
            lines.append(line)
        return "\n".join(lines)


# Levels 2 and 3 are smaller than the rule: after the short first level (the tutorial's
# walk-through) they would otherwise take three and then twice as long as the level before.
SMALL_GRIDS = {2: (20, 28), 3: (22, 31)}


def grid_size(n):
    """Level n's grid, columns by rows: 4 x 5 cells more a level, but for SMALL_GRIDS."""
    return SMALL_GRIDS.get(n, (16 + 4 * n, 24 + 5 * n))


_cache = {}


def plan(n, width, height):
    key = (n, width, height)
    if key not in _cache:
        _cache[key] = Plan(n, width, height)
    return _cache[key]


if __name__ == "__main__":
    n = int(sys.argv[1])
    print(plan(n, *grid_size(n)).draw())
