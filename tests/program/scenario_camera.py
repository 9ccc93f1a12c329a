"""Camera tracking: the camera menu's face list offers the synthetic cameras, the character's face
follows the turning head, the camera window shows the landmarks where the face is, and a sampling
run of the automatic setting widens the head's ranges, which a restart brings back."""
import re

import harness

NOTICE = "(自動設定を開始する|Start auto setup)"


def choose_face(h, row: int, camera: str) -> None:
    """Chooses a camera of the face list and waits until the model has taken it."""
    h.choose_face(row, re.escape(f'Webcam "{camera}"'), f"the face list does not offer {camera}")
    h.pause(1.5)  # the first frames of the camera reach the face


def open_camera_window(h):
    """The camera window from the camera menu; each new camera window offers the automatic
    setting once. Returns the window and the offer."""
    camera = h.camera_menu_window(314, "^(カメラ|Camera)", "camera window")
    notice = h.window(NOTICE, what="the camera window offers no automatic setting")
    h.move(notice, 1000, 700)
    h.pause(0.5)
    return camera, notice


def red_in_preview(h, picture: str) -> str:
    """A mask of the red landmark pixels of the camera window's 320 x 240 preview."""
    h.crop(picture, "320x240+24+24", "preview")
    mask = h.picture("red-mask")
    h.magick("convert", h.picture("preview"), "-fuzz", "25%", "-fill", "black", "+opaque", "red", "-fill", "white",
              "-opaque", "red", mask)
    return "red-mask"


def yaw_fields(h, picture: str, suffix: str) -> None:
    """The adjuster row's fields of the head's turn: its lower and upper end."""
    h.crop(picture, "56x26+332+536", f"yaw-min{suffix}")
    h.crop(picture, "56x26+572+536", f"yaw-max{suffix}")


