"""Plug-ins: with the plug-in API switched on in settings.ini, the program serves plug-ins on its
loopback port. A plug-in registers and is refused until it is enabled; the program stores it at
its end; once the user has enabled it (in settings.ini, as the plug-in window is not built), the
next start lets its stored token in, serves it and sends it the character's frames; chosen as
the character's tracking device it turns the character's head, and it colours the character on
the stage and gives it back its own colours. The plug-in window turns the server on and off, and
a new plug-in is approved from its row's switch and then served."""
import base64
import json
import os
import socket
import struct
import time

import harness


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
        else:
            header += bytes([0x80 | 126]) + struct.pack(">H", len(body))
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
        # As the camera menu's choice of the plug-in as the character's tracking device.
        h.setting("pluginTrackingDeviceToken", token, group="Model_0")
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

    with h.step("the plug-in as the character's tracking device turns its head on the stage"):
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
        plugin.close()
        h.expect(h.stop() == 0, "the program did not end with 0 after serving a plug-in")

    plugin_window(h, port)


# Where the plug-in window's controls are, at its first size (480 x 600): the server switch in
# the centred server bar, the enable switch of each installed row's card (44 high, 6 apart below
# a 40 px bar and 4 px header) and the approval popup's "yes", centred.
SERVER_SWITCH = (168, 20)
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


def enable_switch(row: int):
    return 48, 40 + 4 + row * 50 + 22


def menu_entry(h: harness.Harness, name: str):
    """A picture of the settings menu's plug-in entry, the menu opened for it and closed again."""
    h.activate(h.main)
    h.press(h.settings_button())
    h.pause(0.8)
    x, y = h.settings_entry(4)
    entry = h.crop(h.shot(name), f"120x20+{x - 50}+{y - 10}", f"{name}-entry")
    h.key("Escape", window=h.main)
    h.pause(0.3)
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
        registered = plugin.ask("RegisterPlugin", {"Name": "Window", "Developer": "Tests", "Version": "2"})
        token = registered.get("Data", {}).get("Token", "")
        h.expect(len(token) == 64, f"no token in {registered}")
        shown = h.picture("plugin-window-on")
        h.wait_for(lambda: h.differing(shown, h.grab(window, "plugin-window-listed")) > 200,
                   "the new plug-in's row in the window")
        listed = h.picture("plugin-window-listed")
        h.click(window, *enable_switch(1))
        h.wait_for(lambda: h.differing(listed, h.grab(window, "plugin-window-approval")) > 2000,
                   "the approval popup over the window")
        h.click(window, *YES)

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
        folded = h.grab(window, "plugin-window-launcher")
        h.click(window, *HEADER_1)
        h.wait_for(lambda: h.differing(folded, h.grab(window, "plugin-window-unfolded")) > 2000,
                   "the second row unfolded")
        h.click(window, *AUTO_START_1)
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

    with h.step("the menu's entry removes every plug-in at once"):
        listed = h.grab(window, "plugin-window-before-removal")
        h.click(window, *MENU)
        h.pause(0.5)
        h.click(window, *REMOVE_ALL)
        h.wait_for(lambda: h.differing(listed, h.grab(window, "plugin-window-empty")) > 2000,
                   "the window without its rows")

    with h.step("the server switch turns the server off again"):
        h.click(window, *SERVER_SWITCH)
        h.wait_for(lambda: not reachable(port), "the plug-in API closed after the switch")
        h.expect(h.stop() == 0, "the program did not end with 0 after the plug-in window")
        h.expect(h.settings_value("ApiPlugin", "size") in (None, "0"), "removed plug-ins were stored")
        h.expect(h.settings_value("General", "pluginApiEnabled") == "false", "the switched-off server was not stored")


harness.run(scenario)
