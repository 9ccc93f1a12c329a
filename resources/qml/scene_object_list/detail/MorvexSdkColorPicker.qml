import QtQuick
import QtQuick.Controls.Basic
import "../../component"

// The multiply or screen colour of drawables, offscreen groups and image items: the kind, the
// target's name, a reset, the colour area without opacity, and cancel or change.
Item {
    id: root

    property alias color: picker.color
    property alias multiplyMode: multiplyButton.checked
    property alias screenMode: screenButton.checked
    property string targetName: ""
    // Set only by the change button; cleared at every opening.
    property bool accepted: false

    signal colorEdited(color value)
    signal modeSwitched()
    signal resetClicked()
    signal acceptClicked()
    signal cancelClicked()

    implicitWidth: 444
    implicitHeight: 465

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: XWStyle.cardColor
    }

    Row {
        id: modes
        x: 16
        y: 12
        spacing: 8
        ButtonGroup { id: modeGroup }
        XWRadioButton {
            id: multiplyButton
            objectName: "multiplyModeButton"
            text: qsTr("乗算")
            checked: true
            ButtonGroup.group: modeGroup
            onClicked: root.modeSwitched()
        }
        XWRadioButton {
            id: screenButton
            objectName: "screenModeButton"
            text: qsTr("スクリーン")
            ButtonGroup.group: modeGroup
            onClicked: root.modeSwitched()
        }
    }
    XWText {
        id: target
        anchors.left: modes.right
        anchors.leftMargin: 16
        anchors.right: resetButton.left
        anchors.rightMargin: 8
        anchors.verticalCenter: modes.verticalCenter
        text: root.targetName
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: XWStyle.mainTextColor
        HoverHandler { id: targetHover }
        XWToolTip {
            visible: targetHover.hovered && target.truncated
            delay: 100
            timeout: 5000
            text: root.targetName
            textFormat: Text.PlainText
        }
    }
    XWButton {
        id: resetButton
        objectName: "colorResetButton"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: modes.verticalCenter
        width: 80
        height: 28
        text: qsTr("リセット")
        onClicked: root.resetClicked()
    }
    XWColorPicker {
        id: picker
        objectName: "colorArea"
        anchors.top: modes.bottom
        anchors.topMargin: 4
        anchors.horizontalCenter: parent.horizontalCenter
        width: 360
        height: 340
        color: "white"
        opacityEnabled: false
        onColorChanged: root.colorEdited(color)
    }
    Row {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 16
        XWButton {
            objectName: "colorCancelButton"
            width: 120
            height: 36
            text: qsTr("キャンセル")
            onClicked: root.cancelClicked()
        }
        XWButton {
            objectName: "colorAcceptButton"
            width: 120
            height: 36
            text: qsTr("変更")
            onClicked: {
                root.accepted = true
                root.acceptClicked()
            }
        }
    }
}
