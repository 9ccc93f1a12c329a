import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import "../component"

// The item library's panel: the search field and the grid of cards with the register tiles
// on the left, the shown item's properties on the right; the editor's popup and the questions.
SplitView {
    id: root

    // "Vexalo", "animated" or "still": the kind of card shown.
    property string panelType: "Vexalo"
    property bool searchEnabled: false
    property alias searchKeyword: searchField.text
    property bool busy: false
    property real progress: 0
    property alias rows: repeater.model
    property alias cardDelegate: repeater.delegate
    readonly property alias repeater: repeater
    readonly property alias flickable: flickable
    readonly property alias searchField: searchField
    readonly property alias registerTile: registerTile
    readonly property alias registerGifTile: registerGifTile
    readonly property alias registerFolderTile: registerFolderTile
    readonly property alias propertyView: propertyView
    readonly property alias editPopup: editPopup
    readonly property alias propertyPanel: propertyPanel
    readonly property alias editFooter: editFooter
    readonly property alias saveDialog: saveDialog
    readonly property alias dialog: dialog
    readonly property alias updateDialog: updateDialog

    handle: Item {
        implicitWidth: 2
        Rectangle {
            anchors.fill: parent
            color: XWStyle.splitHandleColor
        }
    }

    Item {
        id: listSide
        SplitView.fillWidth: true
        SplitView.minimumWidth: 210

        XWSearchTextField {
            id: searchField
            objectName: "searchField"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: 32
            anchors.rightMargin: 3
            anchors.topMargin: 6
            height: 36
            visible: root.searchEnabled
        }
        XWFlickable {
            id: flickable
            objectName: "itemFlickable"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: searchField.visible ? searchField.bottom : parent.top
            anchors.bottom: parent.bottom
            anchors.leftMargin: 16
            anchors.rightMargin: 3
            anchors.topMargin: searchField.visible ? 2 : 0
            contentWidth: width
            contentHeight: column.height
            ScrollBar.vertical: XWScrollBar {}

            Column {
                id: column
                width: flickable.width
                Item { width: 1; height: 8 }
                Grid {
                    id: grid
                    objectName: "itemGrid"
                    x: 16
                    spacing: 12
                    columns: Math.max(1, Math.floor((flickable.width - 64) / 113))
                    Item {
                        width: 113
                        height: 151
                        XWDashFrameButton {
                            id: registerTile
                            objectName: "registerTile"
                            anchors.fill: parent
                            radius: 8
                            visible: root.panelType !== "animated"
                        }
                        // An animated item is a GIF file or a folder of numbered frames.
                        Column {
                            anchors.fill: parent
                            spacing: 4
                            visible: root.panelType === "animated"
                            XWDashFrameButton {
                                id: registerGifTile
                                objectName: "registerGifTile"
                                width: parent.width
                                height: (parent.height - parent.spacing) / 2
                                radius: 8
                            }
                            XWDashFrameButton {
                                id: registerFolderTile
                                objectName: "registerFolderTile"
                                width: parent.width
                                height: (parent.height - parent.spacing) / 2
                                radius: 8
                                plusVisible: false
                                XWSVGImage {
                                    anchors.centerIn: parent
                                    width: 22
                                    height: 22
                                    source: "qrc:/qml/images/icon/folder.svg"
                                    color: registerFolderTile.hovered ? registerFolderTile.hoveredPlusColor
                                                                      : registerFolderTile.plusColor
                                }
                            }
                        }
                    }
                    Repeater {
                        id: repeater
                    }
                }
                Item { width: 1; height: 8 }
            }
        }
        XWDownloadOverlay {
            objectName: "downloadOverlay"
            anchors.fill: parent
            visible: root.busy
            value: root.progress
        }
    }

    ItemPropertyViewForm {
        id: propertyView
        objectName: "propertyView"
        SplitView.preferredWidth: 306
        SplitView.minimumWidth: 200
        itemType: root.panelType
    }

    XWPopup {
        id: editPopup
        objectName: "editPopup"
        // Centred on the window, above everything of it.
        parent: T.Overlay.overlay
        width: 406
        height: root.height + 100
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? (parent.height - height) / 2 : 0
        closePolicy: Popup.CloseOnEscape

        ItemPropertyPanel {
            id: propertyPanel
            objectName: "propertyPanel"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: editFooter.top
            itemType: root.panelType
        }
        XWFooterButtonBox {
            id: editFooter
            objectName: "editFooter"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            bottomRounded: true
            acceptButton.text: qsTr("保存")
            acceptButton.objectName: "saveButton"
            acceptButton.enabled: propertyPanel.nameText !== ""
            cancelButton.objectName: "editCancelButton"
        }
    }

    XWDialog {
        id: saveDialog
        objectName: "saveDialog"
        transientParent: root.Window.window
        modality: Qt.ApplicationModal
        title: qsTr("アイテム設定の保存")
        mainText: qsTr("読み込んだ設定を保存しますか？")
        cancelVisible: false
    }
    XWDialog {
        id: dialog
        objectName: "removeDialog"
        transientParent: root.Window.window
        modality: Qt.ApplicationModal
        title: qsTr("アイテムの削除")
        mainText: qsTr("orvena VIZAからアイテムを削除します。\nよろしいですか？")
        rejectVisible: false
    }
    XWDialog {
        id: updateDialog
        objectName: "updateDialog"
        transientParent: root.Window.window
        width: 520
        height: 250
        title: qsTr("アイテムの更新")
        mainText: qsTr("アイテムを更新します。上書きされますがよろしいですか？") + "\n\n"
                  + qsTr("※オリジナルのアイテムに表示される場合は、フォルダ名を変更してください。")
        rejectVisible: false
        nodisplayVisible: true
    }
}
