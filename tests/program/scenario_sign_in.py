"""Signing in: the first start's sign-in window, the log-out from the account window and the
sign-in again, the silent sign-in of a restart, a first start in a plain X session without a
session bus, the sign-in window's notice when the services are out of reach, and a version the
server calls expired."""
import os
import re
import uuid
from pathlib import Path

import harness

ERROR_COLOUR = "#d3464e"


def marked_processes(mark: str):
    """The processes whose environment carries MARK (NAME=VALUE), with their commands."""
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            if mark.encode() in (entry / "environ").read_bytes().split(b"\0"):
                found.append((int(entry.name), (entry / "cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace")))
        except OSError:
            continue
    return found


def error_pixels(h, window) -> int:
    """Pixels of the window in the style's error colour (text in it is antialiased), once the
    window has drawn more than its background."""
    h.wait_for(lambda: h.try_grab(window, "error-shot") and h.colours("error-shot") > 2,
               "the sign-in window draws nothing", 10)
    return h.pixels_of("error-shot", ERROR_COLOUR)


def scenario(h: harness.Harness):
    h.without_tips()
    with h.step("the first start asks to sign in, without an error"):
        h.start()
        signin = h.sign_in_window()
        h.pause(0.5)
        h.expect(error_pixels(h, signin) < 20, "the first sign-in window shows an error")
    with h.step("its button signs in and the main window opens on a drawn scene"):
        h.sign_in(signin)
        h.matches_stored("signin", "sign-in-window", 5)
        h.main_window()
        h.wait_drawn(h.main)
        h.expect(h.log_count("SceneRenderer::draw failed") < 5, "the scene is not drawn")

    with h.step("the log begins with the program's line and names its version"):
        h.wait_for(lambda: h.log.exists() and h.log.stat().st_size > 0, "no log file")
        first = h.log_text().splitlines()[0]
        h.expect(re.search(r'--- .*"orvena VIZA" .*---', first), f"the log begins with {first!r}")
        h.expect(h.in_log(r'Version: "2\.7\.2"'), "the log does not name the version")

    with h.step("the account window's log-out brings the sign-in window back"):
        h.press(h.settings_button())
        h.pause(0.5)
        h.press(h.settings_entry(1))
        account = h.window_sized(h.SIGN_IN_TITLE, (395, 360))
        h.pause(0.5)
        h.click(account, 80, 307)
        signin = h.sign_in_window()
        h.expect(h.gone(h.MAIN_TITLE), "the main window stays after logging out")
        h.expect(h.running(), "the program ended when its main window closed for the log-out")
        h.expect(h.in_log("opening external browser for logout"), "the account was not signed out")
    with h.step("signing in again opens the main window"):
        h.sign_in(signin)
        h.main_window()

    with h.step("a restart signs in silently"):
        h.expect(h.stop() == 0, "the program did not end with 0 on SIGTERM")
        h.start()
        h.main_window()
        h.expect(not h.windows(f"^{h.SIGN_IN_TITLE}$"), "the restart asked to sign in again")
        h.expect(h.stop() == 0, "the program did not end with 0 after the silent sign-in")

    with h.step("a first start without a session bus signs in, keeps the token in its file and leaves no bus"):
        # A plain X session: no bus named, none at the runtime folder's standard place, and the
        # bus launcher on the path, which would start one through the X server.
        h.add_program("plain")
        mark_name, mark_value = "VIZA_PLAIN_X_SESSION", uuid.uuid4().hex
        address = os.environ.pop("DBUS_SESSION_BUS_ADDRESS", None)
        os.environ[mark_name] = mark_value
        try:
            with h.as_program("plain"):
                h.start()
                h.sign_in(h.sign_in_window())
                # Ended once it has drawn: a quit signal while a heavily loaded machine is still
                # compiling the first frame's shaders can outlast the quit's grace.
                h.wait_drawn(h.main_window(), "the main window without a session bus")
                h.expect(h.stop() == 0, "the program without a session bus did not end with 0")
        finally:
            os.environ.pop(mark_name, None)
            if address is not None:
                os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        credentials = h.programs["plain"]["data"] / "credentials" / "credentials.json"
        h.expect(credentials.exists() and credentials.stat().st_mode & 0o777 == 0o600,
                 "the token is not in the credential file only its owner reads")
        # The browser stand-in's page loads may still run; a bus must not.
        left = [(pid, command) for pid, command in marked_processes(f"{mark_name}={mark_value}")
                if "dbus-launch" in command or "dbus-daemon" in command]
        for pid, _ in left:
            os.kill(pid, 15)
        h.expect(not left, f"bus processes left behind by the program: {left}")

    with h.step("with the services out of reach a week after the last sign-in, the window says why"):
        h.stop_services()
        account_ini = h.data / "account.ini"
        h.expect(account_ini.exists(), "no account.ini after signing in")
        text = account_ini.read_text()
        h.expect(re.search(r"(?m)^lastAuthTime=", text), "account.ini keeps no time of the last sign-in")
        account_ini.write_text(re.sub(r"(?m)^lastAuthTime=.*$", "lastAuthTime=1", text))
        h.start()
        signin = h.sign_in_window()
        h.pause(0.5)
        h.expect(error_pixels(h, signin) > 100, "the sign-in window does not say that the services are out of reach")
        h.expect(h.in_log(r"Startup silent refresh failed \(offline\)"), "the start did not try the stored sign-in")
    with h.step("under the offline notice the button still starts the browser sign-in"):
        opened = len(h.opened())
        h.sign_in(signin)
        h.expect(len(h.opened()) > opened, "the sign-in button under the offline notice opens no browser")
        h.expect("/connect/authorize" in h.opened()[-1], "the browser was not sent to the sign-in page")
        h.expect(h.stop() == 0, "the program did not end with 0 from its sign-in window")

    with h.step("a version the server calls expired shows its box and ends the program with 0"):
        h.start_services("--version-status", "expired", "--version-message", "This version has expired.")
        h.start()
        clicked = False

        def box():
            nonlocal clicked
            found = h.windows("^Information$")
            if found:
                return found[0]
            # Signed in silently, or asked to sign in: either way the version check follows.
            signin = h.windows(f"^{h.SIGN_IN_TITLE}$")
            if signin and not clicked:
                h.pause(0.5)
                h.sign_in(signin[0])
                clicked = True
            return None

        information = h.wait_for(box, "no box for an expired version", 40)
        h.activate(information)
        h.key("Escape", window=information)
        code = h.wait_end("the program goes on with an expired version", 20)
        h.expect(code == 0, f"an expired version ended the program with {code}")


harness.run(scenario)
