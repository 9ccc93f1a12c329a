"""Co-streaming: the collaboration button opens the join window, in which the user creates a room
as "Alice" sending the demo character against the room server (viza-roomd); the room window
opens with Alice's row, and its copy button puts the 12-character id on the X clipboard. A
scripted peer, "Bob", joins by that id and gets a row of his own; asked by him, the program
uploads the demo character in parts to the storage stand-in and sends him their links, which
serve the parts, while the character's frames reach him at about 30 a second; his row goes when
he leaves. A peer whose name holds line breaks, a right-to-left override and more than its row
holds shows on one line inside the row. A second peer, "Carol", offers a model from the
storage stand-in: her row's new-window button fetches it and opens a main window of its own with
the model on its stage. Leaving the room removes the program's parts.
Leaving through the confirmation closes the room window and lets the join window open again,
the name kept in the settings. Joining an id no room has, pasted with the field's menu, ends in
[C103]; joining a room that eight peers fill ends in the full-room dialog, and the program's room
client leaves that room again."""
import json
import os
import re
import time
import urllib.request
import uuid
import zipfile

import harness
import layout_check
import run_program
from room_steps import (JOIN, ROOM, click, copied_room_id, create_room, open_join_window, peer_said,
                        set_clipboard, start_room_server, texts)

LEAVE = "^(退出確認|Confirm)$"
ERROR = "^(エラー|Error)$"


def peer(h, name: str, server: str, *steps: str):
    return h.spawn(f"peer-{name}", [h.tool("viza-room-peer"), "--server", server, "--name", name, "--region", "jp",
                                    *steps, "sleep 120000"], output=h.path(f"peer-{name}.out"))


def join_by_paste(h, room_id: str):
    """Opens the join window, puts ROOM_ID on the clipboard, pastes it into the room id field
    with the field's menu and presses the join button until an error dialog shows; the dialog."""
    join = open_join_window(h)
    h.activate(join)

    def joining():
        if layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"]) and checked_item(JOIN, "joinRadio"):
            return True
        click(h, join, "joinRadio", JOIN)
        return h.within(lambda: checked_item(JOIN, "joinRadio"), 3)
    h.wait_for(joining, "the join choice does not take", 20, 0.3)
    set_clipboard(room_id)

    def pasted_and_joined():
        if h.windows(ERROR):
            return True
        field = layout_check.item_centre(h, "roomIdField", JOIN)
        h.click(join, *field)
        h.key("ctrl+a")
        h.key("BackSpace")
        h.click(join, *field, button=3)
        h.click(join, *layout_check.item_centre(h, "pasteItem", JOIN))
        h.pause(0.3)
        click(h, join, "joinButton", JOIN)
        return h.within(lambda: bool(h.windows(ERROR)), 15)
    h.wait_for(pasted_and_joined, "joining by the pasted id shows no error dialog", 60, 0.5)
    return h.window(ERROR)


def checked_item(title: str, name: str) -> bool:
    layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
    for window in layout.get("windows", []):
        if re.search(title, window.get("title") or ""):
            return any(item.get("checked") for item in window["items"] if item.get("name") == name)
    return False


def acknowledge(h, dialog: int) -> None:
    def gone():
        if not h.windows(ERROR):
            return True
        h.activate(dialog)
        click(h, dialog, "acceptButton", ERROR)
        return h.within(lambda: not h.windows(ERROR), 5)
    h.wait_for(gone, "the error dialog stays after OK", 30, 0.5)
    h.wait_for(lambda: not h.windows(JOIN), "the join window stays after the error was acknowledged", 20, 0.3)


def stub_requests(h):
    with urllib.request.urlopen(f"http://127.0.0.1:{h.port}/_stub/log", timeout=10) as answer:
        return json.loads(answer.read().decode())["requests"]


def storage_files(h, method: str):
    return [r.get("file") for r in stub_requests(h) if r.get("path") == "/storage" and r.get("method") == method]


def model_urls(h, name: str):
    out = h.path(f"peer-{name}.out")
    if not out.exists():
        return []
    for line in out.read_text(errors="replace").splitlines():
        if '"modelUrlReceived"' in line:
            return json.loads(line).get("urls", [])
    return []


def frames_from(h, name: str) -> int:
    """The frames the peer NAME has printed so far."""
    out = h.path(f"peer-{name}.out")
    return out.read_text(errors="replace").count('"signal":"frameDataReceived"') if out.exists() else 0


def store_object(h, folder: str, name: str, data: bytes) -> str:
    """Puts DATA into the storage stand-in as an upload does; the object's link."""
    boundary = uuid.uuid4().hex
    fields = {"app": b"qxlive", "folder": folder.encode(), "file": name.encode(),
              "key": run_program.STORAGE_KEY.encode(), "filebin": data}
    body = b""
    for key, value in fields.items():
        body += (f"--{boundary}\r\nContent-Disposition: form-data; name=\"{key}\""
                 + (f"; filename=\"{name}\"" if key == "filebin" else "") + "\r\n\r\n").encode() + value + b"\r\n"
    body += f"--{boundary}--\r\n".encode()
    request = urllib.request.Request(f"http://127.0.0.1:{h.port}/storage", data=body, method="POST",
                                     headers={"Content-Type": f"multipart/form-data; boundary={boundary}"})
    with urllib.request.urlopen(request, timeout=20) as answer:
        return json.loads(answer.read().decode())["URL"]


