#!/usr/bin/env python3
"""First draft of assets/Map.tmx, printed to standard output.

The level is the designer's file: it has been edited in Tiled since this draft, so do not
redirect this script onto it. It stays as a record of how the layout was reasoned out.

The map is 32 x 18 tiles of 16 px, which the game scales by 3.75 to fill 1920 x 1080 exactly.
Bats wander inside x 200..1719, y 200..879 on screen; no solid shape comes within a player's
radius (22.5 px) of that area, so all of it can be reached on foot. Tile numbers are those of
tools/content/Tileset.hpp plus 1.
"""

import random

W, H = 32, 18
FIRST = 1


class T:
    floor_dusk, floor_warm, floor_lit = 0, 4, 8
    wall_top, wall_top_worn, wall_face, wall_face_chained = 12, 13, 14, 15
    edge_east, edge_west, edge_north, corner = 16, 17, 18, 19
    face_left_end, face_right_end = 20, 21
    shadow_n, shadow_w, shadow_e = 22, 23, 24
    blood, bones, skull, cracks, rubble, web_nw, web_ne = 25, 26, 27, 28, 29, 30, 31
    oss_top_l, oss_top, oss_top_r = 32, 33, 34
    oss_face_l, oss_face, oss_face_bloody, oss_face_r = 35, 36, 37, 38
    drips = 39
    pit = (40, 41, 42, 43)
    pillar, pillar_shadow, mark, rune = 44, 45, 46, 47
    light = 48  # 5 x 5 tiles


OSSUARY = range(8, 24)  # columns of the bird wall, rows 1 and 2
PILLARS = [(2, 4), (2, 13), (29, 4), (29, 13)]
PIT = (15, 9)  # top-left tile of the 2 x 2 pit
# Candles stand at the centres of these tiles, each in a 5 x 5 pool of light.
CANDLE_TILES = [(7, 3), (24, 3), (2, 2), (29, 2), (2, 9), (29, 9), (2, 15), (29, 15), (11, 16),
                (20, 16)]
CANDLES = [(c * 16 + 8, r * 16 + 8) for c, r in CANDLE_TILES]


def grid():
    return [[0] * W for _ in range(H)]


def floor_layer():
    rnd = random.Random(14)
    g = grid()
    for r in range(H):
        for c in range(W):
            cx, cy = c * 16 + 8, r * 16 + 8
            g[r][c] = FIRST + T.floor_dusk + rnd.choice([0, 0, 0, 0, 1, 1, 2, 3])
    return g


def wall_layer():
    g = grid()
    for c in range(W):
        g[0][c] = FIRST + (T.wall_top_worn if c % 5 == 2 else T.wall_top)
        g[H - 1][c] = FIRST + T.edge_north
    for r in range(1, H - 1):
        g[r][0] = FIRST + T.edge_east
        g[r][W - 1] = FIRST + T.edge_west
    g[H - 1][0] = g[H - 1][W - 1] = FIRST + T.corner
    for c in range(1, W - 1):
        if c in OSSUARY:
            left, right = c == OSSUARY[0], c == OSSUARY[-1]
            g[1][c] = FIRST + (T.oss_top_l if left else T.oss_top_r if right else T.oss_top)
            face = T.oss_face_bloody if c in (11, 15, 16, 20) else T.oss_face
            g[2][c] = FIRST + (T.oss_face_l if left else T.oss_face_r if right else face)
            g[3][c] = FIRST + T.shadow_n
        else:
            g[1][c] = FIRST + (T.wall_face_chained if c in (4, 27) else
                               T.face_left_end if c == 1 else
                               T.face_right_end if c == W - 2 else T.wall_face)
            g[2][c] = FIRST + T.shadow_n
    for r in range(3, H - 1):
        g[r][1] = FIRST + T.shadow_w
        g[r][W - 2] = FIRST + T.shadow_e
    return g


