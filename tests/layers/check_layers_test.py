#!/usr/bin/env python3
"""scripts/check_layers.py on a temporary copy of the tree's C++ files with one include planted
at a time: each include against the layer table fails the check, naming the file, line and
rule; an allowed one passes.

Usage: check_layers_test.py SOURCE_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile

source = os.path.abspath(sys.argv[1])
script = os.path.join(source, "scripts", "check_layers.py")
sys.path.insert(0, os.path.dirname(script))
import check_layers  # noqa: E402

# File, planted include, the rule expected in the message (None: allowed).
PLANTS = [
    ("budget/table_two.cpp", "navigation/single_projects.h", "navigation is above budget"),
    ("reports/report.cpp", "navigation/single_projects.h", "on one level"),
    ("store/database.cpp", "budget/ui/frmys.h", "never includes a ui/ header"),
    ("budget/ui/frmys.cpp", "reports/ui/frmview.h", "includes only its own ui/"),
    ("cli/main.cpp", "app/ui/main_window.h", "never includes a ui/ header"),
    ("settings/ui/frmset.cpp", "budget/table_two.h", None),
]

failures = 0
with tempfile.TemporaryDirectory() as copy:
    for path in check_layers.source_files(source):
        relative = os.path.relpath(path, source)
        top = relative.split(os.sep)[0]
        if top == "tests":
            continue
        os.makedirs(os.path.join(copy, os.path.dirname(relative)), exist_ok=True)
        shutil.copyfile(path, os.path.join(copy, relative))
        if not os.path.exists(os.path.join(copy, top, "CMakeLists.txt")):  # what marks a top folder
            shutil.copyfile(os.path.join(source, top, "CMakeLists.txt"),
                            os.path.join(copy, top, "CMakeLists.txt"))
    for file, include, rule in PLANTS:
        target = os.path.join(copy, file)
        with open(target, encoding="utf-8") as f:
            original = f.read()
        with open(target, "w", encoding="utf-8") as f:
            f.write(f'#include "{include}"\n' + original)
        run = subprocess.run([sys.executable, script, copy], capture_output=True, text=True)
        with open(target, "w", encoding="utf-8") as f:
            f.write(original)
        expected_status = 0 if rule is None else 1
        problems = [line for line in run.stdout.splitlines() if line.startswith(f"{file}:1: ")]
        ok = run.returncode == expected_status and (
            rule is None or (len(problems) == 1 and include in problems[0] and rule in problems[0]))
        print(f"{'ok' if ok else 'FAILED'}: {file} including {include}: status {run.returncode}")
        if not ok:
            print(run.stdout + run.stderr)
            failures += 1

print(f"{len(PLANTS) - failures} passed, {failures} failed")
sys.exit(1 if failures else 0)
