#!/usr/bin/env python3
"""Runs clang-tidy (the checks of .clang-tidy) over every source file of src/ in a build's
compile_commands.json, in parallel, and fails on any finding that tools/tidy-exclusions.txt does
not list.

An exclusion names a check, a file and optionally a function (matched against the quoted name in
the finding), so that a routine known to be over a limit is listed by name and nothing else in
its file is let through. An exclusion that matches nothing any more is reported as one that can
come off the list.

A file's findings are kept in the build folder under a key made of everything they depend on
within reach (clang-tidy's version, .clang-tidy, the compile command, the file and every header of
the tree it includes, directly or not), so a run after a small change checks only what it touches.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import time

from listfile import read_list

FINDING = re.compile(r"^(?P<file>[^:\s][^:]*):(?P<line>\d+):(?P<col>\d+): (?P<kind>warning|error): "
                     r"(?P<message>.*) \[(?P<checks>[^\]]+)\]$")


def read_exclusions(path):
    """[(check, file, name or None, line number)] from "<check> <file> [<function>]" lines."""
    return [(f[0], f[1], f[2] if len(f) == 3 else None, number)
            for f, number in read_list(path, (2, 3), "<check> <file> [<function>]")]


def excluded_by(finding, exclusions):
    for exclusion in exclusions:
        check, path, name, _ = exclusion
        if check not in finding["checks"].split(","):
            continue
        if path != finding["file"]:
            continue
        # A function by its quoted name; "lambda" for a lambda, which the finding names so.
        if name is not None and f"'{name}'" not in finding["message"] and not finding["message"].startswith(name + " "):
            continue
        return exclusion
    return None


INCLUDE = re.compile(rb'^\s*#\s*include\s*"([^"]+)"', re.M)


class Cache:
    """Findings per source file, under a key of what they depend on (see above)."""

    def __init__(self, root, build, tidy):
        self.root = root
        self.folder = os.path.join(build, "clang-tidy-cache")
        os.makedirs(self.folder, exist_ok=True)
        version = subprocess.run([tidy, "--version"], capture_output=True, text=True).stdout
        with open(os.path.join(root, ".clang-tidy"), "rb") as f:
            self.base = hashlib.sha256(version.encode() + f.read()).digest()
        self.headers = {}

    def _tree_includes(self, path, seen):
        """`path` and every file of the tree it includes, into `seen`."""
        if path in seen:
            return
        seen.add(path)
        try:
            with open(path, "rb") as f:
                text = f.read()
        except OSError:
            return
        self.headers[path] = text
        for include in INCLUDE.findall(text):
            include = include.decode(errors="replace")
            for candidate in (os.path.join(os.path.dirname(path), include), os.path.join(self.root, "src", include)):
                candidate = os.path.realpath(candidate)
                if os.path.exists(candidate):
                    self._tree_includes(candidate, seen)
                    break

    def key(self, source, command):
        files = set()
        self._tree_includes(source, files)
        digest = hashlib.sha256(self.base)
        digest.update(json.dumps(command).encode())
        for path in sorted(files):
            digest.update(path.encode() + b"\0" + self.headers.get(path, b"") + b"\0")
        return digest.hexdigest()

    def get(self, key):
        try:
            with open(os.path.join(self.folder, key + ".json"), encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError):
            return None

    def keep_only(self, keys):
        """Forgets every entry but those of `keys` (what a run over the whole tree used)."""
        for name in os.listdir(self.folder):
            if os.path.splitext(name)[0] not in keys:
                os.unlink(os.path.join(self.folder, name))

    def put(self, key, findings):
        temp = os.path.join(self.folder, key + ".tmp")
        with open(temp, "w", encoding="utf-8") as f:
            json.dump(findings, f)
        os.replace(temp, os.path.join(self.folder, key + ".json"))


def tidy_one(tidy, build, source, root):
    command = [tidy, "-p", build, "--quiet",
               # The build is compiled by GCC: clang does not know some of its warning flags, and
               # its own warnings are not what this run is for (-Werror would make them errors).
               "--extra-arg=-Wno-unknown-warning-option", "--extra-arg=-Wno-error", source]
    run = subprocess.run(command, cwd=root, capture_output=True, text=True)
    findings = []
    for line in run.stdout.splitlines():
        match = FINDING.match(line)
        if not match:
            continue
        finding = match.groupdict()
        full = os.path.realpath(os.path.join(root, finding["file"]))
        finding["file"] = os.path.relpath(full, root).replace(os.sep, "/")
        findings.append(finding)
    crashed = run.returncode != 0 and not findings
    return source, findings, (run.stderr if crashed else "")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the source tree (holds .clang-tidy)")
    parser.add_argument("--build", required=True, help="a build folder with compile_commands.json")
    parser.add_argument("--exclusions", help="the list of findings let through")
    parser.add_argument("--jobs", type=int, default=0, help="parallel clang-tidy runs (0: one per core)")
    parser.add_argument("--clang-tidy", default="", help="the clang-tidy program")
    parser.add_argument("--no-cache", action="store_true", help="check every file again")
    parser.add_argument("files", nargs="*", help="only these sources (paths relative to the root)")
    args = parser.parse_args()

    root = os.path.realpath(args.root)
    tidy = args.clang_tidy or shutil.which("clang-tidy") or shutil.which("clang-tidy-14")
    if not tidy:
        print("clang-tidy is not installed (Debian: apt-get install clang-tidy)", file=sys.stderr)
        return 1
    with open(os.path.join(args.build, "compile_commands.json"), encoding="utf-8") as f:
        database = json.load(f)
    commands = {os.path.realpath(os.path.join(e["directory"], e["file"])): e.get("command") or e.get("arguments")
                for e in database}
    sources = sorted(commands)
    sources = [s for s in sources if os.path.relpath(s, root).replace(os.sep, "/").startswith("src/")]
    if args.files:
        wanted = {os.path.realpath(os.path.join(root, f)) for f in args.files}
        sources = [s for s in sources if s in wanted]
    jobs = args.jobs or len(os.sched_getaffinity(0))
    exclusions = read_exclusions(args.exclusions)

    started = time.monotonic()
    cache = None if args.no_cache else Cache(root, args.build, tidy)
    findings, failures, results, keys = {}, [], [], {}
    to_check = []
    for source in sources:
        if cache:
            keys[source] = cache.key(source, commands[source])
            cached = cache.get(keys[source])
            if cached is not None:
                results.append((source, cached, ""))
                continue
        to_check.append(source)
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for source, found, crash in pool.map(lambda s: tidy_one(tidy, args.build, s, root), to_check):
            if cache and not crash:
                cache.put(keys[source], found)
            results.append((source, found, crash))
    if cache and not args.files:
        cache.keep_only(set(keys.values()))
    for source, found, crash in results:
        if crash:
            failures.append(f"{os.path.relpath(source, root)}: clang-tidy failed:\n{crash}")
        for finding in found:
            # A header's finding comes once per file that includes it.
            key = (finding["file"], finding["line"], finding["col"], finding["checks"])
            findings.setdefault(key, finding)

    used, shown = set(), []
    for key in sorted(findings, key=lambda k: (k[0], int(k[1]), int(k[2]))):
        finding = findings[key]
        exclusion = excluded_by(finding, exclusions)
        if exclusion:
            used.add(exclusion)
            continue
        shown.append(f"{finding['file']}:{finding['line']}:{finding['col']}: {finding['kind']}: "
                     f"{finding['message']} [{finding['checks']}]")
    for line in failures + shown:
        print(line)
    for exclusion in exclusions if not args.files else []:
        if exclusion not in used:
            check, path, name, number = exclusion
            print(f"note: {os.path.basename(args.exclusions)}:{number}: {check} no longer finds "
                  f"{name or 'anything'} in {path}; the line can come off the list")
    seconds = time.monotonic() - started
    print(f"clang-tidy: {len(sources)} files, {len(sources) - len(to_check)} unchanged since their last check, "
          f"{len(to_check)} checked on {jobs} jobs in {seconds:.0f} s; {len(shown)} finding(s), "
          f"{len(used)} of {len(exclusions)} exclusions in use")
    return 1 if shown or failures else 0


if __name__ == "__main__":
    sys.exit(main())
