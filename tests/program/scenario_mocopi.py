"""Motion capture: the mocopi window from the camera menu starts listening and shows it waiting,
a sender on this machine makes it show connected, and it stops again."""
import harness

WAITING, CONNECTED = "#fff500", "#2eff1c"


def scenario(h: harness.Harness):
    port = harness.free_port()
    h.setting("mocopiPort", str(port))
    h.without_tips()
    h.start_signed_in()
    h.move(h.main, 0, 0)

    with h.step("the camera menu opens the mocopi window, whose button starts listening"):
        window = h.camera_menu_window(386, "^mocopi (設定|settings)", "mocopi window")
        h.pause(0.5)
        h.click(window, 216, 176)
        h.wait_for(lambda: h.try_grab(window, "mocopi-wait") and h.pixels_of("mocopi-wait", WAITING) > 20,
                   "the mocopi window does not show the receiver waiting", 10, 0.2)
    with h.step("a sender on this machine shows connected"):
        sender = h.spawn("mocopi", [h.tool("viza-mocopi-sender"), "--port", port, "--to", "127.0.0.1", "--rate", "30",
                                    "--frames", "150", "--pose", "wave"])
        h.wait_for(lambda: h.try_grab(window, "mocopi-on") and h.pixels_of("mocopi-on", CONNECTED) > 20,
                   "the mocopi window does not show the sender", 10, 0.2)
        h.note(f"mocopi window: {h.pixels_of('mocopi-on', CONNECTED)} pixels of the connected colour while the sender streams")
        sender.wait(30)
    with h.step("its button stops listening"):
        h.click(window, 216, 176)
        h.wait_for(lambda: h.try_grab(window, "mocopi-off") and h.pixels_of("mocopi-off", CONNECTED) < 5
                   and h.pixels_of("mocopi-off", WAITING) < 5, "the mocopi window still shows the receiver", 10, 0.2)
        h.close(window)
        h.expect(h.stop() == 0, "the program did not end with 0")


harness.run(scenario)
