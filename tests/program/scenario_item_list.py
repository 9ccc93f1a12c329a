"""Item list: the main menu's item entry opens the item list window; a still picture registered
through its register tile (the file dialog typed as a person types) becomes a card, whose name
and smoothing are set in the editor; "Add items" puts it into the scene beside the character;
after a restart the item keeps its name and smoothing; an official animated item of the
catalogue (the character and an animated one) downloads from the services stand-in and becomes a
local card that keeps its name, description and icon; the market tab lists
the stand-in's streaming assets."""
import json
import os
import re

import harness
import layout_check
import run_program

WINDOW = "(アイテム一覧|Item list)"
MANAGEMENT = "(アイテム操作|Item management)"
TEAL = "#20C0A0"
STAR = "#FFD23C"  # the official items' icon


def publish_content(h, model):
    """The content server's folder: no models, one official item of each kind."""
    folder = h.path("content")
    (folder / "info").mkdir(parents=True, exist_ok=True)
    run_program.publish_demo_items(model, folder)
    versions = {key: "1.0.0" for key in ("model", "aiModel", "item", "background", "effect", "plugin", "script")}
    (folder / "info" / "version.json").write_text(json.dumps({"versions": versions, "version": "1.0.0"}))
    for name in ("modelInfo", "aiModelInfo", "backgroundInfo", "effectInfo", "pluginInfo", "scriptInfo"):
        (folder / "info" / f"{name}.json").write_text("{}")
    return folder


def layout_items():
    layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
    return [item for window in layout.get("windows", []) if re.search(WINDOW, window.get("title") or "")
            for item in window["items"] if item["visibleRect"][2] > 0]


def shows_item(name: str) -> bool:
    """Whether the item list window shows the item NAME now."""
    return any(item.get("name") == name for item in layout_items())


def card_parts(name: str, card: str):
    """The shown items NAME inside the card CARD of the item list window."""
    layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
    return [item for window in layout.get("windows", []) if re.search(WINDOW, window.get("title") or "")
            for index, item in enumerate(window["items"])
            if item.get("name") == name and item["visibleRect"][2] > 0 and layout_check.inside(window["items"], index, card)]


def text_within(container: str):
    """The text of the first text item inside CONTAINER of the item list window, None when none shows one."""
    layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
    for window in layout.get("windows", []):
        if not re.search(WINDOW, window.get("title") or ""):
            continue
        for index, item in enumerate(window["items"]):
            if "text" in item and layout_check.inside(window["items"], index, container):
                return item["text"]
    return None


def shown_within(name: str, card: str) -> bool:
    return bool(card_parts(name, card))


def rect_within(name: str, card: str):
    """The window's rectangle (x, y, width, height) of the item NAME inside CARD, None while none shows."""
    parts = card_parts(name, card)
    return [int(v) for v in parts[0]["visibleRect"]] if parts else None


def text_of(name: str):
    """The text the item list window's item NAME shows, None when it shows none."""
    for item in layout_items():
        if item.get("name") == name and "text" in item:
            return item["text"]
    return None


def until(h, action, condition, what: str, timeout: float = 60.0):
    """Does ACTION until CONDITION holds: a loaded machine may lose a click while a window or a
    popup still opens."""
    def done():
        action()
        return h.within(condition, 10, 0.3)
    return h.wait_for(done, what, timeout, 0)


def open_window(h) -> int:
    """The item list window from the main menu, moved beside the stage once it has drawn."""
    until(h, lambda: h.press(h.menu_button(5)), lambda: h.windows(f"^{WINDOW}$"),
          "the item entry opens no item list window")
    window = h.window(WINDOW)
    h.wait_drawn(window, "the item list window")
    h.move(window, 1060, 0)
    h.activate(window)
    return window


def teal_on_stage(h, name: str) -> int:
    return h.pixels_of(h.shot(name), TEAL, fuzz=8)


