#!/usr/bin/env python3
"""Writes a binary workbook (.xls) for the import tests with python3-xlwt.

Usage: write_xls.py PATH SHEET  (the table as JSON on standard input: a list of rows, each a list
of cells; a cell that reads as a number is written as a number unless it begins with "'", then the
text after it is written as text)
"""

import json
import sys

import xlwt


def cell_value(text):
    if text.startswith("'"):
        return text[1:]
    try:
        return float(text)
    except ValueError:
        return text


def main():
    path, sheet_name = sys.argv[1], sys.argv[2]
    rows = json.load(sys.stdin)
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet(sheet_name)
    for r, row in enumerate(rows):
        for c, text in enumerate(row):
            if text != "":
                sheet.write(r, c, cell_value(text))
    book.save(path)


if __name__ == "__main__":
    main()
