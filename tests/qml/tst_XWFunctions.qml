import QtQuick
import QtTest
import "qrc:/qml/component"

TestCase {
    name: "XWFunctions"

    QtObject { id: window; property real x; property real y; property real width; property real height; property var transientParent: null }
    QtObject { id: parentWindow; property real x: 100; property real y: 50; property real width; property real height }

    function test_putInCenter_data() {
        return [
            { tag: "centred", w: 400, h: 300, pw: 1000, ph: 800, x: 400, y: 300 },
            { tag: "too wide for the margin", w: 500, h: 400, pw: 520, ph: 800, x: 120, y: 80 },
            { tag: "too tall for the margin", w: 300, h: 770, pw: 1000, ph: 800, x: 120, y: 80 },
            { tag: "exactly the margin", w: 480, h: 760, pw: 520, ph: 800, x: 120, y: 70 },
        ]
    }
    function test_putInCenter(data) {
        window.width = data.w; window.height = data.h
        parentWindow.width = data.pw; parentWindow.height = data.ph
        XWFunctions.putInCenter(window, parentWindow)
        compare(window.x, data.x)
        compare(window.y, data.y)
    }

    function test_putInCenterOverTheTransientParent() {
        window.width = 200; window.height = 100; window.x = 0; window.y = 0
        parentWindow.width = 1000; parentWindow.height = 600
        window.transientParent = parentWindow
        XWFunctions.putInCenter(window)
        compare(window.x, 500)
        compare(window.y, 300)
        // Without a parent the window stays where it is.
        window.transientParent = null
        window.x = 7
        XWFunctions.putInCenter(window)
        compare(window.x, 7)
        XWFunctions.putInCenter(null, parentWindow)
    }

    function test_clamp_data() {
        return [
            { tag: "inside", value: 5, result: 5 },
            { tag: "below", value: -3, result: 0 },
            { tag: "above", value: 12, result: 10 },
        ]
    }
    function test_clamp(data) {
        compare(XWFunctions.clamp(0, data.value, 10), data.result)
    }

    function test_modifiers_data() {
        return [
            { tag: "ctrl", comb: "Ctrl+S", mac: "Cmd+S", symbol: "\u2318+S" },
            { tag: "meta", comb: "Meta+Alt+K", mac: "Ctrl+Alt+K", symbol: "\u2303+\u2325+K" },
            { tag: "shift", comb: "Shift+F1", mac: "Shift+F1", symbol: "\u21e7+F1" },
            { tag: "a key named like a modifier's part", comb: "Ctrl+Plus", mac: "Cmd+Plus", symbol: "\u2318+Plus" },
        ]
    }
    function test_modifiers(data) {
        compare(XWFunctions.convertModifierToMac(data.comb), data.mac)
        compare(XWFunctions.convertModifierToMacSymbol(data.comb), data.symbol)
    }

    function test_toHex_data() {
        return [
            { tag: "255", num: 255, hex: "0x000000ff" },
            { tag: "zero", num: 0, hex: "0x00000000" },
            { tag: "2^33-1 keeps the last eight digits", num: Math.pow(2, 33) - 1, hex: "0xffffffff" },
            { tag: "2^32 wraps to zero", num: Math.pow(2, 32), hex: "0x00000000" },
            { tag: "minus one", num: -1, hex: "0xffffffff" },
        ]
    }
    function test_toHex(data) {
        compare(XWFunctions.toHex(data.num), data.hex)
        compare(XWFunctions.toHex(data.num).length, 10)
    }

    function test_invalidFileNameChars_data() {
        return [
            { tag: "plain", text: "model 01", invalid: false },
            { tag: "japanese", text: "私のモデル", invalid: false },
            { tag: "slash", text: "a/b", invalid: true },
            { tag: "backslash", text: "a\\b", invalid: true },
            { tag: "parent folder", text: "../x", invalid: true },
            { tag: "tab", text: "a\tb", invalid: true },
            { tag: "line feed only", text: "a\nb", invalid: false },
            { tag: "carriage return only", text: "a\rb", invalid: false },
            { tag: "nul", text: "a\u0000", invalid: true },
            { tag: "vertical tab", text: "a\u000b", invalid: true },
            { tag: "unit separator", text: "a\u001f", invalid: true },
            { tag: "delete", text: "a\u007f", invalid: true },
            { tag: "colon", text: "c:", invalid: true },
            { tag: "star", text: "*", invalid: true },
            { tag: "question", text: "?", invalid: true },
            { tag: "quote", text: "\"", invalid: true },
            { tag: "angles", text: "<>", invalid: true },
            { tag: "bar", text: "|", invalid: true },
            { tag: "dot", text: "name.json", invalid: false },
        ]
    }
    function test_invalidFileNameChars(data) {
        compare(XWFunctions.hasInvalidFileNameChars(data.text), data.invalid)
    }

    function test_firstLine_data() {
        return [
            { tag: "crlf", text: "first\r\nsecond", line: "first" },
            { tag: "lf", text: "first\nsecond", line: "first" },
            { tag: "next line", text: "first\u0085second", line: "first" },
            { tag: "line separator", text: "first\u2028second", line: "first" },
            { tag: "paragraph separator", text: "first\u2029second", line: "first" },
            { tag: "one line", text: "only", line: "only" },
            { tag: "empty", text: "", line: "" },
        ]
    }
    function test_firstLine(data) {
        compare(XWFunctions.firstLine(data.text), data.line)
    }

    function test_splitKeys_data() {
        return [
            { tag: "no key", key: "", caps: [] },
            { tag: "one key", key: "F8", caps: ["F8"] },
            { tag: "modifiers", key: "Ctrl+Shift+A", caps: ["Ctrl", "Shift", "A"] },
            { tag: "the plus key", key: "+", caps: ["+"] },
            { tag: "a modifier and the plus key", key: "Ctrl++", caps: ["Ctrl", "+"] },
            { tag: "a mouse button", key: "Shift+RightMouseButton", caps: ["Shift", "RightMouseButton"] },
        ]
    }
    function test_splitKeys(data) {
        compare(XWFunctions.splitKeys(data.key), data.caps)
    }

    function test_fadeFieldValue_data() {
        return [
            { tag: "typed", text: "250", before: "500", value: 250 },
            { tag: "typed zero", text: "0", before: "500", value: 0 },
            { tag: "emptied", text: "", before: "500", value: 500 },
            { tag: "emptied without a number before", text: "", before: "", value: 1000 },
            { tag: "not a number", text: "ms", before: "300", value: 300 },
        ]
    }
    function test_fadeFieldValue(data) {
        compare(XWFunctions.fadeFieldValue(data.text, data.before), data.value)
    }

    function test_colorBlend() {
        const half = XWFunctions.colorBlend("#000000", "#ffffff", 0.5)
        fuzzyCompare(half.r, 0.5, 0.01)
        fuzzyCompare(half.g, 0.5, 0.01)
        fuzzyCompare(half.b, 0.5, 0.01)
        compare(half.a, 1)
        compare(XWFunctions.colorBlend("#ff0000", "#0000ff", 0), Qt.color("#ff0000"))
        compare(XWFunctions.colorBlend("#ff0000", "#0000ff", 1), Qt.color("#0000ff"))
        fuzzyCompare(XWFunctions.colorBlend("#00ffffff", "#ffffffff", 0.25).a, 0.25, 0.01)
    }
}
