#!/usr/bin/env python3
"""Makes the level files of data/levels from the readable maps of maps/.

A map file holds a 40 x 23 grid of 8 x 8 cells (the playfield from y = 11
down) and a legend. It is turned into the records of a level file: wall
outlines, force fields, laser cannons, cards, terminals, quad cannons, the exit
pass and the player start. Run it after changing a map:

    tools/leveldesign/levelmaker.py            # every map
    tools/leveldesign/levelmaker.py 7 12       # levels 7 and 12

Map file:

    title   The words for the level table
    teaches what the level introduces
    map
    <23 rows of 40 characters>
    legend
    <one line per letter>

Cells: '#' wall, '.' floor, 'S' the player start, 'X' the exit pass, '1' to
'6' access cards (card k is the k-th card record), capital letters
terminals, small letters force fields, laser cannons, quad cannons and the
waypoints of quad routes. A letter means what its legend line says:

    A terminal card=1 fields=ab cannons=c quads=q [tall] [dx=N dy=N]
    a field on|off            the run of 'a' cells; a line across its middle
    c cannon up|down|left|right moving|standing from=left|right|top|bottom
                              the run of 'c' cells is the cannon's track
    q quad moving|standing route=qrstq [shift=DX,DY]
                              q starts on its own cell; shift moves the
                              whole route by pixels
    r point                   a waypoint of a route (a floor cell)
    S start up|down|left|right

Wall cells are drawn as outlines: a line along every side that borders a
floor cell, and the frame of the playfield.
"""

import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
MAPS = HERE / "maps"
LEVELS = HERE.parent.parent / "data" / "levels"

COLUMNS, ROWS = 40, 23
TOP = 11                       # y of the first cell row
BOTTOM = 199                   # the last row reaches the screen's bottom
DIRS = {"up": 1, "down": 2, "left": 3, "right": 4}
CANNON_KIND = {"up": 1, "down": 2, "left": 3, "right": 4}


def cell_x(c):
    return 8 * c


def cell_y(r):
    return TOP + 8 * r


def cell_bottom(r):
    return BOTTOM if r == ROWS - 1 else cell_y(r) + 7


class MapError(Exception):
    pass


class LevelMap:
    def __init__(self, path):
        self.path = path
        self.title = ""
        self.teaches = ""
        self.rows = []
        self.legend = {}
        self.parse(path.read_text().splitlines())

    def fail(self, message):
        raise MapError(f"{self.path.name}: {message}")

    def parse(self, lines):
        section = "head"
        for number, line in enumerate(lines, 1):
            if section == "map":
                if line.strip() == "legend":
                    section = "legend"
                    continue
                self.rows.append(line.rstrip())
                continue
            text = line.split("#", 1)[0].strip() if section == "legend" else line.strip()
            if not text or text.startswith(";"):
                continue
            if section == "head":
                word, _, rest = text.partition(" ")
                if word == "title":
                    self.title = rest.strip()
                elif word == "teaches":
                    self.teaches = rest.strip()
                elif word == "map":
                    section = "map"
                else:
                    self.fail(f"line {number}: unknown heading {word!r}")
            else:
                letter, *words = text.split()
                if len(letter) != 1 or letter in self.legend:
                    self.fail(f"line {number}: {letter!r} is not a new one-letter name")
                self.legend[letter] = words
        if len(self.rows) != ROWS or any(len(row) != COLUMNS for row in self.rows):
            self.fail(f"the map must be {ROWS} rows of {COLUMNS} characters")

    def at(self, c, r):
        if 0 <= c < COLUMNS and 0 <= r < ROWS:
            return self.rows[r][c]
        return "#"

    def cells_of(self, letter):
        return [(c, r) for r in range(ROWS) for c in range(COLUMNS) if self.rows[r][c] == letter]

    def one_cell(self, letter):
        cells = self.cells_of(letter)
        if len(cells) != 1:
            self.fail(f"{letter!r} must be on exactly one cell, found {len(cells)}")
        return cells[0]

    def run_of(self, letter):
        """The cells of a straight run of one letter, and 'h' or 'v'."""
        cells = self.cells_of(letter)
        if not cells:
            self.fail(f"{letter!r} is in the legend but not on the map")
        columns = {c for c, _ in cells}
        rows = {r for _, r in cells}
        if len(rows) == 1 and max(columns) - min(columns) + 1 == len(cells) and len(cells) > 1:
            return cells, "h"
        if len(columns) == 1 and max(rows) - min(rows) + 1 == len(cells) and len(cells) > 1:
            return cells, "v"
        if len(cells) == 1:
            return cells, None
        self.fail(f"the cells of {letter!r} are not one straight run")


