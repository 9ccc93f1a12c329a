#!/usr/bin/env python3
"""Starts orvena_viza as `./dev run` does, and prepares what the program test starts it with.

    run_program.py --build BUILD [--home HOME] [--folder FOLDER] [--services-log FILE] [-- program arguments]

The program runs from a program folder of its own (FOLDER, by default BUILD/run-program): the
built program's files, with the face tracker reading the dots the synthetic cameras draw instead
of looking for a real face. A home of its own (HOME, by default BUILD/run-home) is kept between
runs, so the second run signs in silently and finds the choices of the first. The services
stand-in runs on loopback for as long as the program does; the run ends with the program's own
exit status.

The program test imports this file for the same program folder and the same services keys.
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# What the built program's folder holds that is not part of the program.
_BUILD_ONLY_SUFFIXES = (".cmake", ".a")
_BUILD_ONLY_NAMES = {"CMakeFiles", "Makefile", "build.ninja"}
# Loaded by absolute path after a check that its real file lies inside the program folder: a
# link into the build tree would be refused, so these are copied.
_COPIED_FOLDERS = {"rizadeziza_core"}
_SERVICE_KEYS = ("signIn", "accountApi", "version", "voiceData", "storage")
# The access key the services stand-in requires of every storage upload and remove in a run.
STORAGE_KEY = "viza-run-storage-key"


def prepare_program_folder(built: Path, folder: Path, face_backend: str = "fiducial") -> Path:
    """Makes FOLDER the program folder of a run: links to BUILT's files, the program and the
    motion-sync engine as real files, and the face tracker's configuration naming FACE_BACKEND.
    Returns the program's path inside it."""
    built = Path(built).resolve()
    folder = Path(folder)
    if folder.is_symlink() or folder.is_file():
        folder.unlink()
    elif folder.exists():
        shutil.rmtree(folder)
    (folder / "mediapipe" / "models").mkdir(parents=True)
    for entry in sorted(built.iterdir()):
        name = entry.name
        if (name in _BUILD_ONLY_NAMES or name.endswith(_BUILD_ONLY_SUFFIXES) or name.endswith("_autogen")
                or name in ("orvena_viza", "mediapipe") or (entry / "CMakeFiles").is_dir()):
            continue
        if name in _COPIED_FOLDERS:
            shutil.copytree(entry, folder / name, symlinks=False)
        else:
            (folder / name).symlink_to(entry)
    program = folder / "orvena_viza"
    try:
        os.link(built / "orvena_viza", program)
    except OSError:
        shutil.copy2(built / "orvena_viza", program)
    landmarks = built / "mediapipe"
    (folder / "mediapipe" / "libmediapipe.so").symlink_to(landmarks / "libmediapipe.so")
    (folder / "mediapipe" / "models" / "hand_landmarker_2.task").symlink_to(
        landmarks / "models" / "hand_landmarker_2.task")
    (folder / "mediapipe" / "models" / "face_landmarker_2.task").write_text(f"backend = {face_backend}\n")
    return program


def _key_of(line: str) -> str:
    return line.split("=", 1)[0].strip() if "=" in line else ""


def set_ini_keys(ini: Path, group: str, values: dict) -> None:
    """Sets keys of one group of a Qt INI file (a value of None removes its key).

    Only the lines of those keys are written; every other line of the file, other groups and
    other keys of the group, stays byte for byte as it was. The file is replaced atomically,
    keeping its mode, so a failure leaves the earlier file whole."""
    ini = Path(ini)
    text = ini.read_bytes().decode("utf-8", errors="surrogateescape") if ini.exists() else ""
    lines = text.splitlines(keepends=True)
    newline = "\r\n" if lines and lines[0].endswith("\r\n") else "\n"
    header = f"[{group}]"
    start = next((i for i, line in enumerate(lines) if line.strip() == header), None)
    missing = [key for key, value in values.items() if value is not None]
    if start is None:
        if not missing:
            return
        if lines and not lines[-1].endswith(("\n", "\r")):
            lines[-1] += newline
        if lines and lines[-1].strip():
            lines.append(newline)
        start = len(lines)
        lines.append(header + newline)
    end = next((i for i in range(start + 1, len(lines)) if lines[i].lstrip().startswith("[")), len(lines))
    kept = lines[:start + 1]
    for line in lines[start + 1:end]:
        key = _key_of(line)
        if key in values:
            if values[key] is None or key not in missing:
                continue  # removed, or a repeat of a key already written
            ending = line[len(line.rstrip("\r\n")):] or newline
            line = f"{key}={values[key]}{ending}"
            missing.remove(key)
        kept.append(line)
    # New keys go after the group's last key, before the blank line that ends the group.
    at = len(kept)
    while at > start + 1 and not kept[at - 1].strip():
        at -= 1
    if at > 0 and not kept[at - 1].endswith(("\n", "\r")):
        kept[at - 1] += newline
    kept[at:at] = [f"{key}={values[key]}{newline}" for key in missing]
    kept += lines[end:]
    _replace_text(ini, "".join(kept))


