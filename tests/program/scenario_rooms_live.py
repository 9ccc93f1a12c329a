"""Two programs in one room: program A creates a room against the room server (viza-roomd), and
program B, with a home of its own, joins it by the id copied from A's room window and pasted
into its join box, sharing its model (the demo character, placed off the centre, with a picture
pinned to it) while the synthetic camera turns its head. A's first show of B's model finds the
storage stand-in failing: both are told, A's row offers its buttons again, and asking again
from it succeeds. B's model then opens in a window of A's own and moves there as B's head
turns, and the picture pinned to it comes along."""
import json
import os
import re
import subprocess
import urllib.request

import harness
import layout_check
import room_steps
from room_steps import JOIN, ROOM, click, copied_room_id, set_clipboard, start_room_server
from scenario_collaboration import ERROR

SIZE = (940, 620)  # both main windows side by side on the screen, neither covering the other
B_AT = (970, 0)


def own(h, title: str):
    """The visible windows of that title of the current program (both have a room window)."""
    mine = set(h.windows_of(h.program.pid))
    return [w for w in h.windows(title) if w in mine]


def layout_items(h, title: str, name: str):
    """The items named NAME of the current program's window whose title matches TITLE."""
    layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
    for window in layout.get("windows", []):
        if re.search(title, window.get("title") or ""):
            return [item for item in window["items"] if item.get("name") == name]
    return []


def texts(h, title: str, name: str):
    return [item.get("text") or "" for item in layout_items(h, title, name)]


def texts_of(h, title: str):
    """The texts of all items of the current program's window whose title matches TITLE."""
    layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
    for window in layout.get("windows", []):
        if re.search(title, window.get("title") or ""):
            return [item.get("text") for item in window["items"] if item.get("text")]
    return []


def stub(h, query: str) -> None:
    with urllib.request.urlopen(f"http://127.0.0.1:{h.port}/_stub/set?{query}", timeout=10) as answer:
        answer.read()


def storage_posts(h):
    with urllib.request.urlopen(f"http://127.0.0.1:{h.port}/_stub/log", timeout=10) as answer:
        requests = json.loads(answer.read().decode())["requests"]
    return [r for r in requests if r.get("path") == "/storage" and r.get("method") == "POST"]


def shared_scene(h) -> None:
    """B's home: the demo character, right of the centre and smaller, tracked by the synthetic
    turning head, with a red picture pinned to its body, in a scene the key F8 applies."""
    h.demo_character()
    h.magick("convert", "-size", "64x64", "xc:#ff0000", h.data / "characters" / "red.png")
    h.write("scenes/Zshare.scene.json", """{ "type": "orvena VIZA Scene", "major": 1, "minor": 2,
  "property": {"name": "Share", "shortcut": "F8", "backgroundEnabled": false},
  "models": [ { "path": "characters/Demo/Nori.model3.json", "order": 0, "cameraId": "synthetic:turn",
                "matrix": [[0.7,0,0,0.35],[0,0.7,0,-0.1],[0,0,1,0],[0,0,0,1]] } ],
  "items": [ { "path": "characters/red.png", "order": 1, "visible": true, "effectorWeight": 1,
               "modelIndex": 0, "drawableId": "Body", "index0": 0, "index1": 1, "index2": 2,
               "weight": [0.34, 0.33, 0.33], "controlWeight": [0.34, 0.33, 0.33],
               "interlayerTargetModelIndex": -1, "wrapTargetModelIndex": -1,
               "matrix": [[0.3,0,0,0.35],[0,0.3,0,-0.1],[0,0,1,0],[0,0,0,1]] } ] }
""")


def open_join_window(h) -> int:
    """The current program's join window, opened with its collaboration button."""
    return room_steps.open_join_window(h, windows=lambda title: own(h, title))


