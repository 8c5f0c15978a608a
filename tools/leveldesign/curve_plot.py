#!/usr/bin/env python3
"""Draws the danger curve of docs/levels.md: docs/pictures/levels/curve.png.

    tools/leveldesign/curve_plot.py

It reads the figures from the tables in docs/levels.md (the "Danger" column
of the level table, and the table of the figures before the third edition of
the levels) and draws, for levels 1 to 31, a bar for each level's danger
now, the earlier figure as a grey mark, and over each group of five the
group's median as a line. No figure is computed here.
"""

import pathlib
import re
import statistics

from level_pictures import DIGITS, ROOT, write_png

DOC = ROOT / "docs" / "levels.md"
OUT = ROOT / "docs" / "pictures" / "levels" / "curve.png"

BLACK, WHITE, GREY, BLUE, ORANGE, RED, DARK = range(7)
PALETTE = bytes([0, 0, 0, 255, 255, 255, 120, 120, 120, 70, 130, 230, 255, 160, 0, 220, 50, 50, 50, 50, 50])
BAR, GAP, LEFT, BOTTOM, TOP, HEIGHT_OF_TEN = 10, 4, 30, 24, 10, 30


def column(text, start, end, heading):
    """The named column of the markdown table between two markers, by level number."""
    body = text[text.index(start) + len(start):text.index(end)]
    rows = [[cell.strip() for cell in line.strip().strip("|").split("|")] for line in body.splitlines()
            if line.startswith("|")]
    at = rows[0].index(heading)
    values = {}
    for row in rows[2:]:
        m = re.match(r"Level (\d+)$", row[0])
        number = int(m.group(1)) if m else 31 if row[0] == "The Unbeatable Level" else None
        if number is not None and row[at]:
            values[number] = float(row[at])
    return values


def digits(canvas, x, y, text, colour):
    for i, ch in enumerate(text):
        for dy, bits in enumerate(DIGITS[int(ch)].split()):
            for dx, bit in enumerate(bits):
                if bit == "1":
                    canvas[y + dy][x + i * 6 + dx] = colour


def main():
    text = DOC.read_text()
    now = column(text, "<!-- table -->", "<!-- end of table -->", "Danger")
    before = column(text, "<!-- before -->", "<!-- end of before -->", "Danger")
    levels = range(1, 32)
    top = max(max(now[n] for n in levels), max(before.get(n, 0) for n in levels))
    tens = int(top // 10) + 1
    height = TOP + tens * HEIGHT_OF_TEN + BOTTOM
    width = LEFT + len(levels) * (BAR + GAP) + GAP
    canvas = [bytearray(width) for _ in range(height)]
    base = height - BOTTOM

    def y_of(value):
        return base - round(value * HEIGHT_OF_TEN / 10)

    for t in range(tens + 1):  # the scale: a tick and its number every 10
        y = y_of(10 * t)
        for x in range(LEFT - 3, width):
            canvas[y][x] = DARK if t else WHITE
        digits(canvas, 2, y - 3, str(10 * t), WHITE)
    for k, n in enumerate(levels):
        x0 = LEFT + GAP + k * (BAR + GAP)
        for y in range(y_of(now[n]), base):
            for x in range(x0, x0 + BAR):
                canvas[y][x] = RED if n == 31 else BLUE
        if n in before:  # the figure before: a grey bar beside the level's
            y = y_of(before[n])
            for x in range(x0 - 1, x0 + BAR + 1):
                for dy in (0, 1):
                    if 0 <= y + dy < base:
                        canvas[y + dy][x] = GREY
        digits(canvas, x0 + (BAR - 6 * len(str(n)) + 1) // 2, base + 4, str(n), WHITE)
    for group in range(6):  # the median of each group of five, now
        members = list(range(5 * group + 1, 5 * group + 6))
        y = y_of(statistics.median(now[n] for n in members))
        x0 = LEFT + GAP + 5 * group * (BAR + GAP) - 2
        for x in range(x0, x0 + 5 * (BAR + GAP)):
            canvas[y][x] = ORANGE
            canvas[y - 1][x] = ORANGE
    write_png(OUT, width, height, PALETTE, canvas)


if __name__ == "__main__":
    main()