def scenario(h: harness.Harness):
    model = h.demo_character()
    # The character's folder as a program that loaded it leaves it, its live settings beside it:
    # an official package of it carries the package's own alone.
    (model / f"{model.name}.viza.json").write_text('{"major": 3, "minor": 0, "parameter": {"trackingConnections": []}}')
    h.without_tips()
    content = publish_content(h, model)
    h.stop_services()
    h.start_services("--content", str(content))
    picture = h.home / "pictures" / "teal.png"
    picture.parent.mkdir(parents=True, exist_ok=True)
    h.magick("convert", "-size", "256x256", f"xc:{TEAL}", picture)
    layout_check.hooks(h)
    h.start_signed_in()
    h.move(h.main, 40, 40)
    h.resize(h.main, 1000, 700)

    with h.step("the main menu's item entry opens the item list window"):
        window = open_window(h)
        problems = layout_check.fits(h, "the item list window")
        h.expect(not problems, "\n".join(problems))

    def click(name: str, within: str = None) -> None:
        h.click(window, *layout_check.item_centre(h, name, WINDOW, within=within))

    def field(name: str, text: str) -> None:
        """Types TEXT into the editor's field NAME over what it holds, as a person does, and
        leaves the field."""
        def enter():
            click(name)
            h.key("ctrl+a")
            h.type(text)
        until(h, enter, lambda: text_of(name) == text, f"the editor's {name} does not take {text}")
        h.key("Tab")

    with h.step("a still picture registered through the register tile becomes a card"):
        until(h, lambda: click("stillTab"), lambda: shows_item("registerTile"), "the still tab shows no register tile")
        until(h, lambda: click("registerTile"), lambda: h.windows("^Open Item File$"),
              "the register tile opens no file dialog")
        dialog = h.window("Open Item File")
        h.activate(dialog)
        h.pause(1.0)
        h.key("ctrl+a")
        h.type(str(picture))
        h.key("Return")
        h.expect(h.gone("Open Item File"), "the file dialog stays")
        h.wait_for(lambda: shows_item("card_teal.png"), "the registered picture shows no card")
        h.expect((h.data / "items" / "teal" / "teal.png").exists(), "the picture was not copied into the library")

    with h.step("the editor sets the item's name and smoothing"):
        until(h, lambda: click("card_teal.png"), lambda: text_of("viewNameField") == "teal.png",
              "choosing the card shows it in the property view")
        until(h, lambda: click("editButton"), lambda: shows_item("editNameField"), "the edit button opens no editor")
        field("editNameField", "Teal disc")
        field("editSmoothingField", "40")
        until(h, lambda: click("saveButton"), lambda: shows_item("card_Teal disc"),
              "saving the editor does not rename the card")
        h.wait_for(lambda: text_of("viewSmoothingField") == "40", "the property view shows no smoothing of 40")

    with h.step("\"Add items\" puts the item into the scene beside the character"):
        h.expect(teal_on_stage(h, "before") < 50, "the stage shows the picture before it was placed")
        until(h, lambda: click("addItemButton"), lambda: h.windows(f"^{MANAGEMENT}$"),
              "placing the item opens no item management window")
        # The item management window opens over the stage; it goes beside it.
        h.move(h.window(MANAGEMENT), 1060, 560)
        h.wait_for(lambda: teal_on_stage(h, "placed") > 2000, "the stage does not show the placed picture", 30, 0.5)

    with h.step("after a restart the item keeps its name and smoothing"):
        h.expect(h.stop() == 0, "the program did not end with 0")
        h.start_signed_in()
        h.move(h.main, 40, 40)
        window = open_window(h)
        until(h, lambda: click("stillTab"), lambda: shows_item("card_Teal disc"),
              "after a restart the still tab shows no renamed card")
        until(h, lambda: click("card_Teal disc"), lambda: text_of("viewNameField") == "Teal disc",
              "the renamed card is not shown in the property view")
        h.wait_for(lambda: text_of("viewSmoothingField") == "40", "the smoothing was not kept across the restart")

    def download_official(tab: str, title: str, installed) -> None:
        """Downloads the official item TITLE of the tab TAB; its card becomes a local one that
        keeps the catalogue's name, its description and its icon (the package's star)."""
        card = f"card_{title}"
        until(h, lambda: click(tab), lambda: shows_item(card), f"the {tab} shows no official {title}")
        x, y = layout_check.item_centre(h, card, WINDOW)

        def download():
            h.pointer(window, x, y)
            h.pause(0.3)
            click("downloadArea", within=card)
        until(h, download, installed.exists, f"the official {title} was not installed", 90)
        h.wait_for(lambda: shows_item(card) and not shown_within("downloadArea", card),
                   f"the downloaded {title} shows no local card of that name")
        h.expect(not any(str(item.get("name", "")).startswith("card_orvena_official_") for item in layout_items()),
                 "a card is named after the installed folder")
        until(h, lambda: click(card), lambda: text_of("viewNameField") == title,
              f"the downloaded {title} is not shown by its name in the property view")
        description = text_within("viewDescriptionArea")
        h.expect(description == f"The official {title} item", f"the downloaded {title} is described as {description!r}")
        rect = h.wait_for(lambda: rect_within("thumbnail", card), f"the {title} card shows no thumbnail")
        picture = h.crop(h.grab(window, f"{title}-card"), "{2}x{3}+{0}+{1}".format(*rect), f"{title}-thumbnail")
        stars = h.pixels_of(picture, STAR, fuzz=8)
        h.expect(stars * 5 > rect[2] * rect[3], f"the downloaded {title}'s card shows no icon ({stars} star pixels)")

    with h.step("official items download from the stand-in and become local cards that keep their names"):
        download_official("vexaloTab", "Nori", h.data / "items" / "orvena_official_Nori_item" / "Nori.model3.json")
        download_official("animatedTab", "Spark", h.data / "items" / "orvena_official_spark_animated" / "spark.gif")

    with h.step("the market tab lists the stub's streaming assets"):
        # The market tab is offered in the Japanese interface only.
        h.close(window)
        h.expect(h.stop() == 0, "the program did not end with 0")
        h.setting("language", "ja")
        h.start_signed_in()
        h.move(h.main, 40, 40)
        window = open_window(h)

        def lists_assets() -> bool:
            return shows_item("marketCard0") and any(
                item.get("name") == "name" and str(item.get("text", "")).startswith("Asset ") for item in layout_items())
        until(h, lambda: click("marketTab"), lists_assets, "the market tab lists none of the stand-in's assets", 90)

    h.close(window)
    h.expect(h.stop() == 0, "the program did not end with 0")


harness.run(scenario)
