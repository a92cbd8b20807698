#!/usr/bin/env python3
"""Checks the built user manual: every page the program opens exists (F1 pages and the help menu's),
every link and picture of every page leads to a file of the manual, and every anchor F1 asks for
is on its page. Usage: check_manual.py HELP_DIR"""
import pathlib
import re
import sys

# The pages and anchors the program opens (app/ui/help.cpp, app/ui/main_window_commands.cpp).
OPENED = ["index.html", "getting_started.html", "wizard.html", "project_tree.html",
          "settings.html", "reports.html", "fee_rules.html", "quota_notes.html",
          "budget_window.html#but1", "budget_window.html#but2", "budget_window.html#but3",
          "budget_window.html#but4", "budget_window.html#but5"]


def main() -> int:
    help_dir = pathlib.Path(sys.argv[1])
    problems = []
    for target in OPENED:
        page, _, anchor = target.partition("#")
        path = help_dir / page
        if not path.exists():
            problems.append(f"missing page {page}")
        elif anchor and f'id="{anchor}"' not in path.read_text(encoding="utf-8"):
            problems.append(f"{page} has no anchor {anchor}")
    for page in sorted(help_dir.glob("*.html")):
        text = page.read_text(encoding="utf-8")
        for link in re.findall(r'(?:href|src)="([^"#:]+)', text):
            if not (help_dir / link).exists():
                problems.append(f"{page.name}: {link} does not exist")
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
