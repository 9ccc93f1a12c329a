import QtQuick
import QtQuick.Controls.Basic
import "../component"
import XWContext as App

// The shown item's properties, read only: thumbnail, name (with the editor's button for a local
// item), description, the animation rate of an animated item and the smoothing.
Rectangle {
    id: root

    // The row object shown; null for none.
    property var item: null
    property string itemType: "Vexalo"
    readonly property bool hasItem: !!item
    readonly property bool local: hasItem && !!item.local
    readonly property alias editButton: editButton
    readonly property alias nameField: nameField
    readonly property alias descriptionArea: descriptionArea
    readonly property alias fpsField: fpsField
    readonly property alias smoothingField: smoothingField

    color: XWStyle.backgroundColor

    XWFlickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height + 32
        ScrollBar.vertical: XWScrollBar {}

        Column {
            id: content
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8

            XWImage {
                objectName: "viewThumbnail"
                width: 60
                height: 60
                radius: 6
                cache: false
                fillMode: Image.PreserveAspectCrop
                source: root.hasItem && String(root.item.icon) !== "" ? root.item.icon : "qrc:/qml/images/noimage.png"
            }
            Item {
                width: parent.width
                height: 24
                XWText {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("アイテム名")
                    color: XWStyle.noteTextColor
                    font.pixelSize: XWStyle.fontSmall
                }
                XWIconButton {
                    id: editButton
                    objectName: "editButton"
                    anchors.right: parent.right
                    width: 24
                    height: 24
                    radius: 4
                    enabled: root.local
                    imageSource: "qrc:/qml/images/icon/pen.svg"
                    imageWidth: 14
                    imageHeight: 14
                }
            }
            XWTextField {
                id: nameField
                objectName: "viewNameField"
                width: parent.width
                height: 36
                readOnly: true
                placeholderText: qsTr("アイテム名")
                text: App.XWShownText.line(root.hasItem ? root.item.name || "" : "")
            }
            XWText {
                text: qsTr("アイテム説明")
                color: XWStyle.noteTextColor
                font.pixelSize: XWStyle.fontSmall
            }
            XWTextArea {
                id: descriptionArea
                objectName: "viewDescriptionArea"
                width: parent.width
                height: 104
                readOnly: true
                placeholderText: qsTr("アイテム説明")
                text: App.XWShownText.paragraph(root.hasItem ? root.item.description || "" : "")
            }
            XWText {
                visible: root.itemType === "animated"
                text: qsTr("アニメーションFPS")
                color: XWStyle.noteTextColor
                font.pixelSize: XWStyle.fontSmall
            }
            Row {
                visible: root.itemType === "animated"
                spacing: 8
                XWTextField {
                    id: fpsField
                    objectName: "viewFpsField"
                    width: 62
                    height: 36
                    readOnly: true
                    placeholderText: ""
                    text: root.hasItem && root.item.fps !== undefined ? String(root.item.fps) : ""
                }
                XWText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "fps"
                }
            }
            XWText {
                text: qsTr("スムージング")
                color: XWStyle.noteTextColor
                font.pixelSize: XWStyle.fontSmall
            }
            Row {
                spacing: 8
                XWTextField {
                    id: smoothingField
                    objectName: "viewSmoothingField"
                    width: 56
                    height: 36
                    readOnly: true
                    placeholderText: ""
                    text: root.hasItem && root.item.effectorWeight !== undefined
                          ? String(Math.round((1 - root.item.effectorWeight) * 100)) : ""
                }
                XWText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "%"
                }
            }
        }
    }
}