def options(words):
    flags, values = set(), {}
    for word in words:
        if "=" in word:
            key, _, value = word.partition("=")
            values[key] = value
        else:
            flags.add(word)
    return flags, values


def wall_segments(level):
    """Outline segments of the wall cells: (x1, y1, x2, y2)."""
    def wall(c, r):
        return level.at(c, r) == "#"

    horizontal = {}  # y -> set of x
    vertical = {}    # x -> set of y
    for r in range(ROWS):
        for c in range(COLUMNS):
            if not wall(c, r):
                continue
            x0, x1 = cell_x(c), cell_x(c) + 7
            y0, y1 = cell_y(r), cell_bottom(r)
            # The frame of the playfield and every side facing a floor cell.
            if r == 0 or not wall(c, r - 1):
                horizontal.setdefault(y0, set()).update(range(x0, x1 + 1))
            if r == ROWS - 1 or not wall(c, r + 1):
                horizontal.setdefault(y1, set()).update(range(x0, x1 + 1))
            if c == 0 or not wall(c - 1, r):
                vertical.setdefault(x0, set()).update(range(y0, y1 + 1))
            if c == COLUMNS - 1 or not wall(c + 1, r):
                vertical.setdefault(x1, set()).update(range(y0, y1 + 1))

    def runs(values):
        values = sorted(values)
        start = previous = values[0]
        for v in values[1:]:
            if v != previous + 1:
                yield start, previous
                start = v
            previous = v
        yield start, previous

    segments = []
    for y, xs in sorted(horizontal.items()):
        segments += [(a, y, b, y) for a, b in runs(xs)]
    for x, ys in sorted(vertical.items()):
        # Pixels already on a horizontal line need no second record; keep
        # the vertical runs whole for readability anyway.
        segments += [(x, a, x, b) for a, b in runs(ys) if b > a]
    return segments


