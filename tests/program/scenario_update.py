"""The update notice: with the installer's maintenance tool beside the program offering 2.8.0 over
the installed 2.7.2, the main menu's settings button carries the mark and the update window opens
by itself with the new version and the release notes of the services stand-in; "Skip version"
closes it and keeps it from opening by itself at the next start, while the menu entry still opens
it; "Update Now" ends the program with 0 and the tool's updater starts with the update repository.
With no update on offer the window says so and its buttons do nothing."""
import json
import os
import re
import shutil

import harness
import layout_check

WINDOW = "(アップデート情報|Update Information)"
REPOSITORY = "https://updates.example/viza/repository"
ANNOUNCED = "バージョン 2.8.0 への更新があります。"


def install_tool(h, installed: str, offered: str):
    """The fake maintenance tool as "maintenancetool" in the program's folder, the program
    installed at INSTALLED and offered at OFFERED."""
    tool = h.program_path.parent / "maintenancetool"
    if not tool.exists():
        shutil.copy2(h.tool("viza-fake-maintenancetool"), tool)
    state = {"version": "4.0.0", "packages": [
        {"name": "com.vexalo.orvena.viza", "displayName": "orvena VIZA", "installed": installed,
         "offered": offered, "size": 123456789}]}
    tool.with_name("maintenancetool.json").write_text(json.dumps(state))
    tool.with_name("maintenancetool.updater").unlink(missing_ok=True)
    return tool


def window_items(title: str):
    layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
    for window in layout.get("windows", []):
        if re.search(title, window.get("title") or ""):
            return window["items"]
    return []


def texts(title: str, within: str):
    """The texts shown inside the item named WITHIN of the window TITLE."""
    items = window_items(title)
    return [item["text"] for index, item in enumerate(items)
            if item.get("text") and (item.get("name") == within or layout_check.inside(items, index, within))]


def marked(h) -> bool:
    """Whether the main menu's settings button shows its notification mark."""
    items = window_items(h.MAIN_TITLE)
    return any(item["type"] == "XWNotificationDot" and layout_check.inside(items, index, "settingsButton")
               for index, item in enumerate(items))


def open_from_menu(h) -> int:
    h.press(h.settings_button())
    h.pause(0.5)
    h.press(h.settings_entry(0))
    return h.window(WINDOW, what="the menu's update entry opens no update window")


def click(h, window: int, name: str) -> None:
    h.click(window, *layout_check.item_centre(h, name, WINDOW))


def scenario(h: harness.Harness):
    h.demo_character()
    h.without_tips()
    layout_check.hooks(h)
    tool = install_tool(h, "2.7.2", "2.8.0")
    h.stored("updateRepository", REPOSITORY, group="services")
    h.start_signed_in(model=False)

    with h.step("a newer version marks the menu and opens the update window with its notes"):
        window = h.window(WINDOW, what="the update window does not open by itself")
        h.wait_drawn(window, "the update window")
        h.wait_for(lambda: ANNOUNCED in texts(WINDOW, "updateMessage"), "the update window does not name 2.8.0")
        h.wait_for(lambda: any("顔の追従が滑らかになりました。" in t for t in texts(WINDOW, "changeHistory")),
                   "the update window shows no release notes")
        notes = " ".join(texts(WINDOW, "changeHistory"))
        h.expect("mac notes" not in notes and "過去の更新情報は" not in notes,
                 f"the notes are not the Windows section alone: {notes[:200]}")
        h.expect(texts(WINDOW, "updateButton") == ["今すぐ更新"], f"the update button reads {texts(WINDOW, 'updateButton')}")
        h.wait_for(lambda: marked(h), "the settings button carries no notification mark")
        picture = h.grab(window, "update-window", "the update window")
        width, height = h.image_size(picture)
        area = h.crop(picture, f"{width - 40}x{height - 84 - 80}+20+60", "update-notes")
        h.expect(h.colours(area) > 8, "the picture of the update window shows no notes")
        h.expect(not layout_check.fits(h, "update window"), "the update window's layout does not fit")

    with h.step("skipping the version closes the window, which stays closed at the next start"):
        click(h, window, "skipButton")
        h.expect(h.gone(WINDOW), "the update window stays after skipping")
        h.expect(h.stop() == 0, "the program did not end with 0")
        h.expect(h.store_value("updateWindow", "skipVersion") == "2.8.0", "the skipped version was not kept")
        h.start_signed_in(model=False)
        h.wait_for(lambda: marked(h), "the settings button carries no mark after the restart")
        h.pause(3)
        h.expect(not h.windows(f"^{WINDOW}$"), "the update window opened by itself for a skipped version")

    with h.step("the menu entry still opens it, and updating ends the program and starts the updater"):
        window = open_from_menu(h)
        h.wait_for(lambda: ANNOUNCED in texts(WINDOW, "updateMessage"), "the opened window does not name 2.8.0")
        click(h, window, "updateButton")
        h.expect(h.wait_end("the program does not end after 今すぐ更新") == 0, "the program did not end with 0")
        marker = tool.with_name("maintenancetool.updater")
        h.wait_for(marker.exists, "the maintenance tool's updater did not start")
        h.expect(marker.read_text().strip() == f"--start-updater --set-temp-repository {REPOSITORY} autoProgress=true",
                 f"the updater was started with {marker.read_text().strip()!r}")

    with h.step("with no update on offer the window says so and its buttons do nothing"):
        install_tool(h, "2.8.0", "2.8.0")
        h.start_signed_in(model=False)
        h.pause(3)
        h.expect(not h.windows(f"^{WINDOW}$"), "the update window opened by itself without an update")
        h.expect(not marked(h), "the settings button carries a mark without an update")
        window = open_from_menu(h)
        h.wait_for(lambda: "バージョンの更新はありません。" in texts(WINDOW, "updateMessage"),
                   "the window does not say there is no update")
        h.expect(texts(WINDOW, "updateButton") == ["最新バージョンです"],
                 f"the update button reads {texts(WINDOW, 'updateButton')}")
        click(h, window, "updateButton")
        click(h, window, "skipButton")
        h.pause(2)
        h.expect(h.running(), "a disabled update button ended the program")
        h.expect(h.windows(f"^{WINDOW}$"), "a disabled skip button closed the window")
        h.expect(not tool.with_name("maintenancetool.updater").exists(), "the updater started without an update")
        h.close(window)
        h.expect(h.gone(WINDOW), "the update window does not close")
    h.expect(h.stop() == 0, "the program did not end with 0")


harness.run(scenario, language="ja")
