"""Reads a .xls file with xlrd (an implementation independent of ours) and
prints what it holds as JSON: per sheet its name, its cells as
[row, column, text, bold] (from 0), and its column widths in 1/256 of a
character. "modules" only checks that xlrd is there."""
import json
import sys

try:
    import xlrd
except ImportError:
    sys.exit(3)

if sys.argv[1] == "modules":
    sys.exit(0)

book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheets = []
for sheet in book.sheets():
    cells = []
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            xf = book.xf_list[cell.xf_index]
            bold = bool(book.font_list[xf.font_index].bold)
            cells.append([r, c, str(cell.value), bold])
    widths = {str(c): info.width for c, info in sheet.colinfo_map.items()}
    sheets.append({"name": sheet.name, "cells": cells, "widths": widths})
print(json.dumps({"sheets": sheets}, ensure_ascii=False))
