import QtQuick
import "../component"

// The first-use hints over a dimmed window: how to show and hide the menus, move, size and turn
// models, and fix them with the lock. A click anywhere hides it.
Rectangle {
    id: root

    property Item menuAnchor: null
    property Item lockAnchor: null
    property bool invisibleNextTime: false
    readonly property string accent: XWStyle.lightThemeColor

    function em(text) { return "<font color=\"" + accent + "\"><b>" + text + "</b></font>" }

    objectName: "tipsOverlay"
    color: "#99000000"

    MouseArea {
        anchors.fill: parent
        onClicked: root.visible = false
    }
    Text {
        x: root.menuAnchor ? root.menuAnchor.x + root.menuAnchor.width + 16 : 80
        y: root.menuAnchor ? root.menuAnchor.y + 16 : 80
        textFormat: Text.RichText
        color: XWStyle.mainTextColor
        font.pixelSize: XWStyle.fontMedium
        text: qsTr("<font color=\"%1\"><b>ダブルクリック</b></font>でメニューの<br/>表示非表示が可能").arg(root.accent)
    }
    Column {
        anchors.centerIn: parent
        spacing: 12
        Repeater {
            model: [
                qsTr("モデルを<font color=\"%1\"><b>ドラッグ</b></font>で<font color=\"%1\"><b>移動</b></font>"),
                qsTr("モデルを<font color=\"%1\"><b>スクロール</b></font>でサイズ<font color=\"%1\"><b>変更</b></font>"),
                qsTr("モデルを<font color=\"%1\"><b>Ctrl+ホイールスクロール</b></font>で<font color=\"%1\"><b>回転</b></font>"),
                qsTr("全てのモデルを<font color=\"%1\"><b>ホイールクリック＆ドラッグ</b></font>で<font color=\"%1\"><b>移動</b></font>")
            ]
            delegate: Text {
                required property string modelData
                anchors.horizontalCenter: parent.horizontalCenter
                textFormat: Text.RichText
                color: XWStyle.mainTextColor
                font.pixelSize: XWStyle.fontMedium
                text: modelData.arg(root.accent)
            }
        }
    }
    XWCheckBox {
        objectName: "tipsInvisibleBox"
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height / 2 + 90
        text: qsTr("次回から表示しない")
        checked: root.invisibleNextTime
        onClicked: root.invisibleNextTime = checked
    }
    Text {
        x: root.lockAnchor ? root.lockAnchor.x - width - 16 : root.width - width - 80
        y: root.lockAnchor ? root.lockAnchor.y : root.height - 80
        textFormat: Text.RichText
        horizontalAlignment: Text.AlignRight
        color: XWStyle.mainTextColor
        font.pixelSize: XWStyle.fontMedium
        text: qsTr("<font color=\"%1\"><b>鍵マーク</b></font>で<br/>モデルを固定").arg(root.accent)
    }
}
