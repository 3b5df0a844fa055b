"""Prints the first worksheet of a workbook as JSON: per row its outline level and cells
(openpyxl's data type, the value, the number format)."""
import datetime
import json
import sys

import openpyxl


def cell_value(value):
    if isinstance(value, (datetime.datetime, datetime.date)):
        return value.isoformat()
    return value


def main(path):
    sheet = openpyxl.load_workbook(path).worksheets[0]
    rows = []
    for row in sheet.iter_rows(min_row=1, max_row=sheet.max_row):
        cells = [{"type": c.data_type, "value": cell_value(c.value), "format": c.number_format} for c in row]
        rows.append({"level": sheet.row_dimensions[row[0].row].outline_level, "cells": cells})
    json.dump({"rows": rows}, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
