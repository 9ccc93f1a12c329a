"""Scene switches as a person makes them with the scenes' shortcuts: the scene switches scenario
and the scene soak benchmark switch with these."""

# Each scene has a model of its own, so a switch unloads one model file and loads the other.
SCENES = (("Left", "F5", "characters/Demo", -0.6), ("Right", "F6", "characters/Other", 0.6))


def settled_level(figures) -> float:
    """The middle of a few pairs' figures: one pair that caught a collection or an upload midway
    does not move it."""
    ordered = sorted(figures)
    return ordered[len(ordered) // 2]


class Switches:
    def __init__(self, h):
        self.h = h

    def switch(self, name: str, key: str, right: bool, what: str) -> None:
        """Presses KEY until the log says its scene NAME was applied, then waits until its model
        stands on its side of the stage: the switch has ended when the new model draws."""
        h = self.h
        h.hold_until_logged(key, rf"Apply scene:.*/{name}\.scene\.json", f"{what}: {key} applied no scene")

        def placed():
            box = h.stage_box(h.shot("switched"))
            if not box:
                return False
            width = h.size(h.main)[0]
            centre = box[2] + box[0] / 2
            return centre > width / 2 if right else centre < width / 2
        h.wait_for(placed, f"{what}: the model of the scene {name} does not stand on its side", 60, 0.3)

    def pair(self, n: int) -> None:
        """F6, then F5: the scene on the right, then the one on the left."""
        for name, key, _, x in reversed(SCENES):
            self.switch(name, key, x > 0, f"pair {n}")
        self.h.expect(self.h.running(), f"the program ended during pair {n}")


def prepare(h) -> Switches:
    """Two model folders and a scene file for each, with its shortcut; the program starts on the
    left one's model."""
    for name, key, folder, x in SCENES:
        model = h.demo_character(folder)
        h.write(f"scenes/{name}.scene.json", f"""{{ "type": "orvena VIZA Scene", "major": 1, "minor": 2,
  "property": {{"name": "{name}", "shortcut": "{key}"}},
  "models": [ {{ "path": "{folder}/Nori.model3.json",
                "matrix": [[1,0,0,{x}],[0,1,0,0],[0,0,1,0],[0,0,0,1]] }} ] }}
""")
    h.setting("path", str(h.data / SCENES[0][2] / "Nori.model3.json"), group="Model_0")
    h.without_tips()
    return Switches(h)
