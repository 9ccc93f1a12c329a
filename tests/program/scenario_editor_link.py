"""Editor link: the settings menu's "Morvex Plugin" opens the link's window; with the stand-in
model editor listening on a port of its own, typing that port and switching the link on makes
the program register with the editor; once the editor approves, it receives the six requests
of an approval and then the demo character's parameters every frame. The editor exports a
model of our own tools: the export notice asks, "Yes" registers it and the main window shows a
second character. After a restart the link is still on, sends the token the editor gave and
keeps the port."""
import json
import re
import subprocess
import time

import harness
import layout_check

TITLE = "(Morvex 連携|Morvex Plugin)"
NOTICE = "(Morvex Editor 書き出し通知|Morvex Editor Export Notification)"
APPROVAL = ["GetCurrentEditMode", "NotifyPhysicsFileExported", "NotifyMocFileExported",
            "NotifyMotionFileExported", "NotifyRizadeZizaFileExported", "NotifyChangeEditMode"]


class Editor:
    """viza-fake-editor on a loopback port, driven through its input; what it received is read
    from its output, one JSON line per message."""

    def __init__(self, h: harness.Harness, port: int):
        self.h = h
        self.output = h.path("editor.jsonl")
        self.process = h.spawn("the stand-in editor",
                               [h.tool("viza-fake-editor"), "--port", str(port), "--token", "EditorToken"],
                               output=self.output, stdin=subprocess.PIPE, text=True)
        h.wait_for(lambda: self.output.exists() and "port " in self.output.read_text(), "the stand-in editor listening")

    def say(self, line: str) -> None:
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def messages(self):
        found = []
        for line in self.output.read_text().splitlines():
            if line.startswith("{"):
                message = json.loads(line)
                if "Method" in message:
                    found.append(message)
        return found

    def methods(self):
        return [m["Method"] for m in self.messages()]

    def stop(self) -> None:
        self.say("quit")
        self.h.end(self.process)


def demo_parameter_ids(folder):
    """The demo character's parameters as its display information lists them, less the outputs
    of its physics."""
    cdi = json.loads(next(folder.glob("*.cdi3.json")).read_text(encoding="utf-8-sig"))
    physics = json.loads(next(folder.glob("*.physics3.json")).read_text(encoding="utf-8-sig"))
    outputs = {o["Destination"]["Id"] for s in physics["PhysicsSettings"] for o in s["Output"]}
    return {p["Id"] for p in cdi["Parameters"]} - outputs


