"""Picture outputs: the camera menu's virtual camera shows the stage (and comes on again at the
next start), the streaming program's plug-in reads the stage from the program's socket, and the
record key saves a video of the stage."""
import os
import shutil
import subprocess
import time

import harness

VCAM_ENTRY_Y = 477  # the virtual camera's entry, the last of the camera menu


def stage_middle(h, picture: str, out: str) -> str:
    """The middle of a picture filled into 16:9 as the device fills it, at 480 x 270, without the
    menus at its sides; the stage's own colour (at its top) is taken as black, as the scene item
    has no background of its own."""
    path = h.picture(picture)
    w, _ = h.image_size(path)
    background = h.magick("convert", path, "-format", f"%[pixel:p{{{w // 2},8}}]", "info:")
    geometry = h.magick("identify", "-format", "%[fx:min(w,h*16/9)]x%[fx:min(h,w*9/16)]+0+0", path)
    h.magick("convert", path, "-fuzz", "6%", "-fill", "black", "-opaque", background, "-gravity", "center",
             "-crop", geometry, "+repage", "-resize", "480x270!", "-gravity", "center", "-crop", "320x230+0+0",
             "+repage", h.picture(out))
    return out


def apart(h, a: str, b: str) -> int:
    """How many pixels of two middles differ, in per mille."""
    return h.differing(a, b, fuzz=15) * 1000 // (320 * 230)


def shows_stage(h, frame, since: float, what: str) -> None:
    """The device's picture is written again after SINCE and shows the stage: the idle picture
    comes first, live pictures once the window draws, at most one a second."""
    h.wait_for(lambda: frame.exists() and frame.stat().st_mtime > since, f"{what}: no picture written", 10)
    h.pointer(h.main, 700, 20)
    n = None

    def alike():
        nonlocal n
        shutil.copy(frame, h.picture("vcam"))
        h.shot("vcam-stage")
        n = apart(h, stage_middle(h, "vcam-stage", "vcam-stage-middle"), stage_middle(h, "vcam", "vcam-middle"))
        return n < 150
    found = h.within(alike, 20, 1)
    h.note(f"virtual camera: the device's picture is {n} per mille from the stage")
    h.expect(found, what)


