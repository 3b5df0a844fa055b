"""Prints the first worksheet of an .xlsx workbook as JSON: "values", a list of rows, each a
list of cells (text, number, boolean, ISO date or null), as openpyxl reads the stored values,
and "formats", the number format of each of those cells."""
import datetime
import json
import sys

import openpyxl


def cell(value):
    if isinstance(value, (datetime.date, datetime.datetime)):
        return value.isoformat()
    return value


book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
json.dump({"values": [[cell(c.value) for c in row] for row in sheet.iter_rows()],
           "formats": [[c.number_format for c in row] for row in sheet.iter_rows()]}, sys.stdout)
