import QtQuick
import QtQuick.Window
import QtTest
import XWContext
import "qrc:/qml/component"

Item {
    id: scene
    width: 600
    height: 300

    Component { id: fieldComponent; XWTextField { width: 200 } }
    Component { id: nameComponent; XWFileNameInput { width: 300 } }
    Component { id: windowComponent; Window { width: 200; height: 100; visible: true; title: "other" } }

    TestCase {
        name: "XWTextField"
        when: windowShown

        function test_typingHoldsTheShortcutsBack() {
            const field = createTemporaryObject(fieldComponent, scene)
            waitForRendering(field)
            compare(VizaGui.input.mode, 0)
            mouseClick(field)
            verify(field.activeFocus)
            verify(field.active)
            compare(VizaGui.input.activeItem, field)
            compare(VizaGui.input.mode, 2)
            keyClick(Qt.Key_A)
            compare(field.text, "a")
            // Enter gives the keyboard up, and the shortcuts work again.
            keyClick(Qt.Key_Return)
            verify(!field.activeFocus)
            compare(VizaGui.input.mode, 0)
            compare(VizaGui.input.activeItem, null)
        }

        function test_anotherWindowAndBackLeavesTheFieldUnfocused() {
            const field = createTemporaryObject(fieldComponent, scene)
            waitForRendering(field)
            mouseClick(field)
            compare(VizaGui.input.mode, 2)
            const other = createTemporaryObject(windowComponent, scene)
            other.requestActivate()
            tryVerify(function () { return other.active })
            tryCompare(VizaGui.input, "mode", 0)
            scene.Window.window.requestActivate()
            tryVerify(function () { return scene.Window.window.active })
            verify(!field.activeFocus)
            compare(VizaGui.input.mode, 0)
        }

        function test_anOutsideValueShowsButNeverOverwritesTyping() {
            const field = createTemporaryObject(fieldComponent, scene, { externalText: "1.50" })
            compare(field.text, "1.50")
            field.externalText = "2.00"
            compare(field.text, "2.00")
            mouseClick(field)
            field.selectAll()
            keyClick(Qt.Key_7)
            field.externalText = "3.00"
            compare(field.text, "7")
            field.focus = false
            compare(field.text, "3.00")
        }

        function test_theStartOfTheTextStaysInViewWhileNotEdited() {
            const field = createTemporaryObject(fieldComponent, scene, { text: "a long text that does not fit into the field at all" })
            compare(field.cursorPosition, 0)
            mouseClick(field)
            field.cursorPosition = field.text.length
            field.focus = false
            compare(field.cursorPosition, 0)
        }

        function test_thePreEditPlaceholderKeepsTheOldValueAsAHint() {
            const field = createTemporaryObject(fieldComponent, scene, { text: "42", usePreEditPlaceholder: true })
            compare(field.placeholderText, "42")
            mouseClick(field)
            field.selectAll()
            keyClick(Qt.Key_Backspace)
            compare(field.text, "")
            compare(field.placeholderText, "42")
        }

        function test_pastingTwoLinesIntoAFileNameKeepsTheFirst() {
            const field = createTemporaryObject(nameComponent, scene)
            const source = createTemporaryObject(editComponent, scene, { text: "first line\nsecond line" })
            source.selectAll()
            source.copy()
            mouseClick(field)
            field.paste()
            compare(field.text, "first line")
        }
        Component { id: editComponent; TextEdit {} }

        function test_fileNameErrors_data() {
            return [
                { tag: "plain", text: "model", same: false, invalid: false },
                { tag: "slash", text: "a/b", same: false, invalid: true },
                { tag: "same name", text: "model", same: true, invalid: false },
                { tag: "both", text: "a:b", same: true, invalid: true },
            ]
        }
        function test_fileNameErrors(data) {
            const field = createTemporaryObject(nameComponent, scene, { text: data.text, sameFileError: data.same })
            compare(field.hasInvalidFileName, data.invalid)
            compare(findChild(field, "sameFileMessage").visible, data.same)
            compare(findChild(field, "invalidCharsMessage").visible, data.invalid)
        }
    }
}
