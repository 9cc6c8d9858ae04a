#!/usr/bin/env python3
"""Changes one thing in a replay file, as damage or another build would:
  replay-edit.py IN OUT record FRAME   player 1's move stick full right in that frame
  replay-edit.py IN OUT pause FRAME    player 1 presses the pad's pause (Start) in that frame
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
    at = level_end + 8 + 4 + 4
    # The slots, the arena and the players, then the two scores.
    for _ in range(5):
        at = text_end(at)
    at += 8
    (frames,) = struct.unpack_from("<I", raw, at)
    frame = int(sys.argv[4])
    assert frame < frames
    # Player 1's record: 13 bytes a record, two a frame.
    record = at + 4 + frame * 26
    if what == "record":
        # Axis 3, move x.
        raw[record + 3] = 100
    else:
        # Logical button 9 (pause) held and pressed.
        for field in (record + 4, record + 6):
            (bits,) = struct.unpack_from("<H", raw, field)
            struct.pack_into("<H", raw, field, bits | 1 << 9)
else:
    sys.exit("unknown edit " + what)
repacked = subprocess.run(["zstd", "-c", "-q"], input=bytes(raw), stdout=subprocess.PIPE,
                          check=True).stdout
out = bytearray(prefix)
struct.pack_into("<I", out, 8, len(raw))
open(target, "wb").write(bytes(out) + repacked)
