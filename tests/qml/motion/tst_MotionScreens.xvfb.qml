import QtQuick
import QtQuick.Window
import QtTest
import "qrc:/qml/component"
import "qrc:/qml/motion"
import "qrc:/qml/main"

// The expressions-and-motions list, its window (also as the main screen opens it) and the
// expression editor panel over the live motion and expression contexts of the demo character
// (three expressions, four motions), and the editor's parameter rows over stand-in items where
// exact values matter.
Item {
    id: scene
    width: 560
    height: 1000

    Component {
        id: listComponent
        MotionList {
            width: 520
            height: 1000
            motionContext: liveMotions
            expressionContext: liveExpressions
            optionContext: liveOptions
        }
    }
    Component {
        id: windowComponent
        MotionListWindow {
            motionContext: liveMotions
            expressionContext: liveExpressions
        }
    }
    Component {
        id: itemComponent
        QtObject {
            property string name: "Stand-in"
            property bool isOutput: true
            property int blendTypeIndex: 2
            property real expressionValue: 0.1
            property real paramValue: 0
            property real min: 0
            property real max: 1
            property real defaultValue: 0
            property var keyValues: [0, 0.5, 1]
        }
    }
    Component {
        id: rowComponent
        EditorPanelDelegate { width: 400 }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }
    // What the main screen reads of its window's context to open the two windows.
    Component {
        id: mainContextComponent
        QtObject {
            property bool currentModelIsLocal: true
            property bool hasModel: true
            property bool hasItem: false
            property bool hasLocalModel: true
            property bool currentModelIsAi: false
            property bool sceneHasAiModel: false
            property int currentModelId: 0
            property string userMessage: ""
            property string userMessageLink: ""
            property var cameraContext: null
            property var sceneContext: null
            property var motionContext: liveMotions
            property var expressionContext: liveExpressions
            property var itemMotionContext: liveMotions
            property var itemExpressionContext: liveExpressions
            property var itemIds: []
            property string highlightObject: ""
            function setCurrentItemModelId(id) { itemIds = itemIds.concat([id]) }
            function cursorPos() { return Qt.point(0, 0) }
            function setNormalizedMouseX(x) {}
            function setNormalizedMouseY(y) {}
        }
    }
    Component {
        id: mainComponent
        Main { width: 400; height: 300 }
    }
    // The item management window as the main screen binds it: its list's item buttons.
    Component {
        id: layersComponent
        QtObject {
            property QtObject sceneObjectList: QtObject {
                property int currentModelId: -1
                signal itemTrackingWindowButtonClicked(int id)
                signal itemMotionWindowButtonClicked(int id)
            }
            property var drawableEditor: null
        }
    }
    TextEdit {
        id: clipboardSource
        visible: false
    }
    SignalSpy {
        id: frameSpy
        signalName: "frameSwapped"
    }

    TestCase {
        name: "MotionScreens"
        when: windowShown

        // An edit left open by one test is no edit of the next.
        function cleanup() {
            liveExpressions.discardEdits()
            motionProbe.followOther(false)
        }

        function makeList() {
            const list = createTemporaryObject(listComponent, scene)
            verify(list)
            tryCompare(list.expressionCards, "count", 3)
            tryCompare(list.motionCards, "count", 4)
            return list
        }
        function expressionCard(list, name) {
            for (let i = 0; i < list.expressionCards.count; ++i) {
                const card = list.expressionCards.itemAt(i)
                if (card && card.displayName === name)
                    return card
            }
            return null
        }
        function motionCard(list, name) {
            for (let i = 0; i < list.motionCards.count; ++i) {
                const card = list.motionCards.itemAt(i)
                if (card && card.displayName === name)
                    return card
            }
            return null
        }
        // Unfolds at once (without the fold animation).
        function unfold(card) {
            card.panel.complete = false
            card.folded = false
        }
        // Waits for a frame, by which the layouts have placed what changed before it.
        function nextFrame(item) {
            const window = item.Window.window
            frameSpy.target = window
            frameSpy.clear()
            window.requestUpdate()
            frameSpy.wait(5000)
        }
        // Scrolls the list's column until the control shows whole below the header.
        function reveal(list, control) {
            nextFrame(list)
            tryVerify(function () {
                const p = control.mapToItem(list.flick.contentItem, 0, 0)
                const top = Math.max(0, Math.min(p.y - 60, list.flick.contentHeight - list.flick.height))
                if (Math.abs(list.flick.contentY - top) > 0.5)
                    list.flick.contentY = top
                const q = control.mapToItem(list, 0, 0)
                return q.y >= list.header.height && q.y + control.height <= list.height
            })
        }
        function click(list, control, button) {
            reveal(list, control)
            mouseClick(control, control.width / 2, control.height / 2, button === undefined ? Qt.LeftButton : button)
        }
        function typeText(text) {
            for (const c of text)
                keyClick(c)
        }
        function clearField(field) {
            field.forceActiveFocus()
            keySequence(StandardKey.SelectAll)
            keyClick(Qt.Key_Backspace)
        }
        function colourIs(a, b) {
            return Qt.colorEqual(a, b)
        }
        function capTexts(card) {
            const texts = []
            for (let i = 0; i < card.keyCaps.count; ++i)
                texts.push(findChild(card.keyCaps.itemAt(i), "keyCapText").text)
            return texts
        }

        function test_cardsShowTheirKindAndRow() {
            const list = makeList()
            compare(list.expressionClearCard.type, MotionPanel.Common)
            compare(list.expressionClearCard.cpp, liveExpressions.clearKeyItem)
            compare(list.expressionClearCard.nameText.text, "表情クリア")
            compare(list.motionClearCard.cpp, liveMotions.clearKeyItem)
            compare(list.motionStopCard.cpp, liveMotions.stopKeyItem)
            compare(list.motionStopCard.nameText.text, "モーション停止")
            for (const command of [list.expressionClearCard, list.motionClearCard, list.motionStopCard]) {
                verify(String(command.headerIcon.source).endsWith("motion_playback.svg"))
                verify(findChild(command, "shortcutGroup").visible)
                for (const group of ["fileGroup", "displayNameGroup", "fadeGroup", "optionsGroup", "buttonsGroup"])
                    verify(!findChild(command, group).visible, group)
            }
            for (let i = 0; i < 3; ++i) {
                const card = list.expressionCards.itemAt(i)
                compare(card.type, MotionPanel.Expression)
                compare(card.nameText.text, card.cpp.displayName)
                compare(findChild(card, "fileText").text, "expressions/" + card.cpp.display)
                compare(card.canRemove, false)
                verify(!card.removeButton.enabled)
                verify(String(card.headerIcon.source).endsWith("expression_off.svg"))
                verify(!findChild(card, "modeGroup").visible)
                verify(card.editButton.visible)
                compare(card.holdBox.text, "ショートカットのキーを離すとオフ")
            }
            compare(list.expressionCards.itemAt(0).displayName, "Smile")
            for (let i = 0; i < 4; ++i) {
                const card = list.motionCards.itemAt(i)
                compare(card.type, MotionPanel.Motion)
                compare(card.millisec, card.cpp.duration)
                verify(card.millisec > 0)
                compare(card.loops, card.cpp.loopCount)
                verify(!card.removeButton.enabled)
                verify(findChild(card, "modeGroup").visible)
                verify(!card.editButton.visible)
                compare(card.holdBox.text, "ショートカットのキーを離すとストップ")
            }
            const nod = motionCard(list, "Nod")
            verify(nod)
            compare(findChild(nod, "fileText").text, "motions/Nod.motion3.json")
            verify(nod.normalModeButton.checked)
            verify(!nod.loopModeButton.checked)
        }

        function test_aClickStartsAndStops() {
            const list = makeList()
            const nod = motionCard(list, "Nod")
            unfold(nod)
            // A looping motion plays until it is stopped.
            click(list, nod.loopModeButton)
            tryCompare(nod.cpp, "eventName", "Loop")
            verify(nod.loopModeButton.checked)
            verify(!nod.normalModeButton.checked)
            click(list, nod.nameArea)
            tryCompare(nod, "running", true)
            verify(nod.cpp.mtnRunning)
            verify(colourIs(nod.panel.border.color, XWStyle.themeColor))
            verify(String(nod.headerIcon.source).endsWith("motion_play.svg"))
            verify(nod.sweep.visible)
            click(list, nod.nameArea)
            tryCompare(nod, "running", false)
            verify(!colourIs(nod.panel.border.color, XWStyle.themeColor))
            verify(String(nod.headerIcon.source).endsWith("motion_stop.svg"))
            verify(!nod.sweep.visible)
            click(list, nod.normalModeButton)
            tryCompare(nod.cpp, "eventName", "Normal")

            const smile = expressionCard(list, "Smile")
            click(list, smile.nameArea)
            tryCompare(smile, "running", true)
            verify(String(smile.headerIcon.source).endsWith("expression_on.svg"))
            verify(colourIs(smile.panel.border.color, XWStyle.themeColor))
            click(list, smile.nameArea)
            tryCompare(smile, "running", false)
            verify(String(smile.headerIcon.source).endsWith("expression_off.svg"))
        }

        function test_commandCardsClearAndStop() {
            const list = makeList()
            const smile = expressionCard(list, "Smile")
            click(list, smile.nameArea)
            tryCompare(smile, "running", true)
            click(list, list.expressionClearCard.nameArea)
            tryCompare(smile, "running", false)

            const nod = motionCard(list, "Nod")
            nod.cpp.eventName = "Loop"
            click(list, nod.nameArea)
            tryCompare(nod, "running", true)
            click(list, list.motionStopCard.nameArea)
            tryCompare(nod, "running", false)
            nod.cpp.eventName = "Normal"
        }

        function test_keyCaps_data() {
            return [
                { tag: "Ctrl and plus", key: "Ctrl++", caps: ["Ctrl", "+"] },
                { tag: "plus alone", key: "+", caps: ["+"] },
                { tag: "a mouse button", key: "Shift+RightMouseButton", caps: ["Shift", "RightMouseButton"] },
                { tag: "two modifiers", key: "Ctrl+Shift+A", caps: ["Ctrl", "Shift", "A"] },
            ]
        }
        function test_keyCaps(data) {
            const list = makeList()
            const card = motionCard(list, "ShakeHead")
            // What the input context hands the key selector that has the keyboard.
            card.keySelector.select(data.key)
            tryCompare(card.cpp, "key", data.key)
            tryCompare(card.keyCaps, "count", data.caps.length)
            compare(capTexts(card), data.caps)
            unfold(card)
            click(list, card.clearKeyButton)
            tryCompare(card.cpp, "key", "")
            compare(card.keyCaps.count, 0)
        }

        function test_theDuplicateMarkShowsOnlyForAKey() {
            const list = makeList()
            const smile = expressionCard(list, "Smile")
            const angry = expressionCard(list, "Angry")
            smile.keySelector.select("F10")
            angry.keySelector.select("F10")
            tryCompare(smile.cpp, "duplicate", true)
            tryCompare(angry.cpp, "duplicate", true)
            verify(smile.duplicateMark.visible)
            verify(angry.duplicateMark.visible)
            unfold(smile)
            click(list, smile.clearKeyButton)
            tryCompare(smile.cpp, "key", "")
            tryCompare(angry.cpp, "duplicate", false)
            verify(!angry.duplicateMark.visible)
            verify(!smile.duplicateMark.visible)
            angry.cpp.key = ""
            tryCompare(angry.cpp, "key", "")
            // Keyless hotkeys share "no key": they may count as duplicates, but show no mark.
            verify(!angry.duplicateMark.visible)
            verify(!smile.duplicateMark.visible)
        }

        function test_theBackgroundButtonFollowsTheOption() {
            const list = makeList()
            const was = liveOptions.backgroundHotkeyEnabled
            const card = motionCard(list, "Nod")
            unfold(card)
            const before = card.cpp.backgroundEnabled
            liveOptions.backgroundHotkeyEnabled = false
            verify(!card.backgroundButton.enabled)
            click(list, card.backgroundButton)
            wait(0)
            compare(card.cpp.backgroundEnabled, before)
            liveOptions.backgroundHotkeyEnabled = true
            verify(card.backgroundButton.enabled)
            click(list, card.backgroundButton)
            tryCompare(card.cpp, "backgroundEnabled", !before)
            click(list, card.backgroundButton)
            tryCompare(card.cpp, "backgroundEnabled", before)
            // The command cards act on their own hotkey.
            const stop = liveMotions.stopKeyItem.backgroundEnabled
            unfold(list.motionStopCard)
            click(list, list.motionStopCard.backgroundButton)
            tryCompare(liveMotions.stopKeyItem, "backgroundEnabled", !stop)
            click(list, list.motionStopCard.backgroundButton)
            tryCompare(liveMotions.stopKeyItem, "backgroundEnabled", stop)
            liveOptions.backgroundHotkeyEnabled = was
        }

        function test_theMenuSwitchesFollowTheStoredValues() {
            const list = makeList()
            const was = liveOptions.backgroundHotkeyEnabled
            const via = liveOptions.exclusiveExpressionViaDefault
            mouseClick(list.menuButton)
            tryCompare(list.menu, "opened", true)
            compare(list.backgroundHotkeyItem.checked, was)
            mouseClick(list.backgroundHotkeyItem)
            compare(liveOptions.backgroundHotkeyEnabled, !was)
            compare(list.backgroundHotkeyItem.checked, !was)
            liveOptions.backgroundHotkeyEnabled = was
            compare(list.backgroundHotkeyItem.checked, was)
            mouseClick(list.viaDefaultItem)
            compare(liveOptions.exclusiveExpressionViaDefault, !via)
            compare(list.viaDefaultItem.checked, !via)
            mouseClick(list.viaDefaultItem)
            compare(liveOptions.exclusiveExpressionViaDefault, via)
            compare(list.viaDefaultItem.checked, via)
            mouseClick(list.expandAllItem)
            tryCompare(list.menu, "opened", false)
            for (const card of list.allCards())
                verify(!card.folded)
            mouseClick(list.menuButton)
            tryCompare(list.menu, "opened", true)
            mouseClick(list.foldAllItem)
            tryCompare(list.menu, "opened", false)
            for (const card of list.allCards())
                verify(card.folded)
        }

        function test_theShortcutFilter() {
            const list = makeList()
            const surprised = expressionCard(list, "Surprised")
            surprised.keySelector.select("F12")
            liveMotions.stopKeyItem.key = "Ctrl+F12"
            tryCompare(surprised.cpp, "key", "F12")
            mouseClick(list.menuButton)
            tryCompare(list.menu, "opened", true)
            mouseClick(list.onlyShortcutItem)
            compare(liveExpressions.onlyShortcut, true)
            compare(list.onlyShortcutItem.checked, true)
            list.menu.close()
            verify(surprised.visible)
            verify(list.motionStopCard.visible)
            verify(!expressionCard(list, "Smile").visible)
            verify(!expressionCard(list, "Angry").visible)
            verify(!list.expressionClearCard.visible)
            verify(!list.motionClearCard.visible)
            for (let i = 0; i < list.motionCards.count; ++i)
                verify(!list.motionCards.itemAt(i).visible)
            // Clearing a key hides its card at once, a command card as well.
            unfold(surprised)
            click(list, surprised.clearKeyButton)
            tryCompare(surprised, "visible", false)
            unfold(list.motionStopCard)
            click(list, list.motionStopCard.clearKeyButton)
            tryCompare(list.motionStopCard, "visible", false)
            // Another model shows every card again.
            motionProbe.followOther(true)
            compare(liveExpressions.onlyShortcut, false)
            compare(list.onlyShortcutItem.checked, false)
            tryCompare(list.expressionCards, "count", 3)
            verify(list.expressionClearCard.visible)
            verify(list.motionStopCard.visible)
            for (let i = 0; i < list.expressionCards.count; ++i)
                verify(list.expressionCards.itemAt(i).visible)
            motionProbe.followOther(false)
            tryCompare(list.motionCards, "count", 4)
        }

        function test_removeIsOfferedForAddedEntriesAfterAQuestion_data() {
            return [
                { tag: "motion", motion: true, file: "Wave.motion3.json", title: "モーションの削除" },
                { tag: "expression", motion: false, file: "Wink.exp3.json", title: "表情の削除" },
            ]
        }
        function test_removeIsOfferedForAddedEntriesAfterAQuestion(data) {
            const list = makeList()
            const cards = data.motion ? list.motionCards : list.expressionCards
            const before = cards.count
            verify(data.motion ? liveMotions.addMotion(motionProbe.outsideUrl(data.file))
                               : liveExpressions.addExpression(motionProbe.outsideUrl(data.file)))
            tryCompare(cards, "count", before + 1)
            const card = cards.itemAt(before)
            verify(card.canRemove)
            verify(card.removeButton.enabled)
            // Names come from downloaded models: they show as typed.
            card.cpp.displayName = "<b>Added</b>"
            tryCompare(card, "displayName", "<b>Added</b>")
            compare(card.nameText.textFormat, Text.PlainText)
            unfold(card)
            click(list, card.removeButton)
            const dialog = list.removeDialog
            tryCompare(dialog, "visible", true)
            compare(dialog.title, data.title)
            compare(dialog.mainText, "<b>Added</b>をorvena VIZAから削除します。\nよろしいですか？")
            compare(findChild(dialog.contentItem, "message").textFormat, Text.PlainText)
            verify(!findChild(dialog.contentItem, "rejectButton").visible)
            mouseClick(findChild(dialog.contentItem, "cancelButton"))
            tryCompare(dialog, "visible", false)
            compare(cards.count, before + 1)
            click(list, card.removeButton)
            tryCompare(dialog, "visible", true)
            mouseClick(findChild(dialog.contentItem, "acceptButton"))
            tryCompare(cards, "count", before)
            compare(dialog.path, "")
        }

        function test_drops() {
            const list = makeList()
            const wink = motionProbe.outsideUrl("Wink.exp3.json")
            const wave = motionProbe.outsideUrl("Wave.motion3.json")
            // One file of another kind refuses the whole drag.
            verify(!motionProbe.drop(list, [wink, motionProbe.outsideUrl("Notes.txt")]))
            wait(0)
            compare(list.expressionCards.count, 3)
            compare(list.motionCards.count, 4)
            verify(motionProbe.drop(list, [wink, wave]))
            tryCompare(list.expressionCards, "count", 4)
            tryCompare(list.motionCards, "count", 5)
            const expression = list.expressionCards.itemAt(3)
            const motion = list.motionCards.itemAt(4)
            compare(expression.displayName, "Wink")
            compare(motion.displayName, "Wave")
            verify(liveExpressions.removeExpression(expression.cpp.path))
            verify(liveMotions.removeMotion(motion.cpp.path))
            tryCompare(list.expressionCards, "count", 3)
            tryCompare(list.motionCards, "count", 4)
        }

        function test_fadeFields() {
            const list = makeList()
            const card = expressionCard(list, "Angry")
            unfold(card)
            const field = card.fadeInField
            reveal(list, field)
            const stored = card.cpp.fadeIn
            compare(field.text, String(stored))
            mouseClick(field)
            keySequence(StandardKey.SelectAll)
            typeText("250")
            tryCompare(card.cpp, "fadeIn", 250)
            // Emptied, it writes the value it showed before the edit.
            keySequence(StandardKey.SelectAll)
            keyClick(Qt.Key_Backspace)
            tryCompare(card.cpp, "fadeIn", stored)
            typeText("123456")
            compare(field.text, "12345")
            tryCompare(card.cpp, "fadeIn", 12345)
            keySequence(StandardKey.SelectAll)
            typeText(String(stored))
            tryCompare(card.cpp, "fadeIn", stored)
            list.forceActiveFocus()
            compare(field.text, String(stored))
        }

        function test_theOptionBoxesWriteTheirRows() {
            const list = makeList()
            const smile = expressionCard(list, "Smile")
            unfold(smile)
            const toggle = smile.cpp.toggle
            compare(smile.holdBox.checked, !toggle)
            click(list, smile.holdBox)
            tryCompare(smile.cpp, "toggle", !toggle)
            compare(smile.holdBox.checked, toggle)
            click(list, smile.holdBox)
            tryCompare(smile.cpp, "toggle", toggle)
            const exclusive = smile.cpp.isExclusiveGroup
            click(list, smile.exclusiveBox)
            tryCompare(smile.cpp, "isExclusiveGroup", !exclusive)
            compare(smile.exclusiveMark.visible, !exclusive)
            compare(smile.exclusiveBox.checked, !exclusive)
            click(list, smile.exclusiveBox)
            tryCompare(smile.cpp, "isExclusiveGroup", exclusive)
            compare(smile.exclusiveMark.visible, exclusive)

            const nod = motionCard(list, "Nod")
            unfold(nod)
            const physics = nod.cpp.overridingPhysics
            click(list, nod.physicsBox)
            tryCompare(nod.cpp, "overridingPhysics", !physics)
            compare(nod.physicsBox.checked, !physics)
            click(list, nod.physicsBox)
            tryCompare(nod.cpp, "overridingPhysics", physics)
        }

        function test_theDisplayNameFieldWritesEachKeystroke() {
            const list = makeList()
            const card = motionCard(list, "SwapHairClip")
            unfold(card)
            click(list, card.displayNameField)
            keySequence(StandardKey.SelectAll)
            typeText("Clip")
            tryCompare(card.cpp, "displayName", "Clip")
            compare(card.nameText.text, "Clip")
            keySequence(StandardKey.SelectAll)
            keyClick(Qt.Key_Backspace)
            // An empty name shows the file's base name again.
            tryCompare(card.cpp, "displayName", "SwapHairClip")
            list.forceActiveFocus()
        }

        function test_closingWithTheEditorOpenAsksFirst() {
            const window = createTemporaryObject(windowComponent, null)
            verify(window)
            const created = createTemporaryObject(spyComponent, scene, { target: window, signalName: "createExpressionButtonClicked" })
            window.show()
            tryCompare(window, "visible", true)
            const list = window.motionList
            tryCompare(list.expressionCards, "count", 3)
            click(list, list.createExpressionButton)
            tryCompare(list.editorPanel, "visible", true)
            compare(created.count, 1)
            const row = liveExpressions.editor.editableParamList[0]
            row.isOutput = true
            window.close()
            tryCompare(window.closeDialog, "visible", true)
            verify(window.visible)
            mouseClick(findChild(window.closeDialog.contentItem, "rejectButton"))
            tryCompare(window.closeDialog, "visible", false)
            verify(window.visible)
            verify(list.editorPanel.visible)
            verify(row.isOutput)
            window.close()
            tryCompare(window.closeDialog, "visible", true)
            mouseClick(findChild(window.closeDialog.contentItem, "acceptButton"))
            tryCompare(window, "visible", false)
            verify(!list.editorPanel.visible)
            verify(!row.isOutput)
            // Without the panel the window closes at once.
            window.show()
            tryCompare(window, "visible", true)
            window.close()
            tryCompare(window, "visible", false)
            verify(!window.closeDialog.visible)
        }

        function test_theMainScreenOpensTheWindowsOfTheModelAndTheItem() {
            const main = createTemporaryObject(mainComponent, scene)
            verify(main)
            const ctx = createTemporaryObject(mainContextComponent, scene, { currentModelIsLocal: false })
            main.mainCtx = ctx
            // Only for the user's own model.
            main.showMotionListWindow()
            verify(!main.windows.motionList)
            ctx.currentModelIsLocal = true
            main.showMotionListWindow()
            const window = main.windows.motionList
            verify(window)
            tryCompare(window, "visible", true)
            compare(window.title, "表情・モーション 【Nori】")
            compare(window.motionContext, liveMotions)
            compare(window.expressionContext, liveExpressions)
            // Its new expression shows the notice on the use of models.
            window.createExpressionButtonClicked()
            verify(main.copyrightHelpWindow)
            tryCompare(main.copyrightHelpWindow, "visible", true)
            main.copyrightHelpWindow.close()
            main.showMotionListWindow()
            compare(main.windows.motionList, window)

            const layers = createTemporaryObject(layersComponent, scene)
            main.bindSceneObjectList(layers)
            layers.sceneObjectList.itemMotionWindowButtonClicked(7)
            compare(ctx.itemIds, [7])
            const item = main.windows.itemMotion
            verify(item)
            verify(item !== window)
            tryCompare(item, "visible", true)
            compare(item.title, "アイテム 表情・モーション 【Nori】")
            compare(item.motionContext, liveMotions)
            item.createExpressionButtonClicked()
            wait(0)
            verify(!main.copyrightHelpWindow.visible)
            window.close()
            item.close()
        }

        // --- The editor panel ---

        function test_thePanelsButtonsFollowItsMode() {
            const list = makeList()
            const panel = list.editorPanel
            click(list, list.createExpressionButton)
            tryCompare(panel, "visible", true)
            compare(panel.expName, "")
            compare(liveExpressions.editor.loadedFileName, "")
            compare(findChild(panel, "titleText").text, "新規表情作成")
            verify(!findChild(panel, "editLabel").visible)
            verify(panel.cancelButton.visible)
            verify(panel.createButton.visible)
            verify(!panel.createAsButton.visible)
            verify(!panel.overwriteButton.visible)
            // The list's menu stays shut while the panel is open.
            list.menuButton.clicked(null)
            verify(!list.menu.opened)
            mouseClick(panel.cancelButton)
            tryCompare(panel, "visible", false)

            const smile = expressionCard(list, "Smile")
            unfold(smile)
            click(list, smile.editButton)
            tryCompare(panel, "visible", true)
            compare(panel.expName, "Smile")
            compare(findChild(panel, "titleText").text, "Smile")
            verify(findChild(panel, "editLabel").visible)
            compare(findChild(panel, "loadedFileText").text, "(Smile.exp3.json)")
            verify(!panel.createButton.visible)
            verify(panel.createAsButton.visible)
            verify(panel.overwriteButton.visible)
            const rows = liveExpressions.editor.editableParamList
            verify(rows.some((r) => r.isOutput))
            mouseClick(panel.cancelButton)
            tryCompare(panel, "visible", false)
            verify(!rows.some((r) => r.isOutput))
        }

        function test_overwritingAnEditedExpressionEndsTheEdit() {
            const list = makeList()
            const panel = list.editorPanel
            const angry = expressionCard(list, "Angry")
            unfold(angry)
            click(list, angry.editButton)
            tryCompare(panel, "visible", true)
            const rows = liveExpressions.editor.editableParamList
            const eye = rows.find((r) => r.name === "Left eye open")
            verify(eye && eye.isOutput)
            compare(eye.blendTypeIndex, 1)
            eye.expressionValue = 0.5
            mouseClick(panel.overwriteButton)
            tryCompare(panel, "visible", false)
            const written = JSON.parse(motionProbe.readText(motionProbe.homePath("expressions/Angry.exp3.json")))
            const entry = written.Parameters.find((p) => p.Id === "ParamEyeLOpen")
            compare(entry.Blend, "Multiply")
            fuzzyCompare(entry.Value, 0.5, 1e-6)
            verify(!rows.some((r) => r.isOutput))
        }

        function openSavePopup(list) {
            const panel = list.editorPanel
            click(list, list.createExpressionButton)
            tryCompare(panel, "visible", true)
            mouseClick(panel.createButton)
            tryCompare(panel.savePopup, "opened", true)
            return panel
        }

        function test_theSavePopupRefusesBadNames_data() {
            return [
                { tag: "empty", name: "", same: false, invalid: false },
                { tag: "taken", name: "Wink", same: true, invalid: false },
                { tag: "forbidden", name: "a:b", same: false, invalid: true },
                { tag: "a folder", name: "../Other/x", same: false, invalid: true },
            ]
        }
        function test_theSavePopupRefusesBadNames(data) {
            const list = makeList()
            verify(liveExpressions.addExpression(motionProbe.outsideUrl("Wink.exp3.json")))
            tryCompare(list.expressionCards, "count", 4)
            const panel = openSavePopup(list)
            panel.fileNameField.text = data.name
            compare(liveExpressions.editor.fileName, data.name)
            compare(findChild(panel.fileNameField, "sameFileMessage").visible, data.same)
            compare(findChild(panel.fileNameField, "invalidCharsMessage").visible, data.invalid)
            verify(!panel.popupCreateButton.enabled)
            // Enter does nothing then.
            panel.fileNameField.forceActiveFocus()
            keyClick(Qt.Key_Return)
            wait(0)
            verify(panel.savePopup.opened)
            verify(panel.visible)
            compare(list.expressionCards.count, 4)
            panel.fileNameField.text = "Fresh"
            verify(panel.popupCreateButton.enabled)
            compare(findChild(panel, "savePathText").text, "Nori/Fresh.exp3.json")
            mouseClick(panel.popupCancelButton)
            tryCompare(panel.savePopup, "opened", false)
            mouseClick(panel.cancelButton)
            tryCompare(panel, "visible", false)
            verify(!motionProbe.exists(motionProbe.homePath("Fresh.exp3.json")))
            verify(liveExpressions.removeExpression(list.expressionCards.itemAt(3).cpp.path))
            tryCompare(list.expressionCards, "count", 3)
        }

        function test_aPasteKeepsItsFirstLine() {
            const list = makeList()
            const panel = openSavePopup(list)
            clipboardSource.text = "first line\nsecond line"
            clipboardSource.selectAll()
            clipboardSource.copy()
            panel.fileNameField.text = ""
            panel.fileNameField.forceActiveFocus()
            keySequence(StandardKey.Paste)
            compare(panel.fileNameField.text, "first line")
            compare(liveExpressions.editor.fileName, "first line")
            mouseClick(panel.popupCancelButton)
            mouseClick(panel.cancelButton)
            tryCompare(panel, "visible", false)
        }

        function test_aNewExpressionOfTwoRowsIsSavedAndListed() {
            const list = makeList()
            const panel = list.editorPanel
            click(list, list.createExpressionButton)
            tryCompare(panel, "visible", true)
            mouseClick(panel.searchButton)
            tryCompare(panel.searchField, "visible", true)
            panel.searchField.forceActiveFocus()
            typeText("mouth")
            tryCompare(panel.editableList, "count", 2)
            const rows = []
            for (let i = 0; i < 2; ++i) {
                const row = panel.editableList.itemAtIndex(i)
                verify(row)
                compare(row.height, 50)
                mouseClick(row.outputBox)
                tryCompare(row, "height", 110)
                rows.push(row)
            }
            const open = rows.find((r) => r.name === "Mouth open")
            verify(open)
            mouseClick(open.valueField)
            keySequence(StandardKey.SelectAll)
            typeText("1")
            tryCompare(open.item, "expressionValue", 1)
            mouseClick(panel.fadeInField)
            keySequence(StandardKey.SelectAll)
            typeText("300")
            compare(liveExpressions.editor.fadeInUserMillisec, 300)
            // Switching the search off shows every row again.
            mouseClick(panel.searchButton)
            compare(panel.searchField.text, "")
            tryVerify(() => panel.editableList.count > 2)

            mouseClick(panel.createButton)
            tryCompare(panel.savePopup, "opened", true)
            panel.fileNameField.forceActiveFocus()
            typeText("Grin")
            compare(findChild(panel, "savePathText").text, "Nori/Grin.exp3.json")
            keyClick(Qt.Key_Return)
            tryCompare(panel, "visible", false)
            verify(!panel.savePopup.opened)
            const path = motionProbe.homePath("Grin.exp3.json")
            verify(motionProbe.exists(path))
            const written = JSON.parse(motionProbe.readText(path))
            compare(written.Parameters.length, 2)
            compare(written.Parameters.map((p) => p.Id).sort(), ["ParamMouthForm", "ParamMouthOpenY"])
            fuzzyCompare(written.FadeInTime, 0.3, 1e-6)
            tryCompare(list.expressionCards, "count", 4)
            const grin = expressionCard(list, "Grin")
            verify(grin)
            verify(grin.canRemove)
            verify(!liveExpressions.editor.editableParamList.some((r) => r.isOutput))
            verify(liveExpressions.removeExpression(grin.cpp.path))
            tryCompare(list.expressionCards, "count", 3)
        }

        function test_aModelChangeShowsThatModelsOwnEdit() {
            const list = makeList()
            const panel = list.editorPanel
            click(list, list.createExpressionButton)
            tryCompare(panel, "visible", true)
            mouseClick(panel.physicsBar)
            verify(panel.physicsShown)
            tryVerify(() => panel.physicsList.count > 0)
            mouseClick(panel.createButton)
            tryCompare(panel.savePopup, "opened", true)
            const row = liveExpressions.editor.editableParamList[0]
            row.isOutput = true
            motionProbe.followOther(true)
            tryCompare(panel, "visible", false)
            verify(!panel.physicsShown)
            tryCompare(panel.savePopup, "opened", false)
            // Back to the model being edited: its panel and ticked row are as they were.
            motionProbe.followOther(false)
            tryCompare(list.motionCards, "count", 4)
            tryCompare(panel, "visible", true)
            compare(liveExpressions.editor.editableParamList[0], row)
            verify(row.isOutput)
        }

        function test_closingAsksForTheEditsOfEveryModelTheWindowShowed() {
            const window = createTemporaryObject(windowComponent, null)
            verify(window)
            window.show()
            tryCompare(window, "visible", true)
            const list = window.motionList
            tryCompare(list.expressionCards, "count", 3)
            click(list, list.createExpressionButton)
            tryCompare(list.editorPanel, "visible", true)
            const first = liveExpressions.editor.editableParamList[0]
            first.isOutput = true
            // The other model is edited too, and the window closed while it is shown without
            // its panel: the first model's edit still makes it ask.
            motionProbe.followOther(true)
            tryCompare(list.editorPanel, "visible", false)
            window.close()
            tryCompare(window.closeDialog, "visible", true)
            mouseClick(findChild(window.closeDialog.contentItem, "rejectButton"))
            tryCompare(window.closeDialog, "visible", false)
            click(list, list.createExpressionButton)
            tryCompare(list.editorPanel, "visible", true)
            const second = liveExpressions.editor.editableParamList[0]
            second.isOutput = true
            compare(liveExpressions.editedModelNames.length, 2)
            window.close()
            tryCompare(window.closeDialog, "visible", true)
            verify(window.closeDialog.mainText.indexOf("【") >= 0, "both models are named")
            mouseClick(findChild(window.closeDialog.contentItem, "acceptButton"))
            tryCompare(window, "visible", false)
            verify(!first.isOutput)
            verify(!second.isOutput)
            compare(liveExpressions.editedModelNames.length, 0)
        }

        // --- One parameter row ---

        function makeRow(values, physics) {
            const item = createTemporaryObject(itemComponent, scene, values)
            const row = createTemporaryObject(rowComponent, scene, { item: item, physics: !!physics })
            verify(row)
            return row
        }

        function test_rowHeights_data() {
            return [
                { tag: "taking part", output: true, physics: false, height: 110 },
                { tag: "editable", output: false, physics: false, height: 50 },
                { tag: "physics", output: false, physics: true, height: 76 },
            ]
        }
        function test_rowHeights(data) {
            const row = makeRow({ isOutput: data.output }, data.physics)
            compare(row.height, data.height)
            compare(row.valueSlider.visible, data.output && !data.physics)
            compare(row.valueBar.visible, data.output || data.physics)
        }

        function test_numberFormat_data() {
            return [
                { tag: "below 1", value: 0.123, text: "0.123" },
                { tag: "below 10", value: 5.5, text: "5.50" },
                { tag: "below 100", value: 55.5, text: "55.5" },
                { tag: "from 100", value: 555, text: "555" },
                { tag: "negative", value: -5, text: "-5.000" },
            ]
        }
        function test_numberFormat(data) {
            const row = makeRow({ paramValue: data.value, expressionValue: data.value, min: -1000, max: 1000 })
            compare(row.paramValueLabel.text, data.text)
            compare(row.valueField.text, data.text)
        }

        function test_limitLabels_data() {
            return [
                { tag: "default 0", min: -1, max: 1, value: 0, zero: true, shown: false },
                { tag: "default at the minimum", min: 0, max: 1, value: 0, zero: false, shown: false },
                { tag: "default at the maximum", min: 0, max: 1, value: 1, zero: false, shown: false },
                { tag: "default inside", min: -1, max: 1, value: 0.4, zero: true, shown: true },
            ]
        }
        function test_limitLabels(data) {
            const row = makeRow({ min: data.min, max: data.max, defaultValue: data.value })
            compare(findChild(row, "minLabel").text, data.min.toFixed(1))
            compare(findChild(row, "maxLabel").text, data.max.toFixed(1))
            compare(row.zeroLabel.visible, data.zero)
            compare(row.defaultLabel.visible, data.shown)
            if (data.shown)
                compare(row.defaultLabel.text, "0.4")
        }

        function sliderX(slider, fraction) {
            return slider.leftPadding + slider.handleWidth / 2 + fraction * (slider.availableWidth - slider.handleWidth)
        }
        function test_theRightButtonSnapsOnlyInOverwrite() {
            const row = makeRow({ blendTypeIndex: 2, expressionValue: 0.1 })
            const slider = row.valueSlider
            mousePress(slider, sliderX(slider, 0.45), slider.height / 2, Qt.RightButton)
            mouseRelease(slider, sliderX(slider, 0.45), slider.height / 2, Qt.RightButton)
            compare(row.item.expressionValue, 0.5)
            compare(slider.value, 0.5)
            mousePress(slider, sliderX(slider, 0.2), slider.height / 2, Qt.RightButton)
            mouseMove(slider, sliderX(slider, 0.9), slider.height / 2)
            mouseRelease(slider, sliderX(slider, 0.9), slider.height / 2, Qt.RightButton)
            compare(row.item.expressionValue, 1)
            row.item.blendTypeIndex = 0
            mousePress(slider, sliderX(slider, 0.1), slider.height / 2, Qt.RightButton)
            mouseRelease(slider, sliderX(slider, 0.1), slider.height / 2, Qt.RightButton)
            compare(row.item.expressionValue, 1)
            // The slider keeps following the stored value after its own snaps.
            row.item.expressionValue = 0.25
            compare(slider.value, 0.25)
        }

        function test_theValueFieldWritesOnlyNumbers() {
            const row = makeRow({ expressionValue: 0.5, min: -1, max: 1 })
            mouseClick(row.valueField)
            keySequence(StandardKey.SelectAll)
            typeText("0.7")
            fuzzyCompare(row.item.expressionValue, 0.7, 1e-6)
            keySequence(StandardKey.SelectAll)
            keyClick(Qt.Key_Backspace)
            compare(row.item.expressionValue, 0)
            typeText("-")
            compare(row.item.expressionValue, 0)
            typeText("0,5")
            fuzzyCompare(row.item.expressionValue, -0.5, 1e-6)
            // Letters cannot be typed.
            typeText("e")
            compare(row.valueField.text, "-0,5")
            scene.forceActiveFocus()
        }

        function test_theBlendSelector() {
            const row = makeRow({ blendTypeIndex: 2 })
            compare(findChild(row, "blendText").text, "(=) 上書き")
            mouseClick(row.blendSelector)
            tryCompare(row.blendPopup, "opened", true)
            mouseClick(row.multiplyEntry)
            compare(row.item.blendTypeIndex, 1)
            tryCompare(row.blendPopup, "opened", false)
            compare(findChild(row, "blendText").text, "(*) 乗算")
            mouseClick(row.outputBox)
            compare(row.item.isOutput, false)
            compare(row.height, 50)
        }
    }
}
