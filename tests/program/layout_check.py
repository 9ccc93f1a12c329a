#!/usr/bin/env python3
"""The layout of the program's open windows, read through its test hooks.

A program started with VIZA_TEST_HOOKS=<socket path> answers "layout" on that socket with every
shown window: its geometry, its screen's, and the items that show. check_layout() walks them and
returns what a person would see as broken:

- a window larger than its screen, or reaching past it;
- a visible text wider (or, wrapped, taller) than its box that is not elided;
- a text its clipping ancestors cut;
- an item that reaches outside its window.

As a program:  layout_check.py <socket> [label]   prints the problems and exits with 1 if any.
"""

import json
import socket
import sys
import time

# Antialiasing and fractional positions: a pixel either way is no fault.
SLACK = 1.5
# Qt's elide and wrap modes that keep a text inside its box.
ELIDE_NONE = 3
WRAP_NONE = 0


def read_layout(path, timeout=20.0):
    """The program's answer to "layout"; retried while the program is still starting."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
                s.settimeout(timeout)
                s.connect(path)
                s.sendall(b"layout\n")
                data = b""
                while not data.endswith(b"\n"):
                    chunk = s.recv(65536)
                    if not chunk:
                        break
                    data += chunk
            return json.loads(data.decode("utf-8"))
        except (OSError, ValueError):
            if time.monotonic() > deadline:
                raise
            time.sleep(0.2)


def _inside(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return (x >= ox - SLACK and y >= oy - SLACK and x + w <= ox + ow + SLACK
            and y + h <= oy + oh + SLACK)


def _name(items, index):
    """A readable path to an item: its type and name and those of its named ancestors."""
    parts = []
    while index >= 0:
        item = items[index]
        label = item["type"] + (f"#{item['name']}" if item.get("name") else "")
        if not parts or item.get("name"):
            parts.append(label)
        index = item["parent"]
    return " < ".join(parts)


def window_problems(window):
    """What is wrong with one window's layout, as lines of text."""
    problems = []
    title = window.get("title") or "(untitled)"
    gx, gy, gw, gh = window["geometry"]
    sx, sy, sw, sh = window["screen"]
    if sw > 0 and (gw > sw + SLACK or gh > sh + SLACK):
        problems.append(f"{title}: the window ({gw:.0f}x{gh:.0f}) is larger than its screen ({sw:.0f}x{sh:.0f})")
    elif sw > 0 and not _inside(window["geometry"], window["screen"]):
        problems.append(f"{title}: the window at {gx:.0f},{gy:.0f} ({gw:.0f}x{gh:.0f}) reaches past its screen")
    inside = [0, 0, gw, gh]
    items = window["items"]
    # An item reaching outside is told once, not again for each of its parts.
    outside = set()
    for index, item in enumerate(items):
        x, y, w, h = item["rect"]
        if w <= 0 or h <= 0:
            continue
        vx, vy, vw, vh = item["visibleRect"]
        if vw > 0 and vh > 0 and not _inside(item["visibleRect"], inside):
            outside.add(index)
            if item["parent"] not in outside:
                problems.append(f"{title}: {_name(items, index)} reaches outside the window "
                                f"({vx:.0f},{vy:.0f} {vw:.0f}x{vh:.0f} in {gw:.0f}x{gh:.0f})")
        text = item.get("text")
        if not text or "contentWidth" not in item:
            continue
        shown = text.replace("\n", " ")[:60]
        elided = item["elide"] != ELIDE_NONE
        if not elided and item["contentWidth"] > w + SLACK:
            problems.append(f"{title}: \"{shown}\" ({_name(items, index)}) is {item['contentWidth']:.0f} wide "
                            f"in a box of {w:.0f}")
        elif not elided and item["contentHeight"] > h + SLACK and item["wrap"] != WRAP_NONE:
            problems.append(f"{title}: \"{shown}\" ({_name(items, index)}) takes {item['contentHeight']:.0f} "
                            f"of height in a box of {h:.0f}")
        elif not item.get("scrolls") and vw > 0 and vh > 0 and (vw < min(w, item["contentWidth"]) - SLACK
                                    or vh < min(h, item["contentHeight"]) - SLACK):
            problems.append(f"{title}: \"{shown}\" ({_name(items, index)}) is cut by the box around it")
    return problems


def check_layout(path, timeout=20.0):
    """Every problem of every shown window of the program listening on `path`."""
    layout = read_layout(path, timeout)
    problems = []
    for window in layout.get("windows", []):
        problems.extend(window_problems(window))
    return problems


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    label = argv[2] if len(argv) > 2 else "layout"
    problems = check_layout(argv[1])
    for line in problems:
        print(f"{label}: {line}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
