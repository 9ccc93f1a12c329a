#!/usr/bin/env python3
"""The layout of the program's open windows, read through its test hooks.

A program started with VIZA_TEST_HOOKS=<socket path> answers "layout" on that socket with every
shown window: its geometry, its screen's, and the items that show. check_layout() walks them and
returns what a person would see as broken:

- a window larger than its screen, or reaching past it;
- a visible text wider (or, wrapped, taller) than its box that is not elided;
- a text its clipping ancestors cut (in a list, which scrolls up and down, only across);
- an item that reaches outside its window.

As a program:  layout_check.py <socket> [label]   prints the problems and exits with 1 if any.

In a scenario: `layout_check.hooks(h)` before the program starts, then `layout_check.fits(h,
"what is open")` wherever a screen shows; `layout_check.screens(h, label)` opens every screen of
the main window one by one and checks each, at the screen size and language the scenario set.
"""

import contextlib
import json
import os
import random
import re
import socket
import sys
import time
from pathlib import Path

from scenario_motions import MOTION_WINDOW, MotionWindow

# Antialiasing and fractional positions: a pixel either way is no fault.
SLACK = 1.5
# Qt's elide and wrap modes that keep a text inside its box.
ELIDE_NONE = 3
WRAP_NONE = 0


def read_layout(path, timeout=20.0):
    """The program's answer to "layout"; retried while the program is still starting."""
    return _ask(path, b"layout\n", timeout)


def frames_run(path, timeout=20.0) -> int:
    """The frames the program has run so far (its answer to "frames")."""
    return int(_ask(path, b"frames\n", timeout).get("frames", 0))


def _ask(path, request: bytes, timeout: float):
    deadline = time.monotonic() + timeout
    while True:
        try:
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
                s.settimeout(timeout)
                s.connect(path)
                s.sendall(request)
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
        room_w, room_h = item["room"][2], item["room"][3]
        tx, ty, tw, th = item["textRect"]
        if not elided and item["contentWidth"] > room_w + SLACK:
            problems.append(f"{title}: \"{shown}\" ({_name(items, index)}) is {item['contentWidth']:.0f} wide "
                            f"in a box of {room_w:.0f}")
        elif not elided and item["contentHeight"] > room_h + SLACK and item["wrap"] != WRAP_NONE:
            problems.append(f"{title}: \"{shown}\" ({_name(items, index)}) takes {item['contentHeight']:.0f} "
                            f"of height in a box of {room_h:.0f}")
        # Lists scroll up and down, so a row half out of view is cut only across.
        elif vw > 0 and vh > 0 and (tx < vx - SLACK or tx + tw > vx + vw + SLACK
                                    or (not item.get("scrolls") and (ty < vy - SLACK or ty + th > vy + vh + SLACK))):
            problems.append(f"{title}: \"{shown}\" ({_name(items, index)}) is cut by the box around it")
    return problems


def check_layout(path, timeout=20.0):
    """Every problem of every shown window of the program listening on `path`."""
    layout = read_layout(path, timeout)
    problems = []
    for window in layout.get("windows", []):
        problems.extend(window_problems(window))
    return problems


def texts(title: str, name: str):
    """The texts of the items named NAME in the window titled TITLE as it shows now."""
    layout = read_layout(os.environ["VIZA_TEST_HOOKS"])
    for window in layout.get("windows", []):
        if re.search(title, window.get("title") or ""):
            return [item.get("text") or "" for item in window["items"] if item.get("name") == name]
    return []


def inside(items, index: int, ancestor: str) -> bool:
    """Whether item INDEX of a window's items lies inside an item named ANCESTOR."""
    parent = items[index]["parent"]
    while parent >= 0 and items[parent].get("name") != ancestor:
        parent = items[parent]["parent"]
    return parent >= 0


def shown_centre(name: str, title: str, within: str = None):
    """The middle of the item NAME (inside the item WITHIN where given) of the window titled
    TITLE as shown now, in that window's coordinates, or None while it does not show."""
    layout = read_layout(os.environ["VIZA_TEST_HOOKS"])
    for window in layout.get("windows", []):
        if not re.search(title, window.get("title") or ""):
            continue
        for index, item in enumerate(window["items"]):
            x, y, w, hgt = item["visibleRect"]
            if within and not inside(window["items"], index, within):
                continue
            if item.get("name") == name and w > 0 and hgt > 0:
                return int(x + w / 2), int(y + hgt / 2)
    return None


