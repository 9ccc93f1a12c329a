import QtQuick
import QtTest
import "qrc:/qml/parameter"
import "qrc:/qml/component"
import "../support"

// The add popup of the parameter settings window, opened from the add button of the source
// "Yaw", over the demo character and over a writer-made model in a running core: choosing with
// and without Ctrl, what accepting connects or moves, the preview on the model and the text of
// the drawable filter.
Item {
    id: root
    width: 200
    height: 200

    Component {
        id: windowComponent
        ParameterSettingWindow {}
    }

    TestCase {
        id: test
        FrameWait {
            id: frameWait
            testCase: test
        }
        name: "ParameterAddPopup"
        when: windowShown

        property var window: null

        // Per model: three free parameters to choose, one connected to another source, two free
        // ones to connect, one connected elsewhere to move, and one free one to preview.
        function models_data() {
            return [
                { tag: "demo", context: demoContext, model: "demo",
                  free: ["ParamBrowLY", "ParamBrowRY", "ParamBodyAngleX"], connected: "ParamAngleY",
                  append: ["ParamBodyAngleY", "ParamBodyAngleZ"], move: "ParamAngleZ", moveFrom: "Roll",
                  preview: "ParamBrowLY", min: -1, max: 1 },
                { tag: "writer", context: writerContext, model: "writer",
                  free: ["ParamFree1", "ParamFree2", "ParamFree3"], connected: "ParamSmile",
                  append: ["ParamFree4", "ParamFree5"], move: "ParamEyeOpen", moveFrom: "Roll",
                  preview: "ParamFree7", min: -10, max: 10 }
            ]
        }

        function initTestCase() {
            XWSettings.parameterWindow.visibleTutorialVideo = false
            // The demo character's body follows the head by default; these become free.
            probe.disconnect("demo", ["ParamBodyAngleX", "ParamBodyAngleY", "ParamBodyAngleZ"])
            probe.connectTracking("writer", "Pitch", "ParamSmile")
            probe.connectTracking("writer", "Roll", "ParamEyeOpen")
        }

        function init() {
            probe.clearBoxes()
        }

        function cleanup() {
            if (window) {
                window.parameterSetting.addPopup.close()
                window.close()
            }
            window = null
            compare(probe.boxes(), [], "no message box")
        }

        function openWindow(context) {
            window = createTemporaryObject(windowComponent, root, { paramCtx: context })
            verify(window)
            window.show()
            verify(frameWait.next(window.contentItem))
            return window.parameterSetting
        }

        function findSource(page, sourceId) {
            const list = page.listView
            for (let i = 0; i < list.count; ++i) {
                const group = list.itemAtIndex(i)
                for (let j = 0; group && j < group.sources.count; ++j) {
                    const source = group.sources.itemAt(j)
                    if (source && source.sourceId === sourceId)
                        return source
                }
            }
            return null
        }

        function findCandidate(grid, controlId) {
            const children = grid.contentItem.children
            for (let i = 0; i < children.length; ++i) {
                if (children[i].controlId === controlId)
                    return children[i]
            }
            return null
        }

        // Opens the popup as a user does: the add button of the source "Yaw" on the general page.
        function openPopup(setting) {
            const yaw = findSource(setting.generalPanel, "Yaw")
            verify(yaw, "the source Yaw")
            yaw.folded = false
            tryVerify(() => yaw.addButton.visible && yaw.contentsAreaHeight > 0)
            scrollIntoView(yaw.addButton)
            mouseClick(yaw.addButton)
            const popup = setting.addPopup
            tryCompare(popup, "opened", true)
            compare(popup.title, XWDictionary.parameterName["Yaw"])
            return popup
        }

        // The first enclosing view that scrolls is moved so the item shows.
        function scrollIntoView(item) {
            for (let view = item.parent; view; view = view.parent) {
                if (view.contentY === undefined || !(view.contentHeight > view.height))
                    continue
                const top = item.mapToItem(view.contentItem, 0, 0).y
                view.contentY = Math.max(0, Math.min(top - 20, view.contentHeight - view.height))
                return
            }
        }

        // Brings the candidate into the popup's view and clicks it, with Ctrl when asked.
        function clickCandidate(popup, grid, controlId, ctrl) {
            tryVerify(() => findCandidate(grid, controlId) !== null, 5000, "candidate " + controlId)
            waitForItemPolished(grid)
            const cell = findCandidate(grid, controlId)
            scrollIntoView(cell)
            waitForItemPolished(popup.scrollView)
            mouseClick(cell, cell.width / 2, cell.height / 2, Qt.LeftButton, ctrl ? Qt.ControlModifier : Qt.NoModifier)
        }

        function test_ctrlChoosesSeveralAndAConnectedOneReplacesThem_data() { return models_data() }
        function test_ctrlChoosesSeveralAndAConnectedOneReplacesThem(data) {
            const setting = openWindow(data.context)
            const popup = openPopup(setting)
            compare(data.context.selectedParameterIds, [])
            compare(popup.acceptButton.enabled, false)
            for (const id of data.free)
                clickCandidate(popup, popup.connectableGrid, id, true)
            compare(data.context.selectedParameterIds, data.free)
            compare(popup.acceptButton.enabled, true)
            compare(popup.acceptButton.text, "追加")

            clickCandidate(popup, popup.reconnectableGrid, data.connected, false)
            compare(data.context.selectedParameterIds, [data.connected])
            compare(popup.reconnectableSelected, true)
            compare(popup.acceptButton.text, "上書き")

            // Ctrl on the free grid starts a new choice: the two grids never mix.
            clickCandidate(popup, popup.connectableGrid, data.free[0], true)
            compare(data.context.selectedParameterIds, [data.free[0]])
            compare(popup.acceptButton.text, "追加")
            clickCandidate(popup, popup.connectableGrid, data.free[1], true)
            clickCandidate(popup, popup.connectableGrid, data.free[0], true)
            compare(data.context.selectedParameterIds, [data.free[1]], "Ctrl on a chosen one takes it out")
            // Without Ctrl a click chooses that one alone.
            clickCandidate(popup, popup.connectableGrid, data.free[2], false)
            compare(data.context.selectedParameterIds, [data.free[2]])

            mouseClick(popup.cancelButton)
            tryCompare(popup, "opened", false)
            compare(data.context.selectedParameterIds, [], "closing empties the choice")
            compare(probe.connected(data.model, "Yaw").indexOf(data.free[2]), -1, "cancel connects nothing")
        }

        function test_clickingTheOnlyChoiceAgainEmptiesIt_data() { return models_data() }
        function test_clickingTheOnlyChoiceAgainEmptiesIt(data) {
            const setting = openWindow(data.context)
            const popup = openPopup(setting)
            clickCandidate(popup, popup.connectableGrid, data.free[0], false)
            compare(data.context.selectedParameterIds, [data.free[0]])
            clickCandidate(popup, popup.connectableGrid, data.free[0], false)
            compare(data.context.selectedParameterIds, [])
            compare(popup.acceptButton.enabled, false)
            compare(popup.acceptButton.text, "追加")
            clickCandidate(popup, popup.reconnectableGrid, data.connected, false)
            clickCandidate(popup, popup.reconnectableGrid, data.connected, false)
            compare(data.context.selectedParameterIds, [])
            compare(popup.acceptButton.enabled, false)
            mouseClick(popup.closeButton, 8, 8)
            tryCompare(popup, "opened", false)
        }

        function test_acceptAppendsOrMovesEachChosenOneInOrder_data() { return models_data() }
        function test_acceptAppendsOrMovesEachChosenOneInOrder(data) {
            const setting = openWindow(data.context)
            const before = probe.connected(data.model, "Yaw")
            let popup = openPopup(setting)
            // Chosen the second first: the order of the choice is the order of the connections.
            clickCandidate(popup, popup.connectableGrid, data.append[1], true)
            clickCandidate(popup, popup.connectableGrid, data.append[0], true)
            mouseClick(popup.acceptButton)
            tryCompare(popup, "opened", false)
            compare(probe.connected(data.model, "Yaw"), before.concat([data.append[1], data.append[0]]))

            // The source's panel shows them, and the popup offers them no more.
            const yaw = findSource(setting.generalPanel, "Yaw")
            tryCompare(yaw.cells, "count", before.length + 2)
            popup = openPopup(setting)
            compare(findCandidate(popup.connectableGrid, data.append[0]), null)
            compare(findCandidate(popup.reconnectableGrid, data.append[0]), null, "connected to this source already")

            verify(probe.connected(data.model, data.moveFrom).indexOf(data.move) >= 0)
            clickCandidate(popup, popup.reconnectableGrid, data.move, false)
            compare(popup.acceptButton.text, "上書き")
            mouseClick(popup.acceptButton)
            tryCompare(popup, "opened", false)
            compare(probe.connected(data.model, "Yaw"), before.concat([data.append[1], data.append[0], data.move]))
            compare(probe.connected(data.model, data.moveFrom).indexOf(data.move), -1, "moved, not copied")
        }

        function test_previewSwingsTheChoiceAndPutsItBack_data() { return models_data() }
        function test_previewSwingsTheChoiceAndPutsItBack(data) {
            const setting = openWindow(data.context)
            const popup = openPopup(setting)
            const id = data.preview
            const rest = probe.defaultValue(data.model, id)
            tryVerify(() => probe.value(data.model, id) === rest, 5000, "at rest")

            popup.previewCheckBox.checked = false
            clickCandidate(popup, popup.connectableGrid, id, false)
            compare(data.context.selectedParameterIds, [id])
            wait(500)
            compare(probe.value(data.model, id), rest, "without the preview the model stays still")

            popup.previewCheckBox.checked = true
            compare(data.context.previewEnabled, true)
            let low = rest
            let high = rest
            tryVerify(() => {
                const v = probe.value(data.model, id)
                low = Math.min(low, v)
                high = Math.max(high, v)
                return high - low > (data.max - data.min) * 0.3
            }, 10000, "the chosen parameter swings")
            verify(low >= data.min - 1e-3 && high <= data.max + 1e-3, low + " .. " + high)
            verify(popup.currentValue >= 0 && popup.currentValue <= 1)

            mouseClick(popup.cancelButton)
            tryCompare(popup, "opened", false)
            tryVerify(() => Math.abs(probe.value(data.model, id) - rest) < 1e-4, 5000, "back to its default")
            wait(300)
            compare(probe.value(data.model, id), rest, "and it stays there")
        }

        function test_drawableTextForEachState() {
            const setting = openWindow(writerContext)
            const popup = openPopup(setting)
            const text = popup.drawableText
            const all = popup.connectableGrid.count
            verify(all > 4)

            popup.filterCheckBox.checked = false
            setting.selectedDrawableIds = ["FreeMesh"]
            compare(text.text, "", "filter off")
            compare(popup.connectableGrid.count, all, "filter off leaves every candidate")

            popup.filterCheckBox.checked = true
            compare(text.text, "選択中のアートメッシュ : FreeMesh")
            compare(text.color, Qt.color(XWStyle.mainTextColor))
            tryCompare(popup.connectableGrid, "count", 2)
            tryVerify(() => findCandidate(popup.connectableGrid, "ParamFree1") && findCandidate(popup.connectableGrid, "ParamFree2"))

            setting.selectedDrawableIds = []
            tryCompare(popup.connectableGrid, "count", all)
            setting.hoveredDrawableId = "FreeMesh"
            compare(text.text, "選択中のアートメッシュ : FreeMesh", "hovered")
            compare(text.color, Qt.color(XWStyle.noteTextColor), "dim while nothing is selected")
            compare(popup.connectableGrid.count, all, "hovering dims, it does not filter")
            tryVerify(() => { const c = findCandidate(popup.connectableGrid, "ParamFree3"); return c && !c.highlight },
                      5000, "a parameter that does not move the drawable is dim")
            compare(findCandidate(popup.connectableGrid, "ParamFree1").highlight, true)

            setting.hoveredDrawableId = ""
            compare(text.text, "(表示されているアートメッシュを選択してください)", "none")
            tryVerify(() => findCandidate(popup.connectableGrid, "ParamFree3").highlight)

            setting.selectedDrawableIds = ["FreeMesh", "ArtMeshEye"]
            compare(text.text, "選択中のアートメッシュ : FreeMesh,ArtMeshEye")
            compare(popup.currentDrawableId, "FreeMesh,ArtMeshEye")
            setting.selectedDrawableIds = []
            compare(popup.currentDrawableId, "")
        }

        function test_anotherModelClosesThePopup() {
            const setting = openWindow(demoContext)
            const popup = openPopup(setting)
            clickCandidate(popup, popup.connectableGrid, "ParamBrowRY", false)
            window.paramCtx = writerContext
            tryCompare(popup, "opened", false)
            compare(demoContext.selectedParameterIds, [], "the old model's preview ends")
        }
    }
}
