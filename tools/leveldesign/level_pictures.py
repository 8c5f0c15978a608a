#!/usr/bin/env python3
"""Pictures and the table of the levels for docs/levels.md.

    tools/leveldesign/level_pictures.py VORTAN1 [--straight FILE] [--waiting FILE]

For every level the built game program VORTAN1 is started at that level
(through LW.CHK) with the start of the level's route, and a headless snapshot
is taken as the first pass begins: docs/pictures/levels/levelN.png. The
pictures are gathered in docs/pictures/levels/contact-sheet.png, and
docs/levels.md gets the table of titles, objects and routes.

The --straight FILE is what `make_routes --lookahead 0` printed: routes
walked without dodging, whose hits show how much fire each level puts in the
way, the terminals each walk used and its worst second (the most health
lost in any one second). The --waiting FILE is what
`make_routes --wait-only` printed: the most health lost in one second by a
player who keeps out of fire only by waiting. The danger of a level is one
figure made of the measured ones (see `danger`); curve_plot.py draws it from
the table.
"""

import os
import pathlib
import re
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
ROUTES = ROOT / "tests" / "tools" / "routes"
LEVELS = ROOT / "data" / "levels"
PICTURES = ROOT / "docs" / "pictures" / "levels"
COUNT = 34


# ---- PNG files with a palette, read and written without any library -------

def read_png(path):
    data = path.read_bytes()
    pos, width, height, palette, idat = 8, 0, 0, b"", b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour == 3, "an 8-bit picture with a palette"
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    rows, previous, at = [], bytearray(width), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + width])
        at += 1 + width
        for i in range(width):
            left = line[i - 1] if i else 0
            up, corner = previous[i], previous[i - 1] if i else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    return width, height, palette, rows