def scenario(h: harness.Harness):
    # The virtual camera's kit is a folder here: it receives what the device would show.
    vcam = h.path("vcam")
    vcam.mkdir()
    os.environ["VIZA_VCAM_KIT"] = f"dir:{vcam}"
    frame = vcam / "frame.png"
    h.without_tips()
    h.start_signed_in()

    with h.step("the camera menu's virtual camera shows the stage"):
        since = time.time()
        h.press(h.menu_button(1))
        h.pause(0.5)
        h.press(h.camera_menu_at(50, VCAM_ENTRY_Y))
        h.pause(0.5)
        h.press(h.menu_button(1))
        shows_stage(h, frame, since, "the virtual camera does not show the stage")
    with h.step("closing the window keeps the virtual camera on for the next start"):
        h.press(h.quick_button(2))
        h.pause(1)
        h.close(h.main)
        h.expect(h.wait_end("the program does not end when its window closes", 30) == 0,
                 "closing the window did not end the program with 0")
        h.expect(h.settings_value("General", "virtualCameraOnStartUp") == "true",
                 "closing the window did not keep the virtual camera on")
        # The plug-in's socket, and the recording folder and key for the recording below.
        h.setting("obsPluginEnabled", "true")
        h.setting("recordDir", str(h.path("videos")))
        h.setting("recordKey", "F10", group="Shortcut")
        since = time.time()
        h.start_signed_in()
        shows_stage(h, frame, since, "the next start does not turn the virtual camera on by itself")

    with h.step("the streaming program's plug-in reads the stage from the program's socket"):
        result = h.run_tool([h.tool("viza-obs-reader"), "--scene", "0", "--records", "3", "--png", h.picture("obs")],
                            timeout=60)
        h.expect(result.returncode == 0, f"the plug-in's stream gave no whole records: {result.stdout[-300:]}")
        h.shot("obs-stage")
        n = apart(h, stage_middle(h, "obs-stage", "obs-stage-middle"), stage_middle(h, "obs", "obs-middle"))
        h.note(f"plug-in stream: {result.stdout.count('record ')} records, {n} per mille from the stage")
        h.expect(n < 150, "the plug-in's stream does not show the stage")
    with h.step("the plug-in's stream comes at the program's frame rate, never in bursts"):
        rate = int(h.settings_value("General", "animationFps") or 30)
        records = 31
        started = time.monotonic()
        result = h.run_tool([h.tool("viza-obs-reader"), "--scene", "0", "--records", str(records)], timeout=120)
        took = time.monotonic() - started
        h.expect(result.returncode == 0, f"the plug-in's stream stopped: {result.stdout[-300:]}")
        h.note(f"plug-in stream: {records} records in {took:.2f} s at {rate} a second")
        # A loaded machine only makes the records come later; records faster than the rate are a burst.
        h.expect(took >= (records - 2) / rate, f"{records} records came in {took:.2f} s, faster than {rate} a second")

    with h.step("the record key records the stage into the recording folder, and a banner tells of it"):
        # The record key acts in the active main window only.
        h.activate(h.main)
        h.pointer(h.main, 700, 400)
        h.pause(4)  # the banner of the model settings' save has gone
        h.shot("before-record")
        # How long the recording runs, from key to key, for its video's length below.
        pressed = time.monotonic()
        h.key("F10", window=h.main)
        h.pause(2)
        h.xdotool("windowfocus", "--sync", h.main, timeout=5)
        ran = time.monotonic() - pressed
        h.key("F10", window=h.main)

        def probe(path, entries: str) -> str:
            result = subprocess.run(["ffprobe", "-v", "error", *entries.split(), "-of", "csv=p=0", str(path)],
                                    capture_output=True, text=True, timeout=30)
            return result.stdout.strip()

        def recorded():
            videos = sorted(h.path("videos").glob("orvena VIZA *.mp4"))
            return videos and probe(videos[0], "-show_entries format=duration") and videos[0]
        video = h.wait_for(recorded, "the record key wrote no video into the recording folder", 10)

        def banner(picture: str) -> str:
            h.magick("convert", h.picture(picture), "-gravity", "NorthEast", "-crop", "420x60+70+0", "+repage",
                     h.picture(f"{picture}-banner"))
            return f"{picture}-banner"
        banner("before-record")

        # The file can be whole a moment before the recorder reports it finished, and a loaded
        # machine draws the banner later still.
        def told():
            h.shot("recorded")
            return h.differing("before-record-banner", banner("recorded")) > 200
        h.expect(h.within(told, 10, 0.25), "no banner told of the saved video")
    with h.step("the video is H.264 of the stage's size and lasts as long as the recording ran"):
        stream = probe(video, "-select_streams v:0 -show_entries stream=codec_name,width,height")
        length = float(probe(video, "-show_entries format=duration") or 0)
        w, hh = h.size(h.main)
        h.note(f"recording: {stream}, {length} s for {ran:.2f} s from key to key, the stage {w}x{hh}")
        h.expect(stream == f"h264,{w},{hh}", f"the video is not H.264 of the stage's size: {stream}")
        # The video runs from the start to the stop however few pictures a loaded machine draws.
        # Each key waits for the hotkeys' poll, which a loaded machine can take a few hundred
        # milliseconds late, and the start sets the encoder up before its clock runs: the band
        # allows for both, while a video of a frame or two, or one that goes on long past the
        # stop, still fails.
        h.expect(ran - 1.0 < length < ran + 0.75,
                 f"the video lasts {length} s, not the {ran:.2f} s the recording ran")
        h.expect(h.stop() == 0, "the program did not end with 0 with its outputs on")


harness.run(scenario)
