#!/usr/bin/env python3
"""Checks that the layer table of docs/architecture.md says what tools/layers.txt says.

The table has one row per layer, `| L<n> | <targets> | <what> |`, its targets cell the targets
of the layer's first sublayer and then, after a `;`, those of each higher sublayer behind its
name: "`a`, `b`; L3.1: `c`; L3.2: `d`". It reports:
  - a layer of tools/layers.txt without a row, a row of a layer it does not have, a row twice;
  - a target of tools/layers.txt the table leaves out, one it does not have, one listed twice
    and one listed at another sublayer than its own;
  - a targets cell that does not read as above.

With --write it writes every row's targets cell from tools/layers.txt (in that file's order)
and keeps the rest of the document; a missing row is still reported, since what a layer is
for is written by hand.

usage: check_layer_table.py [--write] [source root]
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

TABLE_FILE = os.path.join("docs", "architecture.md")
ROW = re.compile(r"^\|\s*L(\d+)\s*\|([^|]*)\|(.*)$")
SUBLAYER = re.compile(r"^L(\d+)\.(\d+)\s*:\s*(.*)$")
NAME = re.compile(r"`([^`]+)`")


def read_rows(text):
    """Each row's line number, layer and targets cell."""
    rows = []
    for number, line in enumerate(text.split("\n"), 1):
        match = ROW.match(line)
        if match:
            rows.append((number, int(match.group(1)), match.group(2)))
    return rows


def parse_cell(layer, cell):
    """The targets of a targets cell with their (layer, sublayer), and what does not read."""
    listed, problems = [], []
    for index, segment in enumerate(part.strip() for part in cell.split(";")):
        sublayer = 0
        match = SUBLAYER.match(segment)
        if match:
            if int(match.group(1)) != layer or int(match.group(2)) == 0:
                problems.append(f"'L{match.group(1)}.{match.group(2)}:' in the row of L{layer}")
                continue
            sublayer, segment = int(match.group(2)), match.group(3)
        elif index > 0:
            problems.append(f"a part after ';' without its sublayer ('L{layer}.<m>: ') in the row of L{layer}")
            continue
        names = NAME.findall(segment)
        if not names or NAME.sub("", segment).replace(",", "").strip():
            problems.append(f"the row of L{layer} has a part that is not a list of `target` names: {segment!r}")
            continue
        listed.extend((name, (layer, sublayer)) for name in names)
    return listed, problems


def cell_for(layer, layers):
    """The targets cell of a layer, written from the layer table in its order."""
    by_sublayer = {}
    for name, (major, minor) in layers.items():
        if major == layer:
            by_sublayer.setdefault(minor, []).append(f"`{name}`")
    parts = []
    for minor in sorted(by_sublayer):
        names = ", ".join(by_sublayer[minor])
        parts.append(names if minor == 0 else f"L{layer}.{minor}: {names}")
    return " " + "; ".join(parts) + " "


def problems_in(text, layers):
    problems = []
    rows = read_rows(text)
    if not rows:
        return [f"{TABLE_FILE} has no layer table ('| L<n> | targets | what |' rows)"]
    seen_rows, where = set(), {}
    for number, layer, cell in rows:
        if layer in seen_rows:
            problems.append(f"{TABLE_FILE}:{number}: a second row of L{layer}")
            continue
        seen_rows.add(layer)
        listed, cell_problems = parse_cell(layer, cell)
        problems.extend(f"{TABLE_FILE}:{number}: {problem}" for problem in cell_problems)
        for name, place in listed:
            if name in where:
                problems.append(f"{TABLE_FILE}:{number}: {name} is listed twice")
                continue
            where[name] = place
            if name not in layers:
                problems.append(f"{TABLE_FILE}:{number}: {name} is not in {check_layers.LAYERS_FILE}")
            elif layers[name] != place:
                problems.append(f"{TABLE_FILE}:{number}: {name} is listed at {check_layers.layer_name(place)}, "
                                f"{check_layers.LAYERS_FILE} has {check_layers.layer_name(layers[name])}")
    for layer in sorted({major for major, _ in layers.values()} - seen_rows):
        problems.append(f"{TABLE_FILE}: no row of L{layer}, which {check_layers.LAYERS_FILE} has")
    for layer in sorted(seen_rows - {major for major, _ in layers.values()}):
        problems.append(f"{TABLE_FILE}: a row of L{layer}, which {check_layers.LAYERS_FILE} does not have")
    for name in layers:
        if name not in where and layers[name][0] in seen_rows:
            problems.append(f"{TABLE_FILE}: {name} ({check_layers.layer_name(layers[name])} in "
                            f"{check_layers.LAYERS_FILE}) is not in the table")
    return problems


def written(text, layers):
    """The document with every row's targets cell written from the layer table."""
    lines = text.split("\n")
    for index, line in enumerate(lines):
        match = ROW.match(line)
        if match and int(match.group(1)) in {major for major, _ in layers.values()}:
            layer = int(match.group(1))
            lines[index] = f"| L{layer} |{cell_for(layer, layers)}|{match.group(3)}"
    return "\n".join(lines)


def main(argv):
    args = argv[1:]
    write = "--write" in args
    args = [arg for arg in args if arg != "--write"]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    layers, problems = check_layers.read_layers(root)
    path = os.path.join(root, TABLE_FILE)
    if not problems:
        if not os.path.isfile(path):
            problems = [f"{TABLE_FILE} is missing: it shows the layers of {check_layers.LAYERS_FILE}"]
        else:
            with open(path, encoding="utf-8") as document:
                text = document.read()
            if write:
                text = written(text, layers)
                with open(path, "w", encoding="utf-8") as document:
                    document.write(text)
            problems = problems_in(text, layers)
    for line in problems:
        print(line)
    if problems:
        print(f"[check_layer_table] {len(problems)} difference(s) between {TABLE_FILE} and "
              f"{check_layers.LAYERS_FILE} (python3 tools/check_layer_table.py --write writes the targets)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
