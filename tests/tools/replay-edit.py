#!/usr/bin/env python3
"""Changes one thing in a replay file (format 5), as damage or another build would:
  replay-edit.py IN OUT record FRAME   player 1's move stick full right in that frame
  replay-edit.py IN OUT pause FRAME    player 1 holds the pad's pause (Start) in that frame
  replay-edit.py IN OUT level          another level content (its hash)
  replay-edit.py IN OUT version        another game version
  replay-edit.py IN OUT format N       format version N, as an older game wrote
  replay-edit.py IN OUT rules N        rules version N, as a game of other rules wrote
Uses the zstd command to unpack and pack the content."""
import struct
import subprocess
import sys

source, target, what = sys.argv[1], sys.argv[2], sys.argv[3]
data = open(source, "rb").read()
# "VKRP", the format version, the rules version, the content's size.
if what in ("format", "rules"):
    out = bytearray(data)
    struct.pack_into("<H", out, 4 if what == "format" else 6, int(sys.argv[4]))
    open(target, "wb").write(bytes(out))
    sys.exit(0)
prefix, packed = data[:12], data[12:]
raw = bytearray(subprocess.run(["zstd", "-d", "-c", "-q"], input=packed,
                               stdout=subprocess.PIPE, check=True).stdout)


def text_end(at):
    (size,) = struct.unpack_from("<I", raw, at)
    return at + 4 + size


version_end = text_end(0)
level_end = text_end(version_end)
if what == "version":
    raw = bytearray(struct.pack("<I", 5) + b"0.0.0") + raw[version_end:]
elif what == "level":
    raw[level_end] ^= 0xFF
elif what in ("record", "pause"):
    # The level's hash, the seed, the match's length, then the slots in play.
    at = level_end + 8 + 4 + 4
    slots = bin(raw[at]).count("1")
    at += 1
    # Each slot's device, the arena, then each slot's player and score.
    for _ in range(slots + 1):
        at = text_end(at)
    for _ in range(slots):
        at = text_end(at) + 4
    (frames,) = struct.unpack_from("<I", raw, at)
    frame = int(sys.argv[4])
    assert frame < frames
    # Player 1's input: 11 bytes a slot in play, every slot's a frame.
    entry = at + 4 + frame * 11 * slots
    if what == "record":
        # Axis 3, move x.
        raw[entry + 3] = 100
    else:
        # Logical button 9 (pause) held.
        (bits,) = struct.unpack_from("<H", raw, entry + 4)
        struct.pack_into("<H", raw, entry + 4, bits | 1 << 9)
else:
    sys.exit("unknown edit " + what)
repacked = subprocess.run(["zstd", "-c", "-q"], input=bytes(raw), stdout=subprocess.PIPE,
                          check=True).stdout
out = bytearray(prefix)
struct.pack_into("<I", out, 8, len(raw))
open(target, "wb").write(bytes(out) + repacked)
