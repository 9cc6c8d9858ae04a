#!/usr/bin/env python3
"""Lays out the second arena and has Tiled save it: assets/Cloister.tmx and its tileset file
assets/crypt.tsx are written by Tiled itself (`tiled --export-map tmx`, `--export-tileset tsx`,
the writer behind File > Save) from a draft this script makes, so they are files Tiled saved:
the tileset in its own file, the tile layers base64 with zlib compression. Made by following
docs/levels.md. The arena has been saved by Tiled since; once it is changed in Tiled, running
this again would throw those changes away. Needs Tiled 1.8 or later on the PATH; runs without
a display. Run from the repository root."""
import base64
import os
import random
import struct
import subprocess
import tempfile
import zlib

W, H, T = 32, 18, 16


# Tiled keeps one layer format per map, the one of the last layer it read, and saves every
# layer in it.
def packed(cells):
    return base64.b64encode(zlib.compress(struct.pack("<%dI" % len(cells), *cells), 9)).decode()


def layer(layer_id, name, cells):
    return (f' <layer id="{layer_id}" name="{name}" width="{W}" height="{H}">\n'
            f'  <data encoding="base64" compression="zlib">\n   {packed(cells)}\n'
            f'  </data>\n </layer>\n')


rng = random.Random(7)
floor = [rng.choice([1, 1, 1, 2, 2, 3, 4]) for _ in range(W * H)]

walls = [0] * (W * H)


def put(x, y, tile):
    walls[y * W + x] = tile


for x in range(W):
    put(x, 0, 14 if x % 5 == 2 else 13)
    put(x, 17, 19)
    put(x, 1, 16 if x % 6 == 4 else 15)
    put(x, 2, 23)
for y in range(1, 17):
    put(0, y, 17)
    put(W - 1, y, 18)
for y in range(3, 17):
    put(1, y, 24)
    put(W - 2, y, 25)
put(1, 1, 21)
put(1, 2, 23)
put(W - 2, 1, 22)
put(W - 2, 2, 23)
put(0, 17, 20)
put(W - 1, 17, 20)
# The Bird Wall: the skull rack along the south wall.
for x in range(8, 24):
    put(x, 15, 33 if x == 8 else 35 if x == 23 else 34)
    put(x, 16, 36 if x == 8 else 39 if x == 23 else (38 if x % 4 == 0 else 37))
# Two pillars in the middle split the arena.
for px in (10, 20):
    for y in range(6, 11):
        for x in (px, px + 1):
            put(x, y, 15 if y == 10 else 13)

decor = [0] * (W * H)
for x, y, tile in [(4, 4, 26), (6, 12, 27), (25, 5, 28), (27, 12, 29), (15, 4, 30),
                   (16, 12, 28), (3, 14, 45), (3, 15, 46), (28, 14, 45), (28, 15, 46)]:
    decor[y * W + x] = tile

objects = []
next_id = [1]


def obj(name, x, y, props=(), extra="", width=None, height=None, kind=None, shape="<point/>"):
    attrs = f' id="{next_id[0]}" name="{name}"'
    if kind:
        attrs += f' type="{kind}"'
    attrs += f' x="{x}" y="{y}"'
    if width is not None:
        attrs += f' width="{width}" height="{height}"'
        if shape == "<point/>":
            shape = ""
    next_id[0] += 1
    lines = [f'  <object{attrs}>']
    if props:
        lines.append("   <properties>")
        for key, kind_of, value in props:
            type_attr = f' type="{kind_of}"' if kind_of else ""
            lines.append(f'    <property name="{key}"{type_attr} value="{value}"/>')
        lines.append("   </properties>")
    if shape:
        lines.append("   " + shape)
    lines.append("  </object>")
    return "\n".join(lines)


player = [("c_player", "bool", "true"), ("c_rigidbody", "bool", "true"),
          ("c_rigidbody_mass", "int", "1")]
actors = [obj("Player 1", 64, 144, player), obj("Player 2", 448, 144, player),
          obj("Pentagram", 8, 280, [("c_pentagram", "bool", "true"), ("speed", "int", "50")])]
for x, y in [(128, 72), (256, 64), (384, 72), (384, 200), (256, 208), (128, 200)]:
    actors.append(obj("Pentagram Point", x, y))