def build(level):
    records = []
    fields, cannons, quads, points = {}, {}, {}, {}
    terminals = []

    for letter, words in level.legend.items():
        kind = words[0] if words else ""
        if kind not in ("terminal", "field", "cannon", "quad", "point", "start"):
            level.fail(f"{letter!r}: unknown kind {kind!r}")

    for seg in wall_segments(level):
        records.append((0, 1) + seg)

    # Force fields, numbered in the order of their letters in the legend.
    for letter, words in level.legend.items():
        if words[0] != "field":
            continue
        flags, _ = options(words[1:])
        cells, axis = level.run_of(letter)
        if axis is None:
            c, r = cells[0]
            axis = "h" if level.at(c - 1, r) == "#" and level.at(c + 1, r) == "#" else "v"
        if axis == "h":
            r = cells[0][1]
            y = cell_y(r) + 3
            line = (cell_x(min(c for c, _ in cells)), y, cell_x(max(c for c, _ in cells)) + 7, y)
        else:
            c = cells[0][0]
            x = cell_x(c) + 3
            line = (x, cell_y(min(r for _, r in cells)), x, cell_y(max(r for _, r in cells)) + 7)
        on = 1 if "on" in flags else 0
        fields[letter] = len(fields) + 1
        records.append((7, 1) + line + (0, on))

    for letter, words in level.legend.items():
        if words[0] != "cannon":
            continue
        flags, values = options(words[1:])
        facing = next((f for f in flags if f in CANNON_KIND), None)
        if facing is None:
            level.fail(f"{letter!r}: a cannon needs a facing")
        moving = 1 if "moving" in flags else 0
        start = values.get("from", "left" if facing in ("up", "down") else "top")
        cells, axis = level.run_of(letter)
        if facing in ("up", "down"):
            if axis == "v":
                level.fail(f"{letter!r}: a cannon facing {facing} patrols a row")
            r = cells[0][1]
            y = cell_y(r)
            low = cell_x(min(c for c, _ in cells))
            high = cell_x(max(c for c, _ in cells) + 1) - 12
            if high - low < 1:
                level.fail(f"{letter!r}: the track is too short")
            if start == "left":
                rec = (low, y, high + 1, y, moving, DIRS["right"])
            elif start == "right":
                rec = (high, y, low - 1, y, moving, DIRS["left"])
            else:
                level.fail(f"{letter!r}: from must be left or right")
        else:
            if axis == "h":
                level.fail(f"{letter!r}: a cannon facing {facing} patrols a column")
            c = cells[0][0]
            x = cell_x(c)
            low = cell_y(min(r for _, r in cells))
            high = cell_y(max(r for _, r in cells)) + 8 - 11
            if high - low < 1:
                level.fail(f"{letter!r}: the track is too short")
            if start == "top":
                rec = (x, low, x, high + 1, moving, DIRS["down"])
            elif start == "bottom":
                rec = (x, high, x, low - 1, moving, DIRS["up"])
            else:
                level.fail(f"{letter!r}: from must be top or bottom")
        cannons[letter] = len(cannons) + 1
        records.append((CANNON_KIND[facing], 1) + rec)

    # Cards by their digit.
    for k in range(1, 7):
        cells = level.cells_of(str(k))
        if not cells:
            continue
        if len(cells) > 1:
            level.fail(f"card {k} is on more than one cell")
        c, r = cells[0]
        records.append((5, 1, cell_x(c) + 1, cell_y(r) + 1, k))

    for letter, words in level.legend.items():
        if words[0] != "point":
            continue
        c, r = level.one_cell(letter)
        points[letter] = (cell_x(c) + 1, cell_y(r) + 1)

    for letter, words in level.legend.items():
        if words[0] != "quad":
            continue
        flags, values = options(words[1:])
        moving = 1 if "moving" in flags else 0
        c, r = level.one_cell(letter)
        own = (cell_x(c) + 1, cell_y(r) + 1)
        route = values.get("route", letter)
        waypoints = [own if ch == letter else points.get(ch) for ch in route]
        if route[0] != letter or None in waypoints:
            level.fail(f"{letter!r}: a route starts on the quad and names points")
        dx, dy = (int(v) for v in values.get("shift", "0,0").split(","))
        waypoints = [(x + dx, y + dy) for x, y in waypoints]
        direction = DIRS["right"]
        if len(waypoints) > 1:
            (x1, y1), (x2, y2) = waypoints[0], waypoints[1]
            if x1 == x2:
                direction = DIRS["down"] if y2 > y1 else DIRS["up"]
            elif y1 == y2:
                direction = DIRS["right"] if x2 > x1 else DIRS["left"]
            else:
                level.fail(f"{letter!r}: waypoints 1 and 2 are not in one row or column")
        quads[letter] = len(quads) + 1
        flat = [v for point in waypoints for v in point]
        records.append((10, 1, quads[letter], len(waypoints)) + tuple(flat) + (moving, direction))

    # Terminals, after the objects they name so their numbers are known.
    for letter, words in level.legend.items():
        if words[0] != "terminal":
            continue
        flags, values = options(words[1:])
        c, r = level.one_cell(letter)
        tall = "tall" in flags
        x = cell_x(c) + 2 + int(values.get("dx", 0))
        y = cell_y(r) + (0 if tall else 2) + int(values.get("dy", 0))

        def links(key, table):
            names = values.get(key, "")
            for ch in names:
                if ch not in table:
                    level.fail(f"terminal {letter!r} names {ch!r}, which is not a {key[:-1]}")
            numbers = [table[ch] for ch in names]
            return (len(numbers),) + (tuple(numbers) if numbers else (0,))

        card = int(values.get("card", 0))
        records.append((13 if not tall else 6, 1, card, x, y)
                       + links("fields", fields) + links("cannons", cannons) + links("quads", quads))
        terminals.append(letter)

    c, r = level.one_cell("X")
    records.append((12, 1, cell_x(c) + 1, cell_y(r) + 1))
    c, r = level.one_cell("S")
    facing = "right"
    if "S" in level.legend:
        facing = level.legend["S"][1]
    records.append((20, 1, cell_x(c), cell_y(r), DIRS[facing]))
    records.append((0, 0, 0, 0, 0, 0))

    known = set("#.SX123456") | set(level.legend)
    for r, row in enumerate(level.rows):
        for c, ch in enumerate(row):
            if ch not in known:
                level.fail(f"cell ({c}, {r}) holds {ch!r}, which the legend does not name")
    return records


def level_text(records):
    return "".join(",".join(str(v) for v in record) + "\r\n" for record in records)


def wanted_maps(argv):
    """The maps of the levels named in argv[1:] (every map when none is), with their numbers."""
    wanted = {int(a) for a in argv[1:]}
    for path in sorted(MAPS.glob("level*.map")):
        number = int(re.sub(r"\D", "", path.stem))
        if not wanted or number in wanted:
            yield number, path


def main(argv):
    status = 0
    for number, path in wanted_maps(argv):
        try:
            level = LevelMap(path)
            text = level_text(build(level))
        except MapError as error:
            print(error, file=sys.stderr)
            status = 1
            continue
        (LEVELS / f"level{number}").write_bytes(text.encode("ascii"))
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
