#!/usr/bin/env python3
"""Draws Vortan's icon in the hicolor sizes and the web page's: the player's
figure and an access card from the game's own picture files, in a frame of
wall colour, a laser shot above them, on a 16 x 16 grid scaled up pixel for
pixel.

Run from anywhere: python3 launcher/icons/make_icons.py
It reads data/GFX/RT1.GFX and data/GFX/MC.GFX and writes vortan-SIZE.png
beside itself.
"""
import pathlib
import struct
import zlib

HERE = pathlib.Path(__file__).resolve().parent
GFX = HERE.parent.parent / "data" / "GFX"
# The hicolor sizes, and the 192 and 512 that browsers ask an installable page for.
SIZES = (16, 32, 48, 64, 128, 192, 256, 512)
GRID = 16

# Default VGA palette entries the icon uses (6-bit components).
VGA = {
    0: (0, 0, 0), 5: (42, 0, 42), 6: (42, 21, 0), 10: (21, 63, 21), 11: (21, 63, 63),
    12: (63, 21, 21), 15: (63, 63, 63), 32: (0, 0, 63),
}
WALL = 32
SHOT = 12


def picture(name):
    """The (x, y, colour) points of a picture file."""
    points = []
    for line in (GFX / (name + ".GFX")).read_text().splitlines():
        if line.strip():
            x, y, colour = (int(v) for v in line.split(","))
            points.append((x, y, colour))
    return points


def grid():
    cells = [[0] * GRID for _ in range(GRID)]
    for i in range(GRID):
        cells[0][i] = cells[GRID - 1][i] = cells[i][0] = cells[i][GRID - 1] = WALL
    for x in range(3, 13):
        cells[2][x] = SHOT
    for name, ox, oy in (("RT1", 2, 5), ("MC", 11, 7)):
        for x, y, colour in picture(name):
            if colour:
                cells[oy + y][ox + x] = colour
    return cells


def png(size, cells):
    scale = size // GRID
    rows = []
    for y in range(size):
        row = bytearray(b"\0")
        for x in range(size):
            r, g, b = VGA[cells[y // scale][x // scale]]
            row += bytes(((r << 2) | (r >> 4), (g << 2) | (g >> 4), (b << 2) | (b >> 4)))
        rows.append(bytes(row))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
            + chunk(b"IEND", b""))


def main():
    cells = grid()
    for size in SIZES:
        (HERE / ("vortan-%d.png" % size)).write_bytes(png(size, cells))


if __name__ == "__main__":
    main()
