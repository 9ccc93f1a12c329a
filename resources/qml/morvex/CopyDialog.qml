import QtQuick
import "../component"
import XWContext as App

// The question after the model editor exported a model: register it (replacing the registered
// model of that name when `overwrite`) and show it. "はい" hands the path on through `accepted`.
Window {
    id: root

    property string filePath: ""
    property bool overwrite: false
    // The editor names the file: shown on one line of the question.
    readonly property string fileName: App.XWShownText.line(filePath.substring(filePath.lastIndexOf("/") + 1))
    readonly property alias acceptButton: footer.acceptButton
    readonly property alias rejectButton: footer.cancelButton

    signal accepted(string filePath)

    width: 500
    height: minimumHeight
    minimumWidth: 500
    minimumHeight: message.height + 148
    title: qsTr("Morvex Editor 書き出し通知")
    color: XWStyle.backgroundColor
    flags: Qt.Dialog
    modality: Qt.ApplicationModal

    XWText {
        id: message
        objectName: "message"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 32
        wrapMode: Text.Wrap
        color: XWStyle.mainTextColor
        font.pixelSize: XWStyle.fontMedium
        text: root.overwrite
              ? qsTr("Vexalo Morvex Editor で %1 が書き出されました。orvena VIZA のモデルを上書きして再読み込みしますか？").arg(root.fileName)
              : qsTr("Vexalo Morvex Editor で %1 が書き出されました。orvena VIZA に登録してウィンドウに追加しますか？").arg(root.fileName)
        textFormat: Text.PlainText
    }

    XWFooterButtonBox {
        id: footer
        anchors.bottom: parent.bottom
        width: parent.width
        spacing: 32
        cancelButton.width: 100
        cancelButton.height: 43
        cancelButton.radius: 12
        cancelButton.text: qsTr("いいえ")
        cancelButton.onClicked: root.close()
        cancelButton.objectName: "rejectButton"
        acceptButton.objectName: "acceptButton"
        acceptButton.width: 100
        acceptButton.height: 43
        acceptButton.radius: 12
        acceptButton.text: qsTr("はい")
        acceptButton.onClicked: {
            root.close()
            root.accepted(root.filePath)
        }
    }
}