def _replace_text(path: Path, text: str) -> None:
    """Writes TEXT as the whole file PATH atomically, keeping its mode."""
    path.parent.mkdir(parents=True, exist_ok=True)
    mode = path.stat().st_mode & 0o7777 if path.exists() else 0o644
    handle, temporary = tempfile.mkstemp(dir=path.parent, prefix="." + path.name + ".")
    try:
        with os.fdopen(handle, "wb") as out:
            out.write(text.encode("utf-8", errors="surrogateescape"))
        os.chmod(temporary, mode)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def ini_value(ini: Path, group: str, key: str):
    """The text of a key in a group of a Qt INI file, or None."""
    ini = Path(ini)
    if not ini.exists():
        return None
    inside = False
    for line in ini.read_text(errors="replace").splitlines():
        stripped = line.strip()
        if stripped.startswith("["):
            inside = stripped == f"[{group}]"
        elif inside and _key_of(line) == key:
            return line.split("=", 1)[1].strip()
    return None


def write_service_keys(ini: Path, base_url: str) -> None:
    """Points the services keys of the default settings store at BASE_URL, keeping the rest."""
    keys = {key: base_url for key in _SERVICE_KEYS}
    # The official content catalogue lies under /content/ of the stand-in.
    keys["content"] = base_url + "/content"
    # The model market's API ("/v2/items") lies under its root.
    keys["market"] = base_url
    # The release-notes pages lie under its root.
    keys["releaseNotes"] = base_url + "/"
    keys["storageKey"] = STORAGE_KEY
    set_ini_keys(ini, "services", keys)


def model_files(model: Path) -> list:
    """The files of the model folder MODEL that an official package of it carries: the model's
    own, without the live settings (".viza.json") a program that loaded the folder wrote beside
    it; a package brings its own."""
    return [path for path in sorted(Path(model).rglob("*"))
            if path.is_file() and not path.name.lower().endswith(".viza.json")]


def publish_demo_content(built: Path, folder: Path) -> Path:
    """Lays out FOLDER as the content server is, offering the demo character as two official
    models (not downloaded until the user asks), for the stand-in's --content."""
    import base64
    import json
    import zipfile
    folder = Path(folder)
    (folder / "info").mkdir(parents=True, exist_ok=True)
    (folder / "models").mkdir(parents=True, exist_ok=True)
    source = Path(built) / "models" / "Nori"
    icons = sorted(source.rglob("*.png"))
    icon = base64.b64encode(icons[0].read_bytes()).decode() if icons else ""
    entries = []
    for name, title in (("Nori_official", "Nori"), ("Nori_sample", "Nori (sample)")):
        with zipfile.ZipFile(folder / "models" / f"{name}.zip", "w", zipfile.ZIP_DEFLATED) as archive:
            for path in model_files(source):
                archive.write(path, f"{name}/{path.relative_to(source)}")
        entries.append({"name": title, "names": {"ja": title, "en": title}, "version": "1.0.0",
                        "file": f"{name}.zip", "icon": icon, "date": "20261201"})
    versions = {key: "1.0.0" for key in ("model", "aiModel", "item", "background", "effect", "plugin", "script")}
    (folder / "info" / "version.json").write_text(json.dumps({"versions": versions, "version": "1.0.0"}))
    (folder / "info" / "modelInfo.json").write_text(json.dumps({"models": entries}))
    publish_demo_items(source, folder)
    for name in ("aiModelInfo", "backgroundInfo", "effectInfo", "pluginInfo", "scriptInfo"):
        (folder / "info" / f"{name}.json").write_text("{}")
    return folder


