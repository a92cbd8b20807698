#!/usr/bin/env python3
"""scripts/check_layers.py on a temporary copy of the tree's C++ files with one line planted at a
time at the end of a file: SQL in a window or in the command line (statement text, QtSql, the
store's query API on a database) fails the check, naming the file, line and what is wrong; the
same in the engine, and a window's own texts, comments and dialogs, pass.

Usage: check_sql_test.py SOURCE_DIR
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

# File, planted line, what the message names (None: allowed).
PLANTS = [
    ("budget/ui/quota_browser.cpp", 'static const char *planted = "SELECT 编号 FROM dek";',
     "SQL statement text"),
    ("navigation/ui/frmtree.cpp", 'static const char *planted = " WHERE 项目编号=?";',
     "SQL statement text"),
    ("cli/commands_budget.cpp", 'static const char *planted = "delete from b4";',
     "SQL statement text"),
    ("app/ui/main_window.cpp", "#include <QSqlQuery>", "QSqlQuery"),
    ("budget/ui/material_browser.cpp",
     "void planted(telvanta::store::Database &db) { db.exec(QString()); }", "db.exec()"),
    ("navigation/ui/frmtree.cpp",
     "void planted(telvanta::budget::BudgetDocument &d) { d.projconn().query(QString()); }",
     "projconn.query()"),
    ("cli/commands_project.cpp",
     "int planted(telvanta::store::Database &lib) { return lib.scalar(QString()).toInt(); }",
     "lib.scalar()"),
    # Allowed: the engine's statements, a window's captions, comments and its dialogs.
    ("budget/table_two.cpp", 'static const char *planted = "SELECT 编号 FROM dek";', None),
    ("budget/ui/quota_browser.cpp", 'static const char *planted = "删除 updated 选择";', None),
    ("budget/ui/quota_browser.cpp", "// SELECT 编号 FROM dek is read by the engine", None),
    ("navigation/ui/frmtree.cpp", "void planted(QDialog &dialog) { dialog.exec(); }", None),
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
    run = subprocess.run([sys.executable, script, copy], capture_output=True, text=True)
    if run.returncode != 0:
        print("the copy fails before anything is planted:\n" + run.stdout + run.stderr)
        sys.exit(1)
    for file, line, named in PLANTS:
        target = os.path.join(copy, file)
        with open(target, encoding="utf-8") as f:
            original = f.read()
        with open(target, "w", encoding="utf-8") as f:
            f.write(original + line + "\n")
        run = subprocess.run([sys.executable, script, copy], capture_output=True, text=True)
        with open(target, "w", encoding="utf-8") as f:
            f.write(original)
        planted_at = original.count("\n") + 1
        expected_status = 0 if named is None else 1
        problems = [p for p in run.stdout.splitlines() if p.startswith(f"{file}:{planted_at}: ")]
        ok = run.returncode == expected_status and (
            named is None or (len(problems) == 1 and named in problems[0]))
        print(f"{'ok' if ok else 'FAILED'}: {file} with {line!r}: status {run.returncode}")
        if not ok:
            print(run.stdout + run.stderr)
            failures += 1

print(f"{len(PLANTS) - failures} passed, {failures} failed")
sys.exit(1 if failures else 0)
