#!/usr/bin/env python3
"""Checks the include directions of the source tree against the table in docs/architecture.md
("Include directions"). Reads every #include "folder/..." of every C++ file below the root and
prints file:line and the rule for each include the table does not allow; exits 1 when there is
one, 0 when there is none.

Usage: check_layers.py [ROOT]   (ROOT: the source tree, default: this script's repository)
"""

import os
import re
import sys

# The engine's subsystems from the bottom up: a folder includes the engine headers of its own
# level's folder and of every lower level, never of a higher one or of a peer.
LEVELS = [
    ["base"],
    ["store"],
    ["calc"],
    ["budget"],
    ["settings"],
    ["document"],
    ["reports", "import", "navigation", "library", "online", "calculators"],
    ["app"],
]
LEVEL = {folder: n for n, folders in enumerate(LEVELS) for folder in folders}

# Folders of their own: the command line and the tools include any engine header (and the
# tools the reference evaluator in fuzz/); the tests include anything.
TOOLS = {"cli": {"cli"}, "bench": {"bench", "fuzz"}, "fuzz": {"fuzz"}, "data": {"data", "fuzz"}}
TESTS = "tests"
# The composition root: its ui/ includes the ui/ of every subsystem.
COMPOSER = "app"

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".cxx")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def place(relative):
    """(folder, is_ui) of a path relative to the root, or None outside the table's folders."""
    parts = relative.split("/")
    folder = parts[0]
    if folder in LEVEL:
        return folder, len(parts) > 2 and parts[1] == "ui"
    if folder in TOOLS or folder == TESTS:
        return folder, False
    return None


def broken_rule(source, target):
    """The rule an include of `target` from `source` breaks (both (folder, is_ui)), or None."""
    src, src_ui = source
    dst, dst_ui = target
    if src == TESTS:
        return None
    if dst == TESTS:
        return "only tests include tests/"
    if src in TOOLS:
        if dst_ui:
            return f"{src}/ never includes a ui/ header"
        if dst in LEVEL or dst in TOOLS[src]:
            return None
        return f"{src}/ includes engine headers and {', '.join(sorted(TOOLS[src]))} only"
    if dst not in LEVEL:
        return f"{dst}/ is not part of the engine"
    if dst_ui:
        if not src_ui:
            return "an engine file never includes a ui/ header"
        if dst != src and src != COMPOSER:
            return f"{src}/ui includes only its own ui/; {COMPOSER}/ui composes the others"
        return None
    if dst == src or LEVEL[dst] < LEVEL[src]:
        return None
    if LEVEL[dst] == LEVEL[src]:
        return f"{dst} and {src} are on one level: neither includes the other"
    return f"{dst} is above {src}"


def source_files(root):
    """The C++ files of the tree: those of its top folders that CMake builds (each has a
    CMakeLists.txt), so build folders and copies lying beside them are not read."""
    for top in sorted(os.listdir(root)):
        if top.startswith(".") or not os.path.isfile(os.path.join(root, top, "CMakeLists.txt")):
            continue
        for directory, subdirs, files in os.walk(os.path.join(root, top)):
            subdirs[:] = sorted(d for d in subdirs if not d.startswith(".")
                                and not os.path.exists(os.path.join(directory, d, "CMakeCache.txt")))
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.join(directory, name)


def resolve(root, path, included):
    """The included file relative to the root: beside the including file when it is there,
    else from the root (the include path of every target)."""
    beside = os.path.normpath(os.path.join(os.path.dirname(path), included))
    if os.path.exists(beside):
        return os.path.relpath(beside, root).replace(os.sep, "/")
    return os.path.normpath(included).replace(os.sep, "/")


def check(root):
    problems = []
    for path in source_files(root):
        relative = os.path.relpath(path, root).replace(os.sep, "/")
        source = place(relative)
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            included = resolve(root, path, m.group(1))
            target = place(included)
            if target is None:
                continue  # a system, generated or local header
            if source is None:
                problems.append(f"{relative}:{number}: {relative.split('/')[0]}/ is not in the "
                                f"layer table; add its row before it includes {included}")
                continue
            rule = broken_rule(source, target)
            if rule:
                label = source[0] + ("/ui" if source[1] else "")
                problems.append(f"{relative}:{number}: {label} may not include {included} ({rule})")
    return problems


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    root = os.path.abspath(root)
    if not os.path.isdir(root):
        print(f"check_layers: no folder {root}", file=sys.stderr)
        return 2
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the layer table (docs/architecture.md)")
        return 1
    print("includes follow the layer table")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
