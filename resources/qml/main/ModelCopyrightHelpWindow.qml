import QtQuick
import "../component"

// The reminder that changing someone else's model needs its rights holder's consent.
Window {
    id: root

    property bool disabledNextTime: false

    minimumWidth: 600
    width: 600
    height: 260
    color: XWStyle.backgroundColor
    flags: XWStyle.windowFlags
    title: qsTr("モデル改変時の注意事項！")

    Column {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 14
        Text {
            width: parent.width
            text: qsTr("無許可での改変は権利を侵害する可能性があります。")
            color: XWStyle.mainTextColor
            font.bold: true
            font.pixelSize: XWStyle.fontMedium
            wrapMode: Text.WordWrap
        }
        Text {
            width: parent.width
            text: qsTr("モデルの色変えや表情データ、アートメッシュの表示/非表示などを編集する際には、必ず権利者の方に許諾を得てください。")
            color: XWStyle.mainTextColor
            font.pixelSize: XWStyle.fontMedium
            wrapMode: Text.WordWrap
        }
        XWCheckBox {
            text: qsTr("次回から表示しない")
            checked: root.disabledNextTime
            onClicked: root.disabledNextTime = checked
        }
        XWButton {
            objectName: "closeButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 120
            height: 36
            text: qsTr("閉じる")
            onClicked: root.close()
        }
    }

    // A notice goes with the window it belongs to: it never stays behind, attached to a window
    // that was closed.
    Connections {
        target: root.transientParent
        function onVisibleChanged() {
            if (root.visible && root.transientParent && !root.transientParent.visible)
                root.close()
        }
    }
}