def enter_room(h, join: int, name: str, room_id: str = None) -> int:
    """Types NAME into the join window and creates a room, or with ROOM_ID joins it, pasting the
    id from the clipboard with the field's menu; the room window once it shows."""
    h.activate(join)
    click(h, join, "userNameField", JOIN)
    h.key("ctrl+a")
    h.type(name)
    h.pause(0.3)
    if room_id:
        def joining():
            if any(item.get("checked") for item in layout_items(h, JOIN, "joinRadio")):
                return True
            click(h, join, "joinRadio", JOIN)
            return h.within(lambda: any(i.get("checked") for i in layout_items(h, JOIN, "joinRadio")), 3)
        h.wait_for(joining, "the join choice does not take", 20, 0.3)
        set_clipboard(room_id)

    def entered():
        if own(h, ROOM) and texts(h, ROOM, "localNameText"):
            return True
        if room_id and not own(h, ROOM):
            field = layout_check.item_centre(h, "roomIdField", JOIN)
            h.click(join, *field)
            h.key("ctrl+a")
            h.key("BackSpace")
            h.click(join, *field, button=3)
            h.click(join, *layout_check.item_centre(h, "pasteItem", JOIN))
            h.pause(0.3)
        if texts(h, JOIN, "joinButton"):
            click(h, join, "joinButton", JOIN)
        return h.within(lambda: bool(own(h, ROOM)) and bool(texts(h, ROOM, "localNameText")), 15)
    h.wait_for(entered, f"no room window for {name} after the join window's button", 90, 0.5)
    h.wait_for(lambda: name in texts(h, ROOM, "localNameText"), f"the room window shows no row for {name}")
    return own(h, ROOM)[0]


def acknowledge_box(h, picture: str, what: str) -> None:
    """The current program's error box: its picture kept, then closed with OK."""
    box = h.wait_for(lambda: next(iter(own(h, ERROR)), None), what, 40, 0.3)
    h.try_grab(box, picture)

    def closed():
        if not own(h, ERROR):
            return True
        h.activate(box)
        h.key("Return", window=box)
        return h.within(lambda: not own(h, ERROR), 5)
    h.wait_for(closed, f"{what}: the error box stays after OK", 30, 0.5)


def stage_pictures(h, window: int, name: str, count: int = 8, interval: float = 0.4):
    pictures = []
    for i in range(count):
        pictures.append(h.grab(window, f"{name}{i}", "a main window"))
        h.pause(interval)
    return pictures