def zipped_model(h) -> bytes:
    folder = h.demo_character("peer-model/Nori")
    archive = h.path("peer-model.zip")
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
        for file in sorted(folder.rglob("*")):
            if file.is_file():
                z.write(file, "Nori/" + str(file.relative_to(folder)))
    return archive.read_bytes()


def scenario(h: harness.Harness):
    port = start_room_server(h)
    server = f"127.0.0.1:{port}"
    h.stored("nameServer", server, group="rooms")
    h.without_tips()
    layout_check.hooks(h)
    h.start_signed_in()
    h.move(h.main, 0, 0)

    with h.step("the collaboration button opens the join window"):
        join = open_join_window(h)
        # The create button in the theme colour, once the window has drawn its content.
        h.wait_for(lambda: h.try_grab(join, "join-window") and h.pixels_of("join-window", "#7f38ff") > 200,
                   "the join window's picture shows no create button", 20, 0.3)

    with h.step("a room is created as Alice, sending the demo character"):
        room = create_room(h, join, "Alice")
        h.wait_for(lambda: "Alice" in texts(ROOM, "localNameText"), "the room window shows no row for Alice")
        h.wait_for(lambda: not h.windows(JOIN), "the join window stays after the room opened")
        # The leave button's frame in the theme colour, once the window has drawn its content.
        h.wait_for(lambda: h.try_grab(room, "room-window") and h.pixels_of("room-window", "#915eff") > 200,
                   "the room window's picture shows no leave button", 20, 0.3)

    with h.step("the copy button puts the room id on the clipboard"):
        room_id = copied_room_id(h, room)
        h.note(f"room {room_id} created and copied")

    with h.step("a peer joining by the copied id gets a row and the links of the uploaded parts"):
        bob = peer(h, "Bob", server, "--share", "--download-base", f"http://127.0.0.1:{h.port}", "connect",
                   f"join {room_id}", "request-model 1")
        h.wait_for(lambda: "Bob" in texts(ROOM, "nameText"), "the room window shows no row for Bob", 40, 0.3)
        h.wait_for(lambda: model_urls(h, "Bob"), "the peer receives no links of the model's parts", 90, 0.5)
        uploaded = storage_files(h, "POST")
        h.expect(len(uploaded) >= 2, f"the storage stand-in saw no parts uploaded ({uploaded})")
        for url in model_urls(h, "Bob"):
            with urllib.request.urlopen(url, timeout=20) as answer:
                h.expect(answer.status == 200 and len(answer.read()) > 0, f"the part {url} is not served")
        h.note(f"{len(uploaded)} parts uploaded and fetched")

    with h.step("the peer receives the demo character's frames at the program's rate"):
        # The character moves by itself (breath, blinks, hair): each of the program's frames has
        # a new state, and each 33 ms slot sends one, so the peer gets one frame for each the
        # program ran, at most 30 a second. A loaded machine runs fewer: the peer's rate is held
        # against the program's own over the same time, which the program counts itself. A
        # sharer whose thread stands for long is the share peers test's.
        hooks = os.environ["VIZA_TEST_HOOKS"]
        start, first, ran = time.monotonic(), frames_from(h, "Bob"), layout_check.frames_run(hooks)
        h.wait_for(lambda: frames_from(h, "Bob") - first >= 150, "the peer receives no stream of frames", 60, 0.2)
        took = time.monotonic() - start
        rate = (frames_from(h, "Bob") - first) / took
        program = (layout_check.frames_run(hooks) - ran) / took
        h.note(f"{rate:.1f} frames a second, the program running {program:.1f}")
        # Two thirds of a frame for each is the band a loaded machine's late timers keep.
        h.expect(min(20, 0.7 * program) <= rate <= 40,
                 f"the peer receives {rate:.1f} frames a second while the program runs {program:.1f}: not one for each, at most 30")

    with h.step("the peer's row goes when he leaves"):
        h.end(bob)
        h.wait_for(lambda: "Bob" not in texts(ROOM, "nameText"), "Bob's row stays after he left", 40, 0.3)

    with h.step("a peer named with line breaks, a right-to-left override and more than a row holds shows on one "
                "line in its row"):
        # As long as the peer's own client lets it be (100 characters); longer ones are the
        # screens' tests'.
        hostile = h.spawn("peer-hostile", [h.tool("viza-room-peer"), "--server", server, "--name",
                                           "line1\nline2\r\n\u202eevil" + "W" * 80, "--region", "jp", "connect",
                                           f"join {room_id}", "sleep 120000"], output=h.path("peer-hostile.out"))

        def shown():
            return [text for text in texts(ROOM, "nameText") if text.startswith("line1")]
        text = h.wait_for(shown, "the room window shows no row for the peer", 40, 0.3)[0]
        h.expect(text == "line1 line2 evil" + "W" * 80,
                 f"the name is shown as {text[:40]!r}... ({len(text)} characters)")
        problems = layout_check.fits(h, "the room window with a hostile name")
        h.expect(not problems, "\n".join(problems))
        h.end(hostile)
        h.wait_for(lambda: not shown(), "the peer's row stays after it left", 40, 0.3)

    with h.step("a peer's model opens in a main window of its own from her row's new-window button"):
        link = store_object(h, "peer-carol", "model0", zipped_model(h))
        carol = peer(h, "Carol", server, "--share", "--timeout", "120000", "connect", f"join {room_id}",
                     "wait-signal shareModelUrlRequested", f"model-urls 1 {link}")
        h.wait_for(lambda: "Carol" in texts(ROOM, "nameText"), "the room window shows no row for Carol", 40, 0.3)
        first = h.main

        def opened():
            others = [w for w in h._main_windows() if w != first]
            if others:
                return others[0]
            if texts(ROOM, "newWindowButton") and not peer_said(h, "Carol", "shareModelUrlRequested"):
                h.activate(room)
                click(h, room, "newWindowButton", ROOM)
            return None
        window = h.wait_for(opened, "the new-window button opens no main window with Carol's model", 90, 1.0)
        h.wait_drawn(window, "Carol's model's window")
        h.wait_for(lambda: h.try_grab(window, "carol-window") and h.stage_box(h.picture("carol-window")),
                   "no model stands on the stage of the new window", 40, 0.5)
        h.end(carol)
        h.wait_for(lambda: "Carol" not in texts(ROOM, "nameText"), "Carol's row stays after she left", 40, 0.3)

    with h.step("leaving through the confirmation closes the room window"):
        def asked():
            if h.windows(LEAVE):
                return True
            h.activate(room)
            click(h, room, "leaveButton", ROOM)
            return h.within(lambda: bool(h.windows(LEAVE)), 5)
        h.wait_for(asked, "the leave button asks nothing", 30, 0.5)
        dialog = h.window(LEAVE)

        def left():
            if not h.windows(ROOM):
                return True
            if h.windows(LEAVE):
                h.activate(dialog)
                click(h, dialog, "acceptButton", LEAVE)
            return h.within(lambda: not h.windows(ROOM), 5)
        h.wait_for(left, "the room window stays after the leave was confirmed", 30, 0.5)
        h.expect(bool(h.windows(h.MAIN_TITLE)), "the main window closed with the room")
        h.wait_for(lambda: set(uploaded) <= set(storage_files(h, "DELETE")),
                   "leaving the room does not remove the uploaded parts from the storage", 30, 0.5)

    with h.step("the join window opens again, the name kept in the settings"):
        h.wait_for(lambda: h.settings_value("General", "defaultUserName") == "Alice",
                   "settings.ini does not keep the name Alice", 20, 0.3)
        h.close(open_join_window(h, what="the collaboration button opens no join window after the leave"))
        h.wait_for(lambda: not h.windows(JOIN), "the join window does not close", 20, 0.3)

    with h.step("an id no room has, pasted with the field's menu, ends in C103"):
        dialog = join_by_paste(h, "NoSuchRoom42")
        h.wait_for(lambda: any(t.startswith("[C103] ") for t in texts(ERROR, "message")),
                   f"the error dialog does not say C103 (it says {texts(ERROR, 'message')})", 20, 0.3)
        acknowledge(h, dialog)

    with h.step("a room eight peers fill refuses the program with the full-room dialog"):
        peer(h, "Host", server, "connect", "create")
        h.wait_for(lambda: peer_said(h, "Host", '"room":'), "the first peer creates no room", 30, 0.2)
        full = re.search(r'"room":"([0-9A-Za-z]{12})"', h.path("peer-Host.out").read_text()).group(1)
        for n in range(7):
            peer(h, f"Guest{n}", server, "connect", f"join {full}")
        for n in range(7):
            h.wait_for(lambda: peer_said(h, f"Guest{n}", '"step":"join '), f"peer {n} does not join", 30, 0.2)
            h.expect(not peer_said(h, f"Guest{n}", '"ok":false'), f"peer {n} failed to join the room")
        dialog = join_by_paste(h, full)
        h.wait_for(lambda: any("exceeds the limit" in t and not t.startswith("[") for t in texts(ERROR, "message")),
                   f"the error dialog is not the full-room one (it says {texts(ERROR, 'message')})", 20, 0.3)
        h.wait_for(lambda: "Failed to join room! count:9" in h.log.read_text(errors="replace"),
                   "the program's log does not say it left the full room", 20, 0.3)
        acknowledge(h, dialog)
        h.expect(h.stop() == 0, "the program did not end with 0")


# Other scenarios take this one's steps.
if __name__ == "__main__":
    harness.run(scenario)
