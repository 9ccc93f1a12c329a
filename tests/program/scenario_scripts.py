"""Scripts: the enabled application scripts of the scripts folder run every frame, and one whose
update never ends is cut off after its 5 s while the others go on; a script's timer opens a
message box through the `Viza` object, and closing it calls the script back; a script's drawing
shows over the stage, a key pressed in the main window moves the model through it, it stays
switched on across a restart, and a key callback that never ends is cut off too. A script that
hands the model NaN and infinities is told so and the model stays on the stage, also after a
restart with scripts off from a settings file that an earlier version stored such a placement
in; a script opening a thousand message boxes in a loop opens eight. A run that ends inside a
script (a search the interruption does not stop, which the watchdog ends the program over)
leaves that script off at the next start, which says so in the English interface's words."""
import os
import re
import threading
import time

import harness
import layout_check

STUCK = "function update() { for (;;) {} }\n"
# Fails once, at its thirtieth frame: the failure tells that its frames went on.
ALIVE = 'var frames = 0;\nfunction update() { if (++frames == 30) throw new Error("thirty frames"); }\n'
# The box tells the version; its OK opens a second box, from the script's own callback.
DIALOG = """function start() {
    Viza.setTimeout(300, function () {
        Viza.openMessageDialog("Script dialog", "Version " + Viza.version,
                               function () { Viza.openMessageDialog("Script dialog closed", "") });
    });
}
"""

# A red rectangle over the stage; K moves the current model to the right.
PAINT_MOVE = """function paint(painter) {
    painter.clear();
    painter.pen = viza.rgb(1, 0, 0);
    painter.brush = viza.rgb(1, 0, 0);
    painter.drawRect(90, 90, 80, 50);
}
function onKeyDown(key) {
    if (key == "K" && Viza.currentModel)
        Viza.currentModel.move({ X: 0.4, Delay: 0.5 });
}
"""
# A search that does not stop when interrupted: the watchdog ends the program.
RUNAWAY = "function update() { Array.prototype.includes.call({length: Math.pow(2, 53) - 1}, 1) }\n"
# J starts a key callback that never ends.
STUCK_KEY = 'function onKeyDown(key) { if (key == "J") for (;;) {} }\n'
# N hands the current model NaN and infinities, each told as a TypeError; F opens a thousand
# message boxes.
VALUES = """function onKeyDown(key) {
    if (key == "N" && Viza.currentModel) {
        try { Viza.currentModel.translate(NaN, Infinity) } catch (e) { if (e.name != "TypeError") throw e }
        try { Viza.currentModel.move({ X: NaN, Delay: 0 }) } catch (e) { if (e.name != "TypeError") throw e }
    }
    if (key == "F")
        for (var i = 0; i < 1000; ++i)
            Viza.openMessageDialog("Flood", "Box " + i);
}
"""
RED = "#ff0000"


def still_box(h: harness.Harness, name: str):
    """The models' box on the stage once it holds still (a move glides for a while)."""
    box = None

    def held():
        nonlocal box
        last, box = box, h.stage_box(h.shot(name))
        return last is not None and box is not None and all(abs(a - b) <= 8 for a, b in zip(last, box))
    h.wait_for(held, "the model does not hold still on the stage", 20, 0.5)
    return box


def stored_matrix(cells) -> str:
    """A placement as settings.ini keeps it: a variant of type 82 with the sixteen cells row by
    row as big-endian 32-bit words, every byte escaped."""
    words = "".join("".join(f"\\x{(cell >> shift) & 0xff:02x}" for shift in (24, 16, 8, 0)) for cell in cells)
    return "@Variant(\\0\\0\\0R" + words + ")"


ONE = 0x3f800000
# What a script's translate(NaN, Infinity) stored before such placements were refused.
NAN_PLACEMENT = [ONE, 0, 0, 0xffc00000, 0, ONE, 0, 0x7fc00000, 0, 0, ONE, 0, 0, 0, 0, ONE]


