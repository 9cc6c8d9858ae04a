#!/usr/bin/env python3
"""Draws maps with the map preview and with Tiled's own tmxrasterizer and compares the two
pictures pixel for pixel.

    compare_with_tiled.py <map_preview> <out folder> <map.tmx>...

Each map is copied, with the tileset files (.tsx) beside it, into the out folder; every
tileset image it names is made there as random noise of the size the map or tileset file
declares (so any tile cut, flipped or placed wrongly changes the picture). A tileset file the
map names but that is missing can be given as <name>.tsx next to the map in the out folder
beforehand. Prints one line per map; exit status 1 when any picture differs."""
import os
import random
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
import zlib
import struct


def write_png(path, width, height, seed):
    rng = random.Random(seed)
    rows = bytearray()
    for _ in range(height):
        rows.append(0)
        for _ in range(width):
            if rng.random() < 0.1:
                rows += b"\0\0\0\0"
            else:
                rows += bytes((rng.randrange(256), rng.randrange(256), rng.randrange(256), 255))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))


def make_images(tileset, folder):
    for image in tileset.iter("image"):
        source = image.get("source")
        width, height = image.get("width"), image.get("height")
        if not source or not width or not height:
            continue
        path = os.path.normpath(os.path.join(folder, source))
        if not os.path.exists(path):
            write_png(path, int(width), int(height), source)


def prepare(map_path, work):
    name = os.path.basename(map_path)
    target = os.path.join(work, name)
    shutil.copyfile(map_path, target)
    for tileset in ElementTree.parse(target).getroot().iter("tileset"):
        source = tileset.get("source")
        if source:
            tsx = os.path.normpath(os.path.join(work, source))
            original = os.path.join(os.path.dirname(map_path), source)
            if not os.path.exists(tsx) and os.path.exists(original):
                os.makedirs(os.path.dirname(tsx), exist_ok=True)
                shutil.copyfile(original, tsx)
            if os.path.exists(tsx):
                make_images(ElementTree.parse(tsx).getroot(), os.path.dirname(tsx))
        else:
            make_images(tileset, work)
    return target


def rgba(path):
    raw = path + ".rgba"
    subprocess.run(["convert", path, "-depth", "8", "rgba:" + raw], check=True)
    with open(raw, "rb") as data:
        pixels = data.read()
    os.remove(raw)
    return pixels


def size(path):
    return subprocess.run(["identify", "-format", "%wx%h", path], capture_output=True,
                          text=True).stdout.strip()


# The number of pixels that differ, as text; sizes that differ are reported as such.
def differing_pixels(a, b):
    if size(a) != size(b):
        return f"sizes {size(a)} and {size(b)}"
    first, second = rgba(a), rgba(b)
    count = 0
    block = 1 << 16
    for start in range(0, len(first), block):
        if first[start:start + block] != second[start:start + block]:
            for i in range(start, min(start + block, len(first)), 4):
                count += first[i:i + 4] != second[i:i + 4]
    return str(count)


def main():
    preview, work, maps = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(work, exist_ok=True)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    failed = False
    for map_path in maps:
        target = prepare(map_path, work)
        stem = os.path.splitext(target)[0]
        # The preview shows the tile layers, as the game draws the map; the objects are the
        # game's actors and props, drawn by the game its own way.
        hidden = []
        for element in ElementTree.parse(target).getroot().iter():
            if element.tag in ("objectgroup", "imagelayer") and element.get("name") is not None:
                hidden += ["--hide-layer", element.get("name")]
        tiled = subprocess.run(["tmxrasterizer", "--no-smoothing"] + hidden +
                               [target, stem + ".tiled.png"],
                               capture_output=True, text=True, env=env)
        ours = subprocess.run([preview, target, stem + ".preview.png"],
                              capture_output=True, text=True)
        label = os.path.basename(map_path)
        if ours.returncode != 0:
            print(f"{label}: refused: {ours.stderr.strip().splitlines()[-1]}")
            failed = True
            continue
        if tiled.returncode != 0 or not os.path.exists(stem + ".tiled.png"):
            print(f"{label}: tmxrasterizer failed: {tiled.stderr.strip()}")
            failed = True
            continue
        differing = differing_pixels(stem + ".tiled.png", stem + ".preview.png")
        print(f"{label}: {'equal' if differing == '0' else 'DIFFERENT (' + differing + ' pixels)'}")
        failed = failed or differing != "0"
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
