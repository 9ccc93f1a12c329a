import QtQuick

Item {
    width: parent ? parent.width : 0
    height: 7

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 1
        color: XWStyle.cardFrameColor
    }
}
