#!/usr/bin/python3
"""Prints a workbook as JSON, read with openpyxl (a reader independent of Telvanta's own): per
sheet its name, every cell that holds a value or a style (value, data type, number format,
borders, font, alignment), merged ranges, column widths, hidden rows, page breaks and the page
setup. Usage: inspect_xlsx.py FILE.xlsx"""

import json
import sys

import openpyxl


def side(s):
    return s.style if s is not None and s.style else None


def main(path):
    wb = openpyxl.load_workbook(path)
    out = {"active": wb.worksheets.index(wb.active), "sheets": []}
    for ws in wb.worksheets:
        cells = []
        for row in ws.iter_rows():
            for c in row:
                if c.value is None and not c.has_style:
                    continue
                b = c.border
                cells.append({
                    "ref": c.coordinate,
                    "row": c.row,
                    "col": c.column,
                    "value": c.value,
                    "type": c.data_type,
                    "format": c.number_format,
                    "border": [side(b.left), side(b.right), side(b.top), side(b.bottom)],
                    "bold": bool(c.font.b),
                    "size": c.font.sz,
                    "font": c.font.name,
                    "align": c.alignment.horizontal,
                    "wrap": bool(c.alignment.wrap_text),
                })
        fit = ws.sheet_properties.pageSetUpPr
        out["sheets"].append({
            "name": ws.title,
            "cells": cells,
            "merges": sorted(str(r) for r in ws.merged_cells.ranges),
            "widths": {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth},
            "hiddenRows": sorted(r for r, d in ws.row_dimensions.items() if d.hidden),
            "rowBreaks": [b.id for b in ws.row_breaks.brk],
            "orientation": ws.page_setup.orientation,
            "paperSize": ws.page_setup.paperSize,
            "fitToPage": bool(fit.fitToPage) if fit is not None else False,
            # An absent count is one page (the file format's default).
            "fitToWidth": 1 if ws.page_setup.fitToWidth is None else int(ws.page_setup.fitToWidth),
            "fitToHeight": 1 if ws.page_setup.fitToHeight is None else int(ws.page_setup.fitToHeight),
            "printTitleRows": ws.print_title_rows,
        })
    json.dump(out, sys.stdout, ensure_ascii=False, default=str)


if __name__ == "__main__":
    main(sys.argv[1])
