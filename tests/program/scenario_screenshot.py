"""Screenshots: F3 in the active main window saves the stage at once (and does nothing while
another program has the focus); the screenshot button shows the picture in its preview, which
saves it or not, after the countdown the settings ask for."""
import re
import time

import harness

PREVIEW = "(スクリーンショットプレビュー|Screenshot preview)"
NAME = re.compile(r"^orvena VIZA \d{4}-\d\d-\d\d \d{9}\.png$")


def screenshots(h):
    return [p for p in h.files(h.home, "orvena VIZA *.png") if NAME.match(p.name)]


def preview_button(h, preview: int, save: bool):
    """The preview's footer buttons (discard, save), 120 wide and 16 apart."""
    w, hh = h.size(preview)
    return w // 2 + (68 if save else -68), hh - 32


def scenario(h: harness.Harness):
    h.without_tips()
    h.start_signed_in()

    with h.step("F3 in the active main window saves the stage's picture at once"):
        h.activate(h.main)
        h.shot("stage")
        h.hold("F3")
        found = h.wait_for(lambda: screenshots(h), "F3 wrote no screenshot into the screenshot folder", 10)
        file = found[0]
        # Into "orvena VIZA" in the pictures folder, named by the date and time to the millisecond.
        h.expect(file.parent.name == "orvena VIZA", f"the screenshot is not in the screenshot folder: {file}")
        h.expect(h.image_size(file) == h.image_size("stage"),
                 f"the screenshot is {h.image_size(file)}, the stage {h.image_size('stage')}")
        h.expect(h.colours(file) > 100, "the screenshot is uniform")
        h.expect(h.mean(file) > 20, "the screenshot is black")
        # It is the picture the X server shows of the stage, without the window's buttons; its
        # transparent background is where the window shows its colour.
        h.magick("convert", file, "-background", "#3a3e46", "-flatten", h.picture("screenshot"))
        n = h.differing("stage", "screenshot")
        total = h.image_size(file)[0] * h.image_size(file)[1]
        h.note(f"screenshot: {n} of {total} pixels differ from the stage")
        h.expect(n * 25 < total, "the screenshot differs from the stage's picture")

    with h.step("F3 saves nothing while another program has the focus"):
        before = screenshots(h)
        h.other_window()
        h.hold("F3")
        h.pause(2)  # a screenshot is written at once: nothing to wait for
        h.expect(screenshots(h) == before, "F3 took a screenshot while another program had the focus")
        h.close_other_window()

    with h.step("the screenshot button shows its preview, whose save button writes the picture"):
        before = len(screenshots(h))
        h.activate(h.main)
        h.press(h.quick_button(1))
        preview = h.window(PREVIEW, what="the screenshot button opens no preview window")
        h.wait_drawn(preview, "the preview window")
        h.expect(h.colours(h.grab(preview, "preview", "the preview window")) > 100,
                 "the preview window shows no picture")
        h.expect(len(screenshots(h)) == before, "the screenshot button saved before its preview was answered")
        h.click(preview, *preview_button(h, preview, save=True))
        h.wait_for(lambda: len(screenshots(h)) > before, "the preview's save button wrote no screenshot", 10)
        h.expect(h.gone(PREVIEW), "the preview window stays after saving")

    with h.step("with a countdown set, the ring counts down and the preview opens after it"):
        h.expect(h.stop() == 0, "the program did not end with 0")
        h.setting("screenshotTimer", "3")
        h.start_signed_in()
        w, hh = h.size(h.main)
        ring = f"140x140+{w - 220}+{hh - 160}"
        h.activate(h.main)
        h.shot("before_countdown")
        before = len(screenshots(h))
        ring_before = h.crop("before_countdown", ring, "ring-before")
        # Pictures of the ring's place until one shows the ring or the preview opens; a loaded
        # machine may lose the click, which is given again (a second one would only start the
        # countdown anew).
        first, pressed, opened, most = time.monotonic(), None, None, 0
        while opened is None:
            now = time.monotonic()
            if pressed is None or (most <= 3000 and now - pressed > 15):
                h.expect(now - first < 60, "the screenshot button shows no countdown")
                pressed = time.monotonic()
                h.press(h.quick_button(1))
            h.expect(now - pressed < 60, "no preview window after the countdown")
            if h.windows(f"^{PREVIEW}$"):
                opened = time.monotonic()
            else:
                h.shot("countdown")
                most = max(most, h.differing(ring_before, h.crop("countdown", ring, "ring")))
        preview = h.window(PREVIEW, what="no preview window after the countdown")
        h.note(f"countdown: up to {most} pixels of the ring's place changed while it ran; the preview opened "
               f"{opened - pressed:.1f} s after the click")
        h.expect(most > 3000, "the screenshot button shows no countdown")
        # The countdown starts once the click is taken, which is after it was sent.
        h.expect(opened - pressed > 2, "the preview opened before the countdown ended")
    with h.step("the preview's other button closes it and writes nothing"):
        h.wait_drawn(preview, "the preview window")
        h.click(preview, *preview_button(h, preview, save=False))
        h.expect(h.gone(PREVIEW), "the preview window stays after its discard button")
        h.pause(0.5)
        h.expect(len(screenshots(h)) == before, "the discard button wrote a screenshot")
        h.expect(h.stop() == 0, "the program did not end with 0")


harness.run(scenario)
