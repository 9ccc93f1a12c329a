"""`./dev run` twice, on a Japanese desktop: the run script starts the services stand-in and the
program, in the desktop's locale, in a home of its own; a choice made in the first run (the
tips' "don't show again") holds in the second, which signs in silently; each run ends with the
program's status and leaves no process behind. The runs leave the build tree's program folder,
which the run's program folder links to, as it was: the character the program loads is the copy
its first start made in the run's home, and the official packages the runs publish hold what a
service's packages hold."""
import json
import os
import signal
import subprocess
import sys
import zipfile
from pathlib import Path

import harness
import run_program


class Run:
    """The run script as `./dev run` calls it, in a session of its own, so that whatever it
    leaves running can be found."""

    def __init__(self, h, name: str):
        self.h = h
        self.name = name
        script = h.options.source / "tools" / "run" / "run_program.py"
        # The desktop's environment as `./dev run` finds it: no switch of the tests.
        environment = {k: v for k, v in os.environ.items() if k != "VIZA_SYNTHETIC_CAMERAS"}
        self.process = h.spawn(name, [sys.executable, script, "--build", h.options.build, "--home", h.home,
                                      "--folder", h.work / "run-program", "--services-log", h.work / f"{name}-services.out"],
                               start_new_session=True, env=environment)

    def end(self, what: str, timeout: float = 30.0) -> int:
        try:
            code = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise harness.Failure(f"{what} (waited {timeout:g} s)")
        left = harness.session_processes(self.process.pid)
        self.h.expect(not left, f"the {self.name} left processes running: {left}")
        return code


def listing(folder: Path) -> dict:
    """Every file and folder under FOLDER, links not followed, with what a write changes."""
    found = {}
    for top, folders, files in os.walk(folder):
        for name in folders + files:
            path = Path(top) / name
            status = path.lstat()
            found[str(path.relative_to(folder))] = (status.st_mode, status.st_size, status.st_mtime_ns)
    return found


def changes(before: dict, after: dict) -> list:
    return sorted(f"{'added' if name not in before else 'removed' if name not in after else 'changed'} {name}"
                  for name in before.keys() | after.keys() if before.get(name) != after.get(name))


def scenario(h: harness.Harness):
    h.use_home(h.work / "run-home")
    built = Path(h.tool("orvena_viza")).parent
    untouched = listing(built)

    with h.step("the first run asks to sign in and shows the tips over the dimmed window"):
        first = Run(h, "first run")
        h.sign_in(h.sign_in_window())
        h.main_window()
        w, hh = h.size(h.main)
        h.wait_for(lambda: h.try_grab(h.main, "tips") and h.mean("tips") > 20, "the tips show nothing", 20)
        h.pause(1)  # the character shows through the dimmed layer once the start has finished
        h.shot("tips")
    with h.step("their box keeps them away next time, and a click hides them"):
        h.click(h.main, w // 2, hh // 2 + 110)
        h.pause(0.3)
        h.click(h.main, w // 2, 40)
        h.wait_for(lambda: h.shot("untipped") and h.mean("tips") * 10 < h.mean("untipped") * 8,
                   "a click does not hide the tips", 10, 0.2)
    with h.step("closing the main window ends the run with the program's 0 and leaves nothing running"):
        h.close(h.main)
        code = first.end("the first run does not end when its main window closes")
        h.expect(code == 0, f"the first run ended with {code}")
        h.expect(h.store_value("mainWindow", "tipsInvisible") == "true", "the tips' choice was not stored")
        # The desktop's locale reaches the program, which takes its language from it.
        language = h.settings_value("General", "language")
        h.expect(language == "ja", f"the program runs in {language}, not in the desktop's Japanese")

    with h.step("the run's program read the stand-in's official catalogue and kept it for the next run"):
        cache = h.data / "update.json"
        h.expect(cache.exists(), "the first run left no update.json")
        catalogue = json.loads(cache.read_text())
        files = [entry.get("file") for entry in catalogue.get("models", [])]
        h.expect(files == ["Nori_official.zip", "Nori_sample.zip"], f"the cached official models are {files}")

    with h.step("the first run loaded the character from its home and left the build tree as it was"):
        model = h.settings_value("Model_0", "path")
        h.expect(model == str(h.data / "models" / "Nori" / "Nori.model3.json"),
                 f"the first run's character is {model}, not the first start's copy in its home")
        h.expect(h.files(h.data / "models" / "Nori", "*.viza.json"), "the character's live settings lie elsewhere")
        changed = changes(untouched, listing(built))
        h.expect(not changed, "the run wrote into the build tree: " + "; ".join(changed[:10]))

    with h.step("the second run signs in silently and keeps the choice: no tips"):
        second = Run(h, "second run")
        h.main_window()
        h.expect(not h.windows(f"^{h.SIGN_IN_TITLE}$"), "the second run asked to sign in again")
        h.wait_model()
        h.pause(1)
        h.shot("second")
        h.note(f"brightness: {h.mean('tips')} with the tips, {h.mean('untipped')} without, {h.mean('second')} at "
               "the second run")
        h.expect(h.mean("second") * 10 >= h.mean("untipped") * 8, "the second run shows the tips again")

    with h.step("the face list offers the synthetic cameras: another chosen, the turning head can be chosen again"):
        h.activate(h.main)
        h.choose_face(1, r'Webcam "synthetic:face"', "the face list offers no still face")
        h.pause(1)
        h.choose_face(2, r'Webcam "synthetic:turn"', "the turning head cannot be chosen again")

    with h.step("a run while one is running ends with the program's 4 and leaves nothing running"):
        third = Run(h, "third run")
        code = third.end("the run of a second instance does not end")
        h.expect(code == 4, f"the run of a second instance ended with {code}, not the program's 4")

    with h.step("asked to end, the run ends its program and its services and exits with 0"):
        second.process.send_signal(signal.SIGTERM)
        code = second.end("the second run does not end on SIGTERM")
        h.expect(code == 0, f"the second run ended with {code}")

    with h.step("the runs left the build tree as it was, and each package carries one set of live settings"):
        changed = changes(untouched, listing(built))
        h.expect(not changed, "the runs wrote into the build tree: " + "; ".join(changed[:10]))
        content = run_program.content_folder(h.home)
        for package in h.files(content, "*.zip"):
            with zipfile.ZipFile(package) as archive:
                settings = [name for name in archive.namelist() if name.endswith(".viza.json")]
            # An item brings its own live settings, a model none.
            own = [f"{package.stem}/{package.stem}.viza.json"] if package.parent.name == "items" else []
            h.expect(settings == own, f"{package.relative_to(content)} carries the live settings {settings}")


harness.run(scenario, services=False, language="ja")
