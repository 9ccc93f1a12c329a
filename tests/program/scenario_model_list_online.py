"""Model list online: an official model of the catalogue downloads from the services stand-in,
becomes a local card and goes onto the stage with "変更"; the AI tab shows its usage notice,
which stays away after "do not show again" across a restart; the market tab lists the
stand-in's models, a page button loads the next page, a card's thumbnail asks in the
confirmation window and "開く" hands the browser the page with the campaign query; a failing
market shows the error view, whose "再試行" shows the cards again once the market answers."""
import base64
import json
import os
import re
import shutil
import urllib.request
import zipfile

import harness
import layout_check
from scenario_model_list import open_window, restart, until

WINDOW = "(モデル一覧|Model list)"
NOTICE = "^AI アシスタント機能について$"
CONFIRM = "^orvena$"
# The official model's colour: its texture painted over, so the stage shows which model stands.
BLUE = "#2040FF"
CAMPAIGN = "utm_source=orvenalive&utm_medium=app&utm_campaign=orvenaDetailItem_model"


def layout_items(title: str = WINDOW):
    layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
    for window in layout.get("windows", []):
        if re.search(title, window.get("title") or ""):
            return window["items"]
    return []


def shown(name: str, title: str = WINDOW, within: str = None) -> bool:
    items = layout_items(title)
    return any(item.get("name") == name and item["visibleRect"][2] > 0
               and (within is None or layout_check.inside(items, index, within)) for index, item in enumerate(items))


def text_of(name: str, within: str = None, title: str = WINDOW):
    items = layout_items(title)
    for index, item in enumerate(items):
        if item.get("name") == name and item["visibleRect"][2] > 0 \
                and (within is None or layout_check.inside(items, index, within)):
            return item.get("text")
    return None


def texts_inside(ancestor: str, title: str = WINDOW):
    """The texts shown inside the item ANCESTOR."""
    items = layout_items(title)
    return [item["text"] for index, item in enumerate(items)
            if "text" in item and item["visibleRect"][2] > 0 and layout_check.inside(items, index, ancestor)]


def market_names():
    """The names the market tab's cards show now."""
    items = layout_items()
    return sorted(str(item.get("text")) for index, item in enumerate(items)
                  if item.get("name") == "name" and item["visibleRect"][2] > 0
                  and any(layout_check.inside(items, index, f"marketCard{n}") for n in range(4)))


def publish_content(h):
    """The content server's folder: one official model, Kumo, the demo character painted blue."""
    folder = h.path("content")
    (folder / "info").mkdir(parents=True, exist_ok=True)
    (folder / "models").mkdir(parents=True, exist_ok=True)
    source = h.path("kumo") / "Kumo"
    result = h.run_tool([h.tool("viza-demo-character"), source])
    h.expect(result.returncode == 0, "no model to publish")
    (source / "Nori.model3.json").rename(source / "Kumo.model3.json")
    for texture in source.rglob("texture_*.png"):
        h.magick("convert", texture, "-fill", BLUE, "-colorize", "100", texture)
    with zipfile.ZipFile(folder / "models" / "Kumo.zip", "w", zipfile.ZIP_DEFLATED) as archive:
        for path in sorted(source.rglob("*")):
            if path.is_file():
                archive.write(path, f"Kumo/{path.relative_to(source)}")
    icon = base64.b64encode(next(source.rglob("texture_*.png")).read_bytes()).decode()
    models = [{"name": "Kumo", "names": {"ja": "Kumo", "en": "Kumo"}, "version": "1.0.0", "file": "Kumo.zip",
               "icon": icon, "date": "20261201"}]
    versions = {key: "1.0.0" for key in ("model", "aiModel", "item", "background", "effect", "plugin", "script")}
    (folder / "info" / "version.json").write_text(json.dumps({"versions": versions, "version": "1.0.0"}))
    (folder / "info" / "modelInfo.json").write_text(json.dumps({"models": models}))
    for name in ("aiModelInfo", "itemInfo", "backgroundInfo", "effectInfo", "pluginInfo", "scriptInfo"):
        (folder / "info" / f"{name}.json").write_text("{}")
    shutil.rmtree(h.path("kumo"), ignore_errors=True)
    return folder


def switch(h, **values) -> None:
    """Sets switches of the services stand-in while it runs."""
    query = "&".join(f"{name.replace('_', '-')}={value}" for name, value in values.items())
    with urllib.request.urlopen(f"http://127.0.0.1:{h.port}/_stub/set?{query}", timeout=10) as answer:
        h.expect(answer.status == 200, f"the stand-in refused {query}")


def blue_on_stage(h, name: str) -> int:
    return h.pixels_of(h.shot(name), BLUE, fuzz=10)


