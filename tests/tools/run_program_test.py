"""The run script's edits of the user's settings files, and the program folder it prepares."""
import os
import sys
import tempfile
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "run"))
import run_program  # noqa: E402

# A default settings store as the program leaves it: the windows' choices in groups of their
# own, values Qt quotes or escapes, and the services group between others.
STORE = (
    '[General]\n'
    'language=ja\n'
    '\n'
    '[mainWindow]\n'
    'tipsInvisible=true\n'
    'foldedCategories=@Invalid()\n'
    'title="a, b; c"\n'
    '\n'
    '[services]\n'
    'accountWeb=https://account.example\n'
    'signIn=http://127.0.0.1:1111\n'
    'version=http://127.0.0.1:1111\n'
    '\n'
    '[updateWindow]\n'
    'skipVersion=\n'
)


class ServiceKeys(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.ini = Path(self.folder.name) / "orvena VIZA.ini"

    def tearDown(self):
        self.folder.cleanup()

    def written(self, before):
        if before is not None:
            self.ini.write_bytes(before.encode())
        run_program.write_service_keys(self.ini, "http://127.0.0.1:2222")
        return self.ini.read_bytes().decode()

    def test_only_the_service_keys_change(self):
        cases = [
            ("a store of the program's", STORE, STORE.replace(
                "signIn=http://127.0.0.1:1111\nversion=http://127.0.0.1:1111\n",
                "signIn=http://127.0.0.1:2222\nversion=http://127.0.0.1:2222\naccountApi=http://127.0.0.1:2222\n"
                "voiceData=http://127.0.0.1:2222\nstorage=http://127.0.0.1:2222\ncontent=http://127.0.0.1:2222/content\nmarket=http://127.0.0.1:2222\nreleaseNotes=http://127.0.0.1:2222/\nstorageKey=viza-run-storage-key\n")),
            ("no store yet", None,
             "[services]\nsignIn=http://127.0.0.1:2222\naccountApi=http://127.0.0.1:2222\n"
             "version=http://127.0.0.1:2222\nvoiceData=http://127.0.0.1:2222\nstorage=http://127.0.0.1:2222\ncontent=http://127.0.0.1:2222/content\nmarket=http://127.0.0.1:2222\nreleaseNotes=http://127.0.0.1:2222/\nstorageKey=viza-run-storage-key\n"),
            ("no services group, no final newline", "[mainWindow]\nx=3", "[mainWindow]\nx=3\n\n[services]\n"
             "signIn=http://127.0.0.1:2222\naccountApi=http://127.0.0.1:2222\nversion=http://127.0.0.1:2222\n"
             "voiceData=http://127.0.0.1:2222\nstorage=http://127.0.0.1:2222\ncontent=http://127.0.0.1:2222/content\nmarket=http://127.0.0.1:2222\nreleaseNotes=http://127.0.0.1:2222/\nstorageKey=viza-run-storage-key\n"),
            ("the group last, without a final newline", "[a]\nk=1\n\n[services]\nsignIn=x",
             "[a]\nk=1\n\n[services]\nsignIn=http://127.0.0.1:2222\naccountApi=http://127.0.0.1:2222\n"
             "version=http://127.0.0.1:2222\nvoiceData=http://127.0.0.1:2222\nstorage=http://127.0.0.1:2222\ncontent=http://127.0.0.1:2222/content\nmarket=http://127.0.0.1:2222\nreleaseNotes=http://127.0.0.1:2222/\nstorageKey=viza-run-storage-key\n"),
            ("a key written twice by hand", "[services]\nsignIn=a\nsignIn=b\nversion=c\naccountApi=d\n",
             "[services]\nsignIn=http://127.0.0.1:2222\nversion=http://127.0.0.1:2222\n"
             "accountApi=http://127.0.0.1:2222\nvoiceData=http://127.0.0.1:2222\nstorage=http://127.0.0.1:2222\ncontent=http://127.0.0.1:2222/content\nmarket=http://127.0.0.1:2222\nreleaseNotes=http://127.0.0.1:2222/\nstorageKey=viza-run-storage-key\n"),
            ("line ends of another system", "[x]\r\ny=1\r\n[services]\r\nsignIn=a\r\n",
             "[x]\r\ny=1\r\n[services]\r\nsignIn=http://127.0.0.1:2222\r\naccountApi=http://127.0.0.1:2222\r\n"
             "version=http://127.0.0.1:2222\r\nvoiceData=http://127.0.0.1:2222\r\nstorage=http://127.0.0.1:2222\r\ncontent=http://127.0.0.1:2222/content\r\nmarket=http://127.0.0.1:2222\r\nreleaseNotes=http://127.0.0.1:2222/\r\nstorageKey=viza-run-storage-key\r\n"),
        ]
        for what, before, after in cases:
            with self.subTest(what):
                if self.ini.exists():
                    self.ini.unlink()
                self.assertEqual(self.written(before), after)

    def test_a_second_run_changes_nothing_else(self):
        once = self.written(STORE)
        self.assertEqual(self.written(once), once)

    def test_the_store_keeps_its_mode_and_no_temporary_file_is_left(self):
        self.ini.write_text(STORE)
        os.chmod(self.ini, 0o600)
        self.written(None)
        self.assertEqual(self.ini.stat().st_mode & 0o777, 0o600)
        self.assertEqual(sorted(p.name for p in self.ini.parent.iterdir()), [self.ini.name])


class SettingsKeys(unittest.TestCase):
    def test_a_key_removed_and_one_added_elsewhere(self):
        with tempfile.TemporaryDirectory() as folder:
            ini = Path(folder) / "settings.ini"
            ini.write_text("[General]\nport=1\nscreenshotTimer=3\n\n[Model_0]\npath=/m\n")
            run_program.set_ini_keys(ini, "General", {"screenshotTimer": None, "wifiMobileEnabled": "true"})
            self.assertEqual(ini.read_text(), "[General]\nport=1\nwifiMobileEnabled=true\n\n[Model_0]\npath=/m\n")
            self.assertEqual(run_program.ini_value(ini, "Model_0", "path"), "/m")
            self.assertIsNone(run_program.ini_value(ini, "General", "screenshotTimer"))


class FirstRun(unittest.TestCase):
    """The run's character is the first start's copy in its home, never the build tree's."""

    def test_the_stage_names_the_copy_in_the_home(self):
        with tempfile.TemporaryDirectory() as folder:
            built, home = Path(folder) / "built", Path(folder) / "home"
            (built / "models" / "Nori").mkdir(parents=True)
            copy = run_program.data_folder(home) / "models" / "Nori" / "Nori.model3.json"
            elsewhere = Path(folder) / "mine" / "Mine.model3.json"
            copy.parent.mkdir(parents=True)
            copy.write_text("{}")
            settings = run_program.data_folder(home) / "settings.ini"
            cases = [
                ("a first run", None, f"[General]\nversion=2.7.2\n\n[Model_0]\npath={copy}\ncameraId=synthetic:turn\n"),
                ("a home of an earlier run, naming the build's character",
                 f"[Model_0]\npath={built / 'models' / 'Nori' / 'Nori.model3.json'}\n\n[Model_1]\npath={elsewhere}\n",
                 f"[Model_0]\npath={copy}\n\n[Model_1]\npath={elsewhere}\n"),
                ("a model of the build without a copy in the home",
                 f"[Model_0]\npath={built / 'models' / 'Kumo' / 'Kumo.model3.json'}\n",
                 f"[Model_0]\npath={built / 'models' / 'Kumo' / 'Kumo.model3.json'}\n"),
            ]
            for what, before, after in cases:
                with self.subTest(what):
                    if settings.exists():
                        settings.unlink()
                    if before is not None:
                        settings.write_text(before)
                    run_program.first_run_settings(home, built)
                    self.assertEqual(settings.read_text(), after)

    def test_a_package_leaves_out_the_live_settings_a_load_wrote(self):
        with tempfile.TemporaryDirectory() as folder:
            model = Path(folder) / "Nori"
            (model / "motions").mkdir(parents=True)
            for name in ("Nori.model3.json", "Nori.moc3", "motions/idle.motion3.json", "Nori.viza.json", "Old.VIZA.JSON"):
                (model / name).write_text("x")
            self.assertEqual([p.relative_to(model).as_posix() for p in run_program.model_files(model)],
                             ["Nori.moc3", "Nori.model3.json", "motions/idle.motion3.json"])


class RunFiles(unittest.TestCase):
    def test_what_a_run_writes_lies_beside_its_home_and_its_services_log(self):
        cases = [
            ("/b/run-home", "/b/run-services.out", "/b/run-home-content", "/b/run-rooms.out"),
            ("/t/one/home", "/t/one/first run-services.out", "/t/one/home-content", "/t/one/first run-rooms.out"),
            ("/t/two/home", "/t/two/log.txt", "/t/two/home-content", "/t/two/log-rooms.out"),
        ]
        for home, services, content, rooms in cases:
            with self.subTest(home=home, services=services):
                self.assertEqual(run_program.content_folder(Path(home)), Path(content))
                self.assertEqual(run_program.rooms_log(Path(services)), Path(rooms))


class ProgramFolder(unittest.TestCase):
    def test_the_engine_is_a_real_file_inside_and_the_rest_links_to_the_build(self):
        with tempfile.TemporaryDirectory() as folder:
            built, run = Path(folder) / "built", Path(folder) / "run"
            for name in ("rizadeziza_core", "mediapipe/models", "models/Nori", "CMakeFiles", "main/CMakeFiles"):
                (built / name).mkdir(parents=True)
            (built / "rizadeziza_core" / "VexaloMorvexRizadeZizaEngine_CRI.so").write_bytes(b"engine")
            (built / "orvena_viza").write_bytes(b"program")
            (built / "libOVRLipSync.so").write_bytes(b"visemes")
            (built / "libviza_app.a").write_bytes(b"archive")
            (built / "mediapipe" / "libmediapipe.so").write_bytes(b"landmarks")
            (built / "mediapipe" / "models" / "hand_landmarker_2.task").write_text("backend = synthetic\n")
            (built / "mediapipe" / "models" / "face_landmarker_2.task").write_text("backend = opencv\n")
            (run / "stale").mkdir(parents=True)

            program = run_program.prepare_program_folder(built, run)
            self.assertEqual(program, run / "orvena_viza")
            engine = run / "rizadeziza_core" / "VexaloMorvexRizadeZizaEngine_CRI.so"
            self.assertFalse(engine.is_symlink() or engine.parent.is_symlink())
            self.assertEqual(engine.resolve().parent.parent, run.resolve())
            self.assertEqual(program.read_bytes(), b"program")
            self.assertTrue((run / "libOVRLipSync.so").is_symlink())
            self.assertTrue((run / "models").is_symlink())
            self.assertEqual((run / "mediapipe" / "models" / "face_landmarker_2.task").read_text(), "backend = fiducial\n")
            self.assertEqual(sorted(p.name for p in run.iterdir()),
                             ["libOVRLipSync.so", "mediapipe", "models", "orvena_viza", "rizadeziza_core"])


if __name__ == "__main__":
    unittest.main()