def item_centre(h, name: str, title: str, timeout: float = 20.0, within: str = None):
    """The middle of the shown item NAME (inside the item WITHIN where given) of the window
    titled TITLE, in that window's coordinates, read from the program's layout hook."""
    found = []

    def shown():
        found[:] = [shown_centre(name, title, within)]
        return found[0] is not None
    h.wait_for(shown, f"{title} shows no {name}", timeout, 0.3)
    return found[0]


AI_WINDOW = "(AI アシスタント|AI Assistant)"


def open_ai_window(h, restored: bool = True) -> int:
    """The AI window, opened from the main window's AI button. With RESTORED the scene came
    back at start with its AI character, over which the window must not have opened by itself:
    once the button shows, the scene is restored and the window is looked for."""
    centre = item_centre(h, "aiButton", h.MAIN_TITLE, timeout=60)
    if restored:
        h.expect(not h.windows(AI_WINDOW), "the AI window opens by itself over the AI character restored at start")

    # The quick buttons move while a loaded program still lays the main window out: the button
    # is clicked where it shows at each try.
    def opened():
        if h.windows(AI_WINDOW):
            return True
        h.click(h.main, *(shown_centre("aiButton", h.MAIN_TITLE) or centre))
        return h.within(lambda: bool(h.windows(AI_WINDOW)), 10)
    h.wait_for(opened, "the AI button opens no AI window", 60, 0)
    return h.window(AI_WINDOW)


def hooks(h) -> None:
    """The next start of the program answers its layout on a socket of the scenario's work folder."""
    os.environ["VIZA_TEST_HOOKS"] = str(h.path("hooks"))


def fits(h, label: str) -> list:
    """The problems of every window open now, each line beginning with LABEL (none: all fit).
    A window that has just opened may still be taking its size on a loaded machine: only what
    is still wrong a moment later counts."""
    def problems_now():
        layout = read_layout(os.environ["VIZA_TEST_HOOKS"])
        # The main window shows throughout: a layout without windows is a hook that tells nothing.
        h.expect(layout.get("windows"), f"{label}: the program's test hook tells of no window")
        return [line for window in layout["windows"] for line in window_problems(window)]
    problems = problems_now()
    if problems:
        h.pause(2)
        later = problems_now()
        problems = [line for line in problems if line in later]
    for line in problems:
        h.note(f"{label}: {line}")
    return [f"{label}: {line}" for line in problems]


