#!/usr/bin/env python3
"""tools/layers/check-includes.py on small made-up source trees: what it lets
through and what it stops, with the file and line it names."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "layers",
                     "check-includes.py")

# Three folders one on another, the lowest with a cut-out plain part.
LINKS = """\
plain|base|low|Plain.hpp;Plain.cpp|
low|base|low||plain
mid|game|mid||low
top|top|top||mid
"""
TREE = {
    "low/Plain.hpp": "",
    "low/Plain.cpp": '#include "low/Plain.hpp"\n',
    "low/Low.hpp": '#pragma once\n#include "low/Plain.hpp"\n',
    "mid/Mid.hpp": '#pragma once\n#include "low/Low.hpp"\n',
    "mid/Mid.cpp": '#include "mid/Mid.hpp"\n#include <vector>\n#include "support/Fake.hpp"\n',
    "top/Top.cpp": '#include "mid/Mid.hpp"\n',
}


def run(tree, links, *extra):
    with tempfile.TemporaryDirectory(prefix=f"check-includes-{os.getpid()}-") as scratch:
        src = os.path.join(scratch, "src")
        for path, text in tree.items():
            os.makedirs(os.path.dirname(os.path.join(src, path)), exist_ok=True)
            with open(os.path.join(src, path), "w", encoding="utf-8") as file:
                file.write(text)
        table = os.path.join(scratch, "links.txt")
        with open(table, "w", encoding="utf-8") as file:
            file.write(links)
        stamp = os.path.join(scratch, "checked")
        done = subprocess.run([sys.executable, CHECK, src, "--links", table, "--stamp", stamp,
                               *extra], capture_output=True, text=True, check=False)
        return done, os.path.exists(stamp)


class CheckIncludes(unittest.TestCase):
    def test_includes_down_the_links_pass_and_leave_the_stamp(self):
        done, stamped = run(TREE, LINKS)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(stamped)

    def test_graph_names_the_links_a_header_needs(self):
        done, _ = run(TREE, LINKS, "--graph")
        self.assertIn("low -> plain(h)", done.stdout)
        self.assertIn("top -> mid\n", done.stdout)

    def test_what_breaks_the_layers_fails_saying_where(self):
        cases = [
            ("an include of a folder reached only through another",
             {"top/Top.cpp": '#include "mid/Mid.hpp"\n#include "low/Low.hpp"\n'}, LINKS,
             'src/top/Top.cpp:2: #include "low/Low.hpp" is in low, which top does not link'),
            ("an include upward",
             {"low/Low.cpp": '#include "mid/Mid.hpp"\n'}, LINKS,
             'src/low/Low.cpp:1: #include "mid/Mid.hpp" is in mid, which low does not link'),
            ("a file of the folder outside its cut-out part",
             {"low/Plain.cpp": '#include "low/Low.hpp"\n'}, LINKS,
             'src/low/Plain.cpp:1: #include "low/Low.hpp" is in low, which plain does not link'),
            ("an include climbing out of its folder",
             {"mid/Mid.cpp": '#include "../top/Top.hpp"\n'}, LINKS,
             'src/mid/Mid.cpp:1: #include "../top/Top.hpp" climbs out of its folder'),
            ("a folder in no library",
             {"side/Side.cpp": ""}, LINKS,
             "src/side/Side.cpp: in no library"),
            ("links in a cycle",
             {}, LINKS.replace("Plain.cpp|\n", "Plain.cpp|low\n"),
             "the links run in a cycle: low -> plain -> low"),
            ("a link to a higher layer",
             {}, LINKS.replace("mid|game|mid||low", "mid|game|mid||low top"),
             "mid (game) links top, which is above it (top)"),
        ]
        for name, change, links, expected in cases:
            with self.subTest(name):
                done, stamped = run({**TREE, **change}, links)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn(expected, done.stderr)
                self.assertFalse(stamped)


if __name__ == "__main__":
    unittest.main()
