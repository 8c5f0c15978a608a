#!/usr/bin/env python3
"""No level repeats another's layout.

    tools/leveldesign/layout_repeats.py

The layout of a level is the set of its wall cells that border the floor
(the outlines the level draws), inside the frame of the playfield. Two
levels repeat each other when, shifted against each other by up to three
cells either way, their layouts share half of their cells (the cells in
common over the cells of either), or when one half of the playfield (its
top, bottom, left or right) shares seven tenths of its cells with the same
half of the other level. It compares the maps, after making sure that each
shipped level file is what its map makes, and prints every pair that
repeats; it exits with 1 when there is one.
"""

import sys

import levelmaker

SHIFT = 3
WHOLE, HALF = 0.5, 0.7
# A half with fewer outline cells than this (a wall line or two) holds too
# little to compare.
HALF_CELLS = 45
HALVES = {
    "top": lambda c, r: r <= levelmaker.ROWS // 2,
    "bottom": lambda c, r: r >= levelmaker.ROWS // 2,
    "left": lambda c, r: c < levelmaker.COLUMNS // 2,
    "right": lambda c, r: c >= levelmaker.COLUMNS // 2,
}


def layout(level):
    return {(c, r) for r in range(1, levelmaker.ROWS - 1) for c in range(1, levelmaker.COLUMNS - 1)
            if level.at(c, r) == "#" and any(level.at(c + dc, r + dr) != "#"
                                             for dc, dr in ((1, 0), (-1, 0), (0, 1), (0, -1)))}


def likeness(a, b, inside=None, least=0):
    """The most cells in common over the cells of either, over the shifts of b."""
    mine = {p for p in a if inside is None or inside(*p)}
    best = 0.0
    for dx in range(-SHIFT, SHIFT + 1):
        for dy in range(-SHIFT, SHIFT + 1):
            theirs = {(c + dx, r + dy) for c, r in b if inside is None or inside(c, r)}
            if len(mine) < least or len(theirs) < least:
                continue
            best = max(best, len(mine & theirs) / len(mine | theirs))
    return best


def main():
    layouts, status = {}, 0
    for number, path in levelmaker.wanted_maps([]):
        level = levelmaker.LevelMap(path)
        made = levelmaker.level_text(levelmaker.build(level)).encode("ascii")
        if (levelmaker.LEVELS / f"level{number}").read_bytes() != made:
            print(f"data/levels/level{number} is not what {path.name} makes")
            status = 1
        layouts[number] = layout(level)
    numbers = sorted(layouts)
    for i, a in enumerate(numbers):
        for b in numbers[i + 1:]:
            whole = likeness(layouts[a], layouts[b])
            if whole >= WHOLE:
                print(f"levels {a} and {b} share {whole:.0%} of their layout")
                status = 1
            for name, inside in HALVES.items():
                half = likeness(layouts[a], layouts[b], inside, HALF_CELLS)
                if half >= HALF:
                    print(f"levels {a} and {b} share {half:.0%} of the {name} half of their layout")
                    status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
