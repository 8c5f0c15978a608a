#!/usr/bin/env python3
"""Checks where the maps put their terminals; prints each fault, exits 1 on any.

A terminal must not stand in a corridor only two cells wide: walking along
the corridor brushes it (each touch costs a second of sweeps), and where the
corridor ends at it the player has to leave the way it came. So the run of
floor through a terminal's cell, across and along, is at least three cells
both ways (walls are '#'; fields, cards and hazards' cells are floor).

    tools/leveldesign/terminal_places.py          # every map
    tools/leveldesign/terminal_places.py 7 12     # levels 7 and 12
"""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from levelmaker import LevelMap, wanted_maps  # noqa: E402

NARROWEST = 3


def run_through(level, c, r, dc, dr):
    """The length of the run of floor cells through (c, r) along (dc, dr)."""
    length = 1
    for sign in (1, -1):
        k = 1
        while level.at(c + sign * k * dc, r + sign * k * dr) != "#":
            k += 1
        length += k - 1
    return length


def faults(level):
    found = []
    for letter, words in level.legend.items():
        if words[0] != "terminal":
            continue
        c, r = level.one_cell(letter)
        across = run_through(level, c, r, 1, 0)
        down = run_through(level, c, r, 0, 1)
        if min(across, down) < NARROWEST:
            found.append(f"terminal {letter} at cell ({c}, {r}) stands in a corridor "
                         f"{min(across, down)} cells wide ({across} across, {down} down)")
    return found


def main(argv):
    status = 0
    for _, path in wanted_maps(argv):
        for fault in faults(LevelMap(path)):
            print(f"{path.name}: {fault}")
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
