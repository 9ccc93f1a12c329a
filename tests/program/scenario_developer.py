"""The developer window: F12 in the main window opens it, with an FPS counter in the main
window's top-right corner; its performance tab lists the sections each frame measures; the log
file keeps receiving lines while it is open; F12 again closes the window and the counter."""
import harness
import layout_check

DEVTOOLS = r"^DevTools \("
CORNER = 32


def corner(h, picture: str, name: str):
    w, _ = h.image_size(picture)
    return h.crop(picture, f"{CORNER}x{CORNER}+{w - CORNER}+0", name)


def counter_shown(h, picture) -> bool:
    """The counter's dark square covers the corner: most of its pixels changed, and it is dark."""
    changed = h.differing(corner(h, "before", "corner_before"), picture)
    return changed > CORNER * CORNER // 2 and h.mean(picture) < 200


def toggle(h, shown: bool, what: str) -> None:
    """F12 in the main window until the developer window is shown (or gone). A press toggles,
    so the next one waits until the last had time to show."""
    def reached():
        return bool(h.windows(DEVTOOLS)) == shown
    for _ in range(3):
        h.activate(h.main)
        h.key("F12")
        if h.within(reached, 20):
            return
    h.fail(what)


def scenario(h: harness.Harness):
    h.without_tips()
    layout_check.hooks(h)
    h.start_signed_in()
    h.wait_drawn(h.main)
    h.shot("before")

    with h.step("F12 in the main window opens the developer window and a counter in its corner"):
        toggle(h, True, "F12 in the main window opens no developer window")
        tools = h.window(DEVTOOLS, what="the developer window has no window of its own")
        h.move(tools, 1000, 600)

        def counted():
            h.shot("with_counter")
            return counter_shown(h, corner(h, "with_counter", "counter"))
        h.wait_for(counted, "no FPS counter shows in the main window's top-right corner", 20, 0.5)

    with h.step("the performance tab lists the frame's sections"):
        def listed():
            layout = layout_check.read_layout(str(h.path("hooks")))
            for window in layout.get("windows", []):
                if not (window.get("title") or "").startswith("DevTools ("):
                    continue
                names = [item.get("text") for item in window["items"] if item.get("name") == "performanceName"]
                if "Main" in names:
                    return names
            return None
        names = h.wait_for(listed, "the performance table lists no section of the frame", 20, 0.5)
        h.note(f"sections: {names}")

    with h.step("the log file keeps receiving lines while the developer window is open"):
        x, y = layout_check.item_centre(h, "treeTab", DEVTOOLS)
        before = h.log_count("No dev tools")

        def logged():
            h.click(tools, x, y)
            bx, by = layout_check.item_centre(h, "coreTreeButton", DEVTOOLS, timeout=5)
            h.click(tools, bx, by)
            return h.in_log("No dev tools", 3) and h.log_count("No dev tools") > before
        h.wait_for(logged, "a warning of the developer window never reached log.txt", 40, 0.5)

    with h.step("F12 again closes the developer window and the counter"):
        toggle(h, False, "F12 does not close the developer window")

        def cleared():
            h.shot("after")
            return not counter_shown(h, corner(h, "after", "corner_after"))
        h.wait_for(cleared, "the FPS counter stays after the developer window closed", 20, 0.5)

    h.expect(h.stop() == 0, "the program did not end with 0")


harness.run(scenario)
