import QtQuick
import "../../component"

// A row of the drawable editor's flat list: visible switch, attach switch, colour button and
// the name; a control that does not apply shows "-".
Rectangle {
    id: root

    property string name: ""
    property bool shown: true
    property bool attachEnabled: true
    property var mainColor: undefined
    property var lineColor: undefined
    property bool isOffscreen: false
    property bool editingItem: false
    property bool highlighted: false
    property bool alternate: false

    signal visibleClicked()
    signal attachClicked()
    signal colorClicked()
    signal nameRightClicked()

    implicitWidth: 200
    implicitHeight: 48
    color: alternate ? XWStyle.hoveredRowColor : XWStyle.cardColor

    Row {
        id: controls
        height: parent.height
        VisibleIconButton {
            objectName: "rowVisibleButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.isOffscreen
            checked: root.shown
            onClicked: root.visibleClicked()
        }
        XWText {
            width: 27
            anchors.verticalCenter: parent.verticalCenter
            visible: root.isOffscreen
            horizontalAlignment: Text.AlignHCenter
            text: "-"
            color: XWStyle.disabledTextColor
        }
        Rectangle { width: 1; height: parent.height; color: XWStyle.cardFrameColor }
        ItemAttachLockButton {
            objectName: "rowAttachButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: !root.isOffscreen && !root.editingItem
            checked: !root.attachEnabled
            onClicked: root.attachClicked()
        }
        XWText {
            width: 27
            anchors.verticalCenter: parent.verticalCenter
            visible: root.isOffscreen || root.editingItem
            horizontalAlignment: Text.AlignHCenter
            text: "-"
            color: XWStyle.disabledTextColor
        }
        Rectangle { width: 1; height: parent.height; color: XWStyle.cardFrameColor }
        ColorPickerButton {
            objectName: "rowColorButton"
            anchors.verticalCenter: parent.verticalCenter
            mainColor: root.mainColor
            lineColor: root.lineColor
            onClicked: root.colorClicked()
        }
        Rectangle { width: 1; height: parent.height; color: XWStyle.cardFrameColor }
    }
    XWText {
        anchors.left: controls.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: root.name
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: root.highlighted ? XWStyle.lightThemeColor : XWStyle.mainTextColor
    }
    MouseArea {
        x: 84
        width: parent.width - x
        height: parent.height
        acceptedButtons: Qt.RightButton
        onClicked: root.nameRightClicked()
    }
}
