"""Phones on the local network: with the phone server on from the settings, a phone shows in the
face list and the face follows it; the model list sends a model to a phone, which fetches it;
the phone window stops and starts the server and shows a phone connected; a phone over USB,
through the multiplexer stand-in, shows in the face list and the face follows it."""
import os
import re
import socket
import subprocess

import harness
import layout_check

CONNECTED = "#2eff1c"


MODELS = "(モデル一覧|Model list)"


def shown_text(title: str, name: str):
    """The text of the shown item NAME of the window TITLE ("" for an item without text); None
    while it is not shown."""
    layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
    for window in layout.get("windows", []):
        if re.search(title, window.get("title") or ""):
            for item in window["items"]:
                if item.get("name") == name and item["visibleRect"][2] > 0 and item["visibleRect"][3] > 0:
                    return item.get("text") or ""
    return None


def phone_script(rounds: int) -> str:
    """The phone turns its head one way for a second and a half, then the other."""
    lines = ["name Test Phone", "found 1"]
    for _ in range(rounds):
        for yaw in (25, -25):
            for _ in range(15):
                lines.append("send ARKit/FaceTracking/CalculatedParameters s:face f:0 f:0 f:0 "
                             f"f:{yaw} f:0 f:0 f:1 f:1" + " f:0" * 10)
                lines.append("wait 100")
    return "\n".join(lines) + "\n"


def phone(h, what: str, script: str, *arguments: str):
    """A phone app on this machine, running SCRIPT."""
    path = h.path(f"{what}.txt")
    path.write_text(script)
    return h.spawn(what, [h.tool("viza-fake-phone"), *arguments, path])


