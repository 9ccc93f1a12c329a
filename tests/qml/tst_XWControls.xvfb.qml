import QtQuick
import QtTest
import XWContext
import "qrc:/qml/component"

Item {
    id: scene
    width: 800
    height: 500

    Component { id: selectorComponent; XWNativeKeySelector { x: 100; y: 100 } }
    Component { id: comboComponent; XWComboBox { x: 300; y: 50 } }
    Component { id: multiComponent; XWMultiCheckDialog {} }
    Component { id: dialogComponent; XWDialog {} }
    Component { id: ownerComponent; Window { width: 240; height: 160 } }
    Component { id: tipComponent; XWToolTip { text: "tip" } }
    Component { id: targetComponent; Rectangle { width: 40; height: 20 } }
    Component { id: spyComponent; SignalSpy {} }
    Component { id: arrowComponent; XWArrow { x: 20; y: 300 } }
    Component { id: dashComponent; XWDashFrameButton { x: 140; y: 300 } }
    Component { id: iconComponent; XWSVGImage { source: "qrc:/qml/images/box-solid.svg"; color: "#ff0000"; width: 24; height: 24 } }

    TestCase {
        name: "XWControls"
        when: windowShown

        function redPixels(item) {
            const shot = grabImage(item)
            let count = 0
            for (let y = 0; y < item.height; ++y)
                for (let x = 0; x < item.width; ++x) {
                    const c = shot.pixel(x, y)
                    if (c.r > 0.8 && c.g < 0.2 && c.b < 0.2)
                        ++count
                }
            return count
        }

        function test_anIconsFirstPictureIsLoadedApartAndLaterOnesAtOnce() {
            const icon = createTemporaryObject(iconComponent, scene, { x: 600, y: 20 })
            const image = icon.children[0]
            // The window's first frame does not wait for it ...
            compare(image.status, Image.Loading)
            tryCompare(image, "status", Image.Ready, 10000)
            compare(image.implicitWidth, 48)
            waitForRendering(icon)
            verify(redPixels(icon) > 100, "the icon is drawn in its colour")
            // ... but once it shows, a new size is drawn at once: an icon never goes blank while
            // it resizes.
            icon.width = 32
            icon.height = 32
            compare(image.status, Image.Ready)
            compare(image.implicitWidth, 64)
            waitForRendering(icon)
            verify(redPixels(icon) > 200, "the resized icon is drawn in its colour")
        }

        // The shapes drawn through a multisampled layer ask for a count the graphics device
        // offers (a count it does not offer draws them with none, and says so every time).
        function test_shapeLayersAskForSamplesTheDeviceOffers() {
            failOnWarning(/unsupported sample count/)
            verify(XWStyle.layerSamples >= 1 && XWStyle.layerSamples <= 8)
            const shapes = [createTemporaryObject(arrowComponent, scene), createTemporaryObject(dashComponent, scene),
                            createTemporaryObject(comboComponent, scene)]
            compare(shapes[0].layer.samples, XWStyle.layerSamples)
            compare(shapes[1].layer.samples, XWStyle.layerSamples)
            compare(shapes[2].indicator.layer.samples, XWStyle.layerSamples)
            // The frame that draws them makes their layers.
            waitForRendering(shapes[2])
        }

        function test_theFirstClickOnAKeySelectorOnlyFocusesIt() {
            const selector = createTemporaryObject(selectorComponent, scene)
            const spy = createTemporaryObject(spyComponent, scene, { target: selector, signalName: "selected" })
            waitForRendering(selector)
            mouseClick(selector)
            verify(selector.activeFocus)
            compare(spy.count, 0)
            compare(VizaGui.input.mode, 1)
            compare(VizaGui.input.activeItem, selector)
            // The native key handling delivers the combination.
            selector.select("Ctrl+Shift+K")
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "Ctrl+Shift+K")
            compare(selector.keysText.text, "Ctrl+Shift+K")
            selector.focus = false
            compare(VizaGui.input.mode, 0)
        }

        function test_mouseKeysWhereNoneAreAllowed_data() {
            return [
                { tag: "mouse refused", accept: false, keys: "Ctrl+MouseLeft", disabled: true },
                { tag: "mouse allowed", accept: true, keys: "Ctrl+MouseLeft", disabled: false },
                { tag: "keys only", accept: false, keys: "Ctrl+A", disabled: false },
            ]
        }
        function test_mouseKeysWhereNoneAreAllowed(data) {
            const selector = createTemporaryObject(selectorComponent, scene, { acceptMouseInput: data.accept, keys: data.keys })
            compare(selector.mouseInputDisabled, data.disabled)
            compare(selector.background.opacity, data.disabled ? 0.5 : 1)
            const tip = findChild(selector, "toolTip")
            mouseMove(selector, 20, 10)
            if (data.disabled) {
                tryVerify(function () { return tip.opened })
                compare(tip.text, "この項目にはマウスクリックを割り当てできません。")
            } else {
                wait(100)
                verify(!tip.visible)
            }
            mouseMove(scene, 790, 490)
        }

        function test_theToolTipsTailPointsAtItsTarget_data() {
            return [
                { tag: "below the target", x: 0, y: 60, direction: XWToolTip.Top },
                { tag: "above the target", x: 0, y: -60, direction: XWToolTip.Bottom },
                { tag: "right of the target", x: 80, y: 0, direction: XWToolTip.Left },
                { tag: "left of the target", x: -90, y: 0, direction: XWToolTip.Right },
                { tag: "over the target", x: 0, y: 0, direction: XWToolTip.None },
            ]
        }
        function test_theToolTipsTailPointsAtItsTarget(data) {
            const target = createTemporaryObject(targetComponent, scene, { x: 300, y: 200 })
            const tip = createTemporaryObject(tipComponent, target, { arrowTarget: target, x: data.x, y: data.y, delay: 0 })
            tip.open()
            tryVerify(function () { return tip.opened })
            compare(tip.arrowDirection, data.direction)
            tip.close()
        }

        function test_aComboBoxShowsItsTextModelAndAnnouncesTheChoice() {
            const combo = createTemporaryObject(comboComponent, scene, { model: ["a", "b", "c"], textModel: ["Alpha", "Beta", "Gamma"] })
            const spy = createTemporaryObject(spyComponent, scene, { target: combo, signalName: "select" })
            compare(combo.shownText, "Alpha")
            mouseClick(combo)
            tryVerify(function () { return combo.popup.opened })
            compare(combo.entryText(1, "b"), "Beta")
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryVerify(function () { return !combo.popup.visible })
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 1)
            compare(combo.shownText, "Beta")
        }

        function test_aComboBoxListsItsEntriesOnlyWhileOpen() {
            const combo = createTemporaryObject(comboComponent, scene, { model: ["a", "b"] })
            compare(combo.popup.contentItem.model, null)
            combo.popup.open()
            tryVerify(function () { return combo.popup.opened })
            verify(combo.popup.contentItem.model !== null)
            combo.popup.close()
        }

        function test_aMultiCheckDialogStaysOpenAfterAnyButton() {
            const dialog = createTemporaryObject(multiComponent, scene, { items: ["one.txt", "two.txt"] })
            dialog.show()
            tryVerify(function () { return dialog.visible })
            compare(dialog.checkList, [true, true])
            for (const name of ["cancelButton", "rejectButton", "acceptButton"]) {
                const button = findChild(dialog.contentItem, name)
                mouseClick(button)
                verify(dialog.visible, name)
            }
            dialog.close()
        }

        // A window sized from its message right after it is made, as the crash question is, must
        // get the height the message takes once laid out.
        function test_aDialogKnowsItsMessageHeightBeforeItIsShown_data() {
            const words = "一つの長い段落は、窓の幅で何行にも折り返されます。".repeat(8)
            return [
                { tag: "plain", text: "Save the changes?", format: Text.AutoText, icon: true },
                { tag: "rich paragraphs", text: [words, "<b>" + words + "</b>", words].join("<br/>"),
                  format: Text.RichText, icon: true },
                { tag: "without icon", text: words, format: Text.RichText, icon: false },
            ]
        }
        function test_aDialogKnowsItsMessageHeightBeforeItIsShown(data) {
            const dialog = createTemporaryObject(dialogComponent, scene, {
                mainText: data.text, mainTextFormat: data.format, mainIconVisible: data.icon, width: 640
            })
            const before = dialog.totalHeight
            dialog.height = before
            dialog.show()
            tryVerify(function () { return dialog.visible })
            waitForRendering(dialog.contentItem)
            const message = findChild(dialog.contentItem, "message")
            compare(message.height, dialog.mainTextHeight)
            compare(dialog.totalHeight, before)
            compare(dialog.height, before)
            dialog.close()
        }

        function test_aDialogAnswersOnceAndCloses_data() {
            return [
                { tag: "accept", button: "acceptButton", signal: "accepted" },
                { tag: "reject", button: "rejectButton", signal: "rejected" },
                { tag: "cancel", button: "cancelButton", signal: "canceled" },
            ]
        }
        function test_aDialogAnswersOnceAndCloses(data) {
            const dialog = createTemporaryObject(dialogComponent, scene, { mainText: "Save the changes?" })
            const spy = createTemporaryObject(spyComponent, scene, { target: dialog, signalName: data.signal })
            dialog.show()
            tryVerify(function () { return dialog.visible })
            compare(dialog.totalHeight, dialog.mainTextHeight + 2 * 40 + 84)
            mouseClick(findChild(dialog.contentItem, data.button))
            compare(spy.count, 1)
            tryVerify(function () { return !dialog.visible })
        }

        // A notice shown over a window closes with that window, and only with that one.
        function test_aNoticeGoesWithTheWindowItBelongsTo() {
            const owner = createTemporaryObject(ownerComponent, scene)
            const other = createTemporaryObject(ownerComponent, scene)
            owner.show()
            other.show()
            tryVerify(function () { return owner.visible && other.visible })
            const notices = [dialogComponent, multiComponent].map(function (component) {
                const notice = createTemporaryObject(component, scene, { transientParent: owner })
                notice.show()
                return notice
            })
            const elsewhere = createTemporaryObject(dialogComponent, scene, { transientParent: other })
            elsewhere.show()
            tryVerify(function () { return notices.every(function (n) { return n.visible }) && elsewhere.visible })
            other.close()
            tryVerify(function () { return !elsewhere.visible })
            verify(notices.every(function (n) { return n.visible }), "a notice went with another window")
            owner.close()
            tryVerify(function () { return notices.every(function (n) { return !n.visible }) })
        }

        // An error shown over a window that then closes stays to be read, in front of the window
        // that owned the closed one; with no owner left it closes as a notice does.
        function test_anErrorOutlivingItsWindowMovesToThatWindowsOwner() {
            // A window of its own, as the main window is.
            const main = createTemporaryObject(ownerComponent, scene, { transientParent: null })
            main.show()
            tryVerify(function () { return main.visible })
            const join = createTemporaryObject(ownerComponent, scene, { transientParent: main })
            join.show()
            const error = createTemporaryObject(dialogComponent, scene, { transientParent: join, error: true })
            error.show()
            tryVerify(function () { return join.visible && error.visible })
            join.close()
            tryVerify(function () { return error.transientParent === main })
            verify(error.visible, "the error went with its window though that window's owner stays")
            main.close()
            tryVerify(function () { return !error.visible })
        }
    }
}
