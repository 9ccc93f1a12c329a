"""Every secondary window opened and closed again and again while the stage draws and every
output takes its pictures: the effect window, the motion recorder, the expressions-and-motions
window, the parameter settings, the developer window, the join window of co-streaming, the AI
window and the options, each ten times, while F3 saves the stage, the virtual camera receives
it and the streaming program's plug-in reads it. The program keeps drawing the character
throughout, writes no crash log and ends with 0."""
import os
import time

import harness
import layout_check
from window_steps import close_notices, closed, click_main_item, opened, settings_entry

ROUNDS = 10
SCREENSHOT = "orvena VIZA [0-9]*.png"

EFFECT = "(エフェクト設定|Effect settings)"
RECORDER = "(アニメーションデータ作成|Create animation data)"
MOTIONS = r"^(表情・モーション 【.*】|Expressions & Motions \{.*\})$"
PARAMETERS = "^(パラメータ設定|Parameter settings) .*"
DEVTOOLS = r"^DevTools \("
JOIN = "^(ルームに入る|Enter room)$"
AI = "(AI アシスタント|AI Assistant)"
OPTIONS = "(オプション|Options)"


def stage_drawn(h, name: str) -> int:
    """How far a picture of the stage is from black: the character is on it."""
    h.shot(name)
    return h.mean(h.picture(name))


def scenario(h: harness.Harness):
    model = h.demo_character()
    h.setting("path", str(model / "Nori.model3.json"), group="Model_0")
    h.setting("cameraId", "synthetic:turn", group="Model_0")
    # The AI button shows once the scene holds an AI-driven model; its local server is the
    # stand-in, which answers nothing here.
    h.setting("usingAi", "true", group="Model_0")
    h.setting("obsPluginEnabled", "true")
    h.setting("virtualCameraOnStartUp", "true")
    vcam = h.path("vcam")
    vcam.mkdir()
    os.environ["VIZA_VCAM_KIT"] = f"dir:{vcam}"
    h.without_tips()
    layout_check.hooks(h)
    h.start_signed_in()
    h.move(h.main, 0, 0)
    h.wait_drawn(h.main)
    for window in h.windows(f"^{AI}$"):
        h.close(window)
    h.gone(f"^{AI}$", 30)
    first = stage_drawn(h, "stage-first")

    windows = [
        ("the effect window", EFFECT, click_main_item(h, "effectButton")),
        ("the motion recorder", RECORDER, settings_entry(h, "motionRecorderMenuItem")),
        ("the expressions-and-motions window", MOTIONS, click_main_item(h, "motionListButton")),
        ("the parameter settings", PARAMETERS, click_main_item(h, "parameterButton")),
        ("the developer window", DEVTOOLS, lambda: h.key("F12")),
        ("the join window", JOIN, click_main_item(h, "collaborationButton")),
        ("the AI window", AI, click_main_item(h, "aiButton")),
        ("the options window", OPTIONS, settings_entry(h, "optionMenuItem")),
    ]
    reader = None
    frame = vcam / "frame.png"
    screenshots = 0
    started = time.monotonic()
    for round in range(1, ROUNDS + 1):
        with h.step(f"round {round}: every window opens and closes while the outputs take the stage"):
            # The streaming program's plug-in reads the stage through the whole round.
            if reader is None or reader.poll() is not None:
                reader = h.spawn(f"obs-reader-{round}", [h.tool("viza-obs-reader"), "--scene", "0", "--records",
                                                         "100000", "--png", h.picture(f"obs-{round}")])
            since = time.time()
            for what, title, open_it in windows:
                window = opened(h, title, open_it, f"{what} (round {round})")
                close_notices(h)
                if what == "the effect window":
                    # A screenshot taken while a second window draws.
                    h.activate(h.main)
                    h.key("F3", window=h.main)
                    screenshots += 1
                closed(h, title, window, f"{what} (round {round})")
                close_notices(h)
            h.wait_for(lambda: len(h.files(h.home, SCREENSHOT)) >= screenshots,
                       f"F3 saved no picture of the stage (round {round})", 30)
            h.wait_for(lambda: frame.exists() and frame.stat().st_mtime > since,
                       f"the virtual camera received no picture (round {round})", 30)
            h.expect(h.running(), f"the program ended during round {round}")
            drawn = stage_drawn(h, f"stage-{round}")
            h.expect(drawn > first // 2, f"the stage went dark after round {round}")
    h.note(f"{ROUNDS} rounds of {len(windows)} windows in {time.monotonic() - started:.0f} s")
    h.end(reader)
    with h.step("the program ends with 0 and writes no crash log"):
        h.expect(not (h.data / "log" / "crash.txt").exists(), "the program wrote a crash log")
        h.expect(h.stop() == 0, "the program did not end with 0 after the windows")


harness.run(scenario, budget=840.0)