def scenario(h: harness.Harness):
    model = h.demo_character()
    port = harness.free_port()
    h.setting("version", "2.7.2")
    h.setting("wifiMobileEnabled", "true")
    h.setting("port", str(port))
    h.setting("path", str(model / "Nori.model3.json"), group="Model_0")
    h.without_tips()
    layout_check.hooks(h)
    h.start_signed_in()
    h.move(h.main, 0, 0)

    with h.step("a phone on this machine shows in the face list right after OFF, and the face follows it"):
        sender = phone(h, "phone", phone_script(10), "--from", "127.0.0.1", "--to", f"127.0.0.1:{port}",
                       "--linger", "0")
        # The face list shows the phone once its first messages have reached the server; until
        # then its row is the first camera's, and the list is opened again.
        h.activate(h.main)

        def chosen():
            h.face_list(1)
            return h.in_log(r'Set face tracking device: Mobile "127\.0\.0\.1"', 5)
        h.wait_for(chosen, "the face list does not offer the phone", 30, 0)
        h.follows("the phone")
        h.end(sender)

    with h.step("the model list opens with its first model selected"):
        fetcher = phone(h, "fetch", "name Model fetcher\nface 6d1d 600 50\n", "--fetch", "--to",
                        f"127.0.0.1:{port}", "--linger", "0")
        h.pause(2)
        h.activate(h.main)
        h.press(h.menu_button(0))
        models = h.window(MODELS, what="the model list button opens no model list")
        h.wait_drawn(models, "the model list")
        # The property view beside the cards names the selected model.
        named = h.wait_for(lambda: shown_text(MODELS, "propertyName"), "the model list opens without its first model selected", 30, 0.3)
        h.note(f"model list: the property view names {named}")
    with h.step("its more-menu's entry sends the selected model to the phone chosen in the popup"):
        def menu_open():
            h.click(models, *layout_check.item_centre(h, "moreButton", MODELS))
            return h.within(lambda: shown_text(MODELS, "sendMenuItem") is not None, 5, 0.3)
        h.wait_for(menu_open, "the model list's more-menu does not open", 40, 0)
        h.click(models, *layout_check.item_centre(h, "sendMenuItem", MODELS))
        h.wait_for(lambda: shown_text(MODELS, "modelNameText") is not None, "the send popup does not open", 20, 0.3)
        h.pause(0.5)
        # The popup (500 x 600, centred): the phone list, its first entry, then the send button.
        h.click(models, 505, 317)
        h.pause(0.5)
        h.click(models, 505, 353)
        h.pause(0.5)
        h.click(models, 577, 513)
        h.expect(h.in_log("Send model to mobile:"), "the model list's popup sends no model")
        fetched = h.wait_for(lambda: re.search(r"(?m)^fetched (.*)$", h.path("fetch.out").read_text(errors="replace")),
                             "the model sent from the model list does not arrive at the phone", 30, 0.2)
        h.note(f"model list: the phone fetched {fetched[1]}")
        sizes = fetched[1].split()
        h.expect(len(sizes) >= 3 and int(sizes[2]) > 1000, "the phone fetched an empty model")
        h.end(fetcher)
        h.close(models)
        h.expect(h.gone("(モデル一覧|Model list)"), "the model list stays after its close")

    with h.step("the phone window stops the server the settings started, and starts it again"):
        mobile = h.camera_menu_window(350, "(モバイル接続|Mobile connection)", "phone window")
        h.pause(0.5)
        h.click(mobile, 203, 408)
        h.expect(h.in_log("Stop mobile server"), "the phone window's button does not stop the server")
        h.pause(1)
        h.grab(mobile, "mobile-off", "the phone window")
        h.click(mobile, 203, 408)
        h.expect(h.in_log(r"Start mobile server \d+"), "the phone window's button starts no server")
        wifi_port = re.findall(r"Start mobile server (\d+)", h.log_text())[-1]
        h.expect(h.in_log("Set face tracking device: Mobile waiting"), "starting Wi-Fi does not put the model in waiting")
    with h.step("a phone that sends its face is followed, and the window shows it connected"):
        sender = h.spawn("phone2", [h.tool("viza-fake-phone"), "--to", f"127.0.0.1:{wifi_port}", "-"],
                         stdin=subprocess.PIPE)
        sender.stdin.write(b"name Program test\nface 6d1c 150 40\n")
        sender.stdin.close()
        h.expect(h.in_log('Set face tracking device: Mobile wait "'), "the model does not follow the phone")
        green = 0

        def connected():
            nonlocal green
            green = h.pixels_of("mobile-on", CONNECTED) if h.try_grab(mobile, "mobile-on") else 0
            return green > 20
        h.wait_for(connected, "the phone window does not show the phone connected", 10, 0.2)
        h.note(f"phone window: {green} pixels of the connected colour while the phone sends")
        h.expect(h.pixels_of("mobile-off", CONNECTED) < 5, "the phone window shows a connection before one is made")
        sender.wait(30)
    with h.step("stopped again from the window"):
        h.click(mobile, 203, 408)
        h.wait_for(lambda: h.log_count("Stop mobile server") >= 2, "the phone window's button does not stop the server again",
                   10)
        h.close(mobile)
        h.expect(h.stop() == 0, "the program did not end with 0")

    with h.step("a phone over USB shows in the face list right after OFF, and the face follows it"):
        # The USB multiplexer stand-in, where the program looks for the system's, tunnels the
        # phone app's port to a phone app on this machine.
        app_port = harness.free_port(socket.SOCK_STREAM)
        usb_phone = phone(h, "usb-phone", phone_script(20), "--tunnel", str(app_port), "--linger", "0")
        h.path("usbmuxd.txt").write_text(f"attach 1 {app_port}\n")
        multiplexer = h.path("usbmuxd")
        usbmuxd = h.spawn("usbmuxd", [h.tool("viza-fake-usbmuxd"), "--socket", multiplexer, h.path("usbmuxd.txt")])
        h.wait_for(multiplexer.is_socket, "the USB multiplexer stand-in does not listen", 10)
        os.environ["USBMUXD_SOCKET_ADDRESS"] = f"UNIX:{multiplexer}"
        h.setting("wifiMobileEnabled")
        h.setting("usbMobileEnabled", "true")
        h.start_signed_in()
        h.move(h.main, 0, 0)
        h.activate(h.main)
        # The model still waits for the Wi-Fi phone of the steps before, and would take up any
        # phone by itself: OFF first, so that the face list is what chooses the USB phone.
        h.face_list(0)
        h.expect(h.in_log("Clear face tracking source"), "the face list's OFF does not clear the model's phone")

        # The phone shows once its tunnel has opened; until then the row is the first camera's.
        def chosen():
            h.face_list(1)
            return h.in_log('Set face tracking device: Mobile "USB1"', 5)
        h.wait_for(chosen, "the face list does not offer the USB phone", 30, 0)
        h.follows("the USB phone")
        h.expect(h.stop() == 0, "the program with the USB phone did not end with 0")
        h.end(usb_phone)
        h.end(usbmuxd)


harness.run(scenario)
