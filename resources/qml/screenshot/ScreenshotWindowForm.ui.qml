import QtQuick
import "../component"

// The preview's layout: the header with copy and help, the cropper, the two footer buttons.
Rectangle {
    id: root

    property alias copyButton: copyButton
    property alias copyToolTip: copyToolTip
    property alias helpButton: helpButton
    property alias cropper: cropper
    property alias saveButton: saveButton
    property alias discardButton: discardButton

    color: XWStyle.backgroundColor

    Rectangle {
        id: header
        width: parent.width
        height: 40
        color: XWStyle.windowHeaderColor

        XWIconButton {
            id: copyButton
            objectName: "screenshotCopyButton"
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            imageWidth: 18
            imageHeight: 18
            imageSource: "qrc:/qml/images/icon/copy.svg"

            XWToolTip {
                id: copyToolTip
                objectName: "screenshotCopyToolTip"
                y: parent.height + 4
                timeout: 1000
            }
        }
        XWHelpButton {
            id: helpButton
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    XWImageEdgeCropper {
        id: cropper
        objectName: "screenshotCropper"
        anchors.top: header.bottom
        anchors.bottom: footer.top
        anchors.left: parent.left
        anchors.right: parent.right
    }

    Rectangle {
        id: footer
        anchors.bottom: parent.bottom
        width: parent.width
        height: 64
        color: XWStyle.footerColor

        Row {
            anchors.centerIn: parent
            spacing: 16
            XWButton {
                id: discardButton
                objectName: "screenshotDiscardButton"
                width: 120
                height: 36
                text: qsTr("保存しない")
            }
            XWButton {
                id: saveButton
                objectName: "screenshotSaveButton"
                width: 120
                height: 36
                text: qsTr("保存")
            }
        }
    }
}
