#!/usr/bin/env python3
"""Checks the rules of the code's layering that the compiler cannot see.

- SDL is included only in services/sdl/.
- services/ includes nothing of the game, the launcher or the other programs.
- player_files/ (the player's files, below the programs) includes only the
  services' public headers and itself.
- Inside game/, an include never runs back up the layers: state, then assets,
  then the subsystems (hazards, player, progress), then the main loop, then
  the programs' main().
- No variable at namespace scope can change: each is const or constexpr.
  (A class's static data member is not looked at.)

Prints each finding as FILE:LINE: what, and exits 1 when there is one.
Usage: scripts/check-layers.py [SOURCE_ROOT]
"""

import pathlib
import re
import sys

SOURCE_DIRS = ["services", "player_files", "game", "logo", "title", "howto", "launcher", "tools", "tests", "bench", "fuzz"]
SUFFIXES = {".cpp", ".hpp", ".h", ".cc"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
PROGRAMS = ("game/", "launcher/", "logo/", "title/", "howto/")

# The layers of game/, lowest first: a file may include its own layer and the
# ones below it. game/core/ holds both ends: the main loop and the game's entry
# on top, the state and the helpers every part uses at the bottom.
GAME_LAYERS = ["state", "assets", "subsystems", "main loop", "programs"]
GAME_LAYER_PREFIXES = [  # the first match counts
    ("game/core/main_", 3), ("game/core/program_entry", 3),
    ("game/core/", 0), ("game/game.hpp", 0),
    ("game/assets/", 1),
    ("game/hazards/", 2), ("game/player/", 2), ("game/progress/", 2),
    ("game/main", 4),
]


def game_layer(path):
    for prefix, layer in GAME_LAYER_PREFIXES:
        if path.startswith(prefix):
            return layer
    return None


def strip_comments_and_strings(text):
    """The text with comments, string and character literals blanked out
    (newlines kept, so line numbers stay), and preprocessor lines emptied."""
    out = []
    i = 0
    n = len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == "#":
            # A preprocessor line, with its continuations.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        if c == "/" and text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if c == "/" and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("".join("\n" if ch == "\n" else " " for ch in text[i:end]))
            i = end
            continue
        if c == "R" and text.startswith('R"', i):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m:
                close = ")" + m.group(1) + '"'
                end = text.find(close, i + m.end())
                end = n if end < 0 else end + len(close)
                out.append('""' + "".join("\n" for ch in text[i:end] if ch == "\n"))
                i = end
                continue
        if c in "\"'":
            if c == "'" and i > 0 and (text[i - 1].isalnum()):
                out.append(c)  # a digit separator: 1'000
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            continue
        out.append(c)
        if c == "\n":
            at_line_start = True
        elif not c.isspace():
            at_line_start = False
        i += 1
    return "".join(out)


def remove_template_arguments(statement):
    """Drops balanced <...> so commas and parentheses inside do not count."""
    result = []
    depth = 0
    for c in statement:
        if c == "<":
            depth += 1
        elif c == ">" and depth > 0:
            depth -= 1
        elif depth == 0:
            result.append(c)
    return "".join(result)


SKIP_FIRST_WORDS = {"using", "typedef", "template", "namespace", "static_assert", "friend", "class", "struct",
                    "enum", "union", "extern", "return", "concept", "inline namespace"}


def is_mutable_variable(statement):
    text = " ".join(statement.split())
    if not text:
        return False
    first = re.match(r"[A-Za-z_]\w*", text)
    if first is None or first.group(0) in SKIP_FIRST_WORDS:
        return False
    if re.search(r"=\s*(default|delete)\s*$", text):
        return False
    if "operator" in text:
        return False
    plain = remove_template_arguments(text)
    # The declarator part: before an initializer.
    head = re.split(r"=|\{", plain, maxsplit=1)[0]
    if "(" in head:
        # A function's declaration, or a macro (TEST, INSTANTIATE...): both
        # have their parenthesis before any initializer.
        return False
    if re.search(r"\bconstexpr\b", head):
        return False
    if re.search(r"\w::\w+\s*$", head.strip()):
        return False  # a class's static member defined out of its class
    words = re.findall(r"[A-Za-z_]\w*|\*|&", head)
    if len(words) < 2:
        return False  # not a declaration
    if "const" in words:
        last_const = max(i for i, w in enumerate(words) if w == "const")
        pointers = [i for i, w in enumerate(words) if w == "*"]
        if not pointers or last_const > max(pointers):
            return False
    return True


def namespace_scope_statements(code):
    """Yields (line, statement) for each statement at namespace scope."""
    i = 0
    n = len(code)
    line = 1
    statement = []
    statement_line = None
    paren = 0

    def skip_block(start):
        """Index after the brace block opening at `start`, and the lines in it."""
        depth = 0
        j = start
        lines = 0
        while j < n:
            ch = code[j]
            if ch == "{":
                depth += 1
            elif ch == "}":
                depth -= 1
                if depth == 0:
                    return j + 1, lines
            elif ch == "\n":
                lines += 1
            j += 1
        return n, lines

    while i < n:
        c = code[i]
        if c == "\n":
            line += 1
        if c == "(":
            paren += 1
        elif c == ")":
            paren = max(0, paren - 1)
        if c == "{" and paren == 0:
            text = " ".join("".join(statement).split())
            if re.match(r"^(inline\s+)?namespace\b", text) or re.match(r'^extern\s*""', text):
                statement, statement_line = [], None
                i += 1
                continue
            end, lines = skip_block(i)
            line += lines
            rest = code[end:].lstrip(" \t\n")
            i = end
            plain = remove_template_arguments(text)
            head = plain.split("=", 1)[0]
            is_type = re.match(r"^(class|struct|enum|union)\b", text)
            if "=" in plain or is_type or (rest.startswith(";") and "(" not in head):
                statement.append(" {} ")
                continue
            statement, statement_line = [], None  # a function's body
            continue
        if c == "}" and paren == 0:
            # The end of a namespace.
            statement, statement_line = [], None
            i += 1
            continue
        if c == ";" and paren == 0:
            yield statement_line, "".join(statement)
            statement, statement_line = [], None
            i += 1
            continue
        if statement_line is None and not c.isspace():
            statement_line = line
        statement.append(c)
        i += 1


def check_file(root, path, findings):
    relative = path.relative_to(root).as_posix()
    text = path.read_text(encoding="utf-8", errors="replace")
    layer = game_layer(relative)
    for number, source_line in enumerate(text.splitlines(), start=1):
        m = INCLUDE.match(source_line)
        if not m:
            continue
        included = m.group(2)
        if re.match(r"SDL2?[/_.]|SDL\.h$", included) and not relative.startswith("services/sdl/"):
            findings.append(f"{relative}:{number}: SDL is included outside services/sdl: {included}")
        if relative.startswith(("services/", "player_files/")) and included.startswith(PROGRAMS):
            findings.append(f"{relative}:{number}: {relative.split('/')[0]} includes a program's header: {included}")
        if relative.startswith("services/") and included.startswith("player_files/"):
            findings.append(f"{relative}:{number}: the services include the player files: {included}")
        if layer is not None and included.startswith("game/"):
            included_layer = game_layer(included)
            if included_layer is not None and included_layer > layer:
                findings.append(f"{relative}:{number}: {GAME_LAYERS[layer]} includes the higher layer "
                                f"{GAME_LAYERS[included_layer]}: {included}")
    code = strip_comments_and_strings(text)
    for line, statement in namespace_scope_statements(code):
        if is_mutable_variable(statement):
            shown = " ".join(statement.split())
            findings.append(f"{relative}:{line}: a variable at namespace scope that can change: {shown[:100]}")


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    findings = []
    for directory in SOURCE_DIRS:
        for path in sorted((root / directory).rglob("*")):
            if path.suffix in SUFFIXES and path.is_file() and "fixtures" not in path.parts:
                check_file(root, path, findings)
    for finding in findings:
        print(finding)
    if findings:
        print(f"{len(findings)} finding(s) against the layering rules")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
