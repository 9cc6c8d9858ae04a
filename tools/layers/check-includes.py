#!/usr/bin/env python3
"""Checks the game's #include lines against the libraries its folders link.

    check-includes.py SRC [--links FILE] [--graph] [--stamp FILE]

SRC is the source folder (src/). Every `#include "folder/..."` naming a
folder of SRC is an edge from the including file's library to the library
that holds the included file.

--graph prints the edges measured, one library a line with the libraries it
includes: "(h)" after a name when a header includes it too, so that it must
be linked PUBLIC.

--links FILE reads the libraries the build declares, one a line:
    name|layer|folder|files|links
files is empty for a library of the whole folder, or the file names (";"
between) of a library cut out of it; links are the library names it links,
space between; layer is base, game, beside or top. It fails, saying file and
line, on an include of a library not linked directly, an include that climbs
out with "../", a library linking one of a higher layer, a cycle among the
links, and a source file in no library.

--stamp FILE is touched when everything holds (a build step's output).
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_ENDINGS = (".hpp", ".cpp", ".h", ".inl")
# The game and the things beside it are one rank: they include each other's
# folders sideways, never in a cycle.
RANKS = {"base": 0, "game": 1, "beside": 1, "top": 2}


class Library:
    def __init__(self, name, layer, folder, files, links):
        self.name = name
        self.layer = layer
        self.folder = folder
        self.files = files
        self.links = links


def read_links(path):
    libraries = {}
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = line.split("|")
            if len(fields) != 5:
                raise SystemExit(f"{path}:{number}: expected name|layer|folder|files|links, "
                                 f"got '{line}'")
            name, layer, folder, files, links = fields
            if layer not in RANKS:
                raise SystemExit(f"{path}:{number}: layer '{layer}' of {name} is none of "
                                 f"{', '.join(RANKS)}")
            libraries[name] = Library(name, layer, folder, set(filter(None, files.split(";"))),
                                      links.split())
    return libraries


def sources_of(src):
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for file in sorted(files):
            if file.endswith(SOURCE_ENDINGS):
                yield os.path.relpath(os.path.join(root, file), src).replace(os.sep, "/")


def owner_of(path, libraries):
    """The library holding SRC/path: the one cut out that names it, else its folder's."""
    folder = path.split("/", 1)[0]
    whole = None
    for library in libraries.values():
        if library.folder != folder:
            continue
        if library.files:
            if path[len(folder) + 1:] in library.files:
                return library.name
        else:
            whole = library.name
    return whole


def measure(src, libraries):
    """Edges (including, included) -> [(file, line, text, from a header)], and problems."""
    folders = {entry for entry in os.listdir(src) if os.path.isdir(os.path.join(src, entry))}
    edges = {}
    problems = []
    for path in sources_of(src):
        own = owner_of(path, libraries) if libraries else path.split("/", 1)[0]
        if own is None:
            problems.append(f"src/{path}: in no library; give its folder one in CMakeLists.txt")
            continue
        with open(os.path.join(src, path), encoding="utf-8", errors="replace") as lines:
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                where = f"src/{path}:{number}"
                if target.startswith("../") or "/../" in target:
                    problems.append(f'{where}: #include "{target}" climbs out of its folder; '
                                    "name the folder from src/ instead")
                    continue
                folder = target.split("/", 1)[0]
                if "/" not in target or folder not in folders:
                    continue
                other = owner_of(target, libraries) if libraries else folder
                if other is None or other == own:
                    continue
                edges.setdefault((own, other), []).append(
                    (where, target, path.endswith((".hpp", ".h", ".inl"))))
    return edges, problems


def find_cycle(graph):
    """One cycle of the graph as a list of names, first name repeated last; None without."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def check(edges, libraries):
    problems = []
    for name, library in sorted(libraries.items()):
        for link in library.links:
            if link not in libraries:
                continue  # an outside library (SFML, ENet, ...)
            if RANKS[libraries[link].layer] > RANKS[library.layer]:
                problems.append(f"{name} ({library.layer}) links {link}, which is above it "
                                f"({libraries[link].layer}): includes go down or sideways")
    graph = {name: [l for l in lib.links if l in libraries] for name, lib in libraries.items()}
    cycle = find_cycle(graph)
    if cycle:
        problems.append("the links run in a cycle: " + " -> ".join(cycle))
    for (own, other), sites in sorted(edges.items()):
        if other in libraries[own].links:
            continue
        for where, target, _ in sites:
            problems.append(f'{where}: #include "{target}" is in {other}, '
                            f"which {own} does not link")
    return problems


def print_graph(edges):
    graph = {}
    for (own, other), sites in edges.items():
        graph.setdefault(own, {})[other] = any(header for _, _, header in sites)
    for own in sorted(graph):
        names = [other + ("(h)" if header else "") for other, header in sorted(graph[own].items())]
        print(f"{own} -> {' '.join(names)}")
    plain = {own: list(others) for own, others in graph.items()}
    cycle = find_cycle(plain)
    if cycle:
        print("cycle: " + " -> ".join(cycle))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("src")
    parser.add_argument("--links")
    parser.add_argument("--graph", action="store_true")
    parser.add_argument("--stamp")
    args = parser.parse_args()

    libraries = read_links(args.links) if args.links else {}
    edges, problems = measure(args.src, libraries)
    if args.graph:
        print_graph(edges)
    if libraries:
        problems += check(edges, libraries)
    for problem in problems:
        print(f"check-includes: {problem}", file=sys.stderr)
    if problems:
        return 1
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as stamp:
            stamp.write("the includes follow the links\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