def publish_demo_items(model: Path, folder: Path) -> list:
    """Offers one official item of each kind under FOLDER (laid out as the content server is):
    the character of the folder MODEL used as an item, a still picture, an animated GIF and a
    folder of numbered frames, each a zip whose top folder is its package's name, the pictures
    made with ImageMagick. Writes info/itemInfo.json and returns its entries."""
    import base64
    import json
    import zipfile
    folder = Path(folder)
    items = folder / "items"
    items.mkdir(parents=True, exist_ok=True)
    (folder / "info").mkdir(parents=True, exist_ok=True)
    work = Path(tempfile.mkdtemp(prefix="viza-items."))
    try:
        def convert(*arguments) -> None:
            subprocess.run(["convert", *map(str, arguments)], check=True, timeout=60,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        still = work / "star.png"
        convert("-size", "128x128", "xc:none", "-fill", "#FFD23C", "-draw", "circle 64,64 64,16", still)
        spark = work / "spark.gif"
        convert("-delay", "10", "-size", "96x96", "xc:#E04080", "xc:#40C0E0", "xc:#80E040", "-loop", "0", spark)
        frames = []
        for n, colour in enumerate(("#2080FF", "#20C0A0", "#A040FF")):
            frame = work / f"dots_{n:03d}.png"
            convert("-size", "96x96", f"xc:{colour}", frame)
            frames.append(frame)
        icon = base64.b64encode(still.read_bytes()).decode()
        model = Path(model)
        packages = {
            "Nori_item": ("vexalo", "Nori", [(p, p.relative_to(model)) for p in model_files(model)]),
            "star_still": ("still", "Star", [(still, still.name)]),
            "spark_animated": ("animated", "Spark", [(spark, spark.name)]),
            "dots_sequence": ("animated", "Dots", [(f, f.name) for f in frames]),
        }
        entries = []
        for name, (kind, title, files) in packages.items():
            names = {"ja": title, "en": title}
            descriptions = {"ja": f"{title} の公式アイテム", "en": f"The official {title} item"}
            # As the service's packages do, each carries its live settings with its name, its
            # descriptions and its icon, which the installed item shows.
            settings = {"major": 3, "minor": 0,
                        "item": {"name": title, "description": descriptions["en"], "icon": "ico_item.png",
                                 "names": names, "descriptions": descriptions,
                                 "fps": 10 if kind == "animated" else 30, "moveWeight": 1.0}}
            with zipfile.ZipFile(items / f"{name}.zip", "w", zipfile.ZIP_DEFLATED) as archive:
                for path, inside in files:
                    archive.write(path, f"{name}/{inside}")
                archive.writestr(f"{name}/{name}.viza.json", json.dumps(settings, ensure_ascii=False, indent=2))
                archive.write(still, f"{name}/ico_item.png")
            entries.append({"name": title, "names": names, "descriptions": descriptions,
                            "version": "1.0.0", "file": f"{name}.zip", "icon": icon, "date": "20261201",
                            "type": kind})
    finally:
        shutil.rmtree(work, ignore_errors=True)
    (folder / "info" / "itemInfo.json").write_text(json.dumps({"items": entries}))
    return entries


def home_environment(home: Path) -> dict:
    """The environment variables that give the program HOME and XDG folders inside HOME."""
    home = Path(home)
    return {
        "HOME": str(home),
        "XDG_CONFIG_HOME": str(home / ".config"),
        "XDG_DATA_HOME": str(home / ".local" / "share"),
        "XDG_CACHE_HOME": str(home / ".cache"),
    }


def data_folder(home: Path) -> Path:
    return Path(home) / ".local" / "share" / "Vexalo" / "orvena VIZA"


def settings_store(home: Path) -> Path:
    return Path(home) / ".config" / "Vexalo" / "orvena VIZA.ini"


def start_services(services: Path, output: Path, *arguments: str, port: int = 0, timeout: float = 10.0):
    """Starts the services stand-in on loopback; returns (process, port) once it listens."""
    out = open(output, "wb")
    process = subprocess.Popen([str(services), "--port", str(port), *arguments], stdout=out,
                               stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    out.close()
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for line in Path(output).read_text(errors="replace").splitlines():
            if line.startswith("port "):
                return process, int(line.split()[1])
        if process.poll() is not None:
            break
        time.sleep(0.05)
    end_process(process)
    raise RuntimeError("the services stand-in does not start: " + Path(output).read_text(errors="replace")[-500:])


def end_process(process: subprocess.Popen, grace: float = 10.0) -> None:
    """Ends a process this run started, by its id: asked first, killed if it does not go."""
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def first_run_settings(home: Path, built: Path) -> None:
    """The first run's stage: the demo character, tracked by the synthetic turning head.

    The character is the copy the program's first start makes in the user's models folder: a
    model writes its live settings beside itself, and the installation's folder (the build
    tree's, through the program folder's links) is only ever read. A home whose settings still
    name the installation's character, as runs once wrote them, is pointed at that copy."""
    settings = data_folder(home) / "settings.ini"
    installed = Path(built).resolve() / "models"
    copied = data_folder(home) / "models"
    if not settings.exists():
        model = copied / "Nori" / "Nori.model3.json"
        settings.write_text(f"[General]\nversion=2.7.2\n\n[Model_0]\npath={model}\ncameraId=synthetic:turn\n")
        return
    text = settings.read_bytes().decode("utf-8", errors="surrogateescape")
    lines = text.splitlines(keepends=True)
    for n, line in enumerate(lines):
        if _key_of(line) != "path":
            continue
        value = line.split("=", 1)[1].strip()
        path = Path(value)
        if not path.is_relative_to(installed):
            continue
        copy = copied / path.relative_to(installed)
        if copy.exists():
            lines[n] = line.replace(value, str(copy), 1)
    if "".join(lines) != text:
        _replace_text(settings, "".join(lines))


def exit_status(returncode: int) -> int:
    """A process's status as a shell reports it: 128 + the signal for one that a signal ended."""
    return 128 - returncode if returncode < 0 else returncode


def content_folder(home: Path) -> Path:
    """The official content the run's stand-in offers, beside the run's home."""
    home = Path(home).resolve()
    return home.with_name(home.name + "-content")


def rooms_log(services_log: Path) -> Path:
    """The room server's output, beside the services stand-in's and named after it."""
    services_log = Path(services_log).resolve()
    name = services_log.name
    return services_log.with_name(name.replace("services", "rooms") if "services" in name
                                  else services_log.stem + "-rooms.out")


def run(build: Path, home: Path, folder: Path, services_log: Path, arguments) -> int:
    build = Path(build).resolve()
    built = build / "src" / "app"
    home = Path(home).resolve()
    program = prepare_program_folder(built, folder)
    for sub in (".config/Vexalo", ".cache"):
        (home / sub).mkdir(parents=True, exist_ok=True)
    data_folder(home).mkdir(parents=True, exist_ok=True)
    first_run_settings(home, built)
    # The stand-in keeps the refresh tokens it issued in the run's home, so that a later run
    # signs in silently, as it does against the real services. What the run writes besides
    # lies beside its home and its services log, so that runs with homes of their own side by
    # side overwrite nothing of each other's.
    content = publish_demo_content(built, content_folder(home))
    services, port = start_services(build / "tools" / "services" / "viza-services", services_log,
                                    "--grants-file", str(home / ".viza-services-grants"),
                                    "--voice-data-file", str(build / "voice-data" / "voicevox_data.zip"),
                                    "--content", str(content),
                                    "--storage-key", STORAGE_KEY)
    # The room server of co-streaming: one process, no Redis.
    rooms = None
    try:
        rooms, rooms_port = start_services(build / "tools" / "rooms" / "viza-roomd", rooms_log(services_log))
        set_ini_keys(settings_store(home), "rooms", {"nameServer": f"127.0.0.1:{rooms_port}"})
    except (RuntimeError, OSError) as error:
        print(f"[dev run] the room server does not start, rooms stay unreachable: {error}", file=sys.stderr)
    try:
        write_service_keys(settings_store(home), f"http://127.0.0.1:{port}")
        # The device lists offer the synthetic cameras, as the first run chose one of them.
        environment = dict(os.environ, **home_environment(home), VIZA_SYNTHETIC_CAMERAS="1")
        program_process = subprocess.Popen([str(program), *arguments], env=environment)
        # Ctrl+C in the terminal reaches the program itself, which ends as it does on a close;
        # an end asked of this run is passed on to it. Either way the run waits for its status.
        signal.signal(signal.SIGINT, signal.SIG_IGN)
        for number in (signal.SIGTERM, signal.SIGHUP):
            signal.signal(number, lambda signum, _frame: program_process.send_signal(signum))
        while True:
            try:
                status = program_process.wait()
                break
            except InterruptedError:
                continue
    finally:
        end_process(services)
        if rooms:
            end_process(rooms)
    return exit_status(status)


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description="Starts orvena_viza on the demo character, as ./dev run does.")
    parser.add_argument("--build", required=True, type=Path, help="the build tree")
    parser.add_argument("--home", type=Path, help="the run's home (default: BUILD/run-home)")
    parser.add_argument("--folder", type=Path, help="the run's program folder (default: BUILD/run-program)")
    parser.add_argument("--services-log", type=Path, help="the services stand-in's output (default: BUILD/run-services.out)")
    parser.add_argument("arguments", nargs="*", help="passed on to the program")
    options = parser.parse_args(argv)
    home = options.home or options.build / "run-home"
    folder = options.folder or options.build / "run-program"
    try:
        return run(options.build, home, folder, options.services_log or options.build / "run-services.out",
                   options.arguments)
    except (OSError, RuntimeError) as error:
        print(f"[dev run] {error}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
