"""The options window: the settings menu opens it; choosing English in its language list turns its
texts English at once; the animation rate changes; Escape that closes the language list fires no
shortcut, while the reset shortcut's Escape, pressed where nothing takes it, asks in front of the
window it was pressed in; the OBS plug-in's notice closes with the window; a screenshot key set
with its key selector saves a screenshot when pressed; after a restart the language, the key and
the rate are as set. "提出用のログ情報を作成" asks for consent and then for a place, typed into the save dialog,
and writes a zip of the logs, the environment report and the settings without their tokens. After
a kill -9 the next start's consent dialog sends the crash log to the storage and the banner
says so."""
import json
import os
import re
import urllib.request
import zipfile

import harness
import layout_check

WINDOW = "(オプション|Options)"
CONSENT = "(同意事項|Consent)"
CRASH_QUESTION = "(ログ送信のお願い|Request to send the log)"
SAVE_DIALOG = "Save Log"
RESET = "(位置、拡縮、回転のリセット|Reset position, scale and rotation)"
# The main window's line for each reset question it asks, with the window it asks over.
RESET_ASKED = r"\[Main\] reset question"
OBS_NOTICE = "(OBSプラグインについて|About the OBS plug-in)"
SHOT = re.compile(r"^orvena VIZA \d{4}-\d\d-\d\d \d{9}\.png$")


def window_items(title: str):
    layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
    for window in layout.get("windows", []):
        if re.search(title, window.get("title") or ""):
            return window["items"]
    return []


def texts(title: str):
    return [item["text"] for item in window_items(title) if item.get("text")]


def click_item(h, window: int, name: str, title: str = WINDOW, within: str = None) -> None:
    h.click(window, *layout_check.item_centre(h, name, title, within=within))


def click_text(h, window: int, text: str, title: str = WINDOW) -> None:
    """Clicks the first shown item of the window whose text is TEXT."""
    found = []

    def shown():
        for item in window_items(title):
            x, y, w, hgt = item["visibleRect"]
            if item.get("text") == text and w > 0 and hgt > 0:
                found[:] = [(int(x + w / 2), int(y + hgt / 2))]
                return True
        return False
    h.wait_for(shown, f"{title} shows no {text!r}", 20, 0.3)
    h.click(window, *found[0])


def section(h, window: int, *titles: str) -> None:
    """Scrolls the page to a section through the sidebar's index (its title in either language)."""
    def listed():
        return next((t for t in titles if t in texts(WINDOW)), None)
    click_text(h, window, h.wait_for(listed, f"the sidebar lists none of {titles}", 20))
    h.pause(0.6)


def choose_next(h, window: int, combo: str) -> None:
    """Opens the list COMBO and takes the entry after the current one, as with the keyboard."""
    click_item(h, window, combo)
    h.pause(0.4)
    h.key("Down")
    h.key("Return")
    h.pause(0.4)


def open_options(h) -> int:
    h.activate(h.main)
    h.press(h.settings_button())
    h.pause(0.5)
    click_item(h, h.main, "optionMenuItem", title=h.MAIN_TITLE)
    window = h.window(WINDOW, what="the settings menu's entry opens no options window")
    h.wait_drawn(window, "the options window")
    return window


def screenshots(h):
    return [p for p in h.files(h.home, "orvena VIZA *.png") if SHOT.match(p.name)]


def storage_uploads(h):
    with urllib.request.urlopen(f"http://127.0.0.1:{h.port}/_stub/log", timeout=10) as reply:
        log = json.loads(reply.read())
    return [entry for entry in log.get("requests", []) if entry.get("path") == "/storage" and entry.get("folder") == "error-logs"]


