"""The script window: the extra menu's "スクリプト" opens the script manager with the application's
group and the demo character's; its header switch turns scripting on; "作成" with the template
hello.js writes the script into the scripts folder as a switched-off row, whose switch runs it
(the main window's banner shows "Script Start"); "Log" shows the script's greeting in the script
console and "クリア" empties it; after a restart the script is still on and runs again. A model
read from a .zip with a script of its own shows, in its group, that its scripts are not
approved; switching the script on asks first, and after "Yes" the script runs."""
import os
import re
import shutil
import threading
import time

import harness
import layout_check

WINDOW = "(スクリプトマネージャー|Script Manager)"
LOG = "Script Log"
NOTICE = "(モデル改変時の注意事項！|Notes on editing models!)"
APPROVAL = "(スクリプトの承認|Approve scripts)"


def items(h, title: str):
    """The shown items of the first window titled TITLE, empty while there is none."""
    layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
    for window in layout.get("windows", []):
        if re.search(title, window.get("title") or ""):
            return [item for item in window["items"] if item["visibleRect"][2] > 0 and item["visibleRect"][3] > 0]
    return []


def texts(h, title: str):
    return [item.get("text") for item in items(h, title) if item.get("text")]


def text_centre(h, title: str, pattern: str, what: str):
    """The middle of the first shown text of the window that matches PATTERN."""
    found = []

    def shown():
        for item in items(h, title):
            if re.fullmatch(pattern, item.get("text") or ""):
                x, y, w, hgt = item["visibleRect"]
                found[:] = [(int(x + w / 2), int(y + hgt / 2))]
                return True
        return False
    h.wait_for(shown, what, 20, 0.3)
    return found[0]


def has_item(h, title: str, name: str) -> bool:
    return any(item.get("name") == name for item in items(h, title))


def banner_shows(h, text: str) -> bool:
    return any(text in t for t in texts(h, h.MAIN_TITLE))


def watch_banner(h, text: str) -> threading.Event:
    """Set once the main window's banner shows TEXT. The banner shows for 3 s, which a loaded
    machine may spend before the next look: it is watched from now on, also while the program
    still starts."""
    seen = threading.Event()

    def watch():
        deadline = time.monotonic() + 120
        while not seen.is_set() and time.monotonic() < deadline:
            try:
                if banner_shows(h, text):
                    seen.set()
            except Exception:  # the program is still starting or already gone
                pass
            time.sleep(0.2)
    threading.Thread(target=watch, daemon=True).start()
    return seen


def zipped_model(h, script: str):
    """The demo character packed into a .zip with SCRIPT as its scripts/hello.js; the folder it
    was packed from is gone, so that only the archive holds the script."""
    folder = h.demo_character("archive/Nori")
    (folder / "scripts").mkdir()
    (folder / "scripts" / "hello.js").write_text(script, encoding="utf-8")
    archive = shutil.make_archive(str(folder), "zip", folder)
    shutil.rmtree(folder)
    return archive


def choose_template(h, window: int, name: str) -> None:
    """Opens the create dialog's template box and picks NAME. A loaded machine may lose the click
    while the dialog still comes in: while the list stays shut, the box is clicked again."""
    for _ in range(4):
        h.click(window, *layout_check.item_centre(h, "templateBox", WINDOW))
        if h.within(lambda: name in texts(h, WINDOW), 5):
            break
    h.click(window, *text_centre(h, WINDOW, re.escape(name), f"the template box lists no {name}"))


def open_script_window(h) -> int:
    """The script manager from the extra menu; the notice on the use of models that comes with it
    is closed, as a person who read it does."""
    h.activate(h.main)
    h.press(h.settings_button())
    h.press(h.settings_entry(5))
    window = h.window(WINDOW, what="the extra menu's script entry opened no script manager")
    notice = h.window(NOTICE, what="no notice on the use of models came with the script manager")
    close_notice_above(h, notice, WINDOW)
    h.activate(window)
    return window


def close_notice_above(h, notice: int, below: str) -> None:
    """Closes the notice on the use of models with a click on its own Close button, which only
    reaches the button while the notice lies above the window BELOW that brought it (the two
    overlap); that window stays open."""
    h.wait_drawn(notice, "the notice on the use of models (covered by another window?)")
    h.click(notice, *layout_check.item_centre(h, "closeButton", NOTICE))
    h.expect(h.gone(NOTICE), "a click on the notice's Close did not close it: the notice lies under another window")
    # A loaded window manager may show the window as unmapped for a moment while the notice
    # above it goes away: it must be there again within a few seconds.
    h.expect(h.within(lambda: h.windows(f"^{below}$"), 10), "the window under the notice went with it")


