"""Prints the first worksheet of an .xlsx workbook as JSON: a list of rows, each a list of
cells (text, number, boolean, ISO date or null), as openpyxl reads the stored values."""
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
json.dump([[cell(c) for c in row] for row in sheet.iter_rows(values_only=True)], sys.stdout)
