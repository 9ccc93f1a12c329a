"""Steps into a room as a person takes them: the collaboration button's join window, a room
created in it, the room id copied from the room window. The collaboration and live rooms
scenarios and the room fairness benchmark go into their rooms with them."""
import re
import subprocess

import harness
import layout_check
from layout_check import texts

JOIN = "^(ルームに入る|Enter room)$"
ROOM = "^(コラボルーム|Room)$"
# A room in Japan is shared by its id alone: 12 letters and digits.
ROOM_ID = re.compile(r"[0-9A-Za-z]{12}")


def click(h, window: int, name: str, title: str) -> None:
    h.click(window, *layout_check.item_centre(h, name, title))


def clipboard() -> str:
    result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, text=True, timeout=10)
    return result.stdout.strip() if result.returncode == 0 else ""


def set_clipboard(text: str) -> None:
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text, text=True, timeout=10)


def start_room_server(h, *options: str) -> int:
    """The room server (viza-roomd) with OPTIONS; the port it listens on."""
    return h.spawn_listening("roomd", [h.tool("viza-roomd"), "--port", "0", *options],
                             "the room server does not listen")


def peer_said(h, name: str, text: str) -> bool:
    """Whether the peer NAME's output (peer-NAME.out) holds TEXT."""
    out = h.path(f"peer-{name}.out")
    return out.exists() and text in out.read_text(errors="replace")


def open_join_window(h, windows=None, what: str = "the collaboration button opens no join window") -> int:
    """Presses the main window's collaboration button until the join window shows, and waits until
    it has drawn; the join window. WINDOWS gives the visible windows of a title (by default all of
    the display's: a second program's windows are left out by passing its own)."""
    windows = windows or h.windows

    def opened():
        if windows(JOIN):
            return True
        h.activate(h.main)
        click(h, h.main, "collaborationButton", h.MAIN_TITLE)
        return h.within(lambda: bool(windows(JOIN)), 5)
    h.wait_for(opened, what, 40, 0.5)
    join = h.wait_for(lambda: windows(JOIN), "the join window closed again", 30)[0]
    h.wait_drawn(join, "the join window")
    return join


def create_room(h, join: int, name: str) -> int:
    """Types NAME into the join window and presses its create button until the room window shows;
    the room window once it has drawn."""
    h.activate(join)
    click(h, join, "userNameField", JOIN)
    h.key("ctrl+a")
    h.type(name)
    h.pause(0.3)

    def created():
        if h.windows(ROOM):
            return True
        if texts(JOIN, "joinButton"):
            click(h, join, "joinButton", JOIN)
        return h.within(lambda: bool(h.windows(ROOM)), 15)
    h.wait_for(created, "no room window after the create button", 60, 0.5)
    room = h.window(ROOM)
    h.wait_drawn(room, "the room window")
    return room


def copied_room_id(h, room: int) -> str:
    """Empties the clipboard and presses the room window's copy button until the clipboard holds a
    room id; the id."""
    set_clipboard("")

    def copied():
        if ROOM_ID.fullmatch(clipboard()):
            return True
        h.activate(room)
        click(h, room, "copyButton", ROOM)
        return h.within(lambda: ROOM_ID.fullmatch(clipboard()) is not None, 3)
    if not h.within(copied, 30, 0.3):
        raise harness.Failure(f"the clipboard does not read a room id (it reads {clipboard()!r}; waited 30 s)")
    return clipboard()
