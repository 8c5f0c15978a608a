#!/usr/bin/env python3
"""Writes the game's sprite list and picture files from the drawings below.

Each picture is a grid of characters, one per pixel; the legend maps each
character to a colour index of the default VGA palette. The files are written
as the game reads them: data/GFX/GFXLIST.LST holds one "NAME,right,bottom"
line per picture, and NAME.GFX holds one "x,y,colour" line for every pixel of
the picture's rectangle (colour 0 included), all lines ending in CR LF.

Colour rules the drawings keep (the screen is the game's map):
  32 (wall), 28 (guard box) and 50 (force field) appear in no picture;
  5 (terminal) only in MC and CBI1, 33 (exit) only in PASS.
Cannons leave the muzzle pixel in front of their shot black (LDN (5,7),
LLT (0,5), LRT (7,5)), so that a new shot finds free floor ahead.

Usage: tools/make_sprites.py [--out data/GFX] [--preview picture.png]
"""

import argparse
import pathlib
import struct
import zlib

LEGEND = {
    ".": 0,   # black (the floor)
    "r": 4,   # red
    "m": 5,   # magenta: the terminal colour
    "o": 6,   # brown
    "g": 7,   # light grey
    "d": 8,   # dark grey
    "B": 9,   # light blue
    "G": 10,  # light green
    "c": 11,  # light cyan
    "R": 12,  # light red
    "y": 14,  # yellow
    "w": 15,  # white
    "x": 33,  # blue-violet: the exit colour
    "v": 35,  # violet
    "O": 42,  # orange
    "Y": 44,  # bright yellow
}

# The order of the sprite list. Capacities (width x height at most):
# cannons 88, players and LIFE 64, MC 16, CBI1 32, QUAD and HEART 26,
# CB and PASS 36, LASER and LV 6, DIE 88.
CAPACITY = {
    "LUP": 88, "LDN": 88, "LLT": 88, "LRT": 88,
    "UP1": 64, "DN1": 64, "LT1": 64, "RT1": 64,
    "UP2": 64, "DN2": 64, "LT2": 64, "RT2": 64,
    "LIFE": 64, "MC": 16, "CBI1": 32, "QUAD": 26, "HEART": 26,
    "CB": 36, "LASER": 6, "LV": 6, "PASS": 36, "DIE": 88,
}

# Cannon pointing up, 11 wide and 8 high: a turret with a hollow barrel in
# column 5, where its shot comes out.
LUP = [
    "....d.d....",
    "....drd....",
    "....drd....",
    "...ddrdd...",
    ".ddgggggdd.",
    "dggRgggRggd",
    "dgggggggggd",
    "ddddddddddd",
]

# The player, 8x8: white helmet, cyan visor on the side it faces, green suit,
# brown boots. Frame 0 strides, frame 1 has the feet together. The figure
# keeps to the top-left 7x7: the bottom row and the right column stay black,
# because a shot flying up or left reads the pixel ahead before it tests
# for the player, and a lit pixel there would end it without a hit.
DN1 = [
    "..www...",
    ".wcwcw..",
    "..www...",
    ".GGGGG..",
    "G.GGG.G.",
    "..o.o...",
    ".oo.oo..",
    "........",
]
DN2 = [
    "..www...",
    ".wcwcw..",
    "..www...",
    ".GGGGG..",
    ".GGGGG..",
    "..GGG...",
    "..ooo...",
    "........",
]
UP1 = [
    "..www...",
    ".wwwww..",
    "..www...",
    ".GdddG..",
    "G.GdG.G.",
    "..o.o...",
    ".oo.oo..",
    "........",
]
UP2 = [
    "..www...",
    ".wwwww..",
    "..www...",
    ".GdddG..",
    ".GGdGG..",
    "..GGG...",
    "..ooo...",
    "........",
]
RT1 = [
    "..www...",
    "..wwcc..",
    "..www...",
    "..GGGGG.",
    "..GG....",
    ".o..o...",
    "oo..oo..",
    "........",
]
RT2 = [
    "..www...",
    "..wwcc..",
    "..www...",
    "..GGGG..",
    "..GGG...",
    "...oo...",
    "...ooo..",
    "........",
]

LIFE = [
    "..wwww..",
    ".wwwwww.",
    "wcccccw.",
    "wwwwwww.",
    ".wwwww..",
    "..GGG...",
    ".GGGGG..",
    "GGGGGGG.",
]

# The terminals read as screens: a magenta casing (the terminal colour, met
# from every side) round a cyan screen with a green line of text. The small
# one (4x4) stands on a foot; the tall one (4x8) is a screen on a console
# with a keyboard.
MC = [
    "mmmm",
    "mcGm",
    "mmmm",
    ".mm.",
]
CBI1 = [
    "mmmm",
    "mccm",
    "mGcm",
    "mmmm",
    ".mm.",
    "mmmm",
    "mgdm",
    "mmmm",
]

# Quad laser cannon, 5x5: a grey turret seen from above, a dark rim round
# its body, a yellow lamp in the middle and a red muzzle on each side. Its
# shots leave from the middle of each side.
QUAD = [
    ".dRd.",
    "dgggd",
    "RgYgR",
    "dgggd",
    ".dRd.",
]
HEART = [
    ".R.R.",
    "RwRRR",
    "RRRRR",
    ".RRR.",
    "..R..",
]

# Access card, 6x6: yellow with a dark stripe and a chip.
CB = [
    "yyyyyy",
    "dddddd",
    "yyyyyy",
    "yOOyyy",
    "yOOyBy",
    "yyyyyy",
]