def scenario(h: harness.Harness):
    h.without_tips()
    layout_check.hooks(h)
    h.start_signed_in()

    with h.step("the settings menu's entry opens the options window"):
        window = open_options(h)
        h.wait_for(lambda: "プロフィール" in texts(WINDOW), "the options window shows no profile section")

    with h.step("choosing English in the language list turns the window's texts English"):
        h.grab(window, "options-ja", "the options window")
        choose_next(h, window, "languageComboBox")
        h.wait_for(lambda: "Profile" in texts(WINDOW), "the options window's texts stay Japanese after English")
        h.wait_for(lambda: re.search("Options", h.title(window)), "the window's title stays Japanese")
        picture = h.grab(window, "options-en", "the options window")
        h.expect(h.differing("options-ja", picture) > 500, "the window's picture did not change with the language")

    with h.step("the animation rate changes to 60 fps"):
        section(h, window, "Graphics", "グラフィックス")
        choose_next(h, window, "animationFpsComboBox")
        h.wait_for(lambda: "60FPS" in texts(WINDOW), "the rate list does not show 60FPS")

    with h.step("Escape that closes the language list fires no shortcut"):
        section(h, window, "Profile", "プロフィール")
        asked = h.log_count(RESET_ASKED)

        def list_open():
            click_item(h, window, "languageComboBox")
            return h.within(lambda: "日本語" in texts(WINDOW), 5, 0.2)
        h.wait_for(list_open, "the language list does not open", 40, 0)
        h.key("Escape")
        h.wait_for(lambda: "日本語" not in texts(WINDOW), "Escape does not close the language list", 10)
        # The reset shortcut's own Escape in the main window is the marker: once its question is in
        # the log, a question the list's Escape had asked would be there before it.
        h.activate(h.main)
        h.key("Escape")
        question = h.window(RESET, what="Escape in the main window asks no reset question")
        h.expect(h.in_log(RESET_ASKED + r".* over \d+ .*orvena VIZA", 30), "the main window's question is not logged")
        h.expect(h.log_count(RESET_ASKED) == asked + 1,
                 f"Escape closing the language list asked to reset too ({h.log_count(RESET_ASKED) - asked} questions)")
        h.wait_for(lambda: h.above(question, h.main), "the reset question does not lie above the main window", 10)
        h.close(question)
        h.expect(h.gone(RESET), "the reset question stays after its close")

    with h.step("the reset shortcut's Escape in the options window asks in front of it"):
        h.activate(window)
        h.key("Escape")
        question = h.window(RESET, what="Escape in the options window with nothing open asks nothing")
        h.wait_for(lambda: h.above(question, window), "the reset question does not lie above the options window", 10)
        h.close(question)
        h.expect(h.gone(RESET), "the reset question stays after its close")

    with h.step("the OBS plug-in's notice closes with the options window"):
        section(h, window, "Graphics", "グラフィックス")
        click_text(h, window, "Enable OBS plug-in")
        h.window(OBS_NOTICE, what="ticking the OBS plug-in shows no notice")
        h.close(window)
        h.expect(h.gone(WINDOW), "the options window stays after its close")
        h.expect(h.gone(OBS_NOTICE), "the OBS plug-in's notice stays after its options window closed")
        window = open_options(h)

    with h.step("a screenshot key set with the key selector saves a screenshot when pressed"):
        section(h, window, "Screenshot", "スクリーンショット")
        click_item(h, window, "keySelector", within="screenshotKeyRow")
        h.pause(0.3)
        h.key("F7")
        h.wait_for(lambda: "F7" in texts(WINDOW), "the key selector does not show F7")
        before = len(screenshots(h))
        h.activate(h.main)
        h.hold("F7")
        h.wait_for(lambda: len(screenshots(h)) > before, "F7 wrote no screenshot", 15)

    with h.step("after a restart the language, the key and the rate are as set"):
        h.expect(h.stop() == 0, "the program did not end with 0")
        h.expect(h.settings_value("General", "language") == "en",
                 f"settings.ini holds language {h.settings_value('General', 'language')!r}")
        h.expect(str(h.settings_value("General", "animationFps")) == "60",
                 f"settings.ini holds animationFps {h.settings_value('General', 'animationFps')!r}")
        h.expect(h.settings_value("Shortcut", "screenshotKey") == "F7",
                 f"settings.ini holds screenshotKey {h.settings_value('Shortcut', 'screenshotKey')!r}")
        h.start_signed_in()
        window = open_options(h)
        h.wait_for(lambda: "Profile" in texts(WINDOW), "the options window is not English after the restart")
        h.wait_for(lambda: "English" in texts(WINDOW), "the language list does not show English")
        h.wait_for(lambda: "60FPS" in texts(WINDOW), "the rate list does not show 60FPS after the restart")
        before = len(screenshots(h))
        h.activate(h.main)
        h.hold("F7")
        h.wait_for(lambda: len(screenshots(h)) > before, "F7 wrote no screenshot after the restart", 15)

    with h.step("the support log is written, after consent, to the place typed into the save dialog"):
        h.activate(window)
        section(h, window, "Support", "サポート")
        click_item(h, window, "createLogButton")
        consent = h.window(CONSENT, what="the log button asks for no consent")
        h.wait_drawn(consent, "the consent dialog")
        click_item(h, consent, "acceptButton", title=CONSENT)
        dialog = h.window(SAVE_DIALOG, what="no save dialog after consent")
        h.pause(1)
        target = h.home / "support-log.zip"
        h.activate(dialog)
        h.key("ctrl+a")
        h.type(str(target))
        h.key("Return")
        h.wait_for(target.exists, "no zip where the save dialog was told", 30)
        h.wait_for(lambda: not (h.data / "log" / "environment.log").exists(), "environment.log stays in the log folder")
        with zipfile.ZipFile(target) as archive:
            names = archive.namelist()
            h.note(f"support archive: {names}")
            for name in ("log.txt", "environment.log", "settings.ini"):
                h.expect(name in names, f"the support archive holds no {name}")
            ini = archive.read("settings.ini").decode("utf-8", "replace")
        h.expect("language=en" in ini, "the archive's settings.ini is not the user's settings")
        h.expect(not re.search(r"(?m)^morvexToken=.+$", ini), "the archive's settings.ini holds the editor token")

    with h.step("after a kill -9 the consent dialog sends the crash log and the banner says so"):
        h.kill()
        h.start()
        h.main_window()
        question = h.window(CRASH_QUESTION, what="the first window after a crash does not ask to send the log")
        h.wait_drawn(question, "the crash question")
        before = len(storage_uploads(h))
        click_item(h, question, "acceptButton", title=CRASH_QUESTION)
        h.wait_for(lambda: len(storage_uploads(h)) > before, "the storage received no crash log", 30)
        upload = storage_uploads(h)[-1]
        h.expect(upload.get("file", "").endswith(".tar.gz"), f"the crash log is named {upload.get('file')!r}")
        told = ("送信に成功しました。ご協力ありがとうございます。", "Sent. Thank you for your cooperation.")
        h.wait_for(lambda: any(t in texts(h.MAIN_TITLE) for t in told), "no banner tells of the sent log", 20)
        h.expect(h.stop() == 0, "the program did not end with 0")


harness.run(scenario, language="ja")
