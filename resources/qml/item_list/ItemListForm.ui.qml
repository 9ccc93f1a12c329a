import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "../component"

// The item list's layout: the tabs of the three kinds and the market with the search toggle
// and the more-menu, the library panel or the market, and the footer.
Rectangle {
    id: root

    property bool hasNewVexaloItem: false
    property bool hasNewAnimatedItem: false
    property bool hasNewStillItem: false
    property bool busy: false
    // The market tab exists only in the Japanese interface.
    property bool jp: true
    // The market is shown in place of the library; the kind tabs then read unchecked.
    property bool marketShown: false
    readonly property bool visibleDownload: XWSettings.itemWindow.visibleDownloadItem
    readonly property alias vexaloTab: vexaloTab
    readonly property alias animatedTab: animatedTab
    readonly property alias stillTab: stillTab
    readonly property alias marketTab: marketTab
    readonly property alias market: market
    readonly property alias stack: stack
    readonly property alias searchButton: searchButton
    readonly property alias moreButton: moreButton
    readonly property alias moreMenu: moreMenu
    readonly property alias loadMenuItem: loadMenuItem
    readonly property alias openFolderMenuItem: openFolderMenuItem
    readonly property alias downloadAllMenuItem: downloadAllMenuItem
    readonly property alias visibleDownloadMenuItem: visibleDownloadMenuItem
    readonly property alias panel: panel
    readonly property alias footer: footer

    width: 851
    height: 484
    color: XWStyle.backgroundColor

    Rectangle {
        id: tabBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 20
        height: 44
        radius: 8
        color: XWStyle.tabColor

        Flickable {
            anchors.left: parent.left
            anchors.leftMargin: 36
            anchors.right: searchButton.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            clip: true
            contentWidth: tabs.implicitWidth
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            Row {
                id: tabs
                height: parent.height
                spacing: 16
                // The panel's kind decides which tab is checked; a click only asks for it.
                XWRadioButton {
                    id: vexaloTab
                    objectName: "vexaloTab"
                    height: parent.height
                    checkable: false
                    checked: !root.marketShown && panel.panelType === "Vexalo"
                    text: qsTr("Vexaloアイテム")
                    XWNotificationDot { visible: root.hasNewVexaloItem }
                }
                XWRadioButton {
                    id: animatedTab
                    objectName: "animatedTab"
                    height: parent.height
                    checkable: false
                    checked: !root.marketShown && panel.panelType === "animated"
                    text: qsTr("アニメーションアイテム")
                    XWNotificationDot { visible: root.hasNewAnimatedItem }
                }
                XWRadioButton {
                    id: stillTab
                    objectName: "stillTab"
                    height: parent.height
                    checkable: false
                    checked: !root.marketShown && panel.panelType === "still"
                    text: qsTr("静止画アイテム")
                    XWNotificationDot { visible: root.hasNewStillItem }
                }
                XWRadioButton {
                    id: marketTab
                    objectName: "marketTab"
                    height: parent.height
                    width: 57 + leftPadding + rightPadding
                    checkable: false
                    checked: root.marketShown
                    visible: root.jp
                    text: ""
                    XWSVGImage {
                        anchors.centerIn: parent
                        width: 57
                        height: 16
                        source: "qrc:/qml/images/market_logo.svg"
                        color: marketTab.checked ? XWStyle.mainTextColor : XWStyle.noteTextColor
                    }
                }
            }
        }
        XWSearchButton {
            id: searchButton
            objectName: "searchButton"
            anchors.right: moreButton.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.marketShown
        }
        XWIconButton {
            id: moreButton
            objectName: "moreButton"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            radius: 8
            enabled: !root.marketShown
            imageSource: "qrc:/qml/images/more_menu.svg"
            imageWidth: 16
            imageHeight: 16
        }
        XWMenu {
            id: moreMenu
            x: moreButton.x + moreButton.width - width
            y: moreButton.y + moreButton.height
            XWMenuItem {
                id: loadMenuItem
                objectName: "loadMenuItem"
                enabled: panel.selectedPath !== ""
                text: qsTr("アイテム設定の読込")
            }
            XWMenuItem {
                id: openFolderMenuItem
                objectName: "openFolderMenuItem"
                text: qsTr("フォルダを開く")
            }
            XWMenuSeparator {}
            XWMenuItem {
                id: downloadAllMenuItem
                objectName: "downloadAllMenuItem"
                enabled: !root.busy
                text: qsTr("アイテムを全てダウンロード")
            }
            XWMenuItem {
                id: visibleDownloadMenuItem
                objectName: "visibleDownloadMenuItem"
                text: root.visibleDownload ? qsTr("未ダウンロードのアイテムを非表示") : qsTr("未ダウンロードのアイテムを表示")
            }
        }
    }

    StackLayout {
        id: stack
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: tabBar.bottom
        anchors.bottom: footer.top
        anchors.topMargin: 5
        currentIndex: root.marketShown ? 1 : 0

        ItemListPanel {
            id: panel
            objectName: "itemListPanel"
            searchEnabled: searchButton.checked
        }
        OrvenaItem {
            id: market
            objectName: "market"
        }
    }

    XWFooterButtonBox {
        id: footer
        objectName: "footer"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        acceptButton.text: qsTr("アイテムを置く")
        acceptButton.objectName: "addItemButton"
        cancelButton.objectName: "cancelButton"
    }

    // While the editor is open, nothing else of the window takes a click.
    XWDimOverlay {
        anchors.fill: parent
        visible: panel.editPopup.opened
        blockClick: true
    }
}