def decor_layer():
    rnd = random.Random(1414)
    g = grid()
    busy = set()
    for c, r in PILLARS:
        g[r][c] = FIRST + T.pillar
        g[r + 1][c] = FIRST + T.pillar_shadow
        busy |= {(c, r), (c, r + 1)}
    pc, pr = PIT
    for i, t in enumerate(T.pit):
        g[pr + i // 2][pc + i % 2] = FIRST + t
        busy.add((pc + i % 2, pr + i // 2))
    for c, r in [(pc - 1, pr - 1), (pc + 2, pr - 1), (pc - 1, pr + 2), (pc + 2, pr + 2)]:
        g[r][c] = FIRST + T.rune
        busy.add((c, r))
    g[2][1] = FIRST + T.web_nw
    g[2][W - 2] = FIRST + T.web_ne
    busy |= {(1, 2), (W - 2, 2), (6, 10), (26, 10)}  # the players' start cells
    busy |= set(CANDLE_TILES)
    for c in (10, 13, 18, 21):
        g[3][c] = FIRST + T.blood
        busy.add((c, 3))
    for r in range(3, H - 1):
        for c in range(1, W - 1):
            if (c, r) in busy or rnd.random() > 0.05:
                continue
            g[r][c] = FIRST + rnd.choice([T.bones, T.skull, T.cracks, T.cracks, T.rubble,
                                          T.blood])
    return g


def light_layer():
    g = grid()
    for c, r in CANDLE_TILES:
        for i in range(25):
            row, column = r - 2 + i // 5, c - 2 + i % 5
            if 0 <= row < H and 0 <= column < W:
                g[row][column] = FIRST + T.light + i
    return g


def marks_layer():
    g = grid()
    for r in range(4, 15):
        for c in range(4, 29):
            g[r][c] = FIRST + T.mark
    return g


def csv(g):
    return ",\n".join(",".join(str(v) for v in row) for row in g)


class Objects:
    def __init__(self):
        self.next_id = 1

    def obj(self, name, x, y, props=(), w=None, h=None, kind=None, shape=None, points=None):
        attrs = f'id="{self.next_id}" name="{name}"'
        self.next_id += 1
        if kind:
            attrs += f' type="{kind}"'
        attrs += f' x="{x}" y="{y}"'
        if w is not None:
            attrs += f' width="{w}" height="{h}"'
        out = f'  <object {attrs}>\n'
        if props:
            out += '   <properties>\n'
            for pname, ptype, value in props:
                t = f' type="{ptype}"' if ptype != "string" else ""
                out += f'    <property name="{pname}"{t} value="{value}"/>\n'
            out += '   </properties>\n'
        if shape == "ellipse":
            out += '   <ellipse/>\n'
        elif shape == "point":
            out += '   <point/>\n'
        elif points:
            out += '   <polygon points="' + " ".join(f"{a},{b}" for a, b in points) + '"/>\n'
        return out + '  </object>\n'


def main():
    o = Objects()
    flag = lambda name: (name, "bool", "true")
    bound = lambda target: ("boundTo", "string", target)

    actors = ""
    for name, x in (("Player 1", 96), ("Player 2", 416)):
        actors += o.obj(name, x, 160, [flag("c_player"), flag("c_rigidbody"),
                                       ("c_rigidbody_mass", "int", 1)], shape="point")
    actors += o.obj("Pentagram", 8, 280, [flag("c_pentagram"), ("speed", "int", 50)],
                    shape="point")
    for x, y in [(128, 84), (224, 76), (288, 84), (384, 76), (320, 80), (160, 80)]:
        actors += o.obj("Pentagram Point", x, y, shape="point")
    for x, y in CANDLES:
        actors += o.obj("Candle", x, y, shape="point")

    walls = ""
    walls += o.obj("Bird Wall", 128, 16, [flag("c_birdWall")], w=256, h=32)
    walls += o.obj("No Point Wall", 0, 0, [flag("c_nopointwall")], w=512, h=288)
    walls += o.obj("Knife Walls", 0, 0, [flag("c_projectileWall")], w=512, h=288)
    walls += o.obj("Bat Pit", 240, 144, [flag("c_spawn")], w=32, h=32)

    col = ""
    box = lambda name, target, x, y, w, h, extra=(): o.obj(name, x, y, [bound(target), *extra],
                                                           w=w, h=h, kind="box")
    for target in ("map", "Knife Walls"):
        col += box(f"{target} north", target, 0, 0, 512, 32)
        col += box(f"{target} south", target, 0, 272, 512, 16)
        col += box(f"{target} west", target, 0, 32, 16, 240)
        col += box(f"{target} east", target, 496, 32, 16, 240)
    col += box("Bird Wall front", "Bird Wall", 128, 16, 256, 31)
    col += box("No Point north", "No Point Wall", 0, 0, 512, 8)
    col += box("No Point south", "No Point Wall", 0, 280, 512, 8)
    col += box("No Point west", "No Point Wall", 0, 8, 8, 272)
    col += box("No Point east", "No Point Wall", 504, 8, 8, 272)
    octagon = [(4, 0), (10, 0), (14, 4), (14, 10), (10, 14), (4, 14), (0, 10), (0, 4)]
    for c, r in PILLARS:
        col += o.obj("Pillar", c * 16 + 1, r * 16 + 1, [bound("Knife Walls")], kind="polygon",
                     points=octagon)
    for name, x in (("Player 1", 96), ("Player 2", 416)):
        col += o.obj(f"{name} body", x - 6, 160 - 6, [bound(name)], w=12, h=12, kind="circle",
                     shape="ellipse")
    col += o.obj("Bat Pit mouth", 244, 146, [bound("Bat Pit"), ("hasPhysics", "bool", "false")],
                 w=24, h=24, kind="circle", shape="ellipse")

    layers = [("Floor", floor_layer(), True), ("Walls", wall_layer(), True),
              ("Decor", decor_layer(), True), ("Candle Light", light_layer(), True),
              ("Don't include", marks_layer(), False)]
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           f'<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" '
           f'renderorder="right-down" width="{W}" height="{H}" tilewidth="16" tileheight="16" '
           f'infinite="0" nextlayerid="9" nextobjectid="{o.next_id}">',
           ' <tileset firstgid="1" name="crypt" tilewidth="16" tileheight="16" tilecount="80" '
           'columns="8">',
           '  <image source="Textures/crypt-tiles.png" width="128" height="160"/>',
           ' </tileset>']
    for i, (name, g, visible) in enumerate(layers, start=1):
        vis = "" if visible else ' visible="0"'
        out.append(f' <layer id="{i}" name="{name}" width="{W}" height="{H}"{vis}>')
        out.append('  <data encoding="csv">')
        out.append(csv(g))
        out.append('</data>')
        out.append(' </layer>')
    for i, (name, body, color) in enumerate([("Actors", actors, "#00b7ff"),
                                              ("Fixtures", walls, "#cd0829"),
                                              ("Colliders", col, "#56b62d")], start=6):
        out.append(f' <objectgroup id="{i}" name="{name}" color="{color}">')
        out.append(body.rstrip("\n"))
        out.append(' </objectgroup>')
    out.append('</map>')
    print("\n".join(out))


if __name__ == "__main__":
    main()
