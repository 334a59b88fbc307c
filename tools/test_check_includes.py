#!/usr/bin/env python3
"""The include check on small trees: what it lets through and what it reports."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402

# base <- mid <- top, and side beside mid; outer holds the folder of inner, a module of its own.
GRAPH = {
    "base": (["src/base"], []),
    "mid": (["src/mid"], ["base", "glm::glm"]),
    "side": (["src/side"], ["base"]),
    "top": (["src/top"], ["mid", "side"]),
    "inner": (["src/outer/inner"], ["base"]),
    "outer": (["src/outer"], ["inner"]),
}


class Tree:
    def __init__(self, files):
        self.dir = tempfile.TemporaryDirectory()
        for path, text in files.items():
            full = os.path.join(self.dir.name, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)

    def check(self, graph=GRAPH, upward=None):
        return check_includes.check(self.dir.name, graph, upward or {}, ["src"])


HEADERS = {
    "src/base/B.h": "#pragma once\n",
    "src/mid/M.h": '#pragma once\n#include "base/B.h"\n',
    "src/side/S.h": "#pragma once\n",
    "src/top/T.h": "#pragma once\n",
    "src/outer/O.h": "#pragma once\n",
    "src/outer/inner/I.h": "#pragma once\n",
}


class IncludeCheckTest(unittest.TestCase):
    def test_each_include_against_the_graph(self):
        cases = [
            # (file, its text, reported)
            ("src/top/T.cpp", '#include "top/T.h"\n#include "mid/M.h"\n#include "base/B.h"\n', False),
            ("src/mid/M.cpp", '#include <vector>\n#include "glm/vec2.hpp"\n#include "base/B.h"\n', False),
            ("src/base/B.cpp", '#include "mid/M.h"\n', True),         # up
            ("src/mid/X.cpp", '#include "side/S.h"\n', True),         # sideways
            ("src/mid/Y.cpp", '#include "../top/T.h"\n', True),       # up, written relative
            ("src/mid/Z.cpp", '  #  include "top/T.h"\n', True),      # spaced directive
            ("src/outer/inner/I.cpp", '#include "outer/O.h"\n', True),  # inner folder, outer module
            ("src/outer/O.cpp", '#include "outer/inner/I.h"\n', False),
            ("src/mid/C.cpp", '// #include "top/T.h"\n', False),     # a comment is no include
        ]
        for path, text, reported in cases:
            with self.subTest(path=path):
                errors, _ = Tree({**HEADERS, path: text}).check()
                self.assertEqual(bool(errors), reported, errors)
                if reported:
                    self.assertEqual(len(errors), 1, errors)
                    self.assertTrue(errors[0].startswith(path + ":"), errors[0])

    def test_a_report_names_the_line_the_include_and_both_modules(self):
        errors, _ = Tree({**HEADERS, "src/base/B.cpp": '#include "base/B.h"\n\n#include "mid/M.h"\n'}).check()
        self.assertEqual(len(errors), 1, errors)
        self.assertIn("src/base/B.cpp:3:", errors[0])
        self.assertIn('"mid/M.h"', errors[0])
        self.assertIn("base (src/base) may not include mid (src/mid)", errors[0])

    def test_listed_upward_includes_pass_and_gone_ones_are_noted(self):
        tree = Tree({**HEADERS, "src/base/B.cpp": '#include "mid/M.h"\n'})
        errors, notes = tree.check(upward={("src/base/B.cpp", "mid/M.h"): 1, ("src/base/B.cpp", "top/T.h"): 2})
        self.assertEqual(errors, [])
        self.assertEqual(len(notes), 1, notes)
        self.assertIn("top/T.h", notes[0])

    def test_a_listed_include_passes_only_in_its_own_file(self):
        tree = Tree({**HEADERS, "src/base/C.cpp": '#include "mid/M.h"\n'})
        errors, _ = tree.check(upward={("src/base/B.cpp", "mid/M.h"): 1})
        self.assertEqual(len(errors), 1, errors)

    def test_a_folder_no_module_owns_is_reported(self):
        errors, _ = Tree({**HEADERS, "src/stray/X.cpp": "int x;\n"}).check()
        self.assertEqual(len(errors), 1, errors)
        self.assertIn("src/stray/X.cpp", errors[0])

    def test_a_cycle_in_the_declared_graph_is_reported(self):
        graph = {**GRAPH, "base": (["src/base"], ["top"])}
        errors, _ = Tree(HEADERS).check(graph=graph)
        self.assertEqual(len(errors), 1, errors)
        self.assertIn("cycle", errors[0])


    def test_tests_may_include_what_deps_and_test_deps_reach(self):
        # A shared fixture (tests/Fixture.h, in no module's folder) that includes the top module.
        fixture = {"tests/Fixture.h": '#pragma once\n#include "top/T.h"\n'}
        with_test_deps = {**GRAPH, "mid": (["src/mid"], ["base"], ["top"])}
        cases = [
            # (test file, its text, graph, reported)
            ("tests/mid/A.cpp", '#include "mid/M.h"\n#include "base/B.h"\n', GRAPH, False),
            ("tests/mid/B.cpp", '#include "top/T.h"\n', GRAPH, True),            # above, undeclared
            ("tests/mid/C.cpp", '#include "top/T.h"\n', with_test_deps, False),  # declared in TEST_DEPS
            ("tests/mid/D.cpp", '#include "Fixture.h"\n', GRAPH, True),          # through the fixture
            ("tests/mid/E.cpp", '#include "Fixture.h"\n', with_test_deps, False),
            ("tests/base/F.cpp", '#include "Fixture.h"\n', with_test_deps, True),  # another module's tests
            ("tests/stray/G.cpp", '#include "top/T.h"\n', GRAPH, False),        # a program of its own
        ]
        for path, text, graph, reported in cases:
            with self.subTest(path=path):
                tree = Tree({**HEADERS, **fixture, path: text})
                errors = check_includes.check_tests(tree.dir.name, graph, "tests")
                self.assertEqual(bool(errors), reported, errors)
                if reported:
                    self.assertEqual(len(errors), 1, errors)
                    self.assertIn('"top/T.h"', errors[0])

    def test_a_fixture_include_is_reported_once_per_module_naming_the_fixture_and_a_test(self):
        tree = Tree({**HEADERS, "tests/Fixture.h": '#include "top/T.h"\n',
                     "tests/mid/A.cpp": '#include "Fixture.h"\n', "tests/mid/B.cpp": '#include "../Fixture.h"\n'})
        errors = check_includes.check_tests(tree.dir.name, GRAPH, "tests")
        self.assertEqual(len(errors), 1, errors)
        self.assertTrue(errors[0].startswith("tests/Fixture.h:1 (included by tests/mid/"), errors[0])
        self.assertIn("the tests of mid may not include top", errors[0])


if __name__ == "__main__":
    unittest.main()
