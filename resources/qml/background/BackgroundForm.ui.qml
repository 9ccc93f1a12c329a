import QtQuick
import QtQuick.Controls.Basic
import "../component"

// The background window's layout: the tabs of the four kinds with the more-menu, the tiles or
// the colour palette, and the footer.
Rectangle {
    id: root

    property bool hasNewBackground: false
    property bool busy: false
    property bool colorChosen: false
    readonly property bool visibleDownload: XWSettings.backgroundWindow.visibleDownloadBackground
    readonly property alias imageTab: imageTab
    readonly property alias colorTab: colorTab
    readonly property alias transparentTab: transparentTab
    readonly property alias videoTab: videoTab
    readonly property alias moreButton: moreButton
    readonly property alias moreMenu: moreMenu
    readonly property alias openFolderItem: openFolderItem
    readonly property alias downloadAllItem: downloadAllItem
    readonly property alias visibleDownloadItem: visibleDownloadItem
    readonly property alias panel: panel
    readonly property alias palette: palette
    readonly property alias footer: footer
    readonly property alias checkDialog: checkDialog

    width: 481
    height: 415
    color: XWStyle.backgroundColor
    state: "image"

    states: [
        State { name: "image"; PropertyChanges { target: imageTab; checked: true } },
        State { name: "color"; PropertyChanges { target: colorTab; checked: true } },
        State { name: "transparent"; PropertyChanges { target: transparentTab; checked: true } },
        State { name: "video"; PropertyChanges { target: videoTab; checked: true } }
    ]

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
            anchors.right: moreButton.left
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
                // The state decides which tab is checked; a click only asks for it.
                XWRadioButton {
                    id: imageTab
                    objectName: "imageTab"
                    height: parent.height
                    checkable: false
                    checked: false
                    text: qsTr("画像")
                    XWNotificationDot { visible: root.hasNewBackground }
                }
                XWRadioButton {
                    id: colorTab
                    objectName: "colorTab"
                    height: parent.height
                    checkable: false
                    checked: false
                    text: qsTr("単色")
                }
                XWRadioButton {
                    id: transparentTab
                    objectName: "transparentTab"
                    height: parent.height
                    checkable: false
                    checked: false
                    text: qsTr("透過")
                }
                XWRadioButton {
                    id: videoTab
                    objectName: "videoTab"
                    height: parent.height
                    checkable: false
                    checked: false
                    text: qsTr("動画")
                }
            }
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
            imageSource: "qrc:/qml/images/more_menu.svg"
            imageWidth: 16
            imageHeight: 16
        }
        XWMenu {
            id: moreMenu
            x: moreButton.x + moreButton.width - width
            y: moreButton.y + moreButton.height
            XWMenuItem {
                id: openFolderItem
                objectName: "openFolderItem"
                text: qsTr("フォルダを開く")
            }
            XWMenuSeparator {}
            XWMenuItem {
                id: downloadAllItem
                objectName: "downloadAllItem"
                enabled: !root.busy
                text: qsTr("背景を全てダウンロード")
            }
            XWMenuItem {
                id: visibleDownloadItem
                objectName: "visibleDownloadItem"
                text: root.visibleDownload ? qsTr("未ダウンロードの背景を非表示") : qsTr("未ダウンロードの背景を表示")
            }
        }
    }

    Item {
        id: stack
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: tabBar.bottom
        anchors.bottom: footer.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16

        BackgroundListPanel {
            id: panel
            objectName: "listPanel"
            anchors.fill: parent
            visible: root.state !== "color"
            backgroundState: root.state
        }
        Item {
            anchors.fill: parent
            visible: root.state === "color"
            XWColorSliderPalette {
                id: palette
                objectName: "palette"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 16
                height: Math.min(parent.height - 32, opacityEnabled ? 266 : 228)
                opacityEnabled: Qt.platform.os !== "osx"
                viewRect.objectName: "colorPreview"
                hexTextField.objectName: "hexField"
                viewRectMouseArea.hoverEnabled: true
                viewRect.border.width: 2
                viewRect.border.color: root.colorChosen
                    ? (viewRectMouseArea.containsMouse ? XWStyle.hoveredSelectedColor : XWStyle.selectedColor)
                    : (viewRectMouseArea.containsMouse ? XWStyle.hoveredColor : "transparent")
            }
        }
    }

    XWFooterButtonBox {
        id: footer
        objectName: "footer"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        acceptButton.text: qsTr("背景に設定")
        acceptButton.objectName: "setButton"
        cancelButton.objectName: "cancelButton"
    }

    XWDialog {
        id: checkDialog
        objectName: "checkDialog"
        property string path: ""
        transientParent: root.Window.window
        title: qsTr("ファイル確認")
        mainText: qsTr("ファイルサイズが100MBを超えています。\nこのファイルを追加しますか？")
        cancelVisible: false
    }
}