def screens(h, label: str) -> list:
    """Opens each screen the main window leads to (the main menu's buttons, the camera menu and
    the windows of its entries, the settings menu and its entries, the scene and screenshot
    buttons, the reset question), checks every window open then and closes what it opened; the
    problems found, none when every screen fits."""
    problems = fits(h, f"{label}: main window")
    hook = os.environ["VIZA_TEST_HOOKS"]

    def now():
        return json.dumps(read_layout(hook).get("windows", []), sort_keys=True)

    def held(changed_from=None, like=None, limit=15.0):
        """Waits until the layout differs from CHANGED_FROM and then stays the same for a while
        (a menu or window that opens animates into its place), or at once when it is LIKE (the
        main window at rest, its menus closed). A window with live values (a camera's readings)
        never holds still: it is checked as it is once it has shown for as long as a fixed wait
        gave it; a screen that never changes is checked once the limit has passed."""
        deadline = time.monotonic() + limit
        last, since, changed = now(), time.monotonic(), None
        while time.monotonic() < deadline:
            if like is not None and last == like:
                return last
            time.sleep(0.1)
            current = now()
            if changed is None and changed_from is not None and current != changed_from:
                changed = time.monotonic()
            if current != last:
                last, since = current, time.monotonic()
            elif (changed_from is None or changed) and time.monotonic() - since >= 0.6:
                return current
            if changed is not None and time.monotonic() - changed >= 2.1:
                return current
        return last

    rest = now()

    def close_menus():
        # A press on the stage's empty top closes the menus (Esc would ask to reset the models).
        h.press((h.size(h.main)[0] // 2, 40))
        held(like=rest, limit=10)

    def screen(what: str, *opening) -> None:
        before = set(h.windows("."))
        h.activate(h.main)
        for step in opening:  # places of the main window, or steps of their own
            shown = now()
            step() if callable(step) else h.press(step)
            held(changed_from=shown)
        problems.extend(fits(h, f"{label}: {what}"))
        opened = set(h.windows(".")) - before
        for window in opened:
            h.close(window)
        h.within(lambda: not set(h.windows(".")) & opened, 20)
        close_menus()

    for button in (0, 2, 3, 4, 5, 6, 7, 8):
        screen(f"main menu button {button}", h.menu_button(button))
    def first_card():
        motions = h.window(MOTION_WINDOW, what="the main menu opens no expressions-and-motions window")
        held()
        h.click(motions, h.size(motions)[0] - 52, MotionWindow.expression_card_y(0))
    screen("expressions window with its first card unfolded", h.menu_button(7), first_card)
    screen("camera menu's face list", h.menu_button(1), h.camera_menu_at(50, 58))
    for entry in (314, 350, 386):
        screen(f"camera menu entry at {entry}", h.menu_button(1), h.camera_menu_at(50, entry))
    screen("settings menu", h.settings_button())
    for entry in range(8):
        screen(f"settings menu entry {entry}", h.settings_button(), h.settings_entry(entry))
    for button in (0, 1):
        screen(f"quick button {button}", h.quick_button(button))
    before = set(h.windows("."))
    h.activate(h.main)
    shown = now()
    h.key("Escape")
    held(changed_from=shown)
    problems.extend(fits(h, f"{label}: reset question"))
    for window in set(h.windows(".")) - before:
        h.close(window)
    return problems


@contextlib.contextmanager
def on_screen_of(h, size: str):
    """An X server with a window manager of its own, with one screen of SIZE ("1280x720"), for
    the starts within the `with`; the scenario's own comes back after."""
    saved = os.environ["DISPLAY"]
    server = manager = None
    try:
        for _ in range(10):
            number = random.randrange(1000, 30000)
            if Path(f"/tmp/.X{number}-lock").exists() or Path(f"/tmp/.X11-unix/X{number}").exists():
                continue
            server = h.spawn(f"xvfb-{size}", ["Xvfb", f":{number}", "-screen", "0", f"{size}x24", "-nolisten", "tcp",
                                              "-noreset"])
            os.environ["DISPLAY"] = f":{number}"
            if h.within(lambda: server.poll() is None and h.x.reachable(), 15):
                break
            h.end(server)
            server = None
        h.expect(server is not None, f"no X server of {size} starts")
        manager = h.spawn(f"openbox-{size}", ["openbox"])
        h.wait_for(lambda: manager.poll() is None and h.x.has_window_manager(), f"no window manager on the {size} screen",
                   20)
        yield
    finally:
        if h.running():
            h.stop()
        for process in (manager, server):
            if process is not None:
                h.end(process)
        os.environ["DISPLAY"] = saved


def passes(h, language: str) -> None:
    """The screens in LANGUAGE at 1920 x 1080 and at 1280 x 720, each with a data folder of its
    own whose first start is a demo character following the turning head; fails naming every
    text that does not fit and every item outside its window."""
    problems = []
    for size in ("1920x1080", "1280x720"):
        with h.step(f"every screen fits in {language} at {size}"), on_screen_of(h, size):
            h.use_data_home(h.path(f"layout-{language}-{size}"))
            model = h.demo_character()
            h.setting("version", "2.7.2")
            h.setting("language", language)
            h.setting("path", str(model / "Nori.model3.json"), group="Model_0")
            h.setting("cameraId", "synthetic:turn", group="Model_0")
            h.without_tips()
            hooks(h)
            h.start_signed_in()
            problems.extend(screens(h, f"{language} {size}"))
            h.expect(h.stop() == 0, "the program did not end with 0")
    with h.step(f"the screens in {language} at both sizes, together"):
        h.expect(not problems, "texts that do not fit or items outside their window:\n" + "\n".join(problems))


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
