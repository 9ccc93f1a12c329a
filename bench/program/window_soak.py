"""What closed windows keep: every window the main window leads to opened and closed again, round
after round, while the synthetic camera's head turns and the stage draws, with the program's
resident memory (RSS) after each round printed beside the first round's.

A window closed gives its memory back: after the first round has made each window once, a later
round may add little. The run ends with a line saying whether the last round stayed within the
margin of the first (VIZA_SOAK_MARGIN_MB, default 64 MB) and exits 1 when it did not.

usage: build/bench/program/window_soak [rounds]   (default 10; VIZA_KEEP_WORK=1 keeps the work,
       VIZA_SOAK_DETAIL=1 prints what each window keeps in the first two rounds)
"""
import os
import sys
import time
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "program"))
sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))
import harness  # noqa: E402
from goals import goal  # noqa: E402
import layout_check  # noqa: E402
from resident import settled_rss  # noqa: E402
from window_steps import close_notices, closed, click_main_item, opened, settings_entry  # noqa: E402

ROUNDS = int(os.environ.get("VIZA_SOAK_ROUNDS", "10"))
MARGIN_MB = float(os.environ.get("VIZA_SOAK_MARGIN_MB", "64"))
# VIZA_SOAK_DETAIL=1: what each window keeps after its close, in the first two rounds.
DETAIL = os.environ.get("VIZA_SOAK_DETAIL") == "1"


def scenario(h: harness.Harness):
    model = h.demo_character()
    h.setting("path", str(model / "Nori.model3.json"), group="Model_0")
    h.setting("cameraId", "synthetic:turn", group="Model_0")
    h.setting("usingAi", "true", group="Model_0")
    h.without_tips()
    layout_check.hooks(h)
    h.start_signed_in()
    h.move(h.main, 0, 0)
    h.wait_drawn(h.main)
    for window in h.windows("^(AI アシスタント|AI Assistant)$"):
        h.close(window)
    pid = h.program.pid

    windows = [
        ("effect window", "(エフェクト設定|Effect settings)", click_main_item(h, "effectButton")),
        ("motion recorder", "(アニメーションデータ作成|Create animation data)",
         settings_entry(h, "motionRecorderMenuItem")),
        ("expressions and motions", r"^(表情・モーション 【.*】|Expressions & Motions \{.*\})$",
         click_main_item(h, "motionListButton")),
        ("parameter settings", "^(パラメータ設定|Parameter settings) .*", click_main_item(h, "parameterButton")),
        ("model list", "(モデル一覧|Model list)", click_main_item(h, "modelListButton")),
        ("background settings", "^(背景設定|Background settings) .+", click_main_item(h, "backgroundButton")),
        ("item list", "(アイテム一覧|Item list)", click_main_item(h, "itemListButton")),
        ("item management", "(アイテム操作|Item management)", click_main_item(h, "sceneObjectListButton")),
        ("scene settings", "(シーン設定|Scene settings)", click_main_item(h, "sceneButton")),
        ("developer window", r"^DevTools \(", lambda: h.key("F12")),
        ("join window", "^(ルームに入る|Enter room)$", click_main_item(h, "collaborationButton")),
        ("AI window", "(AI アシスタント|AI Assistant)", click_main_item(h, "aiButton")),
        ("options", "(オプション|Options)", settings_entry(h, "optionMenuItem")),
        ("plug-in window", "(プラグインマネージャー|Plug-in Manager)", settings_entry(h, "pluginMenuItem")),
        ("script window", "(スクリプトマネージャー|Script Manager)", settings_entry(h, "scriptMenuItem")),
    ]
    start = settled_rss(h, pid, 6.0)
    print(f"RSS at the start: {start:.0f} MB", flush=True)
    figures = []
    for round in range(1, ROUNDS + 1):
        with h.step(f"round {round}"):
            began = time.monotonic()
            for what, title, open_it in windows:
                before = settled_rss(h, pid, 2.0) if DETAIL and round <= 2 else None
                window = opened(h, title, open_it, f"the {what} (round {round})")
                close_notices(h)
                closed(h, title, window, f"the {what} (round {round})")
                close_notices(h)
                if before is not None:
                    print(f"    the {what}: {settled_rss(h, pid, 2.0) - before:+5.0f} MB kept after its close", flush=True)
            h.expect(h.running(), f"the program ended during round {round}")
            figures.append(settled_rss(h, pid, 6.0))
            first = figures[0]
            print(f"round {round:2}: RSS {figures[-1]:7.0f} MB  ({figures[-1] - first:+6.0f} MB against round 1,"
                  f" {figures[-1] - start:+6.0f} MB against the start; {time.monotonic() - began:.0f} s)", flush=True)
    growth = figures[-1] - figures[0]
    within = growth <= MARGIN_MB
    print(f"window soak: {len(windows)} windows x {ROUNDS} rounds; the last round holds {growth:+.0f} MB against the"
          f" first {goal(growth, MARGIN_MB, ' MB')}", flush=True)
    h.expect(h.stop() == 0, "the program did not end with 0 after the windows")
    h.expect(within, f"the closed windows kept {growth:.0f} MB over {ROUNDS - 1} rounds")


harness.run(scenario, budget=3600.0)
