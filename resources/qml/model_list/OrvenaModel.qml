import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Window
import XWContext as App
import "../component"

// The model market tab: the market's models tagged for the program, a page at a time, with the
// chosen one's details beside them. Pages open in the browser, after a question unless the user
// turned it off; only https pages of the market are opened, and only https avatars are loaded.
Rectangle {
    id: root

    property var apiCtx: App.VizaGui.orvenaApiContext
    readonly property var rows: apiCtx ? apiCtx.modelList : null
    readonly property bool busy: !!apiCtx && !!apiCtx.modelBusy
    readonly property string error: apiCtx ? apiCtx.error : "NoError"
    readonly property bool failed: error !== "NoError"
    readonly property string campaignQuery: "utm_source=orvenalive&utm_medium=app&utm_campaign=orvenaDetailItem_model"
    readonly property string searchCampaignQuery: "utm_source=orvenalive&utm_medium=app&utm_campaign=orvenaSearch_model"
    // The row shown in the detail pane: its values as they were when it was chosen.
    property var selectedItem: null
    property int selectedIndex: -1
    // Pictures load only while the window shows.
    readonly property bool imagesShown: Window.window !== null && Window.window.visible
    // How a page reaches the browser; tests put their own here.
    property var urlOpener: function (url) { Qt.openUrlExternally(url) }
    readonly property alias pager: pager
    readonly property alias grid: grid
    readonly property alias repeater: repeater
    readonly property alias errorView: errorView
    readonly property alias retryButton: retryButton
    readonly property alias detailButton: detailButton
    readonly property alias moveWindow: moveWindow
    readonly property alias searchButton: searchButton

    color: XWStyle.backgroundColor

    function isSecure(url) {
        return String(url).startsWith("https://")
    }
    // The market page with the campaign query, kept beside a query the page already has.
    function pageUrl(url, query) {
        const text = String(url)
        if (text === "")
            return ""
        const hash = text.indexOf("#")
        const base = hash >= 0 ? text.substring(0, hash) : text
        const fragment = hash >= 0 ? text.substring(hash) : ""
        return base + (base.indexOf("?") >= 0 ? "&" : "?") + query + fragment
    }
    function openSecure(target) {
        if (!isSecure(target)) {
            console.warn("Refused to open a market page that is not https:", target)
            return
        }
        console.log("Open market page", target)
        urlOpener(target)
    }
    // An item's page, with the campaign query.
    function openPage(url) {
        openSecure(pageUrl(url, campaignQuery))
    }
    // A card's thumbnail: asks first while the question is on.
    function askOpen(url) {
        if (!XWSettings.mainWindow.browseNotice) {
            openPage(url)
            return
        }
        if (!isSecure(url)) {
            console.warn("Refused to open a market page that is not https:", url)
            return
        }
        moveWindow.url = pageUrl(url, campaignQuery)
        moveWindow.pageSource = url
        XWFunctions.putInCenter(moveWindow, root.Window.window)
        moveWindow.show()
        moveWindow.raise()
    }
    function searchPageUrl() {
        const base = apiCtx ? apiCtx.marketWebUrl : ""
        return base.replace(/\/+$/, "") + "/Search/ResultItem?keyword=%2523orvenaVIZA&type=10&" + searchCampaignQuery
    }
    function requestSearch() {
        if (apiCtx)
            apiCtx.requestSearch(apiCtx.modelKeyword, pager.currentPage)
    }
    function select(index, item) {
        selectedIndex = index
        selectedItem = item
    }
    function clearSelection() {
        selectedIndex = -1
        selectedItem = null
    }
    // The server's price list as an array; anything else reads as no prices.
    function priceList(prices) {
        return prices && Array.isArray(prices) ? prices : []
    }
    function lowestPrice(value) {
        const prices = priceList(value)
        if (prices.length === 0)
            return undefined
        const first = prices[0]
        return first.discounted !== undefined ? first.discounted : first.standard
    }
    function highestPrice(value) {
        const prices = priceList(value)
        if (prices.length === 0)
            return undefined
        const last = prices[prices.length - 1]
        return last.discounted !== undefined ? last.discounted : last.standard
    }
    function yen(value) {
        return Number(value).toLocaleCurrencyString(Qt.locale("ja_JP"))
    }
    function priceText(value) {
        const prices = priceList(value)
        const low = lowestPrice(prices)
        if (low === undefined)
            return ""
        return prices.length > 1 ? yen(low) + "～ " + yen(highestPrice(prices)) : yen(low)
    }
    function discountText(value) {
        const prices = priceList(value)
        if (prices.length === 0)
            return ""
        const first = prices[0].discountPercentage
        const last = prices[prices.length - 1].discountPercentage
        if (last === undefined)
            return ""
        return (first !== undefined && first < last ? first + " ～ " : "") + last + "% OFF"
    }

    Connections {
        target: root.apiCtx ?? null
        ignoreUnknownSignals: true
        // The page moved while a search ran; never after an error, which would repeat for ever.
        function onModelBusyChanged() {
            if (!root.apiCtx.modelBusy && root.apiCtx.error === "NoError"
                    && pager.currentPage !== root.apiCtx.modelCurrentPage)
                root.requestSearch()
        }
        function onErrorOccurred(error) {
            root.clearSelection()
        }
    }

    SplitView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: footer.top
        orientation: Qt.Horizontal
        handle: Rectangle {
            implicitWidth: 2
            color: XWStyle.frameColor
        }

        Item {
            id: resultArea
            SplitView.fillWidth: true
            SplitView.minimumWidth: 210
            // Each time the results come into view (the tab, the window shown again).
            onVisibleChanged: if (visible) root.requestSearch()

            Flickable {
                id: flickable
                objectName: "resultFlickable"
                anchors.fill: parent
                clip: true
                visible: !root.failed
                contentWidth: width
                contentHeight: resultColumn.height
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: XWScrollBar {}

                Column {
                    id: resultColumn
                    width: flickable.width
                    Item { width: 1; height: 20 }
                    Grid {
                        id: grid
                        x: 34
                        spacing: 12
                        columns: Math.max(1, Math.floor((flickable.width - 34) / (163 + 12)))
                        Repeater {
                            id: repeater
                            model: root.rows
                            delegate: Rectangle {
                                id: card
                                required property int index
                                required property string name
                                required property string thumbnailUrl
                                required property string orvenaUrl
                                required property var owner
                                required property var price
                                required property var favoriteCount
                                required property var metaInfo
                                required property var stockInfo
                                readonly property bool hovered: cardArea.containsMouse || thumbArea.containsMouse
                                readonly property bool selected: root.selectedIndex === index
                                objectName: "marketCard" + index
                                width: 163
                                height: 226
                                radius: 8
                                color: XWStyle.cardColor
                                border.width: 2
                                border.color: hovered && selected ? XWStyle.hoveredSelectedColor
                                            : hovered ? XWStyle.hoveredColor
                                            : selected ? XWStyle.selectedColor : "transparent"

                                function choose() {
                                    root.select(index, {name: name, thumbnailUrl: thumbnailUrl, orvenaUrl: orvenaUrl,
                                                        owner: owner, price: price, favoriteCount: favoriteCount,
                                                        metaInfo: metaInfo, stockInfo: stockInfo})
                                }

                                MouseArea {
                                    id: cardArea
                                    anchors.fill: parent
                                    hoverEnabled: true
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: card.choose()
                                }
                                Rectangle {
                                    id: thumbFrame
                                    x: 12
                                    y: 12
                                    width: 139
                                    height: 100
                                    radius: 6
                                    color: XWStyle.backgroundColor
                                    clip: true
                                    XWAnimatedImage {
                                        objectName: "thumbnail"
                                        anchors.fill: parent
                                        radius: 6
                                        fillMode: Image.PreserveAspectCrop
                                        asynchronous: true
                                        source: root.imagesShown && card.visible ? card.thumbnailUrl : ""
                                    }
                                    Rectangle {
                                        anchors.fill: parent
                                        radius: 6
                                        visible: thumbArea.containsMouse
                                        color: XWStyle.themeColor
                                        opacity: 0.6
                                    }
                                    XWSVGImage {
                                        anchors.centerIn: parent
                                        width: 24
                                        height: 24
                                        visible: thumbArea.containsMouse
                                        source: "qrc:/qml/images/icon/market.svg"
                                        color: XWStyle.mainTextColor
                                    }
                                    MouseArea {
                                        id: thumbArea
                                        objectName: "thumbnailArea"
                                        anchors.fill: parent
                                        hoverEnabled: true
                                        cursorShape: Qt.PointingHandCursor
                                        onClicked: root.askOpen(card.orvenaUrl)
                                    }
                                }
                                XWText {
                                    id: cardName
                                    objectName: "name"
                                    anchors.top: thumbFrame.bottom
                                    anchors.topMargin: 8
                                    anchors.left: parent.left
                                    anchors.right: parent.right
                                    anchors.leftMargin: 12
                                    anchors.rightMargin: 12
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 3
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                    font.pixelSize: XWStyle.fontSmall
                                    text: App.XWShownText.line(card.name)
                                }
                                Row {
                                    anchors.left: parent.left
                                    anchors.leftMargin: 12
                                    anchors.bottom: parent.bottom
                                    anchors.bottomMargin: 10
                                    spacing: 6
                                    Rectangle {
                                        width: 29
                                        height: 29
                                        radius: 14.5
                                        color: XWStyle.backgroundColor
                                        clip: true
                                        XWImage {
                                            anchors.fill: parent
                                            radius: 14.5
                                            fillMode: Image.PreserveAspectCrop
                                            asynchronous: true
                                            source: root.imagesShown && card.owner && root.isSecure(card.owner.imageUrl) ? card.owner.imageUrl : ""
                                        }
                                    }
                                    XWText {
                                        objectName: "ownerName"
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 163 - 24 - 29 - 6
                                        elide: Text.ElideRight
                                        textFormat: Text.PlainText
                                        wrapMode: Text.NoWrap
                                        maximumLineCount: 1
                                        font.pixelSize: 10
                                        color: XWStyle.noteTextColor
                                        text: App.XWShownText.line(card.owner && card.owner.name ? card.owner.name : "")
                                    }
                                }
                                Rectangle {
                                    anchors.fill: parent
                                    radius: card.radius
                                    visible: root.busy
                                    color: XWStyle.backgroundColor
                                    opacity: 0.5
                                }
                                Rectangle {
                                    objectName: "newBadge"
                                    x: parent.width - width + 6
                                    y: -6
                                    width: 45
                                    height: 25
                                    radius: 6
                                    visible: !!card.metaInfo && !!card.metaInfo.isNew
                                    color: XWStyle.newBadgeColor
                                    Text {
                                        anchors.centerIn: parent
                                        text: "new"
                                        font.bold: true
                                        font.pixelSize: 12
                                        color: XWStyle.planTextColor
                                    }
                                }
                            }
                        }
                    }
                    Item { width: 1; height: 20 }
                }
            }

            Column {
                id: errorView
                objectName: "errorView"
                anchors.centerIn: parent
                visible: root.failed
                spacing: 16
                XWSVGImage {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 40
                    height: 40
                    source: "qrc:/qml/images/icon/warning.svg"
                    color: XWStyle.warningColor
                }
                XWText {
                    objectName: "errorText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: XWDictionary.networkErrorMessage[root.error] || ""
                }
                XWButton {
                    id: retryButton
                    objectName: "retryButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    height: 36
                    radius: 8
                    text: qsTr("再試行")
                    onClicked: root.requestSearch()
                }
            }
            XWBusyIndicator {
                objectName: "busyIndicator"
                anchors.centerIn: parent
                visible: root.busy
                running: root.busy
            }
        }

        Item {
            id: detailPane
            objectName: "detailPane"
            SplitView.preferredWidth: 257
            SplitView.minimumWidth: 240

            Rectangle {
                id: detailCard
                anchors.horizontalCenter: parent.horizontalCenter
                y: 20
                width: 200
                height: detailColumn.height + 16
                radius: 8
                color: XWStyle.cardColor

                Column {
                    id: detailColumn
                    width: parent.width
                    spacing: 8
                    Item {
                        width: 200
                        height: 200 * 144 / 200
                        Image {
                            anchors.fill: parent
                            visible: !root.selectedItem
                            fillMode: Image.Tile
                            source: "qrc:/qml/images/checkerboard-2x2.png"
                        }
                        XWAnimatedImage {
                            objectName: "detailThumbnail"
                            anchors.fill: parent
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                            playing: status === AnimatedImage.Ready
                            source: root.imagesShown && root.visible && root.selectedItem ? root.selectedItem.thumbnailUrl : ""
                        }
                    }
                    XWText {
                        objectName: "detailName"
                        x: 12
                        width: parent.width - 24
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        text: root.selectedItem ? App.XWShownText.line(root.selectedItem.name) : qsTr("モデル名")
                    }
                    XWText {
                        objectName: "priceText"
                        x: 12
                        font.bold: true
                        text: root.selectedItem ? root.priceText(root.selectedItem.price) : ""
                    }
                    Row {
                        x: 12
                        spacing: 6
                        visible: root.selectedItem ? root.discountText(root.selectedItem.price) !== "" : false
                        XWText {
                            objectName: "standardPriceText"
                            font.strikeout: true
                            font.pixelSize: XWStyle.fontSmall
                            color: XWStyle.noteTextColor
                            text: root.selectedItem && root.priceList(root.selectedItem.price).length > 0
                                  ? root.yen(root.priceList(root.selectedItem.price)[0].standard) + "～" : ""
                        }
                        Rectangle {
                            width: discount.implicitWidth + 8
                            height: discount.implicitHeight + 4
                            radius: 4
                            color: XWStyle.errorColor
                            XWText {
                                id: discount
                                objectName: "discountText"
                                anchors.centerIn: parent
                                font.pixelSize: XWStyle.fontSmall
                                text: root.selectedItem ? root.discountText(root.selectedItem.price) : ""
                            }
                        }
                    }
                    Row {
                        x: 12
                        spacing: 6
                        Rectangle {
                            width: 24
                            height: 24
                            radius: 12
                            color: XWStyle.backgroundColor
                            XWImage {
                                anchors.fill: parent
                                radius: 12
                                asynchronous: true
                                source: root.imagesShown && root.selectedItem && root.selectedItem.owner && root.isSecure(root.selectedItem.owner.imageUrl)
                                        ? root.selectedItem.owner.imageUrl : ""
                            }
                        }
                        XWText {
                            objectName: "detailOwner"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 100
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            wrapMode: Text.NoWrap
                            maximumLineCount: 1
                            font.pixelSize: XWStyle.fontSmall
                            text: root.selectedItem ? App.XWShownText.line(root.selectedItem.owner && root.selectedItem.owner.name ? root.selectedItem.owner.name : "") : "No Name"
                        }
                        XWSVGImage {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 12
                            height: 12
                            source: "qrc:/qml/images/icon/heart.svg"
                            color: XWStyle.errorColor
                        }
                        XWText {
                            objectName: "favoriteCount"
                            anchors.verticalCenter: parent.verticalCenter
                            font.pixelSize: XWStyle.fontSmall
                            text: root.selectedItem ? String(root.selectedItem.favoriteCount) : "0"
                        }
                    }
                    Rectangle {
                        x: 12
                        width: parent.width - 24
                        height: 1
                        color: XWStyle.frameColor
                    }
                    XWButton {
                        id: detailButton
                        objectName: "detailButton"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 152
                        height: 36
                        radius: 18
                        enabled: !!root.selectedItem
                        text: qsTr("orvenaで見る")
                        leftIconVisible: true
                        leftIconUrl: "qrc:/qml/images/icon/market.svg"
                        leftIconWidth: 14
                        leftIconHeight: 14
                        rightIconVisible: true
                        onClicked: root.openPage(root.selectedItem.orvenaUrl)
                    }
                }
            }
            Rectangle {
                objectName: "detailNewBadge"
                x: detailCard.x + detailCard.width - width + 6
                y: detailCard.y - 6
                width: 58
                height: 32
                radius: 6
                visible: !!root.selectedItem && !!root.selectedItem.metaInfo && !!root.selectedItem.metaInfo.isNew
                color: XWStyle.newBadgeColor
                Text {
                    anchors.centerIn: parent
                    text: "new"
                    font.bold: true
                    font.pixelSize: 14
                    color: XWStyle.planTextColor
                }
            }
            Item {
                objectName: "stockRibbon"
                x: detailCard.x - 6
                y: detailCard.y + 123
                width: 90
                height: 44
                visible: !!root.selectedItem && !!root.selectedItem.stockInfo && !!root.selectedItem.stockInfo.isLimited
                Rectangle {
                    x: 0
                    y: parent.height - 6
                    width: 8
                    height: 8
                    rotation: 35
                    color: XWStyle.frameColor
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 4
                    color: XWStyle.themeColor
                    Row {
                        anchors.centerIn: parent
                        spacing: 2
                        XWText {
                            objectName: "stockCount"
                            anchors.baseline: limit.baseline
                            font.bold: true
                            font.pixelSize: XWStyle.fontXXBig
                            text: root.selectedItem && root.selectedItem.stockInfo ? String(root.selectedItem.stockInfo.stockCount) : ""
                        }
                        XWText {
                            id: limit
                            objectName: "stockLimit"
                            font.bold: true
                            font.pixelSize: XWStyle.fontSmall
                            text: root.selectedItem && root.selectedItem.stockInfo
                                  ? "/" + root.selectedItem.stockInfo.stockLimit + " " + qsTr("残り") : ""
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 84
        color: XWStyle.footerColor
        OrvenaPager {
            id: pager
            objectName: "pager"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 23
            maximumPage: root.apiCtx ? root.apiCtx.modelTotalPages : 1
            onPageChosen: {
                root.requestSearch()
                flickable.contentY = 0
            }
        }
        OrvenaButton {
            id: searchButton
            objectName: "searchButton"
            anchors.right: parent.right
            anchors.rightMargin: 59
            anchors.verticalCenter: parent.verticalCenter
            onClicked: root.openSecure(root.searchPageUrl())
        }
    }

    OrvenaMoveWindow {
        id: moveWindow
        objectName: "moveWindow"
        property string pageSource: ""
        transientParent: root.Window.window
        onOpenRequested: root.openPage(pageSource)
    }
}
