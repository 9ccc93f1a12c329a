"""Model list: the main menu's first entry opens the model list window; a model folder registered
through the register tile's file dialog (typed as a person types) becomes a card; once it has
stood on the stage it is renamed in the editor in the same run, and after a restart its card
keeps the new name."""
import os
import re

import harness
import layout_check

WINDOW = "(モデル一覧|Model list)"
OPEN_MODEL = "^Open model3.json$"


def registered(h) -> list:
    """The registered model's file in the model library, outside the folder that a model is
    copied into before it is moved into place."""
    return [p for p in h.files(h.data / "models", "Mika.model3.json")
            if not any(part.startswith(".staging") for part in p.parts)]


def layout_items(title: str):
    layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
    for window in layout.get("windows", []):
        if re.search(title, window.get("title") or ""):
            return window["items"]
    return []


def shown(name: str, title: str = WINDOW) -> bool:
    return any(item.get("name") == name and item["visibleRect"][2] > 0 for item in layout_items(title))


def text_of(name: str, within: str = None, title: str = WINDOW):
    """The text of the shown item NAME (inside the item WITHIN when given)."""
    items = layout_items(title)
    for index, item in enumerate(items):
        if item.get("name") == name and item["visibleRect"][2] > 0 \
                and (within is None or layout_check.inside(items, index, within)):
            return item.get("text")
    return None


def until(h, action, condition, what: str, timeout: float = 60.0):
    """Does ACTION until CONDITION holds: a loaded machine may lose a click while a window opens."""
    def done():
        action()
        return h.within(condition, 10, 0.3)
    return h.wait_for(done, what, timeout, 0)


def open_window(h) -> int:
    until(h, lambda: (h.activate(h.main), h.press(h.menu_button(0))), lambda: h.windows(f"^{WINDOW}$"),
          "the main menu's first entry opens no model list")
    window = h.window(WINDOW)
    h.wait_drawn(window, "the model list")
    h.move(window, 700, 0)
    h.resize(window, 1150, 700)
    h.wait_for(lambda: shown("registerTile"), "the model list shows no register tile")
    return window


def restart(h) -> None:
    h.expect(h.stop() == 0, "the program did not end with 0")
    h.start_signed_in()
    h.move(h.main, 0, 0)
    h.resize(h.main, 680, 680)


def scenario(h: harness.Harness):
    h.demo_character()
    h.without_tips()
    source = h.home / "incoming" / "Mika"
    result = h.run_tool([h.tool("viza-demo-character"), source])
    h.expect(result.returncode == 0, "no model to register")
    # A name of its own, so its card is told from the demo character's.
    (source / "Nori.model3.json").rename(source / "Mika.model3.json")
    layout_check.hooks(h)
    h.start_signed_in()
    h.move(h.main, 0, 0)
    h.resize(h.main, 680, 680)

    def click(window, name, within=None, title=WINDOW):
        h.click(window, *layout_check.item_centre(h, name, title, within=within))

    with h.step("the main menu opens the model list window"):
        window = open_window(h)

    with h.step("a model folder registered through the register tile becomes a card"):
        until(h, lambda: click(window, "registerTile"), lambda: h.windows(OPEN_MODEL),
              "the register tile opens no file dialog")
        dialog = h.window(OPEN_MODEL)
        h.activate(dialog)
        h.pause(1.0)
        h.key("ctrl+a")
        h.type(str(source / "Mika.model3.json"))
        h.key("Return")
        h.expect(h.gone(OPEN_MODEL), "the file dialog stays")
        h.wait_for(lambda: registered(h), "the model was not registered")
        h.wait_for(lambda: shown("card_Mika"), "the registered model shows no card")

    with h.step("the editor renames the registered model once it has stood on the stage"):
        # The program writes a model's own settings file when it first loads it, and an edited
        # name is saved into that file: the registered model goes onto the stage first.
        folder = registered(h)[0].parent
        until(h, lambda: click(window, "card_Mika"), lambda: text_of("propertyName") == "Mika",
              "the registered model's card is not chosen")
        until(h, lambda: click(window, "changeButton"), lambda: not h.windows(f"^{WINDOW}$"),
              "the change button leaves the window open")
        h.wait_for(lambda: any(folder.glob("*.viza.json")), "the stage wrote no settings file of the model", 40)
        # No restart: the library takes up the settings file the stage has just written.
        window = open_window(h)
        until(h, lambda: click(window, "card_Mika"), lambda: text_of("propertyName") == "Mika",
              "the registered model's card is not chosen")
        until(h, lambda: click(window, "editButton"), lambda: shown("nameField"), "the edit button opens no editor")

        def enter():
            click(window, "nameField")
            h.key("ctrl+a")
            h.type("Zed")
        until(h, enter, lambda: text_of("nameField", "editor") == "Zed", "the name field does not take the new name")
        until(h, lambda: click(window, "editorSaveButton"), lambda: shown("card_Zed"),
              "the renamed model shows no card of its new name")
        h.wait_for(lambda: any('"Zed"' in path.read_text(errors="replace") for path in folder.glob("*.viza.json")),
                   "the model's settings file did not get the new name")

    with h.step("after a restart the card has the new name"):
        restart(h)
        window = open_window(h)
        h.wait_for(lambda: shown("card_Zed"), "the renamed model lost its name in the restart")
        h.expect(not shown("card_Mika"), "the old name's card stays beside the renamed one")

    h.close(window)
    h.expect(h.stop() == 0, "the program did not end with 0")


if __name__ == "__main__":
    harness.run(scenario, language="ja")
