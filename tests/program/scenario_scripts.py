"""Scripts: the enabled application scripts of the scripts folder run every frame, and one whose
update never ends is cut off after its 5 s while the others go on; a script's timer opens a
message box through the `Viza` object, and closing it calls the script back."""
import harness

STUCK = "function update() { for (;;) {} }\n"
# Fails once, at its thirtieth frame: the failure tells that its frames went on.
ALIVE = 'var frames = 0;\nfunction update() { if (++frames == 30) throw new Error("thirty frames"); }\n'
# The box tells the version; its OK opens a second box, from the script's own callback.
DIALOG = """function start() {
    Viza.setTimeout(300, function () {
        Viza.openMessageDialog("Script dialog", "Version " + Viza.version,
                               function () { Viza.openMessageDialog("Script dialog closed", "") });
    });
}
"""


def scenario(h: harness.Harness):
    paths = [h.write(f"scripts/{name}.js", text) for name, text in
             (("alive", ALIVE), ("stuck", STUCK), ("dialog", DIALOG))]
    h.setting("scriptEnabled", "true")
    h.setting("enabledScriptPaths", ", ".join(f'"{path}"' for path in paths))
    h.without_tips()
    h.start_signed_in()

    with h.step("a script that never ends is cut off and the others go on"):
        failed = "Failed to call script! update\\(\\) ApplicationScript"
        h.wait_for(lambda: h.log_count(failed) >= 2,
                   f"a script that never ends held the others ({h.log_count(failed)} failures reported)", 60)
        h.expect(h.size(h.main) is not None, "the main window went with the stuck script")

    with h.step("a script's timer opens a message box, whose OK calls the script back"):
        box = h.window("Script dialog", what="a script's timer opened no message box")
        h.grab(box, "script-dialog", "the script's message box")
        h.activate(box)
        h.key("Return", window=box)
        closed = h.window("Script dialog closed", what="closing the script's message box did not call it back")
        h.expect(h.gone("Script dialog"), "the script's message box stayed after it was closed")
        h.activate(closed)
        h.key("Return", window=closed)
        h.expect(h.gone("Script dialog closed"), "the second message box stayed after it was closed")

    h.expect(h.stop() == 0, "the program with a stuck script did not end with 0")


harness.run(scenario)
