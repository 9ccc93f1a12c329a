"""Backgrounds: a first start shows the default background picture; the main menu's background
entry opens the background window, a picture added through its file dialog becomes a tile that
puts the picture behind the character, an official background downloaded from the catalogue
becomes a tile of the library, the colour tab sets a colour that "Set as background" keeps across
a restart, a newer version of the downloaded picture is offered and brought by its update,
removing the picture in use moves to another picture, a video removed while it plays is
deleted once the stage has let go of it, and the more-menu opens the library's folder."""
import base64
import json
import os
import re
import subprocess

import harness
import layout_check

WINDOW = "(背景設定|Background settings) .+"
REMOVE = "(画像の削除|Delete image)"
UPDATE = "(背景の更新|Background update)"
PURPLE = "#6D3DA8"  # the default picture's mean colour
TEAL = "#20C0A0"
SEA = "#2060E0"
NEWER_SEA = "#E04020"
BLUE = "#CC3366"


def solid_picture(h, path, colour: str) -> None:
    path.parent.mkdir(parents=True, exist_ok=True)
    h.magick("convert", "-size", "640x360", f"xc:{colour}", path)
    h.expect(path.exists(), f"no picture {path.name}")


def publish_backgrounds(h, sea: str = None, version: str = "1.0.0"):
    """The content server's folder with two official pictures and a video in its catalogue; the
    picture "sea.png" in the colour and at the version given."""
    folder = h.path("content")
    for kind in ("info", "backgrounds"):
        (folder / kind).mkdir(parents=True, exist_ok=True)
    solid_picture(h, folder / "backgrounds" / "sea.png", sea or SEA)
    solid_picture(h, folder / "backgrounds" / "sand.png", "#E0C080")
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                    "testsrc=size=160x90:rate=25:duration=1", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                    str(folder / "backgrounds" / "clip.mp4")], check=True, timeout=60)
    icon = base64.b64encode((folder / "backgrounds" / "sea.png").read_bytes()).decode()
    entries = [{"name": name, "file": name, "version": version if name == "sea.png" else "1.0.0", "icon": icon,
                "date": "20261201", "type": kind}
               for name, kind in (("sea.png", "image/png"), ("sand.png", "image/png"), ("clip.mp4", "video/mp4"))]
    versions = {key: "1.0.0" for key in ("model", "aiModel", "item", "background", "effect", "plugin", "script")}
    versions["background"] = version
    (folder / "info" / "version.json").write_text(json.dumps({"versions": versions, "version": "1.0.0"}))
    (folder / "info" / "backgroundInfo.json").write_text(json.dumps({"backgrounds": entries}))
    for name in ("modelInfo", "aiModelInfo", "itemInfo", "effectInfo", "pluginInfo", "scriptInfo"):
        (folder / "info" / f"{name}.json").write_text("{}")
    return folder


def beside(h, name: str):
    """A strip of the stage beside the character, clear of the menus and buttons."""
    return h.crop(h.shot(name), "12%x20%+8%+40%", f"{name}-side")


def mean_colour(h, picture):
    text = h.magick("convert", picture, "-format", "%[fx:int(mean.r*255)] %[fx:int(mean.g*255)] %[fx:int(mean.b*255)]",
                    "info:")
    return tuple(int(n) for n in text.split()[:3])


def near(h, picture, colour: str, tolerance: int) -> bool:
    """The picture's mean colour lies within TOLERANCE of COLOUR on each channel."""
    want = tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))
    got = mean_colour(h, picture)
    return len(got) == 3 and all(abs(a - b) <= tolerance for a, b in zip(got, want))


def stage_shows(h, colour: str, what: str, name: str, tolerance: int = 20) -> None:
    """Waits until the stage beside the character is COLOUR (on the mean: the default picture
    is a soft gradient)."""
    h.wait_for(lambda: near(h, beside(h, name), colour, tolerance), f"the stage does not show {what}", 30, 0.5)


