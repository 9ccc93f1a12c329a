import QtQuick
import QtQuick.Window
import QtTest
import XWContext
import "qrc:/qml/component"
import "qrc:/qml/parameter"
import "../support"

// The parameter window's panes: the connection's detail over the live context (paramCtx) of a
// writer-made model, the other-settings page over a recording lip-sync manager, and the
// movement, physics and automatic pages over the live context's lists.
Item {
    id: scene
    width: 1000
    height: 2200

    // A lip-sync manager that records what the panes ask of it.
    Component {
        id: recordingLipSyncComponent
        QtObject {
            property bool lipSyncEnabled: true
            property var inputDevices: ["Microphone A", "Microphone B"]
            property int inputDeviceIndex: 0
            property real scaleDB: 0
            property real thresholdDB: -40
            property int offDelayMSecs: 300
            property real volumePreviewDB: -60
            property bool blendWithCamera: false
            property var vowelScales: [1, 1, 1, 1, 1, 0.5]
            property var previewValues: [0, 0, 0, 0, 0, 0, 0]
            property var calls: []
            function startSampling(id) { calls = calls.concat(["startSampling " + id]) }
            function stopSampling() { calls = calls.concat(["stopSampling"]) }
            function resetSamples() { calls = calls.concat(["resetSamples"]) }
            function applySamples() { calls = calls.concat(["applySamples"]) }
        }
    }
    Component {
        id: motionSyncComponent
        QtObject {
            property bool enabled: false
            property bool available: true
        }
    }
    // The parts of a context the other-settings page reads.
    Component {
        id: standInContextComponent
        QtObject {
            property var lipSync: null
            property var rizadeZizaSettings: null
            property bool currentModelLipSyncEnabled: true
        }
    }
    Component {
        id: otherComponent
        OtherSettingsPanel { width: 1000; height: 2200 }
    }
    Component {
        id: detailComponent
        ParameterDetailPanel { width: 600 }
    }
    Component {
        id: cellComponent
        ControlParameterPanel { displayName: "<b>Param</b>" }
    }
    Component {
        id: movementComponent
        MovementPanel { width: 1000; height: 1400 }
    }
    Component {
        id: physicsComponent
        PhysicsPanel { width: 1000; height: 1000 }
    }
    Component {
        id: autoComponent
        AutoPanel { width: 1000; height: 1000 }
    }
    // The parts of a context a movement page reads besides the tree it is given.
    Component {
        id: movementContextComponent
        QtObject {
            property var lipSync: null
            property var rizadeZizaSettings: null
            property var currentDetailItem: null
        }
    }

    TestCase {
        id: test
        FrameWait {
            id: frameWait
            testCase: test
        }
        name: "ParameterPanels"
        when: windowShown

        function typeInto(field, text) {
            mouseClick(field)
            verify(field.activeFocus, "the field takes the keyboard")
            field.selectAll()
            keyClick(Qt.Key_Backspace)
            for (const c of text)
                keyClick(c)
        }
        // Leaves the field, so that it shows the stored value again.
        function leave(field) {
            field.focus = false
            verify(!field.activeFocus)
        }

        function makeOther(lipSync, motionSync) {
            const ctx = createTemporaryObject(standInContextComponent, scene, {
                lipSync: lipSync,
                rizadeZizaSettings: motionSync === undefined ? createTemporaryObject(motionSyncComponent, scene) : motionSync
            })
            const panel = createTemporaryObject(otherComponent, scene, { paramCtx: ctx })
            frameWait.next(panel)
            return panel
        }

        function cleanup() {
            panelsProbe.setEnglish(false)
            panelsProbe.resetConnections()
            paramCtx.select("")
            XWSettings.parameterWindow.displayBased = true
            XWSettings.parameterWindow.displayIndex = 0
        }

        // ---- one connected parameter's cell ----

        function test_cellSelectsAndRemoves() {
            const cell = createTemporaryObject(cellComponent, scene, { deletable: true })
            const selected = createTemporaryObject(signalSpy, scene, { target: cell, signalName: "selectButtonClicked" })
            const removed = createTemporaryObject(signalSpy, scene, { target: cell, signalName: "removeButtonClicked" })
            compare(cell.width, 137)
            compare(cell.height, 36)
            compare(cell.label.text, "<b>Param</b>")
            compare(cell.label.textFormat, Text.PlainText, "a name from a model or plug-in is never markup")
            verify(!cell.removeButton.visible, "the remove button waits for the pointer")
            mouseMove(cell, 20, 18)
            tryVerify(() => cell.removeButton.visible)
            mouseClick(cell, 20, 18)
            compare(selected.count, 1)
            compare(removed.count, 0)
            mouseClick(cell.removeButton)
            compare(removed.count, 1)
            compare(selected.count, 1)
            cell.deletable = false
            verify(!cell.removeButton.visible)
        }

        function test_cellFrameShowsTheCurrentOne() {
            const cell = createTemporaryObject(cellComponent, scene)
            const card = findChild(cell, "card")
            mouseMove(scene, 900, 10)
            compare(String(card.border.color), String(Qt.color(XWStyle.cardFrameColor)))
            cell.current = true
            compare(String(card.border.color), String(Qt.color(XWStyle.themeColor)))
            mouseMove(cell, 20, 18)
            tryCompare(card.border, "color", Qt.color(XWStyle.lightThemeColor))
        }

        // ---- the connection's detail ----

        function makeDetail(controlId) {
            paramCtx.select(controlId)
            verify(paramCtx.currentDetailItem !== null)
            const detail = createTemporaryObject(detailComponent, scene, {
                detailItem: paramCtx.currentDetailItem, inputParamId: "EyeOpenLeft", inputParamName: "<i>Eye</i>"
            })
            frameWait.next(detail)
            return detail
        }

        function test_eachKindOfConnectionShowsItsSettings_data() {
            return [
                { tag: "tracking", id: "ParamEyeOpen", weight: true, delay: true, autoType: false, curve: true },
                { tag: "automatic wave", id: "ParamSmile", weight: false, delay: false, autoType: true, curve: false },
                { tag: "clock", id: "ParamD44", weight: true, delay: false, autoType: false, curve: false },
                { tag: "physics", id: "ParamHairSwing", weight: true, delay: false, autoType: false, curve: false }
            ]
        }
        function test_eachKindOfConnectionShowsItsSettings(data) {
            const detail = makeDetail(data.id)
            compare(detail.weightSection.visible, data.weight)
            compare(detail.delaySection.visible, data.delay)
            compare(detail.autoTypeSection.visible, data.autoType)
            compare(detail.speedSection.visible, data.autoType)
            compare(detail.invertSection.visible, data.curve)
            compare(detail.curveEditor.visible, data.curve)
            compare(detail.curveHeader.visible, data.curve)
            compare(detail.interpolationGrid.visible, data.curve)
            compare(detail.outputIdText.text, data.id)
            detail.detailItem = null
            verify(!detail.visible, "no detail item, no pane")
        }

        function test_namesShowAsPlainText() {
            const detail = makeDetail("ParamEyeOpen")
            compare(detail.inputNameText.text, "<i>Eye</i>")
            compare(detail.inputNameText.textFormat, Text.PlainText)
            compare(detail.outputNameText.textFormat, Text.PlainText)
            compare(detail.inputIdText.text, "EyeOpenLeft")
        }

        // What a typed figure writes, and what the field shows while it is still being edited.
        function test_typedFigures_data() {
            return [
                { tag: "weight over the top", field: "weightField", text: "250", property: "weight", value: 2, shown: "200", stored: 2 },
                { tag: "weight empty", field: "weightField", text: "", property: "weight", value: 1, shown: "", stored: 1 },
                { tag: "weight zero", field: "weightField", text: "0", property: "weight", value: 0, shown: "0", stored: 0 },
                { tag: "weight", field: "weightField", text: "35", property: "weight", value: 0.35, shown: "35", stored: 0.35 },
                { tag: "smoothing over the top", field: "delayField", text: "150", property: "delay", value: 1, shown: "100", stored: 0.99 },
                { tag: "smoothing", field: "delayField", text: "40", property: "delay", value: 0.4, shown: "40", stored: 0.4 },
                { tag: "smoothing empty", field: "delayField", text: "", property: "delay", value: 0.2, shown: "", stored: 0.2, before: 0.2 }
            ]
        }
        function test_typedFigures(data) {
            const detail = makeDetail("ParamEyeOpen")
            const item = detail.detailItem
            if (data.before !== undefined) {
                item.delay = data.before
                compare(detail.delayField.placeholderText, "20", "the empty field shows the value it had")
            }
            const field = detail[data.field]
            typeInto(field, data.text)
            fuzzyCompare(item[data.property], data.value, 1e-6)
            compare(field.text, data.shown)
            if (data.property === "weight")
                fuzzyCompare(panelsProbe.trackingScale("ParamEyeOpen"), data.stored, 1e-6)
            else
                fuzzyCompare(panelsProbe.trackingDelay("ParamEyeOpen"), data.stored, 1e-6)
            leave(field)
            compare(field.text, (item[data.property] * 100).toFixed(0), "the field shows the stored value once left")
        }

        function test_periodFieldKeepsTheShortestPeriod() {
            const detail = makeDetail("ParamSmile")
            const item = detail.detailItem
            const field = detail.speedField
            compare(field.text, "2000")
            verify(!detail.speedError.visible)
            typeInto(field, "50")
            compare(item.speed, 100)
            compare(panelsProbe.automationCycle("ParamSmile"), 100)
            compare(field.text, "50")
            verify(detail.speedErrorFrame.visible, "the field is framed while it shows too short a period")
            verify(detail.speedError.visible)
            compare(detail.speedError.text, "※ 再生速度は 100 ms 以上に設定してください")
            typeInto(field, "")
            compare(item.speed, 3245)
            verify(!detail.speedError.visible)
            typeInto(field, "4500")
            compare(panelsProbe.automationCycle("ParamSmile"), 4500)
            typeInto(field, "99")
            leave(field)
            compare(field.text, "100")
            verify(!detail.speedErrorFrame.visible)
        }

        function test_programmaticChangesWriteNothing() {
            const detail = makeDetail("ParamEyeOpen")
            detail.detailItem.weight = 0.5
            compare(detail.weightField.text, "50")
            detail.weightField.text = "180"
            fuzzyCompare(detail.detailItem.weight, 0.5, 1e-6)
            fuzzyCompare(panelsProbe.trackingScale("ParamEyeOpen"), 0.5, 1e-6)
        }

        function test_sliderWritesTheWeight() {
            const detail = makeDetail("ParamEyeOpen")
            const slider = detail.weightSlider
            mousePress(slider, slider.leftPadding + slider.handleWidth / 2, slider.height / 2)
            mouseRelease(slider, slider.leftPadding + slider.handleWidth / 2, slider.height / 2)
            fuzzyCompare(panelsProbe.trackingScale("ParamEyeOpen"), 0, 1e-6)
            compare(detail.weightField.text, "0")
        }

        function test_invertSwitchWritesTheConnection() {
            const detail = makeDetail("ParamEyeOpen")
            verify(!detail.invertSwitch.checked)
            mouseClick(detail.invertSwitch)
            verify(panelsProbe.trackingInvert("ParamEyeOpen"))
            verify(detail.detailItem.invert)
            mouseClick(detail.invertSwitch)
            verify(!panelsProbe.trackingInvert("ParamEyeOpen"))
        }

        function test_waveTypeButtonsActAsAPair() {
            const detail = makeDetail("ParamSmile")
            const item = detail.detailItem
            verify(detail.repeatButton.checked)
            verify(!detail.loopButton.checked)
            mouseClick(detail.loopButton)
            verify(item.breathMode)
            verify(!item.repeatMode)
            verify(!detail.repeatButton.checked)
            mouseClick(detail.loopButton)
            verify(item.breathMode, "a second click on the chosen type keeps it")
            mouseClick(detail.repeatButton)
            verify(item.repeatMode)
            verify(!detail.loopButton.checked)
        }

        function test_curveMenuAndInterpolation() {
            const detail = makeDetail("ParamEyeOpen")
            const editor = detail.detailItem.curveEditor
            mouseClick(detail.curveMenuButton)
            tryVerify(() => detail.curveMenu.opened)
            const showDefault = editor.showDefault
            compare(detail.showDefaultItem.text, showDefault ? "デフォルト値を非表示" : "デフォルト値を表示")
            mouseClick(detail.showDefaultItem)
            compare(editor.showDefault, !showDefault)
            tryVerify(() => !detail.curveMenu.visible, 5000, "each entry closes the menu")
            compare(detail.showDefaultItem.text, !showDefault ? "デフォルト値を非表示" : "デフォルト値を表示")

            const snap = editor.snapEnabled
            mouseClick(detail.curveMenuButton)
            tryVerify(() => detail.curveMenu.opened)
            compare(detail.snapItem.text, snap ? "スナップを無効化" : "スナップを有効化")
            mouseClick(detail.snapItem)
            compare(editor.snapEnabled, !snap)
            tryVerify(() => !detail.curveMenu.visible)

            // A key frame in the middle, chosen in the curve area: its segment becomes a step.
            const area = detail.curveEditor
            verify(editor.add(area.width / 2, area.height / 2))
            verify(editor.trySelect(area.width / 2, area.height / 2))
            compare(panelsProbe.curvePointCount("ParamEyeOpen"), 3)
            verify(detail.interpolationGrid.enabled)
            mouseClick(detail.stepButton)
            verify(editor.stepMode)
            verify(detail.stepButton.checked)
            verify(!detail.linearButton.checked)

            mouseClick(detail.curveMenuButton)
            tryVerify(() => detail.curveMenu.opened)
            mouseClick(detail.resetItem)
            compare(panelsProbe.curvePointCount("ParamEyeOpen"), 2, "the reset curve is the one it was")
        }

        function test_englishTexts() {
            verify(panelsProbe.setEnglish(true))
            const detail = makeDetail("ParamSmile")
            compare(detail.speedError.text, "*Please set the playback speed to 100 ms or higher")
            compare(detail.loopButton.text, "Loop")
            compare(detail.repeatButton.text, "Repeat")
            const other = makeOther(createTemporaryObject(recordingLipSyncComponent, scene))
            compare(other.lipSyncSwitch.text, "Enable lip-sync")
            compare(other.autoSetupButton.text, "Auto Setup")
            compare(other.eyeSection.title, "Eye-blinking")
            other.startAutoSetup()
            compare(other.samplingWindow.title, "Auto Setup")
            compare(other.samplingWindow.sampling.acceptButton.text, "Next")
            other.samplingWindow.close()
        }

        // ---- the movement, physics and automatic pages ----

        function categories(pane) {
            const found = {}
            for (let i = 0; i < pane.listView.count; ++i) {
                const group = pane.listView.itemAtIndex(i)
                found[group.category] = group
            }
            return found
        }
        function sourcePanel(group, sourceId) {
            for (let i = 0; i < group.sources.count; ++i) {
                if (group.sources.itemAt(i).sourceId === sourceId)
                    return group.sources.itemAt(i)
            }
            return null
        }
        function cell(source, controlId) {
            for (let i = 0; i < source.cells.count; ++i) {
                if (source.cells.itemAt(i).controlId === controlId)
                    return source.cells.itemAt(i)
            }
            return null
        }

        function test_mouthIsFlaggedWhileTheOwnLipSyncWritesIt() {
            const lipSync = createTemporaryObject(recordingLipSyncComponent, scene)
            const motionSync = createTemporaryObject(motionSyncComponent, scene)
            const ctx = createTemporaryObject(movementContextComponent, scene, { lipSync: lipSync, rizadeZizaSettings: motionSync })
            const pane = createTemporaryObject(movementComponent, scene, { paramCtx: ctx, model: paramCtx.generalSourceTree })
            frameWait.next(pane)
            const groups = categories(pane)
            verify(groups["Mouth"])
            verify(groups["Face"])
            verify(groups["Mouth"].overwrittenByLipSync)
            for (const name in groups)
                compare(groups[name].overwrittenByLipSync, name === "Mouth", name)
            motionSync.enabled = true
            verify(!groups["Mouth"].overwrittenByLipSync, "the model's motion sync writes the mouth then")
            motionSync.enabled = false
            lipSync.lipSyncEnabled = false
            verify(!groups["Mouth"].overwrittenByLipSync)
        }

        function test_theChosenConnectionTakesTheCurvePainter() {
            const first = createTemporaryObject(movementComponent, scene, { paramCtx: paramCtx, model: paramCtx.generalSourceTree, current: true, width: 490 })
            const second = createTemporaryObject(movementComponent, scene, { paramCtx: paramCtx, model: paramCtx.generalSourceTree, width: 490, x: 510 })
            frameWait.next(first)
            first.selectedSourceId = "EyeOpenLeft"
            first.selectedControlId = "ParamEyeOpen"
            tryVerify(() => paramCtx.currentDetailItem && paramCtx.currentDetailItem.morvexId === "ParamEyeOpen")
            verify(first.detail.visible)
            verify(first.detail.detailItem === paramCtx.currentDetailItem)
            compare(first.detail.inputParamId, "EyeOpenLeft")
            tryVerify(() => paramCtx.paintedItemParent === first.detail.curveEditor)
            verify(!second.detail.visible, "each page keeps its own choice")

            // The other tab shown, the same connection chosen there.
            first.current = false
            second.current = true
            second.selectedSourceId = "EyeOpenLeft"
            second.selectedControlId = "ParamEyeOpen"
            tryVerify(() => paramCtx.paintedItemParent === second.detail.curveEditor)

            // Back in the first tab, choosing the connection it still shows brings the painter back.
            second.current = false
            first.current = true
            tryVerify(() => paramCtx.paintedItemParent === first.detail.curveEditor)
            paramCtx.paintedItemParent = second.detail.curveEditor
            const eye = cell(sourcePanel(categories(first)["Eye"], "EyeOpenLeft"), "ParamEyeOpen")
            verify(eye)
            verify(eye.current)
            mouseClick(eye)
            tryVerify(() => paramCtx.paintedItemParent === first.detail.curveEditor)
        }

        function test_searchFieldFeedsTheCategories() {
            const pane = createTemporaryObject(movementComponent, scene, { paramCtx: paramCtx, model: paramCtx.generalSourceTree })
            frameWait.next(pane)
            verify(!pane.searchField.visible)
            pane.searchVisible = true
            verify(pane.searchField.visible)
            pane.searchKeyword = "eye"
            compare(categories(pane)["Face"].searchKeyword, "eye")
        }

        function test_physicsPageShowsTheWeightOrTheChosenOutput() {
            const pane = createTemporaryObject(physicsComponent, scene, { current: true })
            frameWait.next(pane)
            compare(pane.detailStack.currentIndex, 0)
            const card = findChild(pane, "engineSettingsCard")
            mouseMove(scene, 990, 990)
            compare(String(card.border.color), String(Qt.color(XWStyle.themeColor)))
            // What the window wires: the physics list and the current detail.
            pane.sourcePanel.controlList = paramCtx.physics
            pane.detail.detailItem = Qt.binding(() => paramCtx.currentDetailItem)
            pane.sourcePanel.selectFirstRequested()
            tryCompare(pane, "selectedControlId", "ParamHairSwing")
            compare(pane.selectedSourceId, "Physics")
            compare(pane.detailStack.currentIndex, 1)
            compare(pane.detail.inputParamId, "Physics")
            tryVerify(() => pane.detail.weightSection.visible)
            verify(!pane.detail.curveEditor.visible)
            compare(String(card.border.color), String(Qt.color(XWStyle.cardFrameColor)))
            verify(!pane.sourcePanel.addable)
            verify(!pane.sourcePanel.deletable)
        }

        function test_autoPageShowsAWaveOrAClock() {
            const pane = createTemporaryObject(autoComponent, scene, { paramCtx: paramCtx, current: true })
            frameWait.next(pane)
            // Completed, it chose the first automatic wave.
            tryCompare(pane, "selectedControlId", "ParamSmile")
            compare(pane.selectedSourceId, "Auto")
            tryVerify(() => pane.detail.visible)
            verify(pane.detail.speedSection.visible)
            verify(!pane.timeView.visible)

            pane.selectedSourceId = "Time12h"
            pane.selectedControlId = "ParamD44"
            tryVerify(() => paramCtx.currentDetailItem && paramCtx.currentDetailItem.morvexId === "ParamD44")
            verify(!pane.detail.visible)
            verify(pane.timeView.visible)
            compare(findChild(pane, "timeSourceName").text, "時間(12時間)")
            compare(findChild(pane, "timeControlName").text, paramCtx.currentDetailItem.name)
            compare(pane.currentTimeText.text, paramCtx.currentTime12h)
        }

        function test_timeZone_data() {
            return [
                { tag: "east", offset: 9, text: "UTC+9" },
                { tag: "west", offset: -5, text: "UTC-5" },
                { tag: "greenwich", offset: 0, text: "UTC+0" }
            ]
        }
        function test_timeZone(data) {
            const pane = createTemporaryObject(autoComponent, scene, { paramCtx: paramCtx, current: true })
            panelsProbe.setTimeOffsetHours(data.offset)
            compare(pane.timeZoneText.text, data.text)
            compare(pane.timeZoneText.width, 64)
            panelsProbe.setTimeOffsetHours(0)
        }

        function test_pagesInEnglish() {
            verify(panelsProbe.setEnglish(true))
            const auto = createTemporaryObject(autoComponent, scene, { paramCtx: paramCtx, current: true })
            compare(auto.timeSources[1].label, "Time (12-hour clock)")
            compare(auto.optionsButton.text, "Open options")
            const physics = createTemporaryObject(physicsComponent, scene)
            compare(physics.sourcePanel.name, "Physics")
            compare(physics.detail.inputParamName, "Physics")
        }

        // ---- the other-settings page ----

        function test_lipSyncFigures_data() {
            return [
                { tag: "boost over the top", field: "boostField", text: "45", property: "scaleDB", value: 30 },
                { tag: "boost empty", field: "boostField", text: "", property: "scaleDB", value: 0 },
                { tag: "boost with a decimal comma", field: "boostField", text: "12,5", property: "scaleDB", value: 12.5 },
                // Pasted, too many digits for a finite number: still the limit.
                { tag: "boost of 400 digits", field: "boostField", text: "9".repeat(400), property: "scaleDB", value: 30, pasted: true },
                { tag: "threshold of 400 digits", field: "thresholdField", text: "9".repeat(400), property: "thresholdDB", value: -60, pasted: true },
                { tag: "threshold over the top", field: "thresholdField", text: "70", property: "thresholdDB", value: -60 },
                { tag: "threshold empty", field: "thresholdField", text: "", property: "thresholdDB", value: -40 },
                { tag: "threshold", field: "thresholdField", text: "20.5", property: "thresholdDB", value: -20.5 },
                { tag: "mouth delay over the top", field: "offDelayField", text: "2500", property: "offDelayMSecs", value: 2000, shown: "2000" },
                { tag: "mouth delay empty", field: "offDelayField", text: "", property: "offDelayMSecs", value: 300 },
                { tag: "mouth delay", field: "offDelayField", text: "450", property: "offDelayMSecs", value: 450 }
            ]
        }
        function test_lipSyncFigures(data) {
            const lipSync = createTemporaryObject(recordingLipSyncComponent, scene, { scaleDB: 7, thresholdDB: -10, offDelayMSecs: 100 })
            const panel = makeOther(lipSync)
            if (data.pasted) {
                mouseClick(panel[data.field])
                panel[data.field].text = data.text
                panel[data.field].textEdited()
            } else {
                typeInto(panel[data.field], data.text)
            }
            fuzzyCompare(lipSync[data.property], data.value, 1e-6)
            if (data.shown !== undefined)
                compare(panel[data.field].text, data.shown)
        }

        function test_thresholdShowsItsMagnitude() {
            const lipSync = createTemporaryObject(recordingLipSyncComponent, scene, { thresholdDB: -12.25 })
            const panel = makeOther(lipSync)
            compare(panel.thresholdField.text, "12.3")
            verify(panel.thresholdSign.visible)
            lipSync.thresholdDB = 0
            compare(panel.thresholdField.text, "0.0")
            verify(!panel.thresholdSign.visible, "no sign before 0")
            compare(panel.boostField.text, "0.0")
        }

        function test_vowelScales_data() {
            return [
                { tag: "below the bottom", text: "5", scale: 0.1, position: 1 },
                { tag: "over the top", text: "5000", scale: 10, position: 3 },
                { tag: "empty", text: "", scale: 1, position: 2 },
                { tag: "one and a half", text: "150", scale: 1.5, position: 2 + Math.log10(1.5) }
            ]
        }
        function test_vowelScales(data) {
            const lipSync = createTemporaryObject(recordingLipSyncComponent, scene, { vowelScales: [2, 2, 2, 2, 2, 0.5] })
            const panel = makeOther(lipSync)
            const row = findChild(panel, "vowelRow2")
            verify(row)
            compare(row.field.text, "200")
            typeInto(row.field, data.text)
            fuzzyCompare(lipSync.vowelScales[2], data.scale, 1e-6)
            compare(lipSync.vowelScales[0], 2, "the other vowels stay")
            compare(lipSync.vowelScales[5], 0.5)
            fuzzyCompare(row.vowelSlider.value, data.position, 1e-6)
        }

        function test_vowelSliderIsLogarithmic() {
            const lipSync = createTemporaryObject(recordingLipSyncComponent, scene)
            const panel = makeOther(lipSync)
            const row = findChild(panel, "vowelRow0")
            const slider = row.vowelSlider
            fuzzyCompare(slider.value, 2, 1e-6)
            const right = slider.width - slider.rightPadding - slider.handleWidth / 2
            mousePress(slider, right, slider.height / 2)
            mouseRelease(slider, right, slider.height / 2)
            fuzzyCompare(lipSync.vowelScales[0], 10, 1e-4)
            compare(row.field.text, "1000")
        }

        function test_blinkSyncFigures() {
            const input = VizaGui.input
            input.blinkSyncEnabled = true
            const panel = makeOther(createTemporaryObject(recordingLipSyncComponent, scene))
            typeInto(panel.blinkSyncField, "150")
            fuzzyCompare(input.blinkSyncRange, 1, 1e-6)
            compare(panel.blinkSyncField.text, "100")
            typeInto(panel.blinkSyncField, "")
            fuzzyCompare(input.blinkSyncRange, 0.75, 1e-6)
            typeInto(panel.blinkSyncField, "40")
            fuzzyCompare(input.blinkSyncRange, 0.4, 1e-6)
            leave(panel.blinkSyncField)
            compare(panel.blinkSyncField.text, "40")
        }

        function test_blinkRowsAreCoveredWhileTheirSwitchIsOff() {
            const input = VizaGui.input
            input.blinkSyncEnabled = true
            input.autoBlinkEnabled = true
            const panel = makeOther(createTemporaryObject(recordingLipSyncComponent, scene))
            verify(!panel.blinkSyncCover.visible)
            verify(!panel.autoBlinkFrequencyCover.visible)
            mouseClick(panel.blinkSyncSwitch)
            verify(!input.blinkSyncEnabled, "a click toggles the setting")
            verify(panel.blinkSyncCover.visible)
            verify(!panel.blinkSyncRow.enabled)
            mouseClick(panel.autoBlinkSwitch)
            verify(!input.autoBlinkEnabled)
            verify(panel.autoBlinkFrequencyCover.visible)
            verify(panel.autoBlinkIfNoTrackingCover.visible)
            // A click on the covered row changes nothing.
            const range = input.blinkSyncRange
            mouseClick(panel.blinkSyncSlider, panel.blinkSyncSlider.width - 5, panel.blinkSyncSlider.height / 2)
            compare(input.blinkSyncRange, range)
            mouseClick(panel.blinkSyncSwitch)
            verify(input.blinkSyncEnabled)
            mouseClick(panel.autoBlinkSwitch)
            verify(input.autoBlinkEnabled)
        }

        function test_withoutADeviceTheSwitchIsOff() {
            const lipSync = createTemporaryObject(recordingLipSyncComponent, scene, { inputDevices: [], lipSyncEnabled: false })
            const panel = makeOther(lipSync)
            verify(!panel.lipSyncSwitch.enabled)
            verify(panel.noDeviceNote.visible)
            compare(panel.noDeviceNote.text, "デバイスが見つかりません")
            verify(panel.lipSyncCover.visible, "the settings below take no input while lip sync is off")
            verify(!panel.lipSyncSettings.enabled)
            lipSync.inputDevices = ["Microphone"]
            verify(panel.lipSyncSwitch.enabled)
            verify(!panel.noDeviceNote.visible)
        }

        function test_motionSyncHidesTheOwnLipSyncSettings() {
            const lipSync = createTemporaryObject(recordingLipSyncComponent, scene)
            const motionSync = createTemporaryObject(motionSyncComponent, scene)
            const panel = makeOther(lipSync, motionSync)
            const own = [panel.modelLipSyncCheckBox, panel.blendCheckBox, panel.offDelayRow, panel.sensitivityRow,
                         panel.vowelRows, panel.previewRows]
            verify(panel.rizadeZizaDisabled)
            for (const item of own)
                verify(item.visible, item.objectName)
            verify(panel.rizadeZizaCheckBox.visible)
            verify(panel.rizadeZizaCheckBox.enabled)
            mouseClick(panel.rizadeZizaCheckBox)
            verify(motionSync.enabled)
            verify(!panel.rizadeZizaDisabled)
            for (const item of own)
                verify(!item.visible, item.objectName)
            lipSync.lipSyncEnabled = false
            verify(!panel.rizadeZizaCheckBox.enabled, "motion sync is chosen only while lip sync is on")
            motionSync.available = false
            lipSync.lipSyncEnabled = true
            verify(!panel.rizadeZizaCheckBox.enabled, "nor without the model's motion sync")
            // No motion-sync object at all: the own settings show.
            const bare = makeOther(lipSync, null)
            verify(bare.rizadeZizaDisabled)
            verify(bare.vowelRows.visible)
        }

        function test_lipSyncChecksWriteTheirSettings() {
            const lipSync = createTemporaryObject(recordingLipSyncComponent, scene)
            const panel = makeOther(lipSync)
            mouseClick(panel.modelLipSyncCheckBox)
            verify(!panel.paramCtx.currentModelLipSyncEnabled, "the box reads 'disable for this model'")
            mouseClick(panel.blendCheckBox)
            verify(lipSync.blendWithCamera)
            mouseClick(panel.deviceComboBox)
            tryVerify(() => panel.deviceComboBox.popup.opened)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(lipSync.inputDeviceIndex, 1)
        }

        function test_previewMetersShowTheOutputs() {
            const lipSync = createTemporaryObject(recordingLipSyncComponent, scene)
            const panel = makeOther(lipSync)
            lipSync.previewValues = [1, 0, 0, 0, 0, 0.5, -1]
            const a = findChild(panel, "previewMeter0")
            const width = findChild(panel, "previewMeter6")
            compare(a.value, 1)
            compare(width.from, -1)
            compare(width.value, -1)
            compare(findChild(panel, "previewMeter5").value, 0.5)
        }

        function test_samplingWalksThroughTheVowels() {
            const lipSync = createTemporaryObject(recordingLipSyncComponent, scene)
            const panel = makeOther(lipSync)
            mouseClick(panel.autoSetupButton)
            compare(lipSync.calls, ["resetSamples"])
            const window = panel.samplingWindow
            verify(window)
            tryVerify(() => window.visible)
            tryVerify(() => !panel.autoSetupButton.enabled, 5000, "one setup at a time")
            const sampling = window.sampling
            compare(sampling.index, 0)
            compare(sampling.acceptButton.text, "次へ")
            for (let i = 0; i < 6; ++i)
                mouseClick(sampling.acceptButton)
            compare(lipSync.calls, ["resetSamples", "startSampling aa", "startSampling ih", "startSampling ou",
                                    "startSampling E", "startSampling oh", "stopSampling", "applySamples"])
            compare(sampling.index, 6)
            compare(sampling.acceptButton.text, "完了")
            mouseClick(sampling.acceptButton)
            tryVerify(() => !window.visible)
            compare(lipSync.calls.length, 9)
            compare(lipSync.calls[8], "stopSampling", "closing stops the sampling")
            tryVerify(() => panel.autoSetupButton.enabled)

            // Again from the first page; cancelled on a vowel.
            lipSync.calls = []
            mouseClick(panel.autoSetupButton)
            verify(panel.samplingWindow === window, "the window is made once")
            tryVerify(() => window.visible)
            compare(sampling.index, 0)
            mouseClick(sampling.acceptButton)
            mouseClick(sampling.cancelButton)
            verify(!window.visible)
            compare(lipSync.calls, ["resetSamples", "startSampling aa", "stopSampling"])

            // Lip sync switched off closes it too.
            lipSync.calls = []
            mouseClick(panel.autoSetupButton)
            tryVerify(() => window.visible)
            mouseClick(sampling.acceptButton)
            lipSync.lipSyncEnabled = false
            verify(!window.visible)
            compare(lipSync.calls, ["resetSamples", "startSampling aa", "stopSampling"])
        }

        function test_firstTimeHelpAndHelpWindows() {
            const lipSync = createTemporaryObject(recordingLipSyncComponent, scene, { lipSyncEnabled: false })
            const panel = makeOther(lipSync)
            panel.lipSyncFirstTimeHelpDisabled = false
            mouseClick(panel.lipSyncSwitch)
            verify(lipSync.lipSyncEnabled)
            const help = panel.lipSyncFirstTimeHelpWindow
            verify(help)
            tryVerify(() => help.visible)
            verify(help.minimumWidth >= 600)

            // Its link opens the lip-sync help instead of an address.
            verify(!panel.lipSyncHelpWindow)
            help.linkText.linkActivated("0")
            verify(panel.lipSyncHelpWindow)
            compare(panel.lipSyncHelpWindow.type, "lipSync")
            compare(panel.lipSyncHelpWindow.headerText, "リップシンク")
            tryVerify(() => panel.lipSyncHelpWindow.visible)
            panel.lipSyncHelpWindow.close()

            mouseClick(help.doNotShowCheckBox)
            verify(panel.lipSyncFirstTimeHelpDisabled)
            // Kept in the settings store: a page made afterwards reads it.
            tryVerify(() => createTemporaryObject(otherComponent, scene, { visible: false }).lipSyncFirstTimeHelpDisabled)
            mouseClick(help.closeButton)
            tryVerify(() => !help.visible)
            mouseClick(panel.lipSyncSwitch)
            verify(!lipSync.lipSyncEnabled)
            mouseClick(panel.lipSyncSwitch)
            verify(lipSync.lipSyncEnabled)
            verify(!help.visible, "not shown again once declined")

            panel.helpClicked("eyeOpen")
            verify(panel.eyeOpenHelpWindow)
            compare(panel.eyeOpenHelpWindow.type, "eyeOpen")
            compare(panel.eyeOpenHelpWindow.headerText, "目パチ")
            tryVerify(() => panel.eyeOpenHelpWindow.visible)
            panel.eyeOpenHelpWindow.close()
            panel.lipSyncFirstTimeHelpDisabled = false
        }

        function test_mouseSection() {
            const panel = makeOther(createTemporaryObject(recordingLipSyncComponent, scene))
            compare(panel.displayComboBox.count, Qt.application.screens.length)
            verify(panel.displayComboBox.enabled)
            mouseClick(panel.displayBasedSwitch)
            verify(!XWSettings.parameterWindow.displayBased)
            verify(!panel.displayComboBox.enabled)
            verify(panel.displayCover.visible)
            mouseClick(panel.displayBasedSwitch)
            verify(XWSettings.parameterWindow.displayBased)
            // A display that has gone: the box shows one that is there.
            XWSettings.parameterWindow.displayIndex = 7
            compare(panel.displayComboBox.currentIndex, Qt.application.screens.length - 1)
        }
    }

    Component { id: signalSpy; SignalSpy {} }
}