def write_png(path, width, height, palette, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
                     + chunk(b"PLTE", palette) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# Digits of five by seven pixels for the labels of the contact sheet.
DIGITS = ["01110 10001 10011 10101 11001 10001 01110", "00100 01100 00100 00100 00100 00100 01110",
          "01110 10001 00001 00010 00100 01000 11111", "11111 00010 00100 00010 00001 10001 01110",
          "00010 00110 01010 10010 11111 00010 00010", "11111 10000 11110 00001 00001 10001 01110",
          "00110 01000 10000 11110 10001 10001 01110", "11111 00001 00010 00100 01000 01000 01000",
          "01110 10001 10001 01110 10001 10001 01110", "01110 10001 10001 01111 00001 00010 01100"]


def contact_sheet(pictures, path, columns=5, gap=4, label=12, colour=15):
    width, height, palette, _ = pictures[0][1]
    rows_of_cells = (len(pictures) + columns - 1) // columns
    sheet_w = columns * width + (columns + 1) * gap
    sheet_h = rows_of_cells * (height + label) + (rows_of_cells + 1) * gap
    sheet = [bytearray(sheet_w) for _ in range(sheet_h)]
    for k, (number, (w, h, _, rows)) in enumerate(pictures):
        x0 = gap + (k % columns) * (width + gap)
        y0 = gap + (k // columns) * (height + label + gap)
        for i, ch in enumerate(str(number)):
            for dy, bits in enumerate(DIGITS[int(ch)].split()):
                for dx, bit in enumerate(bits):
                    if bit == "1":
                        sheet[y0 + 2 + dy][x0 + i * 7 + dx] = colour
        for y in range(h):
            sheet[y0 + label + y][x0:x0 + w] = rows[y]
    write_png(path, sheet_w, sheet_h, palette, sheet)


# ---- Snapshots from the built game ----------------------------------------

def route_start(number):
    """The route's lines before its first arrow key, and that key's time."""
    lines, first = [], None
    for line in (ROUTES / f"level{number}.script").read_text().splitlines():
        m = re.match(r"at (\S+) press (UP|DOWN|LEFT|RIGHT)$", line)
        if m:
            first = m.group(1)
            break
        if line.startswith("at "):
            lines.append(line)
    return lines, first


def snapshot(vortan1, number):
    lines, first = route_start(number)
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        (work / "LW.CHK").write_bytes(f"{number}\r\n".encode())
        # A new player's files, printed by the player files' own program
        # beside the build's game.
        first_run = pathlib.Path(vortan1).resolve().parent.parent / "player_files" / "vortan-first-run"
        for name in ("speed.dat", "game.dat"):
            (work / name).write_bytes(subprocess.run([first_run, name], check=True, capture_output=True).stdout)
        (work / "pictures.script").write_text("\n".join(lines + [f"at {first} snapshot level{number}", "+0.001 quit"]) + "\n")
        env = dict(os.environ, VORTAN_HEADLESS=str(work / "pictures.script"), VORTAN_DATA=str(ROOT / "data"),
                   VORTAN_CLOCK="36000")
        subprocess.run([vortan1, "/V7R4TN1GO"], cwd=work, env=env, check=True, capture_output=True)
        picture = work / f"level{number}.png"
        (PICTURES / f"level{number}.png").write_bytes(picture.read_bytes())


# ---- The table ------------------------------------------------------------

def map_heading(number, word):
    for line in (HERE / "maps" / f"level{number:02d}.map").read_text().splitlines():
        if line.startswith(word + " "):
            return line[len(word):].strip()
    return ""


def object_counts(number):
    numbers = [float(v) for v in re.split(r"[,\r\n]+", (LEVELS / f"level{number}").read_text()) if v.strip()]
    counts = {"cards": 0, "terminals": 0, "fields": 0, "cannons": 0, "quads": 0}
    at = 0
    while at + 1 < len(numbers):
        kind = numbers[at]
        at += 2
        if kind == 0:
            if numbers[at:at + 4] == [0, 0, 0, 0]:
                break
            at += 4
        elif kind in (1, 2, 3, 4):
            counts["cannons"] += 1
            at += 6
        elif kind == 5:
            counts["cards"] += 1
            at += 3
        elif kind == 7:
            counts["fields"] += 1
            at += 6
        elif kind == 10:
            counts["quads"] += 1
            at += 2 + 2 * int(numbers[at + 1]) + 2
        elif kind == 12:
            at += 2
        elif kind == 20:
            at += 3
        elif kind in (6, 13):
            counts["terminals"] += 1
            at += 3
            for _ in range(3):
                n = int(numbers[at])
                at += 1 + max(n, 1)
    return counts


def route_stats(number):
    text = (ROUTES / f"level{number}.script").read_text()
    m = re.search(r"(\d+) passes \((\d+) standing\), (\d+) hits, (\d+) health lost, (\d+) deaths", text)
    last = [line.split()[1] for line in text.splitlines() if line.startswith("at ") and "quit" not in line][-1]
    return {"passes": int(m.group(1)), "standing": int(m.group(2)), "hits": int(m.group(3)), "deaths": int(m.group(5)),
            "seconds": float(last)}


def run_stats(path):
    """What make_routes printed, by level: finished, hits, deaths, terminals used, worst second."""
    stats = {}
    if path:
        for line in pathlib.Path(path).read_text().splitlines():
            m = re.match(r"level (\d+): (finished|NOT FINISHED) passes \d+ hits (\d+) damage \d+ deaths (\d+) "
                         r"done (\d+) worst second (\d+)", line)
            if m:
                stats[int(m.group(1))] = {"done": m.group(2) == "finished", "hits": int(m.group(3)),
                                          "deaths": int(m.group(4)), "terminals": int(m.group(5)),
                                          "worst": int(m.group(6))}
    return stats


# The danger of a level from its measured figures: each hit taken walking
# without dodging, ten for each death of that walk (a life is about ten
# hits), and one for every 250 passes (about 3.5 seconds) of its route, the
# time a careful player needs. The DangerCurve test counts it the same way.
def danger(straight_hits, straight_deaths, passes):
    return straight_hits + 10 * straight_deaths + passes / 250


def level_title(number):
    if number == 31:
        return "The Unbeatable Level"
    if number > 31:
        return f"Practice level {number - 31}"
    return f"Level {number}"


def table(straight, waiting):
    out = ["| Level | Name | What it brings | Cards | Terminals | Fields | Cannons | Quads | Route: passes | "
           "Route: seconds | Route: standing | Route: hits | Hits without dodging | Terminals used | "
           "Worst second, not dodging | Worst second, waiting | Danger |",
           "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for n in range(1, COUNT + 1):
        c, r = object_counts(n), route_stats(n)
        hits = f"{r['hits']}" + (f" ({r['deaths']} deaths)" if r["deaths"] else "")
        walk, used, score, walk_worst = "", "", "", ""
        if n in straight:
            w = straight[n]
            walk = f"{w['hits']}" + (f", {w['deaths']} deaths" if w["deaths"] else "") + ("" if w["done"] else ", no exit")
            used = f"{w['terminals']}"
            walk_worst = f"{w['worst']}"
            score = f"{danger(w['hits'], w['deaths'], r['passes']):.1f}"
        worst = f"{waiting[n]['worst']}" if n in waiting else ""
        out.append(f"| {level_title(n)} | {map_heading(n, 'title')} | {map_heading(n, 'teaches')} | {c['cards']} | "
                   f"{c['terminals']} | {c['fields']} | {c['cannons']} | {c['quads']} | {r['passes']} | "
                   f"{r['seconds']:.0f} | {r['standing']} | {hits} | {walk} | {used} | {walk_worst} | {worst} | {score} |")
    return "\n".join(out)


def main(argv):
    vortan1 = argv[1]
    straight = run_stats(argv[argv.index("--straight") + 1] if "--straight" in argv else None)
    waiting = run_stats(argv[argv.index("--waiting") + 1] if "--waiting" in argv else None)
    PICTURES.mkdir(parents=True, exist_ok=True)
    for n in range(1, COUNT + 1):
        snapshot(vortan1, n)
    contact_sheet([(n, read_png(PICTURES / f"level{n}.png")) for n in range(1, COUNT + 1)],
                  PICTURES / "contact-sheet.png")
    doc = ROOT / "docs" / "levels.md"
    text = doc.read_text()
    start, end = "<!-- table -->", "<!-- end of table -->"
    doc.write_text(text[:text.index(start) + len(start)] + "\n" + table(straight, waiting) + "\n" + text[text.index(end):])


if __name__ == "__main__":
    main(sys.argv)