def scenario(h: harness.Harness):
    model = h.demo_character()
    h.setting("version", "2.7.2")
    h.setting("path", str(model / "Nori.model3.json"), group="Model_0")
    h.without_tips()
    h.start_signed_in()
    h.move(h.main, 0, 0)

    with h.step("the camera menu offers the synthetic turning head, and the face follows it"):
        choose_face(h, 2, "synthetic:turn")
        h.follows("the turning head")

    with h.step("the turning head reaches the character's face, the still face does not move it"):
        choose_face(h, 1, "synthetic:face")
        # The head comes back from the turn it had, then stands still.
        h.shot("rest0")
        h.settle("rest0", "rest", changed=False)
        for name in ("rest2", "rest3"):
            h.pause(1)
            h.shot(name)
        choose_face(h, 2, "synthetic:turn")
        sides = []
        for i in range(12):
            sides.append(h.shot(f"side{i}"))
            h.pause(0.3)
        # The face region: where the turning head differs from the still one.
        h.changes_mask("rest", sides, "sides-mask")
        box = h.box_of("sides-mask")
        h.expect(box, "the turning head changes nothing on the stage")
        region = f"{box[0]}x{box[1]}+{box[2]}+{box[3]}"

        def in_face(a, b):
            return h.differing(h.crop(a, region, f"{a}-face"), h.crop(b, region, f"{b}-face"))
        # The still face only breathes and blinks; a blink caught in one picture is no movement.
        still = min(in_face("rest", "rest2"), in_face("rest", "rest3"), in_face("rest2", "rest3"))
        turn = max(in_face("rest", f"side{i}") for i in range(12))
        h.note(f"face region {region}: the turning head changes {turn} pixels from the still face, the still face {still}")
        h.expect(turn > 2 * still + 2000, "the turning head does not reach the face")

    with h.step("the camera window shows the face's landmarks where the synthetic camera draws its dots"):
        camera, notice = open_camera_window(h)
        h.click(camera, 184, 144)
        red = 0

        def landmarks():
            nonlocal red
            if not h.try_grab(camera, "camera"):
                return False
            red = h.pixels_of(h.crop("camera", "320x240+24+24", "preview"), "red", fuzz=25)
            return red > 40
        h.wait_for(landmarks, "the camera window shows no landmarks", 15, 0.2)
        box = h.box_of(red_in_preview(h, "camera"))
        h.note(f"camera window: {red} landmark pixels in the preview, within {box}")
        w, hh, x, y = box
        h.expect(x >= 40 and x + w <= 280 and y >= 20 and y + hh <= 220, "the landmarks are not where the face is")
        # The window as stored, without its live preview.
        h.magick("convert", h.picture("camera"), "-fill", "black", "-draw", "rectangle 24,24 343,263",
                  h.picture("camera-still"))
        h.matches_stored("camera-still", "camera-window", 30)

    with h.step("a sampling run of the automatic setting goes through the wizard's pages"):
        h.click(notice, 405, 198)
        wizard = h.window("(自動設定|Auto Setup)", what="the automatic setting opens no wizard")

        def wizard_text(name: str) -> bool:
            return h.try_grab(wizard, "wizard") and bool(h.crop("wizard", "300x100+0+0", name))
        h.wait_for(lambda: wizard_text("wizard-before") and h.mean("wizard-before") > 50, "the wizard draws nothing", 10)
        # Each "next" shows the next page's text once the program has taken the click; a loaded
        # machine takes it late, so each page is awaited before its movement is sampled.
        for page in range(1, 7):
            h.pointer(wizard, 208, 133)
            h.expect(wizard_text("wizard-before"), "no picture of the wizard")
            h.xdotool("click", 1)
            h.wait_for(lambda: wizard_text("wizard-after") and h.differing("wizard-before", "wizard-after") > 20,
                       f"the wizard did not go on to its page {page}", 10)
            # The head turns, nods and tilts while the page samples; the turn's page is held for a
            # whole turn (four seconds each way and back), so both of its ends are sampled
            # whatever part of the turn the page began in.
            h.pause(4.5 if page == 1 else 1.5)
        h.click(wizard, 208, 133)
    with h.step("its ranges show in the adjuster rows"):
        yaw_fields(h, "camera", "-before")

        # A loaded machine writes the ranges back late.
        def widened():
            h.grab(camera, "sampled", "the camera window")
            yaw_fields(h, "sampled", "")
            return h.differing("yaw-max", "yaw-max-before") > 20
        h.wait_for(widened, "the sampling run changed no range", 20, 1)
        h.close(camera)

    with h.step("the sampling run's ranges are stored under the face tracker and camera"):
        h.expect(h.stop() == 0, "the program did not end with 0")
        text = h.settings_ini.read_text()
        group = re.search(r"(?ms)^\[Camera\]\n(.*?)(?=^\[|\Z)", text)
        h.expect(group, "settings.ini holds no adjusters")
        h.expect("cameraId=synthetic:turn" in group[1], "the sampling run stored no adjusters for the camera")
        scales = re.findall(r"(?:lower|upper)Scale=(\S+)", group[1])
        h.expect(any(s != "1" for s in scales), f"the sampling run widened no range ({scales})")

    with h.step("after a restart the camera window shows the ranges of the sampling run again"):
        h.start_signed_in()
        h.move(h.main, 0, 0)
        camera, notice = open_camera_window(h)
        h.click(notice, 277, 198)
        h.expect(h.gone(NOTICE, 10), "the automatic setting's offer stays after its no")
        h.pause(1)
        h.grab(camera, "restarted", "the camera window")
        yaw_fields(h, "restarted", "-after")
        for end in ("min", "max"):
            n = h.differing(f"yaw-{end}", f"yaw-{end}-after")
            h.expect(n < 20, f"the {end} of the head's turn did not come back after the restart ({n} pixels differ)")
        h.close(camera)
        h.expect(h.stop() == 0, "the program did not end with 0")


harness.run(scenario)
