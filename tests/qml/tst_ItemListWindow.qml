import QtQuick
import QtQuick.Window
import QtTest
import XWContext
import "qrc:/qml/component"
import "qrc:/qml/item_list"

// The item list window over a stand-in library context: the tabs and their new-items marks, the
// register tiles of each kind, the keyword filter, the property view of a local and an official
// item and "アイテムを置く", and the editor's rate and smoothing fields and the order of its
// writes; the market tab over a stand-in market context, and its leaving with the Japanese
// interface.
Item {
    id: scene
    width: 851
    height: 524

    readonly property string hat: "file:///items/hat/hat.model3.json"
    readonly property string robot: "https://c.test/items/robot.zip"
    readonly property string spark: "file:///items/spark/spark.gif"
    readonly property string dots: "file:///items/dots"
    readonly property string wave: "https://c.test/items/wave.zip"
    readonly property string star: "file:///items/star/star.png"

    ListModel {
        id: rows
        signal reloaded()
        function itemIndex(path) {
            for (let i = 0; i < count; ++i) {
                if (get(i).path === String(path))
                    return i
            }
            return -1
        }
        function registerIcon(row) { return "" }
    }
    Component {
        id: contextComponent
        QtObject {
            property var list: rows
            property bool busy: false
            property real progress: 0
            property bool hasNewVexaloItem: true
            property bool hasNewAnimatedItem: true
            property bool hasNewStillItem: true
            // Every call the window made, in order, as [name, arguments...].
            property var calls: []
            signal itemLoaded()
            signal downloadProgress(int index, var received, var total)
            signal downloadFinished(int index, bool success)
            function record(call) { calls = calls.concat([call]) }
            function registerItem(type, folder) { record(["registerItem", type, folder === true]) }
            function unregisterItem(url) { record(["unregisterItem", url]) }
            function loadItem(url) { record(["loadItem", url]) }
            function saveItem(url) { record(["saveItem", url]) }
            function downloadItem(url, type) { record(["downloadItem", url, type]) }
            function downloadAllItems() { record(["downloadAllItems"]) }
            function updateItem(index) { record(["updateItem", index]) }
        }
    }
    Component {
        id: mainContextComponent
        QtObject {
            property var added: []
            function addItem(path) { added = added.concat([path]) }
        }
    }
    Component {
        id: windowComponent
        ItemListWindow { }
    }
    // A row the editor writes to, which tells the order of the writes.
    Component {
        id: rowComponent
        QtObject {
            property int index: 0
            property string name: "Spark"
            property string path: scene.spark
            property string icon: ""
            property string type: "animated"
            property string description: "sparkles"
            property int fps: 24
            property real effectorWeight: 0.25
            property bool local: true
            property var writes: []
            onNameChanged: writes = writes.concat(["name"])
            onIconChanged: writes = writes.concat(["icon"])
            onDescriptionChanged: writes = writes.concat(["description"])
            onFpsChanged: writes = writes.concat(["fps"])
            onEffectorWeightChanged: writes = writes.concat(["effectorWeight"])
        }
    }
    Component {
        id: editorComponent
        ItemPropertyPanel {
            width: 406
            height: 500
            itemType: "animated"
        }
    }

    ListModel {
        id: marketRows
    }
    Component {
        id: marketComponent
        QtObject {
            property var itemList: marketRows
            property string itemKeyword: "#配信素材"
            property bool itemBusy: false
            property int itemCurrentPage: 0
            property int itemTotalPages: 3
            property string error: "NoError"
            property string marketWebUrl: "https://market.test"
            property var searches: []
            signal errorOccurred(string error)
            // As the real one: a search while one runs is dropped, not queued.
            function requestSearch(keyword, page) {
                if (itemBusy)
                    return
                searches = searches.concat([[keyword, page]])
                itemBusy = true
            }
            function answer(page) {
                itemCurrentPage = page
                itemBusy = false
            }
        }
    }
    Component {
        id: optionComponent
        QtObject {
            property int languageIndex: 0
            function openItemList() {}
        }
    }

    SignalSpy {
        id: addedSpy
        signalName: "itemAdded"
    }

    TestCase {
        name: "ItemListWindow"
        when: windowShown

        property var ctx: null
        property var mainCtx: null
        property var window: null
        property var list: null

        function row(name, path, type, local, description) {
            return { name: name, path: path, icon: "", type: type, favorite: false, description: description || "",
                     fps: 30, local: local, newVersion: false, newest: false, effectorWeight: 1.0 }
        }
        function library() {
            return [row("Hat", hat, "Vexalo", true, "a tall hat"), row("Robot", robot, "Vexalo", false, "beeps"),
                    row("Spark", spark, "animated", true, "Bright SPARKS"), row("Dots", dots, "animated", true, "blinking"),
                    row("Wave", wave, "animated", false, "a wave of sparks"), row("Star", star, "still", true, "")]
        }
        function open() {
            rows.clear()
            for (const r of library())
                rows.append(r)
            ctx = createTemporaryObject(contextComponent, scene)
            mainCtx = createTemporaryObject(mainContextComponent, scene)
            window = createTemporaryObject(windowComponent, scene, { mainCtx: mainCtx })
            list = window.itemList
            list.itemCtx = ctx
            window.show()
            tryVerify(function () { return window.visible })
            tryCompare(list.panel.repeater, "count", rows.count)
            waitForRendering(list)
            addedSpy.target = window
            addedSpy.clear()
        }
        function init() {
            XWSettings.itemWindow.visibleDownloadItem = true
            XWSettings.itemWindow.updateNotice = true
        }
        function cleanup() {
            if (list) {
                for (const dialog of [list.panel.saveDialog, list.panel.dialog, list.panel.updateDialog])
                    dialog.close()
                list.panel.editPopup.close()
            }
        }
        function card(path) {
            for (let i = 0; i < list.panel.repeater.count; ++i) {
                const c = list.panel.repeater.itemAt(i)
                if (c && c.path === path)
                    return c
            }
            return null
        }
        function shownCards() {
            const shown = []
            for (let i = 0; i < list.panel.repeater.count; ++i) {
                const c = list.panel.repeater.itemAt(i)
                if (c.visible)
                    shown.push(c.path)
            }
            return shown
        }
        // A kind's tab, and the grid laid out anew for its cards.
        function tab(name) {
            mouseClick(findChild(list, name))
            waitForRendering(list)
        }
        // A click on the card's name, away from the buttons a hovered card shows in its middle.
        function select(c) {
            mouseClick(c, c.width / 2, c.height - 12)
        }
        function callsOf(name) {
            return ctx.calls.filter((c) => c[0] === name).map((c) => c.slice(1))
        }

        function test_tabs_data() {
            return [
                { tag: "Vexalo", tab: "vexaloTab", cards: [hat, robot], single: true, mark: "hasNewVexaloItem" },
                { tag: "animated", tab: "animatedTab", cards: [spark, dots, wave], single: false, mark: "hasNewAnimatedItem" },
                { tag: "still", tab: "stillTab", cards: [star], single: true, mark: "hasNewStillItem" }
            ]
        }
        function test_tabs(data) {
            open()
            if (data.tag === "Vexalo")
                tab("stillTab")
            ctx.hasNewVexaloItem = ctx.hasNewAnimatedItem = ctx.hasNewStillItem = true
            tab(data.tab)
            compare(list.panel.panelType, data.tag)
            for (const name of ["vexaloTab", "animatedTab", "stillTab"])
                compare(findChild(list, name).checked, name === data.tab, name)
            compare(shownCards(), data.cards)
            // Only the opened kind's mark is cleared.
            for (const mark of ["hasNewVexaloItem", "hasNewAnimatedItem", "hasNewStillItem"])
                compare(ctx[mark], mark !== data.mark, mark)

            // One register tile, or for animated items the two half-height ones.
            const panel = list.panel
            compare(panel.registerTile.visible, data.single)
            compare(panel.registerGifTile.visible, !data.single)
            compare(panel.registerFolderTile.visible, !data.single)
            if (data.single) {
                mouseClick(panel.registerTile)
                compare(callsOf("registerItem"), [[data.tag, false]])
            } else {
                verify(panel.registerGifTile.height < panel.registerTile.height / 2 + 1)
                compare(panel.registerGifTile.height, panel.registerFolderTile.height)
                verify(panel.registerFolderTile.y > panel.registerGifTile.y)
                mouseClick(panel.registerGifTile)
                mouseClick(panel.registerFolderTile)
                compare(callsOf("registerItem"), [["animated", false], ["animated", true]])
            }
        }

        function test_keywordFilter_data() {
            return [
                { tag: "empty", keyword: "", cards: [spark, dots, wave] },
                { tag: "name, blanks and case", keyword: "  sPaRk  ", cards: [spark, wave] },
                { tag: "description only", keyword: "BLINK", cards: [dots] },
                { tag: "none", keyword: "zebra", cards: [] }
            ]
        }
        function test_keywordFilter(data) {
            open()
            tab("animatedTab")
            mouseClick(list.searchButton)
            verify(list.panel.searchField.visible)
            list.panel.searchKeyword = data.keyword
            waitForRendering(list)
            compare(shownCards(), data.cards)
            // Hiding the field clears the keyword.
            mouseClick(list.searchButton)
            compare(list.panel.searchKeyword, "")
            compare(shownCards(), [spark, dots, wave])
        }

        function test_officialItemsAreShownButNotPlaced() {
            open()
            const footerAdd = findChild(list, "addItemButton")
            select(card(robot))
            compare(String(list.panel.viewItem.path), robot)
            compare(list.panel.propertyView.nameField.text, "Robot")
            verify(card(robot).itemSelected)
            verify(!list.panel.propertyView.editButton.enabled)
            verify(!footerAdd.enabled)
            mouseDoubleClickSequence(card(robot), card(robot).width / 2, card(robot).height - 12)
            compare(mainCtx.added, [])

            select(card(hat))
            verify(list.panel.propertyView.editButton.enabled)
            verify(footerAdd.enabled)
            verify(!card(robot).itemSelected)
            mouseClick(footerAdd)
            compare(mainCtx.added, [hat])
            compare(addedSpy.count, 1)
            verify(window.visible, "the window stays open")
            mouseDoubleClickSequence(card(hat), card(hat).width / 2, card(hat).height - 12)
            compare(mainCtx.added, [hat, hat])

            // Hidden while official items are not shown.
            XWSettings.itemWindow.visibleDownloadItem = false
            compare(shownCards(), [hat])
            compare(list.visibleDownloadMenuItem.text, "未ダウンロードのアイテムを表示")
        }

        function test_eachKindKeepsItsOwnSelection() {
            open()
            select(card(hat))
            tab("animatedTab")
            compare(list.panel.viewItem, null)
            select(card(dots))
            tab("vexaloTab")
            compare(String(list.panel.viewItem.path), hat)
            compare(list.panel.selectedPath, hat)
            // A reload replaces the row objects; the kind's item is found again by path.
            rows.move(0, 3, 1)
            rows.reloaded()
            compare(String(list.panel.viewItem.path), hat)
            verify(card(hat).itemSelected)
            tab("animatedTab")
            compare(String(list.panel.viewItem.path), dots)
        }

        function test_downloadAndRemoval() {
            open()
            const robotCard = card(robot)
            mouseMove(robotCard)
            const download = findChild(robotCard, "downloadArea")
            tryVerify(function () { return download.parent.visible })
            mouseClick(download)
            compare(callsOf("downloadItem"), [[robot, "Vexalo"]])
            verify(robotCard.busy)
            ctx.downloadProgress(robotCard.itemIndex, 50, 200)
            compare(robotCard.progress, 0.25)
            ctx.downloadFinished(robotCard.itemIndex, true)
            verify(!robotCard.busy)

            const hatCard = card(hat)
            mouseMove(hatCard)
            mouseClick(hatCard.removeButton)
            tryVerify(function () { return list.panel.dialog.visible })
            list.panel.dialog.accepted()
            compare(callsOf("unregisterItem"), [[hat]])
        }

        // The update hides under the pointer once it starts: the card stays hovered, and
        // nothing it shows follows its own hover round in a loop.
        function test_anUpdateStartedUnderThePointer() {
            failOnWarning(/Binding loop/)
            XWSettings.itemWindow.updateNotice = false
            open()
            rows.setProperty(0, "newVersion", true)
            const hatCard = card(hat)
            mouseMove(hatCard)
            const update = hatCard.updateArea
            tryVerify(function () { return update.parent.visible })
            mouseMove(update)
            // A card that hides its button under the pointer shows it again at the next frame,
            // and so on; a still one draws no frame, and each wait ends at its short limit.
            for (let frame = 0; frame < 5; ++frame) {
                waitForRendering(list, 200)
                verify(update.parent.visible && hatCard.hovered, "the update goes while the pointer is on it")
            }
            mouseClick(update)
            compare(callsOf("updateItem"), [[0]])
            verify(hatCard.busy)
            verify(!update.parent.visible)
            verify(hatCard.hovered, "the pointer is still on the card")
            ctx.downloadFinished(hatCard.itemIndex, true)
            tryVerify(function () { return update.parent.visible }, 5000, "the update shows again under the pointer")
        }

        function test_loadingAsksToSaveTheLoadedSettings() {
            open()
            select(card(hat))
            list.loadMenuItem.clicked()
            compare(callsOf("loadItem"), [[hat]])
            ctx.itemLoaded()
            tryVerify(function () { return list.panel.saveDialog.visible })
            list.panel.saveDialog.accepted()
            compare(callsOf("saveItem"), [[hat]])
        }

        function editor(weight) {
            const r = createTemporaryObject(rowComponent, scene, { effectorWeight: weight === undefined ? 0.25 : weight })
            const e = createTemporaryObject(editorComponent, scene, { itemCtx: createTemporaryObject(contextComponent, scene) })
            e.item = r
            r.writes = []
            return e
        }
        function finish(field, text) {
            field.text = text
            field.editingFinished()
        }

        function test_fpsField_data() {
            return [
                { tag: "zero becomes one", text: "0", shown: "1", pending: 1 },
                { tag: "a rate", text: "12", shown: "12", pending: 12 },
                { tag: "empty restores the rate", text: "", shown: "24", pending: null }
            ]
        }
        function test_fpsField(data) {
            const e = editor()
            compare(e.fpsField.text, "24")
            finish(e.fpsField, data.text)
            compare(e.fpsField.text, data.shown)
            compare(e.fps, data.pending)
        }

        function test_smoothingField_data() {
            return [
                { tag: "above 100", text: "150", slider: 1, weight: 0, shown: "100" },
                { tag: "a value", text: "40", slider: 0.4, weight: 0.6, shown: "40" },
                { tag: "empty", text: "", slider: 0, weight: 1, shown: "0" }
            ]
        }
        function test_smoothingField(data) {
            const e = editor()
            compare(e.smoothingField.text, "75")
            e.smoothingField.text = data.text
            e.smoothingField.textEdited()
            compare(e.smoothingSlider.value, data.slider)
            fuzzyCompare(e.effectorWeight, data.weight, 1e-6)
            e.smoothingField.editingFinished()
            compare(e.smoothingField.text, data.shown)
        }

        function test_aWeightOfZeroLoadsAsFullSmoothing() {
            const e = editor(0)
            compare(e.smoothingField.text, "100")
            compare(e.smoothingSlider.value, 1)
            compare(e.effectorWeight, null, "loading is no edit")
        }

        function test_saveWritesTheNameLast() {
            const e = editor()
            const r = e.item
            e.nameField.text = "Sparkle"
            e.nameField.editingFinished()
            e.descriptionArea.text = ""
            finish(e.fpsField, "10")
            e.smoothingField.text = "50"
            e.smoothingField.textEdited()
            e.save()
            compare(r.writes, ["description", "fps", "effectorWeight", "name"])
            compare(r.name, "Sparkle")
            compare(r.description, "", "an emptied description is a value")
            compare(r.fps, 10)
            compare(r.effectorWeight, 0.5)
            compare(e.itemCtx.calls, [["saveItem", scene.spark]])

            // Without an item nothing is written.
            e.item = null
            ignoreWarning("No item selected. Failed to save.")
            e.save()
            compare(e.itemCtx.calls.length, 1)
        }

        function marketRow(id, category, url) {
            return { name: "Asset " + id, thumbnailUrl: "", orvenaUrl: url, categoryName: category, owner: ({ name: "Owner " + id }),
                     price: [{ standard: 500 }], favoriteCount: 3, metaInfo: ({}), stockInfo: ({}) }
        }
        function openMarket() {
            const market = createTemporaryObject(marketComponent, scene)
            marketRows.clear()
            list.market.apiCtx = market
            mouseClick(list.marketTab)
            tryCompare(list.stack, "currentIndex", 1)
            tryCompare(market, "searches", [["#配信素材", 1]])
            marketRows.append(marketRow(1, "Vexalo", "https://market.test/items/1?ref=x#top"))
            marketRows.append(marketRow(2, "イラスト", "http://market.test/items/2"))
            market.answer(1)
            tryCompare(list.market.repeater, "count", 2)
            waitForRendering(list)
            return market
        }

        function test_theMarketTabListsTheAssetsAndPages() {
            open()
            verify(list.marketTab.visible)
            const market = openMarket()
            verify(list.marketTab.checked)
            verify(!list.vexaloTab.checked, "a kind tab reads unchecked while the market shows")
            verify(!list.searchButton.visible)
            verify(!list.moreButton.enabled)
            const first = list.market.repeater.itemAt(0)
            compare(findChild(first, "name").text, "Asset 1")
            compare(findChild(first, "categoryBadge").width, 37)
            compare(findChild(list.market.repeater.itemAt(1), "categoryBadge").width, 42)

            mouseClick(findChild(list.market.pager, "pageButton1"))
            compare(market.searches[market.searches.length - 1], ["#配信素材", 2])

            // Back to the library: the kind tab is checked again and the panel shows.
            mouseClick(list.stillTab)
            tryCompare(list.stack, "currentIndex", 0)
            verify(list.stillTab.checked)
            verify(!list.marketTab.checked)
            verify(list.searchButton.visible)
        }

        function test_marketPagesOpenOverHttpsWithTheCampaignQuery() {
            open()
            openMarket()
            const opened = []
            list.market.urlOpener = function (url) { opened.push(url) }
            XWSettings.mainWindow.browseNotice = true
            mouseClick(findChild(list.market.repeater.itemAt(0), "thumbnailArea"))
            const move = list.market.moveWindow
            tryVerify(function () { return move.visible })
            const expected = "https://market.test/items/1?ref=x&utm_source=orvenalive&utm_medium=app"
                             + "&utm_campaign=orvenaDetailItem_item#top"
            compare(move.url, expected)
            compare(opened, [], "asked first")
            mouseClick(move.openButton)
            tryVerify(function () { return !move.visible })
            compare(opened, [expected])

            ignoreWarning(/Refused to open a market page that is not https/)
            mouseClick(findChild(list.market.repeater.itemAt(1), "thumbnailArea"))
            wait(50)
            verify(!move.visible)
            compare(opened.length, 1)

            XWSettings.mainWindow.browseNotice = false
            mouseClick(list.market.repeater.itemAt(0), 100, 200)
            compare(findChild(list.market, "detailCategoryBadge").width, 42)
            mouseClick(list.market.detailButton)
            compare(opened[1], expected)
            list.market.searchButton.clicked()
            compare(opened[2], "https://market.test/Search/ResultItem?keyword=%2523%25E9%2585%258D%25E4%25BF%25A1%25E7%25B4%25A0%25E6%259D%2590"
                               + "&type=10&utm_source=orvenalive&utm_medium=app&utm_campaign=orvenaSearch_item")
            XWSettings.mainWindow.browseNotice = true
        }

        function test_theMarketTabLeavesWithTheJapaneseInterface() {
            open()
            const option = createTemporaryObject(optionComponent, scene)
            list.optionCtx = option
            ctx.hasNewVexaloItem = true
            tab("animatedTab")
            openMarket()
            option.languageIndex = 1
            verify(!list.marketTab.visible)
            tryCompare(list.stack, "currentIndex", 0)
            verify(list.vexaloTab.checked)
            compare(list.panel.panelType, "Vexalo")
            verify(!ctx.hasNewVexaloItem, "the Vexalo tab was clicked")
            option.languageIndex = 0
            verify(list.marketTab.visible)
            verify(list.vexaloTab.checked, "the tab coming back is not chosen by itself")
        }
    }
}
