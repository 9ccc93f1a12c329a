pragma Singleton
import QtQuick

// Window placement and the small string and colour helpers every screen shares.
QtObject {
    // Over its parent window (the transient parent unless one is given): centred, or near the
    // parent's top-left corner when the window would not fit inside it with room to spare.
    function putInCenter(window, parent) {
        if (parent === undefined)
            parent = window ? window.transientParent : null
        if (!window || !parent)
            return
        if (window.width > parent.width - 40 || window.height > parent.height - 40) {
            window.x = parent.x + 20
            // Approximately the height of the title bar.
            window.y = parent.y + 30
            return
        }
        window.x = parent.x + parent.width / 2 - window.width / 2
        window.y = parent.y + parent.height / 2 - window.height / 2
    }

    function clamp(min, value, max) {
        return Math.max(min, Math.min(value, max))
    }

    function convertModifier(comb, names) {
        return String(comb).split("+").map(function (key) {
            return names.hasOwnProperty(key) ? names[key] : key
        }).join("+")
    }

    // "Ctrl+Shift+A" as macOS writes it: the command key stands where Ctrl does.
    function convertModifierToMac(comb) {
        return convertModifier(comb, { "Ctrl": "Cmd", "Meta": "Ctrl" })
    }

    function convertModifierToMacSymbol(comb) {
        return convertModifier(comb, { "Ctrl": "\u2318", "Alt": "\u2325", "Shift": "\u21e7", "Meta": "\u2303" })
    }

    // "0x" and the last eight hexadecimal digits of the number.
    function toHex(num) {
        const low = ((Math.trunc(num) % 4294967296) + 4294967296) % 4294967296
        return "0x" + ("00000000" + low.toString(16)).slice(-8)
    }

    // Characters no file name may hold. Path separators are among them, so a typed name never
    // reaches another folder; line breaks are not, since firstLine takes them out first.
    function hasInvalidFileNameChars(text) {
        return /[\\/:*?"<>|\u0000-\u0009\u000b\u000c\u000e-\u001f\u007f]/.test(String(text))
    }

    // The key caps of a key text: "+" alone is the plus key, and a text ending in "++" ends with
    // a modifier and the plus key.
    function splitKeys(key) {
        const text = String(key || "")
        if (text === "")
            return []
        if (text === "+")
            return ["+"]
        if (text.endsWith("++"))
            return text.slice(0, -2).split("+").concat(["+"])
        return text.split("+")
    }

    // What a field of milliseconds writes: the typed number, else the number it showed before
    // the edit, else 1000.
    function fadeFieldValue(text, before) {
        const typed = parseInt(text, 10)
        if (String(text) !== "" && Number.isFinite(typed))
            return typed
        const kept = parseInt(before, 10)
        return Number.isFinite(kept) ? kept : 1000
    }

    function firstLine(text) {
        return String(text).split(/[\r\n\u0085\u2028\u2029]/)[0]
    }

    function colorBlend(a, b, t) {
        const from = Qt.color(a)
        const to = Qt.color(b)
        return Qt.rgba(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                       from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t)
    }
}
