#!/usr/bin/env python3
"""The clang-tidy run's reading of findings and its exclusions."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_clang_tidy  # noqa: E402

LINES = {
    "function": "src/a/F.cpp:54:6: warning: function 'Build' has cognitive complexity of 166 (threshold 50) "
                "[readability-function-cognitive-complexity]",
    "lambda": "src/a/F.cpp:156:22: warning: lambda has cognitive complexity of 51 (threshold 50) "
              "[readability-function-cognitive-complexity]",
    "param": "src/a/G.cpp:12:3: warning: the parameter 'art' is copied for each invocation but only used as a "
             "const reference; consider making it a const reference [performance-unnecessary-value-param]",
    "aliased": "src/a/G.cpp:20:3: warning: narrowing conversion from 'int' to 'float' "
               "[bugprone-narrowing-conversions,cppcoreguidelines-narrowing-conversions]",
    "error": "src/a/H.h:58:56: error: use 'template' keyword to treat 'GetComponent' as a dependent template name "
             "[clang-diagnostic-error]",
}


def finding(name):
    match = run_clang_tidy.FINDING.match(LINES[name])
    assert match, LINES[name]
    return match.groupdict()


class ExclusionTest(unittest.TestCase):
    def test_findings_are_read_with_their_place_and_checks(self):
        f = finding("aliased")
        self.assertEqual((f["file"], f["line"], f["col"], f["kind"]), ("src/a/G.cpp", "20", "3", "warning"))
        self.assertEqual(f["checks"], "bugprone-narrowing-conversions,cppcoreguidelines-narrowing-conversions")
        self.assertEqual(finding("error")["kind"], "error")
        # A note or a source line is no finding.
        self.assertIsNone(run_clang_tidy.FINDING.match("src/a/F.cpp:69:5: note: +1, including nesting penalty of 0"))
        self.assertIsNone(run_clang_tidy.FINDING.match("    if (p.empty()) return false;"))

    def test_each_finding_against_the_list(self):
        excl = [
            ("readability-function-cognitive-complexity", "src/a/F.cpp", "Build", 1),
            ("readability-function-cognitive-complexity", "src/a/F.cpp", "lambda", 2),
            ("performance-unnecessary-value-param", "src/a/G.cpp", "art", 3),
            ("cppcoreguidelines-narrowing-conversions", "src/a/G.cpp", None, 4),
        ]
        cases = [
            # (finding, the exclusion it falls under or None)
            ("function", 1),
            ("lambda", 2),
            ("param", 3),
            ("aliased", 4),   # any of a finding's checks
            ("error", None),  # never let through unlisted
        ]
        for name, number in cases:
            with self.subTest(name=name):
                found = run_clang_tidy.excluded_by(finding(name), excl)
                self.assertEqual(found[3] if found else None, number)

    def test_an_exclusion_holds_only_for_its_own_check_file_and_name(self):
        f = finding("function")
        for exclusion in [
            ("readability-function-size", "src/a/F.cpp", "Build", 1),                  # another check
            ("readability-function-cognitive-complexity", "src/b/F.cpp", "Build", 1),  # another file
            ("readability-function-cognitive-complexity", "src/a/F.cpp", "Buil", 1),   # part of a name
            ("readability-function-cognitive-complexity", "src/a/F.cpp", "lambda", 1),
        ]:
            with self.subTest(exclusion=exclusion):
                self.assertIsNone(run_clang_tidy.excluded_by(f, [exclusion]))

    def test_the_list_is_read_with_its_comments_and_optional_name(self):
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
            f.write("# a comment\n\ncheck-a src/x.cpp Name  # why\ncheck-b src/y.cpp\n")
        try:
            self.assertEqual(run_clang_tidy.read_exclusions(f.name),
                             [("check-a", "src/x.cpp", "Name", 3), ("check-b", "src/y.cpp", None, 4)])
            with open(f.name, "a", encoding="utf-8") as again:
                again.write("check-c\n")
            with self.assertRaises(SystemExit):
                run_clang_tidy.read_exclusions(f.name)
        finally:
            os.unlink(f.name)


if __name__ == "__main__":
    unittest.main()
