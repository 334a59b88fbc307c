#!/usr/bin/env python3
"""Fails on an include that the module graph forbids.

The graph is the one CMake builds: every ww_module with its folders and its DEPS, written by the
configure step to <build>/module-graph.txt. A source file may include a header of its own module
or of a module its DEPS reach (directly or through other modules); every other include of our
own headers goes up or sideways and is reported with the file, the line and the rule it breaks.
The few includes that go up today are listed in cmake/upward-includes.txt; a listed include that
is gone (or no longer goes up) is reported as one that can come off the list.

Tests follow the same graph with one addition: the tests of a module (tests/<its folder>) may
also include what its TEST_DEPS reach, which is how a module's tests declare that they play the
whole wired scene of a module above them. A test's includes are followed through the shared test
headers it includes (a scene fixture), so a fixture's include counts in every test that uses it.
"""

import argparse
import os
import re
import sys

from listfile import read_list

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")


def read_graph(path):
    """{module: (dirs, deps, test deps)} from the lines "<name>|<dir;dir>|<dep;dep>|<dep;dep>"."""
    graph = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            name, dirs, deps, *test_deps = line.split("|")
            split = lambda field: [d for d in field.split(";") if d]  # noqa: E731
            graph[name] = (split(dirs), split(deps), split(test_deps[0]) if test_deps else [])
    return graph


def test_deps(graph, module):
    entry = graph[module]
    return entry[2] if len(entry) > 2 else []


def read_upward(path):
    """{(file, include): line number} from "<source file> <include>" lines."""
    return {(fields[0], fields[1]): number for fields, number in read_list(path, (2,), "<source file> <include>")}


def find_cycle(graph):
    """A list of modules forming a cycle through DEPS, or None."""
    state = {}
    stack = []

    def visit(m):
        state[m] = "open"
        stack.append(m)
        for d in graph[m][1]:
            if d not in graph:
                continue
            if state.get(d) == "open":
                return stack[stack.index(d):] + [d]
            if d not in state:
                found = visit(d)
                if found:
                    return found
        stack.pop()
        state[m] = "done"
        return None

    for m in graph:
        if m not in state:
            found = visit(m)
            if found:
                return found
    return None


def reach(graph):
    """{module: every module its DEPS reach, itself included}."""
    memo = {}

    def go(m):
        if m in memo:
            return memo[m]
        memo[m] = {m}
        for d in graph[m][1]:
            if d in graph:
                memo[m] |= go(d)
        return memo[m]

    return {m: go(m) for m in graph}


def owner(graph, path):
    """The module whose folder holds `path` (the innermost folder wins), or None."""
    best, best_len = None, -1
    for m, (dirs, *_) in graph.items():
        for d in dirs:
            if (path == d or path.startswith(d + "/")) and len(d) > best_len:
                best, best_len = m, len(d)
    return best


def resolve(root, rel, include, extra_roots):
    """The tree path `include` (written in the file `rel`) names: beside the file, then under each
    of `extra_roots` (the include folders), or None for a library's header."""
    local = os.path.normpath(os.path.join(os.path.dirname(rel), include)).replace(os.sep, "/")
    if os.path.exists(os.path.join(root, local)):
        return local
    for base in extra_roots:
        if os.path.exists(os.path.join(root, base, include)):
            return base + "/" + include
    return None


def includes_of(root, rel):
    """(line number, include) for every quoted include of the file."""
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        lines = f.readlines()
    for number, line in enumerate(lines, 1):
        match = INCLUDE.match(line)
        if match:
            yield number, match.group(1)


def check_tests(root, graph, tests_dir):
    """Every test source under `tests_dir` whose mirrored folder (src/...) a module owns may include
    what that module's DEPS and TEST_DEPS reach; includes of test headers are followed."""
    errors = []
    reported = set()
    reaches = reach(graph)
    for dirpath, dirnames, filenames in os.walk(os.path.join(root, tests_dir)):
        dirnames.sort()
        for name in sorted(filenames):
            if not name.endswith((".cpp", ".cc")):
                continue
            rel = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
            module = owner(graph, "src/" + rel[len(tests_dir) + 1:])
            if module is None:
                continue  # a test program of its own (the app's, the reliability runs)
            allowed = set(reaches[module])
            for dep in test_deps(graph, module):
                if dep in graph:
                    allowed |= reaches[dep]
            seen = set()
            pending = [rel]
            while pending:
                current = pending.pop()
                if current in seen:
                    continue
                seen.add(current)
                for number, include in includes_of(root, current):
                    target = resolve(root, current, include, [tests_dir, "src"])
                    if target is None:
                        continue
                    if target.startswith(tests_dir + "/"):
                        pending.append(target)
                        continue
                    target_module = owner(graph, target)
                    if target_module is None or target_module in allowed:
                        continue
                    if (current, number, module) in reported:
                        continue  # a shared header's include, already named for this module
                    reported.add((current, number, module))
                    where = f"{current}:{number}" + (f" (included by {rel})" if current != rel else "")
                    errors.append(
                        f"{where}: #include \"{include}\": the tests of {module} may not include {target_module} "
                        f"({', '.join(graph[target_module][0])}); neither its DEPS nor its TEST_DEPS in "
                        "CMakeLists.txt reach it (a test that plays the wired scene of a module above names "
                        "that module in TEST_DEPS)")
    return errors