def scenario(h: harness.Harness):
    demo = h.demo_character()
    h.without_tips()
    h.plain_stage()
    # What the user chose in the window at some earlier time.
    h.setting("morvexSendingParameters", "true")
    h.setting("morvexNotifyExported", "true")
    layout_check.hooks(h)
    port = harness.free_port(harness.socket.SOCK_STREAM)
    editor = Editor(h, port)
    h.start_signed_in()

    with h.step("the settings menu's entry opens the editor link's window"):
        h.press(h.settings_button())
        h.pause(0.5)
        h.press(h.settings_entry(6))
        window = h.window(TITLE, what="the settings menu opens no editor link window")
        h.move(window, 1000, 0)
        h.wait_drawn(window, "the editor link window")
        # Laid out and drawn: its first picture may still be what lay under it.
        layout_check.item_centre(h, "notifyExportedSwitch", TITLE)
        h.pause(1.0)
        h.grab(window, "window", "the editor link window")

    with h.step("typing the editor's port and switching the link on registers with the editor"):
        h.click(window, *layout_check.item_centre(h, "portField", TITLE))
        h.key("ctrl+a")
        h.type(str(port))
        h.click(window, *layout_check.item_centre(h, "activeSwitch", TITLE))
        h.wait_for(lambda: "RegisterPlugin" in editor.methods(), "the editor receives no registration")
        registration = editor.messages()[editor.methods().index("RegisterPlugin")]
        h.expect(registration["Data"] == {"Name": "orvena VIZA", "Token": ""},
                 f"not a first registration: {registration}")
        h.wait_for(lambda: "GetIsApproval" in editor.methods(), "the link does not ask for approval")

    with h.step("once the editor approves, it receives the six requests and then every frame's parameters"):
        editor.say("uid model-1")
        editor.say("approve 1")
        h.wait_for(lambda: "SetParameterValues" in editor.methods(), "the editor receives no parameters")
        methods = [m for m in editor.methods() if m not in ("GetIsApproval", "GetCurrentModelUID")]
        h.expect(methods[1:7] == APPROVAL, f"not the requests of an approval: {methods[:8]}")
        sent = [m for m in editor.messages() if m["Method"] == "SetParameterValues"]
        ids = {p["Id"] for p in sent[-1]["Data"]["Parameters"]}
        expected = demo_parameter_ids(demo)
        h.expect(ids == expected, f"other parameters than the demo character's: {sorted(ids ^ expected)}")
        h.expect(sent[-1]["Data"]["ModelUID"] == "model-1", f"another model: {sent[-1]['Data']['ModelUID']}")
        # Counted over the time they were counted: a loaded machine draws fewer frames, but a
        # link that sends every frame still sends several a second, one that sends now and then
        # does not.
        def parameter_messages():
            return len([m for m in editor.messages() if m["Method"] == "SetParameterValues"])
        count, started = parameter_messages(), time.monotonic()
        h.within(lambda: parameter_messages() - count >= 40, 30, 0.2)
        frames, elapsed = parameter_messages() - count, time.monotonic() - started
        h.note(f"{frames} parameter messages in {elapsed:.1f} s")
        h.expect(frames >= 3 * elapsed, f"only {frames} parameter messages in {elapsed:.1f} s")

    with h.step("an export of the editor shows the notice, and Yes adds the model to the main window"):
        h.close(window)
        h.gone(TITLE)
        before = h.grab(h.main, "one-model", "the main window")
        exported = h.path("export/Exported")
        result = h.run_tool([h.tool("viza-demo-character"), exported])
        h.expect(result.returncode == 0, f"no model to export: {result.stderr[-300:]}")
        # In negative colours, so that the second character drawn over the first shows.
        for texture in exported.glob("**/*.png"):
            h.magick("convert", texture, "-channel", "RGB", "-negate", texture)
        moc = next(exported.glob("*.moc3"))
        editor.say(f"export {moc}")
        notice = h.window(NOTICE, what="no export notice")
        h.wait_drawn(notice, "the export notice")
        h.grab(notice, "notice", "the export notice")
        h.click(notice, *layout_check.item_centre(h, "acceptButton", NOTICE))
        h.gone(NOTICE)
        h.expect(h.in_log(r"\[RegisterModel\] Complete", 60), "the exported model was not registered")
        h.wait_for(lambda: h.differing(before, h.grab(h.main, "two-models", "the main window")) > 2000,
                   "the main window shows no second character", 60)

    with h.step("after a restart the link is on again, sends the editor's token and keeps the port"):
        h.expect(h.stop() == 0, "the program did not end with 0")
        h.expect(h.settings_value("General", "morvexPort") == str(port), "the port was not kept")
        h.expect(h.settings_value("General", "morvexActive") == "true", "the switch was not kept")
        registrations = editor.methods().count("RegisterPlugin")
        h.start_signed_in()
        h.wait_for(lambda: editor.methods().count("RegisterPlugin") > registrations,
                   "the link does not register after the restart")
        last = [m for m in editor.messages() if m["Method"] == "RegisterPlugin"][-1]
        h.expect(last["Data"]["Token"] == "EditorToken", f"not the editor's token: {last['Data']}")
        h.expect(h.stop() == 0, "the program did not end with 0")
        editor.stop()


harness.run(scenario)
