#!/usr/bin/env python3
# Writes the two-sheet workbook (BIFF8) that the worksheet tests open: book.xls with Sheet1 and Sheet2.
import sys

import xlwt

SHEETS = {
    "Sheet1": [["Name", "Pop"], ["Alpha", 120], ["Beta", 45]],
    "Sheet2": [["Region", "Area"], ["North", 3.5], ["South", 7]],
}

book = xlwt.Workbook()
for name, rows in SHEETS.items():
    sheet = book.add_sheet(name)
    for r, row in enumerate(rows):
        for c, value in enumerate(row):
            sheet.write(r, c, value)
book.save(sys.argv[1])
