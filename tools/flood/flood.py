#!/usr/bin/env python3
"""Floods a game hosting on this machine with strangers' datagrams.

Sends datagrams of random sizes and random bytes at a steady rate to a port
on 127.0.0.1, and to no other address, until it has sent so many or so much
time has passed, whichever comes first. Reports the system's limit on
receive buffers (net.core.rmem_max), the buffer the listening socket got and
what the system dropped at it. See README.md.
"""

import argparse
import os
import random
import signal
import socket
import subprocess
import sys
import time

ADDRESS = "127.0.0.1"
# Bounds whatever is asked: no flood runs longer or sends more than this.
MOST_SECONDS = 600.0
MOST_DATAGRAMS = 3_000_000
MOST_BYTES = 1400
# What the game asks for its socket's receive buffer (EnetLink).
GAME_WANTS_BUFFER = 16 << 20


def rmem_max():
    try:
        with open("/proc/sys/net/core/rmem_max") as f:
            return int(f.read().strip())
    except (OSError, ValueError):
        return None


def granted_buffer():
    """What a socket asking for the game's buffer gets here."""
    probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        probe.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, GAME_WANTS_BUFFER)
        return probe.getsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF)
    finally:
        probe.close()


def listener(port):
    """The UDP socket listening on the port: (receive buffer, queued bytes,
    datagrams the system dropped), each None when unknown."""
    buffer = queued = drops = None
    try:
        with open("/proc/net/udp") as f:
            for line in f.readlines()[1:]:
                fields = line.split()
                local = fields[1]
                if int(local.split(":")[1], 16) == port:
                    queued = int(fields[4].split(":")[1], 16)
                    drops = int(fields[12])
    except (OSError, ValueError, IndexError):
        pass
    try:
        shown = subprocess.run(
            ["ss", "-uanmH", "sport", "=", ":%d" % port],
            capture_output=True, text=True, timeout=5).stdout
        marker = ",rb"
        if marker in shown:
            buffer = int(shown.split(marker, 1)[1].split(",", 1)[0])
    except (OSError, ValueError, subprocess.SubprocessError):
        pass
    return buffer, queued, drops


class Seen:
    """The listener as last seen while it was there; it may stop before the flood."""
    buffer = queued = drops = None
    most_queued = 0

    @classmethod
    def look(cls, port):
        buffer, queued, drops = listener(port)
        if drops is not None:
            cls.buffer, cls.queued, cls.drops = buffer, queued, drops
            cls.most_queued = max(cls.most_queued, queued)

    @classmethod
    def report(cls, port, when):
        print("flood: %s: the listener on port %d: receive buffer %s bytes, %s bytes queued, "
              "%s datagrams dropped by the system" % (when, port, cls.buffer, cls.queued,
                                                      cls.drops), flush=True)


def parse(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, required=True, help="the hosting game's UDP port")
    parser.add_argument("--address", default=ADDRESS,
                        help="only 127.0.0.1 is taken: this floods nothing but this machine")
    parser.add_argument("--rate", type=int, default=3000, help="datagrams a second (1..20000)")
    parser.add_argument("--seconds", type=float, default=30,
                        help="stops after this long (at most %d)" % MOST_SECONDS)
    parser.add_argument("--count", type=int, default=MOST_DATAGRAMS,
                        help="stops after this many datagrams (at most %d)" % MOST_DATAGRAMS)
    parser.add_argument("--max-bytes", type=int, default=MOST_BYTES,
                        help="datagrams of 1 to this many bytes (at most %d)" % MOST_BYTES)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args(argv)
    if args.address != ADDRESS:
        parser.error("refusing to flood %s: only %s, this machine's loopback, is flooded"
                     % (args.address, ADDRESS))
    if not 1 <= args.port <= 65535:
        parser.error("--port takes 1..65535, not %d" % args.port)
    if not 1 <= args.rate <= 20000:
        parser.error("--rate takes 1..20000, not %d" % args.rate)
    if not 0 < args.seconds <= MOST_SECONDS:
        parser.error("--seconds takes more than 0 and at most %d, not %g"
                     % (MOST_SECONDS, args.seconds))
    if not 1 <= args.count <= MOST_DATAGRAMS:
        parser.error("--count takes 1..%d, not %d" % (MOST_DATAGRAMS, args.count))
    if not 1 <= args.max_bytes <= MOST_BYTES:
        parser.error("--max-bytes takes 1..%d, not %d" % (MOST_BYTES, args.max_bytes))
    return args


class Stop:
    """Set by SIGINT or SIGTERM: the flood ends early and still reports."""
    asked = False

    @classmethod
    def handle(cls, signum, frame):
        cls.asked = True


def flood(args):
    signal.signal(signal.SIGINT, Stop.handle)
    signal.signal(signal.SIGTERM, Stop.handle)
    rng = random.Random(args.seed)
    out = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    out.setblocking(False)
    target = (ADDRESS, args.port)
    sent = sent_bytes = refused = 0
    start = time.monotonic()
    end = start + args.seconds
    looked = start
    while sent < args.count and not Stop.asked:
        now = time.monotonic()
        if now >= end:
            break
        due = min(args.count, int((now - start) * args.rate) + 1)
        while sent < due:
            datagram = rng.randbytes(rng.randint(1, args.max_bytes))
            try:
                out.sendto(datagram, target)
                sent_bytes += len(datagram)
            except (BlockingIOError, ConnectionRefusedError):
                # Nobody listening yet, or the send queue full: counted as sent
                # all the same, the rate stays the one asked.
                refused += 1
            sent += 1
        if now - looked >= 1:
            Seen.look(args.port)
            looked = now
        time.sleep(0.001)
    out.close()
    return sent, sent_bytes, refused, time.monotonic() - start


def main(argv):
    args = parse(argv)
    print("flood: net.core.rmem_max %s bytes; a socket asking for %d bytes gets %d"
          % (rmem_max(), GAME_WANTS_BUFFER, granted_buffer()), flush=True)
    Seen.look(args.port)
    Seen.report(args.port, "before")
    drops_before = Seen.drops or 0
    print("flood: %d datagrams a second of 1..%d bytes at %s:%d, for at most %g s or %d datagrams"
          % (args.rate, args.max_bytes, ADDRESS, args.port, args.seconds, args.count), flush=True)
    sent, sent_bytes, refused, seconds = flood(args)
    print("flood: sent %d datagrams (%d bytes, %d not taken by the system) in %.1f s, %.0f a second"
          % (sent, sent_bytes, refused, seconds, sent / max(seconds, 1e-3)), flush=True)
    Seen.look(args.port)
    Seen.report(args.port, "last seen")
    if Seen.drops is not None:
        print("flood: the system dropped %d datagrams at the listener meanwhile; at most %d bytes "
              "were queued at it when looked at (once a second)"
              % (Seen.drops - drops_before, Seen.most_queued), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
