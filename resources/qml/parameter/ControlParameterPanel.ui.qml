import QtQuick
import "../component"

// One connected parameter of a source: its name on a card whose frame shows whether it is the
// one whose detail is open, and a remove button while the source lets its parameters go.
MouseArea {
    id: root

    required property string displayName
    property bool current: false
    property bool deletable: false
    readonly property alias removeButton: removeButton
    readonly property alias label: label

    signal selectButtonClicked()
    signal removeButtonClicked()

    width: 137
    height: 36
    hoverEnabled: true
    cursorShape: Qt.PointingHandCursor

    onClicked: {
        root.forceActiveFocus()
        root.selectButtonClicked()
    }

    Rectangle {
        id: card
        objectName: "card"
        anchors.fill: parent
        radius: 6
        color: XWStyle.backgroundColor
        border.width: 1
        border.color: root.current ? (root.containsMouse ? XWStyle.lightThemeColor : XWStyle.themeColor)
                                   : (root.containsMouse ? XWStyle.hoveredColor : XWStyle.cardFrameColor)
    }

    XWText {
        id: label
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        verticalAlignment: Text.AlignVCenter
        // Parameter names come from model files, plug-ins and scripts.
        textFormat: Text.PlainText
        text: root.displayName
    }

    XWRemoveButton {
        id: removeButton
        objectName: "removeButton"
        anchors.right: parent.right
        anchors.rightMargin: 5
        anchors.verticalCenter: parent.verticalCenter
        visible: root.deletable && (root.containsMouse || removeButton.hovered)
        onClicked: {
            root.forceActiveFocus()
            root.removeButtonClicked()
        }
    }
}
