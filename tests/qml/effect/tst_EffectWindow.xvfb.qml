import QtQuick
import QtTest
import "qrc:/qml/effect"
import "qrc:/qml/component"
import "../support"

// The effect window over the effect context of a live scene and three effect stacks built as the
// main window builds them: the presets page, the target pages' cards, the selection popup's
// preview, reordering, and saving, updating and removing presets.
Item {
    id: root
    width: 600
    height: 700

    readonly property string negation: '{"overall": {"shaderEffect": [{"id": "Negation", "enabled": true, "value": {}}]}}'

    // The main window's stacks over pictures of their own.
    Item {
        id: stage
        width: 64
        height: 48
        Rectangle { id: backgroundPicture; anchors.fill: parent; color: "#336699" }
        Rectangle { id: modelPicture; anchors.fill: parent; color: "#00000000" }
        LayerManager {
            id: backgroundManager
            targetType: "background"
            sourceList: [backgroundPicture]
            copyMap: ({model: modelManager})
            cpp: liveEffects.backgroundEffect
        }
        LayerManager {
            id: modelManager
            targetType: "model"
            sourceList: [modelPicture]
            copyMap: ({background: backgroundManager})
            cpp: liveEffects.modelEffect
        }
        LayerManager {
            id: overallManager
            targetType: "overall"
            sourceList: [backgroundManager, modelManager]
            copyMap: ({model: modelManager})
            cpp: liveEffects.overallEffect
        }
    }

    // The main window context as the window uses it: screenshots on request.
    QtObject {
        id: fakeMain
        property int captures: 0
        property var removed: []
        signal screenshotCaptured(string key)
        function captureImage() { captures += 1 }
        function removeCaptureImage(key) { const list = removed.slice(); list.push(key); removed = list }
    }

    Component {
        id: windowComponent
        EffectWindow {
            backgroundLayerManager: backgroundManager
            modelLayerManager: modelManager
            overallLayerManager: overallManager
            mainCtx: fakeMain
            effectCtx: liveEffects
        }
    }

    // A preset list as the context hands it out, and the download reports it sends.
    Component {
        id: fakeContext
        QtObject {
            property bool busy: false
            property real progress: 0
            property string fileName: ""
            property string imagePath: ""
            property QtObject backgroundEffect: null
            property QtObject modelEffect: null
            property QtObject overallEffect: null
            property var downloads: []
            property var updates: []
            property ListModel list: ListModel {
                ListElement { fileName: "Mine"; icon: ""; local: true; newVersion: false; newest: false; jsonPath: "file:///x/Mine.effect.json" }
                ListElement { fileName: "Offered"; icon: ""; local: false; newVersion: false; newest: false; jsonPath: "" }
                ListElement { fileName: "Fresh"; icon: ""; local: false; newVersion: false; newest: true; jsonPath: "" }
                ListElement { fileName: "Older"; icon: ""; local: true; newVersion: true; newest: false; jsonPath: "file:///x/Older.effect.json" }
            }
            signal presetAdded()
            signal downloadProgress(int index, var received, var total)
            signal downloadFinished(int index, bool success)
            function downloadEffect(i) { downloads = downloads.concat([i]) }
            function updateEffect(i) { updates = updates.concat([i]) }
        }
    }

    TestCase {
        id: test
        FrameWait {
            id: frameWait
            testCase: test
        }
        name: "EffectWindow"
        when: windowShown

        property var window: null

        function init() {
            liveEffects.resetAllEffect()
            XWSettings.effectWindow.visibleDownloadEffect = true
            XWSettings.effectWindow.updateNotice = true
            fakeMain.captures = 0
            fakeMain.removed = []
            window = createTemporaryObject(windowComponent, root)
            window.show()
            frameWait.next(window.contentItem)
        }
        function cleanup() {
            if (window) {
                window.selectionPopup.close()
                window.savePopup.close()
                window.close()
            }
            window = null
        }

        function shader(target) { return liveEffects[target + "Effect"].shaderEffect }
        function ids(list) { return list.map((layer) => layer.shaderId) }
        function drawnIds(manager) { return ids(manager.layerList.slice(manager.offset)) }
        function page(n) { window.currentPage = n; return window.pages[n - 1] }
        function item(parent, name) {
            const found = findChild(parent, name)
            verify(found, "no item " + name)
            return found
        }
        // The card shown now for the preset (a reset list makes its cards anew).
        function card(name) {
            const row = rowOf(name)
            verify(row >= 0, "no card for " + name)
            // The grid places new cards when it lays out before the next frame.
            frameWait.next(window.contentItem)
            return window.presetCard(row)
        }
        // The preset's card once the pointer at Y over it (its middle without) has it hovered.
        // The pointer goes to the card shown at each try: a list read again while a new
        // preset's files land makes its cards anew, the grid may still be placing them, and a
        // loaded machine takes its time over a window's first hover.
        function hoveredCard(preset, y) {
            let hovered = null
            tryVerify(() => {
                const row = rowOf(preset)
                if (row < 0)
                    return false
                const c = window.presetCard(row)
                mouseMove(c, c.width / 2, y === undefined ? c.height / 2 : y(c))
                hovered = c.hovered ? c : null
                return hovered !== null
            }, 10000, preset + " is not hovered")
            return hovered
        }
        // The button NAME of the preset's card, once the pointer over the card shows it.
        function shownButton(preset, name) {
            let shown = null
            tryVerify(() => {
                const button = findChild(hoveredCard(preset), name)
                shown = button && button.visible ? button : null
                return shown !== null
            }, 10000, preset + " shows no " + name)
            return shown
        }
        function rowOf(name) {
            for (let i = 0; i < window.presetRepeater.count; ++i) {
                if (window.presetCard(i).name === name)
                    return i
            }
            return -1
        }
        function answer(dialog, name) {
            tryVerify(() => dialog.visible)
            frameWait.next(dialog.contentItem)
            mouseClick(item(dialog.contentItem, name))
        }
        function menuItem(name) {
            mouseClick(item(window.contentItem, "menuButton"))
            const entry = item(window.menu.contentItem, name)
            tryVerify(() => window.menu.opened)
            return entry
        }
        // The popup's button for the effect, scrolled into view.
        function effectButton(id) {
            const grid = item(window.selectionPopup.contentItem, "effectGrid")
            grid.positionViewAtIndex(window.selectionPopup.visibleIds().indexOf(id), GridView.Center)
            const button = findChild(grid, "effect_" + id)
            verify(button, "the popup offers no " + id)
            return button
        }
        // Folding animates: the cards take their height over a few frames, more on a loaded
        // machine. Waits until every card of the shown page has the height it goes to.
        function waitForFolds() {
            const shown = window.currentPage > 0 ? window.pages[window.currentPage - 1] : null
            if (!shown)
                return
            const colours = shown.colorCorrectionController
            const shaders = shown.shaderController
            tryVerify(() => {
                const panel = findChild(colours, "colorPanel")
                if (colours.height !== (colours.folded ? 48 : colours.colorSwitch.height + panel.height + 16))
                    return false
                if (shaders.height !== (shaders.folded ? 48 : shaders.contentHeight))
                    return false
                return shaders.cards.every((c) => c.height === (c.opened ? c.fullHeight : 40))
            }, 10000, "the cards did not reach their heights")
        }
        // The card of a target whose list is off starts folded: its chevrons open it.
        function openPopup(target) {
            const shown = page(target === "background" ? 1 : target === "model" ? 2 : 3)
            const controller = shown.shaderController
            frameWait.next(window.contentItem)
            if (controller.folded)
                mouseClick(item(controller.shaderSwitch, "chevronArea"))
            waitForFolds()
            // The page scrolls to the button below the cards. Cards added a moment ago are laid
            // out at the next frame, which a loaded machine draws late, and the page's height
            // grows only then: the button is clicked once it shows in the page.
            tryVerify(() => {
                if (window.selectionPopup.opened)
                    return true
                const top = controller.addButton.mapToItem(shown, 0, 0).y
                if (top < 0 || top + controller.addButton.height > shown.height) {
                    shown.contentY = Math.max(0, shown.contentHeight - shown.height)
                    return false
                }
                mouseClick(controller.addButton)
                return window.selectionPopup.opened
            }, 20000, "the add button below the cards opens no selection popup")
            return controller
        }

        function test_presetsPageFollowsTheDownloadFilterAndTheMenuSaysWhichWayItGoes() {
            verify(effectProbe.installPreset("Warm", root.negation))
            tryVerify(() => rowOf("Warm") >= 0 && rowOf("Sparkle") >= 0 && rowOf("Haze") >= 0)
            compare(window.resetCard.name, "リセット")
            verify(card("Warm").visible && card("Sparkle").visible && card("Haze").visible)

            const toggle = menuItem("visibleDownloadItem")
            compare(toggle.text, "未ダウンロードのプリセットを非表示")
            mouseClick(toggle)
            verify(!window.menu.opened)
            compare(XWSettings.effectWindow.visibleDownloadEffect, false)
            verify(card("Warm").visible)
            verify(!card("Sparkle").visible && !card("Haze").visible)
            verify(window.resetCard.visible)
            compare(menuItem("visibleDownloadItem").text, "未ダウンロードのプリセットを表示")
            window.menu.close()
        }

        function test_aPresetCardAppliesOnlyWhatIsOnDiskAfterResettingEveryTarget() {
            verify(effectProbe.installPreset("Warm", root.negation))
            tryVerify(() => rowOf("Warm") >= 0)
            liveEffects.modelEffect.colorCorrection.enabled = true
            shader("background").enabled = true
            shader("background").addShader(0, "Binary")

            mouseClick(card("Sparkle"))
            verify(liveEffects.modelEffect.colorCorrection.enabled)
            compare(ids(shader("background").list), ["Binary"])
            compare(shader("overall").list.length, 0)

            mouseClick(card("Warm"))
            verify(!liveEffects.modelEffect.colorCorrection.enabled)
            compare(shader("background").list.length, 0)
            compare(ids(shader("overall").list), ["Negation"])
            compare(drawnIds(overallManager), ["Negation"])

            // The reset card resets every target.
            mouseClick(window.resetCard)
            compare(shader("overall").list.length, 0)
            compare(drawnIds(overallManager), [])
        }

        function test_anUpdateAsksFirstUnlessTheUserSaidNotTo() {
            tryVerify(() => rowOf("Haze") >= 0)
            const index = rowOf("Haze")
            // Without the question the update starts at once; the server refuses it, so the
            // card's progress ends and the log says which preset failed.
            XWSettings.effectWindow.updateNotice = false
            const haze = card("Haze")
            const finished = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: 'downloadFinished' }", test)
            finished.target = haze
            ignoreWarning(new RegExp("DL failed for effect index " + index))
            window.updatePreset(index)
            verify(!window.updateDialog.visible)
            tryCompare(finished, "count", 1, 10000)
            verify(!haze.downloading)

            XWSettings.effectWindow.updateNotice = true
            window.updatePreset(index)
            tryVerify(() => window.updateDialog.visible)
            compare(window.updateIndex, index)
            answer(window.updateDialog, "cancelButton")
            compare(window.updateIndex, -1)
            compare(finished.count, 1)
            compare(XWSettings.effectWindow.updateNotice, true)

            window.updatePreset(index)
            tryVerify(() => window.updateDialog.visible)
            answer(window.updateDialog, "nodisplayBox")
            ignoreWarning(new RegExp("DL failed for effect index " + index))
            answer(window.updateDialog, "acceptButton")
            compare(window.updateIndex, -1)
            compare(XWSettings.effectWindow.updateNotice, false)
            tryCompare(finished, "count", 2, 10000)
        }

        function test_aPreviewWithTheListOffEndsWithTheListOffTheStackAsBeforeAndTheCardOpen() {
            const controller = openPopup("overall")
            const before = overallManager.layerList.length
            verify(!shader("overall").enabled)

            mouseClick(effectButton("Negation"))
            verify(shader("overall").enabled)
            compare(overallManager.layerList.length, before + 1)
            compare(overallManager.layerList[before].shaderId, "Negation")
            compare(shader("overall").list.length, 0)
            verify(!controller.folded)

            // Another effect replaces the preview.
            mouseClick(effectButton("Binary"))
            compare(overallManager.layerList.length, before + 1)
            compare(overallManager.layerList[before].shaderId, "Binary")

            mouseClick(item(window.selectionPopup.contentItem, "cancelButton"))
            tryVerify(() => !window.selectionPopup.opened)
            verify(!shader("overall").enabled)
            compare(overallManager.layerList.length, before)
            verify(!controller.folded)
            compare(window.selectionPopup.currentId, "")
        }

        function test_aLayerAddedDuringAPreviewStaysAndOnlyThePreviewGoes() {
            const controller = openPopup("overall")
            mouseClick(effectButton("Negation"))
            // A scene or a script adds a layer to the same target meanwhile.
            shader("overall").addShader(0, "Posterize")
            compare(drawnIds(overallManager), ["Posterize", "Negation"])
            compare(controller.cards.length, 1)
            window.selectionPopup.close()
            tryVerify(() => !window.selectionPopup.opened)
            compare(drawnIds(overallManager), ["Posterize"])
            compare(ids(shader("overall").list), ["Posterize"])
            compare(controller.cards[0].drawnLayer, overallManager.layerList[overallManager.offset])
        }

        function test_aDoubleClickAddsTheEffectAndTheTenthCardHidesTheButton() {
            const controller = openPopup("background")
            mouseDoubleClickSequence(effectButton("Negation"))
            tryVerify(() => !window.selectionPopup.opened)
            compare(ids(shader("background").list), ["Negation"])
            compare(drawnIds(backgroundManager), ["Negation"])
            verify(shader("background").enabled)
            compare(controller.cards.length, 1)
            compare(controller.cards[0].drawnLayer.shaderId, "Negation")
            compare(item(item(window.contentItem, "backgroundTab"), "dot").color, XWStyle.activeEffectColor)

            for (let i = 1; i < 9; ++i)
                shader("background").addShader(i, "Binary")
            compare(controller.cards.length, 9)
            verify(controller.addButton.visible)
            openPopup("background")
            mouseDoubleClickSequence(effectButton("Posterize"))
            tryVerify(() => !window.selectionPopup.opened)
            compare(controller.cards.length, 10)
            compare(shader("background").list[9].shaderId, "Posterize")
            verify(!controller.addButton.visible)
        }

        function test_theLayerCardSwitchesResetsAndRemovesItsLayer() {
            shader("overall").enabled = true
            const model = shader("overall").addShader(0, "Posterize")
            const controller = page(3).shaderController
            tryVerify(() => controller.cards.length === 1)
            const layerCard = controller.cards[0]
            const header = item(layerCard, "layerHeader")
            waitForFolds()

            mouseClick(header, 60, header.height / 2)
            verify(!model.enabled)
            verify(!overallManager.layerList[overallManager.offset].layerEnabled)
            mouseClick(header, 60, header.height / 2)
            verify(model.enabled)

            const name = model.parameterNames()[0]
            const original = model.getParameter(name)
            model.setParameter(name, original + 1)
            mouseClick(item(header, "resetButton"))
            compare(model.getParameter(name), original)

            mouseClick(item(header, "removeButton"))
            compare(shader("overall").list.length, 0)
            compare(drawnIds(overallManager), [])
            compare(controller.cards.length, 0)
        }

        function test_draggingTheSecondOfThreeCardsBelowTheThirdMovesTheModelAndTheStack() {
            shader("model").enabled = true
            for (const id of ["Negation", "Binary", "Posterize"])
                shader("model").addShader(shader("model").list.length, id)
            const controller = page(2).shaderController
            tryVerify(() => controller.cards.length === 3)
            waitForFolds()
            const second = controller.cards[1]
            const third = controller.cards[2]
            // The pointer's way is measured on the column, which stays where it is.
            const column = item(controller, "cardColumn")
            const distance = third.y + third.height - second.y + 10
            const x = second.x + 60
            const y = second.y + 20
            mousePress(column, x, y)
            for (let dy = 0; dy <= distance; dy += 10)
                mouseMove(column, x, y + dy, -1, Qt.LeftButton)
            mouseRelease(column, x, y + distance)

            compare(ids(shader("model").list), ["Negation", "Posterize", "Binary"])
            compare(drawnIds(modelManager), ["Negation", "Posterize", "Binary"])
            compare(controller.cards.map((c) => c.drawnLayer.shaderId), ["Negation", "Posterize", "Binary"])
            verify(controller.cards[1].y < controller.cards[2].y)
        }

        function test_theColourCorrectionCardWritesItsSwitches() {
            const colours = page(2).colorCorrectionController
            frameWait.next(window.contentItem)
            verify(colours.folded)
            mouseClick(colours.colorSwitch, 100, 24)
            verify(liveEffects.modelEffect.colorCorrection.enabled)
            verify(!colours.folded)
            waitForFolds()
            verify(colours.blendSwitch.visible)
            compare(item(colours, "colorizeEditors").visible, true)
            mouseClick(colours.blendSwitch, 100, 24)
            verify(liveEffects.modelEffect.colorCorrection.blendColorEnabled)
            compare(item(colours, "blendColorEditors").visible, true)
            compare(item(colours, "colorizeEditors").visible, false)
            liveEffects.modelEffect.colorCorrection.blendColorEnabled = false
            verify(!colours.blendSwitch.checked)
            // Only the model target colours from the background.
            verify(!page(1).colorCorrectionController.blendSwitch.visible)
        }

        function test_onlyARequestedScreenshotOpensTheSavePopupWhichRemovesItsPictureWhenCancelled() {
            fakeMain.screenshotCaptured("screenshot/0/1")
            verify(!window.savePopup.opened)

            liveEffects.imagePath = "screenshot/0/old"
            mouseClick(menuItem("saveItem"))
            compare(fakeMain.captures, 1)
            fakeMain.screenshotCaptured("screenshot/0/2")
            tryVerify(() => window.savePopup.opened)
            compare(fakeMain.removed, ["screenshot/0/old"])
            compare(liveEffects.imagePath, "screenshot/0/2")
            compare(window.savePopup.cropper.imageSource, "image://livecore/screenshot/0/2")

            window.savePopup.nameField.text = "Draft"
            compare(liveEffects.fileName, "Draft")
            mouseClick(item(window.savePopup.contentItem, "cancelButton"))
            tryVerify(() => !window.savePopup.opened)
            compare(fakeMain.removed, ["screenshot/0/old", "screenshot/0/2"])
            compare(liveEffects.imagePath, "")
            compare(liveEffects.fileName, "")
            // Another capture of the main window is not the window's.
            fakeMain.screenshotCaptured("screenshot/0/3")
            verify(!window.savePopup.opened)
        }

        function test_savingNeedsAFileNameAndAsksBeforeOverwriting_data() {
            return [
                {tag: "empty", name: "", enabled: false},
                {tag: "slash", name: "a/b", enabled: false},
                {tag: "colon", name: "a:b", enabled: false},
                {tag: "plain", name: "Night Sky", enabled: true},
            ]
        }
        function test_savingNeedsAFileNameAndAsksBeforeOverwriting(data) {
            window.startSave()
            fakeMain.screenshotCaptured("screenshot/0/9")
            tryVerify(() => window.savePopup.opened)
            window.savePopup.nameField.text = data.name
            compare(window.savePopup.saveButton.enabled, data.enabled)
        }

        function test_aSavedPresetIsWrittenShownAndAskedAboutTheSecondTime() {
            liveEffects.overallEffect.shaderEffect.enabled = true
            liveEffects.overallEffect.shaderEffect.addShader(0, "Negation")
            window.currentPage = 3
            window.startSave()
            fakeMain.screenshotCaptured("screenshot/0/10")
            tryVerify(() => window.savePopup.opened)
            window.savePopup.nameField.text = "Saved"
            mouseClick(window.savePopup.saveButton)
            tryVerify(() => !window.savePopup.opened)
            const file = effectProbe.effectsFolder() + "/Saved/Saved.effect.json"
            verify(effectProbe.exists(file))
            compare(window.currentPage, 0)
            tryVerify(() => rowOf("Saved") >= 0)

            window.startSave()
            fakeMain.screenshotCaptured("screenshot/0/11")
            tryVerify(() => window.savePopup.opened)
            window.savePopup.nameField.text = "Saved"
            mouseClick(window.savePopup.saveButton)
            tryVerify(() => window.overwriteDialog.visible)
            verify(window.savePopup.opened)
            answer(window.overwriteDialog, "acceptButton")
            tryVerify(() => !window.savePopup.opened)
            verify(!window.overwriteDialog.visible)
        }

        function test_removingAPresetAsksThenTakesItsFolderAway() {
            verify(effectProbe.installPreset("Gone", root.negation))
            tryVerify(() => rowOf("Gone") >= 0)
            mouseClick(shownButton("Gone", "removeButton"))
            tryVerify(() => window.removeDialog.visible)
            answer(window.removeDialog, "cancelButton")
            compare(window.removePath, "")
            verify(effectProbe.exists(effectProbe.effectsFolder() + "/Gone"))

            mouseClick(shownButton("Gone", "removeButton"))
            tryVerify(() => window.removeDialog.visible)
            answer(window.removeDialog, "acceptButton")
            tryVerify(() => rowOf("Gone") < 0)
            verify(!effectProbe.exists(effectProbe.effectsFolder() + "/Gone"))
        }

        function test_theMenuOpensTheEffectsFolderAndSaysWhenItCannot() {
            effectProbe.forget()
            mouseClick(menuItem("openFolderItem"))
            compare(effectProbe.openedUrls.length, 1)
            compare(effectProbe.openedUrls[0], "file://" + effectProbe.effectsFolder())
            effectProbe.openerWorks = false
            ignoreWarning(new RegExp("Failed to open .*" + effectProbe.effectsFolder()))
            mouseClick(menuItem("openFolderItem"))
            effectProbe.openerWorks = true
        }

        function test_presetsComeFromAPickedFileOrFolderAndTheHelpFromItsButton() {
            const file = effectProbe.writeOutside("Picked", root.negation)
            verify(file !== "")
            effectProbe.pickedFile = file
            window.currentPage = 3
            mouseClick(menuItem("loadItem"))
            tryVerify(() => rowOf("Picked") >= 0)
            compare(window.currentPage, 0)
            verify(effectProbe.exists(effectProbe.effectsFolder() + "/Picked/Picked.effect.json"))
            // A picker that is cancelled registers nothing.
            effectProbe.pickedFile = ""
            window.currentPage = 3
            mouseClick(menuItem("loadItem"))
            compare(window.currentPage, 3)

            mouseClick(item(window.contentItem, "helpButton"))
            tryVerify(() => window.helpWindow && window.helpWindow.visible)
            compare(window.helpWindow.type, "effect")
            window.helpWindow.close()
        }

        function test_presetCardsShowTheVeilButtonsBadgeAndOnlyTheirOwnProgress() {
            const context = createTemporaryObject(fakeContext, root)
            window.effectCtx = context
            tryVerify(() => window.presetRepeater.count === 4)
            const rows = [
                {name: "Mine", veil: false, button: "", badge: false},
                {name: "Offered", veil: true, button: "downloadButton", badge: false},
                {name: "Fresh", veil: true, button: "downloadButton", badge: true},
                {name: "Older", veil: false, button: "updateButton", badge: false},
            ]
            for (const row of rows) {
                const c = card(row.name)
                compare(item(c, "veil").visible, row.veil, row.name)
                compare(item(c, "newBadge").visible, row.badge, row.name)
                const shown = hoveredCard(row.name, (card) => card.height - 10)
                const button = item(shown, shown.local ? "updateButton" : "downloadButton")
                compare(button.visible ? button.objectName : "", row.button, row.name)
            }

            // A click on a preset that is not on disk changes nothing; its button downloads it.
            mouseClick(shownButton("Offered", "downloadButton"))
            const offered = card("Offered")
            compare(context.downloads, [1])
            verify(offered.downloading)
            context.downloadProgress(2, 50, 100)
            compare(card("Fresh").progress, 0)
            verify(!card("Fresh").downloading)
            context.downloadProgress(1, 25, 100)
            compare(offered.progress, 0.25)
            compare(item(offered, "percent").text, "25%")
            verify(item(offered, "progressBar").visible)
            ignoreWarning("DL failed for effect index 1")
            context.downloadFinished(1, false)
            verify(!offered.downloading)
            verify(!item(offered, "progressBar").visible)

            XWSettings.effectWindow.updateNotice = false
            mouseClick(shownButton("Older", "updateButton"))
            const older = card("Older")
            compare(context.updates, [3])
            verify(older.downloading)
            window.effectCtx = liveEffects
        }

        function test_theOverlayCoversTheWindowWhileTheContextIsBusy() {
            const context = createTemporaryObject(fakeContext, root)
            window.effectCtx = context
            verify(!window.downloadOverlay.visible)
            const downloadAll = menuItem("downloadAllItem")
            verify(downloadAll.enabled)
            context.busy = true
            context.progress = 0.5
            verify(!downloadAll.enabled)
            verify(window.downloadOverlay.visible)
            compare(window.downloadOverlay.value, 0.5)
            // The overlay takes the clicks meant for the window.
            const at = item(window.contentItem, "menuButton")
            window.menu.close()
            mouseClick(at)
            verify(!window.menu.opened)
            window.effectCtx = liveEffects
        }
    }
}