def check(root, graph, upward, scan_dirs):
    errors = []
    cycle = find_cycle(graph)
    if cycle:
        errors.append("module graph: DEPS form a cycle: " + " -> ".join(cycle))
        return errors, []
    reaches = reach(graph)
    seen_upward = set()
    for scan in scan_dirs:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, scan)):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                module = owner(graph, rel)
                if module is None:
                    errors.append(f"{rel}: no module owns this folder; add it to a ww_module in CMakeLists.txt")
                    continue
                with open(full, encoding="utf-8", errors="replace") as f:
                    lines = f.readlines()
                for number, line in enumerate(lines, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    include = match.group(1)
                    local = os.path.normpath(os.path.join(os.path.dirname(rel), include)).replace(os.sep, "/")
                    if os.path.exists(os.path.join(root, local)):
                        target = local
                    elif os.path.exists(os.path.join(root, "src", include)):
                        target = "src/" + include
                    else:
                        continue  # not one of ours (a library's header)
                    target_module = owner(graph, target)
                    if target_module is None or target_module in reaches[module]:
                        continue
                    if (rel, include) in upward:
                        seen_upward.add((rel, include))
                        continue
                    allowed = sorted(m for m in reaches[module] if m != module and graph[m][0])
                    errors.append(
                        f"{rel}:{number}: #include \"{include}\": {module} ({', '.join(graph[module][0])}) "
                        f"may not include {target_module} ({', '.join(graph[target_module][0])}), which its DEPS "
                        f"in CMakeLists.txt do not reach; it may include: {', '.join(allowed) or 'nothing else'}")
    notes = []
    for (rel, include), number in sorted(upward.items(), key=lambda kv: kv[1]):
        if (rel, include) not in seen_upward:
            notes.append(f"note: upward-includes.txt:{number}: {rel} no longer includes \"{include}\" up the "
                         "graph; the line can come off the list")
    return errors, notes


def draw(graph):
    """The graph bottom up, each module with the modules it builds on directly (what a dependency
    already brings is left out), for the README."""
    reaches = reach(graph)
    order, placed = [], set()
    while len(order) < len(graph):
        for m in graph:
            if m not in placed and all(d in placed or d not in graph for d in graph[m][1]):
                order.append(m)
                placed.add(m)
    lines = []
    for m in order:
        if not graph[m][0]:
            continue
        deps = [d for d in graph[m][1] if d in graph]
        direct = [d for d in deps if not any(d in reaches[o] for o in deps if o != d)]
        folders = ", ".join(graph[m][0])
        below = ", ".join(", ".join(graph[d][0]) or d for d in direct) or "-"
        lines.append(f"{folders:24s} <- {below}")
    return "\n".join(reversed(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the source tree")
    parser.add_argument("--graph", required=True, help="module-graph.txt from the CMake configure step")
    parser.add_argument("--upward", help="the list of includes allowed to go up")
    parser.add_argument("--scan", nargs="*", default=["src"], help="folders to check, relative to the root")
    parser.add_argument("--tests", help="the tests' folder, relative to the root, to check against TEST_DEPS")
    parser.add_argument("--draw", action="store_true", help="print the graph for the README and stop")
    args = parser.parse_args()
    graph = read_graph(args.graph)
    if args.draw:
        print(draw(graph))
        return 0
    errors, notes = check(args.root, graph, read_upward(args.upward), args.scan)
    if args.tests and find_cycle(graph) is None:
        errors += check_tests(args.root, graph, args.tests)
    for line in errors + notes:
        print(line)
    if errors:
        print(f"{len(errors)} include(s) against the module graph", file=sys.stderr)
        return 1
    checked = args.scan + ([args.tests] if args.tests else [])
    print(f"module graph: {len(graph)} modules, every include of {', '.join(checked)} follows it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
