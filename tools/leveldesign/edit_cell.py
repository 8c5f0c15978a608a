#!/usr/bin/env python3
"""Sets cells of a map: edit_cell.py LEVEL CHAR C,R [C,R ...] (a design aid)."""
import pathlib
import sys

path = pathlib.Path(__file__).resolve().parent / "maps" / f"level{int(sys.argv[1]):02d}.map"
char = sys.argv[2]
lines = path.read_text().splitlines()
first = lines.index("map") + 1
for cell in sys.argv[3:]:
    c, r = (int(v) for v in cell.split(","))
    row = lines[first + r]
    lines[first + r] = row[:c] + char + row[c + 1:]
path.write_text("\n".join(lines) + "\n")