def red_pixels(h: harness.Harness, name: str) -> int:
    return h.pixels_of(h.shot(name), RED, fuzz=5)


def press_ok(h: harness.Harness, box: int, title: str) -> None:
    """Return on a message box; again while it stays, as a loaded machine may hand the first
    key to the box before it takes keys."""
    for _ in range(3):
        try:
            h.activate(box)
            h.key("Return", window=box)
        except harness.Failure:
            pass  # it closed in between
        if h.gone(title, timeout=8):
            return


def watch_main_window_texts(h: harness.Harness, pattern: str) -> list:
    """The texts of the main window that match PATTERN, gathered from now on while the program
    starts: a banner shows for 3 s, which a loaded machine may spend before a later look."""
    seen = []

    def watch():
        deadline = time.monotonic() + 120
        while not seen and time.monotonic() < deadline:
            try:
                layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"], timeout=2)
                seen.extend(item["text"] for window in layout.get("windows", [])
                            if re.search(h.MAIN_TITLE, window.get("title") or "")
                            for item in window["items"] if re.search(pattern, item.get("text") or ""))
            except Exception:  # the program is still starting
                pass
            time.sleep(0.2)
    threading.Thread(target=watch, daemon=True).start()
    return seen


def scenario(h: harness.Harness):
    paths = [h.write(f"scripts/{name}.js", text) for name, text in
             (("alive", ALIVE), ("stuck", STUCK), ("dialog", DIALOG), ("paint_move", PAINT_MOVE),
              ("stuck_key", STUCK_KEY), ("values", VALUES))]
    h.setting("scriptEnabled", "true")
    h.setting("enabledScriptPaths", ", ".join(f'"{path}"' for path in paths))
    h.without_tips()
    h.start_signed_in()

    with h.step("a script that never ends is cut off and the others go on"):
        failed = "Failed to call script! update\\(\\) ApplicationScript"
        h.wait_for(lambda: h.log_count(failed) >= 2,
                   f"a script that never ends held the others ({h.log_count(failed)} failures reported)", 60)
        h.expect(h.size(h.main) is not None, "the main window went with the stuck script")

    with h.step("a script's timer opens a message box, whose OK calls the script back"):
        box = h.window("Script dialog", what="a script's timer opened no message box")
        h.grab(box, "script-dialog", "the script's message box")
        press_ok(h, box, "Script dialog")
        closed = h.window("Script dialog closed", what="closing the script's message box did not call it back")
        h.expect(h.gone("Script dialog"), "the script's message box stayed after it was closed")
        press_ok(h, closed, "Script dialog closed")
        h.expect(h.gone("Script dialog closed"), "the second message box stayed after it was closed")

    with h.step("a script's drawing shows over the stage"):
        h.wait_for(lambda: red_pixels(h, "painted") > 3000, "the script's red rectangle is not on the stage", 30)

    with h.step("K in the main window moves the model through the script"):
        before = h.stage_box(h.shot("before-move"))
        h.expect(before is not None, "no model on the stage")
        h.activate(h.main)
        h.key("k")

        def moved():
            box = h.stage_box(h.shot("after-move"))
            return box is not None and box[0] + box[2] > before[0] + before[2] + 20

        h.wait_for(moved, "the model did not move to the right after K", 15)

    with h.step("NaN and infinities from a script are refused, the script told, the model kept"):
        h.activate(h.main)
        before = still_box(h, "before-nan")
        h.key("n")
        h.expect(h.in_log("Model.translate: the placement would hold a value that is no finite number", 30),
                 "the script was not told that its translate(NaN, Infinity) was refused")
        h.expect(h.in_log("move: X, Y, Scale, Rotation and Delay must give a placement of finite numbers", 30),
                 "the script was not told that its move({ X: NaN }) was refused")
        h.expect(h.log_count("Failed to call script! onKeyDown") == 0, "the refusal was not a TypeError the script caught")
        after = still_box(h, "after-nan")
        # The script's red rectangle alone would make a box too: the model's own box stays.
        h.expect(after is not None and all(abs(a - b) <= 30 for a, b in zip(before, after)),
                 f"the model left the stage after the script's NaN ({before} before, {after} after)")

    with h.step("a thousand message boxes from one loop open eight, told once"):
        h.activate(h.main)
        h.key("f")
        h.expect(h.in_log("already has 8 dialogs open; no more are opened", 30),
                 "the script's flood of message boxes was not told it is refused")
        boxes = h.wait_for(lambda: len(h.windows("^Flood$")) == 8 and h.windows("^Flood$"),
                           f"not eight of the script's message boxes show ({len(h.windows('^Flood$'))})", 30)
        h.expect(h.log_count("dialogs open; no more are opened") == 1, "the refusal was told more than once")
        for box in boxes:
            h.close(box)
        h.expect(h.gone("Flood", timeout=30), "the script's message boxes stayed after they were closed")

    with h.step("a key callback that never ends is cut off and the window repaints"):
        failed = "Failed to call script! onKeyDown"
        h.activate(h.main)
        h.key("j")
        h.wait_for(lambda: h.log_count(failed) >= 1, "the key callback that never ends was not cut off", 60)
        h.shot("after-stuck-key")
        h.wait_for(lambda: h.differing("after-stuck-key", h.shot("repainted")) > 0 or red_pixels(h, "still") > 3000,
                   "the main window stopped repainting after the stuck key callback", 30)
        h.expect(h.log_count(failed) == 1, f"the stuck key callback failed {h.log_count(failed)} times")

    h.expect(h.stop() == 0, "the program with a stuck script did not end with 0")
    stored = h.settings_value("Model_0", "matrix") or ""
    h.expect(stored.startswith("@Variant(") and "\\x7f\\xc0\\0\\0" not in stored and "\\xff\\xc0\\0\\0" not in stored,
             f"settings.ini keeps a placement of NaN for the model: {stored}")

    with h.step("after a restart the script is still switched on and draws again"):
        h.start_signed_in()
        h.wait_for(lambda: red_pixels(h, "painted-again") > 3000, "the script did not draw again after a restart",
                   30)
    h.expect(h.stop() == 0, "the program did not end with 0 after the restart")

    with h.step("a placement of NaN an earlier version stored is healed: the model shows with scripts off"):
        h.setting("matrix", stored_matrix(NAN_PLACEMENT), group="Model_0")
        h.setting("scriptEnabled", "false")
        h.start_signed_in()  # waits until the model stands on the stage
        h.expect(h.in_log("Placement that is no finite matrix, the default is taken", 30),
                 "the stored placement of NaN was not warned of")
        h.expect(red_pixels(h, "scripts-off") < 100, "a script drew while scripts were off")
    h.expect(h.stop() == 0, "the program did not end with 0 after the healed start")

    with h.step("a run that ends inside a script leaves it off at the next start, which says so in English"):
        inc = h.write("scripts/inc.js", RUNAWAY)
        h.setting("enabledScriptPaths", f'"{inc}"')
        h.setting("scriptEnabled", "true")
        h.start()
        code = h.wait_end("the watchdog did not end the program inside the script", 120)
        h.expect(code == 70, f"the program inside the script ended with {code}, not the watchdog's 70")
        layout_check.hooks(h)
        shown = watch_main_window_texts(h, "inc\\.js")
        h.start_signed_in()
        h.wait_for(lambda: shown, "the main window does not say why the script is off", 60, 0.2)
        expected = 'The app ended last time while the script "inc.js" was running, so the script has been switched off'
        h.expect(shown[0] == expected, f"the main window says {shown[0]!r}")
        paths = h.settings_value("General", "enabledScriptPaths") or ""
        h.expect("inc.js" not in paths, f"the script is still switched on: {paths}")
    h.expect(h.stop() == 0, "the program did not end with 0 after the run that ended inside a script")


harness.run(scenario)
