import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import "../component"
import XWContext as App

// The send-to-phone panel's layout: the model's picture, name and path, the phone to send it
// to, and the footer's cancel and send buttons.
Item {
    id: root

    property string modelName: ""
    property url modelIcon: ""
    property string modelSrc: ""
    property var deviceNames: []
    readonly property alias deviceComboBox: deviceComboBox
    readonly property alias helpButton: helpButton
    readonly property alias cancelButton: footer.cancelButton
    readonly property alias sendButton: footer.acceptButton
    readonly property alias noDeviceText: noDeviceText

    width: 500
    height: 500

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: footer.top
        anchors.leftMargin: 44
        anchors.rightMargin: 44
        anchors.topMargin: 32
        spacing: 16

        RowLayout {
            spacing: 8
            XWText {
                text: qsTr("モデルをiPhoneに送信")
                font.pixelSize: XWStyle.fontBig
                font.bold: true
            }
            XWHelpButton {
                id: helpButton
                objectName: "helpButton"
            }
            Item { Layout.fillWidth: true }
        }
        RowLayout {
            spacing: 16
            XWRect {
                Layout.preferredWidth: 92
                Layout.preferredHeight: 120
                radius: 6
                clip: true
                color: XWStyle.popupColor
                Image {
                    anchors.fill: parent
                    fillMode: Image.PreserveAspectCrop
                    source: root.modelIcon.toString() !== "" ? root.modelIcon : "qrc:/qml/images/noimage.png"
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                XWText {
                    text: qsTr("モデル名")
                    color: XWStyle.noteTextColor
                    font.pixelSize: XWStyle.fontSmall
                }
                XWText {
                    objectName: "modelNameText"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    wrapMode: Text.NoWrap
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    text: App.XWShownText.line(root.modelName)
                }
                XWText {
                    text: qsTr("ファイルパス")
                    color: XWStyle.noteTextColor
                    font.pixelSize: XWStyle.fontSmall
                }
                XWText {
                    objectName: "modelPathText"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    color: XWStyle.noteTextColor
                    font.pixelSize: XWStyle.fontSmall
                    text: root.modelSrc.replace(/^file:\/\//, "")
                }
            }
        }
        XWText { text: qsTr("送信先") }
        XWComboBox {
            id: deviceComboBox
            objectName: "deviceComboBox"
            Layout.fillWidth: true
            Layout.preferredHeight: 36
            model: root.deviceNames
            currentIndex: -1
            enabled: root.deviceNames.length > 0
        }
        XWText {
            id: noDeviceText
            objectName: "noDeviceText"
            text: qsTr("接続中のデバイスが見つかりません")
            font.pixelSize: XWStyle.fontSmall
            // Keeps its room, so the panel does not jump when a phone comes or goes.
            color: root.deviceNames.length === 0 ? XWStyle.noteTextColor : "transparent"
        }
        Item { Layout.fillHeight: true }
    }

    XWFooterButtonBox {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        bottomRounded: true
        acceptButton.text: qsTr("送信")
        acceptButton.enabled: root.deviceComboBox.currentIndex >= 0
    }
}
