#!/usr/bin/env python3
"""scripts/check-layers on small trees: what it refuses and what it lets through."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.environ.get("ZT_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "..")),
                      "scripts", "check-layers")


class Tree:
    """A source tree with two folders, low/ and high/, each a library."""

    def __init__(self, root):
        self.root = root
        self.write("low/Low.h", "#pragma once\n")
        self.write("low/Low.cpp", '#include "low/Low.h"\n')
        self.write("high/High.h", "#pragma once\n")
        self.write("high/High.cpp", '#include "high/High.h"\n#include "low/Low.h"\n')

    def write(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def check(self, libs):
        layout = os.path.join(self.root, "layers.tsv")
        with open(layout, "w", encoding="utf-8") as f:
            for name, folder, sources, links in libs:
                f.write(f"{name}\tSTATIC_LIBRARY\t{os.path.join(self.root, folder)}\t{';'.join(sources)}\t{';'.join(links)}\n")
        return subprocess.run([sys.executable, SCRIPT, layout, self.root], capture_output=True, text=True)


LOW = ("zt_low", "low", ["Low.cpp", "Low.h"], [])
HIGH = ("zt_high", "high", ["High.cpp", "High.h"], ["zt_low"])


class CheckLayers(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.tree = Tree(self.dir.name)

    def tearDown(self):
        self.dir.cleanup()

    def test_layers_that_link_what_they_include_pass(self):
        result = self.tree.check([LOW, HIGH])
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_refusals(self):
        cases = [
            ("a circle of links",
             [("zt_low", "low", ["Low.cpp", "Low.h"], ["zt_high"]), HIGH],
             "circle: zt_high -> zt_low -> zt_high"),
            ("an include of a library that is not linked",
             [LOW, ("zt_high", "high", ["High.cpp", "High.h"], [])],
             "high/High.cpp (zt_high): includes low/Low.h of zt_low, which zt_high does not link"),
            ("logic without widgets that links them",
             [("zt_low", "low", ["Low.cpp", "Low.h"], ["Qt6::Widgets"]),
              ("zt_high_core", "high", ["High.cpp", "High.h"], ["zt_low"])],
             "zt_high_core needs no widgets but links Qt Widgets through zt_low"),
            ("a header that no library lists",
             [("zt_low", "low", ["Low.cpp"], []), HIGH],
             "high/High.cpp: includes low/Low.h, which no library lists"),
        ]
        for what, libs, message in cases:
            with self.subTest(what):
                result = self.tree.check(libs)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(message, result.stderr)

    def test_posix_headers_belong_to_platform(self):
        self.tree.write("platform/Files.cpp", "#include <unistd.h>\n#include <sys/stat.h>\n")
        platform = ("zt_platform", "platform", ["Files.cpp"], [])
        cases = [
            ("#include <unistd.h>\n", "<unistd.h>"),
            ("#  include <sys/mman.h>\n", "<sys/mman.h>"),
            ("#include <dlfcn.h>\n", "<dlfcn.h>"),
            ("#include <poll.h>\n", "<poll.h>"),
        ]
        for text, header in cases:
            with self.subTest(header):
                self.tree.write("high/High.cpp", '#include "high/High.h"\n' + text)
                result = self.tree.check([platform, LOW, HIGH])
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(f"high/High.cpp (zt_high): includes {header}, a system header only platform/ may use",
                              result.stderr)
        # ISO C and C++ headers are for every layer; platform/ may use any.
        self.tree.write("high/High.cpp", '#include "high/High.h"\n#include <cerrno>\n#include <string>\n'
                        '#include <signal.h>\n#include <stdio.h>\n')
        result = self.tree.check([platform, LOW, HIGH])
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_an_include_below_the_linked_library_must_be_linked_itself(self):
        self.tree.write("top/Top.cpp", '#include "low/Low.h"\n')
        top = ("zt_top", "top", ["Top.cpp"], ["zt_high"])
        result = self.tree.check([LOW, HIGH, top])
        self.assertIn("top/Top.cpp (zt_top): includes low/Low.h of zt_low, which zt_top does not link", result.stderr)


class DrawnGraph(unittest.TestCase):
    def test_the_graph_in_docs_is_the_one_this_build_draws(self):
        build = os.environ.get("ZT_BINARY_DIR")
        if not build:
            self.skipTest("ZT_BINARY_DIR is not set")
        source = os.path.dirname(os.path.dirname(SCRIPT))
        with open(os.path.join(build, "libraries.dot"), encoding="utf-8") as f:
            drawn = f.read()
        with open(os.path.join(source, "docs", "libraries.dot"), encoding="utf-8") as f:
            documented = f.read()
        self.assertEqual(documented, drawn,
                         f"docs/libraries.dot is out of date: cp {build}/libraries.dot docs/libraries.dot")


if __name__ == "__main__":
    unittest.main()