for x, y in [(40, 40), (472, 40), (40, 248), (472, 248), (152, 88), (360, 88), (256, 136)]:
    actors.append(obj("Candle", x, y))
fixtures = [
    obj("Bird Wall", 128, 240, [("c_birdWall", "bool", "true")], width=256, height=32),
    obj("No Point Wall", 0, 0, [("c_nopointwall", "bool", "true")], width=512, height=288),
    obj("Knife Walls", 0, 0, [("c_projectileWall", "bool", "true")], width=512, height=288),
    obj("Bat Pit", 240, 32, [("c_spawn", "bool", "true")], width=32, height=32),
]


def box(name, x, y, w, h, bound, extra=()):
    return obj(name, x, y, [("boundTo", None, bound)] + list(extra), width=w, height=h,
               kind="box")


colliders = []
edges = [("north", 0, 0, 512, 48), ("south", 0, 272, 512, 16), ("west", 0, 48, 16, 224),
         ("east", 496, 48, 16, 224)]
for side, x, y, w, h in edges:
    colliders.append(box(f"map {side}", x, y, w, h, "map"))
for side, x, y, w, h in edges:
    colliders.append(box(f"Knife Walls {side}", x, y, w, h, "Knife Walls"))
for side, x in (("west", 160), ("east", 320)):
    colliders.append(box(f"Pillar {side}", x, 96, 32, 80, "map"))
    colliders.append(box(f"Knife Pillar {side}", x, 96, 32, 80, "Knife Walls"))
colliders.append(box("Bird Wall front", 128, 241, 256, 31, "Bird Wall"))
for side, x, y, w, h in [("north", 0, 0, 512, 8), ("south", 0, 280, 512, 8),
                         ("west", 0, 8, 8, 272), ("east", 504, 8, 8, 272)]:
    colliders.append(box(f"No Point {side}", x, y, w, h, "No Point Wall"))
for n, (x, y) in ((1, (64, 144)), (2, (448, 144))):
    colliders.append(obj(f"Player {n} body", x - 6, y - 6, [("boundTo", None, f"Player {n}")],
                         width=12, height=12, kind="circle", shape="<ellipse/>"))
colliders.append(obj("Bat Pit mouth", 244, 34, [("boundTo", None, "Bat Pit"),
                                                ("hasPhysics", "bool", "false")],
                     width=24, height=24, kind="circle", shape="<ellipse/>"))

tsx = '''<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="crypt" tilewidth="16" tileheight="16" tilecount="80" columns="8">
 <image source="Textures/crypt-tiles.png" width="128" height="160"/>
</tileset>
'''
tmx = f'''<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" width="{W}" height="{H}" tilewidth="{T}" tileheight="{T}" infinite="0" nextlayerid="7" nextobjectid="{next_id[0]}">
 <tileset firstgid="1" source="crypt.tsx"/>
{layer(1, "Floor", floor)}{layer(2, "Walls", walls)}{layer(3, "Decor", decor)} <objectgroup color="#00b7ff" id="4" name="Actors">
{chr(10).join(actors)}
 </objectgroup>
 <objectgroup color="#cd0829" id="5" name="Fixtures">
{chr(10).join(fixtures)}
 </objectgroup>
 <objectgroup color="#56b62d" id="6" name="Colliders">
{chr(10).join(colliders)}
 </objectgroup>
</map>
'''


def saved_by_tiled(kind, draft_text, target):
    """Writes the draft beside the target, so that the paths in it stay right, and has Tiled
    read it and write the target."""
    folder, name = os.path.split(target)
    suffix = os.path.splitext(name)[1]
    with tempfile.NamedTemporaryFile("w", dir=folder, prefix=".draft-", suffix=suffix,
                                     delete=False) as draft:
        draft.write(draft_text)
    try:
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        subprocess.run(["tiled", f"--export-{kind}", suffix[1:], draft.name, target], env=env,
                       check=True)
    finally:
        os.remove(draft.name)


# The tileset file first: the map's draft names it.
saved_by_tiled("tileset", tsx, "assets/crypt.tsx")
saved_by_tiled("map", tmx, "assets/Cloister.tmx")
