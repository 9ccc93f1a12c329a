"""The main window: the first start's tips, the stage as the offscreen renderer draws it, menus
that slide away on a double click, the lock, dragging the model; ending and starting again
(SIGTERM, also to a program whose GUI thread is stuck, a second instance, a crash, closing the last
window) with the scene kept; the stage draws the scene's picture once, with no copy of it and no
empty scripts' layer over it."""
import os
import re

import harness
import layout_check

CRASH_QUESTION = "(ログ送信のお願い|Request to send the log)"


def menu_region(h, picture: str) -> str:
    name = f"{picture}-menu"
    h.crop(picture, f"52x300+6+{h.menu_top() + 6}", name)
    return name


def drag_model(h, locked: bool) -> None:
    """A left drag on the model moves it, unless the models are locked: the stage changes where
    the model was and where it went."""
    # Away from the lock button, whose tooltip would count as part of the model: the stage
    # left of the button is plain again once the tooltip has faded.
    w, hh = h.size(h.main)
    h.pointer(h.main, w // 2, 20)
    # The button's tooltip shows 300 ms into a hover, and a loaded program takes the pointer's
    # leave frames after it was sent: a first look can find no tooltip that shows a moment later
    # and then takes the drag's press. The stage is plain once the program has run frames past
    # the move and a second look a moment after the first finds none either.
    hooks = os.environ["VIZA_TEST_HOOKS"]
    moved_at = layout_check.frames_run(hooks)

    def no_tooltip():
        return h.colours(h.crop(h.shot("before_drag"), f"240x40+{w - 300}+{hh - 56}", "tooltip")) <= 2

    def plain():
        if layout_check.frames_run(hooks) < moved_at + 20 or not no_tooltip():
            return False
        h.pause(0.5)
        return no_tooltip()
    h.wait_for(plain, "the lock button's tooltip does not go", 30, 0.2)
    box = h.stage_box("before_drag")
    h.expect(box, "no model to drag on the stage")
    bw, bh, x, y = box
    cx, cy, dx = x + bw // 2, y + bh // 2, -220
    h.drag(h.main, [(cx + dx * step // 11, cy) for step in range(12)])
    left = max(x + dx, 0)

    def changes():
        h.shot("after_drag")
        return (h.differing(h.crop("before_drag", f"{bw}x{bh}+{x}+{y}", "before-was"),
                            h.crop("after_drag", f"{bw}x{bh}+{x}+{y}", "after-was")),
                h.differing(h.crop("before_drag", f"{bw}x{bh}+{left}+{y}", "before-went"),
                            h.crop("after_drag", f"{bw}x{bh}+{left}+{y}", "after-went")))
    if locked:
        h.pause(1.5)  # nothing may move: there is no change to wait for
        was, went = changes()
    else:
        # A loaded machine can take the drag's events seconds after they were sent: the model
        # is looked for where it went until it shows there.
        moved = []

        def arrived():
            moved[:] = changes()
            return moved[0] > bw * bh // 10 and moved[1] > bw * bh // 10
        h.within(arrived, 30, 0.3)  # the checks below say what did not happen
        was, went = moved
    h.note(f"drag{' (locked)' if locked else ''}: {was} pixels changed where the model was, {went} where it went")
    if locked:
        h.expect(was < bw * bh // 10, "a locked model moved with the drag")
        return
    h.expect(was > bw * bh // 10, "the drag left the model where it was")
    h.expect(went > bw * bh // 10, "the drag did not bring the model where it went")


def stage_items(h, within: str):
    """The types of the shown items inside the main window's item WITHIN, read from the
    program's layout hook."""
    layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
    for window in layout.get("windows", []):
        if not re.search(h.MAIN_TITLE, window.get("title") or ""):
            continue
        items = window["items"]
        return [item["type"] for index, item in enumerate(items) if layout_check.inside(items, index, within)]
    return []


def scenario(h: harness.Harness):
    layout_check.hooks(h)
    h.start_signed_in(model=False)  # the tips cover the stage
    w, hh = h.size(h.main)

    with h.step("the first window of the first run shows its tips over the dimmed window"):
        h.wait_for(lambda: h.try_grab(h.main, "tips-first") and h.mean("tips-first") > 20, "the tips show nothing", 20)
        # The character shows through the dimmed layer once the start has finished.
        if not h.within(lambda: h.try_grab(h.main, "tips") and h.differing("tips-first", "tips") > h.SAME, 10, 0.2):
            h.grab(h.main, "tips")
        # Its box keeps them away at the next start; a click anywhere hides them.
        h.pause(0.5)
        h.click(h.main, w // 2, hh // 2 + 110)
        h.pause(0.3)
        h.click(h.main, w // 2, 40)

        def untipped():
            h.shot("untipped")
            return h.mean("tips") * 10 < h.mean("untipped") * 8
        h.wait_for(untipped, "no dimmed tips at the first start, or a click does not hide them", 10, 0.2)
        h.note(f"tips: brightness {h.mean('tips')} with the tips, {h.mean('untipped')} without")

    with h.step("the main window shows the character as the offscreen renderer draws it"):
        result = h.run_tool([h.tool("viza-scene"), "--size", f"{w}x{hh}", "--frames", "30", "--grab",
                             h.picture("scene")])
        h.expect(result.returncode == 0, f"viza-scene drew nothing: {result.stderr[-300:]}")
        total = w * hh
        # The window's buttons and their text show before the character does.
        differing = None

        def alike():
            nonlocal differing
            if not h.try_grab(h.main, "main"):
                return False
            differing = h.differing("main", "scene", fuzz=10)
            return differing * 50 < total
        h.within(alike, 10, 0.2)
        h.expect(h.colours("main") > 100, "the main window shows no picture")
        h.note(f"main window {w}x{hh}: {differing} of {total} pixels differ from the offscreen picture")
        h.expect(differing is not None and differing * 50 < total,
                 "the main window's picture differs from the offscreen renderer's")
        h.matches_stored("main", "main-window", 20)

    with h.step("the stage shows the scene's own picture: no layer copies it, no empty scripts' layer covers it"):
        shown = []

        def listed():
            shown[:] = stage_items(h, "captureArea")
            return any(kind.endswith("SceneTextureView") for kind in shown)
        h.wait_for(listed, "the stage shows no view of the scene's picture", 20, 0.3)
        copies = [kind for kind in shown if "ShaderEffectSource" in kind]
        painted = [kind for kind in stage_items(h, "scriptLayer") if kind.endswith("PaintedItem")]
        h.note(f"stage: {len(shown)} items shown, copies {copies}, scripts' layers {painted}")
        h.expect(not copies, f"a layer copies the scene's picture each frame: {copies}")
        h.expect(not painted, "the scripts' layer is shown with no script to draw")

    with h.step("a double click on the stage slides the menus away, another brings them back"):
        h.activate(h.main)
        h.shot("menus_shown")
        shown = menu_region(h, "menus_shown")
        h.double_click(h.main, w // 2, 30)

        def hidden():
            h.shot("menus_hidden")
            return h.differing(shown, menu_region(h, "menus_hidden")) > 1000
        h.wait_for(hidden, "a double click on the stage does not hide the menu", 10, 0.2)
        h.pause(0.5)  # the slide ends
        h.shot("menus_hidden")
        gone = h.differing(shown, menu_region(h, "menus_hidden"))
        h.double_click(h.main, w // 2, 30)

        def back():
            h.shot("menus_back")
            return 3 * h.differing(shown, menu_region(h, "menus_back")) + 200 < gone
        h.wait_for(back, "a second double click does not bring the menu back", 10, 0.2)
        h.note(f"menus: {gone} pixels of the menu changed when hidden")

    with h.step("the lock keeps a drag from moving the model until it is pressed again"):
        h.press(h.quick_button(4))
        h.pause(0.5)
        drag_model(h, locked=True)
        h.press(h.quick_button(4))
        h.pause(0.5)
    with h.step("a left drag on the model moves it"):
        drag_model(h, locked=False)

    with h.step("SIGTERM ends the program with 0 and removes running.lock"):
        h.expect(h.stop() == 0, "the program did not end with 0 on SIGTERM")
        h.expect(not (h.data / "running.lock").exists(), "running.lock stays after a normal end")

    with h.step("a second instance leaves at once with 4 and touches nothing of the first"):
        h.start_signed_in()
        lock = h.data / "running.lock"
        h.wait_for(lock.exists, "no running.lock while the program runs")
        before = lock.read_bytes()
        code = h.run_again()
        h.expect(code == 4, f"a second instance ended with {code}, not 4")
        h.expect(lock.read_bytes() == before, "the second instance changed running.lock")

    with h.step("after a kill -9 the next start warns of the crash and asks to send the log"):
        h.kill()
        h.expect(lock.exists(), "running.lock did not survive the kill")
        h.start()
        h.expect(h.in_log(r"Previous session did not shut down cleanly \(crash detected\)", 20), "no crash warning")
        h.expect(h.in_log("  Previous session: started="), "no previous-session line")
        h.expect(h.in_log("Crash log"), "no crash-log line")
        h.main_window()
        question = h.window(CRASH_QUESTION, what="the first window after a crash does not ask to send the log")
        h.close(question)
        h.expect(h.gone(CRASH_QUESTION), "the question about the log stays")

    with h.step("closing the last window ends the program with 0"):
        # The model's settings saved with the quick button, so that closing asks nothing; its
        # banner goes after three seconds, and the pointer leaves the buttons.
        # The start after the kill may still be loading the scene when the question is closed.
        h.pointer(h.main, 700, 20)
        h.wait_model()
        model = h.stage_box(h.shot("before_save"))
        h.expect(model, "no character on the stage before the save")
        h.press(h.quick_button(2))
        h.pointer(h.main, 700, 20)
        h.pause(4)
        # On a loaded machine the banner can stay longer: the stage is taken once it shows the
        # character alone again, as it stood before the save.
        h.within(lambda: (box := h.stage_box(h.shot("before_close")))
                 and all(abs(a - b) <= 4 for a, b in zip(model, box)), 20, 0.5)
        h.close(h.main)
        try:
            code = h.wait_end("", 10)
        except harness.Failure:
            titles = "|".join(h.title(w) for w in h.windows("."))
            h.fail(f"the program goes on after its last window closed (windows shown: {titles})")
        h.expect(code == 0, f"closing the last window ended the program with {code}")
        h.expect(not lock.exists(), "running.lock stays after the last window closed")

    with h.step("SIGTERM ends a program whose GUI thread is stuck, with 6 and without running.lock"):
        # The test hook puts the GUI thread to sleep as soon as the event loop runs: nothing is
        # loaded or saved, so the next step still finds the scene the closed window left.
        os.environ["VIZA_TEST_BLOCK_GUI_MS"] = "120000"
        try:
            h.start()
        finally:
            del os.environ["VIZA_TEST_BLOCK_GUI_MS"]
        h.expect(h.in_log(r"\[blockGuiThreadIfAsked\] The GUI thread sleeps", 30), "the GUI thread does not sleep")
        h.expect(lock.exists(), "no running.lock while the program runs")
        code = h.stop()
        h.expect(code == 6, f"SIGTERM to the stuck program ended it with {code}, not 6")
        h.expect(not lock.exists(), "running.lock stays after the end the watchdog forced on SIGTERM")
        h.expect(h.in_log(r"\[watchQuitSignals\] Not ended [0-9]+ ms after SIGTERM", 5), "no log line of the forced end")

    with h.step("the next start shows the scene as it was, and takes neither end for a crash"):
        h.start()
        h.main_window()
        h.wait_drawn(h.main)
        h.pointer(h.main, 700, 20)
        if not h.within(lambda: h.stage_box(h.shot("after_close")), 30, 0.3):
            h.fail("the next start shows no character: the scene was not restored")
        h.wait_model()
        h.expect(not h.windows(f"^{CRASH_QUESTION}$"), "a normal or a forced end after SIGTERM was taken for a crash")
        h.shot("after_close")
        before, after = h.stage_box("before_close"), h.stage_box("after_close")
        h.expect(before and after, "no character on the stage before or after closing the last window")
        h.note(f"the character stood at {before}, at the next start at {after}")
        h.expect(all(abs(a - b) <= 40 for a, b in zip(before, after)), "the next start does not restore the scene")

    with h.step("a size changed a moment before the end is kept"):
        # The stored size is the window's less its frame.
        size = h.size(h.main)
        frame = size[0] - int(h.store_value("mainWindow", "width"))
        h.resize(h.main, size[0] - 100, size[1])
        h.pause(0.2)
        h.expect(h.stop() == 0, "the restarted program did not end with 0")
        stored = h.store_value("mainWindow", "width")
        h.expect(stored == str(size[0] - 100 - frame), f"a size changed just before the end was not kept ({stored})")


harness.run(scenario)
