#!/usr/bin/env python3
"""Checks where the maps put their terminals; prints each fault, exits 1 on any.

A terminal must not stand in a corridor only two cells wide: walking along
the corridor brushes it (each touch costs a second of sweeps). So the run of
floor through a terminal's cell, across and along, is at least three cells
both ways. Nor may it stand in a dead end, where the player has to leave the
way it came: from the terminal's cell there are at least three ways with no
cell in common to the floor six steps away, so no door narrower than three
cells closes it in; and the shortest ways to that floor set off in two
opposite directions, so the terminal stands on a way through, not at the
closed end of a shaft or a lane. Walls are '#'; fields, cards and hazards'
cells are floor. A terminal against a wall above or below its cell is the
tall one, a console the height of the cell.

    tools/leveldesign/terminal_places.py          # every map
    tools/leveldesign/terminal_places.py 7 12     # levels 7 and 12
"""

import collections
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from levelmaker import LevelMap, wanted_maps  # noqa: E402

NARROWEST = 3
AWAY = 6        # steps from the terminal to the floor its ways out reach
DIRECTION_NAMES = ("right", "left", "down", "up")


def run_through(level, c, r, dc, dr):
    """The length of the run of floor cells through (c, r) along (dc, dr)."""
    length = 1
    for sign in (1, -1):
        k = 1
        while level.at(c + sign * k * dc, r + sign * k * dr) != "#":
            k += 1
        length += k - 1
    return length


def ways_out(level, c0, r0, most=NARROWEST):
    """How many ways with no cell in common lead from the terminal's cell to
    the floor AWAY steps off, counted up to `most`: a flow over the cells in
    which each cell but the terminal's carries one way at most."""
    start = (c0, r0)
    steps = {start: 0}
    queue = collections.deque([start])
    while queue:
        cell = queue.popleft()
        for n in neighbours(cell):
            if level.at(*n) != "#" and n not in steps:
                steps[n] = steps[cell] + 1
                queue.append(n)
    # Each cell is an entry and an exit joined by room for one way; a step
    # joins a cell's exit to the next cell's entry.
    room = collections.defaultdict(int)
    for cell in steps:
        room[((cell, "in"), (cell, "out"))] = most if cell == start else 1
        for n in neighbours(cell):
            if n in steps:
                room[((cell, "out"), (n, "in"))] = 1
    links = collections.defaultdict(list)
    for (u, v) in list(room):
        links[u].append(v)
        links[v].append(u)
    ways = 0
    while ways < most:
        came = {(start, "out"): None}
        queue = collections.deque([(start, "out")])
        end = None
        while queue:
            node = queue.popleft()
            cell, side = node
            if side == "out" and cell != start and steps[cell] >= AWAY:
                end = node
                break
            for nxt in links[node]:
                if nxt not in came and room[(node, nxt)] > 0:
                    came[nxt] = node
                    queue.append(nxt)
        if end is None:
            break
        node = end
        while came[node] is not None:
            room[(came[node], node)] -= 1
            room[(node, came[node])] += 1
            node = came[node]
        ways += 1
    return ways


def directions_on(level, c0, r0):
    """The directions (0 right, 1 left, 2 down, 3 up) in which the shortest
    ways from the terminal's cell to the floor AWAY steps off set off."""
    start = (c0, r0)
    steps, first = {start: 0}, {start: set()}
    queue = collections.deque([start])
    while queue:
        cell = queue.popleft()
        for direction, n in enumerate(neighbours(cell)):
            if level.at(*n) == "#":
                continue
            setting_off = {direction} if cell == start else first[cell]
            if n not in steps:
                steps[n], first[n] = steps[cell] + 1, set(setting_off)
                queue.append(n)
            elif steps[n] == steps[cell] + 1:
                first[n] |= setting_off
    return set().union(*(first[cell] for cell, d in steps.items() if d >= AWAY))


def neighbours(cell):
    c, r = cell
    return ((c + 1, r), (c - 1, r), (c, r + 1), (c, r - 1))


def faults(level):
    found = []
    for letter, words in level.legend.items():
        if words[0] != "terminal":
            continue
        c, r = level.one_cell(letter)
        if "tall" not in words[1:] and "#" in (level.at(c, r - 1), level.at(c, r + 1)):
            found.append(f"terminal {letter} at cell ({c}, {r}) stands against a wall above or below: "
                         "the tall terminal fits there")
        across = run_through(level, c, r, 1, 0)
        down = run_through(level, c, r, 0, 1)
        if min(across, down) < NARROWEST:
            found.append(f"terminal {letter} at cell ({c}, {r}) stands in a corridor "
                         f"{min(across, down)} cells wide ({across} across, {down} down)")
            continue
        ways = ways_out(level, c, r)
        if ways < NARROWEST:
            found.append(f"terminal {letter} at cell ({c}, {r}) stands in a dead end: "
                         f"a door {ways} cells wide closes it in")
            continue
        on = directions_on(level, c, r)
        if not ({0, 1} <= on or {2, 3} <= on):
            names = ", ".join(DIRECTION_NAMES[d] for d in sorted(on))
            found.append(f"terminal {letter} at cell ({c}, {r}) stands at a closed end: "
                         f"every way on from it sets off {names}")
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
