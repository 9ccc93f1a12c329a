"""The account: the version check asks with the account's plan; a sign-in where no browser opens
says so and shows the sign-in address, which its copy button puts on the clipboard; without a
secret service the credentials survive a restart in a file only the user can read, and move
into the secret service once it is back; with the keyring running no file is written; a locked
keyring is never asked to unlock (no prompt opens on the desktop), the token goes to the file and
the account window says where."""
import base64
import json
import os
import subprocess
import urllib.parse
import urllib.request

import harness
import layout_check

ERROR_COLOUR = "#d3464e"


def stub_requests(h):
    """The requests the services stand-in has seen."""
    with urllib.request.urlopen(f"http://127.0.0.1:{h.port}/_stub/log", timeout=10) as answer:
        return json.load(answer)["requests"]


def refresh_grants(h) -> int:
    return sum(1 for r in stub_requests(h) if "grant_type=refresh_token" in r.get("form", ""))


def signed_in_and_ended(h, what: str) -> None:
    h.start_signed_in(model=False)
    h.expect(h.stop() == 0, f"the program {what} did not end with 0")


def scenario(h: harness.Harness):
    h.without_tips()
    keyring_data = h.data

    with h.step("the version check asks with the plan of the account document"):
        signed_in_and_ended(h, "signed in with the keyring")
        infos = [r for r in stub_requests(h) if r["path"] == "/info"]
        plans = [urllib.parse.parse_qs(r["query"]).get("planId") for r in infos]
        h.expect(infos and all(p == ["2"] for p in plans), f"the version check does not send the account's plan: {plans}")

    with h.step("where no browser opens, the sign-in window says so and shows the sign-in address"):
        h.use_data_home(h.path("data-no-browser"))
        # The desktop's opener finds no browser.
        opener = h.path("no-browser")
        opener.mkdir()
        (opener / "xdg-open").write_text("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n")
        (opener / "xdg-open").chmod(0o755)
        path = os.environ["PATH"]
        os.environ["PATH"] = f"{opener}:{path}"
        h.start()
        os.environ["PATH"] = path
        signin = h.sign_in_window()
        h.pause(0.5)
        h.click_sign_in(signin)
        h.expect(h.in_log("Interactive sign-in: no browser opened"), "the failed browser start is not seen")
        h.wait_for(lambda: h.try_grab(signin, "no-browser") and h.pixels_of("no-browser", ERROR_COLOUR) > 100,
                   "the sign-in window does not say that no browser opened", 10, 0.1)
    with h.step("its copy button puts the address on the clipboard, and the address signs in"):
        # The copy button: the frame in the medium theme colour right of the window's middle.
        w, hh = h.image_size("no-browser")
        h.magick("convert", h.picture("no-browser"), "-crop", f"{w - 300}x{hh}+300+0", "+repage", "-fill", "black",
                 "+opaque", "#915EFF", "-fill", "white", "-opaque", "#915EFF", h.picture("copy-mask"))
        box = h.box_of("copy-mask")
        h.expect(box and h.pixels_of("copy-mask", "white", fuzz=0) > 20, "no copy button beside the sign-in address")
        h.click(signin, box[2] + box[0] // 2 + 300, box[3] + box[1] // 2)

        def copied():
            result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, text=True,
                                    timeout=10)
            return result.stdout.strip()
        address = h.within(copied, 5) or ""
        h.expect(address.startswith(f"http://127.0.0.1:{h.port}/connect/authorize?"),
                 f"the copy button put no sign-in address on the clipboard ({address})")
        # A browser of the user's own follows it back to the program.
        h.expect(subprocess.run(["curl", "-s", "-L", "-o", "/dev/null", "--max-time", "20", address]).returncode == 0,
                 "the copied sign-in address does not open")
        h.main_window()
        h.expect(h.stop() == 0, "the program signed in from the copied address did not end with 0")

    with h.step("without a secret service the refresh token is kept in a file only the user can read"):
        h.use_data_home(h.path("data-no-keyring"))
        bus = os.environ["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={h.path('no-bus')}"
        signed_in_and_ended(h, "without a secret service")
        credentials = h.data / "credentials" / "credentials.json"
        h.expect(credentials.exists() and credentials.stat().st_mode & 0o777 == 0o600,
                 "no credential file only the user can read")
        h.expect(credentials.parent.stat().st_mode & 0o777 == 0o700, "the credential file's folder is open to others")
        entries = json.loads(credentials.read_text())["entries"]
        token = base64.b64decode(entries["orvena VIZA refreshToken"]["data"]).decode()
        h.expect(token and token not in h.log_text(), "the refresh token is in the log")
        h.expect(h.log_count("the secret service cannot be reached") == 1,
                 "the log does not say once where the credentials are kept")
    with h.step("the next start without a secret service signs in silently"):
        grants = refresh_grants(h)
        h.start()
        h.main_window()
        h.expect(not h.sign_in_window_now(), "the second start without a secret service asks to sign in")
        h.expect(refresh_grants(h) > grants, "the second start without a secret service did not renew the sign-in")
        h.expect(h.stop() == 0, "the second start without a secret service did not end with 0")
    with h.step("with the secret service back, the next start moves the credentials into it"):
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus
        h.start()
        h.main_window()
        h.expect(h.stop() == 0, "the start with the secret service back did not end with 0")
        h.expect(not credentials.exists(), "the credential file stays once the secret service is back")

    with h.step("with the keyring running, the first sign-in went there and left no file"):
        h.expect(not (keyring_data / "credentials").exists(), "credentials went to a file although the keyring runs")
        stored = subprocess.run(["secret-tool", "lookup", "user", "orvena VIZA refreshToken", "server", "orvena VIZA"],
                                capture_output=True, text=True, timeout=20).stdout
        h.expect(stored, "the keyring holds no refresh token")

    with h.step("a locked keyring opens no prompt; the token goes to the file, and the account window says so"):
        h.use_data_home(h.path("data-locked"))
        locked = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.secrets",
                                 "/org/freedesktop/secrets", "org.freedesktop.Secret.Service.Lock",
                                 "array:objpath:/org/freedesktop/secrets/collection/login"],
                                capture_output=True, text=True, timeout=20)
        h.expect(locked.returncode == 0, f"the keyring does not lock: {locked.stderr}")
        layout_check.hooks(h)
        h.start_signed_in(model=False)
        credentials = h.data / "credentials" / "credentials.json"
        h.wait_for(lambda: credentials.exists() and "orvena VIZA refreshToken" in credentials.read_text(),
                   "the sign-in with the keyring locked left no token in the file")
        # The token is stored: any prompt the keyring was asked for shows on the desktop by now.
        others = [h.title(w) for w in h.windows(".") if w not in h.windows_of(h.program.pid)]
        h.expect(not others, f"windows besides the program's opened: {others}")
        h.press(h.settings_button())
        h.pause(0.5)
        h.press(h.settings_entry(1))
        h.window_sized(h.SIGN_IN_TITLE, (395, 360))
        note = []

        def noted():
            layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
            note[:] = [item["text"] for window in layout.get("windows", []) for item in window["items"]
                       if item.get("name") == "tokenFileNote" and item["visibleRect"][2] > 0]
            return note
        h.wait_for(noted, "the account window does not say where the token is kept")
        h.expect(note[0] == "The keyring cannot be used, so your sign-in is kept in a file only you can read:\n"
                 + str(credentials), f"the account window says {note[0]!r}")
        problems = layout_check.fits(h, "the account window")
        h.expect(not problems, "\n".join(problems))
        h.expect(h.stop() == 0, "the program with the keyring locked did not end with 0")


harness.run(scenario)
