"""Plug-ins: with the plug-in API switched on in settings.ini, the program serves plug-ins on its
loopback port. A plug-in registers and is refused until it is enabled; the program stores it at its
end; once the user has enabled it (here in settings.ini), the next start lets its stored token in,
serves it and sends it the character's frames; chosen in the camera menu as the character's
tracking device it turns the character's head, and it colours the character on the stage and gives
it back its own colours. A character it registers whose model file has the library character's
name gets a folder of its own, the first left as it was. The plug-in window turns the server on and off, a new plug-in is listed
with its icon, approved from its row's switch and then served, once every plug-in is removed the
camera menu no longer offers one, the download bar unfolds the official plug-ins of the services
stand-in's catalogue, whose download installs one (its program, started, is listed among the
installed plug-ins) and whose removal deletes it again, and where another program holds its port
the switch takes a free one, which the port field shows and a line names beside the held one; a
plug-in named with line breaks, a NUL, a right-to-left override and 60,000 characters is listed on
one line inside its row."""
import base64
import hashlib
import json
import os
import re
import socket
import struct
import sys
import time
import zipfile
import zlib

import harness
import layout_check


class PlugIn:
    """A plug-in's WebSocket client, as small as the protocol allows (text frames, masked)."""

    def __init__(self, port: int):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET / HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise harness.Failure("the plug-in API closed the opening handshake")
            reply += chunk
        if b" 101 " not in reply.split(b"\r\n", 1)[0]:
            raise harness.Failure(f"the plug-in API refused the socket: {reply[:80]!r}")
        self.pending = reply.split(b"\r\n\r\n", 1)[1]

    def _read(self, count: int) -> bytes:
        while len(self.pending) < count:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise harness.Failure("the plug-in API closed the socket")
            self.pending += chunk
        data, self.pending = self.pending[:count], self.pending[count:]
        return data

    def send(self, method: str, data: dict) -> None:
        body = json.dumps({"xWPlugin": "1.2.0", "Timestamp": 0, "Id": method, "Type": "Request",
                           "Method": method, "Data": data}).encode()
        mask = os.urandom(4)
        header = bytes([0x81])
        if len(body) < 126:
            header += bytes([0x80 | len(body)])
        elif len(body) < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", len(body))
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", len(body))
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(body)))

    def receive(self) -> dict:
        first, second = self._read(2)
        length = second & 0x7F
        if length == 126:
            length = struct.unpack(">H", self._read(2))[0]
        elif length == 127:
            length = struct.unpack(">Q", self._read(8))[0]
        return json.loads(self._read(length))

    def ask(self, method: str, data: dict = None) -> dict:
        """The answer to one request, past the events that come before it."""
        self.send(method, data or {})
        while True:
            message = self.receive()
            if message.get("Type") != "Event":
                return message

    def close(self) -> None:
        self.sock.close()


def square_png(colour: bytes, size: int = 32) -> bytes:
    """A plug-in's icon: a square of one colour (red, green, blue) no part of the window has."""
    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + colour * size for _ in range(size))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


# The official plug-in the services stand-in's catalogue offers: its package tool.zip installs in
# the plug-ins folder's orvena_official_tool, and its program registers itself with the plug-in
# API it is pointed at ("-l -p <port>", as the program starts plug-ins).
OFFICIAL_NAME = "Scenario Tool"
OFFICIAL_ICON = b"\x00\xff\xff"
OFFICIAL_PROGRAM = r'''#!/usr/bin/env python3
"""Registers with the plug-in API on the port after -p and ends once it has its token."""
import base64
import json
import os
import socket
import struct
import sys

port = int(sys.argv[sys.argv.index("-p") + 1])
sock = socket.create_connection(("127.0.0.1", port), timeout=10)
key = base64.b64encode(os.urandom(16)).decode()
sock.sendall((f"GET / HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
pending = b""
while b"\r\n\r\n" not in pending:
    chunk = sock.recv(4096)
    if not chunk:
        sys.exit("the plug-in API closed the opening handshake")
    pending += chunk
if b" 101 " not in pending.split(b"\r\n", 1)[0]:
    sys.exit("the plug-in API refused the socket")
pending = pending.split(b"\r\n\r\n", 1)[1]


def read(count):
    global pending
    while len(pending) < count:
        chunk = sock.recv(65536)
        if not chunk:
            sys.exit("the plug-in API closed the socket")
        pending += chunk
    data, pending = pending[:count], pending[count:]
    return data


body = json.dumps({"xWPlugin": "1.2.0", "Timestamp": 0, "Id": "register", "Type": "Request",
                   "Method": "RegisterPlugin",
                   "Data": {"Name": "Scenario Tool", "Developer": "Scenario Tests", "Version": "1.2.0"}}).encode()
mask = os.urandom(4)
header = bytes([0x81, 0x80 | len(body)]) if len(body) < 126 else bytes([0x81, 0x80 | 126]) + struct.pack(">H", len(body))
sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(body)))
while True:
    first, second = read(2)
    length = second & 0x7F
    if length == 126:
        length = struct.unpack(">H", read(2))[0]
    elif length == 127:
        length = struct.unpack(">Q", read(8))[0]
    message = json.loads(read(length))
    if message.get("Type") != "Event":
        break
sock.close()
sys.exit(0 if len(message.get("Data", {}).get("Token", "")) == 64 else f"not registered: {message}")
'''


