#!/usr/bin/env python3
"""Writes a binary workbook (.xls) for the import tests with xlwt.

Usage: write_xls.py OUTPUT.xls < TABLE.json, where TABLE.json is
{"sheet": NAME, "rows": [[cell, ...], ...]}. A cell that reads as a number is written as a
number unless it begins with "'" (then the text after it is written as text); empty cells are
left blank.
"""
import json
import sys

import xlwt


def main():
    table = json.load(sys.stdin)
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet(table["sheet"])
    for r, row in enumerate(table["rows"]):
        for c, text in enumerate(row):
            if text == "":
                continue
            if text.startswith("'"):
                sheet.write(r, c, text[1:])
                continue
            try:
                sheet.write(r, c, float(text))
            except ValueError:
                sheet.write(r, c, text)
    book.save(sys.argv[1])


if __name__ == "__main__":
    main()
