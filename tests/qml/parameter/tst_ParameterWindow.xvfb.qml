import QtQuick
import QtTest
import "qrc:/qml/parameter"
import "qrc:/qml/component"
import "../support"

// The parameter settings window over the demo character and a writer-made model in a running
// core: its tabs and menu, search across the pages, the note of an empty user-defined page,
// folding shared by every window and kept in the settings, the curve painter following the
// chosen connection, the tutorial question and clip, and the pictures of the eight pages.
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
        name: "ParameterWindow"
        when: windowShown

        function init() {
            XWSettings.parameterWindow.visibleTutorialVideo = false
            XWSettings.parameterWindow.visibleSourceValue = true
            for (const name of Array.from(XWSettings.parameterWindow.foldedCategories))
                XWSettings.parameterWindow.removeFoldedCategories(name)
            for (const name of Array.from(XWSettings.parameterWindow.foldedParameters))
                XWSettings.parameterWindow.removeFoldedParameters(name)
            probe.clearBoxes()
        }

        function openWindow(context, properties) {
            const props = Object.assign({ paramCtx: context }, properties || {})
            const window = createTemporaryObject(windowComponent, root, props)
            verify(window)
            window.show()
            verify(frameWait.next(window.contentItem))
            return window
        }

        function groups(page) {
            const found = []
            for (let i = 0; i < page.listView.count; ++i) {
                const group = page.listView.itemAtIndex(i)
                if (group)
                    found.push(group)
            }
            return found
        }
        function findGroup(page, category) {
            return groups(page).find((group) => group.category === category) || null
        }
        function sources(page) {
            const found = []
            for (const group of groups(page)) {
                for (let j = 0; j < group.sources.count; ++j)
                    found.push(group.sources.itemAt(j))
            }
            return found
        }
        function findSource(page, sourceId) {
            return sources(page).find((source) => source.sourceId === sourceId) || null
        }
        function findCell(source, controlId) {
            for (let i = 0; i < source.cells.count; ++i) {
                const cell = source.cells.itemAt(i)
                if (cell.controlId === controlId)
                    return cell
            }
            return null
        }
        function scrollIntoView(item) {
            for (let view = item.parent; view; view = view.parent) {
                if (view.contentY === undefined || !(view.contentHeight > view.height))
                    continue
                const top = item.mapToItem(view.contentItem, 0, 0).y
                view.contentY = Math.max(0, Math.min(top - 20, view.contentHeight - view.height))
                return
            }
        }
        function openMenu(setting) {
            mouseClick(setting.menuButton)
            tryCompare(setting.menu, "opened", true)
        }
        function clickMenu(setting, item) {
            openMenu(setting)
            mouseClick(item)
            tryCompare(setting.menu, "opened", false, 5000, "every item closes the menu")
        }

        function test_tabsChooseThePagesAndTheSubTabsTheMovementPage() {
            const setting = openWindow(demoContext).parameterSetting
            compare(setting.currentTabIndex, 0)
            compare(setting.movementTabCount, 5)
            compare(setting.subTabBar.visible, true)
            mouseClick(setting.subTabs.itemAt(3))
            compare(setting.currentTabIndex, 3)
            compare(setting.movementTabIndex, 3)
            compare(setting.movementTab.checked, true)
            mouseClick(setting.physicsTab)
            compare(setting.currentTabIndex, setting.physicsTabIndex)
            compare(setting.subTabBar.visible, false)
            compare(setting.movementTab.checked, false)
            compare(setting.searchButton.enabled, true)
            mouseClick(setting.otherTab)
            compare(setting.currentTabIndex, 7)
            compare(setting.searchButton.enabled, false, "the other settings have no search")
            mouseClick(setting.movementTab)
            compare(setting.currentTabIndex, 3, "back to the movement page last shown")
            compare(setting.pages.currentIndex, 3)
        }

        function test_menuExpandsAndFoldsTheCurrentPage() {
            const setting = openWindow(demoContext).parameterSetting
            const page = setting.generalPanel
            tryVerify(() => groups(page).length >= 4)
            clickMenu(setting, setting.foldAllItem)
            for (const group of groups(page))
                compare(group.folded, true, group.category)
            for (const source of sources(page))
                compare(source.folded, true, source.sourceId)
            verify(XWSettings.parameterWindow.foldedCategories.indexOf("Face") >= 0)
            compare(groups(setting.handsPanel).some((group) => group.folded), false, "only the current page")

            clickMenu(setting, setting.expandAllItem)
            for (const group of groups(page))
                compare(group.folded, false, group.category)
            for (const source of sources(page))
                compare(source.folded, false, source.sourceId)
            compare(XWSettings.parameterWindow.foldedCategories.length, 0)
        }

        function test_menuShowsAndHidesTheInputValues() {
            const setting = openWindow(demoContext).parameterSetting
            const yaw = findSource(setting.generalPanel, "Yaw")
            verify(yaw)
            compare(setting.sourceValueItem.text, "入力値を非表示")
            compare(yaw.sourceValueBar.visible, true)
            clickMenu(setting, setting.sourceValueItem)
            compare(XWSettings.parameterWindow.visibleSourceValue, false)
            compare(yaw.sourceValueBar.visible, false)
            compare(setting.sourceValueItem.text, "入力値を表示")
            clickMenu(setting, setting.sourceValueItem)
            compare(XWSettings.parameterWindow.visibleSourceValue, true)
            compare(yaw.sourceValueBar.visible, true)
        }

        function test_swapHandsOnlyOnTheHandTrackingPage() {
            const setting = openWindow(writerContext).parameterSetting
            for (let i = 0; i < 8; ++i) {
                setting.currentTabIndex = i
                compare(setting.swapHandsItem.enabled, i === 1, "page " + i)
            }
            probe.connectTracking("writer", "HandLeftAngleX", "ParamD44")
            setting.currentTabIndex = 1
            setting.handsPanel.selectedSourceId = "HandLeftAngleX"
            setting.handsPanel.selectedControlId = "ParamD44"
            setting.mocopiPanel.selectedSourceId = "HandLeftAngleX"
            setting.mocopiPanel.selectedControlId = "ParamD44"
            clickMenu(setting, setting.swapHandsItem)
            compare(probe.connected("writer", "HandLeftAngleX"), [])
            compare(probe.connected("writer", "HandRightAngleX"), ["ParamD44"])
            compare(setting.handsPanel.selectedSourceId, "")
            compare(setting.handsPanel.selectedControlId, "")
            compare(setting.mocopiPanel.selectedSourceId, "")
            compare(setting.mocopiPanel.selectedControlId, "")
            writerContext.swapModelHands()
            compare(probe.connected("writer", "HandLeftAngleX"), ["ParamD44"])
        }

        function test_menuCommandsReachTheSettingsFile() {
            const window = openWindow(demoContext)
            const setting = window.parameterSetting
            const folder = probe.demoFolder()

            clickMenu(setting, setting.copyItem)
            const copied = probe.copiedSettings()
            verify(copied.indexOf("{") === 0, copied.slice(0, 40))

            clickMenu(setting, setting.saveItem)
            tryVerify(() => probe.fileExists(folder + "/Nori.viza.json"), 5000, "saved beside the model")

            probe.setSaveAnswer("file://" + probe.temporaryFolder() + "/Copy.viza.json")
            clickMenu(setting, setting.saveAsItem)
            tryVerify(() => probe.fileExists(probe.temporaryFolder() + "/Copy.viza.json"), 5000, "saved as")

            probe.setOpenAnswer(probe.temporaryFolder() + "/Copy.viza.json")
            const before = probe.connected("demo", "Yaw")
            clickMenu(setting, setting.loadItem)
            tryCompare(window, "paramCtx", demoContext)
            compare(probe.connected("demo", "Yaw"), before, "the same settings again")

            clickMenu(setting, setting.pasteItem)
            compare(probe.connected("demo", "Yaw"), before)
            compare(probe.boxes(), [])

            clickMenu(setting, setting.tutorialItem)
            tryCompare(window.videoPlayer, "opened", true)
            compare(String(window.videoPlayer.source), "qrc:/qml/videos/parameter_settings_tutorial_jp.mp4")
            window.close()
            tryCompare(window.videoPlayer, "opened", false, 5000, "closing the window closes the clip")
        }

        function test_searchFiltersEachPageAndClearingEmptiesAll() {
            const setting = openWindow(demoContext).parameterSetting
            const page = setting.generalPanel
            mouseClick(setting.searchButton)
            compare(setting.searchButton.checked, true)
            tryCompare(page.searchField, "visible", true)

            // By the source's display name: the head's turn shows alone.
            page.searchKeyword = XWDictionary.parameterName["Yaw"]
            const yaw = findSource(page, "Yaw")
            compare(yaw.visible, true)
            compare(findSource(page, "Pitch").visible, false)
            compare(findCell(yaw, "ParamAngleX").visible, true, "every parameter of a matching source")

            // By a parameter's name, in any case: only that parameter of the source shows.
            page.searchKeyword = "angle x"
            compare(yaw.visible, true)
            compare(findCell(yaw, "ParamAngleX").visible, true)
            compare(findSource(page, "EyeOpenLeft").visible, false)
            page.searchKeyword = "ANGLE Y"
            compare(yaw.visible, false)
            compare(findSource(page, "Pitch").visible, true)

            setting.currentTabIndex = 3
            setting.mocopiPanel.searchKeyword = "angle"
            setting.physicsPanel.searchKeyword = "hair"
            mouseClick(setting.searchButton)
            compare(setting.searchButton.checked, false)
            for (const p of setting.searchablePages)
                compare(p.searchKeyword, "", p.objectName)
            setting.currentTabIndex = 0
            compare(findSource(page, "Pitch").visible, true)
            compare(yaw.visible, true)
        }

        function test_emptyUserDefinedPageExplainsItself() {
            const context = probe.makeContext("writer")
            const setting = openWindow(context).parameterSetting
            setting.currentTabIndex = 4
            tryCompare(setting.userEmptyBox, "visible", true)
            setting.currentTabIndex = 0

            compare(setting.userEmptyBox.visible, false, "only on the user-defined page")
            setting.currentTabIndex = 4

            verify(probe.registerAttribute("PluginWave", "A plug-in", ""))
            tryCompare(setting.userPanel.listView, "count", 1)
            tryCompare(setting.userEmptyBox, "visible", false)
            const group = findGroup(setting.userPanel, "A plug-in")
            verify(group)
            compare(group.displayName, "A plug-in", "no dictionary entry: the raw name")
            compare(group.sources.itemAt(0).no, 1, "numbered from 1")
            probe.unregisterAttribute("PluginWave")
            probe.dropContext(context)
        }

        function test_foldingIsSharedByEveryWindowAndStored() {
            const first = openWindow(demoContext).parameterSetting
            const item = openWindow(writerContext).parameterSetting
            const face = findGroup(first.generalPanel, "Face")
            const itemFace = findGroup(item.generalPanel, "Face")
            verify(face && itemFace)
            compare(itemFace.folded, false)

            const yaw = findSource(first.generalPanel, "Yaw")
            mouseClick(yaw, yaw.width / 4, 18)
            compare(yaw.folded, true)
            compare(findSource(item.generalPanel, "Yaw").folded, true)
            tryVerify(() => String(probe.storedSetting("parameterWindow", "foldedParameters")) === "Yaw", 5000)

            mouseClick(face, face.width / 4, 20)
            compare(face.folded, true)
            compare(itemFace.folded, true, "the item window folds along")
            tryVerify(() => String(probe.storedSetting("parameterWindow", "foldedCategories")) === "Face", 5000,
                      "stored in the settings file")

            // A window made afterwards starts folded where the settings say.
            const later = openWindow(demoContext).parameterSetting
            compare(findGroup(later.generalPanel, "Face").folded, true)
            compare(findSource(later.generalPanel, "Yaw").folded, true)
            compare(findGroup(later.generalPanel, "Eye").folded, false)

            mouseClick(itemFace, itemFace.width / 4, 20)
            compare(face.folded, false)
            compare(findGroup(later.generalPanel, "Face").folded, false)
        }

        function test_choosingTheSameConnectionAgainBringsThePainterBack() {
            const setting = openWindow(demoContext).parameterSetting
            const general = setting.generalPanel
            const yaw = findSource(general, "Yaw")
            const cell = findCell(yaw, "ParamAngleX")
            verify(cell)
            scrollIntoView(cell)
            mouseClick(cell)
            compare(general.selectedSourceId, "Yaw")
            compare(general.selectedControlId, "ParamAngleX")
            compare(cell.current, true)
            tryVerify(() => demoContext.currentDetailItem && demoContext.currentDetailItem.morvexId === "ParamAngleX")
            compare(demoContext.paintedItemParent, general.detail.curveEditor)

            // The mocopi page lists the head's turn too; its own choice (the first connection, made
            // when the page was built) takes the painter once the page shows.
            setting.currentTabIndex = 3
            compare(setting.mocopiPanel.selectedControlId, "ParamAngleX")
            tryCompare(demoContext, "paintedItemParent", setting.mocopiPanel.detail.curveEditor)
            const mocopiCell = findCell(findSource(setting.mocopiPanel, "Yaw"), "ParamAngleX")
            compare(mocopiCell.current, true)

            // Back on the general page its own choice takes the painter again.
            setting.currentTabIndex = 0
            tryCompare(demoContext, "paintedItemParent", general.detail.curveEditor)
            demoContext.paintedItemParent = setting.mocopiPanel.detail.curveEditor
            waitForItemPolished(general)
            scrollIntoView(cell)
            mouseClick(cell)
            compare(demoContext.paintedItemParent, general.detail.curveEditor, "the same connection chosen again")
        }

        function test_aConnectionMovedAwayGivesUpTheSelection() {
            const setting = openWindow(writerContext).parameterSetting
            const general = setting.generalPanel
            const eye = findSource(general, "EyeOpenLeft")
            eye.controlList.append("ParamD38")
            tryVerify(() => findCell(eye, "ParamD38") !== null)
            waitForItemPolished(findCell(eye, "ParamD38").parent)
            const cell = findCell(eye, "ParamD38")
            scrollIntoView(cell)
            mouseClick(cell)
            compare(general.selectedControlId, "ParamD38")
            // Moved to another source, as the popup's "上書き" does.
            const mouth = findSource(general, "MouthOpen")
            mouth.controlList.reconnect("ParamD38")
            compare(probe.connected("writer", "MouthOpen").indexOf("ParamD38") >= 0, true)
            tryCompare(general, "selectedControlId", "")
            compare(general.selectedSourceId, "")
        }

        function test_removingAConnectionFromItsCell() {
            const setting = openWindow(writerContext).parameterSetting
            const general = setting.generalPanel
            const eye = findSource(general, "EyeOpenRight")
            eye.controlList.append("ParamD25")
            tryVerify(() => findCell(eye, "ParamD25") !== null)
            waitForItemPolished(findCell(eye, "ParamD25").parent)
            const cell = findCell(eye, "ParamD25")
            scrollIntoView(cell)
            mouseClick(cell)
            compare(general.selectedControlId, "ParamD25")
            mouseMove(cell, cell.width - 10, cell.height / 2)
            tryCompare(cell.removeButton, "visible", true)
            mouseClick(cell.removeButton)
            compare(probe.connected("writer", "EyeOpenRight"), [])
            compare(general.selectedControlId, "", "a removed choice is no choice")
            tryCompare(eye.cells, "count", 0)
        }

        function test_physicsWeightField() {
            const window = openWindow(writerContext)
            window.requestActivate()
            tryCompare(window, "active", true)
            const setting = window.parameterSetting
            setting.currentTabIndex = setting.physicsTabIndex
            // The page opens on its first parameter; the card of the overall weight shows the
            // weight instead.
            tryCompare(setting.physicsPanel, "selectedControlId", "ParamHairSwing")
            waitForItemPolished(setting.physicsPanel)
            mouseClick(setting.physicsPanel.engineSettingsMouseArea)
            compare(setting.physicsPanel.selectedSourceId, "")
            compare(setting.physicsPanel.selectedControlId, "")
            const field = setting.physicsPanel.weightText
            tryCompare(field, "visible", true)
            const cases = [
                { typed: "250", weight: 2, text: "200" },
                { typed: "", weight: 1, text: "" },
                { typed: "0", weight: 0, text: "0" },
                { typed: "150", weight: 1.5, text: "150" },
                { typed: "200", weight: 2, text: "200" }
            ]
            // As typed: the text changes, then the field reports the user's edit.
            for (const c of cases) {
                field.forceActiveFocus()
                field.text = c.typed
                field.textEdited()
                fuzzyCompare(writerContext.physicsWeight, c.weight, 1e-6, "typed " + c.typed)
                compare(field.text, c.text, "typed " + c.typed)
            }
            field.focus = false
            compare(setting.physicsPanel.weightSlider.value, writerContext.physicsWeight)
            writerContext.physicsWeight = 0.5
            compare(setting.physicsPanel.weightSlider.value, 0.5)
            compare(field.text, "50")
            writerContext.physicsWeight = 1
        }

        function test_lipSyncShortcutOpensTheOtherSettings() {
            const window = openWindow(demoContext)
            window.showLipsyncSettings()
            compare(window.parameterSetting.currentTabIndex, 7)
            compare(window.parameterSetting.pages.currentIndex, 7)
            tryCompare(window.parameterSetting.otherSettingsPanel, "currentSection", 1)
        }

        function test_tutorialQuestionOncePerWindow() {
            if (probe.soundServer())
                verify(probe.loadNullSink(), "a null sink for the clip's sound")
            XWSettings.parameterWindow.visibleTutorialVideo = true
            const window = openWindow(demoContext)
            tryVerify(() => window.checkDialog && window.checkDialog.visible, 5000, "asked when first shown")
            const dialog = window.checkDialog
            compare(dialog.title, "再生確認")
            compare(dialog.cancelVisible, false)
            compare(dialog.nodisplayVisible, true)
            tryVerify(() => dialog.mainText.indexOf("再生時間は0:06です。") >= 0, 20000, dialog.mainText)
            dialog.rejected()
            dialog.close()
            compare(XWSettings.parameterWindow.visibleTutorialVideo, true, "declined once, asked again next time")
            compare(window.videoPlayer.opened, false)

            window.hide()
            window.show()
            wait(100)
            compare(dialog.visible, false, "once per window")

            const second = openWindow(demoContext)
            tryVerify(() => second.checkDialog && second.checkDialog.visible)
            second.checkDialog.nodisplay = true
            second.checkDialog.accepted()
            second.checkDialog.close()
            compare(XWSettings.parameterWindow.visibleTutorialVideo, false, "the toggle is stored")
            tryVerify(() => String(probe.storedSetting("parameterWindow", "visibleTutorialVideo")) === "false", 5000)
            tryCompare(second.videoPlayer, "opened", true)
            compare(String(second.videoPlayer.source), "qrc:/qml/videos/parameter_settings_tutorial_jp.mp4")
            tryCompare(second.videoPlayer, "playbackState", 1, 20000, "the clip plays")
            // Its sound reaches the sound server's sink.
            if (probe.soundServer())
                tryVerify(() => probe.playingStreams() > 0, 20000, "the clip's sound plays")
            second.videoPlayer.close()

            const third = openWindow(demoContext, { languageIndex: 1 })
            wait(100)
            compare(third.checkDialog, null, "not asked any more")
            compare(String(third.tutorialVideoUrl), "qrc:/qml/videos/parameter_settings_tutorial_en.mp4")
            third.parameterSetting.tutorialVideoRequested()
            tryCompare(third.videoPlayer, "opened", true)
            compare(String(third.videoPlayer.source), "qrc:/qml/videos/parameter_settings_tutorial_en.mp4")
            third.videoPlayer.close()
        }

        // The eight pages as drawn, against the stored pictures, with the clock and the live
        // input hidden from the picture.
        function test_pagesLookAsStored() {
            XWSettings.parameterWindow.visibleSourceValue = false
            const window = openWindow(demoContext)
            const setting = window.parameterSetting
            const names = ["general", "hands", "arkit", "mocopi", "user", "physics", "auto", "other"]
            for (let i = 0; i < names.length; ++i) {
                setting.currentTabIndex = i
                wait(300)
                const path = probe.temporaryFolder() + "/page-" + names[i] + ".png"
                const image = grabImage(window.contentItem)
                image.save(path)
                compare(probe.comparePicture(path, "page-" + names[i], 24, 0.01), "", names[i])
            }
        }
    }
}
