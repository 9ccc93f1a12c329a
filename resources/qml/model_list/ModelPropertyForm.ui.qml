import QtQuick
import "../component"

// The property editor of a local model: its thumbnail (a click picks another picture), its
// name and its description, saved together.
Rectangle {
    id: root

    property url thumbnail: ""
    readonly property alias thumbnailArea: thumbnailArea
    readonly property alias nameField: nameField
    readonly property alias descriptionArea: descriptionArea
    readonly property alias cancelButton: cancelButton
    readonly property alias saveButton: saveButton
    readonly property alias backgroundArea: backgroundArea

    width: 406
    height: 431
    radius: 12
    color: XWStyle.popupColor

    MouseArea {
        id: backgroundArea
        anchors.fill: parent
    }

    Item {
        id: body
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: footer.top
        anchors.leftMargin: 44
        anchors.rightMargin: 44
        anchors.topMargin: 32

        XWImage {
            id: thumbnailImage
            objectName: "editorThumbnail"
            width: 92
            height: 120
            radius: 6
            cache: false
            fillMode: Image.PreserveAspectCrop
            source: root.thumbnail.toString() !== "" ? root.thumbnail : "qrc:/qml/images/noimage.png"
            Rectangle {
                anchors.fill: parent
                radius: 6
                visible: thumbnailArea.containsMouse
                color: XWStyle.themeColor
                opacity: 0.6
            }
            XWSVGImage {
                anchors.centerIn: parent
                width: 20
                height: 20
                visible: thumbnailArea.containsMouse
                source: "qrc:/qml/images/icon/edit.svg"
                color: XWStyle.mainTextColor
            }
            MouseArea {
                id: thumbnailArea
                objectName: "thumbnailArea"
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
            }
        }
        Column {
            anchors.left: thumbnailImage.right
            anchors.leftMargin: 16
            anchors.right: parent.right
            anchors.top: parent.top
            spacing: 6
            XWText {
                text: qsTr("モデル名")
            }
            XWTextField {
                id: nameField
                objectName: "nameField"
                width: parent.width
                height: 36
                placeholderText: ""
            }
            XWText {
                text: qsTr("※ サムネイル推奨サイズ")
                font.pixelSize: XWStyle.fontSmall
                color: XWStyle.noteTextColor
            }
            XWText {
                text: "184 x 240px"
                font.pixelSize: XWStyle.fontSmall
                color: XWStyle.noteTextColor
            }
        }
        XWText {
            id: descriptionLabel
            anchors.top: thumbnailImage.bottom
            anchors.topMargin: 16
            text: qsTr("モデル説明")
        }
        XWTextArea {
            id: descriptionArea
            objectName: "descriptionArea"
            anchors.top: descriptionLabel.bottom
            anchors.topMargin: 6
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            placeholderText: qsTr("モデルの詳細情報を記入してください")
        }
    }

    Rectangle {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 84
        radius: root.radius
        color: XWStyle.footerColor
        Row {
            anchors.centerIn: parent
            spacing: 24
            XWButton {
                id: cancelButton
                objectName: "editorCancelButton"
                height: 44
                radius: 12
                text: qsTr("キャンセル")
            }
            XWButton {
                id: saveButton
                objectName: "editorSaveButton"
                height: 44
                radius: 12
                enabled: nameField.text !== ""
                text: qsTr("保存")
                mainColor: XWStyle.themeColor
                borderColor: XWStyle.themeColor
                textColor: XWStyle.mainTextColor
                hoveredMainColor: XWStyle.medThemeColor
                hoveredBorderColor: XWStyle.medThemeColor
                hoveredTextColor: XWStyle.mainTextColor
            }
        }
    }
}
