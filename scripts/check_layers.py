#!/usr/bin/env python3
"""Checks the include directions of the source tree against the table in docs/architecture.md
("Include directions"). Reads every #include "folder/..." of every C++ file below the root and
prints file:line and the rule for each include the table does not allow. Checks too that the
windows (every ui/ folder) and the command line (cli/) hold no SQL: no statement text in a string
literal and no use of the store's query API (QtSql's classes, or query/exec/run/scalar/rows/
insert on a store::Database or a connection of the process state); the engine reads and writes
for them. Exits 1 when anything is against the rules, 0 when nothing is.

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
    ["reports", "navigation", "library", "calculators"],
    ["import", "online"],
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

# Where no SQL may be: the windows (X/ui/) and the command line.
NO_SQL_TOOLS = {"cli"}
# A string literal that is SQL: one that begins with a statement word (in either case), or holds
# another statement's beginning or a clause of one in capitals ("… FROM ", " WHERE ", …).
SQL_STATEMENT = re.compile(r"^\s*(select|insert|update|delete)\s", re.IGNORECASE)
SQL_CAPITALS = re.compile(r"^\s*(REPLACE\s+INTO|CREATE\s+(TEMP\s+|UNIQUE\s+)?(TABLE|INDEX|VIEW)|"
                          r"DROP\s+(TABLE|INDEX|VIEW)|ALTER\s+TABLE|PRAGMA)\b|"
                          r"\b(FROM|WHERE|VALUES|ORDER\s+BY|GROUP\s+BY|INNER\s+JOIN|LEFT\s+JOIN)\s")
# QtSql's classes, and the store's query API on a database (a name declared as a store::Database,
# or a connection of the process state: projconn, libconn, sysconn).
QT_SQL = re.compile(r"\bQSql\w+|<QtSql")
DATABASE_NAME = re.compile(r"\bDatabase\s*[&*]?\s*(\w+)\s*[;,)=({]")
CONNECTIONS = {"projconn", "libconn", "sysconn"}
STORE_CALL = re.compile(r"\b(\w+)\s*(?:\(\s*\))?\s*(?:\.|->)\s*(query|exec|run|scalar|rows|insert)\s*\(")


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


def code_and_literals(lines):
    """Per line: the code with comments and string and character literals blanked, and the
    string literals that begin on it (a literal's text without its quotes; prefixes such as u or
    u8 stay in the code)."""
    out = []
    in_block = False
    for line in lines:
        code, literals = [], []
        i = 0
        while i < len(line):
            if in_block:
                end = line.find("*/", i)
                if end < 0:
                    i = len(line)
                    break
                in_block = False
                i = end + 2
                continue
            c = line[i]
            if line.startswith("//", i):
                break
            if line.startswith("/*", i):
                in_block = True
                i += 2
                continue
            if c == '"' or (c == "'" and not (i and (line[i - 1].isalnum() or line[i - 1] == "_"))):
                j = i + 1
                while j < len(line) and line[j] != c:
                    j += 2 if line[j] == "\\" else 1
                if c == '"':
                    literals.append(line[i + 1:j])
                code.append(c + c)
                i = j + 1
                continue
            code.append(c)
            i += 1
        out.append(("".join(code), literals))
    return out


def holds_no_sql(relative):
    """True for the files that may hold no SQL: a ui/ folder's and the command line's, whether
    or not their folder has its row in the layer table yet."""
    parts = relative.split("/")
    return parts[0] in NO_SQL_TOOLS or (len(parts) > 2 and parts[1] == "ui" and parts[0] != TESTS)


def database_names(paths):
    """The names the files declare as a store::Database (variables, members, parameters)."""
    names = set()
    for path in paths:
        if os.path.exists(path):
            with open(path, encoding="utf-8", errors="replace") as f:
                for code, _ in code_and_literals(f.readlines()):
                    names.update(DATABASE_NAME.findall(code))
    return names


def sql_problems(path, relative, lines):
    """The places where a file that may hold no SQL holds some: statement text, QtSql, or the
    store's query API on a database."""
    stem = os.path.splitext(path)[0]
    databases = database_names([stem + ".h", stem + ".cpp"]) | CONNECTIONS
    problems = []
    for number, (code, literals) in enumerate(code_and_literals(lines), 1):
        for text in literals:
            if SQL_STATEMENT.search(text) or SQL_CAPITALS.search(text):
                problems.append(f"{relative}:{number}: SQL statement text \"{text.strip()[:40]}\" "
                                "(windows and the command line hold no SQL: an engine operation "
                                "reads and writes for them)")
        for m in QT_SQL.finditer(code):
            problems.append(f"{relative}:{number}: {m.group(0)} is the store's business "
                            "(windows and the command line hold no SQL)")
        for m in STORE_CALL.finditer(code):
            if m.group(1) in databases:
                problems.append(f"{relative}:{number}: {m.group(1)}.{m.group(2)}() runs SQL "
                                "(windows and the command line hold no SQL: an engine operation "
                                "reads and writes for them)")
    return problems


def check(root):
    problems = []
    for path in source_files(root):
        relative = os.path.relpath(path, root).replace(os.sep, "/")
        source = place(relative)
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        if holds_no_sql(relative):
            problems += sql_problems(path, relative, lines)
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
        print(f"{len(problems)} place(s) against the layer rules (docs/architecture.md)")
        return 1
    print("includes follow the layer table; windows and the command line hold no SQL")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