LASER = ["RRRRR"]
LV = ["R", "R", "R", "R", "R"]

# Exit pass, 6x6: an arched door, its frame and sill in blue-violet (the
# exit colour, in every row and column so the player meets it from any
# side), a brown door with a yellow knob.
PASS = [
    "..xx..",
    ".xoox.",
    ".xoox.",
    ".xoYx.",
    ".xoox.",
    "xxxxxx",
]

# The player being hit: a burst, 8x8.
DIE = [
    "R..Y..R.",
    ".R.y.R..",
    "..RYR...",
    "YyYwYyY.",
    "..RYR...",
    ".R.y.R..",
    "R..Y..R.",
    "........",
]


def mirror(rows):
    return [row[::-1] for row in rows]


def mirror_figure(rows):
    """Mirrors a player figure within its 7 columns; the eighth stays black."""
    return [row[:7][::-1] + row[7:] for row in rows]


def flip(rows):
    return list(reversed(rows))


def transpose(rows):
    return ["".join(row[c] for row in rows) for c in range(len(rows[0]))]


LLT = transpose(LUP)
PICTURES = {
    "LUP": LUP,
    "LDN": flip(LUP),
    "LLT": LLT,
    "LRT": mirror(LLT),
    "UP1": UP1, "DN1": DN1, "LT1": mirror_figure(RT1), "RT1": RT1,
    "UP2": UP2, "DN2": DN2, "LT2": mirror_figure(RT2), "RT2": RT2,
    "LIFE": LIFE, "MC": MC, "CBI1": CBI1, "QUAD": QUAD, "HEART": HEART,
    "CB": CB, "LASER": LASER, "LV": LV, "PASS": PASS, "DIE": DIE,
}

FORBIDDEN = {32, 28, 50}
PLAYERS = {"UP1", "DN1", "LT1", "RT1", "UP2", "DN2", "LT2", "RT2"}
TERMINAL_COLOUR, EXIT_COLOUR = 5, 33


def colours(rows):
    return [[LEGEND[ch] for ch in row] for row in rows]


def check(name, rows):
    width, height = len(rows[0]), len(rows)
    assert all(len(row) == width for row in rows), name + ": ragged rows"
    assert width * height <= CAPACITY[name], name + ": over capacity"
    used = {c for row in colours(rows) for c in row}
    assert not used & FORBIDDEN, name + ": blocking or hurting colour"
    if TERMINAL_COLOUR in used:
        assert name in ("MC", "CBI1"), name + ": terminal colour"
    if EXIT_COLOUR in used:
        assert name == "PASS", name + ": exit colour"
    own = {"MC": TERMINAL_COLOUR, "CBI1": TERMINAL_COLOUR, "PASS": EXIT_COLOUR}.get(name)
    if own is not None:
        grid = colours(rows)
        assert all(own in row for row in grid), name + ": a row the player could walk through"
        assert all(own in column for column in zip(*grid)), name + ": a column the player could walk through"
    if name in PLAYERS:
        assert set(rows[-1]) == {"."}, name + ": a lit bottom row stops upward shots"
        assert {row[-1] for row in rows} == {"."}, name + ": a lit right column stops leftward shots"


def write_lines(path, lines):
    path.write_bytes("".join(line + "\r\n" for line in lines).encode("ascii"))


# A few default VGA palette entries, for the preview only (6-bit components).
PREVIEW_RGB = {
    0: (0, 0, 0), 4: (42, 0, 0), 5: (42, 0, 42), 6: (42, 21, 0), 7: (42, 42, 42),
    8: (21, 21, 21), 9: (21, 21, 63), 10: (21, 63, 21), 11: (21, 63, 63),
    12: (63, 21, 21), 14: (63, 63, 21), 15: (63, 63, 63), 33: (16, 0, 63),
    35: (47, 0, 63), 42: (63, 31, 0), 44: (63, 63, 0),
}


def write_preview(path, scale=8, gap=2):
    """A quick RGB sheet of the drawings for the artist (not the game's view)."""
    cells = [colours(PICTURES[name]) for name in CAPACITY]
    cell = 11 + gap
    columns = 11
    width = columns * cell * scale
    height = ((len(cells) + columns - 1) // columns) * cell * scale
    image = [[(40, 40, 40)] * width for _ in range(height)]
    for index, pixels in enumerate(cells):
        ox = (index % columns) * cell * scale
        oy = (index // columns) * cell * scale
        for y, row in enumerate(pixels):
            for x, colour in enumerate(row):
                r, g, b = PREVIEW_RGB[colour]
                rgb = ((r << 2) | (r >> 4), (g << 2) | (g >> 4), (b << 2) | (b >> 4))
                for dy in range(scale):
                    for dx in range(scale):
                        image[oy + y * scale + dy][ox + x * scale + dx] = rgb
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in image)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    pathlib.Path(path).write_bytes(png)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = pathlib.Path(__file__).resolve().parent.parent
    parser.add_argument("--out", default=str(root / "data" / "GFX"))
    parser.add_argument("--preview", help="also write an RGB preview sheet to this PNG")
    args = parser.parse_args()
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    listing = []
    for name in CAPACITY:
        rows = PICTURES[name]
        check(name, rows)
        points = [
            f"{x},{y},{colour}"
            for y, row in enumerate(colours(rows))
            for x, colour in enumerate(row)
        ]
        write_lines(out / (name + ".GFX"), points)
        listing.append(f"{name},{len(rows[0]) - 1},{len(rows) - 1}")
    write_lines(out / "GFXLIST.LST", listing)
    if args.preview:
        write_preview(args.preview)


if __name__ == "__main__":
    main()
