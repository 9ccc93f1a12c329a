import QtQuick
import "../component"
import XWContext as App

// The selected model's thumbnail, name and description beside the grid, read only; the edit
// button opens the editor for a local model.
Rectangle {
    id: root

    property url iconSrc: ""
    property string name: ""
    property string description: ""
    property bool editable: false
    readonly property alias editButton: editButton

    color: XWStyle.backgroundColor

    Column {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        XWImage {
            objectName: "propertyThumbnail"
            width: 92
            height: 120
            radius: 6
            cache: false
            fillMode: Image.PreserveAspectCrop
            source: root.iconSrc.toString() !== "" ? root.iconSrc : "qrc:/qml/images/noimage.png"
        }
        Item {
            width: parent.width
            height: 24
            XWText {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("モデル名")
            }
            XWIconButton {
                id: editButton
                objectName: "editButton"
                anchors.right: parent.right
                width: 24
                height: 24
                radius: 4
                enabled: root.editable
                imageSource: "qrc:/qml/images/icon/edit.svg"
                imageWidth: 14
                imageHeight: 14
            }
        }
        XWTextField {
            objectName: "propertyName"
            width: parent.width
            height: 36
            readOnly: true
            placeholderText: ""
            text: App.XWShownText.line(root.name)
        }
        XWText {
            text: qsTr("モデル説明")
        }
        XWTextArea {
            objectName: "propertyDescription"
            width: parent.width
            height: Math.max(80, root.height - y - 16)
            readOnly: true
            placeholderText: qsTr("モデルの詳細情報を記入してください")
            text: App.XWShownText.paragraph(root.description)
        }
    }
}
