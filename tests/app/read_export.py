"""Reads an exported payments file as a spreadsheet program would, with the
csv module, and prints its rows as JSON: read_export.py FILE SEPARATOR."""
import csv
import json
import sys

with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    rows = list(csv.reader(f, delimiter=sys.argv[2], strict=True))
json.dump(rows, sys.stdout)