def publish_official_plugin(h: harness.Harness):
    """The content server's folder with one official plug-in in its catalogue, listed as the
    catalogue lists plug-ins (the "plugins" object's "win" array)."""
    folder = h.path("content")
    for kind in ("info", "plugins"):
        (folder / kind).mkdir(parents=True, exist_ok=True)
    with zipfile.ZipFile(folder / "plugins" / "tool.zip", "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("tool/tool.py", OFFICIAL_PROGRAM)
        archive.writestr("tool/readme.txt", "Registers itself with the plug-in API.\n")
    entry = {"name": OFFICIAL_NAME, "file": "tool.zip", "version": "1.2.0", "program": "tool.py",
             "developer": "Scenario Tests", "descriptions": {"ja": "テスト用のプラグイン", "en": "A plug-in for the tests"},
             "icon": base64.b64encode(square_png(OFFICIAL_ICON)).decode(), "date": time.strftime("%Y%m%d")}
    versions = {key: "1.0.0" for key in ("model", "aiModel", "item", "background", "effect", "plugin", "script")}
    (folder / "info" / "version.json").write_text(json.dumps({"versions": versions, "version": "1.0.0"}))
    (folder / "info" / "pluginInfo.json").write_text(json.dumps({"plugins": {"win": [entry]}}))
    for name in ("modelInfo", "aiModelInfo", "itemInfo", "backgroundInfo", "effectInfo", "scriptInfo"):
        (folder / "info" / f"{name}.json").write_text("{}")
    return folder


def listening_ports(pid: int) -> set:
    """The TCP ports the process listens on, from its sockets' entries in the kernel's table."""
    sockets = set()
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
        except OSError:
            continue
        if target.startswith("socket:["):
            sockets.add(target[8:-1])
    ports = set()
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        with open(table) as lines:
            for line in list(lines)[1:]:
                fields = line.split()
                if fields[3] == "0A" and fields[9] in sockets:
                    ports.add(int(fields[1].rsplit(":", 1)[1], 16))
    return ports


def free_port() -> int:
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def reachable(port: int) -> bool:
    try:
        socket.create_connection(("127.0.0.1", port), timeout=1).close()
        return True
    except OSError:
        return False


def scenario(h: harness.Harness):
    model = h.demo_character()
    # The catalogue the program fetches at every start offers one official plug-in, and the plug-in
    # window's rows are found through the layout hook.
    content = publish_official_plugin(h)
    h.stop_services()
    h.start_services("--content", str(content))
    layout_check.hooks(h)
    h.setting("version", "2.7.2")
    h.setting("path", str(model / "Nori.model3.json"), group="Model_0")
    h.without_tips()
    h.plain_stage()
    port = free_port()
    h.setting("pluginApiEnabled", "true")
    h.setting("pluginApiPort", str(port))
    h.start_signed_in()

    with h.step("a plug-in registers and is refused until it is enabled"):
        h.wait_for(lambda: reachable(port), f"the plug-in API listening on port {port}")
        plugin = PlugIn(port)
        registered = plugin.ask("RegisterPlugin", {"Name": "Scenario", "Developer": "Tests", "Version": "1",
                                                   "IsTrackingDevice": True})
        token = registered.get("Data", {}).get("Token", "")
        h.expect(len(token) == 64, f"no token in {registered}")
        refused = plugin.ask("NotifyFrameUpdated", {"Enabled": True})
        h.expect(refused.get("Data", {}).get("ErrorType") == "PluginDisabled", f"not refused: {refused}")
        plugin.close()

    with h.step("the program stores the plug-in at its end"):
        h.expect(h.stop() == 0, "the program did not end with 0")
        h.expect(h.settings_value("ApiPlugin", "1\\token") == token, "the plug-in was not stored")
        h.expect(h.settings_value("ApiPlugin", "1\\enabled") == "false", "a new plug-in came out enabled")

    with h.step("the next start lets the stored token in and sends it frames"):
        h.setting("1\\approved", "true", group="ApiPlugin")
        h.setting("1\\enabled", "true", group="ApiPlugin")
        h.start_signed_in()
        h.wait_for(lambda: reachable(port), f"the plug-in API listening on port {port} again")
        plugin = PlugIn(port)
        established = plugin.ask("EstablishConnection", {"Token": token, "Name": "Scenario"})
        h.expect(established.get("Data") == {"Enabled": True}, f"the stored token was not let in: {established}")
        models = plugin.ask("GetModels").get("Data", {}).get("Models", [])
        h.expect(len(models) == 1 and models[0].get("Local") is True, f"not the demo character: {models}")
        served = plugin.ask("NotifyFrameUpdated", {"Enabled": True})
        h.expect(served.get("Type") == "Response", f"not served: {served}")

        def frame():
            message = plugin.receive()
            return message if message.get("Method") == "NotifyFrameUpdated" else None

        event = h.wait_for(frame, "a frame event")
        ids = [m.get("ModelId") for m in event.get("Data", {}).get("Models", [])]
        h.expect(models[0].get("ModelId") in ids, f"the character is not in the frame: {ids}")
        plugin.ask("NotifyFrameUpdated", {"Enabled": False})

    with h.step("the camera menu offers the plug-in as the character's tracking device"):
        choose_plugin_tracking(h, token)
        model_id = models[0].get("ModelId")

        def angle() -> float:
            answer = plugin.ask("GetMorvexParameterValues", {"ModelId": model_id, "MorvexParameterIds": ["ParamAngleX"]})
            values = answer.get("Data", {}).get("MorvexParameterValues", [])
            return next((v.get("Value", 0.0) for v in values if v.get("Id") == "ParamAngleX"), 0.0)

        still = angle()
        facing = h.shot("plugins-facing")

        def turned() -> bool:
            for _ in range(10):
                answer = plugin.ask("SetTrackingParameterValues", {
                    "TrackingParameterValues": [{"Id": "Yaw", "Value": 30}], "Time": int(time.time() * 1000)})
                h.expect(answer.get("Type") == "Response", f"the tracking values were refused: {answer}")
                time.sleep(0.03)
            return abs(angle() - still) > 10

        h.wait_for(turned, "the character's head turned by the plug-in's values")
        # The head is drawn turned: much of the face differs from the picture facing ahead.
        h.expect(h.differing(facing, h.shot("plugins-turned")) > 2000, "the stage shows the head as it was")

    with h.step("a plug-in colours the character on the stage and gives it back its colours"):
        red = {"Red": 255, "Green": 0, "Blue": 0, "Alpha": 255}

        def reddish(name: str) -> int:
            return h.pixels_of(h.shot(name), "#ff0000", fuzz=20)

        before = reddish("plugins-own-colours")
        coloured = plugin.ask("SetModelColor", {"ModelId": model_id, "MultiplyColor": red})
        h.expect(coloured.get("Type") == "Response", f"the colour was refused: {coloured}")
        # The character's light skin and clothes turn red on the stage; few pixels of its own
        # colours are.
        h.wait_for(lambda: reddish("plugins-red") > before + 5000, "the character drawn in red on the stage")
        restored = plugin.ask("SetModelColor", {"ModelId": model_id})
        h.expect(restored.get("Type") == "Response", f"the colours were not given back: {restored}")
        h.wait_for(lambda: reddish("plugins-restored") < before + 1000, "the character in its own colours again")

    with h.step("a plug-in registers a character in the library with its own icon"):
        source = h.demo_character("characters/Registered")
        for brought in source.glob("ico_*"):
            brought.unlink()
        icon = h.data / "registered-icon.png"
        icon.write_bytes(square_png(b"\x20\xc0\x40"))
        answer = plugin.ask("RegisterModel", {"ModelPath": str(source / "Nori.model3.json"), "IconPath": str(icon)})
        h.expect(answer.get("Type") == "Response", f"the registration was refused: {answer}")
        registered = answer.get("Data", {}).get("ModelPath", "")
        h.expect(registered.endswith("Nori.model3.json") and os.path.isfile(registered),
                 f"no registered character at {registered!r}")
        # The library draws an icon from the first frame of a character whose folder brings none;
        # the plug-in's picture takes its place.
        kept = os.path.join(os.path.dirname(registered), "ico_Nori.png")
        h.expect(os.path.isfile(kept) and open(kept, "rb").read() == icon.read_bytes(),
                 f"the library holds another icon than the plug-in's at {kept}")

    with h.step("a plug-in registering another character of that name gets a folder of its own and leaves the "
                "first as it was"):
        first = os.path.dirname(registered)
        other = h.demo_character("characters/Other")
        physics = other / "Nori.physics3.json"
        physics.write_bytes(physics.read_bytes() + b"\n")
        kept = {path: digest_of(path) for path in h.files(first, "*")}
        answer = plugin.ask("RegisterModel", {"ModelPath": str(other / "Nori.model3.json")})
        h.expect(answer.get("Type") == "Response", f"the registration was refused: {answer}")
        second = answer.get("Data", {}).get("ModelPath", "")
        h.expect(os.path.dirname(second) == first + " (1)" and os.path.isfile(second),
                 f"the other character went to {second!r}, not beside {first!r}")
        h.expect({path: digest_of(path) for path in h.files(first, "*")} == kept,
                 f"the first character's files in {first} changed")
        h.expect(digest_of(os.path.join(os.path.dirname(second), "Nori.physics3.json")) == digest_of(physics),
                 "the other character's physics were not copied")
        again = plugin.ask("RegisterModel", {"ModelPath": str(other / "Nori.model3.json")})
        h.expect(again.get("Data", {}).get("ModelPath") == second, f"registered again elsewhere: {again}")
        h.expect(not os.path.exists(first + " (2)"), "the same character registered twice")

    with h.step("a plug-in replaces the character, answered once the new one has loaded"):
        changed = plugin.ask("ChangeModel", {"ModelId": model_id, "ModelPath": str(model / "Nori.model3.json")})
        h.expect(changed.get("Type") == "Response", f"the change was refused: {changed}")
        new_id = changed.get("Data", {}).get("ModelId")
        listed = plugin.ask("GetModels").get("Data", {}).get("Models", [])
        h.expect([m.get("ModelId") for m in listed] == [new_id] and new_id != model_id,
                 f"the scene does not hold the new character alone: {listed} after {changed}")
        # It takes the old one's place with its devices: its head follows the plug-in's values.
        model_id = new_id

        def follows() -> bool:
            angles = []
            for yaw in (-30, 30):
                for _ in range(10):
                    answer = plugin.ask("SetTrackingParameterValues", {
                        "TrackingParameterValues": [{"Id": "Yaw", "Value": yaw}], "Time": int(time.time() * 1000)})
                    h.expect(answer.get("Type") == "Response", f"the tracking values were refused: {answer}")
                    time.sleep(0.03)
                angles.append(angle())
            return abs(angles[1] - angles[0]) > 10

        h.wait_for(follows, "the new character's head turned by the plug-in's values")
        plugin.close()
        h.expect(h.stop() == 0, "the program did not end with 0 after serving a plug-in")
        h.expect(h.settings_value("Model_0", "pluginTrackingDeviceToken") == token,
                 "the camera menu's choice of the plug-in was not stored with the character")

    plugin_window(h, port)


# Where the plug-in window's controls are, at its first size (480 x 600): the server switch in
# the centred server bar, the enable switch of each installed row's card (44 high, 6 apart below
# a 40 px bar and 4 px header) and the approval popup's "yes", centred.
SERVER_SWITCH = (168, 20)
SERVER_BAR = "480x40+0+0"
YES = (288, 348)
# The launch button at the right of the second row's header; the menu button at the bar's right
# edge and its one entry below it.
LAUNCH_1 = (378, 116)
MENU = (459, 20)
REMOVE_ALL = (400, 56)
# The second row's header away from its buttons (a click folds and unfolds the card), and its
# auto-start box in the unfolded card's developer line.
HEADER_1 = (300, 116)
AUTO_START_1 = (336, 197)
# The download bar at the window's foot, and once unfolded the bar in the middle and the list of
# official plug-ins below it, down to the window's foot.
DOWNLOAD_BAR = (240, 580)
DOWNLOAD_LIST = "470x250+0+345"


# The camera menu's plug-in entry, below the face, voice, hand, body and lip-sync entries (36 high
# below a 24 px title in a 16 px margin), and its list's first plug-in, below OFF.
CAMERA_PLUGINS = (50, 238)
CAMERA_PLUGIN_0 = (370, 290)


def digest_of(path) -> str:
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


def choose_plugin_tracking(h: harness.Harness, token: str):
    """Chooses the camera menu's first plug-in until the log says the character took its token (the
    log shows a fingerprint of it): a loaded machine may lose a click while a menu still opens, and
    the menu is then opened again."""
    line = f'Set plugin tracking device token: "{hashlib.sha256(token.encode()).hexdigest()[:12]}"'
    before = h.log_count(line)

    def chosen():
        h.press(h.menu_button(1))
        h.pause(0.5)
        h.press(h.camera_menu_at(*CAMERA_PLUGINS))
        h.pause(0.5)
        h.press(h.camera_menu_at(*CAMERA_PLUGIN_0))
        return h.within(lambda: h.log_count(line) > before, 8, 0.2)
    h.wait_for(chosen, "the camera menu's plug-in chosen as the tracking device", 45, 0)


def camera_menu(h: harness.Harness, name: str):
    """A picture of the camera menu's device entries, the menu opened for it (again, where a
    loaded machine lost the click) and closed. The menu is open where its entries hide most of
    the stage's ground colour."""
    x, y = h.camera_menu_at(0, 40)
    geometry = f"260x252+{x}+{y}"

    def entries(picture: str):
        shot = h.shot(picture)
        ground = "#" + h.column(shot, 200)[10]
        crop = h.crop(shot, geometry, f"{picture}-entries")
        return crop, h.pixels_of(crop, ground, fuzz=3) < 260 * 252 // 2

    h.activate(h.main)
    picture = None

    def opened():
        nonlocal picture
        h.press(h.menu_button(1))
        h.pause(0.8)
        picture, shown = entries(name)
        if not shown:
            # A click a loaded machine lost: Escape with no menu open would ask to reset the stage.
            return False
        # A press on the stage's empty top closes the menu with any submenu the pointer opened.
        # An Escape would close only that submenu (and, once no menu is open, ask to reset the
        # stage), and a press on the menu's own button opens it again as the press closes it.
        for _ in range(3):
            h.press((h.size(h.main)[0] // 2, 40))
            if h.within(lambda: not entries(f"{name}-closing")[1], 15, 0.3):
                break
        return shown
    h.wait_for(opened, "the camera menu opened", 45, 0)
    return picture


PLUGIN_WINDOW = "(プラグインマネージャー|Plug-in Manager)"
RESET = r"^(位置、拡縮、回転のリセット|Reset position, scale and rotation)$"
NOTICE = r"^(モデル改変時の注意事項！|Notes on editing models!)$"


def shown_items(name: str, within: str = None) -> list:
    """The items NAME (inside the item WITHIN where given) the plug-in window shows now, from the
    program's layout hook."""
    layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
    return [item for window in layout.get("windows", []) if re.search(PLUGIN_WINDOW, window.get("title") or "")
            for index, item in enumerate(window["items"])
            if item.get("name") == name and item["visibleRect"][2] > 0 and item["visibleRect"][3] > 0
            and (within is None or layout_check.inside(window["items"], index, within))]


def lists_official(within: str) -> bool:
    """Whether the list WITHIN ("pluginView", "downloadView") shows a row of the official plug-in."""
    return any(item.get("text") == OFFICIAL_NAME for item in shown_items("pluginName", within))


def click_item(h: harness.Harness, window: int, name: str, within: str = None) -> None:
    h.click(window, *layout_check.item_centre(h, name, PLUGIN_WINDOW, within=within))


def enable_switch(row: int):
    return 48, 40 + 4 + row * 50 + 22


def still_picture(h: harness.Harness, window: int, name: str):
    """A picture of the plug-in window as NAME once two pictures in a row agree: a popup that
    fades out or a row that unfolds has ended by then, so a click lands where the picture shows
    it and a change after the click is the click's."""
    h.grab(window, f"{name}-earlier", "the plug-in window")

    def held():
        alike = h.differing(f"{name}-earlier", h.grab(window, name, "the plug-in window")) < 100
        if not alike:
            os.replace(h.picture(name), h.picture(f"{name}-earlier"))
        return alike
    h.wait_for(held, f"the plug-in window holding still ({name})", 15)
    return h.picture(name)


def menu_entry(h: harness.Harness, name: str):
    """A picture of the settings menu's plug-in entry, the menu opened for it and closed again."""
    h.activate(h.main)
    h.press(h.settings_button())
    h.pause(0.8)
    x, y = h.settings_entry(4)
    geometry = f"120x20+{x - 50}+{y - 10}"
    entry = h.crop(h.shot(name), geometry, f"{name}-entry")
    # Closed by a press on the stage's empty top, as the camera menu is: an Escape leaves this
    # menu open, and the next press on its button would then close it instead of opening it.
    h.press((h.size(h.main)[0] // 2, 40))
    h.within(lambda: h.differing(entry, h.crop(h.shot(f"{name}-closed"), geometry, f"{name}-closed-entry")) > 1000,
             10, 0.2)
    return entry


def open_plugin_window(h: harness.Harness) -> int:
    """The plug-in window from the settings menu's entry, beside the stage, once it has drawn: a
    loaded machine may lose a click while the menu still opens, and the menu is then opened
    again."""
    window = None

    def opened():
        nonlocal window
        h.press(h.settings_button())
        h.pause(0.5)
        h.press(h.settings_entry(4))
        found = h.within(lambda: h.windows("(プラグインマネージャー|Plug-in Manager)"), 8)
        window = found[0] if found else None
        return window is not None
    h.wait_for(opened, "the settings menu's plug-in entry opening the plug-in window", 45, 0)
    h.move(window, 1000, 0)
    h.wait_drawn(window, "the plug-in window")
    # The notice on editing models comes with the window and lies above it, over its download
    # bar: it is closed, as a person who read it does.
    # A loaded machine may show it late, or take a close asked before it handles its first
    # frame as none: it is asked again, as a person clicks once more, until it has gone.
    h.within(lambda: h.windows(NOTICE), 5)

    def closed() -> bool:
        for notice in h.windows(NOTICE):
            h.close(notice)
        return h.gone(NOTICE, 5)
    h.expect(h.within(closed, 60, 0), "the notice on editing models did not close")
    return window


def plugin_window(h: harness.Harness, port: int):
    with h.step("the plug-in window shows the server off, and its switch turns it on"):
        h.setting("pluginApiEnabled", "false")
        h.start_signed_in()
        h.expect(not reachable(port), "the plug-in API listens although it was switched off")
        entry_off = menu_entry(h, "plugin-entry-off")
        window = open_plugin_window(h)
        off = h.grab(window, "plugin-window-off")
        h.click(window, *SERVER_SWITCH)
        h.wait_for(lambda: reachable(port), f"the plug-in API listening on port {port} after the switch")
        h.wait_for(lambda: h.differing(off, h.grab(window, "plugin-window-on")) > 50,
                   "the server switch drawn on, the port field disabled")
        # The settings menu's entry is drawn in the main text colour while the server listens.
        h.expect(h.differing(entry_off, menu_entry(h, "plugin-entry-on")) > 30,
                 "the settings menu's plug-in entry looks as with the server off")

    with h.step("a connecting plug-in is listed, approved from its switch and enabled"):
        plugin = PlugIn(port)
        registered = plugin.ask("RegisterPlugin", {"Name": "Window", "Developer": "Tests", "Version": "2",
                                                   "Icon": base64.b64encode(square_png(b"\xff\x00\xff")).decode()})
        token = registered.get("Data", {}).get("Token", "")
        h.expect(len(token) == 64, f"no token in {registered}")
        shown = h.picture("plugin-window-on")
        h.wait_for(lambda: h.differing(shown, h.grab(window, "plugin-window-listed")) > 200,
                   "the new plug-in's row in the window")
        # Its icon, drawn 32 px square in its row: nothing else in the window is magenta.
        h.wait_for(lambda: h.pixels_of(h.grab(window, "plugin-window-icon"), "#ff00ff", fuzz=10) > 700,
                   "the new plug-in's icon in its row")
        # Anything on this machine can register: the new row says it is new, the approved one not.
        h.wait_for(lambda: len(shown_items("newRegistration", "pluginView")) == 1,
                   "the new registration's row marked as new, and only that row")
        listed = h.picture("plugin-window-listed")
        h.click(window, *enable_switch(1))
        h.wait_for(lambda: h.differing(listed, h.grab(window, "plugin-window-approval")) > 2000,
                   "the approval popup over the window")
        h.click(window, *YES)
        h.wait_for(lambda: not shown_items("newRegistration", "pluginView"), "the approved row no longer marked as new")

        def enabled():
            message = plugin.receive()
            return message if message.get("Method") == "NotifyEnabledChanged" else None
        event = h.wait_for(enabled, "the plug-in told it was enabled")
        h.expect(event.get("Data", {}).get("Enabled") is True, f"not enabled: {event}")
        models = plugin.ask("GetModels").get("Data", {}).get("Models", [])
        h.expect(len(models) == 1, f"the enabled plug-in does not see the demo character: {models}")

    launcher = h.path("launcher.sh")
    arguments = launcher.with_name("launcher.sh.args")
    with h.step("the plug-in's launcher, ticked to start by itself, runs at the next start"):
        launcher.write_text('#!/bin/sh\necho "$@" > "$0.args.tmp" && mv "$0.args.tmp" "$0.args"\n')
        launcher.chmod(0o700)
        named = plugin.ask("RegisterPluginPath", {"PluginPath": str(launcher)})
        h.expect(named.get("Type") == "Response", f"the launcher was refused: {named}")
        # The approval popup may still be fading out: the folded row is what then holds still.
        folded = still_picture(h, window, "plugin-window-launcher")
        h.click(window, *HEADER_1)
        h.wait_for(lambda: h.differing(folded, h.grab(window, "plugin-window-unfolded")) > 2000,
                   "the second row unfolded")
        # A loaded program can hold a frame of the unfolding row long enough for two pictures to
        # agree, and a click then misses the box: it is clicked where the program lays it out
        # once that place holds. A stop before the click is taken stores no tick, so the box's
        # state, which follows the plug-in's stored one, is waited for, the click given again
        # while it stays unticked.
        def box_centre():
            """The middle of the nearest shown box's square, 14 from the check box's left."""
            boxes = [(int(r[0] + 14), int(r[1] + r[3] / 2))
                     for r in (item["rect"] for item in shown_items("autoStartCheckBox", "pluginView"))]
            return min(boxes, key=lambda c: abs(c[0] - AUTO_START_1[0]) + abs(c[1] - AUTO_START_1[1]), default=None)

        def settled_box():
            first = box_centre()
            if first is None or abs(first[0] - AUTO_START_1[0]) + abs(first[1] - AUTO_START_1[1]) > 20:
                return None
            h.pause(0.5)
            return first if first == box_centre() else None

        def ticked():
            return any(item.get("checked") for item in shown_items("autoStartCheckBox", "pluginView"))

        def taken():
            if not ticked():
                h.click(window, *h.wait_for(settled_box, "the auto-start box holding its place", 30, 0))
            return h.within(ticked, 10, 0.3)
        h.wait_for(taken, "the auto-start tick does not show", 60, 0)
        plugin.close()
        h.expect(h.stop() == 0, "the program did not end with 0 after the plug-in window")
        h.expect(h.settings_value("ApiPlugin", "2\\autoStart") == "true", "the auto-start tick was not stored")
        h.expect(h.settings_value("ApiPlugin", "2\\approved") == "true", "the approval was not stored")
        h.start_signed_in()
        h.wait_for(arguments.exists, "the launcher started with the listening server", 40)
        h.expect(arguments.read_text().split() == ["-l", "-p", str(port)], f"launched with {arguments.read_text()!r}")
        arguments.unlink()
        plugin = PlugIn(port)
        established = plugin.ask("EstablishConnection", {"Token": token, "Name": "Window"})
        h.expect(established.get("Data") == {"Enabled": True}, f"the stored token was not let in: {established}")
        window = open_plugin_window(h)

    with h.step("the launch button tells a connected plug-in and starts an unconnected one's program"):
        h.click(window, *LAUNCH_1)

        def told():
            message = plugin.receive()
            return message if message.get("Method") == "NotifyLaunchButtonClicked" else None
        h.wait_for(told, "the connected plug-in told its launch button was pressed")
        h.expect(not arguments.exists(), "a connected plug-in's program was started")
        plugin.close()

        def started():
            h.click(window, *LAUNCH_1)
            return h.within(arguments.exists, 5)
        h.wait_for(started, "the launcher started by the launch button", 40, 0)
        h.expect(arguments.read_text().split() == ["-l", "-p", str(port)], f"launched with {arguments.read_text()!r}")

    with h.step("the menu's entry removes every plug-in at once, and the camera menu offers none"):
        offered = camera_menu(h, "camera-menu-plugin")
        listed = h.grab(window, "plugin-window-before-removal")
        h.click(window, *MENU)
        h.pause(0.5)
        h.click(window, *REMOVE_ALL)
        h.wait_for(lambda: h.differing(listed, h.grab(window, "plugin-window-empty")) > 2000,
                   "the window without its rows")
        # The plug-in entry, the lowest device, is gone: the commands below it move up into its place.
        h.wait_for(lambda: h.differing(offered, camera_menu(h, "camera-menu-no-plugin")) > 300,
                   "the camera menu without its plug-in entry")

    installed = h.data / "plugins" / "orvena_official_tool"
    program = installed / "tool.py"
    with h.step("the download bar unfolds the catalogue's official plug-in with its icon"):
        # A reset question an Escape of a loaded machine's menu handling opened would lie over the bar.
        for question in h.windows(RESET):
            h.close(question)

        def unfolded():
            if not shown_items("downloadView"):
                h.click(window, *DOWNLOAD_BAR)
            return h.within(lambda: shown_items("downloadView"), 5)
        h.wait_for(unfolded, "the download bar unfolding its list", 30, 0)
        h.wait_for(lambda: lists_official("downloadView"), "the catalogue's official plug-in in the download list")
        h.expect(not program.exists(), "the official plug-in was installed before its download")
        # Its icon, drawn 32 px square in its row from the catalogue's picture: nothing else in the
        # window is cyan.
        h.wait_for(lambda: h.pixels_of(h.crop(h.grab(window, "plugin-window-downloads"), DOWNLOAD_LIST,
                                              "plugin-window-download-list"), "#00ffff", fuzz=10) > 700,
                   "the official plug-in's icon in its row")

    with h.step("its download installs the official plug-in, whose program is then listed as installed"):
        def downloaded():
            if not program.exists() and shown_items("downloadButton", "downloadView"):
                click_item(h, window, "downloadButton", "downloadView")
            return h.within(program.exists, 10)
        h.wait_for(downloaded, "the official plug-in installed by its download button", 60, 0)
        h.expect((installed / "readme.txt").exists(), "the package was not installed whole")
        h.wait_for(lambda: shown_items("openDownloadFolderButton", "downloadView"),
                   "the downloaded row offering its folder")
        h.expect(not shown_items("downloadButton", "downloadView"), "the downloaded row still offers its download")
        # The install shows its folder in the desktop's file browser.
        h.wait_for(lambda: any(page.endswith("/plugins/orvena_official_tool") for page in h.opened()),
                   "the install folder shown in the file browser")
        # Started from there as a user starts it, the program registers and gets its row.
        registering = h.spawn("official-plugin", [sys.executable, program, "-l", "-p", port])
        h.wait_for(lambda: registering.poll() is not None, "the official plug-in's program ending")
        h.expect(registering.returncode == 0, "the official plug-in did not register: "
                 + h.path("official-plugin.out").read_text(errors="replace")[-300:])
        h.wait_for(lambda: lists_official("pluginView"), "the official plug-in's row among the installed plug-ins")

    with h.step("the official plug-in's removal deletes its install folder, and its row offers the download again"):
        def card_unfolded():
            if not shown_items("removeDownloadButton", "downloadView"):
                click_item(h, window, "pluginName", "downloadView")
            return h.within(lambda: shown_items("removeDownloadButton", "downloadView"), 5)
        h.wait_for(card_unfolded, "the official plug-in's card unfolded", 30, 0)
        h.pause(0.5)

        def removed():
            if shown_items("removeDownloadButton", "downloadView"):
                click_item(h, window, "removeDownloadButton", "downloadView")
            return h.within(lambda: not installed.exists(), 5)
        h.wait_for(removed, "the official plug-in's install folder deleted by its removal", 30, 0)
        h.wait_for(lambda: shown_items("downloadButton", "downloadView"), "the row offering its download again")
        h.expect((h.data / "plugins").is_dir(), "the removal took the plug-ins folder with it")
        # Only the download goes: the plug-in its program registered keeps its row.
        h.expect(lists_official("pluginView"), "the removal took the registered plug-in's row")

        def emptied():
            h.click(window, *MENU)
            if h.within(lambda: shown_items("removeAllMenuItem"), 5):
                click_item(h, window, "removeAllMenuItem")
            return h.within(lambda: not lists_official("pluginView"), 5)
        h.wait_for(emptied, "the registered official plug-in removed by the menu's entry", 45, 0)

    with h.step("with its port held by another program the switch takes a free one, shown in the field and "
                "named beside the held one"):
        serving = h.crop(h.grab(window, "plugin-window-own-port"), SERVER_BAR, "plugin-window-own-port-bar")
        h.click(window, *SERVER_SWITCH)
        h.wait_for(lambda: not reachable(port), "the plug-in API closed after the switch")
        holder = socket.socket()
        holder.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        holder.bind(("127.0.0.1", port))
        holder.listen()
        others = listening_ports(h.program.pid)
        h.click(window, *SERVER_SWITCH)
        taken = h.wait_for(lambda: listening_ports(h.program.pid) - others, "the plug-in API listening again")
        h.expect(port not in taken and len(taken) == 1, f"the program listens on {taken} beside the held {port}")
        adopted = taken.pop()
        PlugIn(adopted).close()
        h.wait_for(lambda: h.differing(serving, h.crop(h.grab(window, "plugin-window-adopted"), SERVER_BAR,
                                                        "plugin-window-adopted-bar")) > 20,
                   "the port field showing the port the server took")

        def names_both() -> bool:
            texts = [item.get("text") or "" for item in shown_items("portTakenText")]
            return any(str(port) in text and str(adopted) in text for text in texts)
        h.wait_for(names_both, f"the window telling that port {port} is taken and {adopted} in use")
        holder.close()

    with h.step("a plug-in named with line breaks, a NUL, a right-to-left override and 60,000 characters is "
                "listed on one line inside its row"):
        hostile = PlugIn(adopted)
        named = hostile.ask("RegisterPlugin", {"Name": "line1\nline2\r\n\0nul\u202eevil" + "W" * 60000,
                                               "Developer": "Dev\n\u202eeloper", "Version": "1\n2"})
        h.expect(len(named.get("Data", {}).get("Token", "")) == 64, f"not registered: {str(named)[:200]}")

        def listed():
            return [item.get("text") or "" for item in shown_items("pluginName", "pluginView")
                    if (item.get("text") or "").startswith("line1")]
        text = h.wait_for(listed, "the plug-in listed under its name")[0]
        h.expect(text.startswith("line1 line2 nulevilW") and len(text) <= 256
                 and not re.search("[\x00-\x1f\x7f-\x9f\u200e\u200f\u061c\u202a-\u202e\u2066-\u2069]", text),
                 f"the name is shown as {text[:40]!r}... ({len(text)} characters)")
        problems = layout_check.fits(h, "the plug-in window listing a hostile name")
        h.expect(not problems, "\n".join(problems))
        hostile.close()

        def removed():
            h.click(window, *MENU)
            if h.within(lambda: shown_items("removeAllMenuItem"), 5):
                click_item(h, window, "removeAllMenuItem")
            return h.within(lambda: not listed(), 5)
        h.wait_for(removed, "the plug-in removed by the menu's entry", 45, 0)

    with h.step("the server switch turns the server off again"):
        h.click(window, *SERVER_SWITCH)
        h.wait_for(lambda: not reachable(adopted), "the plug-in API closed after the switch")
        h.expect(h.stop() == 0, "the program did not end with 0 after the plug-in window")
        h.expect(h.settings_value("ApiPlugin", "size") in (None, "0"), "removed plug-ins were stored")
        h.expect(h.settings_value("General", "pluginApiEnabled") == "false", "the switched-off server was not stored")
        h.expect(h.settings_value("Model_0", "pluginTrackingDeviceToken") in (None, ""),
                 "the character still follows a removed plug-in")


harness.run(scenario)
