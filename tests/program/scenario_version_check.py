"""The version check that follows every sign-in, against a version service that answers with a
body without end: the program takes no more than a JSON answer's limit of it, logs why it gave
the check up (and nothing of the body but a prefix), and the main window keeps drawing while its
memory stays where it was. The check is asked again from the account window's update button,
once the main window draws, so that the window's frames can be counted through the answer."""
import http.server
import re
import threading
import time

import frame_watch
import harness
import layout_check

ACCOUNT = "orvena (アカウント|Account)"
# The JSON answers' byte limit: the request gives up past it.
JSON_LIMIT = 4 << 20
# What the version service sends of its endless body at most: far more than any bound of the
# program, so a program without one shows it plainly, and still a bounded test.
SENDS_AT_MOST = 512 << 20
# The main window froze for 20 s and more when it took the body whole.
LONGEST_GAP = frame_watch.LOADED_MACHINE_GAP
# What the program may grow by meanwhile (it grew by 5 GB taking the body whole).
GROWTH = 256 << 20


class VersionService:
    """The version service on loopback: "stable" until flooding is asked for, then 200 with a
    body without end, as fast as the program takes it."""

    def __init__(self):
        self.flooding = threading.Event()
        self.sent = 0
        self.asked = 0
        self.floods_ended = 0
        service = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                if not self.path.startswith("/info"):
                    self.send_error(404)
                    return
                service.asked += 1
                if not service.flooding.is_set():
                    body = b'{"status":"stable","message":"","releaseDate":"2024-01-01"}'
                    self.send_response(200)
                    self.send_header("Content-Type", "application/json")
                    self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    self.wfile.write(body)
                    return
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Connection", "close")
                self.end_headers()
                block = b"{" * (64 << 10)
                began = time.monotonic()
                try:
                    while service.sent < SENDS_AT_MOST and time.monotonic() - began < 60:
                        self.wfile.write(block)
                        service.sent += len(block)
                except OSError:
                    pass
                service.floods_ended += 1
                self.close_connection = True

            def log_message(self, *_):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    @property
    def url(self) -> str:
        return f"http://127.0.0.1:{self.server.server_address[1]}"

    def close(self) -> None:
        self.server.shutdown()
        self.server.server_close()


def scenario(h: harness.Harness):
    h.without_tips()
    layout_check.hooks(h)
    service = VersionService()
    try:
        h.stored("version", service.url, group="services")
        h.start_signed_in(model=False)

        with h.step("the version check after the sign-in is answered"):
            h.wait_for(lambda: service.asked >= 1, "the program did not ask the version service after signing in", 60)
            h.expect(h.in_log("orvena API get version result"), "the version answer was not taken")

        with h.step("asked again from the account window, an endless answer is given up at its limit"):
            h.press(h.settings_button())
            h.pause(0.5)
            h.press(h.settings_entry(1))
            account = h.window_sized(ACCOUNT, (395, 360))
            h.move(account, 1400, 600)
            update = layout_check.item_centre(h, "updateButton", ACCOUNT)
            log_start = len(h.log_text())
            asked = service.asked
            watch = frame_watch.FrameWatch(h.program.pid)
            h.wait_for(lambda: watch.resident() > 0, "the program's memory cannot be read", 10)
            before = watch.resident()
            service.flooding.set()
            watch.start()
            h.wait_for(lambda: len(watch.samples) >= 10, "the program's frames cannot be counted", 60)
            try:
                h.click(account, *update)
                h.wait_for(lambda: service.asked > asked, "the update button asked the version service nothing", 60)
                h.wait_for(lambda: "Failed to check version!" in h.log_text()[log_start:],
                           "the program does not give the endless version answer up", 90)
                h.wait_for(lambda: service.floods_ended > 0, "the version service still sends", 60)
                # A few seconds of the window after the answer, to see it still draws.
                h.pause(3)
            finally:
                watch.stop()
            log = h.log_text()[log_start:]
            h.expect(f"larger than the limit of {JSON_LIMIT} bytes" in log,
                     f"the log does not say why the version check was given up: {log[-600:]!r}")
            h.expect(service.sent < 64 << 20,
                     f"the program took {service.sent >> 20} MiB of an answer bounded at {JSON_LIMIT >> 20} MiB")
            gap = watch.longest_gap()
            h.note(f"longest frame gap {gap:.2f} s over {len(watch.samples)} looks; memory {before >> 20} MiB, "
                   f"at most {watch.most >> 20} MiB; the service sent {service.sent >> 20} MiB")
            h.expect(gap < LONGEST_GAP, f"the main window drew no frame for {gap:.1f} s while the answer came in")
            h.expect(watch.most - before < GROWTH,
                     f"the program grew by {(watch.most - before) >> 20} MiB while the answer came in")
            long_lines = [line[:120] for line in h.log_text().splitlines() if len(line) > 2000]
            h.expect(not long_lines, f"the log holds the answer's body whole: {long_lines[:1]}")
            h.expect(not re.search(r"\{{2000}", h.log_text()), "the log holds a long run of the answer's body")
            h.expect(h.running(), "the program ended")
        h.close(account)
        h.expect(h.stop() == 0, "the program did not end with 0")
    finally:
        service.close()


harness.run(scenario)