def scenario(h: harness.Harness):
    port = start_room_server(h)
    server = f"127.0.0.1:{port}"
    layout_check.hooks(h)
    h.without_tips()
    h.stored("nameServer", server, group="rooms")
    h.demo_character()
    h.add_program("b")
    with h.as_program("b"):
        h.stored("nameServer", server, group="rooms")
        h.without_tips()
        shared_scene(h)

    with h.step("both programs start signed in, each with a home of its own"):
        h.start_signed_in()
        a_main = h.main
        h.move(a_main, 0, 0)
        h.resize(a_main, *SIZE)
        with h.as_program("b"):
            h.start_signed_in()
            b_main = h.main
            h.move(b_main, *B_AT)
            h.resize(b_main, *SIZE)
        h.expect(a_main != b_main, "the second program shows the first one's window")

    with h.step("B applies its scene: its model off the centre with a picture pinned to it"):
        with h.as_program("b"):
            h.wait_model()
            h.shot("b-before")

            def applied():
                if h.log_count(r"Apply scene:.*Zshare\.scene\.json"):
                    return True
                h.activate(b_main)
                h.key("F8", window=b_main)
                return h.in_log(r"Apply scene:.*Zshare\.scene\.json", 5)
            h.wait_for(applied, "the scene key does not apply B's scene", 40, 0)
            h.settle("b-before", "b-scene")
            h.expect(h.pixels_of("b-scene", "#ff0000", fuzz=5) > 500, "B's stage shows no red picture")

    with h.step("A creates a room and copies its id"):
        join = open_join_window(h)
        a_room = enter_room(h, join, "Alice")
        h.move(a_room, 0, 660)
        room_id = copied_room_id(h, a_room)
        h.note(f"room {room_id} created by A")

    with h.step("B joins by the pasted id, sharing its model, and A's room window shows B's row"):
        with h.as_program("b"):
            join = open_join_window(h)
            b_room = enter_room(h, join, "Bob", room_id)
            h.move(b_room, 970, 660)
        h.wait_for(lambda: "Bob" in texts(h, ROOM, "nameText"), "A's room window shows no row for Bob", 40, 0.3)
        with h.as_program("b"):
            h.wait_for(lambda: "Alice" in texts(h, ROOM, "nameText"), "B's room window shows no row for Alice", 40, 0.3)

    with h.step("A's first show finds the storage failing; asking again from the row succeeds"):
        stub(h, "storage-status=500")
        posts = len(storage_posts(h))
        first = h._main_windows()

        def asked():
            if len(storage_posts(h)) > posts:
                return True
            h.activate(a_room)
            click(h, a_room, "newWindowButton", ROOM)
            return h.within(lambda: len(storage_posts(h)) > posts, 10)
        h.wait_for(asked, "A's new-window button makes B upload nothing", 60, 0)
        # The stand-in keeps what it stores; a refused part is not kept.
        h.expect(not any("size" in r for r in storage_posts(h)[posts:]),
                 "the storage stand-in took a part while it was to fail")
        # Both are told in a message box, which takes OK from the keyboard: B that its upload
        # failed, A that the model did not come.
        with h.as_program("b"):
            h.expect(h.in_log("HTTP 500 Internal Server Error", 30), "B's log tells of no failed upload")
            acknowledge_box(h, "b-upload-error", "B shows no upload error")
        acknowledge_box(h, "a-download-error", "A is not told that B's model did not come")
        stub(h, "storage-status=200")
        h.expect(not [w for w in h._main_windows() if w not in first], "a window opened for a model whose upload failed")
        # The row offers its buttons again instead of waiting for good.
        h.wait_for(lambda: not any(i["visibleRect"][2] > 0 for i in layout_items(h, ROOM, "busyBar")),
                   "A's row of B stays busy after the failed transfer", 30, 0.3)

        def shown():
            others = [w for w in h._main_windows() if w not in first]
            if others:
                return others[0]
            if any(i["visibleRect"][2] > 0 for i in layout_items(h, ROOM, "newWindowButton")):
                h.activate(a_room)
                click(h, a_room, "newWindowButton", ROOM)
            return h.within(lambda: next((w for w in h._main_windows() if w not in first), None), 20)
        window = h.wait_for(shown, "asking again opens no window with B's model", 120, 0)
        stored = [r for r in storage_posts(h)[posts:] if "size" in r]
        h.expect(stored, "asking again stored no part")
        h.note(f"asking again stored {len(stored)} parts: {[r.get('file') for r in stored]}")

    with h.step("B's model moves in A's window as B's head turns"):
        h.wait_drawn(window, "the window of B's model")
        h.move(window, 0, 0)
        h.resize(window, *SIZE)
        h.wait_for(lambda: h.try_grab(window, "a-copy") and h.stage_box(h.picture("a-copy")),
                   "no model stands in A's window of B's model", 60, 0.5)
        for attempt in range(3):
            pictures = stage_pictures(h, window, f"a-moving{attempt}-")
            pairs = [h.differing(a, b) for i, a in enumerate(pictures) for b in pictures[i + 1:]]
            most, least = max(pairs), min(pairs)
            h.note(f"A's copy of B's model: {most} pixels differ between the most different pictures, {least} "
                   f"between the most alike")
            if most > 2 * least + 2000:
                break
        else:
            h.fail("B's model does not move in A's window")

    with h.step("B's picture pinned to its model comes along into A's window"):
        h.wait_for(lambda: h.try_grab(window, "a-copy") and h.pixels_of("a-copy", "#ff0000", fuzz=5) > 500,
                   "A's window of B's model shows no red picture", 60, 0.5)

    with h.step("the lock on and off again, the copy keeps moving and the program keeps running"):
        def lock_shown():
            # The lock's tool tip, shown while the pointer rests on the button, tells its state.
            return next((t for t in texts_of(h, ROOM) if t.startswith("Sync model move") and "(whole)" not in t), "")

        def set_lock(state: str) -> None:
            def taken():
                if lock_shown().endswith(state):
                    return True
                h.activate(a_room)
                click(h, a_room, "lockButton", ROOM)
                return h.within(lambda: lock_shown().endswith(state), 5)
            h.wait_for(taken, f"A's lock of B's row does not turn {state} (it reads {lock_shown()!r})", 60, 0)

        set_lock("ON")
        h.pause(1.0)
        set_lock("OFF")
        h.note("A's lock of B's row went on and off again")
        # A fault the lock leaves behind showed itself within a minute of the copy drawing on.
        for attempt in range(6):
            pictures = stage_pictures(h, window, f"a-unlocked{attempt}-", count=6, interval=1.0)
            h.expect(h.running(), "program A ended after its lock of B's row went on and off")
            pairs = [h.differing(a, b) for i, a in enumerate(pictures) for b in pictures[i + 1:]]
            h.expect(max(pairs) > 2000, "B's model stops moving in A's window after the lock went off")
            h.expect(h.stage_box(pictures[-1]), "no model stands in A's window after the lock went off")

    with h.step("both programs end with 0"):
        with h.as_program("b"):
            h.expect(h.stop() == 0, "program B did not end with 0")
        h.expect(h.stop() == 0, "program A did not end with 0")


harness.run(scenario, budget=600.0)
