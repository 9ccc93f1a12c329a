import QtQuick
import QtQuick.Controls.Basic
import "../component"

// The automatic range setting: each page asks for one kind of movement while its values are
// sampled; the last page applies what was collected.
Window {
    id: root

    property var cameraCtx: null
    property int page: 0
    readonly property var texts: [
        qsTr("トラッキングの自動調整を開始します。\n調整にはカメラを使用します。"),
        qsTr("カメラに向かってゆっくり3回以上\n首を左右に振ってください。"),
        qsTr("カメラに向かってゆっくり3回以上\n首を上下に振ってください。"),
        qsTr("カメラに向かってゆっくり3回以上\n首を左右にかしげてください。"),
        qsTr("カメラに向かってゆっくり3回以上\n眉毛を上下に動かしてください。"),
        qsTr("モニターの端に沿ってゆっくり1周以上\n目線を動かしてください。"),
        qsTr("調整が完了しました。")
    ]
    readonly property var categories: ["", "Yaw", "Pitch", "Roll", "Brow", "Look"]

    width: 300
    height: 160
    color: XWStyle.backgroundColor
    flags: XWStyle.windowFlags
    title: qsTr("自動設定")

    function start() {
        if (!cameraCtx || !cameraCtx.usingWebCamera)
            return
        cameraCtx.resetSamples()
        page = 0
        show()
        raise()
        requestActivate()
    }
    function accept() {
        if (page === 6) {
            close()
            return
        }
        page += 1
        if (!cameraCtx)
            return
        if (page < 6) {
            cameraCtx.startSampling(categories[page])
        } else {
            cameraCtx.stopSampling()
            cameraCtx.applySamples()
        }
    }

    XWText {
        objectName: "wizardText"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: footer.top
        anchors.margins: 12
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        text: root.texts[root.page]
    }
    Row {
        id: footer
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 16
        XWButton {
            objectName: "wizardCancel"
            width: 100
            height: 30
            text: qsTr("キャンセル")
            onClicked: root.close()
        }
        XWButton {
            objectName: "wizardAccept"
            width: 100
            height: 30
            text: root.page === 6 ? qsTr("完了") : qsTr("次へ")
            onClicked: root.accept()
        }
    }
}
