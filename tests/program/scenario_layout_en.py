"""Texts that fit: every screen the main window leads to, in English at 1920 x 1080 and at
1280 x 720, shows no text wider than its box unless elided, no item outside its window and no
window larger than its screen."""
import harness
import layout_check


def scenario(h: harness.Harness):
    layout_check.passes(h, "en")


harness.run(scenario, budget=600)
