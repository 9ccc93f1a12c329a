import QtQuick
import QtQuick.Window
import QtTest
import XWContext
import "qrc:/qml/component"
import "qrc:/qml/model_list"

// The model list window over stand-in libraries, main-window context, market context, phone
// context and input settings: the cards and their selection, the selection kept across a
// reload, registering, downloads of hidden cards, the editor, the footers of the model and AI
// tabs, the market tab, and the more-menu's entry that sends the selected model to a phone.
Item {
    id: scene
    width: 1010
    height: 610

    ListModel {
        id: rows
        property var iconCalls: []
        signal reloaded()
        function modelIndex(url) {
            for (let i = 0; i < count; ++i) {
                if (String(get(i).modelSrc) === String(url))
                    return i
            }
            return -1
        }
        function registerIcon(row, url) {
            iconCalls = iconCalls.concat([[row, String(url), get(row).name]])
            return "qrc:/qml/images/icon_128x128.png"
        }
    }
    // What the row showed at each change, so the order of the editor's writes can be told.
    property var snapshots: []
    Connections {
        target: rows
        function onDataChanged() {
            const r = rows.get(0)
            scene.snapshots = scene.snapshots.concat([[String(r.iconSrc), r.description, r.name]])
        }
    }
    ListModel {
        id: aiRows
        signal reloaded()
        function modelIndex(url) { return -1 }
    }
    Component {
        id: libraryComponent
        QtObject {
            property var list: rows
            property bool hasNewModel: true
            property bool busy: false
            property real progress: 0
            property string chosen: ""
            property bool exists: false
            property string registered: ""
            property var calls: []
            property url image: ""
            signal downloadProgress(int index, var received, var total)
            signal downloadFinished(int index, bool success)
            function note(call) { calls = calls.concat([call]) }
            function selectModel() { note("selectModel"); return chosen }
            function existModel(path) { note("existModel " + path); return exists }
            function registerModel(path) { note("registerModel " + path); return registered }
            function downloadModel(url) { note("downloadModel " + url) }
            function updateModel(index) { note("updateModel " + index) }
            function unregisterModel(url) { note("unregisterModel " + url) }
            function saveModel(url) { note("saveModel " + url) }
            function selectImage() { note("selectImage"); return image }
            function addScene(path) { note("addScene " + path); return 3 }
            function openFolder() { note("openFolder") }
            function downloadAllModels() { note("downloadAllModels") }
        }
    }
    Component {
        id: aiLibraryComponent
        QtObject {
            property var list: aiRows
            property bool busy: false
            property real progress: 0
            signal downloadProgress(int index, var received, var total)
            signal downloadFinished(int index, bool success)
        }
    }
    Component {
        id: mainComponent
        QtObject {
            property bool editedDocument: false
            property string modelName: "Alpha"
            property bool currentModelIsLocal: true
            property bool sceneHasAiModel: false
            property bool aiModelExists: false
            property QtObject sceneModelContext: QtObject { property bool addable: true }
            property var calls: []
            function note(call) { calls = calls.concat([call]) }
            function addModel(url) { note("addModel " + url) }
            function changeModel(url) { note("changeModel " + url) }
            function setAiModel(url) { note("setAiModel " + url) }
            function saveVizaSettings() { note("saveVizaSettings") }
        }
    }
    ListModel {
        id: marketRows
    }
    Component {
        id: marketComponent
        QtObject {
            property var modelList: marketRows
            property string modelKeyword: "#orvenaVIZA"
            property bool modelBusy: false
            property int modelCurrentPage: 0
            property int modelTotalPages: 3
            property string error: "NoError"
            property string marketWebUrl: "https://market.test"
            property var searches: []
            signal errorOccurred(string error)
            // As the real one: a search while one runs is dropped, not queued.
            function requestSearch(keyword, page) {
                if (modelBusy)
                    return
                searches = searches.concat([[keyword, page]])
                modelBusy = true
            }
            // The server's answer for the page last asked.
            function answer(page) {
                modelCurrentPage = page
                modelBusy = false
            }
            function fail(key) {
                error = key
                modelBusy = false
                errorOccurred(key)
            }
        }
    }
    Component {
        id: mobileComponent
        QtObject {
            property var sent: []
            function sendModel(index, url, address) {
                sent = sent.concat([[index, url, address]])
                return true
            }
        }
    }
    Component {
        id: inputComponent
        QtObject {
            property var mobileNameList: ["Kei"]
            property var mobileAddressList: ["192.168.0.5"]
        }
    }
    Component {
        id: windowComponent
        ModelListWindow { }
    }

    TestCase {
        name: "ModelList"
        when: windowShown

        property var library: null
        property var mobile: null
        property var window: null
        property var list: null

        property var aiLibrary: null
        property var main: null
        property var market: null

        function row(name, local, extra) {
            const r = { name: name, iconSrc: "", modelSrc: "file:///models/" + name + "/" + name + ".model3.json",
                        local: local, description: "", favorite: false, newVersion: false, newest: false }
            return Object.assign(r, extra || {})
        }
        function init() {
            XWSettings.modelWindow.visibleDownloadModel = true
            XWSettings.modelWindow.updateNotice = true
            XWSettings.modelWindow.aiAssistantNotice = true
            XWSettings.mainWindow.browseNotice = true
            rows.clear()
            rows.iconCalls = []
            for (const [name, local] of [["Alpha", true], ["Beta", true], ["Gamma", false]])
                rows.append(row(name, local))
            aiRows.clear()
            aiRows.append(row("Helper", true))
            aiRows.append(row("Remote", false))
            marketRows.clear()
            library = createTemporaryObject(libraryComponent, scene)
            aiLibrary = createTemporaryObject(aiLibraryComponent, scene)
            main = createTemporaryObject(mainComponent, scene)
            market = createTemporaryObject(marketComponent, scene)
            mobile = createTemporaryObject(mobileComponent, scene)
            const input = createTemporaryObject(inputComponent, scene)
            window = createTemporaryObject(windowComponent, scene)
            list = window.modelList
            list.modelCtx = library
            list.aiModelCtx = aiLibrary
            list.mainCtx = main
            list.market.apiCtx = market
            list.mobile = mobile
            list.input = input
            window.show()
            tryVerify(function () { return window.visible })
            tryCompare(list.panel.repeater, "count", 3)
            waitForRendering(list)
        }
        function card(index) { return list.panel.repeater.itemAt(index) }
        // The send entry of the more-menu, as a user reaches it.
        function chooseSendEntry() {
            mouseClick(list.moreButton)
            tryVerify(function () { return list.moreMenu.opened })
            waitForRendering(list)
            mouseClick(list.sendMenuItem)
            tryVerify(function () { return !list.moreMenu.visible }, 5000, "every entry closes the menu")
        }

        function test_windowAndCards() {
            compare(window.title, "モデル一覧")
            compare(window.minimumWidth, 684)
            compare(window.minimumHeight, 398)
            compare(findChild(card(0), "nameText").text, "Alpha")
            // The name is shown as it is written, never as markup.
            rows.setProperty(1, "name", "<b>Beta</b>")
            compare(findChild(card(1), "nameText").textFormat, Text.PlainText)
        }

        function test_selection() {
            window.selectFirstModel()
            compare(list.panel.lastIndex, 0)
            compare(list.panel.selectedPath, "file:///models/Alpha/Alpha.model3.json")
            verify(list.panel.lastIsLocal)
            verify(card(0).highlighted)
            mouseClick(card(2))
            compare(list.panel.lastIndex, 2)
            verify(!list.panel.lastIsLocal, "an official model can be selected")
            verify(!card(0).highlighted)
            verify(card(2).highlighted)
            compare(list.panel.selectedModel.name, "Gamma")
            // Opening the window again keeps the user's choice.
            window.selectFirstModel()
            compare(list.panel.lastIndex, 2)
        }

        function test_aReloadKeepsTheSelectedModel() {
            mouseClick(card(1))
            compare(list.panel.selectedModel.name, "Beta")
            rows.move(1, 2, 1)
            rows.reloaded()
            compare(list.panel.lastIndex, 2, "the same model where it now is")
            compare(list.panel.selectedModel.name, "Beta")
            verify(card(2).highlighted)
            // The selected model gone: the first card instead.
            rows.remove(2)
            ignoreWarning("Invalid model index, -1")
            rows.reloaded()
            compare(list.panel.lastIndex, 0)
            compare(list.panel.selectedModel.name, "Alpha")
        }

        function test_theModelTabClearsTheNewModelsMark() {
            verify(list.hasNewModel)
            mouseClick(list.modelTab)
            verify(!library.hasNewModel)
            verify(!list.hasNewModel)
        }

        function test_sendWithoutASelectionOpensNothing() {
            chooseSendEntry()
            wait(50)
            verify(!list.sendModelPopup.visible)
        }

        function test_sendTheSelectedModel() {
            mouseClick(card(1))
            chooseSendEntry()
            const popup = list.sendModelPopup
            tryVerify(function () { return popup.opened })
            compare(findChild(popup.panel, "modelNameText").text, "Beta")
            compare(findChild(popup.panel, "modelPathText").text, "/models/Beta/Beta.model3.json")
            verify(!popup.panel.sendButton.enabled, "no phone chosen yet")
            popup.panel.deviceComboBox.currentIndex = 0
            popup.panel.deviceComboBox.activated(0)
            mouseClick(popup.panel.sendButton)
            tryVerify(function () { return !popup.visible })
            compare(mobile.sent.length, 1)
            compare(mobile.sent[0][0], 0)
            compare(mobile.sent[0][1], "file:///models/Beta/Beta.model3.json")
            compare(mobile.sent[0][2], "192.168.0.5")
        }

        function test_thePopupClosesWhenItsModelGoes() {
            mouseClick(card(1))
            chooseSendEntry()
            const popup = list.sendModelPopup
            tryVerify(function () { return popup.opened })
            rows.remove(1)
            tryVerify(function () { return !popup.visible })
        }

        // Clicks ITEM until CONDITION holds: a page just shown may still be laying out its
        // items, so a click aimed where an item stood a moment ago can land beside it.
        function clickUntil(item, condition, what, x, y) {
            const deadline = Date.now() + 20000
            while (!condition() && Date.now() < deadline) {
                mouseClick(item, x, y)
                if (!condition())
                    wait(100)
            }
            verify(condition(), what)
        }

        function test_hiddenOfficialCardsKeepTheirRowsForProgress() {
            // The button shows in the card's middle, under the pointer, and stays while the
            // pointer rests on it; it hides under the pointer once the download starts, and the
            // card's hover, which it follows, stays.
            failOnWarning(/Binding loop/)
            mouseMove(card(2))
            const download = findChild(card(2), "downloadButton")
            tryVerify(function () { return download.visible })
            // A card that hides its button under the pointer shows it again at the next frame,
            // and so on; a still one draws no frame, and each wait ends at its short limit.
            for (let frame = 0; frame < 5; ++frame) {
                waitForRendering(list, 200)
                verify(download.visible && card(2).hovered, "the button goes while the pointer is on it")
            }
            mouseClick(download)
            compare(library.calls, ["downloadModel file:///models/Gamma/Gamma.model3.json"])
            verify(card(2).busy, "the pill shows at once")
            verify(!download.visible)
            verify(card(2).hovered, "the pointer is still on the card")
            XWSettings.modelWindow.visibleDownloadModel = false
            verify(!card(2).visible)
            compare(card(2).index, 2)
            library.downloadProgress(2, 30, 120)
            compare(card(2).progress, 0.25)
            compare(card(1).progress, 0)
            ignoreWarning("DL failed for model index 2")
            library.downloadFinished(2, false)
            verify(!card(2).busy)
            compare(card(2).progress, 0)
            // Batches show only the panel's veil.
            library.busy = true
            library.progress = 0.5
            const overlay = findChild(list.panel, "downloadOverlay")
            verify(overlay.visible)
            compare(overlay.value, 0.5)
        }

        function test_registeringAsksBeforeOverwritingAndSelectsTheNewModel() {
            library.chosen = "/src/Beta/Beta.model3.json"
            library.exists = true
            library.registered = "/models/Beta/Beta.model3.json"
            mouseClick(findChild(list.panel, "registerTile"))
            const dialog = list.panel.overwriteDialog
            tryVerify(function () { return dialog.visible })
            verify(library.calls.indexOf("registerModel /src/Beta/Beta.model3.json") < 0, "asked first")
            mouseClick(findChild(dialog.contentItem, "cancelButton"))
            tryVerify(function () { return !dialog.visible })
            verify(library.calls.indexOf("registerModel /src/Beta/Beta.model3.json") < 0)

            mouseClick(findChild(list.panel, "registerTile"))
            tryVerify(function () { return dialog.visible })
            mouseClick(findChild(dialog.contentItem, "acceptButton"))
            tryVerify(function () { return !dialog.visible })
            verify(library.calls.indexOf("registerModel /src/Beta/Beta.model3.json") >= 0)
            compare(list.panel.lastIndex, 1, "the card whose path holds the registered one")
            compare(list.panel.selectedModel.name, "Beta")

            // Cancelled in the file dialog: nothing happens.
            library.chosen = ""
            library.calls = []
            mouseClick(findChild(list.panel, "registerTile"))
            compare(library.calls, ["selectModel"])
        }

        function test_aRemovedSelectionFallsBackToTheFirstCard() {
            mouseClick(card(1))
            rows.remove(1)
            ignoreWarning("Invalid model index, -1")
            rows.reloaded()
            compare(list.panel.lastIndex, 0)
            compare(list.panel.selectedPath, "file:///models/Alpha/Alpha.model3.json")
        }

        function test_officialSelectionOffersNoFooterButton() {
            mouseClick(card(2))
            verify(!list.openButton.enabled)
            verify(!list.addButton.enabled)
            verify(!list.changeButton.enabled)
            mouseDoubleClickSequence(card(2))
            compare(main.calls, [])
            mouseClick(card(0))
            verify(list.openButton.enabled)
            verify(list.addButton.enabled)
            verify(list.changeButton.enabled)
            main.sceneModelContext.addable = false
            verify(!list.addButton.enabled, "the window holds its most models")
            main.currentModelIsLocal = false
            verify(!list.changeButton.enabled, "a collaborator's model stays")
        }

        function test_changeWithAnEditedDocumentAsksToSave() {
            mouseClick(card(1))
            main.editedDocument = true
            mouseClick(list.changeButton)
            const dialog = list.saveDialog
            tryVerify(function () { return dialog.visible })
            verify(dialog.mainText.indexOf("\"Alpha\"") >= 0, dialog.mainText)
            compare(main.calls, [])
            mouseClick(findChild(dialog.contentItem, "cancelButton"))
            tryVerify(function () { return !dialog.visible })
            compare(main.calls, [])
            verify(window.visible, "cancel keeps everything as it was")

            mouseClick(list.changeButton)
            tryVerify(function () { return dialog.visible })
            mouseClick(findChild(dialog.contentItem, "acceptButton"))
            tryVerify(function () { return !window.visible })
            compare(main.calls, ["saveVizaSettings", "changeModel file:///models/Beta/Beta.model3.json"])
        }

        function test_changeWithoutEditsAndADoubleClick() {
            mouseDoubleClickSequence(card(0))
            tryVerify(function () { return !window.visible })
            compare(main.calls, ["changeModel file:///models/Alpha/Alpha.model3.json"])
        }

        function test_openInANewWindowAndAddToTheSameOne() {
            mouseClick(card(1))
            mouseClick(list.addButton)
            compare(main.calls, ["addModel file:///models/Beta/Beta.model3.json"])
            verify(window.visible)
            mouseClick(list.openButton)
            tryVerify(function () { return !window.visible })
            verify(library.calls.indexOf("addScene file:///models/Beta/Beta.model3.json") >= 0)
        }

        function test_theAiButtonAddsOrChangesAndWaitsForAnotherWindow_data() {
            return [
                { tag: "no AI model anywhere", exists: false, inScene: false, addable: true, text: "追加", enabled: true },
                { tag: "this scene holds it", exists: true, inScene: true, addable: false, text: "変更", enabled: true },
                { tag: "another window holds it", exists: true, inScene: false, addable: true, text: "変更", enabled: false },
                { tag: "no room in this scene", exists: false, inScene: false, addable: false, text: "追加", enabled: false },
            ]
        }
        function test_theAiButtonAddsOrChangesAndWaitsForAnotherWindow(data) {
            XWSettings.modelWindow.aiAssistantNotice = false
            mouseClick(list.aiTab)
            tryCompare(list.stack, "currentIndex", 2)
            tryCompare(list.aiPanel.repeater, "count", 2)
            const panel = list.aiPanel
            function select(index) {
                clickUntil(panel.repeater.itemAt(index), function () { return panel.lastIndex === index },
                           "the AI tab's card " + index + " takes the click")
            }
            select(0)
            main.aiModelExists = data.exists
            main.sceneHasAiModel = data.inScene
            main.sceneModelContext.addable = data.addable
            compare(list.aiButton.text, data.text)
            compare(list.aiButton.enabled, data.enabled)
            select(1)
            verify(!list.aiButton.enabled, "an official AI model")
            if (!data.enabled)
                return
            select(0)
            mouseClick(list.aiButton)
            tryVerify(function () { return !window.visible })
            compare(main.calls, ["setAiModel file:///models/Helper/Helper.model3.json"])
        }

        function test_theAiTabShowsTheNoticeUntilItIsTurnedOff() {
            mouseClick(list.aiTab)
            tryVerify(function () { return list.noticeDialog && list.noticeDialog.visible })
            const box = list.noticeDialog.notShowAgainCheckBox
            verify(!box.checked)
            clickUntil(box, function () { return box.checked }, "the box takes the click")
            verify(!XWSettings.modelWindow.aiAssistantNotice)
            list.noticeDialog.close()
            mouseClick(list.modelTab)
            mouseClick(list.aiTab)
            wait(50)
            verify(!list.noticeDialog.visible, "not after do not show again")
        }

        function test_theEditorStoresTheIconFirstAndTheNameLast() {
            mouseClick(card(0))
            mouseClick(list.panel.propertyView.editButton)
            const popup = list.panel.editPopup
            tryVerify(function () { return popup.opened })
            const editor = list.panel.editor
            compare(editor.nameField.text, "Alpha")
            library.image = "qrc:/qml/images/noimage.png"
            mouseClick(findChild(editor, "thumbnailArea"))
            compare(String(editor.selectedIconImage), "qrc:/qml/images/noimage.png")
            editor.nameField.text = "Alpha 2"
            editor.descriptionArea.text = "Calm"
            scene.snapshots = []
            mouseClick(editor.saveButton)
            tryVerify(function () { return !popup.visible })
            compare(rows.iconCalls, [[0, "qrc:/qml/images/noimage.png", "Alpha"]])
            compare(scene.snapshots[0], ["qrc:/qml/images/icon_128x128.png", "", "Alpha"], "the icon first")
            compare(scene.snapshots[scene.snapshots.length - 1], ["qrc:/qml/images/icon_128x128.png", "Calm", "Alpha 2"])
            compare(scene.snapshots[scene.snapshots.length - 2][2], "Alpha", "the name last")
            compare(library.calls[library.calls.length - 1], "saveModel file:///models/Alpha/Alpha.model3.json")

            // An empty name cannot be saved.
            mouseClick(list.panel.propertyView.editButton)
            tryVerify(function () { return popup.opened })
            editor.nameField.text = ""
            verify(!editor.saveButton.enabled)
            mouseClick(editor.cancelButton)
            tryVerify(function () { return !popup.visible })
        }

        function marketRow(id, url) {
            return { name: "Item " + id, thumbnailUrl: "", orvenaUrl: url, owner: ({}), price: [],
                     favoriteCount: 3, metaInfo: ({}), stockInfo: ({}) }
        }
        function openMarket() {
            mouseClick(list.marketTab)
            tryCompare(list.stack, "currentIndex", 1)
            tryCompare(market, "searches", [["#orvenaVIZA", 1]])
            marketRows.append(marketRow(1, "https://market.test/items/1?ref=x#top"))
            marketRows.append(marketRow(2, "http://market.test/items/2"))
            market.answer(1)
            tryCompare(list.market.repeater, "count", 2)
            waitForRendering(list)
        }

        function test_theMarketSearchesPagesAndCatchesUpWithThePager() {
            openMarket()
            const pager = list.market.pager
            mouseClick(findChild(pager, "pageButton1"))
            compare(market.searches[market.searches.length - 1], ["#orvenaVIZA", 2])
            // A page chosen while that search runs is fetched once it ends.
            mouseClick(findChild(pager, "pageButton2"))
            compare(market.searches.length, 2)
            compare(pager.currentPage, 3)
            market.answer(2)
            compare(market.searches[market.searches.length - 1], ["#orvenaVIZA", 3])
            market.answer(3)
            compare(market.searches.length, 3)
        }

        function test_aMarketPageOpensWithTheCampaignQueryAfterTheQuestion() {
            openMarket()
            const opened = []
            list.market.urlOpener = function (url) { opened.push(url) }
            const thumbnail = findChild(list.market.repeater.itemAt(0), "thumbnailArea")
            const move = list.market.moveWindow
            clickUntil(thumbnail, function () { return move.visible }, "the thumbnail takes the click")
            const expected = "https://market.test/items/1?ref=x&utm_source=orvenalive&utm_medium=app"
                             + "&utm_campaign=orvenaDetailItem_model#top"
            compare(move.url, expected)
            compare(opened, [], "asked first")
            mouseClick(move.openButton)
            tryVerify(function () { return !move.visible })
            compare(opened, [expected])

            // A page that is not https is never opened.
            ignoreWarning(/Refused to open a market page that is not https/)
            mouseClick(findChild(list.market.repeater.itemAt(1), "thumbnailArea"))
            wait(50)
            verify(!move.visible)
            compare(opened.length, 1)

            // The detail pane's button opens at once.
            XWSettings.mainWindow.browseNotice = false
            mouseClick(list.market.repeater.itemAt(0), 100, 200)
            verify(list.market.detailButton.enabled)
            mouseClick(list.market.detailButton)
            compare(opened.length, 2)
            // Offered in the Japanese interface only; pressed here as it would be there.
            list.market.searchButton.clicked()
            compare(opened[2], "https://market.test/Search/ResultItem?keyword=%2523orvenaVIZA&type=10"
                               + "&utm_source=orvenalive&utm_medium=app&utm_campaign=orvenaSearch_model")
        }

        function test_aFailedSearchShowsTheErrorViewAndWaitsForTheRetry() {
            openMarket()
            clickUntil(list.market.repeater.itemAt(0), function () { return list.market.selectedItem !== null },
                       "the card takes the click", 100, 200)
            const searches = market.searches.length
            market.fail("InternalServerError")
            verify(list.market.errorView.visible)
            compare(findChild(list.market.errorView, "errorText").text,
                    XWDictionary.networkErrorMessage["InternalServerError"])
            compare(list.market.selectedItem, null, "the error clears the selection")
            // The pager moved during the failure: no search by itself.
            mouseClick(findChild(list.market.pager, "pageButton1"))
            market.modelBusy = false
            wait(100)
            compare(market.searches.length, searches + 1)
            market.modelBusy = false
            wait(50)
            compare(market.searches.length, searches + 1, "no search repeated by itself")
            mouseClick(list.market.retryButton)
            compare(market.searches.length, searches + 2)
            market.error = "NoError"
            market.answer(2)
            verify(!list.market.errorView.visible)
        }

        function test_priceTexts() {
            const m = list.market
            compare(m.priceText([{ standard: 1200 }]), m.yen(1200))
            compare(m.priceText([{ standard: 2000, discounted: 1500, discountPercentage: 25 },
                                 { standard: 4000, discounted: 2000, discountPercentage: 50 }]),
                    m.yen(1500) + "～ " + m.yen(2000))
            compare(m.discountText([{ standard: 2000, discountPercentage: 25 }, { standard: 4000, discountPercentage: 50 }]),
                    "25 ～ 50% OFF")
            compare(m.discountText([{ standard: 2000 }, { standard: 4000, discountPercentage: 50 }]), "50% OFF")
            compare(m.discountText([{ standard: 2000 }]), "")
            compare(m.priceText("not a list"), "")
        }
    }
}
