"""Steps that open and close the windows the main window leads to, as a person does: the
windows stress scenario and the window soak benchmark go through every window with them."""
import layout_check

NOTICE = "(モデル改変時の注意事項！|Notes on editing models!)"
TUTORIAL = "(再生確認|Playback Confirmation)"


def close_notices(h) -> None:
    """Closes the notes on editing models and the parameter window's playback question, which
    some windows bring along the first times they open."""
    for title in (NOTICE, TUTORIAL):
        pattern = title if title.startswith("^") else f"^{title}$"
        for window in h.windows(pattern):
            h.close(window)


def opened(h, title: str, open_it, what: str) -> int:
    """Opens a window by OPEN_IT until it shows (a loaded machine may lose a click while a menu
    still opens), and waits until it has drawn."""
    pattern = title if title.startswith("^") else f"^{title}$"

    def shown():
        if not h.windows(pattern):
            h.activate(h.main)
            open_it()
        # A window seen may close again (a second click on a button that toggles it): only one
        # still there counts.
        found = h.within(lambda: h.windows(pattern), 15, 0.2)
        return found[0] if found else None
    window = h.wait_for(shown, f"{what} does not open", 90, 0.5)
    h.move(window, 1000, 0)
    h.wait_drawn(window, what)
    return window


def closed(h, title: str, window: int, what: str) -> None:
    h.close(window)
    h.expect(h.gone(title if title.startswith("^") else f"^{title}$", 30), f"{what} stays after its close")


def click_main_item(h, name: str):
    return lambda: h.click(h.main, *layout_check.item_centre(h, name, h.MAIN_TITLE))


def settings_entry(h, name: str):
    """An entry of the settings menu, which the main menu's lowest button opens."""
    def pick():
        h.click(h.main, *layout_check.item_centre(h, "settingsButton", h.MAIN_TITLE))
        h.pause(0.5)
        h.click(h.main, *layout_check.item_centre(h, name, h.MAIN_TITLE))
    return pick