def scenario(h: harness.Harness):
    h.demo_character()
    h.without_tips()
    content = publish_content(h)
    h.stop_services()
    h.start_services("--content", str(content))
    layout_check.hooks(h)
    h.start_signed_in()
    h.move(h.main, 0, 0)
    h.resize(h.main, 680, 680)

    def click(window, name, within=None, title=WINDOW):
        h.click(window, *layout_check.item_centre(h, name, title, within=within))

    with h.step("an official model downloads from the stand-in and becomes a local card"):
        window = open_window(h)
        h.wait_for(lambda: shown("card_Kumo"), "the model list shows no official card of the catalogue", 60)
        installed = h.data / "models" / "orvena_official_Kumo" / "Kumo.model3.json"

        def download():
            # The card's download button shows while the pointer is over the card.
            h.pointer(window, *layout_check.item_centre(h, "card_Kumo", WINDOW))
            h.pause(0.3)
            click(window, "downloadButton", within="card_Kumo")
        until(h, download, installed.exists, "the official model was not installed", 90)
        h.wait_for(lambda: shown("card_orvena_official_Kumo"), "the downloaded model shows no local card", 40)
        h.expect(not shown("card_Kumo"), "the official card stays beside the downloaded one")

    with h.step("the downloaded model's card is chosen and \"変更\" puts it onto the stage"):
        h.expect(blue_on_stage(h, "before") < 500, "the stage shows the official model before it was chosen")
        # The local card takes the official card's place, its middle where the download button
        # was: a click there soon after the download's reads as a double click, which puts the
        # model on the stage and closes the window. The card is chosen by its name instead.
        until(h, lambda: click(window, "nameText", within="card_orvena_official_Kumo"),
              lambda: text_of("propertyName") == "orvena_official_Kumo", "the downloaded model's card is not chosen")
        until(h, lambda: click(window, "changeButton"), lambda: not h.windows(f"^{WINDOW}$"),
              "the change button leaves the window open")
        h.wait_for(lambda: blue_on_stage(h, "changed") > 2000, "the stage does not show the downloaded model", 40, 0.5)

    with h.step("the AI tab shows its usage notice until it is told not to"):
        window = open_window(h)
        until(h, lambda: click(window, "aiTab"), lambda: h.windows(NOTICE), "the AI tab shows no usage notice")
        notice = h.window(NOTICE)
        h.activate(notice)
        until(h, lambda: click(notice, "notShowAgainCheckBox", title=NOTICE),
              lambda: any(item.get("name") == "notShowAgainCheckBox" and item.get("checked")
                          for item in layout_items(NOTICE)),
              "the notice's \"do not show again\" is not checked")
        until(h, lambda: click(notice, "closeButton", title=NOTICE), lambda: not h.windows(NOTICE),
              "the notice's close button leaves it open")
        h.close(window)
        h.expect(h.gone(f"^{WINDOW}$"), "the model list stays")
        restart(h)
        window = open_window(h)
        until(h, lambda: click(window, "aiTab"), lambda: shown("aiButton"), "the AI tab shows no AI models")
        h.expect(not h.within(lambda: h.windows(NOTICE), 5), "the usage notice shows again after \"do not show again\"")

    with h.step("the market tab lists the stand-in's models a page at a time"):
        until(h, lambda: click(window, "marketTab"), lambda: "Model 1-1" in market_names(),
              "the market tab lists none of the stand-in's models", 90)
        until(h, lambda: click(window, "pageButton1"), lambda: "Model 2-1" in market_names(),
              "the second page button loads no other models")
        h.wait_for(lambda: "Model 1-1" not in market_names(), "the first page's models stay beside the second's", 10)

    with h.step("a card's thumbnail asks first and \"開く\" opens the page with the campaign query"):
        opened_before = len(h.opened())
        until(h, lambda: click(window, "thumbnailArea", within="marketCard0"), lambda: h.windows(CONFIRM),
              "the thumbnail opens no confirmation window")
        confirm = h.window(CONFIRM)
        h.activate(confirm)
        wanted = f"https://market.orvena.example/items/200?{CAMPAIGN}"
        h.wait_for(lambda: text_of("urlField", title=CONFIRM) == wanted,
                   f"the confirmation window does not show {wanted}", 10)
        until(h, lambda: click(confirm, "openButton", title=CONFIRM), lambda: len(h.opened()) > opened_before,
              "\"開く\" opens no page")
        h.expect(h.opened()[-1] == wanted, f"the browser got {h.opened()[-1]!r}, not {wanted}")
        h.expect(h.gone(CONFIRM), "the confirmation window stays")

    with h.step("a failing market shows the error view, and \"再試行\" brings the cards back"):
        switch(h, market_status=500)
        until(h, lambda: click(window, "pageButton0"), lambda: shown("retryButton"),
              "a failing market shows no error view with its retry button")
        h.expect(texts_inside("retryButton") == ["再試行"], f"the retry button reads {texts_inside('retryButton')}")
        h.wait_for(lambda: not market_names(), "the error view shows cards beside it", 10)
        switch(h, market_status=0)
        until(h, lambda: click(window, "retryButton"), lambda: len(market_names()) == 4,
              "\"再試行\" brings no cards back")
        h.wait_for(lambda: not shown("retryButton"), "the error view stays beside the cards", 10)

    h.close(window)
    h.expect(h.stop() == 0, "the program did not end with 0")


harness.run(scenario, language="ja")