def scenario(h: harness.Harness):
    h.demo_character()
    h.without_tips()
    layout_check.hooks(h)
    h.start_signed_in()
    scripts = h.data / "scripts"

    with h.step("the extra menu's script entry opens the script manager with its groups"):
        window = open_script_window(h)
        layout_check.item_centre(h, "scriptGroup_1", WINDOW)
        shown = texts(h, WINDOW)
        h.expect("Application" in shown, f"the script manager shows no Application group: {shown}")
        h.grab(window, "script-window", "the script manager")

    # The switch's state shows when the script runs below, and in the settings the program keeps.
    with h.step("the header switch turns scripting on"):
        h.click(window, *layout_check.item_centre(h, "scriptEnabledSwitch", WINDOW))

    with h.step("a script made from the hello.js template is a switched-off row that runs when switched on"):
        h.click(window, *layout_check.item_centre(h, "createButton", WINDOW, within="scriptGroup_0"))
        choose_template(h, window, "hello.js")
        # The box itself shows the chosen name once its list has closed.
        h.wait_for(lambda: texts(h, WINDOW).count("hello.js") == 1, "the template list stayed open", 10)
        h.click(window, *layout_check.item_centre(h, "createScriptButton", WINDOW))
        h.wait_for(lambda: (scripts / "hello.js").exists(), "no hello.js in the scripts folder", 20)
        h.expect("Script Start" in (scripts / "hello.js").read_text(encoding="utf-8-sig"),
                 "hello.js does not hold the template's code")
        switch = layout_check.item_centre(h, "scriptSwitch_hello.js", WINDOW, within="scriptGroup_0")
        h.expect(not banner_shows(h, "Script Start"), "the new script ran before it was switched on")
        h.click(window, *switch)
        h.wait_for(lambda: banner_shows(h, "Script Start"), "switching hello.js on did not show \"Script Start\"", 30)

    with h.step("the log shows the script's greeting and \"クリア\" empties it"):
        h.click(window, *layout_check.item_centre(h, "logButton", WINDOW))
        log = h.window(LOG, what="\"Log\" opened no script log")
        text_centre(h, LOG, r"hello\.js:3", "the script log shows no line of hello.js")
        h.grab(log, "script-log", "the script log")
        h.click(log, *layout_check.item_centre(h, "clearButton", LOG))
        h.wait_for(lambda: not has_item(h, LOG, "logLine"), "\"クリア\" left lines in the script log", 10)

    h.expect(h.stop() == 0, "the program did not end with 0")
    h.expect(h.settings_value("General", "scriptEnabled") == "true", "the header switch did not keep scripting on")

    with h.step("after a restart the script is still on and runs again"):
        seen = watch_banner(h, "Script Start")
        h.start_signed_in()
        h.wait_for(seen.is_set, "the script did not run again after a restart", 60)
        open_script_window(h)
        h.wait_for(lambda: has_item(h, WINDOW, "scriptSwitch_hello.js"), "the script manager lost hello.js", 20)
        h.expect(h.settings_value("General", "scriptEnabled") == "true", "scripting was off after the restart")
    h.expect(h.stop() == 0, "the program did not end with 0 after the restart")

    with h.step("a model from a .zip asks before its script runs, and runs it after \"Yes\""):
        message = "Archived Script Start"
        archive = zipped_model(h, f'function start() {{\n    viza.showMessage("{message}");\n}}\n')
        h.setting("path", archive, group="Model_0")
        h.start_signed_in()
        window = open_script_window(h)
        group = "scriptGroup_1"
        layout_check.item_centre(h, "scriptApprovalNotice", WINDOW, within=group)
        h.grab(window, "script-window-unapproved", "the script manager with the archive's group")
        h.expect(not banner_shows(h, message), "the archive's script ran before it was approved")
        # A loaded machine may lose the click on the switch: it is clicked again while no
        # question comes.
        for _ in range(4):
            h.click(window, *layout_check.item_centre(h, "scriptSwitch_hello.js", WINDOW, within=group))
            if h.within(lambda: h.windows(APPROVAL), 8):
                break
        box = h.window(APPROVAL, what="switching the archive's script on asked nothing")
        seen = watch_banner(h, message)
        for _ in range(4):
            h.activate(box)
            h.key("Return")
            if h.within(lambda: not h.windows(APPROVAL), 5):
                break
        h.expect(h.gone(APPROVAL), "\"Yes\" left the question open")
        h.wait_for(seen.is_set, f"after \"Yes\" the banner did not show \"{message}\"", 30)
        h.wait_for(lambda: not has_item(h, WINDOW, "scriptApprovalNotice"),
                   "the group still says its scripts are not approved", 10)
    h.expect(h.stop() == 0, "the program did not end with 0 after the archive's script ran")


harness.run(scenario)