def shows_item(name: str) -> bool:
    """Whether the background window shows the item NAME now."""
    layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
    return any(item.get("name") == name and item["visibleRect"][2] > 0
               for window in layout.get("windows", []) if re.search(WINDOW, window.get("title") or "")
               for item in window["items"])


def until(h, action, condition, what: str, timeout: float = 60.0):
    """Does ACTION until CONDITION holds: a loaded machine may lose a click while a window or a
    menu still opens."""
    def done():
        action()
        return h.within(condition, 10, 0.3)
    return h.wait_for(done, what, timeout, 0)


def open_window(h) -> int:
    """The background window from the main menu, moved beside the stage once it has drawn."""
    until(h, lambda: h.press(h.menu_button(2)), lambda: h.windows(f"^{WINDOW}$"),
          "the background entry opens no background window")
    window = h.window(WINDOW)
    h.wait_drawn(window, "the background window")
    h.move(window, 1100, 0)
    return window


def scenario(h: harness.Harness):
    h.demo_character()
    h.without_tips()
    # A first start: no background chosen yet.
    h.stored("backgroundState", None)
    h.stored("color", None)
    content = publish_backgrounds(h)
    h.stop_services()
    h.start_services("--content", str(content))
    picture = h.home / "pictures" / "teal.png"
    solid_picture(h, picture, TEAL)
    layout_check.hooks(h)
    h.start_signed_in()
    h.move(h.main, 40, 40)
    h.resize(h.main, 1000, 700)

    with h.step("a first start shows the default background picture"):
        stage_shows(h, PURPLE, "the default purple picture", "first", tolerance=45)

    with h.step("the main menu's background entry opens the background window"):
        window = open_window(h)

    def click(name: str, within: str = None, title: str = WINDOW, target: int = None) -> None:
        h.click(target or window, *layout_check.item_centre(h, name, title, within=within))

    def choose(tile: str, colour: str, what: str, name: str, tolerance: int = 20) -> None:
        until(h, lambda: click(tile), lambda: near(h, beside(h, name), colour, tolerance),
              f"the stage does not show {what}")

    with h.step("a picture added through the file dialog appears as a tile and goes behind the character"):
        click("imageTab")
        until(h, lambda: click("registerTile"), lambda: h.windows("^Open Image file$"),
              "the register tile opens no file dialog")
        dialog = h.window("Open Image file")
        h.activate(dialog)
        h.pause(1.0)
        h.key("ctrl+a")
        h.type(str(picture))
        h.key("Return")
        h.expect(h.gone("Open Image file"), "the file dialog stays")
        choose("tile_teal.png", TEAL, "the added picture", "teal")

    with h.step("an official background downloaded from the catalogue becomes a tile of the library"):
        installed = h.data / "backgrounds" / "orvena_official_sea.png"
        until(h, lambda: click("tile_sea.png"), installed.exists, "the official picture was not installed")
        choose("tile_sea.png", SEA, "the downloaded picture", "sea")

    with h.step("the colour tab sets a colour, and its preview chooses it"):
        click("colorTab")
        click("hexField")
        h.key("ctrl+a")
        h.type(BLUE[1:])
        stage_shows(h, BLUE, "the colour typed in the palette", "colour")
        click("colorPreview")
        stage_shows(h, BLUE, "the colour of the preview", "preview")

    with h.step("Set as background closes the window, and a restart shows the same colour"):
        click("setButton")
        h.expect(h.gone(WINDOW), "the background window stays after Set as background")
        h.expect(h.stop() == 0, "the program did not end with 0")
        # Meanwhile the catalogue brings a newer version of the downloaded picture.
        publish_backgrounds(h, NEWER_SEA, "1.1.0")
        h.start_signed_in()
        h.move(h.main, 40, 40)
        h.resize(h.main, 1000, 700)
        stage_shows(h, BLUE, "the colour after a restart", "restarted")

    with h.step("the newer version of a downloaded picture is offered, and the update brings it"):
        window = open_window(h)
        click("imageTab")
        # The update shows on the tile under the pointer once the catalogue has told of the newer
        # version; a loaded machine may still be placing the grid, so the pointer follows the tile.
        def update_offered():
            place = layout_check.shown_centre("tile_sea.png", WINDOW)
            if place:
                h.pointer(window, *place)
            return h.within(lambda: layout_check.shown_centre("updateButton", WINDOW, within="tile_sea.png"), 3, 0.3)
        h.wait_for(update_offered, "the downloaded picture's tile offers no update", 60, 0)
        click("updateButton", within="tile_sea.png")
        question = h.window(UPDATE, what="no question before the update")
        h.wait_drawn(question, "the update question")
        click("acceptButton", title=UPDATE, target=question)
        installed = h.data / "backgrounds" / "orvena_official_sea.png"
        h.wait_for(lambda: near(h, installed, NEWER_SEA, 5), "the update did not bring the newer picture")
        choose("tile_sea.png", NEWER_SEA, "the updated picture", "newer-sea")

    with h.step("removing the picture in use moves to another picture"):
        choose("tile_teal.png", TEAL, "the added picture again", "teal-again")
        x, y = layout_check.item_centre(h, "tile_teal.png", WINDOW)
        h.pointer(window, x, y)
        click("removeButton", within="tile_teal.png")
        question = h.window(REMOVE, what="no question before removing the picture")
        h.wait_drawn(question, "the remove question")
        click("acceptButton", title=REMOVE, target=question)
        h.wait_for(lambda: not (h.data / "backgrounds" / "teal.png").exists(), "the picture in use was not removed")

        def other_picture():
            strip = beside(h, "after-removal")
            return near(h, strip, PURPLE, 45) or near(h, strip, NEWER_SEA, 20)
        h.wait_for(other_picture, "the stage shows no other picture after the removal", 30, 0.5)

    with h.step("an official video plays behind the character, and removed while it plays it goes once it stops"):
        click("videoTab")
        video = h.data / "backgrounds" / "orvena_official_clip.mp4"

        def click_clip():
            """Clicks the video's tile once the grid has settled after the tab's change: on a
            loaded machine a click on a place the grid has just left reached the register tile,
            whose file dialog is closed again."""
            for dialog in h.windows("^Open Video file$"):
                h.close(dialog)
            h.gone("Open Video file", 10)
            place = layout_check.item_centre(h, "tile_clip.mp4", WINDOW)
            h.pause(0.5)
            while (now := layout_check.item_centre(h, "tile_clip.mp4", WINDOW)) != place:
                place = now
                h.pause(0.5)
            h.click(window, *place)
        until(h, click_clip, video.exists, "the official video was not installed", 90)
        before = beside(h, "before-video")
        until(h, click_clip, lambda: h.differing(before, beside(h, "video"), fuzz=10) > 100,
              "the stage does not show the video")
        x, y = layout_check.item_centre(h, "tile_clip.mp4", WINDOW)
        h.pointer(window, x, y)
        click("removeButton", within="tile_clip.mp4")
        question = h.window(REMOVE, what="no question before removing the video")
        h.wait_drawn(question, "the remove question")
        click("acceptButton", title=REMOVE, target=question)
        # No other video: the default picture follows, and the video goes once it has stopped.
        stage_shows(h, PURPLE, "the default picture after the video", "after-video", tolerance=45)
        h.wait_for(lambda: not video.exists(), "the video was not removed once it stopped")
        h.expect(h.in_log("Appended to remove list:"), "the video in use was not queued for removal")

    with h.step("the more-menu opens the background library's folder"):
        before = len(h.opened())
        until(h, lambda: click("moreButton"), lambda: shows_item("openFolderItem"),
              "the more button opens no menu")
        click("openFolderItem")
        h.wait_for(lambda: len(h.opened()) > before, "the folder was not opened")
        h.expect(h.opened()[-1].endswith("/backgrounds"), f"the opener was given {h.opened()[-1]}")

    h.close(window)
    h.expect(h.stop() == 0, "the program did not end with 0")


harness.run(scenario)
