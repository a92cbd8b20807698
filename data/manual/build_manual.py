#!/usr/bin/python3
"""Builds the user manual: every docs/manual/*.md page becomes an HTML page of the help folder,
with the manual's style sheet and a contents bar; images referenced from the pages are copied
along. Usage: build_manual.py SOURCE_DIR OUTPUT_DIR"""
import html
import pathlib
import re
import shutil
import sys

import markdown

# The pages in reading order: file stem, title in the contents bar.
PAGES = [
    ("index", "目录"),
    ("getting_started", "入门：示例工程"),
    ("wizard", "快速向导"),
    ("project_tree", "工程树"),
    ("budget_window", "预算窗口"),
    ("settings", "工程设置"),
    ("reports", "报表输出"),
    ("fee_rules", "取费规则与依据"),
    ("quota_notes", "定额说明"),
    ("command_line", "命令行"),
]

STYLE = """
body { font-family: "Noto Sans CJK SC", "Microsoft YaHei", SimSun, sans-serif; margin: 0;
       color: #222; line-height: 1.6; }
nav { position: fixed; top: 0; left: 0; bottom: 0; width: 13em; overflow-y: auto;
      background: #eef2f7; border-right: 1px solid #c8d0da; padding: 1em; }
nav a { display: block; color: #1f4e8c; text-decoration: none; padding: 0.15em 0; }
nav a.current { font-weight: bold; }
main { margin-left: 15.5em; padding: 1em 2em 3em; max-width: 56em; }
h1 { border-bottom: 2px solid #1f4e8c; padding-bottom: 0.2em; }
h2 { margin-top: 1.6em; color: #1f4e8c; }
table { border-collapse: collapse; margin: 0.8em 0; }
th, td { border: 1px solid #bbb; padding: 0.25em 0.6em; vertical-align: top; }
th { background: #eef2f7; }
code, pre { font-family: "DejaVu Sans Mono", monospace; background: #f4f4f4; }
pre { padding: 0.6em; overflow-x: auto; }
img { max-width: 100%; border: 1px solid #ccc; }
.note { background: #fff4d6; border-left: 4px solid #e0a000; padding: 0.4em 0.8em; }
"""


def render(source: pathlib.Path, stem: str, title: str) -> str:
    # Pictures are written ../images/NAME beside the sources and images/NAME in the help folder.
    text = source.read_text(encoding="utf-8").replace("](../images/", "](images/")
    body = markdown.markdown(text, extensions=["tables", "attr_list", "fenced_code", "toc"],
                             output_format="html5")
    links = "\n".join(
        f'<a href="{s}.html"{" class=current" if s == stem else ""}>{html.escape(t)}</a>'
        for s, t in PAGES)
    heading = re.search(r"^#\s+(.+)$", text, re.M)
    page_title = heading.group(1).split("{")[0].strip() if heading else title
    return f"""<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>{html.escape(page_title)} - Telvanta 使用手册</title>
<link rel="stylesheet" href="manual.css">
</head>
<body>
<nav><strong>Telvanta 使用手册</strong>
{links}
</nav>
<main>
{body}
</main>
</body>
</html>
"""


def main() -> int:
    source_dir = pathlib.Path(sys.argv[1])
    out_dir = pathlib.Path(sys.argv[2])
    out_dir.mkdir(parents=True, exist_ok=True)
    (out_dir / "manual.css").write_text(STYLE, encoding="utf-8")
    for stem, title in PAGES:
        source = source_dir / f"{stem}.md"
        if not source.exists():
            print(f"missing manual page {source}", file=sys.stderr)
            return 1
        (out_dir / f"{stem}.html").write_text(render(source, stem, title), encoding="utf-8")
        # Pictures the page shows, from docs/images.
        for image in re.findall(r"\]\(\.\./(images/[^)\s]+)\)", source.read_text(encoding="utf-8")):
            picture = source_dir.parent / image
            if not picture.exists():
                print(f"{source.name}: missing picture {picture}", file=sys.stderr)
                return 1
            (out_dir / "images").mkdir(exist_ok=True)
            shutil.copyfile(picture, out_dir / image)
    return 0


if __name__ == "__main__":
    sys.exit(main())
